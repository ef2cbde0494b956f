#include "Platform.Process.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>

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

TEST(ResolveProgram, LooksBesideTheProgramFirst)
{
    EXPECT_EQ(ResolveProgram(QStringLiteral("powershell")), ExecutableDir() + QStringLiteral("/powershell"));
    EXPECT_FALSE(ResolveProgram(QStringLiteral("sh")).isEmpty());
    EXPECT_TRUE(ResolveProgram(QStringLiteral("no-such-program-anywhere")).isEmpty());
}
