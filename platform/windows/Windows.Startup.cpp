// Windows readied before the program's first request.

#include "Platform.Startup.h"
#include "Windows.Win32.h"

#include <cstdio>
#include <fcntl.h>
#include <io.h>

QString PrepareSystem(QString &Note)
{
    Note.clear();
    // Held until the program ends: the installer and the uninstaller look for it, and ask for the
    // program to be closed before they change its files.
    static const THandle Running(::CreateMutexW(nullptr, FALSE, RunningMutexName));
    return {};
}

QString PowerShellAdvice()
{
    return QStringLiteral("Pakvista lists the packages through Windows PowerShell 5.1 (part of Windows since Windows 10) "
                          "and its Get-AppxPackage. Where there is none, as under Wine, try-the-demo.cmd beside the "
                          "portable program lists the demo's packages instead.");
}

QString SystemHelpText() { return QStringLiteral("The packages are the ones Windows PowerShell lists for the current user.\n"); }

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

QStringList ProgramArguments(int, char *[])
{
    QStringList Arguments;
    int Count = 0;
    wchar_t **Wide = ::CommandLineToArgvW(::GetCommandLineW(), &Count);
    if (!Wide)
        return Arguments;
    for (int I = 0; I < Count; ++I)
        Arguments.append(FromWide(Wide[I]));
    ::LocalFree(Wide);
    return Arguments;
}

void WriteStandardOutputAsIs() { _setmode(_fileno(stdout), _O_BINARY); }
