#pragma once
// Child processes, started from a command line written the Windows way.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class QProcess;

// Splits a command line into the program and its arguments by the rules Windows programs
// use: blanks and tabs separate, double quotes group, backslashes escape only before a quote.
QStringList SplitCommandLine(const QString &CommandLine);

// The folder of the running program.
QString ExecutableDir();

// Where an installed program keeps the helper programs it runs (the stand-in powershell),
// relative to the folder of the program itself.
constexpr const char *HelperFolder = "libexec/pakvista";

// The program a command line names: a path is taken as it is; a bare name is looked up
// beside the running program first (the order Windows uses), then in its helper folder, then
// on PATH. Empty when not found.
QString ResolveProgram(const QString &Name);

// One child process. Nothing runs through a shell. Standard input is this process's; standard
// error goes into a pipe that is drained (and discarded) while the child runs, so the child can
// never block on it; standard output is captured or discarded.
class TChildProcess
{
public:
    TChildProcess();
    ~TChildProcess();
    TChildProcess(const TChildProcess &) = delete;
    TChildProcess &operator=(const TChildProcess &) = delete;

    // False when the command line names no program or the program cannot be started.
    // There are no windows to show or hide on this system; ShowWindow is accepted and ignored.
    bool Start(const QString &CommandLine, bool CaptureOutput, bool ShowWindow);
    // Waits at most that long; true once the child has exited.
    bool WaitForExit(int32_t Milliseconds);
    // Up to MaxBytes of the captured output not read yet.
    QByteArray ReadOutput(qint64 MaxBytes);
    int32_t ExitCode() const;

private:
    std::unique_ptr<QProcess> FProcess;
};

// Processes the application's pending window messages once; does nothing off the
// user-interface thread or without an application object.
void ProcessMessages();
