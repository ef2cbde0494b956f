#include "Windows.RegistryApi.h"

#include "Windows.Win32.h"

static_assert(RawString == REG_SZ && RawExpandString == REG_EXPAND_SZ && RawBinary == REG_BINARY && RawInteger == REG_DWORD
              && RawMultiString == REG_MULTI_SZ);

namespace {

// The longest value data read: the values the program reads take a few hundred bytes.
constexpr DWORD MaxValueBytes = 1024 * 1024;

HKEY OpenKey(HKEY Root, const QString &Key, REGSAM Access)
{
    HKEY Opened = nullptr;
    return ::RegOpenKeyExW(Root, WideText(Key), 0, Access, &Opened) == ERROR_SUCCESS ? Opened : nullptr;
}

} // namespace

bool ReadRawRegistryKey(bool LocalMachine, const QString &Key, QList<TRawRegistryValue> &Values)
{
    Values.clear();
    HKEY Opened = OpenKey(LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER, Key, KEY_READ);
    if (!Opened)
        return false;
    DWORD Count = 0, LongestName = 0, LongestData = 0;
    if (::RegQueryInfoKeyW(Opened, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &Count, &LongestName, &LongestData,
                           nullptr, nullptr)
        != ERROR_SUCCESS) {
        ::RegCloseKey(Opened);
        return false;
    }
    std::wstring Name(LongestName + 1, L'\0');
    QByteArray Data(static_cast<qsizetype>(std::min(LongestData, MaxValueBytes)), '\0');
    for (DWORD Index = 0; Index < Count; ++Index) {
        DWORD NameLength = static_cast<DWORD>(Name.size()), Type = 0, DataLength = static_cast<DWORD>(Data.size());
        const LSTATUS Status = ::RegEnumValueW(Opened, Index, Name.data(), &NameLength, nullptr, &Type,
                                               reinterpret_cast<BYTE *>(Data.data()), &DataLength);
        // A value that grew since the count, or one too large to be a setting, is passed over.
        if (Status != ERROR_SUCCESS)
            continue;
        Values.append({FromWide(Name.data(), NameLength), Type, Data.left(DataLength)});
    }
    ::RegCloseKey(Opened);
    return true;
}

TRawRegistryNotice::TRawRegistryNotice(const QString &Key) : FKey(Key)
{
    FEvent = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
    Arm();
}

TRawRegistryNotice::~TRawRegistryNotice()
{
    if (FWatched)
        ::RegCloseKey(static_cast<HKEY>(FWatched));
    if (FEvent)
        ::CloseHandle(FEvent);
}

void TRawRegistryNotice::Arm()
{
    if (!FEvent)
        return;
    // A key deleted since the last notice cannot be watched again: then what stands there now is
    // looked for once more.
    for (int Attempt = 0; Attempt < 2; ++Attempt) {
        if (!FWatched || FWatchingAbove)
            FindWatched();
        if (!FWatched)
            return;
        const DWORD Filter = FWatchingAbove ? REG_NOTIFY_CHANGE_NAME : REG_NOTIFY_CHANGE_LAST_SET | REG_NOTIFY_CHANGE_NAME;
        if (::RegNotifyChangeKeyValue(static_cast<HKEY>(FWatched), FWatchingAbove, Filter, FEvent, TRUE) == ERROR_SUCCESS)
            return;
        ::RegCloseKey(static_cast<HKEY>(FWatched));
        FWatched = nullptr;
    }
}

void TRawRegistryNotice::FindWatched()
{
    // The key itself once it is there; until then the nearest key above it.
    if (FWatched)
        ::RegCloseKey(static_cast<HKEY>(FWatched));
    FWatched = nullptr;
    FWatchingAbove = false;
    QString Candidate = FKey;
    while (!Candidate.isEmpty() && !(FWatched = OpenKey(HKEY_CURRENT_USER, Candidate, KEY_NOTIFY))) {
        Candidate.truncate(std::max<qsizetype>(Candidate.lastIndexOf(QLatin1Char('\\')), 0));
        FWatchingAbove = true;
    }
}
