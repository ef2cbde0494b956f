/*
 * Tests how a package's dependencies are read and resolved. DependencyNames parses the list's
 * Dependencies text, which PowerShell may shorten or cut off where it wraps. TDependencyGraph
 * resolves each package's needs against the whole list, drawing on both those names and the
 * manifest's declared dependencies, and can also answer which packages use a given one.
 * PackageVersionNumber turns a version string into a number that compares in order. TListed builds
 * list entries in short through chained setters, and NeedsOf flattens one package's resolution
 * into lines so that a case can be compared as a string list.
 */
#include "Tesk.Dependencies.h"

#include <gtest/gtest.h>

namespace {

// Two publisher strings. PublisherIdOf maps the first to one fixed id and any other string to a
// second, so that the same name under each publisher yields different full and family names.
const QString Microsoft = QStringLiteral("CN=Microsoft Corporation, O=Microsoft Corporation, L=Redmond, S=Washington, C=US");
const QString Contoso = QStringLiteral("CN=Contoso Software, O=Contoso Ltd., C=US");

QString PublisherIdOf(const QString &Publisher)
{
    return Publisher == Microsoft ? QStringLiteral("8wekyb3d8bbwe") : QStringLiteral("pk1w4n7y8bv0p");
}

QString FullName(const QString &Name, const QString &Version, const QString &Architecture, const QString &ResourceId = {},
                 const QString &Publisher = Microsoft)
{
    return QStringList{Name, Version, Architecture.toLower(), ResourceId, PublisherIdOf(Publisher)}.join(QLatin1Char('_'));
}

// A package as the list gives it, written in short.
struct TListed
{
    // The wrapped package, copied out whenever a TListed is used as a TAppPackage.
    TAppPackage P;
    TListed(const QString &Name, const QString &Architecture = QStringLiteral("X64"),
            const QString &Version = QStringLiteral("1.0.0.0"), const QString &Publisher = Microsoft)
    {
        P.Name = Name;
        P.Architecture = Architecture;
        P.Version = Version;
        P.Publisher = Publisher;
        P.PublisherID = PublisherIdOf(Publisher);
        P.PackageFullName = FullName(Name, Version, Architecture, {}, Publisher);
        P.PackageFamilyName = Name + QLatin1Char('_') + P.PublisherID;
    }
    // This setter and the others return *this so that calls chain in a single expression.
    TListed &Framework()
    {
        P.IsFramework = true;
        return *this;
    }
    // The list's Dependencies value, as written.
    TListed &Lists(const QString &Value)
    {
        P.Dependencies = Value;
        return *this;
    }
    // A <PackageDependency> of the manifest.
    TListed &Asks(const QString &Name, const QString &MinVersion = {}, const QString &Publisher = Microsoft)
    {
        // Appended as name, publisher and least version, with the least version empty when none is
        // given.
        P.DeclaredDependencies.append({Name, Publisher, MinVersion});
        return *this;
    }
    // The implicit conversion lets TListed values stand directly in a QList<TAppPackage>
    // initializer.
    operator TAppPackage() const { return P; }
};

// Framework names that several cases share.
const QString VCLibs = QStringLiteral("Microsoft.VCLibs.140.00");
const QString Xaml = QStringLiteral("Microsoft.UI.Xaml.2.8");
const QString NativeFramework = QStringLiteral("Microsoft.NET.Native.Framework.2.2");
const QString NativeRuntime = QStringLiteral("Microsoft.NET.Native.Runtime.2.2");
const QString Engagement = QStringLiteral("Microsoft.Services.Store.Engagement");
const QString AppRuntime = QStringLiteral("Microsoft.WindowsAppRuntime.1.4");

// What a package needs, one line each: "installed Name Architecture Version", or the kind and
// the name for one the list does not hold.
QStringList NeedsOf(const QList<TAppPackage> &Packages, const TDependencyGraph &Graph, int32_t I)
{
    QStringList Lines;
    // Lines follow the order in which Graph.Needs returns them, so every expectation also fixes
    // the order.
    for (const TResolvedDependency &D : Graph.Needs(I)) {
        switch (D.Kind) {
        // Only an installed dependency carries an Index into the list; every other kind carries
        // just a name.
        case TDependencyKind::dkInstalled:
            Lines.append(QStringLiteral("installed %1 %2 %3")
                             .arg(Packages[D.Index].Name, Packages[D.Index].Architecture, Packages[D.Index].Version));
            break;
        case TDependencyKind::dkResource:
            Lines.append(QStringLiteral("resource ") + D.Name);
            break;
        case TDependencyKind::dkOptional:
            Lines.append(QStringLiteral("optional ") + D.Name);
            break;
        case TDependencyKind::dkNotListed:
            Lines.append(QStringLiteral("not listed ") + D.Name);
            break;
        case TDependencyKind::dkMissing:
            Lines.append(QStringLiteral("missing ") + D.Name);
            break;
        }
    }
    return Lines;
}

} // namespace

