// The shell's execute function on Windows.

#include "Platform.Shell.h"
#include "Windows.Win32.h"

QString ShellExecute(const QString &Operation, const QString &FileName, const QString &Parameters, const QString &Directory,
                     int32_t ShowCmd)
{
    SHELLEXECUTEINFOW Info{};
    Info.cbSize = sizeof(Info);
    // The call returns once the shell has taken the request (no work left behind on this thread);
    // what goes wrong comes back here to be told, not in a box of the shell's own.
    Info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    Info.lpVerb = WideText(Operation);
    Info.lpFile = WideText(FileName);
    Info.lpParameters = WideText(Parameters);
    Info.lpDirectory = WideText(Directory);
    Info.nShow = ShowCmd;
    if (::ShellExecuteExW(&Info))
        return {};
    return Win32ErrorText(::GetLastError());
}
