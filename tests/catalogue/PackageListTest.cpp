/*
 * Tests the package catalogue from single lines up to the running system: SplitPropertyLine cuts
 * one "Key : Value" line, TAppPackage::LoadFrom fills a record from a block of such lines, and
 * ParseAppPackages cuts the query output into blocks at empty lines. GetAppPackages and
 * QueryPackageList run the listing against a TFixtureRoot and its fixture packages, through a list
 * file and a lock file in the root's Temp folder. Several tests check what is left in that folder
 * afterwards and what happens when its path is blocked. Tests that change PAKVISTA_POWERSHELL or
 * TEMP put the earlier value back before checking, and removal with IsPackageInstalled comes last.
 */
#include "FixtureRoot.h"
#include "Platform.Exceptions.h"
#include "Platform.Files.h"
#include "Platform.Startup.h"
#include "Tesk.UWP.h"
#include "TestSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Two lines of one package block: a padded Name line and a Status line with a single space before
// its colon, so the parser cannot rely on aligned columns.
QStringList Block(const char *Name) { return {QStringLiteral("Name              : ") + QLatin1String(Name), QStringLiteral("Status : Ok")}; }

} // namespace

// The key is the text before the first colon with its spaces removed, inner ones too, while a tab
// stays. The value loses leading blanks but keeps trailing ones, a blank value becomes empty, and
// a line without a colon returns false; the InstallLocation case shows that later colons stay in
// the value.
TEST(SplitPropertyLine, CutsKeyAndValue)
{
    struct Case { QString Line; bool Splits; QString Key, Value; };
    const Case Cases[] = {
        {"Name              : Contoso.App", true, "Name", "Contoso.App"},
        {"ResourceId        :", true, "ResourceId", ""},
        {"ResourceId        :    ", true, "ResourceId", ""},
        {R"(InstallLocation   : C:\Program Files\WindowsApps\X)", true, "InstallLocation", R"(C:\Program Files\WindowsApps\X)"},
        {"Install Location : x ", true, "InstallLocation", "x "},
        {"Name\t: x", true, "Name\t", "x"},
        {"no colon here", false, "", ""},
        {"", false, "", ""},
    };
    // Key starts out non-empty, and only lines that split are checked afterwards, so what Key and
    // Value hold after a false return is left open.
    QString Key = QStringLiteral("left from an earlier line"), Value;
    for (const Case &C : Cases) {
        ASSERT_EQ(SplitPropertyLine(C.Line, Key, Value), C.Splits) << C.Line.toStdString();
        if (C.Splits) {
            EXPECT_EQ(Key, C.Key) << C.Line.toStdString();
            EXPECT_EQ(Value, C.Value) << C.Line.toStdString();
        }
    }
}

// Keys match the table case-sensitively, so the lower-case name line is skipped, a line without a
// colon is skipped, and a key seen twice keeps its last value. These cases read TRUE, true, 1 and
// -1 as true, and False and yes as false.
TEST(LoadFrom, FillsFieldsByTheKeyTable)
{
    TAppPackage P;
    P.LoadFrom({
        "Name              : Contoso.Notes",
        "name              : lower-case key is ignored",
        "Publisher         : CN=Contoso",
        "Architecture      : X64",
        "ResourceId        :",
        "Version           : 1.2.3.4",
        "PackageFullName   : Contoso.Notes_1.2.3.4_x64__abc",
        R"(InstallLocation   : C:\Program Files\WindowsApps\Contoso Notes)",
        "  continued on a line without a colon",
        "IsFramework       : TRUE",
        "PackageFamilyName : Contoso.Notes_abc",
        "PublisherId       : abc",
        "IsResourcePackage : 1",
        "IsBundle          : -1",
        "IsDevelopmentMode : yes",
        "NonRemovable      : False",
        "Dependencies      : {Microsoft.VCLibs}",
        "IsPartiallyStaged : true",
        "SignatureKind     : Store",
        "Status            : Ok",
        "Status            : Tampered",
    });
    EXPECT_EQ(P.Name, QStringLiteral("Contoso.Notes"));
    EXPECT_EQ(P.Publisher, QStringLiteral("CN=Contoso"));
    EXPECT_EQ(P.Architecture, QStringLiteral("X64"));
    // An empty ResourceId line yields an empty string.
    EXPECT_EQ(P.ResourceID, QString());
    EXPECT_EQ(P.Version, QStringLiteral("1.2.3.4"));
    EXPECT_EQ(P.PackageFullName, QStringLiteral("Contoso.Notes_1.2.3.4_x64__abc"));
    EXPECT_EQ(P.InstallLocation, QStringLiteral(R"(C:\Program Files\WindowsApps\Contoso Notes)"));
    EXPECT_TRUE(P.IsFramework);
    EXPECT_EQ(P.PackageFamilyName, QStringLiteral("Contoso.Notes_abc"));
    EXPECT_EQ(P.PublisherID, QStringLiteral("abc"));
    EXPECT_TRUE(P.IsResourcePackage);
    EXPECT_TRUE(P.IsBundle);
    EXPECT_FALSE(P.IsDevelopmentMode);
    EXPECT_FALSE(P.NonRemovable);
    EXPECT_EQ(P.Dependencies, QStringLiteral("{Microsoft.VCLibs}")); // shown in the details panel
    EXPECT_TRUE(P.IsPartiallyStaged);
    EXPECT_EQ(P.SignatureKind, QStringLiteral("Store"));
    EXPECT_EQ(P.Status, QStringLiteral("Tampered")); // the later line wins
}

