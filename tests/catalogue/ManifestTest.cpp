/*
 * Checks how TAppPackage::LoadExtendedInfo reads a package's AppxManifest.xml: display names,
 * publisher name and logo, declared dependencies, and applications with their protocols and
 * execution aliases. Each test writes manifest text into the fixture root through the ManifestTest
 * helpers, points a record's InstallLocation at it, and compares fields only after
 * LoadExtendedInfo has run. Some tests reload the same record after rewriting the manifest, to pin
 * which fields are replaced and which survive when the manifest lacks them. The last tests cover
 * missing manifests and malformed, deeply nested, entity-laden and oversized input under an
 * address-space limit.
 */
#include "FixtureRoot.h"
#include "Platform.Exceptions.h"
#include "Tesk.UWP.h"
#include "TestSystem.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// A package record whose install folder holds the given manifest text.
class ManifestTest : public ::testing::Test
{
protected:
    // Returns a fresh, unloaded record whose install folder is pkg under the root, after writing
    // Manifest there as AppxManifest.xml. Each call overwrites the same file, so a loop calling it
    // once per case loads only the latest text, and the caller must still call LoadExtendedInfo
    // itself.
    TAppPackage PackageWith(const QByteArray &Manifest)
    {
        TAppPackage Package;
        Package.Name = QStringLiteral("Contoso.Sample");
        // Joined with a backslash, the separator GetManifestLocation also uses (see
        // ManifestLocation below), while WriteFile takes a forward-slash path relative to the
        // root.
        Package.InstallLocation = Root.Path() + QStringLiteral("\\pkg");
        Root.WriteFile(QStringLiteral("pkg/AppxManifest.xml"), Manifest);
        return Package;
    }

    // Wraps ApplicationsXml in a fixed manifest that binds the uap, uap2, uap3 and uap5 prefixes
    // and carries a publisher display name and a logo, then loads it. Tests built on it can
    // compare PublisherDisplayName and Logo against those fixed values, as the properties test and
    // the reload test do.
    TAppPackage Loaded(const QByteArray &ApplicationsXml)
    {
        TAppPackage Package = PackageWith(
            "<?xml version=\"1.0\"?>\n<Package xmlns:uap=\"u\" xmlns:uap2=\"u2\" xmlns:uap3=\"u3\" xmlns:uap5=\"u5\">\n"
            "<Properties><PublisherDisplayName>Contoso Ltd.</PublisherDisplayName><Logo>Assets\\Logo.png</Logo></Properties>\n"
            "<Applications>\n" + ApplicationsXml + "</Applications></Package>\n");
        Package.LoadExtendedInfo();
        return Package;
    }

    // gtest builds a new fixture object for each test, so every test gets its own root; Path() is
    // the base of every install location written here.
    TFixtureRoot Root;
};

} // namespace

// Display names are trimmed, and a value beginning ms-resource:, matched without regard to case,
// comes back empty instead of as a raw reference. The package name comes from
// Properties/DisplayName and the application's from the VisualElements attribute, with or without
// a prefix; with neither present both stay empty.
TEST_F(ManifestTest, DisplayNamesAreReadAndResourceReferencesStayOutOfSight)
{
    struct Case { const char *Package, *Application; QString WantedPackage, WantedApplication; };
    const Case Cases[] = {
        {"<DisplayName>MSN Weather</DisplayName>", R"(<uap:VisualElements DisplayName="MSN Weather"/>)", "MSN Weather", "MSN Weather"},
        {"<DisplayName>  Paint  </DisplayName>", R"(<VisualElements DisplayName="Paint"/>)", "Paint", "Paint"},
        {"<DisplayName>ms-resource:AppName</DisplayName>", R"(<uap:VisualElements DisplayName="ms-resource:Title"/>)", "", ""},
        {"<DisplayName>MS-RESOURCE://Manifest/Name</DisplayName>", R"(<uap:VisualElements/>)", "", ""},
        {"", R"(<uap:Extensions/>)", "", ""},
    };
    for (const Case &C : Cases) {
        // One application per manifest, with only uap bound; in the fourth case VisualElements has
        // no DisplayName, and in the last there is no VisualElements at all.
        TAppPackage P = PackageWith(QByteArray("<?xml version=\"1.0\"?>\n<Package xmlns:uap=\"u\"><Properties>") + C.Package
                                    + "</Properties><Applications><Application Id=\"App\">" + C.Application
                                    + "</Application></Applications></Package>\n");
        P.LoadExtendedInfo();
        EXPECT_EQ(P.DisplayName, C.WantedPackage) << C.Package;
        // ASSERT ends the whole test on the first case that loses its application, since indexing
        // Applications[0] would then be out of range.
        ASSERT_EQ(P.Applications.size(), 1);
        EXPECT_EQ(P.Applications[0].DisplayName, C.WantedApplication) << C.Application;
    }
}

