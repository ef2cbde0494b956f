/*
 * These tests run the powershell executable from ExecutableDir() against throwaway fixture roots
 * of app packages. They also call the store, request-parsing, wildcard and system-root functions
 * it is built from. Most tests build a TFixtureRoot, add packages described by TFixturePackage
 * values, run one -c command through RunStandin, and check three things: the exit code, what
 * standard error says, and what is left on disk or in ReadPackageStore. Functions such as
 * PrivateTempFolder, PackageStorePath, DevelopmentFolderPath and PackageDataFolder take no root
 * argument. Their results follow whichever TFixtureRoot is alive at the time, so each test or case
 * makes its own root first.
 */
#include "FixtureRoot.h"
#include "Platform.Environment.h"
#include "Platform.Exceptions.h"
#include "Platform.Files.h"
#include "Platform.Process.h"
#include "Standin.PackageStore.h"
#include "Standin.PowerShell.h"
#include "Standin.SystemRoot.h"
#include "TestSystem.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace {

// The result of one run of the executable: the exit code plus everything it wrote to each output
// stream, kept as raw bytes.
struct TRun
{
    int ExitCode;
    // Kept as bytes, so tests either search them directly for ASCII markers such as error codes or
    // decode them with fromLocal8Bit before counting lines.
    QByteArray Output, Error;
};

// Starts the executable with the given arguments, waits up to 30,000 ms, then reads both streams
// in one go after the wait. Tests that must watch a run while it is still going, such as the timed
// removal near the end, drive QProcess themselves instead.
TRun RunStandin(const QStringList &Arguments)
{
    QProcess Process;
    Process.start(ExecutableDir() + QStringLiteral("/powershell"), Arguments);
    Process.waitForFinished(30000);
    return {Process.exitCode(), Process.readAllStandardOutput(), Process.readAllStandardError()};
}

// A store-signed app package that needs the framework built by VCLibs(), at minimum version 14.0,
// and has one application entry. VCLibs() starts from a copy of it, so the two share one publisher
// and therefore one publisher id in their full and family names.
TFixturePackage Calculator()
{
    TFixturePackage P;
    P.Name = QStringLiteral("Microsoft.WindowsCalculator");
    P.Publisher = QStringLiteral("CN=Microsoft Corporation, O=Microsoft Corporation, L=Redmond, S=Washington, C=US");
    P.Version = QStringLiteral("11.2210.0.0");
    // The framework built by VCLibs() is at 14.0.30704.0, which is not below 14.0, so in the
    // listing this dependency resolves and the calculator's Status stays Ok.
    P.DependenciesXml = QStringLiteral("<PackageDependency Name=\"Microsoft.VCLibs.140.00\" MinVersion=\"14.0\"/>\n");
    P.ApplicationsXml = QStringLiteral("<Application Id=\"App\" Executable=\"CalculatorApp.exe\"/>\n");
    // State holds key=value lines for AppxState.ini; the expected listing shows this one coming
    // out as the SignatureKind line.
    P.State = QStringLiteral("SignatureKind=Store\n");
    return P;
}

// Copies the calculator so the publisher string is identical, then makes it a framework with no
// dependencies or applications. Its state marks it non-removable, which the first removal test
// relies on to see a refusal.
TFixturePackage VCLibs()
{
    TFixturePackage P = Calculator();
    P.Name = QStringLiteral("Microsoft.VCLibs.140.00");
    P.Version = QStringLiteral("14.0.30704.0");
    P.DependenciesXml.clear();
    P.ApplicationsXml.clear();
    // This property is what makes the listing print IsFramework as True for this package and False
    // for the calculator.
    P.PropertiesXml = QStringLiteral("<Framework>true</Framework>\n");
    P.State = QStringLiteral("NonRemovable=True\nStatus=Ok\n");
    return P;
}

} // namespace

TEST(PublisherId, IsComputedAsWindowsDoes)
{
    // Two publishers that differ only in the CN part must give two different fixed ids; the first
    // id reappears in the expected listing inside every PackageFullName and PackageFamilyName.
    EXPECT_EQ(PublisherIdOf(QStringLiteral("CN=Microsoft Corporation, O=Microsoft Corporation, L=Redmond, S=Washington, C=US")),
              QStringLiteral("8wekyb3d8bbwe"));
    EXPECT_EQ(PublisherIdOf(QStringLiteral("CN=Microsoft Windows, O=Microsoft Corporation, L=Redmond, S=Washington, C=US")),
              QStringLiteral("cw5n1h2txyewy"));
}

TEST(StandinPowerShell, WritesTheListAsWindowsPowerShellDoes)
{
    TFixtureRoot Root;
    // The calculator is added first, yet the expected text lists the framework first, so the order
    // of AddPackage calls does not decide the order of the list.
    const QString CalculatorFolder = Root.AddPackage(Calculator());
    const QString LibsFolder = Root.AddPackage(VCLibs());
    // The list goes to a file through the redirect, so its exact bytes, encoding included, can be
    // compared rather than what the console would show.
    const QString ListFile = Root.Path() + QStringLiteral("/list.txt");

    // Two blanks sit before the pipe; the parser cases further down show that runs of blanks
    // between words are accepted.
    const TRun Run = RunStandin({"-c", "Get-AppxPackage  | Out-String -Width 2000 > '" + ListFile + "'"});
    ASSERT_EQ(Run.ExitCode, 0) << Run.Error.constData();

    // Every key is padded to 17 characters, the length of PackageFamilyName, and followed by ' :
    // ', so each value starts at column 20. Each block is preceded by a blank line, and the text
    // ends with two more CRLFs. A Dependencies line appears only in the calculator's block, in
    // braces, between NonRemovable and IsPartiallyStaged.
    const QString Expected =
        QStringLiteral("\r\n"
                       "Name              : Microsoft.VCLibs.140.00\r\n"
                       "Publisher         : CN=Microsoft Corporation, O=Microsoft Corporation, L=Redmond, S=Washington, C=US\r\n"
                       "Architecture      : X64\r\n"
                       "ResourceId        : \r\n"
                       "Version           : 14.0.30704.0\r\n"
                       "PackageFullName   : Microsoft.VCLibs.140.00_14.0.30704.0_x64__8wekyb3d8bbwe\r\n"
                       "InstallLocation   : %1\r\n"
                       "IsFramework       : True\r\n"
                       "PackageFamilyName : Microsoft.VCLibs.140.00_8wekyb3d8bbwe\r\n"
                       "PublisherId       : 8wekyb3d8bbwe\r\n"
                       "IsResourcePackage : False\r\n"
                       "IsBundle          : False\r\n"
                       "IsDevelopmentMode : False\r\n"
                       "NonRemovable      : True\r\n"
                       "IsPartiallyStaged : False\r\n"
                       "SignatureKind     : Store\r\n"
                       "Status            : Ok\r\n"
                       "\r\n"
                       "Name              : Microsoft.WindowsCalculator\r\n"
                       "Publisher         : CN=Microsoft Corporation, O=Microsoft Corporation, L=Redmond, S=Washington, C=US\r\n"
                       "Architecture      : X64\r\n"
                       "ResourceId        : \r\n"
                       "Version           : 11.2210.0.0\r\n"
                       "PackageFullName   : Microsoft.WindowsCalculator_11.2210.0.0_x64__8wekyb3d8bbwe\r\n"
                       "InstallLocation   : %2\r\n"
                       "IsFramework       : False\r\n"
                       "PackageFamilyName : Microsoft.WindowsCalculator_8wekyb3d8bbwe\r\n"
                       "PublisherId       : 8wekyb3d8bbwe\r\n"
                       "IsResourcePackage : False\r\n"
                       "IsBundle          : False\r\n"
                       "IsDevelopmentMode : False\r\n"
                       "NonRemovable      : False\r\n"
                       "Dependencies      : {Microsoft.VCLibs.140.00_14.0.30704.0_x64__8wekyb3d8bbwe}\r\n"
                       "IsPartiallyStaged : False\r\n"
                       "SignatureKind     : Store\r\n"
                       "Status            : Ok\r\n"
                       "\r\n"
                       "\r\n")
            .arg(QDir::toNativeSeparators(LibsFolder), QDir::toNativeSeparators(CalculatorFolder));
    QFile File(ListFile);
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    // The file must equal the expected text encoded as TEncoding::Unicode, byte for byte,
    // including the CRLF line ends.
    EXPECT_EQ(File.readAll(), EncodeText(Expected, TEncoding::Unicode));
}

// Walks three removals in turn: a refusal that must leave the package, a name matching nothing
// that must count as success, and a real removal that must delete the folder and shrink the store.
TEST(StandinPowerShell, RemovesPackagesButRefusesNonRemovableOnes)
{
    TFixtureRoot Root;
    const QString CalculatorFolder = Root.AddPackage(Calculator());
    const QString LibsFolder = Root.AddPackage(VCLibs());

    // The framework's state says NonRemovable=True, so removal must fail with the code 0x80073CFA
    // on standard error and keep its folder.
    TRun Run = RunStandin({"-c", "Get-AppxPackage 'Microsoft.VCLibs.140.00' | Remove-AppxPackage"});
    EXPECT_NE(Run.ExitCode, 0);
    EXPECT_TRUE(Run.Error.contains("0x80073CFA"));
    EXPECT_TRUE(QDir(LibsFolder).exists());

    // Nothing is named 'No.Such.Package', so the pipeline carries no package and the run exits 0
    // with nothing removed.
    Run = RunStandin({"-c", "Get-AppxPackage 'No.Such.Package' | Remove-AppxPackage"});
    EXPECT_EQ(Run.ExitCode, 0);

    Run = RunStandin({"-c", "Get-AppxPackage 'Microsoft.WindowsCalculator' | Remove-AppxPackage"});
    EXPECT_EQ(Run.ExitCode, 0) << Run.Error.constData();
    EXPECT_FALSE(QDir(CalculatorFolder).exists());
    // One package is left: the non-removable framework refused in the first step.
    EXPECT_EQ(ReadPackageStore(Root.StorePath()).size(), 1);
}

// Any command line outside the handful of recognised requests must exit with exactly 1 and say
// something on standard error, and the single package registered before must still be there
// afterwards.
TEST(StandinPowerShell, AnswersAnythingElseWithAnErrorAndChangesNothing)
{
    TFixtureRoot Root;
    Root.AddPackage(Calculator());
    // No arguments at all; a different command; a known removal with a second command chained
    // after ';'; a list redirected to a path built from a variable; and a script file instead of
    // -c. The third must not remove the calculator even in part, which the store size checked at
    // the end proves.
    const QList<QStringList> Requests = {
        {},
        {"-c", "Remove-Item -Recurse *"},
        {"-c", "Get-AppxPackage 'Microsoft.WindowsCalculator' | Remove-AppxPackage; Remove-Item x"},
        {"-c", "Get-AppxPackage | Out-String > \"$env:TEMP\\x.txt\""},
        {"-File", "script.ps1"},
    };
    for (const QStringList &Request : Requests) {
        const TRun Run = RunStandin(Request);
        EXPECT_EQ(Run.ExitCode, 1) << Request.join(' ').toStdString();
        EXPECT_FALSE(Run.Error.isEmpty());
    }
    // Still one package: the third request named the calculator, but since the request as a whole
    // was refused, nothing of it ran.
    EXPECT_EQ(ReadPackageStore(Root.StorePath()).size(), 1);
}

// With the manifest deleted, the identity must come from AppxState.ini alone. The '#' line is
// skipped, X86 comes back lower-cased as 'x86', and IsBundle=true is read as true.
TEST(StandinStore, FillsIdentityFromTheStateFileWhenTheManifestIsMissing)
{
    TFixtureRoot Root;
    const QString Folder = Root.AddPackage(Calculator());
    // Removing the manifest leaves the state file as the only source of the name, version and
    // architecture read below.
    QFile::remove(Folder + QStringLiteral("/AppxManifest.xml"));
    QFile State(Folder + QStringLiteral("/AppxState.ini"));
    // WriteOnly on a QFile truncates, so the file holds only the lines written here, with no
    // publisher line.
    ASSERT_TRUE(State.open(QIODevice::WriteOnly));
    State.write("# identity kept by the store\nName=Contoso.Lost\nVersion=2.0.0.0\nProcessorArchitecture=X86\nIsBundle=true\n");
    State.close();
    const TStorePackage Package = ReadStorePackage(Folder);
    EXPECT_EQ(Package.Name, QStringLiteral("Contoso.Lost"));
    EXPECT_EQ(Package.Architecture, QStringLiteral("x86"));
    EXPECT_TRUE(Package.IsBundle);
    // A full name is Name_Version_Architecture_ResourceId_PublisherId. The resource id is empty
    // here, hence the double underscore. With no publisher given, the last part must be whatever
    // PublisherIdOf returns for an empty string.
    EXPECT_EQ(Package.FullName(), QStringLiteral("Contoso.Lost_2.0.0.0_x86__") + PublisherIdOf(QString()));
}

