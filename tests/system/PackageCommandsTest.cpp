#include "Platform.Exceptions.h"
#include "Tesk.PackageCommands.h"

#include <QStringList>

#include <gtest/gtest.h>

TEST(PackageCommands, ListCommandPutsTheFileInALiteral)
{
    EXPECT_EQ(
        PackageListCommand(QStringLiteral("/home/a b/Temp\\temp-applist.txt")),
        QStringLiteral(
            "$FormatEnumerationLimit = -1; Get-AppxPackage  | Out-String -Width 2000 > '/home/a b/Temp\\temp-applist.txt'"));
    EXPECT_EQ(PowerShellLiteral(QStringLiteral("it's $(x) `n")), QStringLiteral("'it''s $(x) `n'"));
    EXPECT_EQ(PowerShellLiteral(QStringLiteral("a\u2019b\"c")), QStringLiteral("'a\u2019\u2019b\"\"c'"));
}

TEST(PackageCommands, RemovalTakesOnlyValidPackageNames)
{
    EXPECT_EQ(RemovePackageCommand(QStringLiteral("Microsoft.WindowsCalculator")),
              QStringLiteral("Get-AppxPackage 'Microsoft.WindowsCalculator' | Remove-AppxPackage"));
    EXPECT_NO_THROW(RemovePackageCommand(QStringLiteral("abc")));
    EXPECT_NO_THROW(RemovePackageCommand(QString(50, QLatin1Char('a'))));

    const QStringList Refused = {
        "",  "ab", QString(51, QLatin1Char('a')), "*", "Microsoft.*", "Contoso.Ap?",
        "x; Remove-Item -Recurse ~", "x' | Remove-AppxPackage; '", "a\"b", "$(calc)", "Name With Blanks", "Caf\u00e9.App",
        "Contoso.Notes\n", "\nContoso.Notes", "Contoso.Notes\r\nMicrosoft.WindowsCalculator",
    };
    for (const QString &Name : Refused) {
        try {
            RemovePackageCommand(Name);
            ADD_FAILURE() << "accepted " << Name.toStdString();
        } catch (const Exception &E) {
            EXPECT_TRUE(E.Message.contains(QStringLiteral("not a valid package name"))) << E.Message.toStdString();
        }
    }
}

TEST(PackageCommands, TheQuestionAboutOnePackageAsksForItsNameAlone)
{
    EXPECT_EQ(PackageQueryCommand(QStringLiteral("Microsoft.BingWeather")),
              QStringLiteral("Get-AppxPackage -Name 'Microsoft.BingWeather' | Out-String -Width 2000"));
    // No wildcard widens it, nothing closes its literal.
    for (const char *Name : {"*", "Microsoft.*", "Contoso.Ap?", "x' | Remove-AppxPackage; '", "ab", "Contoso.Notes\n"})
        EXPECT_THROW(PackageQueryCommand(QLatin1String(Name)), Exception) << Name;
}