TEST(Dependencies, TheListsValueIsReadWhereverPowerShellShortenedItOrBrokeItOff)
{
    struct TCase
    {
        const char *Value;
        QStringList Names;
        bool Complete;
    };
    // A value without braces is read as a whole list. A value that opens with '{' but never closes
    // is taken as broken off, and the piece after its last comma is dropped as possibly half a
    // name: "{A, B, C, Microsoft.VCL" gives A, B, C, marked incomplete.
    const TCase Cases[] = {
        {"", {}, true},
        {"{}", {}, true},
        {"{A_1.0.0.0_x64__8wekyb3d8bbwe}", {"A_1.0.0.0_x64__8wekyb3d8bbwe"}, true},
        {"{A, B, C}", {"A", "B", "C"}, true},
        // Windows PowerShell glues three dots to the fourth name; PowerShell 7 one ellipsis.
        {"{A, B, C, D...}", {"A", "B", "C", "D"}, false},
        {"{A, B, C, D\u2026}", {"A", "B", "C", "D"}, false},
        // A value wider than the list breaks off where it wraps: the last piece may be half a name.
        {"{A, B, C, Microsoft.VCL", {"A", "B", "C"}, false},
        {"{A, B,", {"A", "B"}, false},
        {"{Microsoft.VCL", {}, false},
        {"A, B", {"A", "B"}, true},
    };
    for (const TCase &C : Cases) {
        TAppPackage P;
        P.Dependencies = QString::fromUtf8(C.Value);
        // Complete starts at the opposite of the expected value, so the check proves that
        // DependencyNames sets it rather than leaving it alone.
        bool Complete = !C.Complete;
        EXPECT_EQ(DependencyNames(P, Complete), C.Names) << C.Value;
        EXPECT_EQ(Complete, C.Complete) << C.Value;
    }
}

