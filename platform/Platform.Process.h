#pragma once
// Child processes, started from a command line written the Windows way.

#include "Platform.OwnedHandle.h"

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
// on PATH. Empty when not found. "powershell" is $PAKVISTA_POWERSHELL when that is set, as tests
// set it; on Windows only when that program lies in the running program's own folder (tests, the
// portable program's demo), else always the system's Windows PowerShell.
QString ResolveProgram(const QString &Name);

// The group a child process and everything it starts belong to: here the keeper the child runs
// under (pakvista-keeper, found beside the program or in its helper folder), which every process
// the child leaves behind comes back to; a job object on Windows. Made by PrepareChildInGroup
// and ChildStarted, ended as a whole by EndProcessGroup.
// A handle of the system that the process code keeps (a file descriptor here, a HANDLE on
// Windows), as an integer; each face closes its own.
struct TSystemHandleTraits
{
    using THandleType = qintptr;
    static constexpr qintptr None() { return -1; }
    static bool IsValid(qintptr Handle) { return Handle >= 0; }
    static bool Close(qintptr Handle);
};
using TSystemHandle = TOwnedHandle<TSystemHandleTraits>;

struct TProcessGroup
{
    TSystemHandle Handle; // the keeper's process handle, or the job; none when there is no group
};

// A pipe the child writes its standard error into and this process reads, with what calls off a
// read that waits on it.
struct TErrorPipe
{
    TSystemHandle Read, Write, Wake;
};

// Hands the arguments of a command line written the Windows way to the child: split by the
// Windows rules here; as written on Windows, where the child splits its command line itself.
void SetChildArguments(QProcess &Process, const QString &CommandLine);
// Prepares a QProcess before its start so that its child runs in a group of its own and writes
// its standard error into the pipe made here, not into a pipe of QProcess's (which would keep
// everything the child writes). Without a pipe (none could be made) the error output goes
// nowhere. On Windows the child starts held, without a console window unless ShowWindow. False,
// with the reason in Problem, when the child cannot be kept in a group here.
bool PrepareChildInGroup(QProcess &Process, bool ShowWindow, TErrorPipe &Pipe, QString &Problem);
// After the start (or a failed one): the write end is closed here; the child's group goes to
// Group (on Windows the child joins its job object here and then runs). False, with the system's
// reason in Problem, when the child could not join its group: it has been ended then.
bool ChildStarted(const QProcess &Process, TErrorPipe &Pipe, TProcessGroup &Group, QString &Problem);
// Ends every process of the group at once (here the keeper is asked to, and ends the child with
// them), and lets go of the group; nothing happens when none is left.
void EndProcessGroup(TProcessGroup &Group);
// Waits until the pipe holds something, its writers have all gone or WakePipeReader was called
// for it, then reads what it holds into Buffer: how many bytes, 0 at the end or once woken.
qint64 ReadPipeWaiting(const TErrorPipe &Pipe, char *Buffer, qint64 Size);
// Makes a read of the pipe that waits on another thread, and every later one, return at once.
void WakePipeReader(const TErrorPipe &Pipe);

// One child process. Nothing runs through a shell. Standard input is this process's; standard
// error goes into a pipe that a thread of its own reads as fast as the child writes, so the child
// never waits on it: its first ErrorOutputLimit bytes are kept and the rest is thrown away, so
// however much it writes takes no memory here. Standard output is captured or discarded. The
// child runs in a group of its own (on Windows, a job object): whatever it starts in turn, even
// what leaves its process group or session, is ended with it when it is ended, and what is left of
// the group when it has exited goes then. It ends when the thread that started it ends (on
// Windows, when this process ends), so a program that is killed leaves nothing running.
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
    // Why the last Start failed: the program was not found, or the system's reason.
    QString StartProblem() const { return FStartProblem; }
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
    QByteArray ErrorOutput() const;
    static constexpr qsizetype ErrorOutputLimit = 16 * 1024;
    // The exit code; -1 while the child runs, when it was ended or when it crashed.
    int32_t ExitCode() const;
    // Ends the child and everything it started at once, and waits until the child has gone.
    void Kill();

private:
    class TErrorDrain;
    void Ended();

    std::unique_ptr<QProcess> FProcess;
    TProcessGroup FGroup;
    TErrorPipe FErrorPipe;
    std::unique_ptr<TErrorDrain> FErrorDrain;
    QByteArray FErrorOutput;
    QString FStartProblem;
};

// The stop request of the calling thread's owner (a background thread's Terminate): waits on a
// child process in the thread look at it, so the thread can be stopped while a child hangs.
// The flag must outlive the thread's use of it; null clears it.
void SetThreadStopFlag(const std::atomic<bool> *Flag);
// The flag in force, to put back after a wait that looked at another.
const std::atomic<bool> *ThreadStopFlag();
bool ThreadStopRequested();

// Processes the application's pending window messages once; does nothing off the
// user-interface thread or without an application object.
void ProcessMessages();
