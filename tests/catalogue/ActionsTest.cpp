#include "FixtureRoot.h"
#include "Platform.Exceptions.h"
#include "Standin.SystemRoot.h"
#include "Tesk.UWP.h"
#include "TestSystem.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// Turns a bounds failure into text: it returns the Message of the Exception that
// GetExecuteAppParameters throws for Index, or an empty string when the call succeeds. Exceptions
// of any other type still propagate to the test.
QString IndexError(const TAppPackage &Package, int32_t Index)
{
    try {
        Package.GetExecuteAppParameters(Index);
    } catch (const Exception &E) {
        return E.Message;
    }
    return QString();
}

} // namespace

TEST(PackageActions, LaunchParameterAndIndexBounds)
{
    // A default-built package has no applications, so every index, 0 included, is out of bounds.
    TAppPackage P;
    EXPECT_EQ(P.ApplicationCount(), 0);
    EXPECT_EQ(IndexError(P, 0), QStringLiteral("The index \"0\" exceeds the bounds of the the array."));
    // The message prints the index as an unsigned 32-bit value, so -1 shows up as 4294967295 and
    // is rejected like any index past the end.
    EXPECT_EQ(IndexError(P, -1), QStringLiteral("The index \"4294967295\" exceeds the bounds of the the array."));

    P.PackageFamilyName = QStringLiteral("F");
    // The first application carries Id A with every other field empty. The second is default-built
    // and so has no Id.
    P.Applications.append({QStringLiteral("A"), {}, {}, {}, {}, {}});
    P.Applications.append(TApplicationItem());
    EXPECT_EQ(P.GetExecuteAppParameters(0), QStringLiteral("shell:appsFolder\\F!A"));
    EXPECT_EQ(QStringLiteral("explorer.exe ") + P.GetExecuteAppParameters(0), QStringLiteral("explorer.exe shell:appsFolder\\F!A"));
    EXPECT_EQ(P.GetExecuteAppParameters(1), QStringLiteral("shell:appsFolder\\F!")); // an application without an Id
    EXPECT_EQ(IndexError(P, 2), QStringLiteral("The index \"2\" exceeds the bounds of the the array."));
    // ExecuteApplication also throws Exception when given index 5 on a package with two
    // applications.
    EXPECT_THROW(P.ExecuteApplication(5), Exception);
}

