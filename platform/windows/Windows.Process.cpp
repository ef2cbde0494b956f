// Child processes on Windows: the command line handed over as written, no console window, and
// every child in a job object of its own, so that ending it ends whatever it started too.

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
    // tests name a stand-in in its place.
    if (IsPowerShell(Name)) {
        const QString Chosen = qEnvironmentVariable("PAKVISTA_POWERSHELL");
        const QString Program = Chosen.isEmpty() ? SystemPowerShell() : NativePath(Chosen);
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

// The job object the child runs in: closing it (or the program ending) ends every process in it.
struct TChildProcess::TChildGroup
{
    THandle Job;
};

TChildProcess::TChildProcess() = default;

TChildProcess::~TChildProcess()
{
    // The job goes first, with whatever still runs in it; the process object then finds its
    // child ended.
    FGroup.reset();
}

bool TChildProcess::Start(const QString &CommandLine, bool CaptureOutput, bool ShowWindow)
{
    QString Name;
    const qsizetype ArgumentsAt = SplitProgramName(CommandLine, Name);
    const QString Program = ResolveProgram(Name);
    if (Program.isEmpty())
        return false;

    auto Group = std::make_unique<TChildGroup>();
    Group->Job = THandle(::CreateJobObjectW(nullptr, nullptr));
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION Limits{};
    Limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!Group->Job.Valid()
        || !::SetInformationJobObject(Group->Job.Get(), JobObjectExtendedLimitInformation, &Limits, sizeof(Limits)))
        return false;

    FProcess = std::make_unique<QProcess>();
    FProcess->setProgram(Program);
    // The arguments go to the child exactly as the command line writes them.
    FProcess->setNativeArguments(CommandLine.mid(ArgumentsAt).trimmed());
    FProcess->setInputChannelMode(QProcess::ForwardedInputChannel);
    if (!CaptureOutput)
        FProcess->setStandardOutputFile(QProcess::nullDevice());
    // The child starts held, so that it is in the job before it can start anything itself.
    PROCESS_INFORMATION *Started = nullptr;
    FProcess->setCreateProcessArgumentsModifier([&Started, ShowWindow](QProcess::CreateProcessArguments *Arguments) {
        Arguments->flags |= CREATE_SUSPENDED;
        if (ShowWindow)
            Arguments->flags &= ~static_cast<DWORD>(CREATE_NO_WINDOW);
        else
            Arguments->flags |= CREATE_NO_WINDOW;
        Arguments->startupInfo->dwFlags |= STARTF_USESHOWWINDOW;
        Arguments->startupInfo->wShowWindow = ShowWindow ? SW_SHOWNORMAL : SW_HIDE;
        Started = Arguments->processInformation;
    });
    FProcess->start();
    if (!FProcess->waitForStarted(-1) || !Started) {
        FProcess.reset();
        return false;
    }
    if (!::AssignProcessToJobObject(Group->Job.Get(), Started->hProcess)) {
        ::TerminateProcess(Started->hProcess, 1);
        FProcess->waitForFinished(-1);
        FProcess.reset();
        return false;
    }
    FGroup = std::move(Group);
    ::ResumeThread(Started->hThread);
    return true;
}

void TChildProcess::Kill()
{
    if (!FProcess || FProcess->state() == QProcess::NotRunning)
        return;
    if (FGroup)
        ::TerminateJobObject(FGroup->Job.Get(), 1);
    else
        FProcess->kill();
    FProcess->waitForFinished(-1);
    DrainErrorOutput();
}
