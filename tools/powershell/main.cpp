// The stand-in for Windows PowerShell: carries out the package requests the program sends — list
// the installed packages (all, or those of one name), remove a package, register one again, reset
// an app — on the system root's package store,
// and answers anything else with an error and exit code 1, changing nothing.

#include "Platform.Console.h"
#include "Platform.Environment.h"
#include "Platform.Files.h"
#include "Platform.Startup.h"
#include "Registration.h"
#include "Standin.PackageStore.h"
#include "Standin.PowerShell.h"
#include "Standin.SystemRoot.h"

#include <QDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <thread>

namespace {

// Writes why packages of the store are not registered, as Windows would have refused them.
void ReportRefusals(const QStringList &Refusals)
{
    for (const QString &Refusal : Refusals)
        WriteError(QStringLiteral("Get-AppxPackage : ") + Refusal + QLatin1Char('\n'));
}

// The error record Windows PowerShell writes for a package whose registration it cannot read:
// the message, where in the command it arose, and what kind of error it is.
void ReportBrokenRegistration(const TStorePackage &Package, const QString &Command)
{
    const QLatin1String Cmdlet("Get-AppxPackage");
    const qsizetype At = std::max<qsizetype>(0, Command.indexOf(Cmdlet, 0, Qt::CaseInsensitive));
    WriteError(QStringLiteral("Get-AppxPackage : The registration of package %1 is damaged, and the package could not be read.\n"
                              "At line:1 char:%2\n"
                              "+ %3\n"
                              "+ %4%5\n"
                              "    + CategoryInfo          : ReadError: (%1:String) [Get-AppxPackage], IOException\n"
                              "    + FullyQualifiedErrorId : PackageRegistrationDamaged,"
                              "Microsoft.Windows.Appx.PackageManager.Commands.GetAppxPackageCommand\n\n")
                   .arg(Package.FullName())
                   .arg(At + 1)
                   .arg(Command, QString(At, QLatin1Char(' ')), QString(Cmdlet.size(), QLatin1Char('~'))));
}

// A path as the file system library takes it, and back as text: through UTF-16, so a name keeps
// every character on Windows, whose narrow code page would lose some.
std::filesystem::path FileSystemPath(const QString &Path) { return std::filesystem::path(Path.toStdU16String()); }

QString ShownPath(const std::filesystem::path &Path) { return QString::fromStdU16String(Path.u16string()); }

// Unregisters a package as Windows does. Windows deletes the files only of a package it installed
// into its store; a package registered from a folder elsewhere (a link in the store here) or in
// development mode keeps its files. No link is ever followed: the link itself goes, and links
// inside a deleted folder are removed, not what they point to.
// Empty when the package is unregistered, else why not.
QString UnregisterPackage(const TStorePackage &Package)
{
    const std::filesystem::path Folder = FileSystemPath(Package.InstallLocation);
    std::error_code Error;
    if (std::filesystem::is_symlink(Folder, Error)) {
        std::filesystem::remove(Folder, Error);
    } else if (Package.IsDevelopmentMode) {
        // The files move into the development folder, which must be the user's own: a link
        // planted there would carry them out of the system root.
        QString Development;
        try {
            Development = PrivateDevelopmentFolder();
        } catch (const EInOutError &E) {
            return E.Message;
        }
        const std::filesystem::path Kept = FileSystemPath(Development) / Folder.filename();
        if (std::filesystem::exists(std::filesystem::symlink_status(Kept, Error)))
            return QStringLiteral("%1 is in the way of its files.").arg(ShownPath(Kept));
        std::filesystem::rename(Folder, Kept, Error);
    } else {
        // What is deleted must lie in the store, its real path told by the system: a folder
        // that leads elsewhere without looking like a link (Wine shows a Unix link as a plain
        // folder) would take what it leads to.
        if (RealPathInside(PackageStorePath(), Package.InstallLocation).isEmpty())
            return QStringLiteral("%1 leads out of the package store; nothing was deleted.")
                .arg(NativePath(Package.InstallLocation));
        // All or nothing, as Windows removes a package: everything must be removable before
        // anything goes, and the folder first leaves the store in one step, so no listing ever
        // sees it half removed.
        if (const QString Problem = FolderRemovalProblem(Package.InstallLocation); !Problem.isEmpty())
            return Problem.endsWith(QLatin1Char('.')) ? Problem : Problem + QLatin1Char('.');
        const std::filesystem::path Leaving =
            Folder.parent_path() / FileSystemPath(QLatin1Char('.') + ShownPath(Folder.filename()) + QStringLiteral(".removing"));
        std::filesystem::remove_all(Leaving, Error); // what an interrupted removal left
        std::filesystem::rename(Folder, Leaving, Error);
        if (Error)
            return QString::fromLocal8Bit(Error.message().c_str());
        std::filesystem::remove_all(Leaving, Error);
        if (Error) // unregistered all the same; what is left of the files is out of the store's sight
            WriteError(QStringLiteral("Remove-AppxPackage : Some files of %1 were left in %2: %3\n")
                           .arg(Package.FullName(), ShownPath(Leaving), QString::fromLocal8Bit(Error.message().c_str())));
        return {};
    }
    return Error ? QString::fromLocal8Bit(Error.message().c_str()) : QString();
}

// Lists the installed packages, or those of one name; a package whose registration is broken is
// left out with an error record, and PowerShell then ends with 1 although the list was written
// whole.
int ListPackages(const TPowerShellRequest &Request, const QString &Command)
{
    QStringList Refusals;
    const QList<TStorePackage> Store = ReadPackageStore(PackageStorePath(), &Refusals);
    // Asked for one name, Windows speaks of the packages of that name alone.
    if (!Request.Name.isEmpty())
        Refusals.clear();
    const QStringList Lines = FormatPackageList(Store, {Request.EnumerationLimit, Request.Width, Request.Name});
    ReportRefusals(Refusals);
    int ExitCode = 0;
    for (const TStorePackage &Package : Store)
        if (Package.RegistrationBroken && (Request.Name.isEmpty() || MatchesWildcard(Package.Name, Request.Name))) {
            ReportBrokenRegistration(Package, Command);
            ExitCode = 1;
        }
    // Out-String ends its text with a line break, and the redirection adds one more.
    const QString Text = Lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n\r\n");
    const QString &Target = Request.Argument;
    if (Target.isEmpty()) {
        std::fputs(Text.toLocal8Bit().constData(), stdout);
        return ExitCode;
    }
    const std::optional<QString> Path = ParseStringArgument(Target);
    if (!Path)
        return Fail(QStringLiteral("out-file : The redirection target %1 is not understood.").arg(Target));
    // Windows PowerShell's redirection writes UTF-16 LE with a byte-order mark. The list goes
    // into a file of its own that then takes the target's name: a link or FIFO planted there is
    // replaced, never written through.
    try {
        WriteFileAnew(*Path, EncodeText(Text, TEncoding::Unicode));
    } catch (const EInOutError &E) {
        return Fail(QStringLiteral("out-file : Could not write %1: %2").arg(*Path, E.Message));
    }
    return ExitCode;
}

// Removes one package of the installed ones as Remove-AppxPackage does: 0, or 1 with the reason
// on standard error. Windows keeps a framework that installed packages depend on.
int RemovePackage(const TStorePackage &Package, const QList<TStorePackage> &Installed)
{
    if (Package.NonRemovable)
        return Fail(QStringLiteral("Remove-AppxPackage : Deployment failed with HRESULT: 0x80073CFA, Removal failed. "
                                   "Please contact your software vendor.\n%1 is a system package and cannot be removed.")
                        .arg(Package.FullName()));
    if (const QStringList Dependents = Package.IsFramework ? DependentsOf(Installed, Package) : QStringList();
        !Dependents.isEmpty())
        return Fail(QStringLiteral("Remove-AppxPackage : Deployment failed with HRESULT: 0x80073CF3, Package failed updates, "
                                   "dependency or conflict validation.\nWindows cannot remove framework %1 because package(s) %2 "
                                   "currently depends on the framework. Please update or remove the packages that depend on the "
                                   "framework before removing it.")
                        .arg(Package.FullName(), Dependents.join(QLatin1Char(' '))));
    // Windows takes its time over a large package; a stop ends the wait, and nothing goes then.
    if (Package.RemovalMilliseconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(Package.RemovalMilliseconds));
    // Kept for another user or provisioned: its files stay, only this user's registration goes.
    if (Package.InstalledForOtherUsers || Package.Provisioned) {
        try {
            SetRegisteredForThisUser(Package.InstallLocation, false);
        } catch (const EInOutError &E) {
            return Fail(QStringLiteral("Remove-AppxPackage : Removal of %1 failed. %2").arg(Package.FullName(), E.Message));
        }
    } else if (const QString Why = UnregisterPackage(Package); !Why.isEmpty())
        return Fail(QStringLiteral("Remove-AppxPackage : Removal of %1 failed. %2").arg(Package.FullName(), Why));
    // The app's resource packages (its languages and scales) go with it.
    const QList<const TStorePackage *> Resources = ResourcePackagesOf(Installed, Package);
    for (const TStorePackage *Resource : Resources)
        if (const QString Why = UnregisterPackage(*Resource); !Why.isEmpty())
            WriteError(QStringLiteral("Remove-AppxPackage : Removal of %1 failed. %2\n").arg(Resource->FullName(), Why));
    // The app's own data (in the system root's AppData, on every system this stands in on) goes
    // with the last package of its family, as Windows removes it; a link there goes as itself,
    // never what it leads to.
    const bool FamilyStays = std::any_of(Installed.begin(), Installed.end(), [&](const TStorePackage &Other) {
        return Other.FullName() != Package.FullName() && !Resources.contains(&Other)
               && Other.FamilyName() == Package.FamilyName();
    });
    // Never through a link on the way from the root, and never silently: the package has gone, as
    // Windows reports it, and what is left of its data is said.
    if (!FamilyStays && !PackageDataFolder(Package.FamilyName()).isEmpty()) {
        const QString Left =
            RemoveFolderBelow(SystemRootPath(), QStringLiteral("AppData/Local/Packages/") + Package.FamilyName());
        if (!Left.isEmpty())
            std::fputs(QStringLiteral("Remove-AppxPackage : %1 was removed, but not all of its app data: %2\n")
                           .arg(Package.FullName(), Left)
                           .toLocal8Bit()
                           .constData(),
                       stderr);
    }
    return 0;
}

// Every package whose name matches the pattern.
int RemovePackagesByName(const QString &Argument)
{
    const std::optional<QString> Pattern = ParseStringArgument(Argument);
    if (!Pattern)
        return Fail(QStringLiteral("Get-AppxPackage : The package name %1 is not understood.").arg(Argument));
    // One after the other, each against what is still installed: a framework whose last
    // dependent went before it goes too. Get-AppxPackage returns no resource packages; each goes
    // with its app.
    int ExitCode = 0;
    QList<TStorePackage> Installed = ReadPackageStore(PackageStorePath());
    QStringList Matching;
    for (const TStorePackage &Package : std::as_const(Installed))
        if (!Package.IsResourcePackage && MatchesWildcard(Package.Name, *Pattern))
            Matching.append(Package.FullName());
    for (const QString &FullName : std::as_const(Matching)) {
        const auto Package =
            std::find_if(Installed.cbegin(), Installed.cend(), [&](const TStorePackage &P) { return P.FullName() == FullName; });
        if (RemovePackage(*Package, Installed) != 0) {
            ExitCode = 1;
            continue;
        }
        const QString Family = Package->FamilyName();
        Installed.removeIf([&](const TStorePackage &P) {
            return P.FullName() == FullName || (P.IsResourcePackage && P.FamilyName().compare(Family, Qt::CaseInsensitive) == 0);
        });
    }
    return ExitCode;
}

// The one package of that full name, compared as Windows compares identities (ignoring case);
// no wildcards.
int RemovePackageByFullName(const QString &Argument)
{
    const std::optional<QString> FullName = ParseStringArgument(Argument);
    if (!FullName)
        return Fail(QStringLiteral("Remove-AppxPackage : The package %1 is not understood.").arg(Argument));
    const QList<TStorePackage> Installed = ReadPackageStore(PackageStorePath());
    for (const TStorePackage &Package : Installed)
        if (Package.FullName().compare(*FullName, Qt::CaseInsensitive) == 0)
            return RemovePackage(Package, Installed);
    return Fail(QStringLiteral("Remove-AppxPackage : Deployment failed with HRESULT: 0x80073CF1, Package was not found.\n"
                               "%1 is not installed.")
                    .arg(*FullName));
}

} // namespace

