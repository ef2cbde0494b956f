// Child processes on the stand-in system: a command line split by the Windows rules into the
// program and its arguments; each child leads a process group of its own and writes its error
// stream into a pipe of ours.

#include "Platform.Files.h"
#include "Platform.Process.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

QString ExecutableDir()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
}

QString ResolveProgram(const QString &Name)
{
    const QString Path = NativePath(Name);
    if (Path.isEmpty())
        return {};
    // Tests name the PowerShell they stand in with (one that hangs, one that floods).
    const QString Named = qEnvironmentVariable("PAKVISTA_POWERSHELL");
    if (!Named.isEmpty() && Path.compare(QLatin1String("powershell"), Qt::CaseInsensitive) == 0)
        return QFileInfo(Named).isExecutable() ? Named : QString();
    if (Path.contains(QLatin1Char('/')))
        return QFileInfo(Path).isExecutable() ? Path : QString();
    // Beside the program (as built), then in the program's own helper folder (as installed),
    // which is never on the user's PATH; then on PATH.
    for (const QString &Folder : {ExecutableDir(), ExecutableDir() + QStringLiteral("/../") + QLatin1String(HelperFolder)}) {
        const QFileInfo Candidate(Folder + QLatin1Char('/') + Path);
        if (Candidate.isExecutable() && !Candidate.isDir())
            return QDir::cleanPath(Candidate.filePath());
    }
    return QStandardPaths::findExecutable(Path);
}

TErrorPipe PrepareChildInGroup(QProcess &Process, bool /*ShowWindow*/)
{
    TErrorPipe Pipe;
    int Ends[2];
    if (::pipe2(Ends, O_CLOEXEC) == 0) {
        ::fcntl(Ends[0], F_SETFL, ::fcntl(Ends[0], F_GETFL) | O_NONBLOCK);
        Pipe = {Ends[0], Ends[1]};
    }
    // The child's standard error is this process's until the modifier below puts the pipe in its place.
    Process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const int Write = static_cast<int>(Pipe.Write);
    Process.setChildProcessModifier([Write] {
        // Between fork and exec: only calls that are safe there.
        ::setpgid(0, 0);
        if (Write >= 0)
            ::dup2(Write, STDERR_FILENO); // the copy is inherited; the original closes on exec
        else {
            const int Nowhere = ::open("/dev/null", O_WRONLY);
            if (Nowhere >= 0)
                ::dup2(Nowhere, STDERR_FILENO);
        }
    });
    return Pipe;
}

TProcessGroup ChildStarted(const QProcess &Process, TErrorPipe &Pipe)
{
    if (Pipe.Write >= 0)
        ::close(static_cast<int>(Pipe.Write)); // the child holds its own; the end of its writing is seen here
    Pipe.Write = -1;
    // The child made itself the leader of a group named after it before it ran anything.
    return TProcessGroup{Process.processId()};
}

void EndProcessGroup(const TProcessGroup &Group)
{
    if (Group.Id > 1)
        ::kill(-static_cast<pid_t>(Group.Id), SIGKILL);
}

void DrainPipe(const TErrorPipe &Pipe, QByteArray &Kept, qsizetype KeepBytes, qint64 MaxBytes)
{
    if (Pipe.Read < 0)
        return;
    char Buffer[65536];
    for (qint64 Taken = 0; Taken < MaxBytes;) {
        const ssize_t Got = ::read(static_cast<int>(Pipe.Read), Buffer, sizeof Buffer);
        if (Got < 0 && errno == EINTR)
            continue;
        if (Got <= 0)
            return; // nothing waiting now, or the other end closed
        Kept.append(Buffer, std::min<qsizetype>(Got, std::max<qsizetype>(KeepBytes - Kept.size(), 0)));
        Taken += Got;
    }
}

void ClosePipe(TErrorPipe &Pipe)
{
    for (qintptr *End : {&Pipe.Read, &Pipe.Write})
        if (*End >= 0) {
            ::close(static_cast<int>(*End));
            *End = -1;
        }
}

void SetChildArguments(QProcess &Process, const QString &CommandLine)
{
    Process.setArguments(SplitCommandLine(CommandLine).mid(1));
}
