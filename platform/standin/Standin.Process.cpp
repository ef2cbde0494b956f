// Child processes on the stand-in system: a command line split by the Windows rules into the
// program and its arguments; each child runs under a keeper (pakvista-keeper) that keeps what it
// starts together, and writes its error stream into a pipe of ours.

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
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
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

namespace {

// The keeper of a child's processes: beside the program (as built), else in the program's own
// helper folder (as installed); never from PATH.
QString KeeperProgram()
{
    for (const QString &Folder : {ExecutableDir(), ExecutableDir() + QStringLiteral("/../") + QLatin1String(HelperFolder)}) {
        const QFileInfo Candidate(Folder + QStringLiteral("/pakvista-keeper"));
        if (Candidate.isExecutable() && Candidate.isFile())
            return QDir::cleanPath(Candidate.filePath());
    }
    return {};
}

} // namespace

bool TSystemHandleTraits::Close(qintptr Handle) { return ::close(static_cast<int>(Handle)) == 0; }

bool PrepareChildInGroup(QProcess &Process, bool /*ShowWindow*/, TErrorPipe &Pipe, QString &Problem)
{
    const QString Keeper = KeeperProgram();
    if (Keeper.isEmpty()) {
        Problem = QStringLiteral("pakvista-keeper, which keeps together what a child program starts, is missing from %1.")
                      .arg(ExecutableDir());
        return false;
    }
    // The child runs under the keeper, which starts it.
    Process.setArguments(QStringList{Process.program()} + Process.arguments());
    Process.setProgram(Keeper);

    Pipe = TErrorPipe();
    int Ends[2];
    if (::pipe2(Ends, O_CLOEXEC) == 0) {
        ::fcntl(Ends[0], F_SETFL, ::fcntl(Ends[0], F_GETFL) | O_NONBLOCK);
        Pipe.Read = TSystemHandle(Ends[0]);
        Pipe.Write = TSystemHandle(Ends[1]);
        Pipe.Wake = TSystemHandle(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    }
    // The child's standard error is this process's until the modifier below puts the pipe in its place.
    Process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const int Write = static_cast<int>(Pipe.Write.Get());
    const pid_t Parent = ::getpid();
    Process.setChildProcessModifier([Write, Parent] {
        // Between fork and exec, sharing this process's memory: only calls that are safe there.
        // The keeper leads a group of its own, and is asked to end everything when the thread
        // that started it ends (this process too, when it is killed).
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != Parent)
            ::_exit(127);
        if (Write >= 0)
            ::dup2(Write, STDERR_FILENO); // the copy is inherited; the original closes on exec
        else {
            const int Nowhere = ::open("/dev/null", O_WRONLY);
            if (Nowhere >= 0)
                ::dup2(Nowhere, STDERR_FILENO);
        }
    });
    return true;
}

bool ChildStarted(const QProcess &Process, TErrorPipe &Pipe, TProcessGroup &Group, QString & /*Problem*/)
{
    Pipe.Write.Close(); // the child holds its own; the end of its writing is seen here
    // The keeper, by a handle that can never name another process once it has gone.
    Group = TProcessGroup();
    if (Process.state() != QProcess::NotRunning)
        Group.Handle = TSystemHandle(::syscall(SYS_pidfd_open, static_cast<pid_t>(Process.processId()), 0));
    return true;
}

void EndProcessGroup(TProcessGroup &Group)
{
    if (!Group.Handle.Valid())
        return;
    ::syscall(SYS_pidfd_send_signal, static_cast<int>(Group.Handle.Get()), SIGTERM, nullptr, 0);
    Group = TProcessGroup();
}

qint64 ReadPipeWaiting(const TErrorPipe &Pipe, char *Buffer, qint64 Size)
{
    if (!Pipe.Read.Valid())
        return 0;
    for (;;) {
        pollfd Waited[2] = {{static_cast<int>(Pipe.Read.Get()), POLLIN, 0}, {static_cast<int>(Pipe.Wake.Get()), POLLIN, 0}};
        if (::poll(Waited, Pipe.Wake.Valid() ? 2 : 1, -1) < 0) {
            if (errno == EINTR)
                continue;
            return 0;
        }
        if (Waited[1].revents)
            return 0;
        const ssize_t Got = ::read(static_cast<int>(Pipe.Read.Get()), Buffer, static_cast<size_t>(Size));
        if (Got >= 0)
            return Got;
        if (errno != EAGAIN && errno != EINTR)
            return 0;
    }
}

void WakePipeReader(const TErrorPipe &Pipe)
{
    if (Pipe.Wake.Valid()) {
        const uint64_t One = 1;
        [[maybe_unused]] const ssize_t Written = ::write(static_cast<int>(Pipe.Wake.Get()), &One, sizeof One);
    }
}

void SetChildArguments(QProcess &Process, const QString &CommandLine)
{
    Process.setArguments(SplitCommandLine(CommandLine).mid(1));
}
