// Child processes on Windows: the command line handed over as written, no console window, every
// child in a job object of its own (so that ending it ends whatever it started too, and this
// process's end ends them all), its error stream in a pipe of ours.

#include "Windows.Process.h"
#include "Platform.Files.h"
#include "Platform.Process.h"
#include "Windows.Win32.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <atomic>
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

// Whether the file lies in this program's own folder itself, links resolved.
bool InProgramFolder(const QString &Path)
{
    const QString Folder = QFileInfo(QDir::fromNativeSeparators(Path)).canonicalPath();
    return !Folder.isEmpty() && Folder.compare(QFileInfo(ExecutableDir()).canonicalFilePath(), Qt::CaseInsensitive) == 0;
}

HANDLE HandleOf(const TSystemHandle &Handle) { return reinterpret_cast<HANDLE>(Handle.Get()); }

// The handle, from now on kept by the process code.
TSystemHandle Kept(THandle &&Handle)
{
    return Handle.Valid() ? TSystemHandle(reinterpret_cast<qintptr>(Handle.Release())) : TSystemHandle();
}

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
    // PowerShell is the system's own, never a program of that name beside this one or on PATH.
    // Tests and the portable program's demo name one in its place, which is taken only from this
    // program's own folder: whoever can set the user's environment cannot put just any program
    // in PowerShell's place, and whoever can write to this folder could replace the program.
    if (IsPowerShell(Name)) {
        const QString Named = NativePath(qEnvironmentVariable("PAKVISTA_POWERSHELL"));
        const QString Program = !Named.isEmpty() && InProgramFolder(Named) ? Named : SystemPowerShell();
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

namespace {

// The pipe of a child's error stream: a named pipe, so this end can be read while waiting also for
// the wake event, as an anonymous pipe cannot; the child's end is an ordinary inheritable handle.
TErrorPipe MakeErrorPipe()
{
    static std::atomic<unsigned> Made{0};
    const QString Name = QStringLiteral("\\\\.\\pipe\\pakvista-%1-%2-%3")
                             .arg(::GetCurrentProcessId())
                             .arg(Made.fetch_add(1))
                             .arg(::GetTickCount64());
    constexpr DWORD BufferBytes = 64 * 1024;
    THandle Read(::CreateNamedPipeW(WideText(Name), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
                                    PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, BufferBytes,
                                    BufferBytes, 0, nullptr));
    if (!Read.Valid())
        return {};
    // The write end alone is inherited, by the child.
    SECURITY_ATTRIBUTES Inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    THandle Write(::CreateFileW(WideText(Name), GENERIC_WRITE, 0, &Inherited, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    THandle Wake(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!Write.Valid() || !Wake.Valid())
        return {};
    return {Kept(std::move(Read)), Kept(std::move(Write)), Kept(std::move(Wake))};
}

} // namespace

bool TSystemHandleTraits::Close(qintptr Handle) { return ::CloseHandle(reinterpret_cast<HANDLE>(Handle)); }

TJoinJobObject JoinJobObject = ::AssignProcessToJobObject;

bool PrepareChildInGroup(QProcess &Process, bool ShowWindow, TErrorPipe &Pipe, QString & /*Problem*/)
{
    Pipe = MakeErrorPipe();
    const HANDLE Write = Pipe.Write.Valid() ? HandleOf(Pipe.Write) : nullptr;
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
    return true;
}

bool ChildStarted(const QProcess &Process, TErrorPipe &Pipe, TProcessGroup &Group, QString &Problem)
{
    Pipe.Write.Close(); // the child holds its own; the end of its writing is seen here
    Group = TProcessGroup();
    PROCESS_INFORMATION *Started = std::exchange(Starting, nullptr);
    if (Process.state() == QProcess::NotRunning || !Started)
        return true; // nothing started, nothing to keep
    // A job that ends what is left in it when its last handle goes: ours, or this process's end.
    THandle Job(::CreateJobObjectW(nullptr, nullptr));
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION Limits{};
    Limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    const bool Joined = Job.Valid()
                        && ::SetInformationJobObject(Job.Get(), JobObjectExtendedLimitInformation, &Limits, sizeof(Limits))
                        && JoinJobObject(Job.Get(), Started->hProcess);
    if (!Joined) {
        // A child that cannot be kept in hand is not let run.
        Problem = QStringLiteral("It could not be put in a job object, which ends what it starts with it: %1")
                      .arg(Win32ErrorText(::GetLastError()));
        ::TerminateProcess(Started->hProcess, 1);
        return false;
    }
    ::ResumeThread(Started->hThread);
    Group.Handle = Kept(std::move(Job));
    return true;
}

void EndProcessGroup(TProcessGroup &Group)
{
    if (!Group.Handle.Valid())
        return;
    ::TerminateJobObject(HandleOf(Group.Handle), 1);
    Group = TProcessGroup();
}

qint64 ReadPipeWaiting(const TErrorPipe &Pipe, char *Buffer, qint64 Size)
{
    if (!Pipe.Read.Valid())
        return 0;
    THandle Done(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!Done.Valid())
        return 0;
    for (;;) {
        if (Pipe.Wake.Valid() && ::WaitForSingleObject(HandleOf(Pipe.Wake), 0) == WAIT_OBJECT_0)
            return 0;
        OVERLAPPED Reading{};
        Reading.hEvent = Done.Get();
        DWORD Got = 0;
        if (!::ReadFile(HandleOf(Pipe.Read), Buffer, static_cast<DWORD>(std::min<qint64>(Size, MAXDWORD)), &Got, &Reading)) {
            if (::GetLastError() != ERROR_IO_PENDING)
                return 0; // the writers have gone (a broken pipe), or the pipe failed
            const HANDLE Waited[] = {Done.Get(), HandleOf(Pipe.Wake)};
            if (::WaitForMultipleObjects(Pipe.Wake.Valid() ? 2 : 1, Waited, FALSE, INFINITE) != WAIT_OBJECT_0)
                ::CancelIoEx(HandleOf(Pipe.Read), &Reading);
            // The read must be over before its buffer and event go, however it ended.
            if (!::GetOverlappedResult(HandleOf(Pipe.Read), &Reading, &Got, TRUE))
                return 0;
        }
        if (Got > 0)
            return Got;
        ::ResetEvent(Done.Get()); // a write of nothing: read on
    }
}

void WakePipeReader(const TErrorPipe &Pipe)
{
    if (Pipe.Wake.Valid())
        ::SetEvent(HandleOf(Pipe.Wake));
}
