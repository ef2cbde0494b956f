#pragma once
// The program's doors to the operating system: PowerShell, the shell, path expansion,
// and the opt-in to the system's dark mode.

#include <QString>
#include <QStringList>

// Runs `powershell -c "Command"` (double quotes in Command become single quotes) and waits
// for it to exit; the captured output lines, or an empty list when nothing was captured.
QStringList RunPowerShell(const QString &Command, bool ShowWindow, bool SkipMessages, bool CaptureOutput);
// The command line RunPowerShell starts for a command.
QString PowerShellCommandLine(const QString &Command);

// Hands a file, folder, address or program to the shell; returns at once, reports nothing.
void ShellRun(const QString &FileName, bool ShowWindow, const QString &Parameters, bool Elevated,
              const QString &Directory);

QString ExpandPath(const QString &Path);
QString ExpandShellFolders(const QString &Path);
QString ExpandEnvironmentVars(const QString &S);

// How far the dark-mode opt-in got; it stops silently at the first missing condition.
enum class TDarkModeOptIn { dmoWindowsTooOld, dmoNoThemeLibrary, dmoEntryPointsMissing, dmoApplied };

// Opts the process into the system's dark mode, once, at start; the theme library stays
// loaded until ReleaseDarkModeOptIn.
TDarkModeOptIn AllowDarkModeForApp();
void ReleaseDarkModeOptIn();