TEST_F(ManifestTest, TheDependenciesTheManifestDeclaresAreRead)
{
    // Package dependencies by their identity names, publishers and least versions, in order;
    // what is not one is passed over.
    TAppPackage P = PackageWith("<?xml version=\"1.0\"?>\n<Package xmlns:uap=\"u\"><Dependencies>\n"
                                "<TargetDeviceFamily Name=\"Windows.Desktop\" MinVersion=\"10.0.17763.0\"/>\n"
                                "<PackageDependency Name=\"Microsoft.VCLibs.140.00\" MinVersion=\"14.0.30704.0\" "
                                "Publisher=\"CN=Microsoft Corporation, O=Microsoft Corporation, C=US\"/>\n"
                                "<!-- a comment -->\n<PackageDependency Name=\" Microsoft.UI.Xaml.2.8 \" MinVersion=\"8.0\"/>\n"
                                "<uap:PackageDependency Name=\"Microsoft.NET.Native.Runtime.2.2\"/>\n<PackageDependency/>\n"
                                "</Dependencies></Package>\n");
    P.LoadExtendedInfo();
    // Three entries from five elements: the TargetDeviceFamily, the comment and the nameless
    // PackageDependency give none, the blanks around the second name are trimmed, and a missing
    // Publisher or MinVersion becomes an empty string. Each entry reads name, publisher, version.
    const QList<TPackageDependency> Expected = {
        {"Microsoft.VCLibs.140.00", "CN=Microsoft Corporation, O=Microsoft Corporation, C=US", "14.0.30704.0"},
        {"Microsoft.UI.Xaml.2.8", "", "8.0"},
        {"Microsoft.NET.Native.Runtime.2.2", "", ""},
    };
    EXPECT_EQ(P.DeclaredDependencies, Expected);
    // A reload from a manifest without a Dependencies element empties the list, so entries set by
    // hand beforehand do not survive; Applications behave the other way, as the reload test below
    // shows.
    P = PackageWith("<Package><Properties/></Package>");
    P.DeclaredDependencies = {{QStringLiteral("Left.Over"), QString(), QString()}};
    P.LoadExtendedInfo();
    EXPECT_TRUE(P.DeclaredDependencies.isEmpty());
}

TEST_F(ManifestTest, ReadsPropertiesApplicationsProtocolsAndAliases)
{
    // The first application has protocols under four prefixes, a protocol extension with no
    // Protocol child, a file type association that is no protocol, and aliases in a second
    // Extensions block; the comment between the applications is no third application.
    const TAppPackage P = Loaded(R"(
  <Application Id="App" Executable="App.exe" EntryPoint="App.Main">
    <Extensions>
      <uap:Extension Category="windows.protocol"><uap:Protocol Name="contoso"/></uap:Extension>
      <uap3:Extension Category="windows.protocol"><uap3:Protocol Name="contoso3"/></uap3:Extension>
      <uap2:Extension Category="windows.protocol"><uap2:Protocol Name="other-prefix"/></uap2:Extension>
      <Extension Category="windows.protocol"><Protocol Name="no-prefix"/></Extension>
      <uap:Extension Category="windows.protocol"/>
      <uap:Extension Category="windows.fileTypeAssociation"><uap:FileTypeAssociation Name="x"/></uap:Extension>
    </Extensions>
    <Extensions>
      <uap5:Extension Category="windows.appExecutionAlias">
        <uap5:AppExecutionAlias><uap5:ExecutionAlias Alias="one.exe"/><uap5:ExecutionAlias Alias="two.exe"/></uap5:AppExecutionAlias>
      </uap5:Extension>
    </Extensions>
  </Application>
  <!-- a comment is no application -->
  <Application Executable="Second.exe"/>
)");
    EXPECT_EQ(P.PublisherDisplayName, QStringLiteral("Contoso Ltd."));
    EXPECT_EQ(P.Logo, QStringLiteral("Assets\\Logo.png"));
    // Two, not three: the XML comment between the Application elements is not counted.
    ASSERT_EQ(P.ApplicationCount(), 2);
    const TApplicationItem &First = P.Applications[0];
    EXPECT_EQ(First.ApplicationID, QStringLiteral("App"));
    EXPECT_EQ(First.Executable, QStringLiteral("App.exe"));
    EXPECT_EQ(First.EntryPoint, QStringLiteral("App.Main"));
    // Whatever the extension's prefix, or none.
    EXPECT_EQ(First.Protocols, QStringList({"contoso", "contoso3", "other-prefix", "no-prefix"}));
    // Both aliases of one AppExecutionAlias are collected, and they sit in the second Extensions
    // element, so a later Extensions block is read as well.
    EXPECT_EQ(First.Aliases, QStringList({"one.exe", "two.exe"}));
    const TApplicationItem &Second = P.Applications[1];
    // An Application without an Id attribute is still listed, with an empty ID.
    EXPECT_EQ(Second.ApplicationID, QString());
    EXPECT_EQ(Second.Executable, QStringLiteral("Second.exe"));
    EXPECT_TRUE(Second.Protocols.isEmpty());
}

