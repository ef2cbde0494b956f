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

#include <QString>

// A QString's characters as the wide string Win32 takes; valid while Text lives unchanged.
inline const wchar_t *WideText(const QString &Text) { return reinterpret_cast<const wchar_t *>(Text.utf16()); }

inline QString FromWide(const wchar_t *Text, qsizetype Length = -1) { return QString::fromWCharArray(Text, Length); }

// The system's own text for a Win32 error code, without the line break it ends with.
QString Win32ErrorText(DWORD ErrorCode);

// Owns a handle and closes it once; INVALID_HANDLE_VALUE and null both mean none.
class THandle
{
public:
    THandle() = default;
    explicit THandle(HANDLE AHandle) : FHandle(AHandle) {}
    ~THandle() { Close(); }
    THandle(const THandle &) = delete;
    THandle &operator=(const THandle &) = delete;
    THandle(THandle &&Other) noexcept : FHandle(Other.Release()) {}
    THandle &operator=(THandle &&Other) noexcept
    {
        if (this != &Other) {
            Close();
            FHandle = Other.Release();
        }
        return *this;
    }

    HANDLE Get() const { return FHandle; }
    bool Valid() const { return FHandle && FHandle != INVALID_HANDLE_VALUE; }
    HANDLE Release()
    {
        HANDLE Handle = FHandle;
        FHandle = nullptr;
        return Handle;
    }
    void Close()
    {
        if (Valid())
            ::CloseHandle(FHandle);
        FHandle = nullptr;
    }

private:
    HANDLE FHandle = nullptr;
};