TEST(Dependencies, EachIsResolvedAsWindowsResolvesIt)
{
    struct TCase
    {
        const char *What;
        QList<TAppPackage> Store; // the last one is the package looked at
        QStringList Needs;
        // Shortened is expected true only where the list was shortened with dots or an ellipsis,
        // or broken off where it wrapped.
        bool Shortened = false;
    };
    // Four of the six frameworks, written the way PowerShell shortens a long value, with three
    // dots glued to the fourth name.
    const QString Six = QStringLiteral("{%1, %2, %3, %4...}")
                            .arg(FullName(VCLibs, "14.0.33519.0", "x64"), FullName(Xaml, "8.2310.30001.0", "x64"),
                                 FullName(NativeFramework, "2.2.29512.0", "x64"), FullName(NativeRuntime, "2.2.28604.0", "x64"));
    // Every framework the apps in the first two cases ask for, in X64 and at the versions the
    // shortened list names.
    const QList<TAppPackage> SixFrameworks = {
        TListed(VCLibs, "X64", "14.0.33519.0").Framework(),         TListed(Xaml, "X64", "8.2310.30001.0").Framework(),
        TListed(NativeFramework, "X64", "2.2.29512.0").Framework(), TListed(NativeRuntime, "X64", "2.2.28604.0").Framework(),
        TListed(Engagement, "X64", "10.0.23012.0").Framework(),     TListed(AppRuntime, "X64", "4000.1010.1349.0").Framework(),
    };
    auto AsksForAllSix = [&](TListed App) {
        for (const QString &Name : {VCLibs, Xaml, NativeFramework, NativeRuntime, Engagement, AppRuntime})
            App.Asks(Name, "1.0.0.0");
        return App;
    };
    // One case traced: VCLibs is listed as X86 14.0.40000.0, X64 14.0.30704.0 and X64
    // 14.0.33519.0, and the app asks for at least 14.0.30000.0. The X86 entry never serves an X64
    // app, so the higher X64 version, 33519, is chosen. When the list itself names the 30704 full
    // name, that exact package is taken even though 33519 is also installed.
    const TCase Cases[] = {
        {"a list shortened to four names the fourth whole; the fifth and sixth come from the manifest",
         SixFrameworks + QList<TAppPackage>{AsksForAllSix(TListed("Contoso.Photos").Lists(Six))},
         {"installed Microsoft.VCLibs.140.00 X64 14.0.33519.0", "installed Microsoft.UI.Xaml.2.8 X64 8.2310.30001.0",
          "installed Microsoft.NET.Native.Framework.2.2 X64 2.2.29512.0",
          "installed Microsoft.NET.Native.Runtime.2.2 X64 2.2.28604.0",
          "installed Microsoft.Services.Store.Engagement X64 10.0.23012.0",
          "installed Microsoft.WindowsAppRuntime.1.4 X64 4000.1010.1349.0"},
         true},
        {"PowerShell 7's ellipsis shortens as well",
         SixFrameworks
             + QList<TAppPackage>{AsksForAllSix(TListed("Contoso.Photos").Lists(QString(Six).replace("...", "\u2026")))},
         {"installed Microsoft.VCLibs.140.00 X64 14.0.33519.0", "installed Microsoft.UI.Xaml.2.8 X64 8.2310.30001.0",
          "installed Microsoft.NET.Native.Framework.2.2 X64 2.2.29512.0",
          "installed Microsoft.NET.Native.Runtime.2.2 X64 2.2.28604.0",
          "installed Microsoft.Services.Store.Engagement X64 10.0.23012.0",
          "installed Microsoft.WindowsAppRuntime.1.4 X64 4000.1010.1349.0"},
         true},
        {"resource packages of the app are what they are, never missing",
         {TListed(VCLibs, "X64", "14.0.33519.0").Framework(),
          TListed("Microsoft.WindowsCalculator")
              .Lists(QStringLiteral("{%1, %2, %3}")
                         .arg(FullName(VCLibs, "14.0.33519.0", "x64"),
                              FullName("Microsoft.WindowsCalculator", "1.0.0.0", "neutral", "split.scale-100"),
                              FullName("Microsoft.WindowsCalculator", "1.0.0.0", "neutral", "split.language-ja")))
              .Asks(VCLibs, "14.0.0.0")},
         {"installed Microsoft.VCLibs.140.00 X64 14.0.33519.0",
          "resource Microsoft.WindowsCalculator_1.0.0.0_neutral_split.scale-100_8wekyb3d8bbwe",
          "resource Microsoft.WindowsCalculator_1.0.0.0_neutral_split.language-ja_8wekyb3d8bbwe"}},
        {"an optional package the list names is one of the app's; a framework it asks for and does not list is not listed",
         {TListed("Contoso.Game", "X64", "1.0.0.0", Contoso)
              .Lists(QStringLiteral("{%1, %2}")
                         .arg(FullName("Contoso.Game.Expansion", "1.0.0.0", "x64", {}, Contoso),
                              FullName(VCLibs, "14.0.33519.0", "x64")))
              .Asks(VCLibs, "14.0.0.0")},
         {"optional Contoso.Game.Expansion_1.0.0.0_x64__pk1w4n7y8bv0p",
          "not listed Microsoft.VCLibs.140.00_14.0.33519.0_x64__8wekyb3d8bbwe"}},
        {"a version below the least asked for does not serve",
         {TListed(VCLibs, "X64", "14.0.29231.0").Framework(), TListed("Contoso.App").Asks(VCLibs, "14.0.30704.0")},
         {"missing Microsoft.VCLibs.140.00"}},
        {"of the app's own architecture, the highest version serves; another architecture never",
         {TListed(VCLibs, "X86", "14.0.40000.0").Framework(), TListed(VCLibs, "X64", "14.0.30704.0").Framework(),
          TListed(VCLibs, "X64", "14.0.33519.0").Framework(), TListed("Contoso.App").Asks(VCLibs, "14.0.30000.0")},
         {"installed Microsoft.VCLibs.140.00 X64 14.0.33519.0"}},
        {"an x64 app is not served by an x86 framework",
         {TListed(VCLibs, "X86", "14.0.33519.0").Framework(), TListed("Contoso.App").Asks(VCLibs)},
         {"missing Microsoft.VCLibs.140.00"}},
        {"a neutral framework serves an app of any architecture",
         {TListed("Contoso.Runtime", "Neutral").Framework(), TListed("Contoso.App", "X86").Asks("Contoso.Runtime")},
         {"installed Contoso.Runtime Neutral 1.0.0.0"}},
        {"a neutral app is served in the system's architecture",
         {TListed(VCLibs, "X86", "14.0.33519.0").Framework(), TListed(VCLibs, "X64", "14.0.33519.0").Framework(),
          TListed("Contoso.App", "Neutral").Asks(VCLibs)},
         {"installed Microsoft.VCLibs.140.00 X64 14.0.33519.0"}},
        {"names compare ignoring case",
         {TListed("Hostile.N0001").Framework(), TListed("Contoso.App").Asks("hostile.n0001").Asks("HOSTILE.N0001")},
         {"installed Hostile.N0001 X64 1.0.0.0"}},
        {"another publisher's package of the name does not serve",
         {TListed(VCLibs, "X64", "14.0.33519.0", Contoso).Framework(), TListed("Contoso.App").Asks(VCLibs)},
         {"missing Microsoft.VCLibs.140.00"}},
        {"the list's own full names are taken where it gives them",
         {TListed(VCLibs, "X64", "14.0.30704.0").Framework(), TListed(VCLibs, "X64", "14.0.33519.0").Framework(),
          TListed("Contoso.App")
              .Lists(QLatin1Char('{') + FullName(VCLibs, "14.0.30704.0", "x64") + QLatin1Char('}'))
              .Asks(VCLibs)},
         {"installed Microsoft.VCLibs.140.00 X64 14.0.30704.0"}},
        {"a name written twice in two cases counts once; a family name is found",
         {TListed(VCLibs, "X64", "14.0.33519.0").Framework(), TListed("Contoso.Runtime", "X64").Framework(),
          TListed("Contoso.App")
              .Lists(QStringLiteral("{%1, %2, Contoso.Runtime_8wekyb3d8bbwe}")
                         .arg(FullName(VCLibs, "14.0.33519.0", "x64"), FullName(VCLibs, "14.0.33519.0", "x64").toUpper()))},
         {"installed Microsoft.VCLibs.140.00 X64 14.0.33519.0", "installed Contoso.Runtime X64 1.0.0.0"}},
        {"a list broken off where it wrapped is read up to its last whole name; the manifest gives the rest",
         {TListed(VCLibs, "X64", "14.0.33519.0").Framework(), TListed(Xaml, "X64", "8.2310.30001.0").Framework(),
          TListed("Contoso.App")
              .Lists(QStringLiteral("{%1, Microsoft.UI.Xa").arg(FullName(VCLibs, "14.0.33519.0", "x64")))
              .Asks(VCLibs)
              .Asks(Xaml, "8.0.0.0")},
         {"installed Microsoft.VCLibs.140.00 X64 14.0.33519.0", "installed Microsoft.UI.Xaml.2.8 X64 8.2310.30001.0"},
         true},
        {"nothing listed and nothing asked for", {TListed("Contoso.App")}, {}},
    };
    for (const TCase &C : Cases) {
        // Built once per case over the whole store. Looked is always the last index.
        const TDependencyGraph Graph(C.Store);
        const int32_t Looked = static_cast<int32_t>(C.Store.size() - 1);
        EXPECT_EQ(NeedsOf(C.Store, Graph, Looked), C.Needs) << C.What;
        EXPECT_EQ(Graph.Shortened(Looked), C.Shortened) << C.What;
        // HasMissing must be true exactly when some expected line says missing. Lines that say not
        // listed, resource or optional do not count.
        EXPECT_EQ(Graph.HasMissing(Looked), C.Needs.join(QLatin1Char('\n')).contains(QStringLiteral("missing"))) << C.What;
        // What it depends on has it among its users, once.
        for (const int32_t D : Graph.DependsOn(Looked))
            EXPECT_EQ(Graph.UsedBy(D).count(Looked), 1) << C.What;
    }
}

