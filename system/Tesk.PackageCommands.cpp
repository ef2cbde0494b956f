/*
 * Builds the PowerShell command texts for listing, querying, removing, resetting and registering
 * app packages, and a Store page address. Every argument is wrapped by PowerShellLiteral, and each
 * command that acts on a package first checks its argument's form with the hand-written
 * validators, raising Exception before any text is built when the check fails. The validators
 * compose: IsValidPackageFullName and IsValidPackageFamilyName split on underscores and apply
 * IsIdentityText, IsVersionPart and IsPublisherId to the parts.
 */
#include "Tesk.PackageCommands.h"

#include "Platform.Exceptions.h"

#include <QStringList>

#include <algorithm>

// Each quote character is written twice, the extra copy added just before the normal one; for
// example O'Neil becomes 'O''Neil'.
QString PowerShellLiteral(const QString &Text)
{
    static const QString QuoteCharacters = QStringLiteral("'\"\u2018\u2019\u201A\u201B");
    QString Literal = QStringLiteral("'");
    for (QChar C : Text) {
        if (QuoteCharacters.contains(C))
            Literal += C;
        Literal += C;
    }
    return Literal + QLatin1Char('\'');
}

QString PackageListCommand(const QString &ListFile)
{
    // Windows PowerShell writes only the first four items of a list property unless told not
    // to; the reading copes with a shortened list all the same (other hosts, older scripts).
    return QStringLiteral("$FormatEnumerationLimit = -1; Get-AppxPackage  | Out-String -Width 2000 > ")
           + PowerShellLiteral(ListFile);
}

// The identities are checked by hand, not by regular expressions: these checks run on the
// threads of PowerShell requests too, where the regular expressions' JIT stacks crashed the
// Windows build under Wine.
namespace {

bool IsIdentityCharacter(QChar C)
{
    // Only ASCII letters and digits count as letters here; accented letters, spaces and
    // underscores fail.
    return (C >= QLatin1Char('A') && C <= QLatin1Char('Z')) || (C >= QLatin1Char('a') && C <= QLatin1Char('z'))
           || (C >= QLatin1Char('0') && C <= QLatin1Char('9')) || C == QLatin1Char('.') || C == QLatin1Char('-');
}

bool IsIdentityText(QStringView Text, qsizetype Least, qsizetype Most)
{
    // Both bounds are inclusive; with Least 0 an empty text passes.
    return Text.size() >= Least && Text.size() <= Most && std::all_of(Text.begin(), Text.end(), IsIdentityCharacter);
}

// One part of a version: 0, or up to five digits without a leading zero.
bool IsVersionPart(QStringView Part)
{
    // For example "0" and "65535" pass, while "", "01" and "123456" fail.
    if (Part.isEmpty() || Part.size() > 5 || (Part.size() > 1 && Part.front() == QLatin1Char('0')))
        return false;
    return std::all_of(Part.begin(), Part.end(), [](QChar C) { return C >= QLatin1Char('0') && C <= QLatin1Char('9'); });
}

// A publisher id: thirteen characters of Crockford's base 32 in lower case.
bool IsPublisherId(QStringView Id)
{
    static const QString Alphabet = QStringLiteral("0123456789abcdefghjkmnpqrstvwxyz");
    // The alphabet holds 32 lower-case characters, so an id with any upper-case letter fails.
    return Id.size() == 13 && std::all_of(Id.begin(), Id.end(), [](QChar C) { return Alphabet.contains(C); });
}

} // namespace

bool IsValidPackageName(const QString &Name) { return IsIdentityText(Name, 3, 50); }

QString PackageQueryCommand(const QString &Name)
{
    if (!IsValidPackageName(Name))
        throw Exception(QStringLiteral("\"%1\" is not a valid package name.").arg(Name));
    return QStringLiteral("Get-AppxPackage -Name %1 | Out-String -Width 2000").arg(PowerShellLiteral(Name));
}

