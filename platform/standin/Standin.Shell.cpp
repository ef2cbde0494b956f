#include "Standin.Shell.h"

#include "Platform.Files.h"
#include "Platform.Process.h"
#include "Standin.PackageStore.h"
#include "Standin.SystemRoot.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

const QString AppsFolderPrefix = QStringLiteral("shell:appsFolder\\");

bool IsExplorer(const QString &FileName)
{
    const QString Base = NativePath(FileName).section(QLatin1Char('/'), -1);
    return Base.compare(QLatin1String("explorer.exe"), Qt::CaseInsensitive) == 0
           || Base.compare(QLatin1String("explorer"), Qt::CaseInsensitive) == 0;
}

// A program this system can start: an executable file that is a native binary or a script.
bool CanRunHere(const QString &Path)
{
    const QFileInfo Info(Path);
    if (!Info.isFile() || !Info.isExecutable())
        return false;
    QFile File(Path);
    if (!File.open(QIODevice::ReadOnly))
        return false;
    const QByteArray Head = File.read(4);
    return Head.startsWith("#!") || Head == QByteArray("\x7f" "ELF", 4);
}

void LaunchApplication(const QString &Target)
{
    const qsizetype Bang = Target.lastIndexOf(QLatin1Char('!'));
    const QString Family = Bang < 0 ? Target : Target.left(Bang);
    const QString Id = Bang < 0 ? QString() : Target.mid(Bang + 1);
    const QString Request = QStringLiteral("launch ") + AppsFolderPrefix + Target;

    const QString Executable = FindApplicationExecutable(Family, Id);
    if (Executable.isEmpty()) {
        AppendLaunchLog(Request + QStringLiteral(": no such application"));
        return;
    }
    if (!CanRunHere(Executable)) {
        AppendLaunchLog(Request + QStringLiteral(": ") + Executable + QStringLiteral(" cannot run on this system"));
        return;
    }
    const bool Started = QProcess::startDetached(Executable, {}, QFileInfo(Executable).absolutePath());
    AppendLaunchLog(Request + (Started ? QStringLiteral(": started ") : QStringLiteral(": failed to start ")) + Executable);
}

void OpenWithDesktop(const QString &Target, const QString &Directory)
{
    QString Opener = qEnvironmentVariable("PAKVISTA_OPENER");
    if (Opener.isEmpty())
        Opener = QStringLiteral("xdg-open");
    // A path is passed as one argument; one that starts with "-" must not read as an option.
    QString Argument = NativePath(Target);
    if (Argument.startsWith(QLatin1Char('-')))
        Argument.prepend(QLatin1String("./"));
    const bool Started = QProcess::startDetached(ResolveProgram(Opener), {Argument}, NativePath(Directory));
    AppendLaunchLog(QStringLiteral("open ") + Argument + (Started ? QString() : QStringLiteral(": no opener")));
}

} // namespace

QString FindApplicationExecutable(const QString &Family, const QString &Id)
{
    for (const TStorePackage &Package : ReadPackageStore(PackageStorePath())) {
        if (Package.FamilyName().compare(Family, Qt::CaseInsensitive) != 0)
            continue;
        for (const TStoreApplication &Application : Package.Applications)
            if (Application.Id.compare(Id, Qt::CaseInsensitive) == 0 && !Application.Executable.isEmpty())
                return Package.InstallLocation + QLatin1Char('/') + NativePath(Application.Executable);
    }
    return {};
}

void StandinShellExecute(const QString & /*Verb*/, const QString &FileName, const QString &Parameters,
                         const QString &Directory)
{
    // There is no elevation here: "runas" opens like "open".
    if (IsExplorer(FileName) && Parameters.startsWith(AppsFolderPrefix, Qt::CaseInsensitive)) {
        LaunchApplication(Parameters.mid(AppsFolderPrefix.size()));
        return;
    }
    const QString Target = IsExplorer(FileName) ? Parameters : FileName;
    if (Target.isEmpty()) {
        AppendLaunchLog(QStringLiteral("open: nothing to open"));
        return;
    }
    OpenWithDesktop(Target, Directory);
}