TEST_F(ManifestTest, AWindows81ManifestsProtocolsAreRead)
{
    // The 2010 namespace, Windows 8.1's: the extension and its protocol carry no prefix.
    TAppPackage P = PackageWith(R"(<?xml version="1.0" encoding="utf-8"?>
<Package xmlns="http://schemas.microsoft.com/appx/2010/manifest" xmlns:m2="http://schemas.microsoft.com/appx/2013/manifest">
  <Identity Name="Fabrikam.Reader" Publisher="CN=Fabrikam" Version="2.3.0.0" ProcessorArchitecture="x86"/>
  <Properties>
    <DisplayName>Fabrikam Reader</DisplayName>
    <PublisherDisplayName>Fabrikam</PublisherDisplayName>
    <Logo>Assets\StoreLogo.png</Logo>
  </Properties>
  <Applications>
    <Application Id="App" Executable="Reader.exe" EntryPoint="Reader.App">
      <m2:VisualElements DisplayName="Fabrikam Reader" Description="Reads" BackgroundColor="#222222"
                         ForegroundText="light" Square150x150Logo="Assets\Logo.png" Square30x30Logo="Assets\Small.png"/>
      <Extensions>
        <Extension Category="windows.protocol">
          <Protocol Name="fabrikam-reader"/>
        </Extension>
        <Extension Category="windows.fileTypeAssociation">
          <FileTypeAssociation Name="book"><SupportedFileTypes><FileType>.book</FileType></SupportedFileTypes></FileTypeAssociation>
        </Extension>
        <Extension Category="windows.protocol"><Protocol Name="fabrikam-library"/></Extension>
      </Extensions>
    </Application>
  </Applications>
</Package>
)");
    // The manifest declares its prefixes with full namespace URIs, unlike the short ones in
    // Loaded; both forms must give the same reading.
    P.LoadExtendedInfo();
    ASSERT_EQ(P.ApplicationCount(), 1);
    // Both protocols are found even though a file type extension sits between them, and the
    // display name comes from the m2-prefixed VisualElements.
    EXPECT_EQ(P.Applications[0].Protocols, QStringList({"fabrikam-reader", "fabrikam-library"}));
    EXPECT_EQ(P.Applications[0].DisplayName, QStringLiteral("Fabrikam Reader"));
}

