#pragma once
// Child processes, started from a command line written the Windows way.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

class QProcess;

// Splits a command line into the program and its arguments by the rules Windows programs
// use: blanks and tabs separate, double quotes group, backslashes escape only before a quote.
QStringList SplitCommandLine(const QString &CommandLine);

// The program a command line names (up to the first blank, or between its quotes when it starts
// with one) into Name; returns where the arguments begin.
qsizetype SplitProgramName(const QString &Line, QString &Name);

// The folder of the running program.
QString ExecutableDir();

// Where an installed program keeps the helper programs it runs (the stand-in powershell),
// relative to the folder of the program itself.
constexpr const char *HelperFolder = "libexec/pakvista";

// The program a command line names: a path is taken as it is; a bare name is looked up
// beside the running program first (the order Windows uses), then in its helper folder, then
// on PATH. On Windows "powershell" is always the system's Windows PowerShell (or, for tests, the
// program PAKVISTA_POWERSHELL names). Empty when not found.
QString ResolveProgram(const QString &Name);

// One child process. Nothing runs through a shell. Standard input is this process's; standard
// error goes into a pipe that is drained while the child runs, so the child can never block on
// it, and its first ErrorOutputLimit bytes are kept; standard output is captured or discarded.
// On Windows the child runs without a console window, in a job object of its own, so that
// ending it ends every process it started.
class TChildProcess
{
public:
    TChildProcess();
    ~TChildProcess();
    TChildProcess(const TChildProcess &) = delete;
    TChildProcess &operator=(const TChildProcess &) = delete;

    // False when the command line names no program or the program cannot be started.
    // ShowWindow gives a console program its window on Windows; elsewhere there is none to show.
    bool Start(const QString &CommandLine, bool CaptureOutput, bool ShowWindow);
    // Waits at most that long; true once the child has exited.
    bool WaitForExit(int32_t Milliseconds);
    // Waits for the child's exit, looking every Step milliseconds and running WhileWaiting
    // (when set) between looks. A child still running after TimeLimit milliseconds, or when the
    // calling thread is asked to stop, is ended.
    enum class TWaitResult { Exited, TimedOut, Stopped };
    TWaitResult WaitForExitWithin(int32_t TimeLimit, int32_t Step, const std::function<void()> &WhileWaiting = nullptr);
    // Up to MaxBytes of the captured output not read yet.
    QByteArray ReadOutput(qint64 MaxBytes);
    // What the child wrote on its standard error, as far as it was kept.
    QByteArray ErrorOutput() const { return FErrorOutput; }
    static constexpr qsizetype ErrorOutputLimit = 16 * 1024;
    // The exit code; -1 while the child runs, when it was ended or when it crashed.
    int32_t ExitCode() const;
    // Ends the child at once and waits until it has gone.
    void Kill();

private:
    void DrainErrorOutput();

    std::unique_ptr<QProcess> FProcess;
    QByteArray FErrorOutput;
    // What the system needs to end the child with everything it started.
    struct TChildGroup;
    std::unique_ptr<TChildGroup> FGroup;
};

// The stop request of the calling thread's owner (a background thread's Terminate): waits on a
// child process in the thread look at it, so the thread can be stopped while a child hangs.
// The flag must outlive the thread's use of it; null clears it.
void SetThreadStopFlag(const std::atomic<bool> *Flag);
bool ThreadStopRequested();

// Processes the application's pending window messages once; does nothing off the
// user-interface thread or without an application object.
void ProcessMessages();
