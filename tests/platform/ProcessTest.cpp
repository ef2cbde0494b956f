#include "Platform.Process.h"
#include "TestSystem.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>

namespace {

// The number a started program wrote to the file, once it is there.
qint64 WrittenPid(const QString &FileName)
{
    const QDeadlineTimer Deadline(10000);
    while (!Deadline.hasExpired()) {
        QFile File(FileName);
        if (File.open(QIODevice::ReadOnly)) {
            const QByteArray Line = File.readAll();
            if (Line.endsWith('\n'))
                return Line.trimmed().toLongLong();
        }
        QThread::msleep(10);
    }
    return 0;
}

bool GoneWithin(qint64 Pid, int Milliseconds)
{
    const QDeadlineTimer Deadline(Milliseconds);
    while (ProcessIsRunning(Pid) && !Deadline.hasExpired())
        QThread::msleep(10);
    return !ProcessIsRunning(Pid);
}

} // namespace

TEST(SplitCommandLine, FollowsTheWindowsRules)
{
    struct Case { QString Line; QStringList Arguments; };
    const Case Cases[] = {
        {R"(powershell -c "Get-AppxPackage  | Out-String")", {"powershell", "-c", "Get-AppxPackage  | Out-String"}},
        {R"("C:\Program Files\x.exe" a   b)", {R"(C:\Program Files\x.exe)", "a", "b"}},
        {R"(p a\\b "c\\" d)", {"p", R"(a\\b)", R"(c\)", "d"}},
        {R"(p \"x\" "a\"b")", {"p", R"("x")", R"(a"b)"}},
        {R"(p "a""b" "")", {"p", R"(a"b)", ""}},
        {R"(p a"b c"d)", {"p", "ab cd"}},
        {"p\ttab", {"p", "tab"}},
        {"", {""}},
    };
    for (const Case &C : Cases)
        EXPECT_EQ(SplitCommandLine(C.Line), C.Arguments) << C.Line.toStdString();
}

TEST(ChildProcess, ReportsAProgramThatCannotStart)
{
    TChildProcess Child;
    EXPECT_FALSE(Child.Start(QStringLiteral("no-such-program-anywhere -c x"), false, false));
    EXPECT_TRUE(Child.WaitForExit(0));
}

TEST(ChildProcess, LeavesNoHandleOpenOnceItHasGone)
{
    // A start that fails, a child that exits and one that is ended: the pipe, its wake-up and the
    // group's handle all go with the child.
    const QString Refused = QStringLiteral("powershell -NoProfile -NonInteractive -Command No-SuchCommand");
    auto RunAll = [&] {
        {
            TChildProcess Missing;
            EXPECT_FALSE(Missing.Start(QStringLiteral("no-such-program-anywhere"), false, false));
        }
        {
            TChildProcess Exiting;
            ASSERT_TRUE(Exiting.Start(Refused, true, false)) << Exiting.StartProblem().toStdString();
            EXPECT_EQ(Exiting.WaitForExitWithin(60000, 20), TChildProcess::TWaitResult::Exited);
            EXPECT_FALSE(Exiting.ErrorOutput().isEmpty());
        }
        {
            TChildProcess Ended;
            ASSERT_TRUE(Ended.Start(Refused, false, false));
            Ended.Kill();
        }
    };
    RunAll(); // whatever the system opens once, on first use, stays open: it is not counted
    const int Before = OpenHandleCount();
    RunAll();
    EXPECT_EQ(OpenHandleCount(), Before);
}

TEST(ChildProcess, CapturesOutputAndNeverBlocksOnALoudErrorStream)
{
    // 4 MB on standard error is far more than a pipe holds; the wait must still end.
    TChildProcess Child;
    ASSERT_TRUE(Child.Start(QStringLiteral(R"(sh -c "head -c 4000000 /dev/zero >&2; echo done")"), true, false));
    int Steps = 0;
    while (!Child.WaitForExit(100))
        ASSERT_LT(++Steps, 600);
    EXPECT_EQ(Child.ReadOutput(100), QByteArray("done\n"));
    EXPECT_EQ(Child.ExitCode(), 0);
}

TEST(ChildProcess, KeepsTheStartOfTheErrorStream)
{
    TChildProcess Child;
    ASSERT_TRUE(Child.Start(QStringLiteral(R"(sh -c "echo refused >&2; head -c 100000 /dev/zero >&2; exit 3")"), false, false));
    EXPECT_EQ(Child.WaitForExitWithin(30000, 50), TChildProcess::TWaitResult::Exited);
    EXPECT_EQ(Child.ExitCode(), 3);
    EXPECT_TRUE(Child.ErrorOutput().startsWith("refused\n"));
    EXPECT_EQ(Child.ErrorOutput().size(), TChildProcess::ErrorOutputLimit);
}

