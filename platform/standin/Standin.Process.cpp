// Child processes on the stand-in system: a command line split by the Windows rules into the
// program and its arguments.

#include "Platform.Files.h"
#include "Platform.Process.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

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

// Nothing beyond the process itself here.
struct TChildProcess::TChildGroup
{
};

TChildProcess::TChildProcess() = default;

TChildProcess::~TChildProcess() = default;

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
    if (!CaptureOutput)
        FProcess->setStandardOutputFile(QProcess::nullDevice());
    FProcess->start();
    if (!FProcess->waitForStarted(-1)) {
        FProcess.reset();
        return false;
    }
    return true;
}

void TChildProcess::Kill()
{
    if (!FProcess || FProcess->state() == QProcess::NotRunning)
        return;
    FProcess->kill();
    FProcess->waitForFinished(-1);
    DrainErrorOutput();
}
