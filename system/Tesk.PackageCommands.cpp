#include "Tesk.PackageCommands.h"

#include "Platform.Exceptions.h"

#include <QRegularExpression>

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
    return QStringLiteral("Get-AppxPackage  | Out-String -Width 2000 > ") + PowerShellLiteral(ListFile);
}

bool IsValidPackageName(const QString &Name)
{
    // Anchored at both ends of the whole text: "$" alone would let a final line feed through.
    static const QRegularExpression Identity(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9.\\-]{3,50}")));
    return Identity.match(Name).hasMatch();
}

QString RemovePackageCommand(const QString &Name)
{
    if (!IsValidPackageName(Name))
        throw Exception(QStringLiteral("\"%1\" is not a valid package name; nothing was removed.").arg(Name));
    return QStringLiteral("Get-AppxPackage %1 | Remove-AppxPackage").arg(PowerShellLiteral(Name));
}

bool IsValidPackageFullName(const QString &FullName)
{
    static const QRegularExpression Form(QRegularExpression::anchoredPattern(QStringLiteral(
        "[A-Za-z0-9.\\-]{3,50}_(0|[1-9]\\d{0,4})(\\.(0|[1-9]\\d{0,4})){3}_(x86|x64|arm|arm64|neutral|x86a64)_"
        "(~|[A-Za-z0-9.\\-]{0,30})_[0-9a-hjkmnp-tv-z]{13}")));
    return Form.match(FullName).hasMatch();
}

QString RemovePackageByFullNameCommand(const QString &FullName)
{
    if (!IsValidPackageFullName(FullName))
        throw Exception(QStringLiteral("\"%1\" is not a valid package full name; nothing was removed.").arg(FullName));
    return QStringLiteral("Remove-AppxPackage -Package %1").arg(PowerShellLiteral(FullName));
}