TEST(PrivateTempFolder, IsCreatedPrivateAndRefusedWhenItIsNot)
{
    // The root sets where PrivateTempFolder looks: the expected path is Root/Temp, created with
    // mode 0700.
    TFixtureRoot Root;
    const QString Temp = PrivateTempFolder();
    EXPECT_EQ(Temp, Root.Path() + QStringLiteral("/Temp"));
    EXPECT_EQ(UnixMode(Temp), 0700u);

    // Loosened by hand: others could have planted anything in it, so it is not used.
    for (const unsigned Mode : {0777u, 0755u, 0701u}) {
        // Each mode adds at least one bit for group or others, down to 0701, which only lets
        // others search the folder, and each must be refused with EInOutError rather than handed
        // out.
        SetUnixMode(Temp, Mode);
        EXPECT_THROW(PrivateTempFolder(), EInOutError) << Mode;
    }
    // Back at 0700 the same folder is accepted again, so an earlier refusal is not remembered from
    // one call to the next.
    SetUnixMode(Temp, 0700);
    EXPECT_EQ(PrivateTempFolder(), Temp);

    QDir(Temp).removeRecursively();
    QDir().mkpath(Root.Path() + QStringLiteral("/elsewhere"));
    // Temp was deleted above, so this puts a symbolic link in its place, pointing at a real folder
    // the test owns. It must still be refused, because a link is not a folder of its own.
    MakeLink(Root.Path() + QStringLiteral("/elsewhere"), Temp);
    EXPECT_THROW(PrivateTempFolder(), EInOutError);

    // Changing a folder's owner needs administrator rights, so that case runs only then.
    // QFile::remove deletes the link left from the previous step, not the folder it points at.
    if (RunsAsAdministrator()) {
        QFile::remove(Temp);
        QDir().mkpath(Temp);
        ASSERT_TRUE(GiveToAnotherUser(Temp));
        EXPECT_THROW(PrivateTempFolder(), EInOutError);
    }
}

// Three packages with three layouts. The first is registered through a link in the store and keeps
// its project folder. The development-mode package has its folder moved out to
// DevelopmentFolderPath. The ordinary package's folder is deleted without following the link
// inside it. All three registrations must be gone at the end.
TEST(StandinPowerShell, RemovalUnregistersLinkedAndDevelopmentPackagesAndKeepsTheirFiles)
{
    TFixtureRoot Root;
    // A package registered from a folder elsewhere: the store holds a link to it.
    TFixturePackage Linked = Calculator();
    Linked.Name = QStringLiteral("Contoso.Linked");
    // The store lies two levels below the root, so this folder lands at Root/Projects/Linked,
    // where WriteFile then puts keep.txt beside the manifest.
    Linked.Folder = QStringLiteral("../../Projects/Linked");
    const QString Project = QDir::cleanPath(Root.AddPackage(Linked));
    Root.WriteFile(QStringLiteral("Projects/Linked/keep.txt"), "mine");
    // The store entry becomes a link named after the package's full name, pointing at the project,
    // which is how a package registered from elsewhere is laid out here.
    ASSERT_TRUE(MakeLink(Project, Root.StorePath() + QLatin1Char('/') + ReadStorePackage(Project).FullName()));
    // A development-mode package whose folder sits in the store.
    TFixturePackage Development = Calculator();
    Development.Name = QStringLiteral("Contoso.Dev");
    Development.State = QStringLiteral("IsDevelopmentMode=True\n");
    const QString DevelopmentFolder = Root.AddPackage(Development);
    // An ordinary package whose folder holds a link to files outside it.
    TFixturePackage Ordinary = Calculator();
    const QString OrdinaryFolder = Root.AddPackage(Ordinary);
    Root.WriteFile(QStringLiteral("Shared/data.txt"), "shared");
    // The ordinary package's folder holds a link named Shared pointing to Root/Shared, so deleting
    // the folder by following links would take data.txt too.
    ASSERT_TRUE(MakeLink(Root.Path() + QStringLiteral("/Shared"), OrdinaryFolder + QStringLiteral("/Shared")));
    // All three must be read from the store before any removal, the linked one through its link
    // included, or the checks after removal would prove nothing.
    ASSERT_EQ(ReadPackageStore(Root.StorePath()).size(), 3);

    for (const char *Name : {"Contoso.Linked", "Contoso.Dev", "Microsoft.WindowsCalculator"}) {
        // Each removal is a separate run by name, and each must exit 0.
        const TRun Run = RunStandin({"-c", QStringLiteral("Get-AppxPackage '%1' | Remove-AppxPackage").arg(QLatin1String(Name))});
        EXPECT_EQ(Run.ExitCode, 0) << Name << Run.Error.constData();
    }
    EXPECT_TRUE(ReadPackageStore(Root.StorePath()).isEmpty());
    EXPECT_TRUE(QFile::exists(Project + QStringLiteral("/keep.txt")));
    EXPECT_TRUE(QFile::exists(Project + QStringLiteral("/AppxManifest.xml")));
    EXPECT_FALSE(QFileInfo::exists(DevelopmentFolder));
    // The development package's folder keeps its own name and reappears, manifest included, under
    // DevelopmentFolderPath, while its place in the store is empty.
    EXPECT_TRUE(QFile::exists(DevelopmentFolderPath() + QLatin1Char('/') + QDir(DevelopmentFolder).dirName() + QStringLiteral("/AppxManifest.xml")));
    EXPECT_FALSE(QFileInfo::exists(OrdinaryFolder));
    // The ordinary folder is gone, but the file reached through its Shared link is untouched, so
    // only the link itself was removed.
    EXPECT_TRUE(QFile::exists(Root.Path() + QStringLiteral("/Shared/data.txt")));
}

TEST(StandinPowerShell, IdentitiesWithControlCharactersAreNotRegistered)
{
    // The real calculator is listed alongside two forged packages, so the counts below can show
    // that exactly one block was printed.
    TFixtureRoot Root;
    Root.AddPackage(Calculator());
    // A publisher that would print a second "Name" line of another package.
    TFixturePackage Forged = Calculator();
    // This package's publisher is rewritten below to carry a line break and a second 'Name :'
    // line, so printing it as it stands would show two Name lines.
    Forged.Name = QStringLiteral("Contoso.Evil");
    Forged.Publisher = QStringLiteral("CN=Evil");
    const QString ForgedManifest = Root.AddPackage(Forged) + QStringLiteral("/AppxManifest.xml");
    QFile Manifest(ForgedManifest);
    ASSERT_TRUE(Manifest.open(QIODevice::ReadOnly));
    // &#13;&#10; are the XML character references for CR and LF, so the parsed publisher holds a
    // real line break followed by a fake Name line naming the calculator.
    const QByteArray Xml = Manifest.readAll().replace("CN=Evil", "CN=Evil&#13;&#10;Name : Microsoft.WindowsCalculator");
    Manifest.close();
    // Opened again with Truncate so the edited XML replaces the old text rather than being
    // appended to it.
    ASSERT_TRUE(Manifest.open(QIODevice::WriteOnly | QIODevice::Truncate));
    Manifest.write(Xml);
    Manifest.close();
    // A folder whose name would print a second "InstallLocation".
    TFixturePackage FolderForged = Calculator();
    FolderForged.Name = QStringLiteral("Contoso.Folder");
    // A folder name with a newline would print a second InstallLocation line for this package.
    FolderForged.Folder = QStringLiteral("x\nInstallLocation : elsewhere");
    Root.AddPackage(FolderForged);

    // No redirect here, so the list comes back on standard output and can be searched directly.
    const TRun Run = RunStandin({"-c", "Get-AppxPackage | Out-String -Width 2000"});
    // Both refusals are reported, but the listing itself still succeeds with exit 0, unlike a
    // damaged registration, which makes the run exit 1.
    EXPECT_EQ(Run.ExitCode, 0);
    const QString Output = QString::fromLocal8Bit(Run.Output);
    // One Name line and one InstallLocation line means only the calculator's block was printed;
    // neither forged package produced a block or an extra line.
    EXPECT_EQ(Output.count(QStringLiteral("Name              :")), 1) << Output.toStdString();
    EXPECT_EQ(Output.count(QStringLiteral("InstallLocation   :")), 1);
    EXPECT_FALSE(Output.contains(QStringLiteral("Evil")));
    const QString Error = QString::fromLocal8Bit(Run.Error);
    // Standard error must give each refusal its own reason: the publisher for one package, the
    // install folder for the other.
    EXPECT_TRUE(Error.contains(QStringLiteral("Publisher of the package"))) << Error.toStdString();
    EXPECT_TRUE(Error.contains(QStringLiteral("install folder"))) << Error.toStdString();
}

// The list file's name in the private temp folder may already be taken by a link to a file of the
// user's or by a FIFO. Either way the run must put a real file there holding the list and leave
// the bait file as it was.
TEST(StandinPowerShell, TheListNeverGoesThroughWhatWasPlantedAtItsName)
{
    TFixtureRoot Root;
    Root.AddPackage(Calculator());
    Root.WriteFile(QStringLiteral("outside/bait.txt"), "the user's own");
    const QString Bait = Root.Path() + QStringLiteral("/outside/bait.txt");
    // The target lies in PrivateTempFolder, the same folder the earlier test shows is created with
    // mode 0700.
    const QString Target = PrivateTempFolder() + QStringLiteral("/temp-applist.txt");
    const QString Request = QStringLiteral("Get-AppxPackage | Out-String -Width 2000 > '%1'").arg(Target);
    for (const bool Fifo : {false, true}) {
        // Each pass starts from a clean name, so what is planted is the only thing at the target
        // when the run begins.
        QFile::remove(Target);
        if (Fifo)
            ASSERT_TRUE(MakeFifo(Target));
        else
            ASSERT_TRUE(MakeLink(Bait, Target));
        const TRun Run = RunStandin({"-c", Request}); // a FIFO would have blocked the open for good
        EXPECT_EQ(Run.ExitCode, 0) << Run.Error.constData();
        // After the run the target must not be a link any more, so the list went into a new file
        // rather than through the planted entry.
        EXPECT_FALSE(QFileInfo(Target).isSymLink());
        EXPECT_TRUE(DecodeText(ReadFileBytes(Target)).contains(QStringLiteral("Microsoft.WindowsCalculator")));
        // The bait still holds its original bytes, so nothing was written through the link.
        EXPECT_EQ(ReadFileBytes(Bait), QByteArray("the user's own"));
    }
}

// If DevelopmentFolderPath is itself a link, a development-mode package cannot be moved there. The
// removal must fail with the quoted message, keep the manifest in place, and leave the link's
// target empty.
TEST(StandinPowerShell, ADevelopmentFolderThatIsALinkKeepsThePackageWhereItIs)
{
    TFixtureRoot Root;
    TFixturePackage Development = Calculator();
    Development.State = QStringLiteral("IsDevelopmentMode=True\n");
    const QString Folder = Root.AddPackage(Development);
    QDir().mkpath(Root.Path() + QStringLiteral("/outside"));
    // The development folder becomes a link to Root/outside, which is empty at this point, so any
    // write during removal would show up there.
    ASSERT_TRUE(MakeLink(Root.Path() + QStringLiteral("/outside"), DevelopmentFolderPath()));

    const TRun Run = RunStandin({"-c", "Get-AppxPackage 'Microsoft.WindowsCalculator' | Remove-AppxPackage"});
    EXPECT_NE(Run.ExitCode, 0);
    EXPECT_TRUE(Run.Error.contains("development folder is not private: it is a link")) << Run.Error.constData();
    EXPECT_TRUE(QFile::exists(Folder + QStringLiteral("/AppxManifest.xml")));
    // The link's target stayed empty, so no file of the package was moved through the link before
    // the refusal.
    EXPECT_TRUE(QDir(Root.Path() + QStringLiteral("/outside")).isEmpty());
}

