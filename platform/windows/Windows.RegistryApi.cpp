#include "Windows.RegistryApi.h"

#include "Windows.Win32.h"

static_assert(RawString == REG_SZ && RawExpandString == REG_EXPAND_SZ && RawBinary == REG_BINARY && RawInteger == REG_DWORD
              && RawMultiString == REG_MULTI_SZ);

namespace {

// The longest value data read: the values the program reads take a few hundred bytes.
constexpr DWORD MaxValueBytes = 1024 * 1024;

TRegistryKey OpenKey(HKEY Root, const QString &Key, REGSAM Access)
{
    HKEY Opened = nullptr;
    return TRegistryKey(::RegOpenKeyExW(Root, WideText(Key), 0, Access, &Opened) == ERROR_SUCCESS ? Opened : nullptr);
}

} // namespace

bool ReadRawRegistryKey(bool LocalMachine, const QString &Key, QList<TRawRegistryValue> &Values)
{
    Values.clear();
    const TRegistryKey Opened = OpenKey(LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER, Key, KEY_READ);
    if (!Opened.Valid())
        return false;
    DWORD Count = 0, LongestName = 0, LongestData = 0;
    if (::RegQueryInfoKeyW(Opened.Get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &Count, &LongestName, &LongestData,
                           nullptr, nullptr)
        != ERROR_SUCCESS)
        return false;
    std::wstring Name(LongestName + 1, L'\0');
    QByteArray Data(static_cast<qsizetype>(std::min(LongestData, MaxValueBytes)), '\0');
    for (DWORD Index = 0; Index < Count; ++Index) {
        DWORD NameLength = static_cast<DWORD>(Name.size()), Type = 0, DataLength = static_cast<DWORD>(Data.size());
        const LSTATUS Status = ::RegEnumValueW(Opened.Get(), Index, Name.data(), &NameLength, nullptr, &Type,
                                               reinterpret_cast<BYTE *>(Data.data()), &DataLength);
        // A value that grew since the count, or one too large to be a setting, is passed over.
        if (Status != ERROR_SUCCESS)
            continue;
        Values.append({FromWide(Name.data(), NameLength), Type, Data.left(DataLength)});
    }
    return true;
}

struct TRawRegistryNotice::THandles
{
    THandle Event;
    TRegistryKey Watched; // the key, while it exists
    TRegistryKey Above;   // the nearest key above it that exists
};

TRawRegistryNotice::TRawRegistryNotice(const QString &Key) : FKey(Key), FHandles(std::make_unique<THandles>())
{
    FHandles->Event = THandle(::CreateEventW(nullptr, FALSE, FALSE, nullptr));
    Arm();
}

TRawRegistryNotice::~TRawRegistryNotice() = default;

void *TRawRegistryNotice::Event() const { return FHandles->Event.Get(); }

void TRawRegistryNotice::Arm()
{
    if (!FHandles->Event.Valid())
        return;
    // Looked for anew at every arming: the key may have gone or come since the last notice.
    FHandles->Watched = OpenKey(HKEY_CURRENT_USER, FKey, KEY_NOTIFY);
    FHandles->Above = TRegistryKey();
    QString Above = FKey;
    do
        Above.truncate(std::max<qsizetype>(Above.lastIndexOf(QLatin1Char('\\')), 0));
    while (!Above.isEmpty() && !(FHandles->Above = OpenKey(HKEY_CURRENT_USER, Above, KEY_NOTIFY)).Valid());

    if (FHandles->Watched.Valid()
        && ::RegNotifyChangeKeyValue(FHandles->Watched.Get(), FALSE, REG_NOTIFY_CHANGE_LAST_SET | REG_NOTIFY_CHANGE_NAME,
                                     FHandles->Event.Get(), TRUE)
               != ERROR_SUCCESS)
        FHandles->Watched.Close();
    // Above the key, only keys made or deleted: its own parent's direct children while it
    // exists, anything below while it is missing (a key made later may bring its parents).
    if (FHandles->Above.Valid())
        ::RegNotifyChangeKeyValue(FHandles->Above.Get(), !FHandles->Watched.Valid(), REG_NOTIFY_CHANGE_NAME,
                                  FHandles->Event.Get(), TRUE);
}
