/*
 * Reads, writes and deletes registry values under HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE through
 * the Win32 registry calls. TRegistryData carries a value's presence, type and raw bytes, so a
 * value that was read can be written back unchanged. Failures are dropped: a read that fails gives
 * a missing value, and writes and deletes report nothing.
 */
#include "FixtureRegistry.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace {

HKEY RootOf(const TRegistryValueName &Name) { return Name.LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER; }

// QString holds UTF-16, which is the wchar_t form on Windows. The pointer lives only as long as
// the QString it came from.
const wchar_t *Wide(const QString &Text) { return reinterpret_cast<const wchar_t *>(Text.utf16()); }

} // namespace

TRegistryData ReadRegistryValueForTest(const TRegistryValueName &Name)
{
    TRegistryData Data;
    HKEY Key = nullptr;
    if (::RegOpenKeyExW(RootOf(Name), Wide(Name.Key), 0, KEY_READ, &Key) != ERROR_SUCCESS)
        return Data;
    DWORD Type = 0, Size = 0;
    // The first query passes no buffer and only learns the type and byte size; the second fills a
    // buffer of that size.
    if (::RegQueryValueExW(Key, Wide(Name.Name), nullptr, &Type, nullptr, &Size) == ERROR_SUCCESS) {
        Data.Bytes.resize(Size);
        if (::RegQueryValueExW(Key, Wide(Name.Name), nullptr, &Type, reinterpret_cast<BYTE *>(Data.Bytes.data()), &Size)
            == ERROR_SUCCESS) {
            Data.Present = true;
            Data.Type = Type;
            // The second call reports how many bytes it stored, which may be fewer than the first
            // size.
            Data.Bytes.truncate(Size);
        }
    }
    ::RegCloseKey(Key);
    return Data;
}

void WriteRegistryValueForTest(const TRegistryValueName &Name, const TRegistryData &Data)
{
    HKEY Key = nullptr;
    // A missing value is deleted, but its key stays.
    if (!Data.Present) {
        if (::RegOpenKeyExW(RootOf(Name), Wide(Name.Key), 0, KEY_SET_VALUE, &Key) == ERROR_SUCCESS) {
            ::RegDeleteValueW(Key, Wide(Name.Name));
            ::RegCloseKey(Key);
        }
        return;
    }
    // RegCreateKeyExW opens the key path, or makes it and any missing keys along it.
    if (::RegCreateKeyExW(RootOf(Name), Wide(Name.Key), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &Key, nullptr) != ERROR_SUCCESS)
        return;
    ::RegSetValueExW(Key, Wide(Name.Name), 0, Data.Type, reinterpret_cast<const BYTE *>(Data.Bytes.constData()),
                     static_cast<DWORD>(Data.Bytes.size()));
    ::RegCloseKey(Key);
}

void DeleteRegistryKeyForTest(const TRegistryValueName &Key) { ::RegDeleteKeyW(RootOf(Key), Wide(Key.Key)); }
