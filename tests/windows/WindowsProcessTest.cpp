// The Windows face's child processes against the system's job objects (under Wine here). Apart
// from the other tests of the face: <windows.h> cannot stand beside the registry's header.

#include "Platform.Process.h"
#include "Windows.Process.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <tlhelp32.h>

#include <gtest/gtest.h>

TEST(WindowsProcess, AChildThatCannotJoinItsJobDoesNotStartAndSaysWhy)
{
    // The system refuses the job (as it can, for a process in a job that allows no other).
    const TJoinJobObject System = JoinJobObject;
    JoinJobObject = [](HANDLE, HANDLE) -> BOOL {
        ::SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    };
    TChildProcess Child;
    const bool Started = Child.Start(QStringLiteral("cmd /c exit 0"), false, false);
    JoinJobObject = System;
    EXPECT_FALSE(Started);
    EXPECT_TRUE(Child.StartProblem().contains(Win32ErrorText(ERROR_ACCESS_DENIED))) << Child.StartProblem().toStdString();
    EXPECT_TRUE(Child.WaitForExit(0));
    EXPECT_EQ(Child.ExitCode(), -1);
}

TEST(WindowsProcess, AProgramThatEndsTakesItsChildrenWithIt)
{
    // The program lists the packages through a PowerShell that hangs (cmd, waiting for a line on
    // its input), and is ended outright: PowerShell goes with it. The program takes another
    // PowerShell only from its own folder: a copy of cmd is put there.
    const QString Stand = ExecutableDir() + QStringLiteral("/hanging-powershell-%1.exe").arg(::GetCurrentProcessId());
    QFile::remove(Stand); // left by a run whose PowerShell outlived it (Wine reuses process ids)
    ASSERT_TRUE(QFile::copy(ResolveProgram(QStringLiteral("cmd")), Stand));
    const struct TRemovedAtEnd
    {
        QString Path;
        ~TRemovedAtEnd() { QFile::remove(Path); }
    } Copy{Stand};
    QProcess Program;
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    Environment.insert(QStringLiteral("PAKVISTA_POWERSHELL"), QDir::toNativeSeparators(Stand));
    Program.setProcessEnvironment(Environment);
    Program.start(ExecutableDir() + QStringLiteral("/pakvista.exe"), {QStringLiteral("--list")});
    ASSERT_TRUE(Program.waitForStarted(30000));
    DWORD Hanging = 0;
    const QDeadlineTimer Deadline(30000);
    while (!Hanging && !Deadline.hasExpired()) {
        THandle Snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
        PROCESSENTRY32W Entry{};
        Entry.dwSize = sizeof Entry;
        for (bool More = ::Process32FirstW(Snapshot.Get(), &Entry); More && !Hanging;
             More = ::Process32NextW(Snapshot.Get(), &Entry))
            if (Entry.th32ParentProcessID == static_cast<DWORD>(Program.processId()))
                Hanging = Entry.th32ProcessID;
        ::Sleep(50);
    }
    ASSERT_NE(Hanging, 0u) << "the program started no PowerShell";
    THandle PowerShell(::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, Hanging));
    ASSERT_TRUE(PowerShell.Valid());
    // The program starts it suspended and puts it in its job before it runs: ended in between,
    // the program would leave a child that never ran. Ended once the child is in the job.
    BOOL InJob = FALSE;
    while (!InJob && !Deadline.hasExpired()) {
        ASSERT_TRUE(::IsProcessInJob(PowerShell.Get(), nullptr, &InJob)) << Win32ErrorText(::GetLastError()).toStdString();
        if (!InJob)
            ::Sleep(50);
    }
    ASSERT_TRUE(InJob) << "PowerShell was never put in a job";
    Program.kill();
    Program.waitForFinished(-1);
    EXPECT_EQ(::WaitForSingleObject(PowerShell.Get(), 10000), WAIT_OBJECT_0) << "PowerShell outlived the program";
}
