// Child processes on Windows: the command line handed over as written, no console window, every
// child in a job object of its own (so that ending it ends whatever it started too), its error
// stream in a pipe of ours.

#include "Platform.Files.h"
#include "Platform.Process.h"
#include "Windows.Win32.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <vector>

namespace {

bool IsPowerShell(const QString &Name)
{
    return Name.compare(QLatin1String("powershell"), Qt::CaseInsensitive) == 0
           || Name.compare(QLatin1String("powershell.exe"), Qt::CaseInsensitive) == 0;
}

// Windows PowerShell of the system, where every Windows since 7 has it.
QString SystemPowerShell()
{
    std::vector<wchar_t> Folder(MAX_PATH);
    const UINT Length = ::GetSystemDirectoryW(Folder.data(), static_cast<UINT>(Folder.size()));
    if (Length == 0 || Length >= Folder.size())
        return {};
    return FromWide(Folder.data(), Length) + QStringLiteral("\\WindowsPowerShell\\v1.0\\powershell.exe");
}

bool IsProgramFile(const QString &Path)
{
    const QFileInfo Info(Path);
    return Info.isFile() && Info.isExecutable();
}

HANDLE HandleOf(qintptr Value) { return reinterpret_cast<HANDLE>(Value); }

// What a child needs between its start and its joining the job: where the system put its handles.
// One child is started at a time on a thread, so one place a thread suffices.
thread_local PROCESS_INFORMATION *Starting = nullptr;

} // namespace

QString ExecutableDir()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    std::vector<wchar_t> Path(32768);
    const DWORD Length = ::GetModuleFileNameW(nullptr, Path.data(), static_cast<DWORD>(Path.size()));
    return QDir::fromNativeSeparators(FromWide(Path.data(), Length)).section(QLatin1Char('/'), 0, -2);
}

QString ResolveProgram(const QString &Name)
{
    if (Name.isEmpty())
        return {};
    // PowerShell is the system's own, never a program of that name beside this one or on PATH;
    // tests name one in its place.
    if (IsPowerShell(Name)) {
        const QString Named = qEnvironmentVariable("PAKVISTA_POWERSHELL");
        const QString Program = Named.isEmpty() ? SystemPowerShell() : NativePath(Named);
        return IsProgramFile(Program) ? Program : QString();
    }
    const QString Path = NativePath(Name);
    if (Path.contains(QLatin1Char('\\')) || Path.contains(QLatin1Char(':')))
        return IsProgramFile(Path) ? Path : QString();
    const QString WithExtension = QFileInfo(Path).suffix().isEmpty() ? Path + QStringLiteral(".exe") : Path;
    const QString Beside = ExecutableDir() + QLatin1Char('/') + WithExtension;
    if (IsProgramFile(Beside))
        return NativePath(Beside);
    return NativePath(QStandardPaths::findExecutable(Path));
}

void SetChildArguments(QProcess &Process, const QString &CommandLine)
{
    QString Name;
    const qsizetype ArgumentsAt = SplitProgramName(CommandLine, Name);
    Process.setNativeArguments(CommandLine.mid(ArgumentsAt).trimmed());
}

TErrorPipe PrepareChildInGroup(QProcess &Process, bool ShowWindow)
{
    TErrorPipe Pipe;
    HANDLE Read = nullptr, Write = nullptr;
    // The write end alone is inherited, by the child.
    SECURITY_ATTRIBUTES Inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    if (::CreatePipe(&Read, &Write, &Inherited, 0)) {
        ::SetHandleInformation(Read, HANDLE_FLAG_INHERIT, 0);
        Pipe = {reinterpret_cast<qintptr>(Read), reinterpret_cast<qintptr>(Write)};
    }
    // The child's standard error is nobody's until the modifier below puts the pipe in its place.
    Process.setStandardErrorFile(QProcess::nullDevice());
    Process.setCreateProcessArgumentsModifier([Write, ShowWindow](QProcess::CreateProcessArguments *Arguments) {
        if (Write) {
            Arguments->startupInfo->dwFlags |= STARTF_USESTDHANDLES;
            Arguments->startupInfo->hStdError = Write;
        }
        Arguments->startupInfo->dwFlags |= STARTF_USESHOWWINDOW;
        Arguments->startupInfo->wShowWindow = ShowWindow ? SW_SHOWNORMAL : SW_HIDE;
        // Held until it is in its job, so that nothing it starts escapes the job.
        Arguments->flags |= CREATE_SUSPENDED;
        if (ShowWindow)
            Arguments->flags &= ~static_cast<DWORD>(CREATE_NO_WINDOW);
        else
            Arguments->flags |= CREATE_NO_WINDOW;
        Starting = Arguments->processInformation;
    });
    return Pipe;
}

TProcessGroup ChildStarted(const QProcess &Process, TErrorPipe &Pipe)
{
    if (Pipe.Write >= 0)
        ::CloseHandle(HandleOf(Pipe.Write)); // the child holds its own; the end of its writing is seen here
    Pipe.Write = -1;
    PROCESS_INFORMATION *Started = std::exchange(Starting, nullptr);
    if (Process.state() == QProcess::NotRunning || !Started)
        return {};
    // A job that ends what is left in it when its last handle goes: ours, or the program's end.
    HANDLE Job = ::CreateJobObjectW(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION Limits{};
    Limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    const bool Joined = Job && ::SetInformationJobObject(Job, JobObjectExtendedLimitInformation, &Limits, sizeof(Limits))
                        && ::AssignProcessToJobObject(Job, Started->hProcess);
    if (!Joined) {
        // A child that cannot be kept in hand is not let run.
        ::TerminateProcess(Started->hProcess, 1);
        if (Job)
            ::CloseHandle(Job);
        return {};
    }
    ::ResumeThread(Started->hThread);
    return TProcessGroup{reinterpret_cast<qint64>(Job)};
}

void EndProcessGroup(const TProcessGroup &Group)
{
    if (!Group.Id)
        return;
    const HANDLE Job = reinterpret_cast<HANDLE>(Group.Id);
    ::TerminateJobObject(Job, 1);
    ::CloseHandle(Job);
}

void DrainPipe(const TErrorPipe &Pipe, QByteArray &Kept, qsizetype KeepBytes, qint64 MaxBytes)
{
    if (Pipe.Read < 0)
        return;
    char Buffer[65536];
    for (qint64 Taken = 0; Taken < MaxBytes;) {
        // Only what is waiting: a read of an empty pipe would wait for the child.
        DWORD Waiting = 0;
        if (!::PeekNamedPipe(HandleOf(Pipe.Read), nullptr, 0, nullptr, &Waiting, nullptr) || Waiting == 0)
            return;
        DWORD Got = 0;
        if (!::ReadFile(HandleOf(Pipe.Read), Buffer, std::min<DWORD>(Waiting, sizeof Buffer), &Got, nullptr) || Got == 0)
            return;
        Kept.append(Buffer, std::min<qsizetype>(Got, std::max<qsizetype>(KeepBytes - Kept.size(), 0)));
        Taken += Got;
    }
}

void ClosePipe(TErrorPipe &Pipe)
{
    for (qintptr *End : {&Pipe.Read, &Pipe.Write})
        if (*End >= 0) {
            ::CloseHandle(HandleOf(*End));
            *End = -1;
        }
}
