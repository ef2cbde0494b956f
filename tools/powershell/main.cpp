// The stand-in for Windows PowerShell: carries out the two package requests the program
// sends — list the installed packages, remove a package — on the system root's package store,
// and answers anything else with an error and exit code 1, changing nothing.

#include "Platform.Files.h"
#include "Standin.PackageStore.h"
#include "Standin.SystemRoot.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cstdio>

namespace {

int Fail(const QString &Message)
{
    std::fputs((Message + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
    return 1;
}

// A PowerShell string argument: 'single-quoted' (quotes doubled inside), "double-quoted" without
// expansions, or a bare word. Empty optional when it is none of these.
std::optional<QString> ParseStringArgument(const QString &Text)
{
    static const QRegularExpression Single(QStringLiteral("^'((?:[^']|'')*)'$"));
    static const QRegularExpression Double(QStringLiteral("^\"([^\"$`]*)\"$"));
    static const QRegularExpression Bare(QStringLiteral("^[^\\s'\"$`;|&<>(){}]+$"));
    if (const auto M = Single.match(Text); M.hasMatch())
        return M.captured(1).replace(QLatin1String("''"), QLatin1String("'"));
    if (const auto M = Double.match(Text); M.hasMatch())
        return M.captured(1);
    if (Bare.match(Text).hasMatch())
        return Text;
    return std::nullopt;
}

int ListPackages(const QString &Target)
{
    const QStringList Lines = FormatPackageList(ReadPackageStore(PackageStorePath()));
    // Out-String ends its text with a line break, and the redirection adds one more.
    const QString Text = Lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n\r\n");
    if (Target.isEmpty()) {
        std::fputs(Text.toLocal8Bit().constData(), stdout);
        return 0;
    }
    const std::optional<QString> Path = ParseStringArgument(Target);
    if (!Path)
        return Fail(QStringLiteral("out-file : The redirection target %1 is not understood.").arg(Target));
    QFile File(NativePath(*Path));
    if (!File.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return Fail(QStringLiteral("out-file : Could not open %1: %2").arg(*Path, File.errorString()));
    // Windows PowerShell's redirection writes UTF-16 LE with a byte-order mark.
    File.write(EncodeText(Text, TEncoding::Unicode));
    return 0;
}

int RemovePackages(const QString &Argument)
{
    const std::optional<QString> Pattern = ParseStringArgument(Argument);
    if (!Pattern)
        return Fail(QStringLiteral("Get-AppxPackage : The package name %1 is not understood.").arg(Argument));
    int ExitCode = 0;
    for (const TStorePackage &Package : ReadPackageStore(PackageStorePath())) {
        if (!MatchesWildcard(Package.Name, *Pattern))
            continue;
        if (Package.NonRemovable) {
            ExitCode = Fail(QStringLiteral("Remove-AppxPackage : Deployment failed with HRESULT: 0x80073CFA, Removal failed. "
                                           "Please contact your software vendor.\n%1 is a system package and cannot be removed.")
                                .arg(Package.FullName()));
            continue;
        }
        if (!QDir(Package.InstallLocation).removeRecursively())
            ExitCode = Fail(QStringLiteral("Remove-AppxPackage : Removal of %1 failed.").arg(Package.FullName()));
    }
    return ExitCode;
}

} // namespace

int main(int argc, char *argv[])
{
    QStringList Arguments;
    for (int I = 1; I < argc; ++I)
        Arguments.append(QString::fromLocal8Bit(argv[I]));

    static const QStringList CommandSwitches = {QStringLiteral("-c"), QStringLiteral("-command")};
    static const QStringList IgnoredSwitches = {QStringLiteral("-noprofile"), QStringLiteral("-noninteractive"),
                                                QStringLiteral("-nologo")};
    while (!Arguments.isEmpty() && IgnoredSwitches.contains(Arguments.first().toLower()))
        Arguments.removeFirst();
    if (Arguments.isEmpty() || !CommandSwitches.contains(Arguments.first().toLower()))
        return Fail(QStringLiteral("powershell: this stand-in only runs commands given with -c."));
    Arguments.removeFirst();
    const QString Command = Arguments.join(QLatin1Char(' ')).trimmed();

    static const QRegularExpression List(QStringLiteral(
        "^Get-AppxPackage\\s*(?:\\|\\s*Out-String(?:\\s+-Width\\s+\\d+)?\\s*(?:>\\s*(?<target>.+?))?)?$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression Remove(QStringLiteral(
        "^Get-AppxPackage\\s+(?:-Name\\s+)?(?<name>'(?:[^']|'')*'|\"[^\"]*\"|[^\\s|]+)\\s*\\|\\s*Remove-AppxPackage$"),
        QRegularExpression::CaseInsensitiveOption);

    if (const auto M = List.match(Command); M.hasMatch())
        return ListPackages(M.captured(QStringLiteral("target")));
    if (const auto M = Remove.match(Command); M.hasMatch())
        return RemovePackages(M.captured(QStringLiteral("name")));
    return Fail(QStringLiteral("The term or expression '%1' is not recognized by this stand-in for PowerShell.").arg(Command));
}