TEST(Dependencies, UsedByReadsTheResolutionTheOtherWay)
{
    // Two apps whose lists are shortened before the framework that both need: it is used by
    // both, in list order, and a framework nobody needs is used by none.
    QList<TAppPackage> Store = {TListed(AppRuntime, "X64", "4000.1010.1349.0").Framework(),
                                TListed(Engagement, "X64", "10.0.23012.0").Framework()};
    // Both apps list only placeholder names A to D, shortened with dots. The framework they need
    // is therefore reached only through their declared dependency.
    for (const char *Name : {"Contoso.First", "Contoso.Second"})
        Store.append(TListed(Name).Lists(QStringLiteral("{A, B, C, D...}")).Asks(AppRuntime, "1.0.0.0"));
    const TDependencyGraph Graph(Store);
    EXPECT_EQ(Graph.UsedBy(0), (QList<int32_t>{2, 3}));
    EXPECT_TRUE(Graph.UsedBy(1).isEmpty());
    // IndexOf matches a full name whatever its case, matches a family name as well, and returns -1
    // for a name the list does not hold.
    EXPECT_EQ(Graph.IndexOf(Store[1].PackageFullName.toUpper()), 1);
    EXPECT_EQ(Graph.IndexOf(Store[2].PackageFamilyName), 2);
    EXPECT_EQ(Graph.IndexOf(QStringLiteral("Contoso.Gone_1.0.0.0_x64__8wekyb3d8bbwe")), -1);
}

