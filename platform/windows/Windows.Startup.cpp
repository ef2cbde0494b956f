// Windows readied before the program's first request.

#include "Platform.Startup.h"
#include "Windows.Win32.h"

#include <cstdio>

QString PrepareSystem(QString &Note)
{
    Note.clear();
    return {};
}

void AttachParentConsole()
{
    // Output already redirected to a file or pipe stays there.
    const HANDLE Output = ::GetStdHandle(STD_OUTPUT_HANDLE);
    if (Output && Output != INVALID_HANDLE_VALUE && ::GetFileType(Output) != FILE_TYPE_UNKNOWN)
        return;
    if (!::AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    std::FILE *Ignored = nullptr;
    freopen_s(&Ignored, "CONOUT$", "w", stdout);
    freopen_s(&Ignored, "CONOUT$", "w", stderr);
}