TEST(StandinStore, WildcardsMatchInLinearTimeAndEverythingElseLiterally)
{
    // Long is 199 'a' followed by one 'b', 200 characters. Each star before a letter in the
    // patterns below could be tried at each of those positions, so the rows with many stars show
    // whether the match cost depends on the number of stars.
    const QString Long = QString(199, QLatin1Char('a')) + QLatin1Char('b');
    // A one-character string holding U+0000, used to build texts and patterns that contain NUL.
    const QString Nul(QChar(0));
    struct Case { QString Text, Pattern; bool Matches; };
    // The rows show the matching rules. The match ignores case. Only '*' and '?' are wildcards,
    // and every other character, dot, brackets, backslash, '$' and NUL included, matches only
    // itself. The whole text must match, which is why 'Bing' fails against the full name. 'a*b*c*'
    // accepts 'abc', while 'a*b*c' rejects 'ab', because a trailing 'c' is required. An empty
    // pattern matches only empty text.
    const Case Cases[] = {
        {"Microsoft.BingWeather", "Microsoft.BingWeather", true},
        {"microsoft.bingweather", "MICROSOFT.*", true},
        {"Microsoft.BingWeather", "*Weather", true},
        {"Microsoft.BingWeather", "Micro?oft*", true},
        {"Microsoft.BingWeather", "Bing", false},
        {"Microsoft.BingWeather", "Microsoft.BingWeather?", false},
        {"abc", "a*b*c*", true},
        {"ab", "a*b*c", false},
        {"", "*", true},
        {"", "", true},
        {"a", "", false},
        {"axb", "a.b", false},
        {"a+b(c)[d]{2}^$|\\", "a+b(c)[d]{2}^$|\\", true},
        {"a" + QString(QChar(1)), "a" + Nul + "1", false}, // a NUL and a digit are no octal escape
        {"a" + Nul + "1", "a" + Nul + "1", true},
        {Long, "*a*a*a*a*a*a*a*c", false},                 // 8 stars that never match
        {Long, QStringLiteral("*a").repeated(12) + "*b", true}, // 13 stars that do
        {Long, QStringLiteral("*a").repeated(40) + "*c", false},
    };
    // Each mismatch message shows at most 30 characters of text and pattern, so the long rows stay
    // readable.
    for (const Case &C : Cases)
        EXPECT_EQ(MatchesWildcard(C.Text, C.Pattern), C.Matches) << C.Text.left(30).toStdString() << " / " << C.Pattern.left(30).toStdString();
}

TEST(StandinStore, IdentitiesWindowsWouldRefuseAreNotRegistered)
{
    // Each case applies one defect to a default TFixturePackage, runs ReadPackageStore with a
    // refusal list, and expects no package and exactly one refusal text containing the given
    // words.
    struct Case { const char *What; std::function<void(TFixturePackage &)> Craft; const char *Says; };
    // The name cases also give the folder an unrelated name, yet the expected refusal is about the
    // name, so each package yields a single refusal and in these cases it is the name's. A version
    // part may go up to 65535, so 70000 is refused. A state line naming another package, or a
    // folder named otherwise, breaks the rule that the folder is named after the identity.
    const Case Cases[] = {
        {"a name with a leading blank", [](TFixturePackage &P) { P.Name = QStringLiteral(" Contoso.Notes"); P.Folder = QStringLiteral("blank"); }, "Name \" Contoso.Notes\""},
        {"a name with a trailing blank", [](TFixturePackage &P) { P.Name = QStringLiteral("Contoso.Notes "); P.Folder = QStringLiteral("blank"); }, "Name \"Contoso.Notes \""},
        {"a name with a wildcard", [](TFixturePackage &P) { P.Name = QStringLiteral("Contoso.*"); P.Folder = QStringLiteral("star"); }, "Name \"Contoso.*\""},
        {"a publisher with blanks around it", [](TFixturePackage &P) { P.Publisher = QStringLiteral(" CN=Contoso "); }, "Publisher"},
        {"a three-part version", [](TFixturePackage &P) { P.Version = QStringLiteral("1.0.0"); }, "Version \"1.0.0\""},
        {"a version part beyond 65535", [](TFixturePackage &P) { P.Version = QStringLiteral("1.0.0.70000"); }, "Version"},
        {"an unknown architecture", [](TFixturePackage &P) { P.Architecture = QStringLiteral("mips"); }, "ProcessorArchitecture"},
        {"a state file that overrides the name", [](TFixturePackage &P) { P.State = QStringLiteral("Name=Contoso.Other\n"); }, "not named after"},
        {"a folder named otherwise", [](TFixturePackage &P) { P.Folder = QStringLiteral("Notes"); }, "not named after"},
        {"a folder name with a backslash", [](TFixturePackage &P) { P.Folder = QStringLiteral("Contoso.Notes_..\\..\\x"); }, "holds a backslash"},
    };
    for (const Case &C : Cases) {
        // A fresh root for every case, so each store holds only the crafted package and its single
        // refusal.
        TFixtureRoot Root;
        TFixturePackage Crafted;
        C.Craft(Crafted);
        Root.AddPackage(Crafted);
        QStringList Refusals;
        EXPECT_TRUE(ReadPackageStore(Root.StorePath(), &Refusals).isEmpty()) << C.What;
        ASSERT_EQ(Refusals.size(), 1) << C.What;
        EXPECT_TRUE(Refusals[0].contains(QLatin1String(C.Says))) << C.What << ": " << Refusals[0].toStdString();
    }

    // Two identities that differ only in case are one to Windows: the second is refused.
    TFixtureRoot Root;
    // This name differs from the default package's name only in case, so the two identities are
    // one. Exactly one must be registered and the other refused with 'repeats the identity'.
    TFixturePackage Lower;
    Lower.Name = QStringLiteral("contoso.notes");
    Root.AddPackage(Lower);
    Root.AddPackage(TFixturePackage());
    QStringList Refusals;
    // One package read and one refused; the test does not depend on which of the two is kept.
    EXPECT_EQ(ReadPackageStore(Root.StorePath(), &Refusals).size(), 1);
    ASSERT_EQ(Refusals.size(), 1);
    EXPECT_TRUE(Refusals[0].contains(QStringLiteral("repeats the identity"))) << Refusals[0].toStdString();
}

TEST(StandinPowerShell, RemovalByFullNameTakesExactlyThatPackage)
{
    TFixtureRoot Root;
    TFixturePackage X64 = VCLibs(), X86 = VCLibs();
    // The state is cleared in both copies so neither is non-removable, unlike VCLibs() itself; the
    // copies then differ only in architecture.
    X64.State = X86.State = QString();
    X86.Architecture = QStringLiteral("x86");
    const QString X64Folder = Root.AddPackage(X64), X86Folder = Root.AddPackage(X86);
    // The x86 full name differs from the x64 one only in the architecture part, so matching by
    // prefix or name alone would take the wrong package.
    const QString FullName = ReadStorePackage(X86Folder).FullName();

    // Upper-casing the full name must still find the package, so full names are compared ignoring
    // case.
    TRun Run = RunStandin({"-c", QStringLiteral("Remove-AppxPackage -Package '%1'").arg(FullName.toUpper())});
    EXPECT_EQ(Run.ExitCode, 0) << Run.Error.constData();
    EXPECT_FALSE(QFileInfo::exists(X86Folder));
    EXPECT_TRUE(QFileInfo::exists(X64Folder));

    // The x86 package is gone now, so asking for it again must fail with the code 0x80073CF1.
    Run = RunStandin({"-c", QStringLiteral("Remove-AppxPackage -Package '%1'").arg(FullName)});
    EXPECT_EQ(Run.ExitCode, 1);
    EXPECT_TRUE(Run.Error.contains("0x80073CF1"));
    // A star in -Package is taken literally, not as a wildcard: no full name matches, exit is 1,
    // and the x64 copy stays.
    Run = RunStandin({"-c", "Remove-AppxPackage -Package 'Microsoft.VCLibs.140.00_*'"}); // no wildcards
    EXPECT_EQ(Run.ExitCode, 1);
    EXPECT_TRUE(QFileInfo::exists(X64Folder));
}

TEST(StandinPowerShell, AListForOneNameHoldsThePackagesOfThatNameAlone)
{
    TFixtureRoot Root;
    // Two copies of the framework that differ only in architecture, plus an unrelated app, so the
    // list for one name must hold exactly two blocks.
    TFixturePackage X64 = VCLibs(), X86 = VCLibs();
    X86.Architecture = QStringLiteral("x86");
    Root.AddPackage(X64);
    Root.AddPackage(X86);
    Root.AddPackage(Calculator());
    // The name is given in lower case, so -Name must match ignoring case, as MatchesWildcard does.
    const TRun Run = RunStandin({"-c", "Get-AppxPackage -Name 'microsoft.vclibs.140.00' | Out-String -Width 2000"});
    EXPECT_EQ(Run.ExitCode, 0) << Run.Error.constData();
    const QString Text = QString::fromLocal8Bit(Run.Output);
    // Both architectures must appear, each with a full name starting with the same name and
    // version.
    EXPECT_EQ(Text.count(QStringLiteral("PackageFullName   : Microsoft.VCLibs.140.00_14.0.30704.0_")), 2) << Text.toStdString();
    EXPECT_FALSE(Text.contains(QStringLiteral("Microsoft.WindowsCalculator")));
    // A name with no package must exit 0 and print nothing but whitespace, not an error.
    const TRun None = RunStandin({"-c", "Get-AppxPackage -Name 'Contoso.Nothing' | Out-String -Width 2000"});
    EXPECT_EQ(None.ExitCode, 0);
    EXPECT_TRUE(QString::fromLocal8Bit(None.Output).trimmed().isEmpty()) << None.Output.constData();
}

