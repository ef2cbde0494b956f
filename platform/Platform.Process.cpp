#include "Platform.Process.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

bool IsBlank(QChar C) { return C == QLatin1Char(' ') || C == QLatin1Char('\t'); }

} // namespace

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

// Reads the child's error stream on a thread of its own, as fast as the child writes it.
class TChildProcess::TErrorDrain
{
public:
    TErrorDrain(TErrorPipe Pipe, qsizetype KeepBytes) : FPipe(std::move(Pipe)), FKeepBytes(KeepBytes)
    {
        FThread = std::thread([this] { Run(); });
    }
    ~TErrorDrain() { Stop(); }
    // Waits at most that long for every writer to go, then stops reading.
    void Finish(int32_t Milliseconds)
    {
        {
            std::unique_lock<std::mutex> Lock(FMutex);
            FAllRead.wait_for(Lock, std::chrono::milliseconds(Milliseconds), [this] { return FEnded; });
        }
        Stop();
    }
    QByteArray Kept() const
    {
        const std::lock_guard<std::mutex> Lock(FMutex);
        return FKept;
    }

private:
    void Run()
    {
        std::vector<char> Buffer(64 * 1024);
        for (;;) {
            const qint64 Got = ReadPipeWaiting(FPipe, Buffer.data(), static_cast<qint64>(Buffer.size()));
            if (Got <= 0)
                break;
            const std::lock_guard<std::mutex> Lock(FMutex);
            FKept.append(Buffer.data(), std::min<qsizetype>(Got, std::max<qsizetype>(FKeepBytes - FKept.size(), 0)));
        }
        const std::lock_guard<std::mutex> Lock(FMutex);
        FEnded = true;
        FAllRead.notify_all();
    }
    void Stop()
    {
        if (!FThread.joinable())
            return;
        WakePipeReader(FPipe);
        FThread.join();
    }

    TErrorPipe FPipe;
    const qsizetype FKeepBytes;
    mutable std::mutex FMutex;
    std::condition_variable FAllRead;
    QByteArray FKept;
    bool FEnded = false;
    std::thread FThread;
};

namespace {

// How long the keeper of a child's group may take to end it, and the child's error stream to
// reach its end once the group has gone, before the child is killed outright or the stream left.
constexpr int32_t GroupEndTimeLimit = 5000, ErrorStreamEndTimeLimit = 2000;

} // namespace

TChildProcess::TChildProcess() = default;

TChildProcess::~TChildProcess()
{
    // What the child left running (a program it started and did not wait for) goes with it.
    if (FProcess && FProcess->state() != QProcess::NotRunning)
        Kill();
    Ended();
}

bool TChildProcess::Start(const QString &CommandLine, bool CaptureOutput, bool ShowWindow)
{
    QString Name;
    SplitProgramName(CommandLine, Name);
    const QString Program = ResolveProgram(Name);
    FStartProblem.clear();
    if (Program.isEmpty()) {
        FStartProblem = QStringLiteral("\"%1\" was not found.").arg(Name);
        return false;
    }
    FProcess = std::make_unique<QProcess>();
    FProcess->setProgram(Program);
    SetChildArguments(*FProcess, CommandLine);
    FProcess->setInputChannelMode(QProcess::ForwardedInputChannel);
    if (!PrepareChildInGroup(*FProcess, ShowWindow, FErrorPipe, FStartProblem)) {
        FErrorPipe = TErrorPipe();
        FProcess.reset();
        return false;
    }
    if (!CaptureOutput)
        FProcess->setStandardOutputFile(QProcess::nullDevice());
    FProcess->start();
    bool Started = FProcess->waitForStarted(-1);
    if (!Started)
        FStartProblem = FProcess->errorString();
    // After a failed start too, so the pipe's write end is let go. A child that cannot be kept in
    // its group is not let run: it has been ended, and is waited for.
    QString GroupProblem;
    if (!ChildStarted(*FProcess, FErrorPipe, FGroup, GroupProblem) && Started) {
        FStartProblem = GroupProblem;
        FProcess->waitForFinished(-1);
        Started = false;
    }
    if (!Started) {
        FErrorPipe = TErrorPipe();
        FProcess.reset();
        return false;
    }
    FErrorDrain = std::make_unique<TErrorDrain>(std::exchange(FErrorPipe, TErrorPipe()), ErrorOutputLimit);
    return true;
}

bool TChildProcess::WaitForExit(int32_t Milliseconds)
{
    if (!FProcess)
        return true;
    const bool Exited = FProcess->state() == QProcess::NotRunning || FProcess->waitForFinished(Milliseconds);
    if (Exited)
        Ended();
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

void TChildProcess::Ended()
{
    // What the child left of its group goes now; then its error stream has no writer left.
    EndProcessGroup(FGroup);
    if (FErrorDrain) {
        FErrorDrain->Finish(ErrorStreamEndTimeLimit);
        FErrorOutput = FErrorDrain->Kept();
        FErrorDrain.reset();
    }
}

QByteArray TChildProcess::ErrorOutput() const { return FErrorDrain ? FErrorDrain->Kept() : FErrorOutput; }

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

void TChildProcess::Kill()
{
    if (!FProcess || FProcess->state() == QProcess::NotRunning)
        return;
    EndProcessGroup(FGroup);
    if (!FProcess->waitForFinished(GroupEndTimeLimit)) {
        FProcess->kill(); // its group could not be ended
        FProcess->waitForFinished(-1);
    }
    Ended();
}

namespace {

thread_local const std::atomic<bool> *StopFlag = nullptr;

} // namespace

void SetThreadStopFlag(const std::atomic<bool> *Flag) { StopFlag = Flag; }

const std::atomic<bool> *ThreadStopFlag() { return StopFlag; }

bool ThreadStopRequested() { return StopFlag && StopFlag->load(); }

void ProcessMessages()
{
    QCoreApplication *App = QCoreApplication::instance();
    if (App && QThread::currentThread() == App->thread())
        QCoreApplication::processEvents();
}
