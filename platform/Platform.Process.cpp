#include "Platform.Process.h"

#include "Platform.Files.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

bool IsBlank(QChar C) { return C == QLatin1Char(' ') || C == QLatin1Char('\t'); }

// The program name ends at the first blank, or, when it starts with a quote, at the next quote.
qsizetype SplitProgramName(const QString &Line, QString &Name)
{
    qsizetype I = 0;
    if (I < Line.size() && Line[I] == QLatin1Char('"')) {
        const qsizetype Close = Line.indexOf(QLatin1Char('"'), 1);
        Name = Close < 0 ? Line.mid(1) : Line.mid(1, Close - 1);
        return Close < 0 ? Line.size() : Close + 1;
    }
    while (I < Line.size() && !IsBlank(Line[I]))
        ++I;
    Name = Line.left(I);
    return I;
}

} // namespace

QStringList SplitCommandLine(const QString &CommandLine)
{
    QStringList Result;
    QString Program;
    qsizetype I = SplitProgramName(CommandLine, Program);
    Result.append(Program);

    const qsizetype Length = CommandLine.size();
    for (;;) {
        while (I < Length && IsBlank(CommandLine[I]))
            ++I;
        if (I >= Length)
            break;
        QString Argument;
        bool InQuotes = false;
        while (I < Length && (InQuotes || !IsBlank(CommandLine[I]))) {
            qsizetype Backslashes = 0;
            while (I < Length && CommandLine[I] == QLatin1Char('\\')) {
                ++Backslashes;
                ++I;
            }
            if (I < Length && CommandLine[I] == QLatin1Char('"')) {
                // 2n backslashes and a quote: n backslashes and a quote that opens or closes;
                // 2n+1 backslashes and a quote: n backslashes and a literal quote.
                Argument += QString(Backslashes / 2, QLatin1Char('\\'));
                if (Backslashes % 2 == 1)
                    Argument += QLatin1Char('"');
                else if (InQuotes && I + 1 < Length && CommandLine[I + 1] == QLatin1Char('"')) {
                    Argument += QLatin1Char('"'); // "" inside quotes is one literal quote
                    ++I;
                } else
                    InQuotes = !InQuotes;
                ++I;
            } else {
                Argument += QString(Backslashes, QLatin1Char('\\'));
                if (I < Length && (InQuotes || !IsBlank(CommandLine[I])))
                    Argument += CommandLine[I++];
            }
        }
        Result.append(Argument);
    }
    return Result;
}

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

TErrorPipe PrepareChildInGroup(QProcess &Process)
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

TChildProcess::TChildProcess() = default;

TChildProcess::~TChildProcess()
{
    // What the child left running (a program it started and did not wait for) goes with it.
    if (FProcess) {
        if (FProcess->state() != QProcess::NotRunning)
            Kill();
        EndGroup();
    }
    ClosePipe(FErrorPipe);
}

bool TChildProcess::Start(const QString &CommandLine, bool CaptureOutput, bool /*ShowWindow*/)
{
    QStringList Arguments = SplitCommandLine(CommandLine);
    const QString Program = ResolveProgram(Arguments.takeFirst());
    if (Program.isEmpty())
        return false;
    FProcess = std::make_unique<QProcess>();
    FProcess->setProgram(Program);
    FProcess->setArguments(Arguments);
    FProcess->setInputChannelMode(QProcess::ForwardedInputChannel);
    FErrorPipe = PrepareChildInGroup(*FProcess);
    if (!CaptureOutput)
        FProcess->setStandardOutputFile(QProcess::nullDevice());
    FProcess->start();
    const bool Started = FProcess->waitForStarted(-1);
    FGroup = Started ? ChildStarted(*FProcess, FErrorPipe) : TProcessGroup();
    if (!Started) {
        ClosePipe(FErrorPipe);
        FProcess.reset();
        return false;
    }
    return true;
}

bool TChildProcess::WaitForExit(int32_t Milliseconds)
{
    if (!FProcess)
        return true;
    const bool Exited = FProcess->state() == QProcess::NotRunning || FProcess->waitForFinished(Milliseconds);
    DrainErrorOutput();
    return Exited;
}

TChildProcess::TWaitResult TChildProcess::WaitForExitWithin(int32_t TimeLimit, int32_t Step, const std::function<void()> &WhileWaiting)
{
    const QDeadlineTimer Deadline(TimeLimit);
    while (!WaitForExit(std::min<int64_t>(Step, std::max<int64_t>(Deadline.remainingTime(), 0)))) {
        const TWaitResult Ended = Deadline.hasExpired() ? TWaitResult::TimedOut
                                  : ThreadStopRequested() ? TWaitResult::Stopped
                                                          : TWaitResult::Exited;
        if (Ended != TWaitResult::Exited) {
            Kill();
            return Ended;
        }
        if (WhileWaiting)
            WhileWaiting();
    }
    return TWaitResult::Exited;
}

void TChildProcess::DrainErrorOutput()
{
    // The pipe is emptied at every look, so the child never waits on it for long; only the start
    // is kept. A child that writes without end gets through a few pipefuls per look, no more.
    constexpr qint64 MostPerLook = 4 * 1024 * 1024;
    DrainPipe(FErrorPipe, FErrorOutput, ErrorOutputLimit, MostPerLook);
}

QByteArray TChildProcess::ReadOutput(qint64 MaxBytes)
{
    return FProcess ? FProcess->read(MaxBytes) : QByteArray();
}

int32_t TChildProcess::ExitCode() const
{
    if (!FProcess || FProcess->state() != QProcess::NotRunning || FProcess->exitStatus() != QProcess::NormalExit)
        return -1;
    return FProcess->exitCode();
}

void TChildProcess::EndGroup()
{
    EndProcessGroup(FGroup);
    FGroup = TProcessGroup();
}

void TChildProcess::Kill()
{
    if (!FProcess || FProcess->state() == QProcess::NotRunning)
        return;
    EndGroup();
    FProcess->kill(); // in case it left its group
    FProcess->waitForFinished(-1);
    DrainErrorOutput();
}

namespace {

thread_local const std::atomic<bool> *StopFlag = nullptr;

} // namespace

void SetThreadStopFlag(const std::atomic<bool> *Flag) { StopFlag = Flag; }

bool ThreadStopRequested() { return StopFlag && StopFlag->load(); }

void ProcessMessages()
{
    QCoreApplication *App = QCoreApplication::instance();
    if (App && QThread::currentThread() == App->thread())
        QCoreApplication::processEvents();
}
