#pragma once
// The Win32 headers as the Windows face of the platform includes them, and the few conversions
// every Win32 call needs. Three of the platform's own names are macros of <windows.h>
// (DeleteFile, GetEnvironmentVariable, ShellExecute): they are undone here, so a file can
// include this and the platform's headers together and calls the wide functions by name.
// The registry's names clash beyond repair (HKEY, HKEY_CURRENT_USER): Platform.Registry.h is
// never included beside this header.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// <shellapi.h> needs the types <windows.h> declares first.
#include <shellapi.h>

#undef DeleteFile
#undef GetEnvironmentVariable
#undef ShellExecute

#include "Platform.OwnedHandle.h"

#include <QString>

// A QString's characters as the wide string Win32 takes; valid while Text lives unchanged.
inline const wchar_t *WideText(const QString &Text) { return reinterpret_cast<const wchar_t *>(Text.utf16()); }

inline QString FromWide(const wchar_t *Text, qsizetype Length = -1) { return QString::fromWCharArray(Text, Length); }

// A path as the Win32 file functions take it: native separators, and from MAX_PATH on the "\\?\"
// form, which takes paths of any length (where the program is not long-path aware, or the system
// does not let it be) but must be whole: "." and ".." are resolved here. A relative path, a
// device's or one in that form already is left as it is.
QString Win32Path(const QString &Path);
// A path as the user writes it: without the "\\?\" of Win32Path.
QString ShownPath(const QString &Path);

// The system's own text for a Win32 error code, without the line break it ends with.
QString Win32ErrorText(DWORD ErrorCode);

// The handles of the Windows face, each kind owned by a type of its own and closed once.

// A handle CloseHandle closes (files, events, processes, jobs, pipes); INVALID_HANDLE_VALUE and
// null both mean none.
struct TKernelHandleTraits
{
    using THandleType = HANDLE;
    static constexpr HANDLE None() { return nullptr; }
    static bool IsValid(HANDLE Handle) { return Handle && Handle != INVALID_HANDLE_VALUE; }
    static bool Close(HANDLE Handle) { return ::CloseHandle(Handle); }
};
using THandle = TOwnedHandle<TKernelHandleTraits>;

// A search of FindFirstFileExW, ended by FindClose.
struct TFindHandleTraits
{
    using THandleType = HANDLE;
    static HANDLE None() { return INVALID_HANDLE_VALUE; }
    static bool IsValid(HANDLE Handle) { return Handle && Handle != INVALID_HANDLE_VALUE; }
    static bool Close(HANDLE Handle) { return ::FindClose(Handle); }
};
using TFindHandle = TOwnedHandle<TFindHandleTraits>;

// A registry key the program opened (never one of the roots).
struct TRegistryKeyTraits
{
    using THandleType = HKEY;
    static constexpr HKEY None() { return nullptr; }
    static bool IsValid(HKEY Key) { return Key != nullptr; }
    static bool Close(HKEY Key) { return ::RegCloseKey(Key) == ERROR_SUCCESS; }
};
using TRegistryKey = TOwnedHandle<TRegistryKeyTraits>;
