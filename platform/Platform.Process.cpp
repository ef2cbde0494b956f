#include "Platform.Process.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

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
    FErrorPipe = PrepareChildInGroup(*FProcess, ShowWindow);
    if (!CaptureOutput)
        FProcess->setStandardOutputFile(QProcess::nullDevice());
    FProcess->start();
    const bool Started = FProcess->waitForStarted(-1);
    FGroup = Started ? ChildStarted(*FProcess, FErrorPipe) : TProcessGroup();
    if (!Started) {
        FStartProblem = FProcess->errorString();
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