TEST(StandinPowerShell, ReadsEachRequestInTimeProportionalToItsLength)
{
    using TKind = TPowerShellRequest::TKind;
    // A million blanks: read character by character, never once per blank and again per blank.
    const QString Blanks(1000000, QLatin1Char(' '));
    // One row: a command, the kind it must parse to, the argument with its quotes as written, and
    // the unquoted name for a list filtered with -Name.
    struct Case
    {
        QString Command;
        TKind Kind;
        QString Argument;
        // Empty unless the command names packages with -Name before Out-String.
        QString Name = QString(); // of a list for one name
    };
    // For removals and redirect targets, Argument keeps the quotes as written. Name, given only
    // with -Name, is unquoted, with '' turned into '. A redirect needs Out-String before it. A
    // newline in the target, a second command after ';', or a word glued to Get-AppxPackage all
    // make the request Unknown. A bare '-Package' is taken as the argument itself. After
    // Remove-AppxPackage, everything following the first run of blanks is the argument, inner
    // blanks included.
    const Case Cases[] = {
        {"Get-AppxPackage", TKind::List, ""},
        {"get-appxpackage  | out-string -width 2000 > 'C:\\Temp\\list.txt'", TKind::List, "'C:\\Temp\\list.txt'"},
        {"Get-AppxPackage|Out-String>x", TKind::List, "x"},
        {"Get-AppxPackage | Out-String -Width 2000", TKind::List, ""},
        {"Get-AppxPackage | Out-String > a\nb", TKind::Unknown, ""},
        {"Get-AppxPackage > x", TKind::Unknown, ""},
        {"Get-AppxPackageX", TKind::Unknown, ""},
        {"Remove-AppxPackage -Package 'A_1.0.0.0_x64__0123456789abc'", TKind::RemoveFullName, "'A_1.0.0.0_x64__0123456789abc'"},
        {"Remove-AppxPackage 'A'", TKind::RemoveFullName, "'A'"},
        {"Remove-AppxPackage -Package", TKind::RemoveFullName, "-Package"},
        {"Remove-AppxPackage", TKind::Unknown, ""},
        {"Get-AppxPackage 'Contoso.Notes' | Remove-AppxPackage", TKind::Remove, "'Contoso.Notes'"},
        {"Get-AppxPackage -Name Contoso.*\t|\tremove-appxpackage", TKind::Remove, "Contoso.*"},
        {"Get-AppxPackage a|b | Remove-AppxPackage", TKind::Remove, "a|b"},
        {"Get-AppxPackage 'x' | Remove-AppxPackage; Remove-Item y", TKind::Unknown, ""},
        {"Get-AppxPackage" + Blanks + "x", TKind::Unknown, ""},
        {"Get-AppxPackage" + Blanks + "x" + Blanks + "| Remove-AppxPackage", TKind::Remove, "x"},
        {"Get-AppxPackage" + Blanks + "|" + Blanks + "Out-String" + Blanks + ">" + Blanks + "x", TKind::List, "x"},
        {"Remove-AppxPackage" + Blanks + "x" + Blanks + "y", TKind::RemoveFullName, "x" + Blanks + "y"},
        {"Get-AppxPackage" + Blanks + "|" + Blanks, TKind::Unknown, ""},
        {"Get-AppxPackage -Name 'Contoso.Notes' | Out-String -Width 2000", TKind::List, "", "Contoso.Notes"},
        {"Get-AppxPackage -name Contoso.Notes|Out-String", TKind::List, "", "Contoso.Notes"},
        {"Get-AppxPackage -Name 'it''s' | Out-String > x", TKind::List, "x", "it's"},
        {"Get-AppxPackage -Name 'Contoso.Notes | Out-String", TKind::Unknown, ""},
        {"Get-AppxPackage -Name | Out-String", TKind::Unknown, ""},
        {"Get-AppxPackage -Name '' | Out-String", TKind::Unknown, ""},
        {"Get-AppxPackage -Name 'a' 'b' | Out-String", TKind::Unknown, ""},
    };
    for (const Case &C : Cases) {
        // ReadPowerShellCommand is called directly, without the executable, so these rows test
        // only how the text is split.
        const TPowerShellRequest Request = ReadPowerShellCommand(C.Command);
        EXPECT_EQ(Request.Kind, C.Kind) << C.Command.left(60).toStdString();
        EXPECT_EQ(Request.Argument, C.Argument) << C.Command.left(60).toStdString();
        EXPECT_EQ(Request.Name, C.Name) << C.Command.left(60).toStdString();
    }
    // How a list is laid out: the enumeration limit set before it, the width Out-String is given.
    struct TLayoutCase
    {
        QString Command;
        TKind Kind;
        int32_t Limit, Width;
    };
    const TLayoutCase Layouts[] = {
        {"$FormatEnumerationLimit = -1; Get-AppxPackage  | Out-String -Width 2000 > 'x'", TKind::List, -1, 2000},
        {"$formatenumerationlimit=7;Get-AppxPackage", TKind::List, 7, 0},
        {"Get-AppxPackage | Out-String -Width 80", TKind::List, 4, 80},
        {"$FormatEnumerationLimit = ; Get-AppxPackage", TKind::Unknown, 4, 0},
        {"$FormatEnumerationLimit = 99999999999; Get-AppxPackage", TKind::List, INT32_MAX, 0},
        {"$FormatEnumerationLimit = -1 Get-AppxPackage", TKind::Unknown, 4, 0},
        {"$FormatEnumerationLimit = -1; Remove-AppxPackage 'A'", TKind::Unknown, 4, 0},
    };
    for (const TLayoutCase &C : Layouts) {
        const TPowerShellRequest Request = ReadPowerShellCommand(C.Command);
        EXPECT_EQ(Request.Kind, C.Kind) << C.Command.toStdString();
        // Limit and width are checked only for lists, since they are read only for a List kind.
        if (Request.Kind == TKind::List) {
            EXPECT_EQ(Request.EnumerationLimit, C.Limit) << C.Command.toStdString();
            EXPECT_EQ(Request.Width, C.Width) << C.Command.toStdString();
        }
    }
    // The same through the program: five arguments of 100,000 blanks each (what one argument may
    // hold is limited by the system; a whole Windows command line holds 32,767 characters).
    TFixtureRoot Root;
#if defined(Q_OS_WIN)
    // On Windows five arguments of 6,000 blanks plus the rest stay under the 32,767-character
    // command line.
    const QString Some(6000, QLatin1Char(' '));
#else
    // Elsewhere each argument holds 100,000 blanks, so the command the executable receives is
    // about half a million characters long.
    const QString Some(100000, QLatin1Char(' '));
#endif
    // The arguments after -c end up as one command, as the expected error shows. The final 'x'
    // after all the blanks makes it unrecognised, and the run must still finish within
    // RunStandin's wait.
    const TRun Run = RunStandin({"-c", "Get-AppxPackage", Some, Some, Some, Some, Some + "x"});
    EXPECT_EQ(Run.ExitCode, 1);
    EXPECT_TRUE(Run.Error.contains("is not recognized")) << Run.Error.left(200).constData();
}

TEST(StandinPowerShell, ARemovalThatCannotTakeEverythingTakesNothing)
{
    // One file of the package cannot go (marked immutable; where permissions apply, in a folder
    // the user may not change): the package stays registered with every file, as Windows
    // removes a package whole or not at all.
    TFixtureRoot Root;
    // The package gets two extra files. StoreLogo.png must survive a removal that fails partway,
    // and Last.png is the one made impossible to delete.
    const QString Folder = Root.AddPackage(Calculator());
    // Folder.mid(Root.Path().size() + 1) turns the absolute folder into the root-relative path
    // WriteFile expects.
    Root.WriteFile(Folder.mid(Root.Path().size() + 1) + QStringLiteral("/Assets/StoreLogo.png"), "logo");
    Root.WriteFile(Folder.mid(Root.Path().size() + 1) + QStringLiteral("/Assets/Zz/Last.png"), "last");
    // Zz and Last.png are named to sort after StoreLogo.png, so a removal deleting entries in name
    // order would already have taken the logo when it meets the stuck file.
    const QString Stuck = Folder + QStringLiteral("/Assets/Zz");
    const QString StuckFile = Stuck + QStringLiteral("/Last.png");
    std::function<void()> Undo;
    // Without administrator rights, mode 0500 on Zz prevents deleting its file. An administrator
    // is not bound by permissions, so in that case the file is marked immutable instead, and the
    // test is skipped where that is not possible.
    if (!RunsAsAdministrator() && SetUnixMode(Stuck, 0500)) {
        // The lambda captures Stuck by reference; it is called before the test returns, while
        // Stuck is still alive.
        Undo = [&] { SetUnixMode(Stuck, 0700); };
    } else {
        if (!SetFileStuck(StuckFile, true))
            GTEST_SKIP() << "this file system cannot keep a file from being removed";
        Undo = [&] { SetFileStuck(StuckFile, false); };
    }
    const QString FullName = ReadStorePackage(Folder).FullName();
    const TRun Run = RunStandin({"-c", QStringLiteral("Remove-AppxPackage -Package '%1'").arg(FullName)});
    // Hidden entries are listed too, so only the package's own folder may remain in the store, not
    // even a dot-named folder.
    const QStringList Left = QDir(Root.StorePath()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    const bool LogoKept = QFileInfo::exists(Folder + QStringLiteral("/Assets/StoreLogo.png"));
    // Every value checked below was captured before this point, so restoring the file first
    // changes no result.
    Undo();
    EXPECT_EQ(Run.ExitCode, 1);
    // The error must name the file or folder that could not go.
    EXPECT_TRUE(Run.Error.contains("Last.png") || Run.Error.contains("Zz")) << Run.Error.constData();
    EXPECT_EQ(Left, QStringList({QDir(Folder).dirName()}));
    EXPECT_TRUE(LogoKept);
    EXPECT_EQ(ReadPackageStore(Root.StorePath()).size(), 1);
}

TEST(StandinPowerShell, AppDataIsNeverRemovedThroughALink)
{
    // The data of the package removed lies at AppData/Local/Packages/<family> below the root. A link
    // at a folder on the way leads to a tree of the same shape outside the root: the package goes,
    // what lies outside stays, and standard error says why the data stayed. A link in the family
    // folder's own place goes as itself.
    const QStringList Levels = {"AppData", "Local", "Packages", "<family>"};
    // Linked picks the level replaced by a link: 0 is AppData, 1 Local, 2 Packages, 3 the family
    // folder itself.
    for (qsizetype Linked = 0; Linked < Levels.size(); ++Linked) {
        TFixtureRoot Root;
        const QString Folder = Root.AddPackage(Calculator());
        const TStorePackage Package = ReadStorePackage(Folder);
        QStringList Path = Levels;
        // The '<family>' placeholder is replaced by the package's real family name, so Data
        // becomes AppData/Local/Packages/<family name>.
        Path.last() = Package.FamilyName();
        const QString Data = Path.join(QLatin1Char('/'));
        // Outside is a sibling of the root and holds the same tree shape, with a bait file where
        // the package's LocalState would be.
        const QString Outside = Root.Path() + QStringLiteral("/../outside");
        const QString Bait = Outside + QLatin1Char('/') + Data + QStringLiteral("/LocalState/bait.txt");
        ASSERT_TRUE(QDir().mkpath(QFileInfo(Bait).path()));
        QFile File(Bait);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write("the user's own");
        File.close();
        // At is the path up to the linked level; for Linked 1 it is 'AppData/Local'.
        const QString At = Path.mid(0, Linked + 1).join(QLatin1Char('/'));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(Root.Path() + QLatin1Char('/') + At).path()));
        // The link at Root/At points to Outside/At, so the data path resolves to the bait's tree
        // if links are followed.
        ASSERT_TRUE(MakeLink(Outside + QLatin1Char('/') + At, Root.Path() + QLatin1Char('/') + At));

        // Removal by full name must succeed whatever the link level, since the data is reported
        // rather than made a reason to refuse.
        const TRun Run = RunStandin({"-c", QStringLiteral("Remove-AppxPackage -Package '%1'").arg(Package.FullName())});
        const std::string Case = At.toStdString();
        EXPECT_EQ(Run.ExitCode, 0) << Case << ": " << Run.Error.constData();
        EXPECT_FALSE(QFileInfo::exists(Folder)) << Case;
        EXPECT_TRUE(QFileInfo::exists(Bait)) << Case << ": removed through the link";
        // For a link above the family folder, standard error must say 'is a link' and give the
        // link's path. For the family folder itself, the link is removed as an entry, leaving
        // nothing at At, and nothing is reported.
        if (Linked + 1 < Levels.size()) {
            EXPECT_TRUE(Run.Error.contains("is a link")) << Case << ": " << Run.Error.constData();
            // Error holds bytes, so the path is compared in its encodeName form.
            EXPECT_TRUE(Run.Error.contains(QFile::encodeName(Root.Path() + QLatin1Char('/') + At))) << Run.Error.constData();
        } else {
            EXPECT_EQ(EntryKind(Root.Path() + QLatin1Char('/') + At), TEntryKind::None) << Case << ": the link stays";
            EXPECT_TRUE(Run.Error.isEmpty()) << Run.Error.constData();
        }
    }
}

TEST(StandinPowerShell, AppDataThatCannotAllGoIsNamed)
{
    // One file of the package's data cannot go (held by another program on Windows, immutable
    // here): the package goes, as Windows removes it, the rest of its data goes, and standard
    // error names what stayed.
    TFixtureRoot Root;
    const QString Folder = Root.AddPackage(Calculator());
    const TStorePackage Package = ReadStorePackage(Folder);
    const QString Data = QStringLiteral("AppData/Local/Packages/") + Package.FamilyName();
    Root.WriteFile(Data + QStringLiteral("/LocalState/stuck.bin"), "stuck");
    Root.WriteFile(Data + QStringLiteral("/Settings/settings.dat"), "goes");
    const QString Stuck = Root.Path() + QLatin1Char('/') + Data + QStringLiteral("/LocalState/stuck.bin");
    // Where no file can be made undeletable the test is skipped, since the case cannot be set up.
    if (!SetFileStuck(Stuck, true))
        GTEST_SKIP() << "this file system cannot keep a file from being removed";
    const TRun Run = RunStandin({"-c", QStringLiteral("Remove-AppxPackage -Package '%1'").arg(Package.FullName())});
    // Both values are read before the file is released, because releasing it first would let later
    // cleanup blur what the removal left.
    const bool StuckStayed = QFileInfo::exists(Stuck),
               RestWent = !QFileInfo::exists(Root.Path() + QLatin1Char('/') + Data + QStringLiteral("/Settings"));
    SetFileStuck(Stuck, false);
    EXPECT_EQ(Run.ExitCode, 0) << Run.Error.constData();
    EXPECT_FALSE(QFileInfo::exists(Folder));
    EXPECT_TRUE(StuckStayed);
    EXPECT_TRUE(RestWent);
    // The run still exits 0, yet standard error must say the data could not all be removed and
    // name the stuck file.
    EXPECT_TRUE(Run.Error.contains("could not all be removed")) << Run.Error.constData();
    EXPECT_TRUE(Run.Error.contains("stuck.bin")) << Run.Error.constData();
}

