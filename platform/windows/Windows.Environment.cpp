// Environment variables and system libraries on Windows.

#include "Platform.Environment.h"
#include "Windows.Win32.h"

#include <vector>

QString GetEnvironmentVariable(const QString &Name)
{
    // The system expands "%NAME%" as it expands any path (names compare without regard to case);
    // a name it does not know comes back as written.
    if (Name.isEmpty() || Name.contains(QLatin1Char('%')))
        return {};
    const QString Token = QLatin1Char('%') + Name + QLatin1Char('%');
    std::vector<wchar_t> Buffer(256);
    for (;;) {
        const DWORD Needed = ::ExpandEnvironmentStringsW(WideText(Token), Buffer.data(), static_cast<DWORD>(Buffer.size()));
        if (Needed == 0)
            return {};
        if (Needed <= Buffer.size()) {
            const QString Value = FromWide(Buffer.data());
            return Value == Token ? QString() : Value;
        }
        Buffer.resize(Needed);
    }
}

QString LocalAppDataPath() { return GetEnvironmentVariable(QStringLiteral("LOCALAPPDATA")); }

void *LoadSystemLibrary(const QString &Name) { return ::LoadLibraryExW(WideText(Name), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32); }

void *GetProcAddressByOrdinal(void *Library, uint16_t Ordinal)
{
    if (!Library)
        return nullptr;
    return reinterpret_cast<void *>(::GetProcAddress(static_cast<HMODULE>(Library), MAKEINTRESOURCEA(Ordinal)));
}

void FreeSystemLibrary(void *Library)
{
    if (Library)
        ::FreeLibrary(static_cast<HMODULE>(Library));
}
