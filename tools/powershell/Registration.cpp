#include "Registration.h"

#include "Platform.Console.h"
#include "Platform.Environment.h"
#include "Platform.Files.h"
#include "Standin.PackageStore.h"
#include "Standin.PowerShell.h"
#include "Standin.SystemRoot.h"

#include <QDir>

#include <cstdio>
#include <filesystem>
#include <optional>

namespace {

// The first Windows build whose PowerShell has Reset-AppxPackage.
constexpr uint32_t FirstBuildWithReset = 20215;

// PowerShell's answer to a word that names no command it has, with the error record's lines.
int NotRecognized(const QString &Word, const QString &Command)
{
    return Fail(QStringLiteral("%1 : The term '%1' is not recognized as the name of a cmdlet, function, script file, or operable "
                               "program. Check the spelling of the name, or if a path was included, verify that the path is "
                               "correct and try again.\nAt line:1 char:1\n+ %2\n+ %3\n    + CategoryInfo          : "
                               "ObjectNotFound: (%1:String) [], CommandNotFoundException\n    + FullyQualifiedErrorId : "
                               "CommandNotFoundException\n")
                    .arg(Word, Command, QString(Word.size(), QLatin1Char('~'))));
}

std::filesystem::path FileSystemPath(const QString &Path) { return std::filesystem::path(Path.toStdU16String()); }

// Empties a folder of the system root's AppData: every level from the root down is a folder
// itself, never a link, and what the folder holds goes as it is (a link as the link, never what
// it leads to). Empty when done (or when there is no such folder), else why not.
QString EmptyDataFolder(const QString &FamilyName)
{
    if (PackageDataFolder(FamilyName).isEmpty())
        return QStringLiteral("%1 is not a family name.").arg(FamilyName);
    QString Level = SystemRootPath();
    for (const QString &Part : {QStringLiteral("AppData"), QStringLiteral("Local"), QStringLiteral("Packages"), FamilyName}) {
        Level += QLatin1Char('/') + Part;
        const TEntryKind Kind = EntryKind(Level);
        if (Kind == TEntryKind::None)
            return {}; // no data kept: nothing to clear
        if (Kind != TEntryKind::Folder)
            return QStringLiteral("%1 is not a folder of its own (a link, or no folder); nothing was cleared.")
                .arg(NativePath(Level));
    }
    if (const QString Problem = FolderRemovalProblem(Level); !Problem.isEmpty())
        return Problem;
    std::error_code Error;
    for (const std::filesystem::directory_entry &Entry : std::filesystem::directory_iterator(FileSystemPath(Level), Error)) {
        std::filesystem::remove_all(Entry.path(), Error); // a link goes as itself
        if (Error)
            return QString::fromLocal8Bit(Error.message().c_str());
    }
    return Error ? QString::fromLocal8Bit(Error.message().c_str()) : QString();
}

} // namespace

void WriteError(const QString &Text)
{
    const QByteArray Bytes = EncodeConsoleText(Text);
    std::fwrite(Bytes.constData(), 1, static_cast<size_t>(Bytes.size()), stderr);
}

int Fail(const QString &Message)
{
    WriteError(Message + QLatin1Char('\n'));
    return 1;
}

int RegisterPackage(const QString &Argument)
{
    const std::optional<QString> Manifest = ParseStringArgument(Argument);
    if (!Manifest)
        return Fail(QStringLiteral("Add-AppxPackage : The path %1 is not understood.").arg(Argument));
    TStorePackage Package;
    if (const QString Problem = ReregistrationProblem(PackageStorePath(), *Manifest, Package); !Problem.isEmpty())
        return Fail(QStringLiteral("Add-AppxPackage : ") + Problem);
    try {
        SetRegisteredForThisUser(Package.InstallLocation, true);
    } catch (const EInOutError &E) {
        return Fail(QStringLiteral("Add-AppxPackage : Registration of %1 failed. %2").arg(Package.FullName(), E.Message));
    }
    return 0;
}

int ResetPackage(const QString &Argument)
{
    if (GetWindowsVersion().Build < FirstBuildWithReset)
        return NotRecognized(QStringLiteral("Reset-AppxPackage"), QStringLiteral("Reset-AppxPackage -Package ") + Argument);
    const std::optional<QString> FullName = ParseStringArgument(Argument);
    if (!FullName)
        return Fail(QStringLiteral("Reset-AppxPackage : The package %1 is not understood.").arg(Argument));
    for (const TStorePackage &Package : ReadPackageStore(PackageStorePath()))
        if (Package.FullName().compare(*FullName, Qt::CaseInsensitive) == 0) {
            if (const QString Why = EmptyDataFolder(Package.FamilyName()); !Why.isEmpty())
                return Fail(
                    QStringLiteral("Reset-AppxPackage : The data of %1 was not cleared. %2").arg(Package.FullName(), Why));
            return 0;
        }
    return Fail(QStringLiteral("Reset-AppxPackage : Deployment failed with HRESULT: 0x80073CF1, Package was not found.\n"
                               "%1 is not installed.")
                    .arg(*FullName));
}
