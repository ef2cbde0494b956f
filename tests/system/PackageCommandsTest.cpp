/*
 * Tests the PowerShell command lines built for package operations by comparing whole strings:
 * listing, removal, a one-package query, re-registration from a manifest, and a store address. Any
 * input that could close a quoted literal, add a statement, or widen a name with a wildcard must
 * make the builder throw an Exception instead of producing a command.
 */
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
    // Inside single quotes PowerShell expands nothing, so $(x) and the backtick stay as they are;
    // only the apostrophe is doubled.
    EXPECT_EQ(PowerShellLiteral(QStringLiteral("it's $(x) `n")), QStringLiteral("'it''s $(x) `n'"));
    // The curly quote is doubled like an apostrophe, and the double quote is doubled too.
    EXPECT_EQ(PowerShellLiteral(QStringLiteral("a\u2019b\"c")), QStringLiteral("'a\u2019\u2019b\"\"c'"));
}

TEST(PackageCommands, RemovalTakesOnlyValidPackageNames)
{
    EXPECT_EQ(RemovePackageCommand(QStringLiteral("Microsoft.WindowsCalculator")),
              QStringLiteral("Get-AppxPackage 'Microsoft.WindowsCalculator' | Remove-AppxPackage"));
    // Three characters is the shortest name accepted and 50 the longest; "ab" and 51 characters
    // are refused below.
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
            // Every refusal carries the same message, whatever the reason.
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

TEST(PackageCommands, BringingAPackageBackTakesOnlyItsManifestAndItsFamilysStorePage)
{
    EXPECT_EQ(
        RegisterPackageCommand(QStringLiteral("C:\\Program Files\\WindowsApps\\A_1.0.0.0_x64__8wekyb3d8bbwe\\AppxManifest.xml")),
        QStringLiteral(
            "Add-AppxPackage -Register 'C:\\Program Files\\WindowsApps\\A_1.0.0.0_x64__8wekyb3d8bbwe\\AppxManifest.xml' "
            "-DisableDevelopmentMode"));
    // The manifest's file name is accepted in lower case, and an apostrophe in the path is
    // doubled.
    EXPECT_EQ(RegisterPackageCommand(QStringLiteral("/store/it's/appxmanifest.xml")),
              QStringLiteral("Add-AppxPackage -Register '/store/it''s/appxmanifest.xml' -DisableDevelopmentMode"));
    // Refused here are a line break followed by a second statement, another file, a folder, an
    // empty path, and a name that only starts like the manifest's.
    for (const char *Manifest : {"C:\\Apps\\A\\AppxManifest.xml\n; Remove-AppxPackage x", "C:\\Apps\\A\\evil.ps1",
                                 "C:\\Apps\\A\\", "", "C:\\Apps\\AppxManifest.xml.ps1"})
        EXPECT_THROW(RegisterPackageCommand(QLatin1String(Manifest)), Exception) << Manifest;

    EXPECT_EQ(StorePageAddress(QStringLiteral("Microsoft.BingWeather_8wekyb3d8bbwe")),
              QStringLiteral("ms-windows-store://pdp/?PFN=Microsoft.BingWeather_8wekyb3d8bbwe"));
    // A family name is a package name, an underscore and a 13-character lower-case publisher ID,
    // with nothing after it.
    const char *Refused[] = {
        "",
        "Microsoft.BingWeather",                            // no publisher
        "Microsoft.BingWeather_8wekyb3d8bbw",               // a publisher ID one short
        "Microsoft.BingWeather_8WEKYB3D8BBWE",              // not in Windows' lower case
        "Microsoft.BingWeather_8wekyb3d8bbwe&cid=x",        // more in the address
        "Microsoft.BingWeather_8wekyb3d8bbwe#x",            // more in the address
        "x_8wekyb3d8bbwe",                                  // a name too short
        "Microsoft.BingWeather_1.0.0.0_x64__8wekyb3d8bbwe", // a full name
        "Microsoft Bing_8wekyb3d8bbwe",                     // a blank
        "Microsoft.BingWeather_8wekyb3d8bbwe\n",            // a line break
        "../../x_8wekyb3d8bbwe",                            // a path
    };
    for (const char *Family : Refused) {
        // The validity check and the address builder refuse the same names.
        EXPECT_FALSE(IsValidPackageFamilyName(QLatin1String(Family))) << Family;
        EXPECT_THROW(StorePageAddress(QLatin1String(Family)), Exception) << Family;
    }
}