int main(int argc, char *argv[])
{
    // Its own name aside; the list goes out with the line ends PowerShell writes.
    const QStringList Arguments = ProgramArguments(argc, argv).mid(1);
    WriteStandardOutputAsIs();

    if (const QString Problem = SystemRootProblem(); !Problem.isEmpty())
        return Fail(Problem);
    const std::optional<QString> Command = CommandOfArguments(Arguments);
    if (!Command)
        return Fail(QStringLiteral("powershell: this stand-in only runs commands given with -c."));
    const TPowerShellRequest Request = ReadPowerShellCommand(*Command);
    switch (Request.Kind) {
    case TPowerShellRequest::TKind::List:
        return ListPackages(Request, *Command);
    case TPowerShellRequest::TKind::Remove:
        return RemovePackagesByName(Request.Argument);
    case TPowerShellRequest::TKind::RemoveFullName:
        return RemovePackageByFullName(Request.Argument);
    case TPowerShellRequest::TKind::Reset:
        return ResetPackage(Request.Argument);
    case TPowerShellRequest::TKind::Register:
        return RegisterPackage(Request.Argument);
    case TPowerShellRequest::TKind::Unknown:
        break;
    }
    return Fail(QStringLiteral("The term or expression '%1' is not recognized by this stand-in for PowerShell.").arg(*Command));
}