QString RemovePackageCommand(const QString &Name)
{
    if (!IsValidPackageName(Name))
        throw Exception(QStringLiteral("\"%1\" is not a valid package name; nothing was removed.").arg(Name));
    return QStringLiteral("Get-AppxPackage %1 | Remove-AppxPackage").arg(PowerShellLiteral(Name));
}

bool IsValidPackageFullName(const QString &FullName)
{
    // Name_Version_Architecture_ResourceId_PublisherId; none of the parts holds an underscore.
    static const QStringList Architectures = {"x86", "x64", "arm", "arm64", "neutral", "x86a64"};
    const QList<QStringView> Parts = QStringView(FullName).split(QLatin1Char('_'));
    if (Parts.size() != 5 || !IsValidPackageName(Parts[0].toString()))
        return false;
    const QList<QStringView> Version = Parts[1].split(QLatin1Char('.'));
    // The architecture must equal one of the list exactly, case included, so "X64" fails.
    return Version.size() == 4 && std::all_of(Version.begin(), Version.end(), IsVersionPart) && Architectures.contains(Parts[2])
           && (Parts[3] == QLatin1String("~") || IsIdentityText(Parts[3], 0, 30)) && IsPublisherId(Parts[4]);
}

QString RemovePackageByFullNameCommand(const QString &FullName)
{
    if (!IsValidPackageFullName(FullName))
        throw Exception(QStringLiteral("\"%1\" is not a valid package full name; nothing was removed.").arg(FullName));
    return QStringLiteral("Remove-AppxPackage -Package %1").arg(PowerShellLiteral(FullName));
}

QString ResetPackageCommand(const QString &FullName)
{
    if (!IsValidPackageFullName(FullName))
        throw Exception(QStringLiteral("\"%1\" is not a valid package full name; nothing was reset.").arg(FullName));
    return QStringLiteral("Reset-AppxPackage -Package %1").arg(PowerShellLiteral(FullName));
}

QString RegisterPackageCommand(const QString &Manifest)
{
    // Control characters are looked for over the whole path, not only its file name.
    const bool Control =
        std::any_of(Manifest.begin(), Manifest.end(), [](QChar C) { return C.unicode() < 0x20 || C.unicode() == 0x7F; });
    // The last part after either kind of separator, so "C:\Apps\x/AppxManifest.xml" gives
    // AppxManifest.xml; a path with neither separator is its own file name.
    const QString FileName = Manifest.section(QLatin1Char('\\'), -1).section(QLatin1Char('/'), -1);
    if (Control || FileName.compare(QLatin1String("AppxManifest.xml"), Qt::CaseInsensitive) != 0)
        throw Exception(QStringLiteral("\"%1\" is not the manifest of a package; nothing was registered.").arg(Manifest));
    return QStringLiteral("Add-AppxPackage -Register %1 -DisableDevelopmentMode").arg(PowerShellLiteral(Manifest));
}

bool IsValidPackageFamilyName(const QString &FamilyName)
{
    const QList<QStringView> Parts = QStringView(FamilyName).split(QLatin1Char('_'));
    return Parts.size() == 2 && IsIdentityText(Parts[0], 3, 50) && IsPublisherId(Parts[1]);
}

QString StorePageAddress(const QString &FamilyName)
{
    if (!IsValidPackageFamilyName(FamilyName))
        throw Exception(QStringLiteral("\"%1\" is not a valid package family name.").arg(FamilyName));
    // The family name is appended as it stands, without quoting; the check above limits it to
    // identity characters, one underscore and the id alphabet.
    return QStringLiteral("ms-windows-store://pdp/?PFN=") + FamilyName;
}

bool NamesAnUnknownCommand(const QString &Errors)
{
    return Errors.contains(QLatin1String("CommandNotFoundException"))
           || Errors.contains(QLatin1String("is not recognized as the name of"));
}
