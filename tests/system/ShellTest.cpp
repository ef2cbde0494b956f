/*
 * Exercises the shell and process helpers against a TFixtureRoot that supplies registry contents,
 * a package store and a temporary folder. It covers environment and shell-folder expansion,
 * PowerShell runs with their captured output and outcome, launching packaged applications, opening
 * targets, and the dark-mode opt-in. Small helpers set environment variables for one test, read
 * files as UTF-8 and poll for a finished line. The polling is needed because launched programs
 * write their results while the test keeps running. Each test builds its own TFixtureRoot before
 * calling the code under test, so the registry text and files it writes are in place first.
 */
#include "FixtureRoot.h"
#include "Platform.Exceptions.h"
#include "Platform.Files.h"
#include "Standin.PackageStore.h"
#include "Tesk.Shell.h"
#include "TestSystem.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <optional>

#include <gtest/gtest.h>

namespace {

// Sets environment variables for one test and restores them afterwards.
class TEnvironment
{
public:
    // Each name is remembered before it is set, so the destructor unsets exactly these. Only the
    // name pointers are stored, not copied, so names must outlive the object; values are read only
    // here.
    TEnvironment(std::initializer_list<std::pair<const char *, const char *>> Values)
    {
        for (const auto &[Name, Value] : Values) {
            FNames.push_back(Name);
            qputenv(Name, Value);
        }
    }
    // Unsets every name given to the constructor, whatever value it held before the test.
    ~TEnvironment()
    {
        for (const char *Name : FNames)
            qunsetenv(Name);
    }

private:
    std::vector<const char *> FNames;
};

QString ReadText(const QString &FileName)
{
    QFile File(FileName);
    // A file that cannot be opened reads as an empty string, so callers cannot tell it apart from
    // an empty file.
    return File.open(QIODevice::ReadOnly) ? QString::fromUtf8(File.readAll()) : QString();
}

// A started program creates its output file before it writes to it: wait for a whole line.
bool WaitForLine(const QString &FileName)
{
    // Polls every 20 ms for up to 10 s. The final read decides the result, so a line that lands
    // just as the deadline passes still counts.
    const QDeadlineTimer Deadline(10000);
    while (!ReadText(FileName).contains(QLatin1Char('\n')) && !Deadline.hasExpired())
        QThread::msleep(20);
    return ReadText(FileName).contains(QLatin1Char('\n'));
}

void MakeExecutable(const QString &FileName, const QByteArray &Script)
{
    QFile File(FileName);
    // ASSERT_TRUE in a void helper returns from this function only, leaving the calling test
    // running with the file unwritten.
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(Script);
    // Owner read, write and execute only, which is enough for this process to run the script.
    File.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

TEST(ExpandEnvironmentVars, ExpandsEachDefinedVariable)
{
    // PKV_X is set but named in no input, so its value showing up in any output would reveal a
    // stray expansion.
    TEnvironment Environment{{"PKV_A", "alpha"}, {"PKV_B", "beta"}, {"PKV_X", "SHOULD-NOT-APPEAR"}};
    struct Case { const char *Input, *Output; };
    // Text without percent signs is untouched, and names match regardless of case. Adjacent
    // references both expand, an undefined name keeps its percent signs, and a lone percent or an
    // empty %% stays literal.
    const Case Cases[] = {
        {"plain\\path.txt", "plain\\path.txt"},
        {"%PKV_A%\\x", "alpha\\x"},
        {"%pkv_a%x%PKV_B%", "alphaxbeta"},   // x between the two is tried as a name and not found
        {"%PKV_A%%PKV_B%", "alphabeta"},
        {"%PKV_UNDEFINED%\\x", "%PKV_UNDEFINED%\\x"},
        {"100% sure", "100% sure"},
        {"%%", "%%"},
    };
    for (const Case &C : Cases)
        EXPECT_EQ(ExpandEnvironmentVars(QString::fromUtf8(C.Input)), QString::fromUtf8(C.Output)) << C.Input;
}

TEST(ExpandPath, ExpandsShellFoldersFromBothRootsAndTheTemporaryFolder)
{
    TFixtureRoot Root;
    // Shell folders come from both the machine-wide and the per-user key, so each root is tested
    // through one folder.
    Root.WriteRegistry(QStringLiteral(
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders]\n"
        "\"Common Documents\"=\"/srv/public\"\n"
        "[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders]\n"
        "\"Personal\"=\"/home/user/Documents\"\n"));
    EXPECT_EQ(ExpandPath(QStringLiteral("SHELL:personal\\a")), QStringLiteral("SHELL:personal\\a")); // "shell:" is matched exactly
    // The folder name after shell: matches regardless of case. The backslash tail is kept as
    // written.
    EXPECT_EQ(ExpandPath(QStringLiteral("shell:Personal\\a")), QStringLiteral("/home/user/Documents\\a"));
    // Each part of a |-separated list is expanded on its own.
    EXPECT_EQ(ExpandPath(QStringLiteral("shell:common documents|shell:personal")), QStringLiteral("/srv/public|/home/user/Documents"));
    // An unknown folder name returns the input unchanged rather than an empty path.
    EXPECT_EQ(ExpandPath(QStringLiteral("shell:unknown")), QStringLiteral("shell:unknown"));
    // %temp% resolves to the fixture's Temp folder, joined with a slash, while the given backslash
    // tail stays as it is.
    EXPECT_EQ(ExpandPath(QStringLiteral("%temp%\\temp-applist.txt")), Root.Path() + QStringLiteral("/Temp\\temp-applist.txt"));
}

TEST(RunPowerShell, DoubleQuotesReachPowerShellAsSingleQuotes)
{
    // A double-quoted target with "$" is refused by PowerShell's rules here; the same text in
    // single quotes is a plain literal. So the file exists only when the quotes were changed.
    TFixtureRoot Root;
    // The $ in the file name is what makes the kind of quoting matter.
    const QString Target = Root.Path() + QStringLiteral("/$literal.txt");
    // With the fourth argument false nothing is captured, so an empty list is expected even on
    // success; FileExists is the real check.
    EXPECT_TRUE(RunPowerShell(QStringLiteral("Get-AppxPackage | Out-String -Width 2000 > \"%1\"").arg(Target), false, true, false).isEmpty());
    EXPECT_TRUE(FileExists(Target));
}

TEST(RunPowerShell, CapturesOutputOnlyWhenAsked)
{
    TFixtureRoot Root;
    TFixturePackage Package;
    Root.AddPackage(Package);
    // The expected lines come from reading the fixture store directly and formatting it, not from
    // PowerShell.
    const QStringList Expected = FormatPackageList(ReadPackageStore(Root.StorePath()));

    const QStringList Captured = RunPowerShell(QStringLiteral("Get-AppxPackage"), false, true, true);
    // Only the leading lines are compared, so output after the package list does not fail the
    // test.
    EXPECT_EQ(Captured.mid(0, Expected.size()), Expected);
    EXPECT_TRUE(RunPowerShell(QStringLiteral("Get-AppxPackage"), false, true, false).isEmpty());
    EXPECT_TRUE(RunPowerShell(QStringLiteral("Get-Nothing"), false, false, true).isEmpty()); // errors are never shown
}

TEST(RunPowerShell, TellsWhatBecameOfTheRequest)
{
    TFixtureRoot Root;
    TPowerShellOutcome Outcome;
    // This overload fills the outcome in place. The same object is reused below, so the test
    // relies on each run overwriting the fields it checks.
    RunPowerShell(QStringLiteral("Get-AppxPackage"), false, true, true, Outcome);
    EXPECT_TRUE(Outcome.Succeeded());
    EXPECT_TRUE(Outcome.FailureText().isEmpty());

    // An unknown command yields exit code 1 and error text. FailureText puts a sentence with the
    // exit code first and the error text on the next line.
    RunPowerShell(QStringLiteral("Remove-Item everything"), false, true, false, Outcome);
    EXPECT_FALSE(Outcome.Succeeded());
    EXPECT_EQ(Outcome.ExitCode, 1);
    EXPECT_TRUE(Outcome.Errors.contains(QStringLiteral("is not recognized"))) << Outcome.Errors.toStdString();
    EXPECT_TRUE(Outcome.FailureText().startsWith(QStringLiteral("PowerShell ended with exit code 1.\nThe term or expression")))
        << Outcome.FailureText().toStdString();

#ifndef Q_OS_WIN
    // A PowerShell that cannot be started: said, with why. (On Windows one named outside the
    // program's folder is never taken: the system's own answers, WindowsProcess tests.)
    const std::optional<QString> Named = EnvironmentText("PAKVISTA_POWERSHELL");
    // The previous value is kept as an optional, so an unset variable can be put back as unset.
    SetEnvironmentText("PAKVISTA_POWERSHELL", Root.Path() + QStringLiteral("/no-such-powershell"));
    RunPowerShell(QStringLiteral("Get-AppxPackage"), false, true, true, Outcome);
    // Put back right after the run and before the checks, so later tests do not inherit the
    // missing executable.
    SetEnvironmentText("PAKVISTA_POWERSHELL", Named);
    EXPECT_FALSE(Outcome.Started);
    // The text names the program as "powershell", not the configured path.
    EXPECT_EQ(Outcome.FailureText(), QStringLiteral("PowerShell could not be started.\n\"powershell\" was not found."));
#endif
}

TEST(RunPowerShell, ItsErrorTextIsReadInTheConsolesCodePage)
{
    // Windows PowerShell writes what goes to its error stream in the OEM code page (the stand-in
    // for Windows does too), which for letters such as these differs from the ANSI one.
    TFixtureRoot Root;
    TPowerShellOutcome Outcome;
    // The accented letters lie outside ASCII, so reading the error stream in the wrong code page
    // would alter them and the contains check would fail.
    const QString FullName = QStringLiteral("Caf\u00e9.M\u00fcller.\u00c4rger_1.0.0.0_x64__8wekyb3d8bbwe");
    RunPowerShell(QStringLiteral("Remove-AppxPackage -Package '%1'").arg(FullName), false, true, false, Outcome);
    EXPECT_EQ(Outcome.ExitCode, 1);
    EXPECT_TRUE(Outcome.Errors.contains(FullName + QStringLiteral(" is not installed."))) << Outcome.Errors.toStdString();
}

TEST(ShellRun, StartsAPackagesApplicationThroughTheStore)
{
    TFixtureRoot Root;
    TFixturePackage Package;
    // Two applications are declared: App runs a script in a bin subfolder, and Native points at a
    // file that is not a script.
    Package.ApplicationsXml = QStringLiteral("<Application Id=\"App\" Executable=\"bin\\hello.exe\"/>\n"
                                             "<Application Id=\"Native\" Executable=\"Native.exe\"/>\n");
    const QString Folder = Root.AddPackage(Package);
    QDir().mkpath(Folder + QStringLiteral("/bin"));
    const QString Marker = Root.Path() + QStringLiteral("/started.txt");
    // The script records its working directory, so the marker proves both that it ran and that it
    // started in its own folder.
    MakeExecutable(Folder + QStringLiteral("/bin/hello.exe"), "#!/bin/sh\npwd > \"" + QFile::encodeName(Marker) + "\"\n");
    MakeExecutable(Folder + QStringLiteral("/Native.exe"), "MZ\x90\0 a Windows program");

    TStorePackage Identity = ReadStorePackage(Folder);
    // The application is addressed as shell:appsFolder\<family name>!<application id>, with the
    // family name read back from the package folder.
    ShellRun(QStringLiteral("explorer.exe"), ShowTheWindow, QStringLiteral("shell:appsFolder\\%1!App").arg(Identity.FamilyName()), AsTheUser, QString());
    ASSERT_TRUE(WaitForLine(Marker));
    EXPECT_EQ(ReadText(Marker).trimmed(), Folder + QStringLiteral("/bin"));

    // Each refused launch throws EOSError and also leaves a line in launch.log under the fixture
    // root, which is checked below.
    EXPECT_THROW(ShellRun(QStringLiteral("explorer.exe"), ShowTheWindow, QStringLiteral("shell:appsFolder\\%1!Native").arg(Identity.FamilyName()), AsTheUser, QString()),
                 EOSError);
    EXPECT_THROW(ShellRun(QStringLiteral("explorer.exe"), ShowTheWindow, QStringLiteral("shell:appsFolder\\Nobody_123!App"), AsTheUser, QString()), EOSError);
    const QString Log = ReadText(Root.Path() + QStringLiteral("/launch.log"));
    EXPECT_TRUE(Log.contains(QStringLiteral("!App: started ")));
    EXPECT_TRUE(Log.contains(QStringLiteral("Native.exe cannot run on this system")));
    EXPECT_TRUE(Log.contains(QStringLiteral("Nobody_123!App: no such application")));
}

TEST(ShellRun, OpensFilesFoldersAndAddressesWithTheDesktopOpener)
{
    TFixtureRoot Root;
    const QString Opener = Root.Path() + QStringLiteral("/opener.sh");
    const QString Record = Root.Path() + QStringLiteral("/opened.txt");
    // The opener prints each argument on its own line, so a target split into words would show up
    // as several lines.
    MakeExecutable(Opener, "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"" + QFile::encodeName(Record) + "\"\n");
    // The value's QByteArray is temporary. That works because TEnvironment keeps only the name
    // pointer and reads the value once.
    TEnvironment Environment{{"PAKVISTA_OPENER", QFile::encodeName(Opener).constData()}};

    // A target that starts with a dash and holds a space tests both that it is not taken as an
    // option and that it is not split.
    ShellRun(QStringLiteral("-rf folder"), ShowTheWindow, QString(), AsTheUser, QString());
    ASSERT_TRUE(WaitForLine(Record));
    EXPECT_EQ(ReadText(Record), QStringLiteral("./-rf folder\n")); // one argument, never an option
}

TEST(DarkModeOptIn, SkipsSilentlyWhereItCannotApply)
{
    TFixtureRoot Root;
    struct Case { const char *Major, *Build; TDarkModeOptIn Result; };
    // Major 10 below build 17763 is too old, and so is major 6 even with a high build, so both
    // fields take part. Every newer system here stops at the missing theme library.
    const Case Cases[] = {
        {"0000000a", "17762", TDarkModeOptIn::dmoWindowsTooOld},
        {"00000006", "22631", TDarkModeOptIn::dmoWindowsTooOld},
        {"0000000a", "17763", TDarkModeOptIn::dmoNoThemeLibrary},
        {"0000000a", "22631", TDarkModeOptIn::dmoNoThemeLibrary},
    };
    for (const Case &C : Cases) {
        Root.WriteRegistry(QStringLiteral("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion]\n"
                                          "\"CurrentMajorVersionNumber\"=dword:%1\n\"CurrentBuildNumber\"=\"%2\"\n")
                               .arg(QLatin1String(C.Major), QLatin1String(C.Build)));
        EXPECT_EQ(AllowDarkModeForApp(), C.Result) << C.Major << " " << C.Build;
        // Released after each case so the next call evaluates the rewritten registry afresh.
        ReleaseDarkModeOptIn();
    }
}