// Blocks are separated by one or more empty lines, and leading or trailing empties add none. The
// last block needs no empty line after it, and a line of blanks is not empty, so it forms a block
// whose package has an empty Name.
TEST(ParseAppPackages, CutsTheListIntoBlocks)
{
    struct Case { const char *What; QStringList Lines; QStringList Names; };
    const Case Cases[] = {
        {"nothing", {}, {}},
        {"only empty lines", {"", "", ""}, {}},
        {"last block without an empty line after it", Block("A") + QStringList{""} + Block("B"), {"A", "B"}},
        {"three empty lines between", Block("A") + QStringList{"", "", ""} + Block("B") + QStringList{""}, {"A", "B"}},
        {"leading empty lines", QStringList{"", ""} + Block("A"), {"A"}},
        {"a block of lines without colons", QStringList{"   ", ""} + Block("A"), {"", "A"}},
        {"a single line", {"Name : A"}, {"A"}},
    };
    for (const Case &C : Cases) {
        QStringList Names;
        // Packages come back in block order; only their names are compared.
        for (const TAppPackage &P : ParseAppPackages(C.Lines))
            Names.append(P.Name);
        EXPECT_EQ(Names, C.Names) << C.What;
    }
}

// 200 lines of U+FFFD whose lengths are I*13 mod 97, from 0 to 96, with every third line ending in
// a colon, then one line with a 100000-character key; parsing all of it must not throw.
TEST(ParseAppPackages, SurvivesBadInput)
{
    QStringList Lines;
    for (int I = 0; I < 200; ++I)
        Lines.append(QString(I * 13 % 97, QChar(0xFFFD)) + (I % 3 ? QString() : QStringLiteral(":")));
    Lines.append(QString(100000, QLatin1Char('x')) + QStringLiteral(" : y"));
    EXPECT_NO_THROW(ParseAppPackages(Lines));
}