TEST(SystemRoot, PathsNoWindowsPathCanHoldAreRefused)
{
    {
        // A root name with a typographic apostrophe, a dollar sign, a semicolon and a straight
        // quote raises no problem: none of them is refused.
        TFixtureRoot Root(QStringLiteral("Dave\u2019s $ystem; it's fine"));
        EXPECT_TRUE(SystemRootProblem().isEmpty());
    }
    {
        // A double quote is refused, and the problem text names both the path and the character.
        TFixtureRoot Root(QStringLiteral("say \"cheese\""));
        const QString Problem = SystemRootProblem();
        EXPECT_TRUE(Problem.contains(Root.Path())) << Problem.toStdString();
        EXPECT_TRUE(Problem.contains(QStringLiteral("double quote"))) << Problem.toStdString();
    }
    {
        TFixtureRoot Root(QStringLiteral("line\nbreak"));
        // Control characters are named by their code point, so a newline appears as U+000A.
        EXPECT_TRUE(SystemRootProblem().contains(QStringLiteral("the control character U+000A"))) << SystemRootProblem().toStdString();
    }
    // A separator the stand-in refuses in every install folder, so that it would register nothing.
    for (const QString &Separator : {QStringLiteral("\u2028"), QStringLiteral("\u2029")}) {
        // The root path holds U+2028 or U+2029. The package added under it can never be
        // registered, since the separator would be in its install folder, and the run must fail
        // saying so.
        TFixtureRoot Root(QStringLiteral("one") + Separator + QStringLiteral("two"));
        Root.AddPackage(Calculator());
        const QString Problem = SystemRootProblem();
        // The expected name is built from the separator's code unit in upper-case hex, giving
        // U+2028 or U+2029.
        EXPECT_TRUE(Problem.contains(QStringLiteral("U+") + QString::number(Separator[0].unicode(), 16).toUpper()))
            << Problem.toStdString();
        const TRun Run = RunStandin({"-c", "Get-AppxPackage"});
        EXPECT_EQ(Run.ExitCode, 1);
        EXPECT_TRUE(Run.Error.contains("separator")) << Run.Error.constData();
    }
    {
        // A byte that is no UTF-8: read as U+FFFD, the path would name another folder.
        TFixtureRoot Root;
        // The root is set straight through the environment to bytes ending in 0xff, which is not
        // valid UTF-8, instead of through TFixtureRoot's own path.
        const QByteArray Raw = QFile::encodeName(Root.Path()) + "/bad\xff";
        qputenv("PAKVISTA_SYSTEM_ROOT", Raw);
        const QString Problem = SystemRootProblem();
        EXPECT_TRUE(Problem.contains(QStringLiteral("0xff"))) << Problem.toStdString();
        EXPECT_TRUE(Problem.contains(QStringLiteral("UTF-8"))) << Problem.toStdString();
        // PrivateTempFolder refuses the same root, so the temp folder is never created at a path
        // that was misread.
        EXPECT_THROW(PrivateTempFolder(), EInOutError);
        const TRun Run = RunStandin({"-c", "Get-AppxPackage"});
        EXPECT_EQ(Run.ExitCode, 1);
        EXPECT_TRUE(Run.Error.contains("UTF-8")) << Run.Error.constData();
        // Nothing may appear at the U+FFFD spelling of the path, which is where a lossy decoding
        // would have led.
        EXPECT_FALSE(QFileInfo::exists(Root.Path() + QStringLiteral("/bad\uFFFD")));
    }
    {
        // A backslash: what comes back from the Windows side names ".../bs/root", another folder.
        TFixtureRoot Root(QStringLiteral("bs\\root"));
        // The root's last folder is literally named 'bs\root'.
        Root.AddPackage(Calculator());
        EXPECT_TRUE(SystemRootProblem().contains(QStringLiteral("backslash"))) << SystemRootProblem().toStdString();
        // The temp folder must be refused on the same grounds as the root itself, so no code path
        // uses a root that failed the check.
        EXPECT_THROW(PrivateTempFolder(), EInOutError); // what is checked must be what is used
        // Elsewhere is the root's parent plus bs/root/Temp: the folder the Windows-style path in
        // the request would name if its backslash were read as a separator.
        const QString Elsewhere = Root.Path().section(QLatin1Char('/'), 0, -2) + QStringLiteral("/bs/root/Temp");
        QDir().mkpath(Elsewhere);
        const TRun Run = RunStandin(
            {"-c", QStringLiteral("Get-AppxPackage | Out-String -Width 2000 > '%1\\Temp\\temp-applist.txt'").arg(Root.Path())});
        EXPECT_EQ(Run.ExitCode, 1);
        EXPECT_TRUE(Run.Error.contains("backslash")) << Run.Error.constData();
        // Nothing may have been written into the folder the backslash path names instead of the
        // root.
        EXPECT_TRUE(QDir(Elsewhere).isEmpty());
        // A removal of every package by '*' is refused too, and the store's one folder is still
        // there afterwards.
        EXPECT_EQ(RunStandin({"-c", "Get-AppxPackage * | Remove-AppxPackage"}).ExitCode, 1);
        EXPECT_EQ(QDir(Root.StorePath()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
    }
}

TEST(SystemRoot, TheFirstStartSeedsTheRootFromTheDemo)
{
    QTemporaryDir Demo;
    // The demo holds one store folder, a registry file using @HOME@, a README.md, and a relative
    // link in Program Files.
    QDir().mkpath(Demo.filePath(QStringLiteral("Program Files/WindowsApps/Contoso.Notes")));
    QFile Registry(Demo.filePath(QStringLiteral("registry.reg")));
    ASSERT_TRUE(Registry.open(QIODevice::WriteOnly));
    Registry.write("\"Personal\"=\"@HOME@/Documents\"\n");
    Registry.close();
    QFile(Demo.filePath(QStringLiteral("README.md"))).open(QIODevice::WriteOnly);
    // The link target is relative, so it stays valid when the tree is copied elsewhere as a link.
    ASSERT_TRUE(MakeLink(QStringLiteral("WindowsApps/Contoso.Notes"), Demo.filePath(QStringLiteral("Program Files/Linked"))));

    TFixtureRoot Root;
    // The fixture's root is deleted first, so SeedSystemRoot starts with no root at all.
    QDir(Root.Path()).removeRecursively();
    ASSERT_TRUE(SeedSystemRoot(Demo.path()));
    EXPECT_TRUE(QDir(Root.StorePath() + QStringLiteral("/Contoso.Notes")).exists());
    // Links are copied as links, not followed into copies of their targets.
    EXPECT_TRUE(QFileInfo(Root.Path() + QStringLiteral("/Program Files/Linked")).isSymLink());
    // README.md is part of the demo folder but not copied into the root.
    EXPECT_FALSE(QFile::exists(Root.Path() + QStringLiteral("/README.md")));
    QFile Seeded(Root.Path() + QStringLiteral("/registry.reg"));
    ASSERT_TRUE(Seeded.open(QIODevice::ReadOnly));
    // @HOME@ in registry.reg is replaced by the home path in its file-name encoding; the rest of
    // the line stays as it was.
    EXPECT_EQ(Seeded.readAll(), "\"Personal\"=\"" + QFile::encodeName(QDir::homePath()) + "/Documents\"\n");
    struct stat Info {};
    // ::stat reports the mode of Temp; SeedSystemRoot must create it with owner-only permissions.
    ASSERT_EQ(::stat(QFile::encodeName(Root.Path() + QStringLiteral("/Temp")).constData(), &Info), 0);
    EXPECT_EQ(Info.st_mode & 0777, 0700u);

    // Once there, the system root is the user's: it is never seeded again.
    QFile::remove(Root.Path() + QStringLiteral("/registry.reg"));
    // Once a store exists, seeding returns false and does not bring back the deleted registry.reg.
    EXPECT_FALSE(SeedSystemRoot(Demo.path()));
    EXPECT_FALSE(QFile::exists(Root.Path() + QStringLiteral("/registry.reg")));
    // A missing demo also returns false without touching the root.
    EXPECT_FALSE(SeedSystemRoot(Demo.filePath(QStringLiteral("missing"))));
    // Also when the user uninstalled every package: the store is there, empty.
    QDir(Root.StorePath() + QStringLiteral("/Contoso.Notes")).removeRecursively();
    // An empty store still counts as existing, so the root is not seeded again.
    EXPECT_FALSE(SeedSystemRoot(Demo.path()));

    // A root an earlier start left without a store (only its Temp/, say) is seeded around what
    // it holds, from a demo reached through a link as well.
    QDir(Root.Path()).removeRecursively();
    // A root holding only Temp, made private by MakePrivateFolder, and the user's own
    // registry.reg.
    QDir().mkpath(Root.Path());
    ASSERT_NO_THROW(MakePrivateFolder(Root.Path() + QStringLiteral("/Temp"), QStringLiteral("Temp")));
    Root.WriteFile(QStringLiteral("registry.reg"), "the user's own");
    const QString Linked = Root.Path() + QStringLiteral("/../demo-link");
    ASSERT_TRUE(MakeLink(Demo.path(), Linked));
    // The demo is reached through a link, and seeding must still succeed and fill the missing
    // store.
    ASSERT_TRUE(SeedSystemRoot(Linked));
    EXPECT_TRUE(QDir(Root.StorePath() + QStringLiteral("/Contoso.Notes")).exists());
    // The store is copied as a real folder, not as a link into the demo.
    EXPECT_FALSE(QFileInfo(Root.StorePath()).isSymLink());
    // Files the root already holds are kept as they are: the demo's registry.reg does not
    // overwrite the user's.
    EXPECT_EQ(ReadFileBytes(Root.Path() + QStringLiteral("/registry.reg")), QByteArray("the user's own"));
    EXPECT_FALSE(QFile::exists(Root.Path() + QStringLiteral("/README.md")));
    // The demo link lies outside the root, so it is removed by hand.
    QFile::remove(Linked);
}

namespace {

// The value of Key in the block of the package named Name, as the list prints it.
QString ListedValue(const QStringList &Lines, const QString &Name, const QString &Key)
{
    // A line without ' : ', such as a blank separator or an indented continuation, closes the
    // current block. A Name line opens a block when its value equals Name, and the first matching
    // Key inside that block is returned.
    bool InBlock = false;
    for (const QString &Line : Lines) {
        // For 'Dependencies      : {A}', Colon is 17, so LineKey trims to 'Dependencies' and Value
        // is '{A}'. Only the first line of a wrapped value is returned.
        const qsizetype Colon = Line.indexOf(QLatin1String(" : "));
        if (Colon < 0) {
            InBlock = false;
            continue;
        }
        const QString LineKey = Line.left(Colon).trimmed(), Value = Line.mid(Colon + 3);
        if (LineKey == QLatin1String("Name"))
            InBlock = Value == Name;
        else if (InBlock && LineKey == Key)
            return Value;
    }
    // Returned when the package or the key is absent, which the dependency tests use for a package
    // with no Dependencies line.
    return QStringLiteral("(not listed)");
}

// VCLibs() with its state cleared, so the copy is neither non-removable nor given a preset status,
// in the architecture asked for.
TFixturePackage Framework(const QString &Architecture)
{
    TFixturePackage P = VCLibs();
    P.State.clear();
    P.Architecture = Architecture;
    return P;
}

} // namespace

TEST(StandinStore, ADependencyResolvesToAPackageTheDependentCanUse)
{
    // As Windows resolves it: the dependent's own architecture, else a neutral package; a
    // neutral dependent takes the system's own architecture (x64). Another architecture never
    // serves, and a dependency nothing serves leaves the dependent with a dependency issue.
    struct Case
    {
        // The description printed when a case fails.
        const char *What;
        // The app's architecture; 'neutral' makes it take the system's x64 framework.
        QString Dependent;
        // Framework architectures installed, in the order they are added.
        QStringList Installed;
        QString Resolved; // the architecture of the framework listed; empty for none
    };
    const Case Cases[] = {
        {"its own architecture first", "x64", {"x86", "neutral", "x64"}, "x64"},
        {"a neutral one serves any", "x64", {"x86", "neutral"}, "neutral"},
        {"another architecture serves none", "x64", {"x86"}, ""},
        {"an x86 app", "x86", {"x64", "x86"}, "x86"},
        {"an x86 app beside an x64 framework", "x86", {"x64"}, ""},
        {"a neutral app", "neutral", {"x86", "x64"}, "x64"},
        {"nothing installed", "x64", {}, ""},
    };
    // A fresh root per case, so only that case's app and frameworks are in the store.
    for (const Case &C : Cases) {
        TFixtureRoot Root;
        TFixturePackage App = Calculator();
        App.Architecture = C.Dependent;
        Root.AddPackage(App);
        QString Expected = QStringLiteral("(not listed)"); // no Dependencies line at all
        for (const QString &Architecture : C.Installed) {
            const QString Folder = Root.AddPackage(Framework(Architecture));
            // Only the framework whose architecture equals Resolved sets the expected value; with
            // Resolved empty no architecture matches, and the expected value stays '(not listed)'.
            if (Architecture == C.Resolved)
                Expected = QLatin1Char('{') + ReadStorePackage(Folder).FullName() + QLatin1Char('}');
        }
        // The list is formatted straight from ReadPackageStore with FormatPackageList, without
        // running the executable.
        const QStringList Lines = FormatPackageList(ReadPackageStore(Root.StorePath()));
        EXPECT_EQ(ListedValue(Lines, App.Name, QStringLiteral("Dependencies")), Expected) << C.What;
        // An unresolved dependency must also turn the app's Status into DependencyIssue; a
        // resolved one leaves it Ok.
        EXPECT_EQ(ListedValue(Lines, App.Name, QStringLiteral("Status")),
                  QLatin1String(C.Resolved.isEmpty() ? "DependencyIssue" : "Ok"))
            << C.What;
    }
}

TEST(StandinPowerShell, AFrameworkThatInstalledPackagesDependOnIsNotRemoved)
{
    TFixtureRoot Root;
    // The calculator is x64, so it uses the x64 framework, and the x86 one serves nothing.
    const QString App = Root.AddPackage(Calculator());
    const QString X64 = Root.AddPackage(Framework(QStringLiteral("x64"))),
                  X86 = Root.AddPackage(Framework(QStringLiteral("x86")));
    const QString X64Name = ReadStorePackage(X64).FullName(), AppName = ReadStorePackage(App).FullName();

    // Removing the framework in use must fail with 0x80073CF3 and a message naming both the
    // framework and the package that depends on it.
    TRun Run = RunStandin({"-c", QStringLiteral("Remove-AppxPackage -Package '%1'").arg(X64Name)});
    EXPECT_EQ(Run.ExitCode, 1);
    EXPECT_TRUE(Run.Error.contains("0x80073CF3")) << Run.Error.constData();
    EXPECT_TRUE(Run.Error.contains(
        QStringLiteral("Windows cannot remove framework %1 because package(s) %2 currently depends on the framework")
            .arg(X64Name, AppName)
            .toLocal8Bit()))
        << Run.Error.constData();
    EXPECT_TRUE(QFileInfo::exists(X64));

    // By name: the framework nothing uses goes, the one in use stays.
    Run = RunStandin({"-c", "Get-AppxPackage 'Microsoft.VCLibs.140.00' | Remove-AppxPackage"});
    // Exit 1 because one framework was refused, though the other one, which nothing uses, was
    // removed in the same run.
    EXPECT_EQ(Run.ExitCode, 1);
    EXPECT_TRUE(QFileInfo::exists(X64));
    EXPECT_FALSE(QFileInfo::exists(X86));

    // Once nothing depends on it, it goes.
    Run = RunStandin({"-c", QStringLiteral("Remove-AppxPackage -Package '%1'").arg(AppName)});
    // With the dependent gone, the same framework removal that failed before now succeeds.
    EXPECT_EQ(Run.ExitCode, 0) << Run.Error.constData();
    Run = RunStandin({"-c", QStringLiteral("Remove-AppxPackage -Package '%1'").arg(X64Name)});
    EXPECT_EQ(Run.ExitCode, 0) << Run.Error.constData();
    EXPECT_FALSE(QFileInfo::exists(X64));
}

TEST(StandinStore, KeepsTheInstallDateAndTheAppDataOfAPackage)
{
    TFixtureRoot Root;
    TFixturePackage Kept;
    // InstallDate holds an ISO timestamp, which FolderCreationTime must return as 2024-05-01 10:30
    // UTC.
    Kept.State = QStringLiteral("InstallDate=2024-05-01T10:30:00Z\n");
    const QString KeptFolder = Root.AddPackage(Kept);
    TFixturePackage Torn;
    Torn.Name = QStringLiteral("Contoso.Torn");
    // An unreadable date is ignored rather than parsed into something.
    Torn.State = QStringLiteral("InstallDate=yesterday\n");
    const QString TornFolder = Root.AddPackage(Torn);

    // The date the state keeps, as Windows keeps the folder's creation time; a date that is none
    // gives way to the folder's own birth time (where the file system keeps one), never to nonsense.
    const std::optional<TDateTime> Date = FolderCreationTime(KeptFolder);
    // The kept date is compared in milliseconds since the epoch, with UTC on both sides.
    ASSERT_TRUE(Date.has_value());
    EXPECT_EQ(DateTimeToUnixMSecs(*Date), QDateTime(QDate(2024, 5, 1), QTime(10, 30), Qt::UTC).toMSecsSinceEpoch());
    // Where the file system records a birth time, the torn package's date must be within an hour
    // of now; elsewhere nothing is checked.
    if (const std::optional<TDateTime> Birth = FolderCreationTime(TornFolder)) {
        EXPECT_NEAR(DateTimeToUnixMSecs(*Birth), QDateTime::currentMSecsSinceEpoch(), 60 * 60 * 1000);
    }
    // A missing folder has no creation time at all.
    EXPECT_FALSE(FolderCreationTime(Root.Path() + QStringLiteral("/missing")).has_value());
    ASSERT_TRUE(MakeLink(KeptFolder, Root.Path() + QStringLiteral("/linked")));
    EXPECT_FALSE(FolderCreationTime(Root.Path() + QStringLiteral("/linked")).has_value()); // a link is not a folder

    // A package's own data lives in the root's AppData; a family name that would lead elsewhere has none.
    struct TCase
    {
        // The name passed to PackageDataFolder.
        const char *FamilyName;
        // Whether a folder should be returned; when false, an empty string is expected.
        bool Found;
    };
    // Only a plain family name is accepted. Empty, '.', '..', and names holding a slash, a
    // backslash or a drive colon all get an empty result, because they would lead outside
    // Packages.
    const TCase Cases[] = {{"Contoso.Notes_8wekyb3d8bbwe", true},
                           {"", false},
                           {".", false},
                           {"..", false},
                           {"../../etc", false},
                           {"a\\..\\b", false},
                           {"c:x", false}};
    for (const TCase &C : Cases) {
        const QString Folder = PackageDataFolder(QLatin1String(C.FamilyName));
        // The returned folder is compared in NativePath form against
        // Root/AppData/Local/Packages/<name>.
        if (C.Found)
            EXPECT_EQ(NativePath(Folder), Root.Path() + QStringLiteral("/AppData/Local/Packages/") + QLatin1String(C.FamilyName));
        else
            EXPECT_TRUE(Folder.isEmpty()) << C.FamilyName;
    }
}

namespace {

// One publisher shared by ContosoPackage, ContosoFramework and Needs's default, so a dependency
// matches its framework unless a case passes another publisher.
const QString Contoso = QStringLiteral("CN=Contoso Software, O=Contoso Ltd., C=US");

// A package with the given name and version, the shared publisher, and default architecture and
// folder.
TFixturePackage ContosoPackage(const QString &Name, const QString &Version = QStringLiteral("1.0.0.0"))
{
    TFixturePackage P;
    P.Name = Name;
    P.Publisher = Contoso;
    P.Version = Version;
    return P;
}

// The same package with the Framework property set, so a dependent can resolve to it.
TFixturePackage ContosoFramework(const QString &Name, const QString &Version = QStringLiteral("1.0.0.0"))
{
    TFixturePackage P = ContosoPackage(Name, Version);
    P.PropertiesXml = QStringLiteral("<Framework>true</Framework>\n");
    return P;
}

// One dependency line requiring at least MinVersion from Publisher. The publisher is escaped so
// that a quote or ampersand in it cannot end the XML attribute.
QString Needs(const QString &Name, const QString &MinVersion = QStringLiteral("1.0.0.0"), const QString &Publisher = Contoso)
{
    return QStringLiteral("<PackageDependency Name=\"%1\" MinVersion=\"%2\" Publisher=\"%3\"/>\n")
        .arg(Name, MinVersion, Publisher.toHtmlEscaped());
}

// The listing uses CRLF line ends, so splitting on '\r\n' yields lines with no stray '\r'.
QStringList ListLines(const TRun &Run) { return QString::fromLocal8Bit(Run.Output).split(QStringLiteral("\r\n")); }

} // namespace

TEST(StandinPowerShell, ListsDependenciesAsWindowsPowerShellDoes)
{
    // An app that needs six frameworks and has two resource packages of its own.
    TFixtureRoot Root;
    TFixturePackage Photos = ContosoPackage(QStringLiteral("Contoso.Photos"));
    QStringList Frameworks;
    // Six frameworks are added first, and their full names are kept in that order for the expected
    // Dependencies value.
    for (int I = 1; I <= 6; ++I) {
        const TFixturePackage Framework = ContosoFramework(QStringLiteral("Contoso.Framework%1").arg(I));
        Frameworks.append(ReadStorePackage(Root.AddPackage(Framework)).FullName());
        Photos.DependenciesXml += Needs(Framework.Name);
    }
    Root.AddPackage(Photos);
    QStringList Resources;
    // Two neutral resource packages carry the app's name. Their full names follow the frameworks
    // in the Dependencies list.
    for (const char *Resource : {"split.language-ja", "split.scale-100"}) {
        TFixturePackage P = ContosoPackage(QStringLiteral("Contoso.Photos"));
        P.Architecture = QStringLiteral("neutral");
        P.ResourceId = QLatin1String(Resource);
        P.PropertiesXml = QStringLiteral("<ResourcePackage>true</ResourcePackage>\n");
        Resources.append(ReadStorePackage(Root.AddPackage(P)).FullName());
    }
    // The order the Dependencies value must follow: the six frameworks, then the two resource
    // packages.
    const QStringList All = Frameworks + Resources;

    struct TCase
    {
        const char *What;
        QString Command;
        QString Dependencies;
    };
    // The default limit of 4 gives '{a, b, c, d...}', with the dots glued to the fourth name and
    // no comma. A limit of -1 gives all eight names, and a limit of 2 gives '{a, b...}'.
    const TCase Cases[] = {
        {"four names, then three dots glued to the fourth", "Get-AppxPackage | Out-String -Width 2000",
         QLatin1Char('{') + All.mid(0, 4).join(QStringLiteral(", ")) + QStringLiteral("...}")},
        {"every name, asked for", "$FormatEnumerationLimit = -1; Get-AppxPackage | Out-String -Width 2000",
         QLatin1Char('{') + All.join(QStringLiteral(", ")) + QLatin1Char('}')},
        {"as many as the limit says", "$FormatEnumerationLimit = 2; Get-AppxPackage | Out-String -Width 2000",
         QLatin1Char('{') + All.mid(0, 2).join(QStringLiteral(", ")) + QStringLiteral("...}")},
    };
    for (const TCase &C : Cases) {
        const TRun Run = RunStandin({"-c", C.Command});
        ASSERT_EQ(Run.ExitCode, 0) << Run.Error.constData();
        const QStringList Lines = ListLines(Run);
        EXPECT_EQ(ListedValue(Lines, Photos.Name, QStringLiteral("Dependencies")), C.Dependencies) << C.What;
        // A framework that needs nothing has no Dependencies line; resource packages have no block.
        EXPECT_EQ(ListedValue(Lines, QStringLiteral("Contoso.Framework1"), QStringLiteral("Dependencies")),
                  QStringLiteral("(not listed)"))
            << C.What;
        // Seven blocks: the app and its six frameworks; the resource packages get no block of
        // their own.
        EXPECT_EQ(Lines.filter(QStringLiteral("PackageFullName")).size(), 7) << C.What;
        // 'split.' appears at most once: in the app's Dependencies line, and only when the limit
        // lets resource names show.
        EXPECT_TRUE(Lines.filter(QStringLiteral("split.")).size() <= 1) << C.What;
    }

    // Wider than Out-String's width: the line goes on in lines indented to where values start.
    const TRun Run = RunStandin({"-c", "$FormatEnumerationLimit = -1; Get-AppxPackage | Out-String -Width 200"});
    // The line is wider than the 200 columns allowed, so it must continue on further lines.
    const QStringList Lines = ListLines(Run);
    const qsizetype At = Lines.indexOf(QRegularExpression(QStringLiteral("^Dependencies +: .*")));
    ASSERT_GE(At, 0);
    const QString Whole = QStringLiteral("Dependencies      : {") + All.join(QStringLiteral(", ")) + QLatin1Char('}');
    EXPECT_EQ(Lines[At], Whole.left(200));
    // The first line takes 200 characters, and the next takes 20 blanks plus 180 more, so
    // continuation lines are indented to column 20 and are 200 wide as well.
    EXPECT_EQ(Lines[At + 1], QString(20, QLatin1Char(' ')) + Whole.mid(200, 180));
    // No line of the whole listing may be wider than the width given to Out-String.
    for (const QString &Line : Lines)
        EXPECT_LE(Line.size(), 200);
}

TEST(StandinStore, ADependencyIsServedByNameIgnoringCasePublisherAndLeastVersion)
{
    struct TCase
    {
        const char *What;
        // The raw PackageDependency line, as built by Needs.
        QString Asked; // the <PackageDependency> of the app
        // Frameworks added after the app, in order.
        QList<TFixturePackage> Installed;
        QString Resolved; // the version of the framework listed; empty for none
    };
    const TCase Cases[] = {
        {"the name in lower case",
         Needs(QStringLiteral("contoso.runtime")),
         {ContosoFramework(QStringLiteral("Contoso.Runtime"))},
         "1.0.0.0"},
        {"the name in upper case",
         Needs(QStringLiteral("CONTOSO.RUNTIME")),
         {ContosoFramework(QStringLiteral("Contoso.Runtime"))},
         "1.0.0.0"},
        {"the name as written",
         Needs(QStringLiteral("Contoso.Runtime")),
         {ContosoFramework(QStringLiteral("Contoso.Runtime"))},
         "1.0.0.0"},
        {"another publisher",
         Needs(QStringLiteral("Contoso.Runtime"), QStringLiteral("1.0.0.0"), QStringLiteral("CN=Someone Else")),
         {ContosoFramework(QStringLiteral("Contoso.Runtime"))},
         ""},
        {"an older version than asked for",
         Needs(QStringLiteral("Contoso.Runtime"), QStringLiteral("2.0.0.0")),
         {ContosoFramework(QStringLiteral("Contoso.Runtime"))},
         ""},
        {"the highest of those new enough",
         Needs(QStringLiteral("Contoso.Runtime"), QStringLiteral("2.0.0.0")),
         {ContosoFramework(QStringLiteral("Contoso.Runtime"), QStringLiteral("2.10.0.0")),
          ContosoFramework(QStringLiteral("Contoso.Runtime"), QStringLiteral("2.9.0.0"))},
         "2.10.0.0"},
    };
    for (const TCase &C : Cases) {
        TFixtureRoot Root;
        TFixturePackage App = ContosoPackage(QStringLiteral("Contoso.App"));
        App.DependenciesXml = C.Asked;
        Root.AddPackage(App);
        QString Expected = QStringLiteral("(not listed)");
        for (const TFixturePackage &P : C.Installed) {
            const QString Folder = Root.AddPackage(P);
            // Frameworks are told apart by version, so the one whose version equals Resolved
            // supplies the expected full name.
            if (P.Version == C.Resolved)
                Expected = QLatin1Char('{') + ReadStorePackage(Folder).FullName() + QLatin1Char('}');
        }
        const QStringList Lines = FormatPackageList(ReadPackageStore(Root.StorePath()));
        EXPECT_EQ(ListedValue(Lines, App.Name, QStringLiteral("Dependencies")), Expected) << C.What;
        // As in the architecture test, an unresolved dependency must turn the app's Status into
        // DependencyIssue.
        EXPECT_EQ(ListedValue(Lines, App.Name, QStringLiteral("Status")),
                  QLatin1String(C.Resolved.isEmpty() ? "DependencyIssue" : "Ok"))
            << C.What;
    }
}

TEST(StandinPowerShell, AFrameworkIsKeptWhateverTheCaseItsDependentNamesItIn)
{
    // Whatever case the dependent names the framework in, the framework must count as in use.
    for (const char *Asked : {"hostile.n0001", "HOSTILE.N0001", "Hostile.N0001"}) {
        TFixtureRoot Root;
        // The framework is added before the app, so the app's dependency can resolve to it.
        const QString Framework = Root.AddPackage(ContosoFramework(QStringLiteral("Hostile.N0001")));
        TFixturePackage App = ContosoPackage(QStringLiteral("Contoso.App"));
        App.DependenciesXml = Needs(QLatin1String(Asked));
        Root.AddPackage(App);
        const TRun Run =
            RunStandin({"-c", QStringLiteral("Remove-AppxPackage -Package '%1'").arg(ReadStorePackage(Framework).FullName())});
        // Removal by full name is refused with 0x80073CF3, and the framework's folder stays.
        EXPECT_EQ(Run.ExitCode, 1) << Asked;
        EXPECT_TRUE(Run.Error.contains("0x80073CF3")) << Asked << Run.Error.constData();
        EXPECT_TRUE(QFileInfo::exists(Framework)) << Asked;
    }
}

TEST(StandinPowerShell, APackageWhoseRegistrationIsBrokenIsReportedBesideAWholeList)
{
    TFixtureRoot Root;
    Root.AddPackage(ContosoPackage(QStringLiteral("Contoso.Notes")));
    TFixturePackage Damaged = ContosoPackage(QStringLiteral("Contoso.Damaged"));
    // Registration=Broken in the state marks this package's registration as damaged.
    Damaged.State = QStringLiteral("Registration=Broken\n");
    const QString DamagedName = ReadStorePackage(Root.AddPackage(Damaged)).FullName();
    Root.AddPackage(ContosoPackage(QStringLiteral("Contoso.Tasks")));
    const QString ListFile = Root.Path() + QStringLiteral("/list.txt");

    const TRun Run = RunStandin({"-c", "Get-AppxPackage  | Out-String -Width 2000 > '" + ListFile + "'"});
    // Exit code 1 for the error record, the list written whole all the same.
    EXPECT_EQ(Run.ExitCode, 1);
    // The message starts with 'Get-AppxPackage :' and the damaged package's full name, and later
    // carries a FullyQualifiedErrorId line.
    const QString Error = QString::fromLocal8Bit(Run.Error);
    EXPECT_TRUE(Error.startsWith(QStringLiteral("Get-AppxPackage : The registration of package %1 is damaged").arg(DamagedName)))
        << Run.Error.constData();
    EXPECT_TRUE(Error.contains(QStringLiteral("FullyQualifiedErrorId : PackageRegistrationDamaged"))) << Run.Error.constData();
    const QString Text = DecodeText(ReadFileBytes(ListFile));
    // The file still ends like a whole listing, with the usual blank lines after the last block.
    EXPECT_TRUE(Text.endsWith(QStringLiteral("Status            : Ok\r\n\r\n\r\n")));
    // Two blocks, those of the sound packages; the damaged one is reported on standard error only.
    EXPECT_EQ(Text.count(QStringLiteral("PackageFullName")), 2);
    EXPECT_FALSE(Text.contains(QStringLiteral("Contoso.Damaged")));
}

TEST(StandinPowerShell, ARemovalTakesAsLongAsThePackageSaysAndAStopEndsItWithNothingRemoved)
{
    TFixtureRoot Root;
    TFixturePackage Game = ContosoPackage(QStringLiteral("Contoso.Game"));
    // RemovalSeconds=600 makes the removal take ten minutes.
    Game.State = QStringLiteral("RemovalSeconds=600\n");
    const QString Folder = Root.AddPackage(Game);
    QProcess Process;
    Process.start(ExecutableDir() + QStringLiteral("/powershell"),
                  {"-c", QStringLiteral("Remove-AppxPackage -Package '%1'").arg(ReadStorePackage(Folder).FullName())});
    // QProcess is used directly instead of RunStandin, so the test can watch the run while it is
    // still going and stop it.
    ASSERT_TRUE(Process.waitForStarted(30000));
    // Still at it well after it started (it has ten minutes to go), with the package in place.
    EXPECT_FALSE(Process.waitForFinished(1000));
    // One second in, the package folder is still there, so nothing is deleted before the wait
    // ends.
    EXPECT_TRUE(QFileInfo::exists(Folder));
    // The process is killed mid-wait, and the folder must survive intact.
    Process.kill();
    EXPECT_TRUE(Process.waitForFinished(30000));
    EXPECT_TRUE(QFileInfo::exists(Folder));

    // A short one goes through.
    QFile State(Folder + QStringLiteral("/AppxState.ini"));
    // Truncate replaces the state file, so only the short removal time is left in it.
    ASSERT_TRUE(State.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // A fractional number of seconds is accepted, so this removal ends within RunStandin's wait.
    State.write("RemovalSeconds=0.2\n");
    State.close();
    const TRun Run =
        RunStandin({"-c", QStringLiteral("Remove-AppxPackage -Package '%1'").arg(ReadStorePackage(Folder).FullName())});
    EXPECT_EQ(Run.ExitCode, 0) << Run.Error.constData();
    EXPECT_FALSE(QFileInfo::exists(Folder));
}

TEST(StandinPowerShell, AnAppsResourcePackagesAndDataGoWithIt)
{
    TFixtureRoot Root;
    const QString App = Root.AddPackage(ContosoPackage(QStringLiteral("Contoso.Photos")));
    TFixturePackage Resource = ContosoPackage(QStringLiteral("Contoso.Photos"));
    Resource.Architecture = QStringLiteral("neutral");
    // The resource package shares the app's name and differs from it in architecture and resource
    // id.
    Resource.ResourceId = QStringLiteral("split.scale-100");
    Resource.PropertiesXml = QStringLiteral("<ResourcePackage>true</ResourcePackage>\n");
    const QString ResourceFolder = Root.AddPackage(Resource);
    const TStorePackage Identity = ReadStorePackage(App);
    Root.WriteFile(QStringLiteral("AppData/Local/Packages/%1/Settings/settings.dat").arg(Identity.FamilyName()),
                   "kept until it goes");

    // Each pass adds the app, its resource package and the data again, so both commands start from
    // the same state; in the first pass this repeats what was set up above.
    for (const QString &Command : {QStringLiteral("Get-AppxPackage 'Contoso.Photos' | Remove-AppxPackage"),
                                   QStringLiteral("Remove-AppxPackage -Package '%1'").arg(Identity.FullName())}) {
        Root.AddPackage(ContosoPackage(QStringLiteral("Contoso.Photos")));
        Root.AddPackage(Resource);
        Root.WriteFile(QStringLiteral("AppData/Local/Packages/%1/Settings/settings.dat").arg(Identity.FamilyName()),
                       "kept until it goes");
        const TRun Run = RunStandin({"-c", Command});
        EXPECT_EQ(Run.ExitCode, 0) << Command.toStdString() << Run.Error.constData();
        // Both removal forms must take the app, its resource package and its data folder together.
        EXPECT_FALSE(QFileInfo::exists(App)) << Command.toStdString();
        EXPECT_FALSE(QFileInfo::exists(ResourceFolder)) << Command.toStdString();
        EXPECT_FALSE(QFileInfo::exists(Root.Path() + QStringLiteral("/AppData/Local/Packages/") + Identity.FamilyName()))
            << Command.toStdString();
    }
}

namespace {

// The names of the packages the stand-in lists for this user.
QStringList Listed()
{
    // Reads the store at PackageStorePath(), which depends on the fixture root alive at the time
    // of the call.
    QStringList Names;
    for (const TStorePackage &P : ReadPackageStore(PackageStorePath()))
        Names.append(P.Name);
    return Names;
}

TRun Register(const QString &Manifest)
{
    // -DisableDevelopmentMode is required; without it the request is unknown and exits 1, as the
    // last check of the next test shows.
    return RunStandin({"-c", QStringLiteral("Add-AppxPackage -Register '%1' -DisableDevelopmentMode").arg(Manifest)});
}

// A manifest's path as the program sends it: the install folder Windows-style, then the file.
QString ManifestOf(const QString &Folder)
{
    // The copy is changed, not the caller's folder: forward slashes become backslashes, and the
    // manifest name is appended.
    return QString(Folder).replace(QLatin1Char('/'), QLatin1Char('\\')) + QStringLiteral("\\AppxManifest.xml");
}

} // namespace

TEST(StandinPowerShell, APackageKeptForOthersLeavesOnlyThisUserAndRegistersAgainFromItsFiles)
{
    TFixtureRoot Root;
    TFixturePackage Weather = Calculator();
    Weather.Name = QStringLiteral("Microsoft.BingWeather");
    Weather.DependenciesXml.clear();
    // Provisioned=True keeps the files after this user's removal.
    Weather.State = QStringLiteral("Provisioned=True\n");
    const QString WeatherFolder = Root.AddPackage(Weather);
    TFixturePackage Solitaire = Weather;
    Solitaire.Name = QStringLiteral("Microsoft.Solitaire");
    // InstalledForOtherUsers=True also keeps the files after removal.
    Solitaire.State = QStringLiteral("InstalledForOtherUsers=True\n");
    const QString SolitaireFolder = Root.AddPackage(Solitaire);
    TFixturePackage Plain = Weather;
    Plain.Name = QStringLiteral("Contoso.Plain");
    Plain.State.clear();
    const QString PlainFolder = Root.AddPackage(Plain);
    const TStorePackage WeatherPackage = ReadStorePackage(WeatherFolder);
    // The Weather data must go with this user's removal although the package's files stay.
    Root.WriteFile(QStringLiteral("AppData/Local/Packages/%1/Settings/settings.dat").arg(WeatherPackage.FamilyName()), "mine");

    // Removed for this user: the registration and this user's data go, the files stay.
    for (const QString &Folder : {WeatherFolder, SolitaireFolder, PlainFolder}) {
        const TRun Run =
            RunStandin({"-c", QStringLiteral("Remove-AppxPackage -Package '%1'").arg(ReadStorePackage(Folder).FullName())});
        EXPECT_EQ(Run.ExitCode, 0) << Run.Error.constData();
    }
    EXPECT_TRUE(Listed().isEmpty());
    EXPECT_TRUE(QFile::exists(WeatherFolder + QStringLiteral("/AppxManifest.xml")));
    EXPECT_TRUE(QFile::exists(SolitaireFolder + QStringLiteral("/AppxManifest.xml")));
    // The plain package, kept for no one, loses its folder entirely.
    EXPECT_FALSE(QFileInfo::exists(PlainFolder));
    EXPECT_FALSE(QFileInfo::exists(Root.Path() + QStringLiteral("/AppData/Local/Packages/") + WeatherPackage.FamilyName()));

    // What Windows registers again, and what it refuses, in turn.
    Root.WriteFile(QStringLiteral("Elsewhere/AppxManifest.xml"),
                   ReadFileBytes(WeatherFolder + QStringLiteral("/AppxManifest.xml")));
    TFixturePackage Renamed = Weather; // a folder of the store whose manifest names another version
    // The folder is named for version 11.2210.0.1, while the manifest copied with it still says
    // 11.2210.0.0.
    Renamed.Folder = WeatherPackage.FullName().replace(QStringLiteral("11.2210.0.0"), QStringLiteral("11.2210.0.1"));
    // RegisteredForThisUser=False keeps this package out of the list, so the cases that follow
    // start from an empty list.
    Renamed.State = QStringLiteral("RegisteredForThisUser=False\n");
    const QString RenamedFolder = Root.AddPackage(Renamed);
    struct TCase
    {
        const char *What;
        QString Manifest;
        int ExitCode;
        const char *Says;
        QStringList ListedAfter;
    };
    // The cases run in order, and each builds on the one before. Weather, once registered again,
    // is refused a second time with 0x80073CFB. Forward slashes work as well as backslashes. A
    // manifest outside the store, one reached by '..' out of it, one whose files are gone, and a
    // file that is not a manifest are all refused with 0x80073CF0. A folder whose name disagrees
    // with the manifest's identity gets 0x80073CF6.
    const TCase Cases[] = {
        {"kept for new users", ManifestOf(WeatherFolder), 0, "", {"Microsoft.BingWeather"}},
        {"registered already", ManifestOf(WeatherFolder), 1, "0x80073CFB", {"Microsoft.BingWeather"}},
        {"kept for other users, forward slashes",
         SolitaireFolder + QStringLiteral("/AppxManifest.xml"),
         0,
         "",
         {"Microsoft.BingWeather", "Microsoft.Solitaire"}},
        {"outside the store",
         ManifestOf(Root.Path() + QStringLiteral("/Elsewhere")),
         1,
         "0x80073CF0",
         {"Microsoft.BingWeather", "Microsoft.Solitaire"}},
        {"out of the store by ..",
         ManifestOf(WeatherFolder + QStringLiteral("/../../../Elsewhere")),
         1,
         "0x80073CF0",
         {"Microsoft.BingWeather", "Microsoft.Solitaire"}},
        {"its files are gone", ManifestOf(PlainFolder), 1, "0x80073CF0", {"Microsoft.BingWeather", "Microsoft.Solitaire"}},
        {"not a manifest",
         WeatherFolder + QStringLiteral("/AppxState.ini"),
         1,
         "0x80073CF0",
         {"Microsoft.BingWeather", "Microsoft.Solitaire"}},
        {"an identity that is not its folder's",
         ManifestOf(RenamedFolder),
         1,
         "0x80073CF6",
         {"Microsoft.BingWeather", "Microsoft.Solitaire"}},
    };
    for (const TCase &C : Cases) {
        const TRun Run = Register(C.Manifest);
        EXPECT_EQ(Run.ExitCode, C.ExitCode) << C.What << ": " << Run.Error.constData();
        EXPECT_TRUE(Run.Error.contains(C.Says)) << C.What << ": " << Run.Error.constData();
        // The list grows only with the registrations that succeed, so after a refusal it is the
        // same as before.
        EXPECT_EQ(Listed(), C.ListedAfter) << C.What;
    }
    // Without -DisableDevelopmentMode it is no request the stand-in knows.
    EXPECT_EQ(RunStandin({"-c", QStringLiteral("Add-AppxPackage -Register '%1'").arg(ManifestOf(SolitaireFolder))}).ExitCode, 1);
}

TEST(StandinPowerShell, AManifestReachedThroughALinkIsNotRegistered)
{
    TFixtureRoot Root;
    TFixturePackage Weather = Calculator();
    Weather.DependenciesXml.clear();
    // Provisioned but not registered for this user, so Listed starts empty.
    Weather.State = QStringLiteral("Provisioned=True\nRegisteredForThisUser=False\n");
    Weather.Folder = QStringLiteral("../../Projects/Weather");
    const QString Project = QDir::cleanPath(Root.AddPackage(Weather));
    const QString InStore = Root.StorePath() + QLatin1Char('/') + ReadStorePackage(Project).FullName();
    // The store entry named after the full name is a link to the project folder outside the store.
    ASSERT_TRUE(MakeLink(Project, InStore));
    // The manifest path goes through that link, and the registration is refused with 0x80073CF0.
    const TRun Run = Register(ManifestOf(InStore));
    EXPECT_EQ(Run.ExitCode, 1);
    EXPECT_TRUE(Run.Error.contains("0x80073CF0")) << Run.Error.constData();
    EXPECT_TRUE(Listed().isEmpty());
}

TEST(StandinPowerShell, AResetEmptiesTheAppsDataFolderAndNothingBeyondIt)
{
    TFixtureRoot Root;
    TFixturePackage Calc = Calculator();
    Calc.DependenciesXml.clear();
    const TStorePackage Package = ReadStorePackage(Root.AddPackage(Calc));
    const QString Data = QStringLiteral("AppData/Local/Packages/") + Package.FamilyName();
    Root.WriteFile(Data + QStringLiteral("/Settings/settings.dat"), "mine");
    Root.WriteFile(Data + QStringLiteral("/LocalState/notes.txt"), "mine");
    const QString Reset = QStringLiteral("Reset-AppxPackage -Package '%1'").arg(Package.FullName());
    // Writes the registry's CurrentBuildNumber, which decides whether Reset-AppxPackage exists at
    // all.
    auto WindowsBuild = [&](const char *Build) {
        Root.WriteRegistry(QStringLiteral("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion]\n"
                                          "\"CurrentBuildNumber\"=\"%1\"\n")
                               .arg(QLatin1String(Build)));
    };

    WindowsBuild("22631"); // Windows 11
    // The reset must succeed and empty the data folder while the app stays registered.
    TRun Run = RunStandin({"-c", Reset});
    EXPECT_EQ(Run.ExitCode, 0) << Run.Error.constData();
    EXPECT_TRUE(QDir(Root.Path() + QLatin1Char('/') + Data).isEmpty());
    EXPECT_EQ(Listed(), QStringList({"Microsoft.WindowsCalculator"})); // the app stays

    // A full name with x86 instead of x64 names no installed package, so the reset fails with
    // 0x80073CF1.
    Run = RunStandin({"-c", QStringLiteral("Reset-AppxPackage -Package '%1'")
                                .arg(Package.FullName().replace(QStringLiteral("x64"), QStringLiteral("x86")))});
    EXPECT_EQ(Run.ExitCode, 1);
    EXPECT_TRUE(Run.Error.contains("0x80073CF1")) << Run.Error.constData();

    // Windows 10: PowerShell has no such command, and says so as of any unknown word.
    Root.WriteFile(Data + QStringLiteral("/Settings/settings.dat"), "mine");
    // On this build the reset must fail as an unknown command and leave the data file in place.
    WindowsBuild("19045");
    Run = RunStandin({"-c", Reset});
    EXPECT_EQ(Run.ExitCode, 1);
    EXPECT_TRUE(Run.Error.contains("is not recognized") && Run.Error.contains("CommandNotFoundException"))
        << Run.Error.constData();
    // The data file written again after the first reset is still there, so nothing was cleared.
    EXPECT_TRUE(QFile::exists(Root.Path() + QLatin1Char('/') + Data + QStringLiteral("/Settings/settings.dat")));
}

TEST(StandinPowerShell, AResetNeverClearsThroughALink)
{
    TFixtureRoot Root;
    TFixturePackage Calc = Calculator();
    Calc.DependenciesXml.clear();
    const TStorePackage Package = ReadStorePackage(Root.AddPackage(Calc));
    const QString Reset = QStringLiteral("Reset-AppxPackage -Package '%1'").arg(Package.FullName());
    // Outside holds a copy of the family folder's shape plus a loose file, to show whether a reset
    // reaches beyond the data.
    Root.WriteFile(QStringLiteral("Outside/%1/keep.txt").arg(Package.FamilyName()), "theirs");
    Root.WriteFile(QStringLiteral("Outside/kept.txt"), "theirs");

    // A link inside the data goes as itself; a link at any level above it stops the reset.
    Root.WriteFile(QStringLiteral("AppData/Local/Packages/%1/Settings/settings.dat").arg(Package.FamilyName()), "mine");
    // The family data folder under the root.
    const QString Family = Root.Path() + QStringLiteral("/AppData/Local/Packages/") + Package.FamilyName();
    // A link named Shared inside the data points to Outside. The reset must remove the link as an
    // entry, not what it points at.
    ASSERT_TRUE(MakeLink(Root.Path() + QStringLiteral("/Outside"), Family + QStringLiteral("/Shared")));
    TRun Run = RunStandin({"-c", Reset});
    EXPECT_EQ(Run.ExitCode, 0) << Run.Error.constData();
    // The family folder is empty, yet Outside/kept.txt remains, so the link was not followed.
    EXPECT_TRUE(QDir(Family).isEmpty());
    EXPECT_TRUE(QFile::exists(Root.Path() + QStringLiteral("/Outside/kept.txt")));

    // Packages itself is replaced by a link to Outside, so the family path leads to
    // Outside/<family>.
    ASSERT_TRUE(QDir(Root.Path() + QStringLiteral("/AppData/Local/Packages")).removeRecursively());
    ASSERT_TRUE(MakeLink(Root.Path() + QStringLiteral("/Outside"), Root.Path() + QStringLiteral("/AppData/Local/Packages")));
    Run = RunStandin({"-c", Reset});
    EXPECT_EQ(Run.ExitCode, 1);
    // The reset stops with 'not a folder of its own' and leaves keep.txt in Outside.
    EXPECT_TRUE(Run.Error.contains("not a folder of its own")) << Run.Error.constData();
    EXPECT_TRUE(QFile::exists(Root.Path() + QStringLiteral("/Outside/%1/keep.txt").arg(Package.FamilyName())));
}