TEST(ChildProcess, AChildThatHangsIsEndedByTheTimeLimitOrTheThreadsStop)
{
    // The time limit.
    TChildProcess Hanging;
    ASSERT_TRUE(Hanging.Start(QStringLiteral("sleep 30"), false, false));
    // Neither waits for the child's 30 seconds; any machine, however busy, is far quicker.
    constexpr qint64 FarShortOfTheChild = 15000;
    QElapsedTimer Clock;
    Clock.start();
    EXPECT_EQ(Hanging.WaitForExitWithin(300, 50), TChildProcess::TWaitResult::TimedOut);
    EXPECT_LT(Clock.elapsed(), FarShortOfTheChild);
    EXPECT_EQ(Hanging.ExitCode(), -1);

    // The waiting thread's owner asks it to stop, once the thread waits.
    std::atomic<bool> Stop{false}, Started{false};
    TChildProcess::TWaitResult Result = TChildProcess::TWaitResult::Exited;
    std::thread Waiter([&] {
        SetThreadStopFlag(&Stop);
        TChildProcess Child;
        if (Child.Start(QStringLiteral("sleep 30"), false, false)) {
            Started = true;
            Result = Child.WaitForExitWithin(60000, 50);
        }
        Started = true;
        SetThreadStopFlag(nullptr);
    });
    const QDeadlineTimer Deadline(FarShortOfTheChild);
    while (!Started && !Deadline.hasExpired())
        QThread::msleep(1);
    ASSERT_TRUE(Started.load()) << "the waiting thread never started its child";
    Clock.restart();
    Stop = true;
    Waiter.join();
    EXPECT_EQ(Result, TChildProcess::TWaitResult::Stopped);
    EXPECT_LT(Clock.elapsed(), FarShortOfTheChild);
}

TEST(ChildProcess, WhatTheChildStartedEndsWithIt)
{
    // A stand-in for a PowerShell that starts a program and waits for it (or leaves it behind),
    // the program staying in its group, leading a group of its own, a session of its own, or
    // orphaned in a session of its own: ended by the time limit, by the waiting thread's stop, or
    // gone by itself, nothing it started outlives it.
    struct TEscape
    {
        const char *What, *Start;
    };
    // Each sleep writes its number once it has left what it leaves; the child goes on from then.
    const TEscape Escapes[] = {
        {"in its group", "sh -c 'echo $$ > %1; exec sleep 60' &"},
        {"in a group of its own", "perl -e 'setpgrp; exec q(sh), q(-c), q(echo $$ > %1; exec sleep 60)' &"},
        {"in a session of its own", "setsid sh -c 'echo $$ > %1; exec sleep 60' &"},
        {"orphaned in a session of its own", "(setsid sh -c 'echo $$ > %1; exec sleep 60' &);"},
    };
    enum class TEnd { TimeLimit, Stop, Exit };
    for (const TEscape &Escape : Escapes)
        for (const TEnd End : {TEnd::TimeLimit, TEnd::Stop, TEnd::Exit}) {
            const char *const EndNames[] = {"the time limit", "the thread's stop", "its own exit"};
            const std::string Case = std::string(Escape.What) + ", ended by " + EndNames[static_cast<int>(End)];
            QTemporaryDir Dir;
            const QString PidFile = Dir.filePath(QStringLiteral("sleep.pid"));
            const QString Line =
                QStringLiteral("sh -c \"%1 until [ -s %2 ]; do sleep 0.05; done; %3\"")
                    .arg(QString::fromLatin1(Escape.Start).arg(PidFile), PidFile, End == TEnd::Exit ? "exit 0" : "sleep 60");
            std::atomic<bool> Stop{false};
            qint64 Sleeping = 0;
            TChildProcess::TWaitResult Result = TChildProcess::TWaitResult::Exited;
            std::thread Waiter([&] {
                SetThreadStopFlag(&Stop);
                {
                    TChildProcess Child;
                    if (Child.Start(Line, false, false)) {
                        Sleeping = WrittenPid(PidFile);
                        Result = Child.WaitForExitWithin(End == TEnd::TimeLimit ? 500 : 60000, 50);
                    }
                }
                SetThreadStopFlag(nullptr);
            });
            if (End == TEnd::Stop) {
                ASSERT_GT(WrittenPid(PidFile), 0) << Case;
                Stop = true;
            }
            Waiter.join();
            ASSERT_GT(Sleeping, 0) << Case;
            EXPECT_EQ(Result, End == TEnd::TimeLimit ? TChildProcess::TWaitResult::TimedOut
                              : End == TEnd::Stop    ? TChildProcess::TWaitResult::Stopped
                                                     : TChildProcess::TWaitResult::Exited)
                << Case;
            EXPECT_TRUE(GoneWithin(Sleeping, 5000)) << "the sleep started by the child still runs, " << Case;
        }
}

TEST(ChildProcess, AFloodOnTheErrorStreamTakesNoMemory)
{
    // A child that writes to its error stream without end, as fast as it can: its first bytes
    // are kept, the rest is read and thrown away, and this process grows by no more than a
    // little while it waits.
    TChildProcess Child;
    ASSERT_TRUE(Child.Start(QStringLiteral(R"(sh -c "echo first >&2; exec cat /dev/zero >&2")"), false, false));
    EXPECT_EQ(Child.WaitForExitWithin(3000, 100), TChildProcess::TWaitResult::TimedOut);
    EXPECT_TRUE(Child.ErrorOutput().startsWith("first\n"));
    EXPECT_EQ(Child.ErrorOutput().size(), TChildProcess::ErrorOutputLimit);
    if (MemoryIsMeasurable) {
        EXPECT_LT(PeakMemoryKiB(), 100 * 1024);
    }
}

TEST(ResolveProgram, LooksBesideTheProgramFirst)
{
    EXPECT_EQ(ResolveProgram(QStringLiteral("powershell")), ExecutableDir() + QStringLiteral("/powershell"));
    EXPECT_FALSE(ResolveProgram(QStringLiteral("sh")).isEmpty());
    EXPECT_TRUE(ResolveProgram(QStringLiteral("no-such-program-anywhere")).isEmpty());
}