// Two fixture packages go through the full query, under a root whose name has blanks, so paths
// with spaces must reach the query whole. The records come back here in the order the packages
// were added.
TEST(QueryPackageList, ListsTheStoreEndToEndAndLeavesNoFileBehind)
{
    TFixtureRoot Root(QStringLiteral("root with blanks"));
    TFixturePackage Notes;
    Root.AddPackage(Notes);
    TFixturePackage Runtime;
    Runtime.Name = QStringLiteral("Contoso.Runtime");
    Runtime.Architecture = QStringLiteral("x86");
    // The runtime's properties XML and state text become IsFramework, NonRemovable, SignatureKind
    // and Status in its record below.
    Runtime.PropertiesXml = QStringLiteral("<Framework>true</Framework>\n");
    Runtime.State = QStringLiteral("NonRemovable=true\nSignatureKind=System\nStatus=Modified\n");
    const QString RuntimeFolder = Root.AddPackage(Runtime);

    const QList<TAppPackage> Packages = GetAppPackages();
    ASSERT_EQ(Packages.size(), 2);
    const TAppPackage &N = Packages[0];
    EXPECT_EQ(N.Name, QStringLiteral("Contoso.Notes"));
    // Architecture comes back upper-cased, as X86 for the runtime below shows.
    EXPECT_EQ(N.Architecture, QStringLiteral("X64"));
    // The family and full names are built around the 13-character publisher ID, as Name_ID and
    // Name_Version_arch__ID, with the lower-case arch.
    EXPECT_EQ(N.PublisherID.size(), 13);
    EXPECT_EQ(N.PackageFamilyName, QStringLiteral("Contoso.Notes_") + N.PublisherID);
    EXPECT_EQ(N.PackageFullName, QStringLiteral("Contoso.Notes_1.0.0.0_x64__") + N.PublisherID);
    const TAppPackage &R = Packages[1];
    EXPECT_EQ(R.InstallLocation, QDir::toNativeSeparators(RuntimeFolder)); // as the system spells it
    EXPECT_EQ(R.Architecture, QStringLiteral("X86"));
    EXPECT_TRUE(R.IsFramework);
    EXPECT_TRUE(R.NonRemovable);
    EXPECT_EQ(R.SignatureKind, QStringLiteral("System"));
    EXPECT_EQ(R.Status, QStringLiteral("Modified"));

    // Only the lock the queries take turns with stays.
    EXPECT_EQ(QDir(Root.Path() + QStringLiteral("/Temp")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList({"temp-applist.lock"}));
}

// Root names with apostrophes, typographic quotes, dollar signs, command substitution, backticks
// and a semicolon must not change what is listed: each root yields its one package, located under
// that root.
TEST(QueryPackageList, RootsNamedWithQuotesAndShellCharactersListTheSamePackages)
{
    for (const QString &Name : {QStringLiteral("plain"), QStringLiteral("Dave\u2019s system"), QStringLiteral("it's"),
                                QStringLiteral("\u2018quoted\u201B \u201Aroot\u2019"), QStringLiteral("cost $HOME; $(x) `n"),
                                QStringLiteral("semi;colon")}) {
        TFixtureRoot Root(Name);
        Root.AddPackage(TFixturePackage());
        const QList<TAppPackage> Packages = GetAppPackages();
        ASSERT_EQ(Packages.size(), 1) << Name.toStdString();
        EXPECT_EQ(Packages[0].Name, QStringLiteral("Contoso.Notes")) << Name.toStdString();
        // InstallLocation uses native separators, so the root path is converted before comparing.
        EXPECT_TRUE(Packages[0].InstallLocation.startsWith(QDir::toNativeSeparators(Root.Path())))
            << Packages[0].InstallLocation.toStdString();
    }
}

// A root path containing a backslash makes GetAppPackages throw an Exception whose message
// mentions backslash, without reading, writing or deleting any list file.
TEST(QueryPackageList, ARootWithABackslashIsUsedForNothing)
{
    // ".../bs\root": turned into ".../bs/root", its Temp would be another folder, here one that
    // everybody may write to, with a list and a manifest planted in it.
    TFixtureRoot Root(QStringLiteral("bs\\root"));
    Root.AddPackage(TFixturePackage());
    // Parent is the root's path without its last segment, so Elsewhere is the Temp the root would
    // have if its backslash became a slash.
    const QString Parent = Root.Path().section(QLatin1Char('/'), 0, -2);
    const QString Elsewhere = Parent + QStringLiteral("/bs/root/Temp");
    QDir().mkpath(Elsewhere);
    // 0x7777 sets every read, write and execute flag for owner, user, group and other.
    QFile::setPermissions(Elsewhere, QFileDevice::Permissions(0x7777));
    const QString Planted = Elsewhere + QStringLiteral("/temp-applist.txt");
    // A list in TEncoding::Unicode with CRLF line ends, naming one package located at Parent/bs.
    const QByteArray Forged =
        EncodeText(QStringLiteral("Name : Forged.Package\r\nInstallLocation : %1\r\n").arg(Parent + QStringLiteral("/bs")),
                   TEncoding::Unicode);
    {
        QFile File(Planted);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(Forged);
    }
    try {
        GetAppPackages();
        ADD_FAILURE() << "a root with a backslash was listed";
    } catch (const Exception &E) {
        EXPECT_TRUE(E.Message.contains(QStringLiteral("backslash"))) << E.Message.toStdString();
    }
    // The planted file keeps its bytes and stays the only entry there, and nothing is written into
    // the root's own Temp.
    EXPECT_EQ(ReadFileBytes(Planted), Forged); // neither deleted nor replaced, nor trusted
    EXPECT_EQ(QDir(Elsewhere).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList({"temp-applist.txt"}));
    EXPECT_FALSE(QFileInfo::exists(Root.Path() + QStringLiteral("/Temp/temp-applist.txt")));
}

TEST(QueryPackageList, QueriesAtTheSameTimeTakeTurns)
{
    // Several programs on one system (here threads, each with a file handle of its own) list
    // the packages at once: each gets the whole list, none a list another one deleted.
    TFixtureRoot Root;
    for (int I = 0; I < 10; ++I) {
        TFixturePackage P;
        P.Name = QStringLiteral("Contoso.Package%1").arg(I);
        Root.AddPackage(P);
    }
    // Four threads of six queries each give 24 results, each expected to hold all ten packages. A
    // short list or a thrown Exception counts as Failed, and the first message is kept under Lock
    // to show in the failure output.
    std::atomic<int> Whole{0}, Failed{0};
    QString FirstError;
    std::mutex Lock;
    std::vector<std::thread> Queries;
    for (int T = 0; T < 4; ++T)
        Queries.emplace_back([&] {
            for (int I = 0; I < 6; ++I)
                try {
                    (GetAppPackages().size() == 10 ? Whole : Failed)++;
                } catch (const Exception &E) {
                    ++Failed;
                    const std::lock_guard Guard(Lock);
                    if (FirstError.isEmpty())
                        FirstError = E.Message;
                }
        });
    for (std::thread &Query : Queries)
        Query.join();
    EXPECT_EQ(Whole, 24) << FirstError.toStdString();
    EXPECT_EQ(Failed, 0);
    // QDir::Files here, so only files count, unlike the listing in the first end-to-end test.
    EXPECT_EQ(QDir(Root.Path() + QStringLiteral("/Temp")).entryList(QDir::Files), QStringList({"temp-applist.lock"}));
}

TEST(QueryPackageList, EmptyStoreGivesNoPackages)
{
    TFixtureRoot Root;
    // A root without packages lists nothing instead of throwing.
    EXPECT_TRUE(GetAppPackages().isEmpty());
}

TEST(QueryPackageList, WhenNoListComesItSaysWhatRanAndWhatToDo)
{
    // A program in PowerShell's place that is none (Wine has one): it says so and ends well.
    TFixtureRoot Root;
    const QString Stub = Root.Path() + QStringLiteral("/not-really-powershell");
    {
        QFile File(Stub);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        // The stub writes one line to standard error and exits with 0, so the exit code alone
        // cannot show that no list was written.
        File.write("#!/bin/sh\necho 'PowerShell is not available here.' >&2\nexit 0\n");
        File.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // The earlier value is kept as an optional and handed back to SetEnvironmentText right after
    // the query, before any check runs.
    const std::optional<QString> Named = EnvironmentText("PAKVISTA_POWERSHELL");
    SetEnvironmentText("PAKVISTA_POWERSHELL", Stub);
    QString Said;
    try {
        QueryPackageList();
    } catch (const EInOutError &E) {
        Said = E.Message;
    }
    SetEnvironmentText("PAKVISTA_POWERSHELL", Named);
    // The message names the program that ran, repeats its error output and includes the text of
    // PowerShellAdvice.
    EXPECT_TRUE(Said.contains(Stub + QStringLiteral(" ran but wrote no list"))) << Said.toStdString();
    EXPECT_TRUE(Said.contains(QLatin1String("PowerShell is not available here."))) << Said.toStdString();
    EXPECT_TRUE(Said.contains(PowerShellAdvice())) << Said.toStdString();
}

// The list file's path can be blocked in several ways: a read-only leftover is removed and the
// query succeeds, a file that cannot be removed yields an EInOutError naming the file, and on
// Windows a TEMP naming a missing folder yields a message of its own.
TEST(QueryPackageList, AListFileInTheWayIsNamedWithWhatToDo)
{
    TFixtureRoot Root;
    Root.AddPackage(TFixturePackage());
    const QString List = QDir::toNativeSeparators(Root.Path() + QStringLiteral("/Temp/temp-applist.txt"));
    ASSERT_EQ(GetAppPackages().size(), 1); // makes the temporary folder, as the system has it
    // Writes a leftover list file at the path the query uses; an ASSERT failing inside the lambda
    // returns only from the lambda.
    auto Plant = [&] {
        QFile File(List);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write("left behind");
    };
    // A list file of the user's own marked read-only (on Windows, where the mark keeps it): it goes.
    Plant();
    ASSERT_TRUE(QFile::setPermissions(List, QFile::ReadOwner));
    EXPECT_EQ(GetAppPackages().size(), 1);
    EXPECT_FALSE(QFile::exists(List));

    // One another program holds (on Linux, one marked immutable): named, with what to do.
    Plant();
    // When SetFileStuck reports failure, this part is skipped.
    if (SetFileStuck(List, true)) {
        QString Said;
        try {
            QueryPackageList();
        } catch (const EInOutError &E) {
            Said = E.Message;
        }
        // Released before the checks, so a failed expectation cannot leave the file stuck.
        SetFileStuck(List, false);
        EXPECT_TRUE(Said.startsWith(QLatin1String("The list of installed packages could not be read. ") + List))
            << Said.toStdString();
        EXPECT_TRUE(Said.endsWith(QLatin1String(", then reload."))) << Said.toStdString();
    }
#if defined(Q_OS_WIN)
    // %TEMP% names a folder that is not there.
    const QString Nowhere = QDir::toNativeSeparators(Root.Path() + QStringLiteral("/nowhere"));
    const std::optional<QString> Temp = EnvironmentText("TEMP");
    SetEnvironmentText("TEMP", Nowhere);
    QString Said;
    try {
        QueryPackageList();
    } catch (const EInOutError &E) {
        Said = E.Message;
    }
    // Restored before the check, as with PAKVISTA_POWERSHELL in the test above.
    SetEnvironmentText("TEMP", Temp);
    EXPECT_TRUE(Said.contains(QStringLiteral("The temporary folder %1 (%TEMP%) does not exist").arg(Nowhere)))
        << Said.toStdString();
#endif
}

// Names with a wildcard or a quote are refused with an Exception before anything is removed, and
// removal goes by full name. IsPackageInstalled checks one identity without the list file.
TEST(RemoveAppPackage, RemovesByNameAndRefusesNamesThatAreNotPackageNames)
{
    TFixtureRoot Root;
    TFixturePackage Notes;
    const QString Folder = Root.AddPackage(Notes);
    TFixturePackage Other;
    Other.Name = QStringLiteral("Contoso.NotesPlus");
    const QString OtherFolder = Root.AddPackage(Other);

    EXPECT_THROW(RemoveAppPackage(QStringLiteral("Contoso.Notes*"), false), Exception);
    EXPECT_THROW(RemoveAppPackage(QStringLiteral("x'; Remove-Item '"), false), Exception);
    EXPECT_TRUE(QDir(Folder).exists());
    EXPECT_TRUE(QDir(OtherFolder).exists());

    // A package removes itself by its full name; one no longer there is refused by the system.
    const QList<TAppPackage> Installed = GetAppPackages();
    ASSERT_EQ(Installed.size(), 2);
    TAppPackage Gone = Installed[0];
    Gone.PackageFullName.replace(QStringLiteral("1.0.0.0"), QStringLiteral("9.0.0.0"));
    TPowerShellOutcome Outcome;
    // Uninstall reports through Outcome instead of throwing: Succeeded is false and the Errors
    // text is checked for the code 0x80073CF1.
    EXPECT_NO_THROW(Gone.Uninstall(Outcome));
    EXPECT_FALSE(Outcome.Succeeded());
    EXPECT_TRUE(Outcome.Errors.contains(QStringLiteral("0x80073CF1"))) << Outcome.Errors.toStdString();
    EXPECT_TRUE(QDir(Folder).exists());

    // The same Outcome is reused, and this call must still report success and remove only this
    // package's folder.
    Installed[0].Uninstall(Outcome);
    EXPECT_TRUE(Outcome.Succeeded()) << Outcome.FailureText().toStdString();
    EXPECT_FALSE(QDir(Folder).exists());
    EXPECT_TRUE(QDir(OtherFolder).exists());
    EXPECT_FALSE(IsPackageInstalled(Installed[0].PackageFullName));
    EXPECT_TRUE(IsPackageInstalled(Installed[1].PackageFullName.toUpper())); // identities compare ignoring case
    // It asks for the one package, not for the whole list (whose file cannot be written here).
    const QString ListFile = Root.Path() + QStringLiteral("/Temp/temp-applist.txt");
    // A directory at the list file's path makes the full listing throw EInOutError, while
    // IsPackageInstalled still answers both ways, so it does not depend on that file.
    ASSERT_TRUE(QDir().mkpath(ListFile));
    EXPECT_THROW(GetAppPackages(), EInOutError);
    EXPECT_TRUE(IsPackageInstalled(Installed[1].PackageFullName));
    EXPECT_FALSE(IsPackageInstalled(Installed[0].PackageFullName));
    QDir().rmdir(ListFile);
}
