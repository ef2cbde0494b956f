// FlushFileBuffers and WriteFile with the test program's stand-ins in front: the platform's code,
// linked into the test program, calls the system through the program's import table, whose two
// entries point at the stand-ins while a watch lives. Calls of other threads pass on untouched.

#include "FileCallWatch.h"

#include <windows.h>

#include <vector>

// The program's import table entries of the two functions, filled by the loader.
extern "C" {
extern decltype(&::FlushFileBuffers) __imp_FlushFileBuffers;
extern decltype(&::WriteFile) __imp_WriteFile;
}

namespace {

TFileCallWatch *Watching = nullptr;
DWORD WatchingThread = 0;
decltype(&::FlushFileBuffers) SystemFlush = nullptr;
decltype(&::WriteFile) SystemWrite = nullptr;

TFileCallWatch *WatchOfThisThread() { return Watching && ::GetCurrentThreadId() == WatchingThread ? Watching : nullptr; }

BOOL WINAPI WatchedFlush(HANDLE File)
{
    if (TFileCallWatch *Watch = WatchOfThisThread()) {
        std::vector<wchar_t> Path(32768);
        const DWORD Length = ::GetFinalPathNameByHandleW(File, Path.data(), static_cast<DWORD>(Path.size()), 0);
        Watch->NoteFlushed(Length > 0 && Length < Path.size() ? QString::fromWCharArray(Path.data(), Length) : QString());
    }
    return SystemFlush(File);
}

BOOL WINAPI WatchedWrite(HANDLE File, LPCVOID Bytes, DWORD Count, LPDWORD Written, LPOVERLAPPED Overlapped)
{
    bool Fail = false;
    if (TFileCallWatch *Watch = WatchOfThisThread(); Watch && Watch->TakeNothing(Fail)) {
        if (Written)
            *Written = 0;
        return TRUE;
    }
    if (Fail) {
        ::SetLastError(ERROR_WRITE_FAULT);
        return FALSE;
    }
    return SystemWrite(File, Bytes, Count, Written, Overlapped);
}

template <typename TFunction>
void SetEntry(TFunction &Entry, TFunction Value)
{
    DWORD Before = 0;
    ::VirtualProtect(&Entry, sizeof Entry, PAGE_READWRITE, &Before);
    Entry = Value;
    ::VirtualProtect(&Entry, sizeof Entry, Before, &Before);
}

} // namespace

TFileCallWatch::TFileCallWatch()
{
    Watching = this;
    WatchingThread = ::GetCurrentThreadId();
    SystemFlush = __imp_FlushFileBuffers;
    SystemWrite = __imp_WriteFile;
    SetEntry(__imp_FlushFileBuffers, &WatchedFlush);
    SetEntry(__imp_WriteFile, &WatchedWrite);
}

TFileCallWatch::~TFileCallWatch()
{
    SetEntry(__imp_FlushFileBuffers, SystemFlush);
    SetEntry(__imp_WriteFile, SystemWrite);
    Watching = nullptr;
}
