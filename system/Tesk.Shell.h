#pragma once
// The program's doors to the operating system: PowerShell, the shell, path expansion,
// and the opt-in to the system's dark mode.

#include <QString>
#include <QStringList>

#include <cstdint>

// The longest a request to PowerShell may take; one that has not finished by then is ended and
// counts as failed, so whoever waits for it always gets on.
constexpr int32_t PowerShellTimeLimit = 60000; // milliseconds
// For a request that takes as long as it takes (Windows removes a large package in minutes):
// its wait ends only when it is stopped. About 24 days, as good as none.
constexpr int32_t NoPowerShellTimeLimit = INT32_MAX;
// Tests put a shorter limit in PowerShellTimeLimit's place, so a request that outlasts it takes
// seconds to try; 0 puts PowerShellTimeLimit back.
void SetPowerShellTimeLimitForTesting(int32_t Milliseconds);

// What became of a request to PowerShell.
struct TPowerShellOutcome
{
    QString Program; // the program that ran as PowerShell; empty when none was found
    bool Started = false;
    bool TimedOut = false, Stopped = false; // ended by the time limit, or by the waiting thread's stop
    int32_t TimeLimit = PowerShellTimeLimit; // the limit it had (milliseconds)
    int32_t ExitCode = -1;
    QString Errors; // what PowerShell wrote on its error stream, as far as it was kept
    bool Succeeded() const { return Started && !TimedOut && !Stopped && ExitCode == 0; }
    // Why it failed, in a sentence for the user; empty when it succeeded.
    QString FailureText() const;
};

// Runs `powershell -NoProfile -NonInteractive -Command "Command"` (double quotes in Command
// become single quotes) and waits for it to exit, at most PowerShellTimeLimit; the captured
// output lines, or an empty list when nothing was captured.
QStringList RunPowerShell(const QString &Command, bool ShowWindow, bool SkipMessages, bool CaptureOutput);
// The same, telling what became of the request; TimeLimit in place of PowerShellTimeLimit.
QStringList RunPowerShell(const QString &Command, bool ShowWindow, bool SkipMessages, bool CaptureOutput,
                          TPowerShellOutcome &Outcome, int32_t TimeLimit = PowerShellTimeLimit);
// The command line RunPowerShell starts for a command.
QString PowerShellCommandLine(const QString &Command);

// Hands a file, folder, address or program to the shell and returns at once. Raises EOSError,
// with the shell's reason, when the shell could not carry the request out.
void ShellRun(const QString &FileName, bool ShowWindow, const QString &Parameters, bool Elevated,
              const QString &Directory);
// Named values for ShellRun's flags.
constexpr bool ShowTheWindow = true, HideTheWindow = false;
constexpr bool AsAdministrator = true, AsTheUser = false;

QString ExpandPath(const QString &Path);
QString ExpandShellFolders(const QString &Path);
QString ExpandEnvironmentVars(const QString &S);

// How far the dark-mode opt-in got; it stops silently at the first missing condition.
enum class TDarkModeOptIn { dmoWindowsTooOld, dmoNoThemeLibrary, dmoEntryPointsMissing, dmoApplied };

// Opts the process into the system's dark mode, once, at start; the theme library stays
// loaded until ReleaseDarkModeOptIn.
TDarkModeOptIn AllowDarkModeForApp();
void ReleaseDarkModeOptIn();
// Whether the opt-in holds the theme library now.
bool DarkModeOptInHeld();
