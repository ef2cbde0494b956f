#pragma once
// What the system the program runs on needs before the program's first request.

#include <QString>
#include <QStringList>

// Readies the system: on Windows the program says that it runs (a mutex named RunningMutexName,
// which the installer and the uninstaller look for); the stand-in system's root must be able to
// stand in for Windows, and an installed program makes it from its demo the first time.
// Empty when the system is ready, else why the program cannot run on it, for the user. Note
// receives what was done that the user may want to know (empty for nothing).
QString PrepareSystem(QString &Note);
constexpr const wchar_t *RunningMutexName = L"Local\\Pakvista";

// What the user can do when PowerShell is missing, or what runs in its place lists nothing: one
// sentence or two.
QString PowerShellAdvice();

// What the help says of the system the program works on and where it finds it, in lines that
// each end in a line break.
QString SystemHelpText();

// Windowed programs on Windows have no console of their own: what the program prints (the list,
// the help, the version) goes to the console it was started from, when there is one and the
// output is not already redirected. Nothing elsewhere.
void AttachParentConsole();

// The program's command line, its own name first, with every character it was given: on Windows
// from the wide command line, as the narrow one loses what the code page cannot hold.
QStringList ProgramArguments(int argc, char *argv[]);

// Standard output takes the bytes the program writes as they are: Windows' C library would turn
// each "\n" of a "\r\n" into one more "\r\n".
void WriteStandardOutputAsIs();
