/*
 * The Windows shell's requests are carried out on this system here. A request to explorer with a
 * "shell:appsFolder\Family!Id" parameter looks the application up in the package store and starts
 * its executable directly. Any other target goes to a desktop opener program. Each path ends by
 * writing one time-stamped line to the launch log, mostly through Logged, which also turns the
 * outcome into the return value: empty on success, else the reason. ShellExecute only forwards to
 * StandinShellExecute and ignores the window mode.
 */
#include "Standin.Shell.h"

#include "Platform.Files.h"
#include "Platform.Process.h"
#include "Platform.Shell.h"
#include "Standin.FileDescriptor.h"
#include "Standin.PackageStore.h"
#include "Standin.SystemRoot.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

void AppendLaunchLog(const QString &Line)
{
    const QByteArray Path = QFile::encodeName(LaunchLogPath());
    // Appended to the log itself, never through a link planted in its place.
    const TFileDescriptor Log(
        ::open(Path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    // When the log cannot be opened, the line is dropped silently and nothing is reported. This
    // happens when the system root folder is missing, or when a link stands at its path, which
    // O_NOFOLLOW refuses.
    if (!Log.Valid())
        return;
    struct stat Info
    {
    };
    const QString Stamp = QDateTime::currentDateTime().toString(Qt::ISODate);
    const QByteArray Entry = (Stamp + QLatin1Char(' ') + EscapeControlCharacters(Line) + QLatin1Char('\n')).toUtf8();
    // Only a regular file is written to. O_NONBLOCK keeps the open from hanging on a FIFO placed
    // at the log's path, and this check then skips writing to it.
    if (::fstat(Log.Get(), &Info) == 0 && S_ISREG(Info.st_mode)) {
        [[maybe_unused]] const ssize_t Written = ::write(Log.Get(), Entry.constData(), static_cast<size_t>(Entry.size()));
    }
}

namespace {

const QString AppsFolderPrefix = QStringLiteral("shell:appsFolder\\");

bool IsExplorer(const QString &FileName)
{
    // Only the part after the last '/' is compared, so explorer or explorer.exe in any folder
    // counts as explorer.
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
    // Only the first four bytes decide: a "#!" script or an ELF binary. Any other executable file
    // is refused.
    return Head.startsWith("#!") || Head == QByteArray("\x7f" "ELF", 4);
}

// Logs the request's outcome and hands it back: empty when carried out, else the reason.
QString Logged(const QString &Request, const QString &Outcome, bool Failed)
{
    AppendLaunchLog(Request + QStringLiteral(": ") + Outcome);
    return Failed ? Outcome : QString();
}

QString LaunchApplication(const QString &Target)
{
    // The last '!' splits the target: "Fam_x!App" gives Family "Fam_x" and Id "App". With no '!',
    // the whole target is the family and Id is empty, which then matches only an application whose
    // Id is empty.
    const qsizetype Bang = Target.lastIndexOf(QLatin1Char('!'));
    const QString Family = Bang < 0 ? Target : Target.left(Bang);
    const QString Id = Bang < 0 ? QString() : Target.mid(Bang + 1);
    const QString Request = QStringLiteral("launch ") + AppsFolderPrefix + Target;

    const TStoreApplicationPath Application = FindApplicationExecutable(Family, Id);
    if (Application.InstallLocation.isEmpty())
        return Logged(Request, QStringLiteral("no such application"), true);
    const QString Named = NativePath(Application.Executable);
    const QString Path = Application.InstallLocation + QLatin1Char('/') + Named;
    if (!QFileInfo::exists(Path))
        return Logged(Request, QStringLiteral("%1 is missing from the package").arg(Named), true);
    // Windows only ever starts a package's own files.
    const QString Executable = RealPathInside(Application.InstallLocation, Path);
    // An empty result is reported as lying outside the package's folder, and nothing is started.
    if (Executable.isEmpty())
        return Logged(Request, QStringLiteral("refused: %1 lies outside the package's folder").arg(Named), true);
    if (!CanRunHere(Executable))
        return Logged(Request, QStringLiteral("%1 cannot run on this system").arg(Executable), true);
    // The executable starts with no arguments, in its own folder, and is not watched afterwards.
    const bool Started = QProcess::startDetached(Executable, {}, QFileInfo(Executable).absolutePath());
    return Logged(Request, (Started ? QStringLiteral("started ") : QStringLiteral("failed to start ")) + Executable, !Started);
}

QString OpenWithDesktop(const QString &Target, const QString &Directory)
{
    QString Opener = qEnvironmentVariable("PAKVISTA_OPENER");
    if (Opener.isEmpty())
        Opener = QStringLiteral("xdg-open");
    // A path is passed as one argument; one that starts with "-" must not read as an option.
    QString Argument = NativePath(Target);
    // For example, "-x.txt" becomes "./-x.txt".
    if (Argument.startsWith(QLatin1Char('-')))
        Argument.prepend(QLatin1String("./"));
    const QString Program = ResolveProgram(Opener);
    // An opener that ResolveProgram cannot find is reported like one that failed to start.
    const bool Started = !Program.isEmpty() && QProcess::startDetached(Program, {Argument}, NativePath(Directory));
    if (Started) {
        AppendLaunchLog(QStringLiteral("open ") + Argument);
        return {};
    }
    return Logged(QStringLiteral("open ") + Argument, QStringLiteral("no program to open it with (%1)").arg(Opener), true);
}

} // namespace

TStoreApplicationPath FindApplicationExecutable(const QString &Family, const QString &Id)
{
    // Packages of the family are searched in store order. The first application whose Id matches
    // case-insensitively and that names an executable wins.
    for (const TStorePackage &Package : ReadPackageStore(PackageStorePath())) {
        if (Package.FamilyName().compare(Family, Qt::CaseInsensitive) != 0)
            continue;
        for (const TStoreApplication &Application : Package.Applications)
            if (Application.Id.compare(Id, Qt::CaseInsensitive) == 0 && !Application.Executable.isEmpty())
                return {Package.InstallLocation, Application.Executable};
    }
    return {};
}

QString StandinShellExecute(const QString & /*Verb*/, const QString &FileName, const QString &Parameters,
                            const QString &Directory)
{
    // There is no elevation here: "runas" opens like "open".
    if (IsExplorer(FileName) && Parameters.startsWith(AppsFolderPrefix, Qt::CaseInsensitive))
        return LaunchApplication(Parameters.mid(AppsFolderPrefix.size()));
    // For explorer, the parameters are what gets opened. For any other program, the file itself is
    // opened and the parameters are dropped.
    const QString Target = IsExplorer(FileName) ? Parameters : FileName;
    if (Target.isEmpty())
        return Logged(QStringLiteral("open"), QStringLiteral("nothing to open"), true);
    return OpenWithDesktop(Target, Directory);
}

QString ShellExecute(const QString &Operation, const QString &FileName, const QString &Parameters, const QString &Directory,
                     int32_t /*ShowCmd*/)
{
    return StandinShellExecute(Operation, FileName, Parameters, Directory);
}