TEST(Dependencies, VersionsCompareAsFourNumbers)
{
    // Versions compare part by part as numbers, not as text: 9 is below 30704 in the third part,
    // even though "9" sorts after "3".
    EXPECT_LT(PackageVersionNumber("14.0.9.0"), PackageVersionNumber("14.0.30704.0"));
    // The first part outweighs all the rest, so 8 with any later parts stays below 14.0.0.0.
    EXPECT_LT(PackageVersionNumber("8.2310.30001.0"), PackageVersionNumber("14.0.0.0"));
    // Missing trailing parts count as zero, so 14.0 equals 14.0.0.0.
    EXPECT_EQ(PackageVersionNumber("14.0"), PackageVersionNumber("14.0.0.0"));
    EXPECT_EQ(PackageVersionNumber(""), 0u);
    // Parts that are not plain digits, too long or too large.
    EXPECT_EQ(PackageVersionNumber(" 1 . 2.3.4"), PackageVersionNumber("1.2.3.4"));
    // A part that is not digits reads as 0.
    EXPECT_EQ(PackageVersionNumber("1.x.3"), PackageVersionNumber("1.0.3.0"));
    // A part above 65535 reads as 65535, so 70000.1 equals 65535.1.
    EXPECT_EQ(PackageVersionNumber("70000.1"), PackageVersionNumber("65535.1"));
    // An eleven-digit part reads as 0 instead, unlike 70000, which reads as 65535.
    EXPECT_EQ(PackageVersionNumber("99999999999.1"), PackageVersionNumber("0.1"));
    // Parts after the fourth are ignored.
    EXPECT_EQ(PackageVersionNumber("1.2.3.4.5"), PackageVersionNumber("1.2.3.4"));
    // An empty part between two dots reads as 0.
    EXPECT_EQ(PackageVersionNumber("1..3"), PackageVersionNumber("1.0.3"));
}