// A comment ahead of the Protocol or the alias container does not hide the element after it, an
// extension holding only a comment adds nothing, and only the first Protocol of one protocol
// extension is taken.
TEST_F(ManifestTest, CommentsBeforeTheProtocolOrAliasContainerAreSkipped)
{
    struct Case
    {
        const char *What, *Extension;
        QStringList Protocols, Aliases;
    };
    const Case Cases[] = {
        {"comment before the protocol",
         "<uap:Extension Category=\"windows.protocol\"><!-- set by CI --><uap:Protocol Name=\"files-dev\"/></uap:Extension>",
         {"files-dev"}, {}},
        {"comment before the alias container",
         "<uap5:Extension Category=\"windows.appExecutionAlias\"><!-- aliases -->"
         "<uap5:AppExecutionAlias><uap5:ExecutionAlias Alias=\"files.exe\"/></uap5:AppExecutionAlias></uap5:Extension>",
         {}, {"files.exe"}},
        {"comment inside the alias container",
         "<uap5:Extension Category=\"windows.appExecutionAlias\"><uap5:AppExecutionAlias><!-- one -->"
         "<uap5:ExecutionAlias Alias=\"one.exe\"/></uap5:AppExecutionAlias></uap5:Extension>",
         {}, {"one.exe"}},
        {"only a comment in a protocol extension",
         "<uap:Extension Category=\"windows.protocol\"><!-- nothing yet --></uap:Extension>", {}, {}},
        {"only a comment in an alias extension",
         "<uap5:Extension Category=\"windows.appExecutionAlias\"><!-- nothing yet --></uap5:Extension>", {}, {}},
        {"two protocols after a comment: the first counts",
         "<uap:Extension Category=\"windows.protocol\"><!-- c --><uap:Protocol Name=\"a\"/><uap:Protocol Name=\"b\"/></uap:Extension>",
         {"a"}, {}},
    };
    for (const Case &C : Cases) {
        // Each case is one application holding one extension; Loaded supplies the fixed properties
        // around it.
        const TAppPackage P = Loaded(QByteArray("<Application Id=\"App\"><Extensions>") + C.Extension + "</Extensions></Application>");
        ASSERT_EQ(P.ApplicationCount(), 1) << C.What;
        EXPECT_EQ(P.Applications[0].Protocols, C.Protocols) << C.What;
        EXPECT_EQ(P.Applications[0].Aliases, C.Aliases) << C.What;
    }
}

// Loading again replaces the application list with the new manifest's, while fields the new
// manifest does not mention keep their earlier values.
TEST_F(ManifestTest, ReloadRebuildsApplicationsAndKeepsWhatTheManifestLacks)
{
    TAppPackage P = Loaded("<Application Id=\"A\"/><Application Id=\"B\"/>");
    Root.WriteFile(QStringLiteral("pkg/AppxManifest.xml"), "<Package><Applications><Application Id=\"C\"/></Applications></Package>");
    P.LoadExtendedInfo();
    ASSERT_EQ(P.ApplicationCount(), 1);
    EXPECT_EQ(P.Applications[0].ApplicationID, QStringLiteral("C"));
    // The second manifest has no Properties element, so the publisher name from the first load
    // stays.
    EXPECT_EQ(P.PublisherDisplayName, QStringLiteral("Contoso Ltd."));

    Root.WriteFile(QStringLiteral("pkg/AppxManifest.xml"), "<Package><Properties/></Package>");
    P.LoadExtendedInfo();
    EXPECT_EQ(P.ApplicationCount(), 1); // no Applications element: the list stays
}

TEST_F(ManifestTest, ManifestLocation)
{
    TAppPackage P;
    P.InstallLocation = QStringLiteral("C:\\X");
    // AppxManifest.xml is appended after exactly one backslash: C:\X gives C:\X\AppxManifest.xml,
    // a trailing backslash is not doubled, and an empty location gives \AppxManifest.xml.
    EXPECT_EQ(P.GetManifestLocation(), QStringLiteral("C:\\X\\AppxManifest.xml"));
    P.InstallLocation = QStringLiteral("C:\\X\\");
    EXPECT_EQ(P.GetManifestLocation(), QStringLiteral("C:\\X\\AppxManifest.xml"));
    P.InstallLocation.clear();
    EXPECT_EQ(P.GetManifestLocation(), QStringLiteral("\\AppxManifest.xml"));
}