TEST(PackageActions, ExecuteAndUninstallThroughTheStandins)
{
    TFixtureRoot Root;
    TFixturePackage App;
    App.ApplicationsXml = QStringLiteral("<Application Id=\"App\" Executable=\"App.exe\"/>\n");
    Root.AddPackage(App);
    TFixturePackage System;
    System.Name = QStringLiteral("Contoso.SystemPart");
    System.State = QStringLiteral("NonRemovable=True\n");
    // One launchable package, and a second that its State text marks NonRemovable so that the
    // system refuses to remove it.
    Root.AddPackage(System);

    // Packages come back in the order they were added. The launch below uses index 0 as the app
    // and the uninstall uses index 1 as the system part.
    QList<TAppPackage> Packages = GetAppPackages();
    ASSERT_EQ(Packages.size(), 2);
    for (TAppPackage &P : Packages)
        P.LoadExtendedInfo();
    // The manifest names an executable the package does not hold: the shell says so.
    try {
        Packages[0].ExecuteApplication(0);
        ADD_FAILURE() << "a missing executable was started";
    } catch (const EOSError &E) {
        EXPECT_EQ(E.Message, QStringLiteral("App.exe is missing from the package"));
    }
    // The launch log read back here must hold the shell:appsFolder parameter built from this
    // package's family name, followed by the shell's message. This ties the failure to this exact
    // launch.
    QFile Log(LaunchLogPath());
    ASSERT_TRUE(Log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(Log.readAll().contains("shell:appsFolder\\" + Packages[0].PackageFamilyName.toUtf8() + "!App: App.exe is missing"));

    Packages[1].Uninstall(); // refused by the system: nothing is reported, the package stays
    const QList<TAppPackage> After = GetAppPackages();
    ASSERT_EQ(After.size(), 2);
    EXPECT_EQ(After[1].Name, QStringLiteral("Contoso.SystemPart"));

    // The removable package does go, which leaves a list of one.
    Packages[0].Uninstall();
    ASSERT_EQ(GetAppPackages().size(), 1);
}

TEST(DemoSystem, ListsThirtyOnePackagesAndTheTwoBrokenOnesRaise)
{
    TFixtureRoot Root(QStringLiteral("demo"));
    // The demo root is filled by copying a prepared system into it. The ASSERT stops the test if
    // the copy fails.
    ASSERT_TRUE(CopyDemoSystem(Root));

    // Resource packages are not listed, nor is the package whose registration is broken: the
    // list is whole all the same, and what PowerShell said about that one comes with it.
    QList<TAppPackage> Packages = GetAppPackages();
    ASSERT_EQ(Packages.size(), 31);
    EXPECT_TRUE(PackageListNote().contains(QStringLiteral("Microsoft.ZuneMusic_11.2311.3.0_x64__8wekyb3d8bbwe")))
        << PackageListNote().toStdString();
    QStringList Errors;
    int Applications = 0;
    // Each package loads its extended info on its own, and a failure is collected with the
    // package's name instead of ending the loop. One broken manifest therefore does not hide the
    // others.
    for (TAppPackage &P : Packages) {
        try {
            P.LoadExtendedInfo();
        } catch (const Exception &E) {
            Errors.append(P.Name + QStringLiteral(": ") + E.Message);
        }
        // This runs even after a failed load, adding whatever ApplicationCount that package has at
        // that point.
        Applications += P.ApplicationCount();
    }
    // Exactly two packages fail, in list order: one whose manifest is not found, and one whose
    // message is checked only for its name prefix.
    ASSERT_EQ(Errors.size(), 2) << Errors.join('\n').toStdString();
    EXPECT_EQ(Errors[0], QStringLiteral("Litware.Planner: Manifest for \"Litware.Planner\" not found."));
    EXPECT_TRUE(Errors[1].startsWith(QStringLiteral("Tailspin.Toys: "))) << Errors[1].toStdString();
    EXPECT_EQ(Applications, 23);

    // Returns the first package with the given name and, when Architecture is non-empty, that
    // architecture. A miss records a failure and returns a default package.
    auto Find = [&](const QString &Name, const QString &Architecture = QString()) {
        for (const TAppPackage &P : Packages)
            if (P.Name == Name && (Architecture.isEmpty() || P.Architecture == Architecture))
                return P;
        ADD_FAILURE() << "no " << Name.toStdString();
        return TAppPackage();
    };
    const TAppPackage Photos = Find(QStringLiteral("Microsoft.Windows.Photos"), QStringLiteral("X64"));
    ASSERT_EQ(Photos.ApplicationCount(), 2);
    EXPECT_EQ(Photos.Applications[1].ApplicationID, QStringLiteral("SecondaryEntry"));
    EXPECT_EQ(Find(QStringLiteral("Microsoft.Paint"), QStringLiteral("X64")).Applications[0].Aliases,
              QStringList({"mspaint.exe", "pbrush.exe"}));
    EXPECT_EQ(Find(QStringLiteral("Microsoft.WindowsTerminal")).Applications[0].Aliases, QStringList({"wt.exe"}));
    EXPECT_TRUE(Find(QStringLiteral("Microsoft.VCLibs.140.00"), QStringLiteral("X86")).IsFramework);
    EXPECT_TRUE(Find(QStringLiteral("Microsoft.Windows.ShellExperienceHost")).NonRemovable);
    EXPECT_TRUE(Find(QStringLiteral("Microsoft.DesktopAppInstaller")).IsBundle);
    EXPECT_TRUE(Find(QStringLiteral("Contoso.PakvistaHello")).IsDevelopmentMode);
    EXPECT_TRUE(Find(QStringLiteral("Microsoft.Paint"))
                    .Dependencies.contains(QStringLiteral("Microsoft.Paint_11.2311.30.0_neutral_split.scale-150_8wekyb3d8bbwe")));
    EXPECT_FALSE(std::any_of(Packages.begin(), Packages.end(), [](const TAppPackage &P) { return P.IsResourcePackage; }));
}

TEST(DemoSystem, PakvistaHelloReallyRunsHere)
{
    TFixtureRoot Root(QStringLiteral("demo"));
    ASSERT_TRUE(CopyDemoSystem(Root));
    // Only the first package with that name is launched, and the return ends the test there.
    // Reaching FAIL means the demo does not hold that package.
    for (TAppPackage &P : GetAppPackages())
        if (P.Name == QLatin1String("Contoso.PakvistaHello")) {
            P.LoadExtendedInfo();
            P.ExecuteApplication(0);
            const QString HelloLog = P.InstallLocation + QStringLiteral("/hello.log");
            // Success means hello.log appears in the install folder. The test polls for it every
            // 20 ms for at most 10 s, since the file may appear only after ExecuteApplication has
            // returned.
            const QDeadlineTimer Deadline(10000);
            while (!QFile::exists(HelloLog) && !Deadline.hasExpired())
                QThread::msleep(20);
            EXPECT_TRUE(QFile::exists(HelloLog));
            return;
        }
    FAIL() << "no Pakvista Hello in the demo";
}

TEST(PackageList, IsReadBesidePowerShellsErrorRecordsAndOnlyWhenWhole)
{
    // A PowerShell that writes the list it is told to (or part of it, or none), says something on
    // its error stream and ends with a code of its own.
    TFixtureRoot Root;
    const QString Fake = Root.Path() + QStringLiteral("/fake-powershell");
    // The earlier value, which may be unset, is kept so that the last line can put it back.
    const std::optional<QString> Named = EnvironmentText("PAKVISTA_POWERSHELL");
    SetEnvironmentText("PAKVISTA_POWERSHELL", Fake);
    const QByteArray Whole =
        "\r\nName            : Contoso.Notes\r\nPackageFullName : Contoso.Notes_1.0.0.0_x64__pk1w4n7y8bv0p\r\n\r\n\r\n";
    struct TCase
    {
        const char *What;
        QByteArray List; // what it writes; nothing at all when empty
        int ExitCode;
        qsizetype Packages; // -1: the query fails
        QString Said;       // the note, or what the failure says
    };
    // From these cases: a whole list with exit 0 succeeds with an empty note, and a whole list
    // with exit 1 succeeds with the error record as the note. A partial list, no list, or exit 2
    // makes the query throw. Whole.left(40) stops five characters into the second field's label,
    // so the second line never completes.
    const TCase Cases[] = {
        {"a whole list", Whole, 0, 1, ""},
        {"a whole list beside an error record", Whole, 1, 1, "Get-AppxPackage : One registration could not be read."},
        {"a list cut short", Whole.left(40), 1, -1, "PowerShell stopped before the list was whole."},
        {"no list", "", 1, -1,
         "PowerShell wrote no list. PowerShell ended with exit code 1.\nGet-AppxPackage : One registration could not be read."},
        {"a whole list and an exit code that is no error record's", Whole, 2, -1, "PowerShell ended with exit code 2."},
    };
    for (const TCase &C : Cases) {
        QFile Script(Fake);
        ASSERT_TRUE(Script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The list's path is the command's last quoted text, its backslashes separators.
        QByteArray Text =
            "#!/bin/sh\neval last=\\${$#}\ntarget=$(printf '%s' \"$last\" | sed \"s/.*> '\\(.*\\)'\\$/\\1/\" | tr '\\\\' /)\n";
        // An empty List leaves out the printf, so the target file is never written at all.
        if (!C.List.isEmpty())
            Text += "printf '%s' '" + C.List + "' > \"$target\"\n";
        // Every case writes the same error record to the error stream, then exits with the case's
        // own code.
        Text += "echo 'Get-AppxPackage : One registration could not be read.' >&2\nexit " + QByteArray::number(C.ExitCode) + "\n";
        Script.write(Text);
        Script.close();
        // The script is made executable by its owner so that it can run as the PowerShell the
        // variable names.
        Script.setPermissions(Script.permissions() | QFile::ExeOwner);
        try {
            // A failing query throws EInOutError. The catch then checks that the case expected
            // failure and that the message contains Said. On success, the lines are parsed and
            // both the count and the note are compared.
            const QStringList Lines = QueryPackageList();
            EXPECT_EQ(ParseAppPackages(Lines).size(), C.Packages) << C.What;
            EXPECT_EQ(PackageListNote(), C.Said) << C.What;
        } catch (const EInOutError &E) {
            EXPECT_EQ(C.Packages, -1) << C.What << ": " << E.Message.toStdString();
            EXPECT_TRUE(E.Message.contains(C.Said)) << C.What << ": " << E.Message.toStdString();
        }
    }
    // Puts back the value that was kept at the start.
    SetEnvironmentText("PAKVISTA_POWERSHELL", Named);
}