// A missing manifest throws an Exception naming the package and leaves the record as it was; a
// folder standing where the file should be fails the same way.
TEST_F(ManifestTest, MissingManifestNamesThePackageAndChangesNothing)
{
    TAppPackage P;
    P.Name = QStringLiteral("Contoso.Gone");
    // Nothing exists at this path, and it is joined with a forward slash, unlike the fixture
    // helper.
    P.InstallLocation = Root.Path() + QStringLiteral("/nowhere");
    P.Logo = QStringLiteral("kept");
    try {
        P.LoadExtendedInfo();
        // FAIL returns from the test, so reaching it means LoadExtendedInfo returned normally.
        FAIL() << "no error";
    } catch (const Exception &E) {
        EXPECT_EQ(E.Message, QStringLiteral("Manifest for \"Contoso.Gone\" not found."));
    }
    // The failed load did not touch fields set beforehand.
    EXPECT_EQ(P.Logo, QStringLiteral("kept"));

    QDir().mkpath(Root.Path() + QStringLiteral("/folder/AppxManifest.xml")); // a folder is no manifest
    P.InstallLocation = Root.Path() + QStringLiteral("/folder");
    EXPECT_THROW(P.LoadExtendedInfo(), Exception);
}

// Each malformed or resource-hungry manifest either throws Exception or loads without error, and
// in both cases PublisherDisplayName stays short. An oversized file throws EInOutError instead.
TEST_F(ManifestTest, HostileManifestsEndInAnErrorOrEmptyFieldsQuickly)
{
    // Keep a runaway parse from taking the machine down with it. Under AddressSanitizer the
    // address space is mostly its shadow memory, reserved up front: no limit can apply there.
#if !defined(__SANITIZE_ADDRESS__)
    const TProcessLimit Limit(TProcessLimit::TKind::AddressSpace, 2ll << 30);
#endif

    // 100000 nested a elements inside Applications, about 700000 bytes of tags; the case list
    // expects this to load without throwing.
    QByteArray Deep = "<Package><Applications>";
    for (int I = 0; I < 100000; ++I)
        Deep += "<a>";
    for (int I = 0; I < 100000; ++I)
        Deep += "</a>";
    Deep += "</Applications></Package>";

    // An internal DTD in which each entity lol1 to lol9 is ten references to the one before, so
    // &lol9; would expand to 10^9 copies of lol, about 3 GB, beyond the 2 GiB (2ll << 30) limit
    // set above.
    QByteArray Laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n<!ENTITY lol \"lol\">\n";
    // For I == 1 the reference is &lol; with an empty suffix, otherwise &lol followed by I-1;
    // repeated(10) makes ten of them.
    for (int I = 1; I < 10; ++I)
        Laughs += QStringLiteral("<!ENTITY lol%1 \"%2\">\n").arg(I).arg(QStringLiteral("&lol%1;").arg(I == 1 ? QString() : QString::number(I - 1)).repeated(10)).toUtf8();
    Laughs += "]>\n<Package><Properties><PublisherDisplayName>&lol9;</PublisherDisplayName></Properties></Package>\n";

    // Raises marks the cases that must throw; the others must load without throwing.
    struct Case { const char *What; QByteArray Bytes; bool Raises; };
    const Case Cases[] = {
        {"not XML", "this is not a manifest", true},
        {"empty", "", true},
        {"cut short", "<Package><Applications><Application Id=\"A\"", true},
        {"deeply nested", Deep, false},
        {"entities that expand", Laughs, false},
        {"Latin-1 bytes", "<Package><Properties><PublisherDisplayName>Caf\xE9</PublisherDisplayName></Properties></Package>", false},
        {"UTF-16 with a mark", QByteArray("\xFF\xFE<\0P\0a\0c\0k\0a\0g\0e\0/\0>\0", 22), false},
    };
    for (const Case &C : Cases) {
        TAppPackage P = PackageWith(C.Bytes);
        if (C.Raises)
            EXPECT_THROW(P.LoadExtendedInfo(), Exception) << C.What;
        else
            EXPECT_NO_THROW(P.LoadExtendedInfo()) << C.What;
        // Checked for every case, thrown or not, so no expanded entity text reaches the record.
        EXPECT_LT(P.PublisherDisplayName.size(), 1000) << C.What; // nothing expanded
    }

    // The manifest starts as <Package> and is grown to 50 MiB (50 << 20 bytes); loading it must
    // throw the more specific EInOutError.
    TAppPackage Huge = PackageWith("<Package>");
    ASSERT_TRUE(SetFileLength(Root.Path() + QStringLiteral("/pkg/AppxManifest.xml"), 50 << 20));
    EXPECT_THROW(Huge.LoadExtendedInfo(), EInOutError);
}
