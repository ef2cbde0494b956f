// Knowing the packages: the names they show, what depends on what, their kinds, their sizes,
// and how many the list shows.

#include "AppTest.h"

#include "Pakvista.PackageStatus.h"
#include "Pakvista.Settings.h"
#include "Platform.Files.h"
#include "Toolkit.HintWindow.h"

#include <QAccessible>
#include <QFile>
#include <QHelpEvent>

namespace {

// Fixture with two helpers over TMainFormTest. FirstLine reads back what the list's before-draw
// handler left on the form's PackDraw_ labels. Open selects a package's row by clicking it.
class PackagesTest : public TMainFormTest
{
protected:
    // The first line of a row as drawn: the name, what stands beside it, the tags.
    struct TFirstLine
    {
        QString Name, Friendly;
        QStringList Tags, Attention;
    };
    // Runs the before-draw handler for Row with a throwaway canvas and an empty rect, then reads
    // the captions and tags it set. The PackDraw_ labels are one set on the form, so what is read
    // belongs to the row drawn last.
    TFirstLine FirstLine(int32_t Row)
    {
        Form->PackageListBeforeDrawItem(Form->PackageList, Row, ACanvas(), TRect(), 0);
        return {Form->PackDraw_Name->Caption(), Form->PackDraw_Friendly->Caption(), Form->PackDraw_Tags->Tags(),
                Form->PackDraw_Tags->AttentionTags()};
    }
    // One 1x1 ARGB image and one canvas, built on first use and shared by every later call, so the
    // draw handlers have a surface without a visible window.
    static TCanvas &ACanvas()
    {
        static QImage Surface(1, 1, QImage::Format_ARGB32);
        static TCanvas Canvas(&Surface);
        return Canvas;
    }
    // Opens the package of that name (not a resource package of the name).
    void Open(const QString &Name)
    {
        // Scans the visible rows in order and stops at the first match. Row stays -1 when the
        // filter hides the name or it is absent, and the assertion then prints the name. Rows of
        // resource packages that share an app's name are skipped.
        int32_t Row = -1;
        for (qsizetype R = 0; R < VisibleIndexes.size() && Row < 0; ++R)
            if (Packages[VisibleIndexes[R]].Name == Name && !Packages[VisibleIndexes[R]].IsResourcePackage)
                Row = static_cast<int32_t>(R);
        ASSERT_GE(Row, 0) << Name.toStdString();
        ClickRow(Form->PackageList, Row);
    }
};

// Collects the captions of Box's direct children that are TLabel and not hidden, in child order.
// children() is not recursive, so labels nested deeper are not seen.
QStringList Captions(QWidget *Box)
{
    QStringList Texts;
    for (QObject *Child : Box->children())
        if (auto *Label = dynamic_cast<TLabel *>(Child); Label && !Label->isHidden())
            Texts.append(Label->Caption());
    return Texts;
}

} // namespace

// Checks that PackageKindTags gives one tag per flag in a fixed order, and that SizeText formats
// byte counts.
TEST(PackageTags, KindsAndSizes)
{
    // A pointer to a bool member lets one loop set each flag in turn on a fresh package.
    struct Case { bool TAppPackage::*Flag; const char *Tag; };
    const Case Cases[] = {{&TAppPackage::IsFramework, "Framework"}, {&TAppPackage::IsResourcePackage, "Resource"},
                          {&TAppPackage::IsBundle, "Bundle"},       {&TAppPackage::IsDevelopmentMode, "Development"},
                          {&TAppPackage::NonRemovable, "System"}};
    // All gains every flag and Expected every tag in table order. The check after the loop
    // therefore asserts the order Framework, Resource, Bundle, Development, System.
    TAppPackage All;
    QStringList Expected;
    for (const Case &C : Cases) {
        // A fresh package with only this flag set must yield exactly this one tag.
        TAppPackage One;
        One.*C.Flag = true;
        EXPECT_EQ(PackageKindTags(One), QStringList{QLatin1String(C.Tag)});
        All.*C.Flag = true;
        Expected.append(QLatin1String(C.Tag));
    }
    EXPECT_EQ(PackageKindTags(All), Expected);
    // A default-constructed package must yield no tags.
    EXPECT_TRUE(PackageKindTags(TAppPackage()).isEmpty());

    // The expected texts divide by 1024 and keep one decimal. 4096 → 4.0 KB; 50555699 / 1048576 ≈
    // 48.21 → 48.2 MB; 1395864371 / 1073741824 ≈ 1.30 → 1.3 GB. 812 stays in bytes,
    // SizeNotMeasured gives an empty text and SizeUnknown gives "unknown".
    struct SizeCase { int64_t Bytes; const char *Text; };
    for (const SizeCase &C : {SizeCase{SizeNotMeasured, ""}, SizeCase{SizeUnknown, "unknown"}, SizeCase{812, "812 bytes"},
                              SizeCase{4096, "4.0 KB"}, SizeCase{50555699, "48.2 MB"}, SizeCase{1395864371, "1.3 GB"}})
        EXPECT_EQ(SizeText(C.Bytes), QLatin1String(C.Text)) << C.Bytes;
}

TEST(PackageStatus, EachFlagWindowsReportsIsExplainedWithWhatToDo)
{
    // Each flag has a sentence of its own that says what to do; several flags, a line each, in
    // the order Windows gives them; Ok asks for nothing.
    struct Case
    {
        // Flag is the word as Windows reports it; Says is a word its sentence must contain, in any
        // case.
        const char *Flag, *Says;
    };
    const Case Cases[] = {
        {"LicenseIssue", "licence"},       {"Modified", "reinstall"},      {"Tampered", "malware"},
        {"Disabled", "turned off"},        {"PackageOffline", "drive"},    {"DataOffline", "data"},
        {"DependencyIssue", "Depends on"}, {"NeedsRemediation", "Repair"}, {"NotAvailable", "other flags"},
        {"DeploymentInProgress", "Wait"},  {"Servicing", "Wait"},          {"IsPartiallyStaged", "downloaded"},
    };
    // The sentence for an unrecognised flag quotes the flag. It is the baseline that every known
    // flag's sentence must differ from.
    const QString Unknown = StatusMeaning(QStringLiteral("Frobnicated"));
    EXPECT_TRUE(Unknown.contains(QLatin1String("\"Frobnicated\""))) << Unknown.toStdString();
    QSet<QString> Sentences;
    for (const Case &C : Cases) {
        const QString Sentence = StatusMeaning(QLatin1String(C.Flag));
        EXPECT_NE(Sentence, Unknown) << C.Flag;
        EXPECT_TRUE(Sentence.contains(QLatin1String(C.Says), Qt::CaseInsensitive)) << C.Flag << ": " << Sentence.toStdString();
        // StatusExplanation prefixes one flag's sentence with the flag and ": ".
        EXPECT_EQ(StatusExplanation(QLatin1String(C.Flag)), QLatin1String(C.Flag) + QStringLiteral(": ") + Sentence);
        Sentences.insert(Sentence);
    }
    // As many distinct sentences as cases, so no two flags share one. DeploymentInProgress and
    // Servicing both mention waiting, yet their sentences must still differ.
    EXPECT_EQ(Sentences.size(), std::size(Cases));
    // Flag lookup ignores case.
    EXPECT_EQ(StatusMeaning(QStringLiteral("modified")), StatusMeaning(QStringLiteral("Modified")));
    // A comma-separated list gives one "Flag: sentence" line per flag, joined by a newline, in the
    // order given.
    EXPECT_EQ(StatusExplanation(QStringLiteral("DeploymentInProgress, Servicing")),
              QStringLiteral("DeploymentInProgress: ") + StatusMeaning(QStringLiteral("DeploymentInProgress"))
                  + QStringLiteral("\nServicing: ") + StatusMeaning(QStringLiteral("Servicing")));
    // Ok, an empty string and a blank all explain to nothing.
    for (const char *Fine : {"Ok", "", " "})
        EXPECT_TRUE(StatusExplanation(QLatin1String(Fine)).isEmpty()) << Fine;
    // A null status reads as not reported; any other status is shown after "Status: ".
    EXPECT_EQ(StatusText(QString()), QStringLiteral("Status: not reported"));
    EXPECT_EQ(StatusText(QStringLiteral("Ok")), QStringLiteral("Status: Ok"));
}

TEST_F(PackagesTest, AStatusMarkSaysWhatTheStatusMeansInItsHintAndThePanelToo)
{
    // One package with two status flags in its state and one with none. The panel check below
    // shows that "none" reads as Ok.
    TFixturePackage Busy;
    Busy.Name = QStringLiteral("Contoso.Busy");
    Busy.State = QStringLiteral("Status=DeploymentInProgress, Servicing\n");
    AddPackage(Busy);
    TFixturePackage Fine;
    Fine.Name = QStringLiteral("Contoso.Fine");
    AddPackage(Fine);
    TForm1 &F = StartForm();
    // A fixed size keeps row geometry, and so the probe points, the same on every run.
    F.resize(1000, 700);
    const QString Expected = StatusExplanation(QStringLiteral("DeploymentInProgress, Servicing"));

    // The hint of the row's mark, as the pointer over it shows it; none over the rest of the row.
    auto HintOver = [&](const QString &Name, bool OnTheMark) {
        // FirstLine draws the row first, so PackDraw_Tags has this row's position and height when
        // the mark's point is taken.
        const int32_t Row = RowOf(Name);
        FirstLine(Row);
        // 3 pixels into the tags label and halfway down it; adding the row's top-left gives a
        // point in list coordinates. Otherwise the point is (300, 50) into the row, off the mark.
        const QPoint Mark = F.PackDraw_Tags->pos() + QPoint(3, F.PackDraw_Tags->height() / 2);
        const QPoint At = F.PackageList->ItemRect(Row).ToQRect().topLeft() + (OnTheMark ? Mark : QPoint(300, 50));
        // Sends a tooltip help event at that point and reads the application's shown hint. A Leave
        // event then follows so no hint stays up for the next probe.
        QHelpEvent Help(QEvent::ToolTip, At, F.PackageList->mapToGlobal(At));
        QCoreApplication::sendEvent(F.PackageList, &Help);
        const QString Shown = Application->ShownHint() ? Application->ShownHint()->Caption : QString();
        QEvent Leave(QEvent::Leave);
        QCoreApplication::sendEvent(F.PackageList, &Leave);
        return Shown;
    };
    EXPECT_EQ(HintOver(QStringLiteral("Contoso.Busy"), true), Expected);
    EXPECT_EQ(HintOver(QStringLiteral("Contoso.Busy"), false), QString());
    // A row whose status is Ok has no mark, so hovering where a mark would be shows nothing.
    EXPECT_EQ(HintOver(QStringLiteral("Contoso.Fine"), true), QString());

    Open(QStringLiteral("Contoso.Busy"));
    // The panel shows the status line, a newline, then the same explanation the hint gave.
    EXPECT_EQ(F.Pkg_Status->Caption(), QStringLiteral("Status: DeploymentInProgress, Servicing\n") + Expected);
    Open(QStringLiteral("Contoso.Fine"));
    EXPECT_EQ(F.Pkg_Status->Caption(), QStringLiteral("Status: Ok"));
}

TEST_F(PackagesTest, TheNamesPackagesShowAreShownAndFound)
{
    ASSERT_TRUE(CopyDemoSystem(Root));
    TForm1 &F = StartForm();
    // Beside the identity name, which stays as it is; a resource reference shows nothing.
    EXPECT_EQ(FirstLine(RowOf(QStringLiteral("Microsoft.BingWeather"))).Friendly, QStringLiteral("\u2014 MSN Weather"));
    EXPECT_EQ(FirstLine(RowOf(QStringLiteral("Microsoft.BingWeather"))).Name, QStringLiteral("Microsoft.BingWeather"));
    EXPECT_TRUE(FirstLine(RowOf(QStringLiteral("Microsoft.Windows.ShellExperienceHost"))).Friendly.isEmpty());

    // The search finds a package by the names it and its applications show.
    struct Case { const char *Typed; const char *Found; };
    // Each typed text must put the expected package in the first visible row. "video editor"
    // matches an application's shown name, not the package's own.
    for (const Case &C : {Case{"weather", "Microsoft.BingWeather"}, Case{"snipping", "Microsoft.ScreenSketch"},
                          Case{"video editor", "Microsoft.Windows.Photos"}}) {
        F.Search_Filter->SetText(QLatin1String(C.Typed));
        ASSERT_GE(F.PackageList->ItemCount(), 1) << C.Typed;
        EXPECT_EQ(Packages[VisibleIndexes[0]].Name, QLatin1String(C.Found)) << C.Typed;
    }
    // Clears the search so Open finds the rows it needs.
    F.Search_Filter->SetText(QString());

    // The details panel and the applications list.
    Open(QStringLiteral("Microsoft.Windows.Photos"));
    EXPECT_EQ(F.Pkg_DisplayName->Caption(), QStringLiteral("Display name: Microsoft Photos"));
    // Draws the opened package's second application row (index 1). Its info must start with the
    // entry id, an em dash and the friendly name.
    F.Pkg_ExecBeforeDrawItem(F.Pkg_Exec, 1, ACanvas(), TRect(), 0);
    EXPECT_TRUE(F.Exec_Info->Caption().startsWith(QStringLiteral("SecondaryEntry \u2014 Video Editor"))) << F.Exec_Info->Caption().toStdString();
    Open(QStringLiteral("Microsoft.Windows.ShellExperienceHost"));
    // A display name that only refers to a resource shows as blank rather than as the raw
    // reference.
    EXPECT_EQ(F.Pkg_DisplayName->Caption(), QStringLiteral("Display name: "));
    EXPECT_FALSE(F.Pkg_DisplayName->Caption().contains(QStringLiteral("ms-resource")));
}

TEST_F(PackagesTest, WhatDependsOnWhatIsListedAndEachInstalledOneOpens)
{
    ASSERT_TRUE(CopyDemoSystem(Root));
    TForm1 &F = StartForm();
    // The depends-on list names installed packages with their architecture in parentheses.
    // Resource packages follow with their resource id and a note, since the list never holds them.
    Open(QStringLiteral("Microsoft.WindowsCalculator"));
    // Its resource packages too, which the list never holds.
    EXPECT_EQ(
        Captions(F.Dep_DependsOnLinks),
        QStringList({"Microsoft.VCLibs.140.00 (X64)", "Microsoft.UI.Xaml.2.8 (X64)", "Microsoft.NET.Native.Framework.2.2 (X64)",
                     "Microsoft.WindowsCalculator (split.language-ja): a resource package of this app, not listed",
                     "Microsoft.WindowsCalculator (split.scale-100): a resource package of this app, not listed"}));
    EXPECT_EQ(Captions(F.Dep_UsedByLinks), QStringList({"none"}));

    // A framework used by several apps: every one of them, and a click opens one.
    Open(QStringLiteral("Microsoft.NET.Native.Framework.2.2"));
    // Every app using the framework is listed, here in ascending name order.
    EXPECT_EQ(Captions(F.Dep_UsedByLinks), QStringList({"Microsoft.Windows.Photos (X64)", "Microsoft.WindowsAlarms (X64)",
                                                        "Microsoft.WindowsCalculator (X64)", "Microsoft.WindowsStore (X64)"}));
    EXPECT_EQ(Captions(F.Dep_DependsOnLinks), QStringList({"none"}));
    // Even where the search hides it: the search goes, its row is selected.
    F.Search_Filter->SetText(QStringLiteral("native"));
    // Starts from the third child, which is null if absent or not a link. The loop then picks the
    // visible link whose caption begins with the calculator's name.
    auto *Link = dynamic_cast<TLinkLabel *>(F.Dep_UsedByLinks->children().value(2));
    for (QObject *Child : F.Dep_UsedByLinks->children())
        if (auto *Candidate = dynamic_cast<TLinkLabel *>(Child); Candidate && !Candidate->isHidden()
            && Candidate->Caption().startsWith(QStringLiteral("Microsoft.WindowsCalculator")))
            Link = Candidate;
    ASSERT_NE(Link, nullptr);
    // The link must present itself as a link to accessibility tools.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(Link)->role(), QAccessible::Link);
    Link->OnClick(Link);
    // Polls until the details panel names the package; the test fails if it never does.
    ASSERT_TRUE(WaitUntil([&] { return F.Pkg_Name->Caption() == QLatin1String("Microsoft.WindowsCalculator"); }));
    // Following the link cleared the hiding search, and the list selection moved to the package's
    // row.
    EXPECT_TRUE(F.Search_Filter->Text().isEmpty());
    EXPECT_EQ(Packages[VisibleIndexes[F.PackageList->ItemIndex()]].Name, QStringLiteral("Microsoft.WindowsCalculator"));
}

TEST_F(PackagesTest, BackReturnsToThePackageALinkWasFollowedFrom)
{
    ASSERT_TRUE(CopyDemoSystem(Root));
    TForm1 &F = StartForm();
    // Clicks the first visible link in Box whose caption begins with Caption and waits for the
    // panel to show that name. Captions carry an architecture suffix, hence the prefix match. With
    // no such link it records a failure and returns false.
    auto Follow = [&](CPanel *Box, const QString &Caption) {
        for (QObject *Child : Box->children())
            if (auto *Link = dynamic_cast<TLinkLabel *>(Child);
                Link && !Link->isHidden() && Link->Caption().startsWith(Caption)) {
                Link->OnClick(Link);
                return WaitUntil([&] { return F.Pkg_Name->Caption() == Caption; });
            }
        ADD_FAILURE() << "no link to " << Caption.toStdString();
        return false;
    };
    auto Shown = [&] { return F.Pkg_Name->Caption(); };

    Open(QStringLiteral("Microsoft.WindowsCalculator"));
    EXPECT_TRUE(F.Pkg_Back->isHidden()); // nowhere to go back to yet
    ASSERT_TRUE(Follow(F.Dep_DependsOnLinks, QStringLiteral("Microsoft.NET.Native.Framework.2.2")));
    EXPECT_FALSE(F.Pkg_Back->isHidden());
    // The Back hint names the package it returns to, and the shortcut.
    EXPECT_EQ(F.Pkg_Back->Hint(), QStringLiteral("Back to Microsoft.WindowsCalculator (Alt+Left)"));
    ASSERT_TRUE(Follow(F.Dep_UsedByLinks, QStringLiteral("Microsoft.Windows.Photos")));

    // As a browser: back one at a time, by the key wherever the keyboard is, or by the button.
    F.PackageList->setFocus();
    PressKey(F.PackageList, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(Shown(), QStringLiteral("Microsoft.NET.Native.Framework.2.2"));
    EXPECT_EQ(Packages[VisibleIndexes[F.PackageList->ItemIndex()]].Name, Shown()); // its row follows
    Press(F.Pkg_Back);
    // Back again reaches the first package, and with nothing further back the button hides.
    EXPECT_EQ(Shown(), QStringLiteral("Microsoft.WindowsCalculator"));
    EXPECT_TRUE(F.Pkg_Back->isHidden());
    PressKey(F.PackageList, Qt::Key_Left, Qt::AltModifier); // nothing more to go back to
    EXPECT_EQ(Shown(), QStringLiteral("Microsoft.WindowsCalculator"));

    // Showing a package any other way starts anew; so does closing the panel.
    ASSERT_TRUE(Follow(F.Dep_DependsOnLinks, QStringLiteral("Microsoft.VCLibs.140.00")));
    Open(QStringLiteral("Microsoft.BingWeather"));
    EXPECT_TRUE(F.Pkg_Back->isHidden());
    PressKey(F.PackageList, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(Shown(), QStringLiteral("Microsoft.BingWeather"));
    Open(QStringLiteral("Microsoft.WindowsCalculator"));
    ASSERT_TRUE(Follow(F.Dep_DependsOnLinks, QStringLiteral("Microsoft.VCLibs.140.00")));
    // After pressing CButton1, opening from the list again leaves no Back.
    Press(F.CButton1);
    Open(QStringLiteral("Microsoft.BingWeather"));
    EXPECT_TRUE(F.Pkg_Back->isHidden());
}

TEST_F(PackagesTest, ALinkToAPackageTheListHidesTurnsOffOnlyWhatHidesItAndSaysSo)
{
    ASSERT_TRUE(CopyDemoSystem(Root));
    TForm1 &F = StartForm();
    const QString Framework = QStringLiteral("Microsoft.VCLibs.140.00");
    QString FrameworkFullName;
    // Finds the x64 full name of the framework, comparing the architecture without case; if
    // several match, the last one found is kept.
    for (const TAppPackage &P : std::as_const(Packages))
        if (P.Name == Framework && P.Architecture.compare(QLatin1String("x64"), Qt::CaseInsensitive) == 0)
            FrameworkFullName = P.PackageFullName;
    ASSERT_FALSE(FrameworkFullName.isEmpty());
    struct Case
    {
        const char *What;
        bool Hide;
        const char *Search;
        // The message that precedes the package name, or empty when nothing hid the package.
        const char *Said; // empty: nothing was in the way
        bool HideAfter;
        const char *SearchAfter;
    };
    // Only what hides the target is undone. A search for "microsoft" still finds the framework, so
    // it stays; only the frameworks filter is turned off, as the fourth case expects.
    const Case Cases[] = {
        {"frameworks hidden", true, "", "Turned \u201CHide frameworks\u201D off to show ", false, ""},
        {"a search that leaves it out", false, "calc", "Cleared the search to show ", false, ""},
        {"both", true, "calc", "Cleared the search and turned \u201CHide frameworks\u201D off to show ", false, ""},
        {"a search that finds it, frameworks hidden", true, "microsoft", "Turned \u201CHide frameworks\u201D off to show ", false,
         "microsoft"},
        {"nothing in the way", false, "", "", false, ""},
    };
    for (const Case &C : Cases) {
        // Each case starts from both filters off, the full list and the calculator open.
        F.Filter_HideFrameworks->SetChecked(false);
        F.Search_Filter->SetText(QString());
        F.FilterPackages(QString());
        Open(QStringLiteral("Microsoft.WindowsCalculator"));
        // The box text and FilterPackages are both set, so the list matches the case before the
        // link is followed.
        F.Filter_HideFrameworks->SetChecked(C.Hide);
        F.Search_Filter->SetText(QLatin1String(C.Search));
        F.FilterPackages(QLatin1String(C.Search));
        // Task_Word is hidden before each follow, and the check expects an empty Said when nothing
        // was in the way.
        F.Task_Word->hide();
        F.FollowLink(FrameworkFullName);
        EXPECT_EQ(F.Pkg_Name->Caption(), Framework) << C.What;
        // The message is the case's phrase followed by the framework's name; an empty phrase means
        // no message.
        EXPECT_EQ(F.Task_Word->Said(), *C.Said ? QString::fromUtf8(C.Said) + Framework : QString()) << C.What;
        EXPECT_EQ(F.Filter_HideFrameworks->Checked(), C.HideAfter) << C.What;
        EXPECT_EQ(F.Search_Filter->Text(), QLatin1String(C.SearchAfter)) << C.What;
    }
}

TEST_F(PackagesTest, ADependencyNotInstalledIsMissingAndARowWhoseStatusIsNotOkIsMarked)
{
    // Only the x86 framework is there: the x64 app cannot use it.
    TFixturePackage Runtime;
    Runtime.Name = QStringLiteral("Contoso.Runtime");
    Runtime.Architecture = QStringLiteral("x86");
    Runtime.PropertiesXml = QStringLiteral("<Framework>true</Framework>\n");
    AddPackage(Runtime);
    TFixturePackage App;
    App.Name = QStringLiteral("Contoso.App");
    // Declared runtime first, helper second. The expected list below puts the helper first, so the
    // list does not keep declaration order.
    App.DependenciesXml = QStringLiteral("<PackageDependency Name=\"Contoso.Runtime\" MinVersion=\"1.0.0.0\"/>\n"
                                         "<PackageDependency Name=\"Contoso.Helper\" MinVersion=\"1.0.0.0\"/>\n");
    AddPackage(App);
    TFixturePackage Helper;
    Helper.Name = QStringLiteral("Contoso.Helper");
    Helper.State = QStringLiteral("Status=Modified\n");
    AddPackage(Helper);
    TForm1 &F = StartForm();

    Open(QStringLiteral("Contoso.App"));
    EXPECT_EQ(Captions(F.Dep_DependsOnLinks), QStringList({"Contoso.Helper (X64)", "Contoso.Runtime (missing)"}));
    // The app's DependencyIssue mark comes from its missing dependency, though no status was set
    // for it. The helper's Modified comes from its own state.
    EXPECT_EQ(FirstLine(RowOf(QStringLiteral("Contoso.App"))).Attention, QStringList({"DependencyIssue"}));
    EXPECT_EQ(FirstLine(RowOf(QStringLiteral("Contoso.Helper"))).Attention, QStringList({"Modified"}));
    EXPECT_EQ(FirstLine(RowOf(QStringLiteral("Contoso.Runtime"))).Attention, QStringList());
    Open(QStringLiteral("Contoso.Runtime"));
    // The x86 runtime is not counted as used by the x64 app.
    EXPECT_EQ(Captions(F.Dep_UsedByLinks), QStringList({"none"}));
}

TEST_F(PackagesTest, AShortenedListMakesNothingMissingAndWhatTheListNeverHoldsIsNamedForWhatItIs)
{
    // As Windows PowerShell lists them: an app's six frameworks cut to four names, and a
    // calculator that names its resource packages and an add-on, which the list never holds.
    PackageListQuery = [] {
        // Builds a package whose family and full names are derived from Name in one pattern.
        auto Record = [](const QString &Name, bool Framework) {
            TAppPackage P;
            P.Name = Name;
            P.Publisher = QStringLiteral("CN=Microsoft Corporation, O=Microsoft Corporation, C=US");
            P.Version = QStringLiteral("1.0.0.0");
            P.Architecture = QStringLiteral("X64");
            P.PackageFamilyName = Name + QStringLiteral("_8wekyb3d8bbwe");
            P.PackageFullName = Name + QStringLiteral("_1.0.0.0_x64__8wekyb3d8bbwe");
            P.InstallLocation = QStringLiteral("/nonexistent");
            P.IsFramework = Framework;
            return P;
        };
        QList<TAppPackage> List;
        TAppPackage Photos = Record(QStringLiteral("Contoso.Photos"), false);
        QStringList Listed;
        // Six frameworks, all declared by the photos app. Its Dependencies text names only the
        // first four and ends in "...", as a shortened list does.
        for (int I = 1; I <= 6; ++I) {
            List.append(Record(QStringLiteral("Contoso.Framework%1").arg(I), true));
            Listed.append(List.last().PackageFullName);
            Photos.DeclaredDependencies.append({List.last().Name, List.last().Publisher, QStringLiteral("1.0.0.0")});
        }
        Photos.Dependencies = QLatin1Char('{') + Listed.mid(0, 4).join(QStringLiteral(", ")) + QStringLiteral("...}");
        TAppPackage Calculator = Record(QStringLiteral("Contoso.Calculator"), false);
        // Names one framework, two resource packages and a themes package, none of which the
        // returned list holds, then ends shortened.
        Calculator.Dependencies = QStringLiteral("{%1, Contoso.Calculator_1.0.0.0_neutral_split.scale-100_8wekyb3d8bbwe, "
                                                 "Contoso.Calculator_1.0.0.0_neutral_split.language-ja_8wekyb3d8bbwe, "
                                                 "Contoso.Calculator.Themes_1.0.0.0_x64__8wekyb3d8bbwe...}")
                                      .arg(List.first().PackageFullName);
        // A declared dependency with empty publisher and version.
        Calculator.DeclaredDependencies.append({List.first().Name, QString(), QString()});
        return List << Photos << Calculator;
    };
    TForm1 &F = StartForm();
    Open(QStringLiteral("Contoso.Photos"));
    // All six show, so the declared dependencies supply what the shortened text left out.
    EXPECT_EQ(Captions(F.Dep_DependsOnLinks),
              QStringList({"Contoso.Framework1 (X64)", "Contoso.Framework2 (X64)", "Contoso.Framework3 (X64)",
                           "Contoso.Framework4 (X64)", "Contoso.Framework5 (X64)", "Contoso.Framework6 (X64)"}));
    // Framework4 is in the shortened text while Framework6 is only declared; both must list the
    // photos app as their one user.
    for (const char *Framework : {"Contoso.Framework4", "Contoso.Framework6"}) {
        Open(QLatin1String(Framework));
        EXPECT_EQ(Captions(F.Dep_UsedByLinks), QStringList({"Contoso.Photos (X64)"})) << Framework;
        // PackagesDependingOn agrees with the panel's count.
        EXPECT_EQ(PackagesDependingOn(Packages[SelectedPackage]).size(), 1) << Framework;
    }
    Open(QStringLiteral("Contoso.Framework1"));
    EXPECT_EQ(Captions(F.Dep_UsedByLinks), QStringList({"Contoso.Photos (X64)", "Contoso.Calculator (X64)"}));

    Open(QStringLiteral("Contoso.Calculator"));
    // Entries the list never holds are named by resource id or as an optional package, in the
    // order of the Dependencies text. Here scale comes before language, the reverse of the earlier
    // sample's order.
    EXPECT_EQ(Captions(F.Dep_DependsOnLinks),
              QStringList({"Contoso.Framework1 (X64)",
                           "Contoso.Calculator (split.scale-100): a resource package of this app, not listed",
                           "Contoso.Calculator (split.language-ja): a resource package of this app, not listed",
                           "Contoso.Calculator.Themes: an optional package of this app, not listed"}));
}

TEST_F(PackagesTest, BlocksOfEveryWindowsVersionShowWhatTheySay)
{
    // Blocks as Windows PowerShell 5.1 writes them on several versions of Windows (keys padded to
    // the longest), read as the list file is read, each shown in its row and its panel.
    const QString Vclibs = QStringLiteral("Microsoft.VCLibs.140.00_14.0.33519.0_x64__8wekyb3d8bbwe");
    struct TCase
    {
        const char *What;
        QStringList Block;
        // The info line drawn under the name; each shown field is followed by ", ".
        QString Row;           // the row's second line
        QStringList Attention; // the row's marks
        QString Dependencies;  // Advanced Information's line
    };
    // Three blocks: one with no Status line, one with no Dependencies line, and one with
    // capabilities over several lines, two status flags and a shortened dependency list.
    const TCase Cases[] = {
        {"Windows 10 1607: no NonRemovable, IsPartiallyStaged, SignatureKind or Status",
         {"Name              : Contoso.Early", "Publisher         : CN=Contoso", "Architecture      : X64",
          "ResourceId        :", "Version           : 1.0.0.0", "PackageFullName   : Contoso.Early_1.0.0.0_x64__pk1w4n7y8bv0p",
          "InstallLocation   : C:\\Program Files\\WindowsApps\\Contoso.Early_1.0.0.0_x64__pk1w4n7y8bv0p",
          "IsFramework       : False", "PackageFamilyName : Contoso.Early_pk1w4n7y8bv0p", "PublisherId       : pk1w4n7y8bv0p",
          "IsResourcePackage : False", "IsBundle          : False", "IsDevelopmentMode : False",
          "Dependencies      : {" + Vclibs + "}"},
         "Version: 1.0.0.0, Platform: X64, ",
         {},
         "Dependencies: " + Vclibs},
        {"a later Windows 10: no NonRemovable, no dependencies",
         {"Name              : Contoso.Later", "Publisher         : CN=Contoso", "Architecture      : X86",
          "ResourceId        : ", "Version           : 2.0.0.0", "PackageFullName   : Contoso.Later_2.0.0.0_x86__pk1w4n7y8bv0p",
          "IsFramework       : False", "PackageFamilyName : Contoso.Later_pk1w4n7y8bv0p", "PublisherId       : pk1w4n7y8bv0p",
          "IsPartiallyStaged : False", "SignatureKind     : Store", "Status            : Ok"},
         "Version: 2.0.0.0, Platform: X86, Status: Ok, ",
         {},
         "Dependencies: none"},
        {"Windows 11 24H2: capabilities over several lines, several status flags, a shortened list",
         {"Name              : Contoso.Latest", "Publisher         : CN=Contoso", "Architecture      : Arm64",
          "Version           : 3.0.0.0", "PackageFullName   : Contoso.Latest_3.0.0.0_arm64__pk1w4n7y8bv0p",
          "PackageFamilyName : Contoso.Latest_pk1w4n7y8bv0p", "NonRemovable      : False",
          "Dependencies      : {A_1.0.0.0_arm64__8wekyb3d8bbwe, B_1.0.0.0_arm64__8wekyb3d8bbwe, C_1.0.0.0_arm64__8wekyb3d8bbwe, "
          "D_1.0.0.0_arm64__8wekyb3d8bbwe...}",
          "Capabilities      : {internetClient, privateNetworkClientServer,", "                    runFullTrust,",
          "                    userAccountInformation}", "IsPartiallyStaged : False", "SignatureKind     : Store",
          "Status            : DeploymentInProgress, Servicing"},
         "Version: 3.0.0.0, Platform: Arm64, Status: DeploymentInProgress, Servicing, ",
         {"DeploymentInProgress", "Servicing"},
         "Dependencies: A_1.0.0.0_arm64__8wekyb3d8bbwe, B_1.0.0.0_arm64__8wekyb3d8bbwe, C_1.0.0.0_arm64__8wekyb3d8bbwe, "
         "D_1.0.0.0_arm64__8wekyb3d8bbwe, \u2026"},
    };
    PackageListQuery = [&] {
        // Two blank lines first and a blank after each block, then parsed by ParseAppPackages.
        QStringList Lines{QString(), QString()};
        for (const TCase &C : Cases)
            Lines << C.Block << QString();
        QList<TAppPackage> List = ParseAppPackages(Lines);
        for (TAppPackage &P : List)
            P.InstallLocation = QStringLiteral("/nonexistent");
        return List;
    };
    TForm1 &F = StartForm();
    ASSERT_EQ(F.PackageList->ItemCount(), 3);
    for (const TCase &C : Cases) {
        // Text after the first colon, trimmed. "Name              : Contoso.Early" gives
        // "Contoso.Early".
        const QString Name = C.Block.first().section(QLatin1Char(':'), 1).trimmed();
        const int32_t Row = RowOf(Name);
        ASSERT_GE(Row, 0) << C.What;
        // Draws the row so PackDraw_Info holds its second line. With no Status line the "Status:"
        // part is left out.
        Form->PackageListBeforeDrawItem(Form->PackageList, Row, ACanvas(), TRect(), 0);
        EXPECT_EQ(F.PackDraw_Info->Caption(), C.Row) << C.What;
        EXPECT_EQ(FirstLine(Row).Attention, C.Attention) << C.What;
        Open(Name);
        // A shortened list's trailing "..." shows as ", …" after the last full name; no
        // Dependencies line shows "none".
        EXPECT_EQ(F.Pgk_Dependencies->Caption(), C.Dependencies) << C.What;
    }
    // What follows the capabilities is read.
    EXPECT_EQ(Packages[VisibleIndexes[RowOf(QStringLiteral("Contoso.Latest"))]].SignatureKind, QStringLiteral("Store"));
}

TEST_F(PackagesTest, WhatPowerShellReportsBesideAWholeListIsANoteNotAFailure)
{
    AddPackage(TFixturePackage());
    TFixturePackage Damaged;
    Damaged.Name = QStringLiteral("Contoso.Damaged");
    // A broken registration state for one package. The list is expected to hold 2 packages while
    // it is broken and 3 once its state reads Ok.
    Damaged.State = QStringLiteral("Registration=Broken\n");
    const QString DamagedFolder = AddPackage(Damaged);
    TFixturePackage Tasks;
    Tasks.Name = QStringLiteral("Contoso.Tasks");
    AddPackage(Tasks);
    // Any dialog is answered with OK and recorded in Dialogs. Dialogs still being empty after
    // start proves the load showed none.
    AnswerDialogs(mrOk);
    TForm1 &F = StartForm();

    // The list is there, nothing failed, and what PowerShell said stands above it.
    EXPECT_TRUE(F.LoadError().isEmpty());
    EXPECT_EQ(F.PackageList->ItemCount(), 2);
    EXPECT_TRUE(Dialogs.isEmpty());
    EXPECT_FALSE(F.List_Note->isHidden());
    EXPECT_TRUE(F.List_NoteText->Caption().startsWith(QStringLiteral(
        "PowerShell reported a problem beside the list: Get-AppxPackage : The registration of package Contoso.Damaged_")))
        << F.List_NoteText->Caption().toStdString();
    // The details button shows the full report in one dialog.
    Press(F.List_NoteDetails);
    ASSERT_EQ(Dialogs.size(), 1);
    EXPECT_TRUE(Dialogs[0].Text.contains(QStringLiteral("FullyQualifiedErrorId : PackageRegistrationDamaged")))
        << Dialogs[0].Text.toStdString();
    Press(F.List_NoteDismiss);
    EXPECT_TRUE(F.List_Note->isHidden());

    // Each load says it again while it is so, and no more once it is not.
    Press(F.CButton6);
    ASSERT_TRUE(WaitLoaded());
    EXPECT_FALSE(F.List_Note->isHidden());
    // Rewrites the package's state file by its path under Root: the folder path minus Root's path
    // and the separating slash.
    Root.WriteFile(DamagedFolder.mid(Root.Path().size() + 1) + QStringLiteral("/AppxState.ini"), "Registration=Ok\n");
    Press(F.CButton6);
    ASSERT_TRUE(WaitLoaded());
    EXPECT_TRUE(F.List_Note->isHidden());
    EXPECT_EQ(F.PackageList->ItemCount(), 3);
}

TEST_F(PackagesTest, AnApplicationsRowIsAsTallAsAllItsLines)
{
    // Five protocols and an alias: the alias shows under the protocols, the compact row is a line.
    TFixturePackage Messenger;
    Messenger.Name = QStringLiteral("Contoso.Messenger");
    QString Extensions;
    // Five protocol extensions and one execution alias on a single application.
    for (const char *Protocol : {"tg", "tonsite", "contoso-chat", "contoso-call", "contoso-share"})
        Extensions += QStringLiteral("<uap:Extension Category=\"windows.protocol\"><uap:Protocol Name=\"%1\"/></uap:Extension>")
                          .arg(QLatin1String(Protocol));
    Extensions += QStringLiteral("<uap5:Extension Category=\"windows.appExecutionAlias\"><uap5:AppExecutionAlias>"
                                 "<uap5:ExecutionAlias Alias=\"Telegram.exe\"/></uap5:AppExecutionAlias></uap5:Extension>");
    Messenger.ApplicationsXml =
        QStringLiteral("<Application Id=\"App\" Executable=\"Messenger.exe\"><Extensions>%1</Extensions></Application>\n")
            .arg(Extensions);
    AddPackage(Messenger);
    TForm1 &F = StartForm();
    Open(Messenger.Name);
    F.Pkg_ExecBeforeDrawItem(F.Pkg_Exec, 0, ACanvas(), TRect(), 0);
    // The alias line comes last in the application's info text.
    EXPECT_TRUE(F.Exec_Info->Caption().endsWith(QStringLiteral("Aliases: Telegram.exe"))) << F.Exec_Info->Caption().toStdString();
    // Every line of the text, wrapped at the label's width, fits the label.
    static QImage Surface(1, 1, QImage::Format_ARGB32);
    TCanvas Measure(&Surface);
    Measure.Font = F.Exec_Info->Font();
    TRect Needed = Rect(0, 0, F.Exec_Info->width(), 0);
    Measure.DrawText(F.Exec_Info->Caption(), Needed, DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
    EXPECT_LE(Needed.Height(), F.Exec_Info->height());
    // The full row must be taller than 125 pixels to fit these lines; the compact view set below
    // makes it exactly 40.
    EXPECT_GT(F.Pkg_Exec->ItemHeight(), 125);

    F.Pkg_MiniSize->SetChecked(true);
    F.Pkg_MiniSizeClick(F.Pkg_MiniSize);
    EXPECT_EQ(F.Pkg_Exec->ItemHeight(), 40);
}

TEST_F(PackagesTest, ThousandsOfDependenciesShowTheFirstHundredAndCopyTheRest)
{
    // A runtime every one of 1,500 apps depends on, and an app that depends on all of them and
    // on the runtime twice: each list links to its first hundred and counts the rest, a name
    // written twice shows once, and the whole list goes to the clipboard.
    PackageListQuery = [] {
        QList<TAppPackage> List;
        auto Record = [](const QString &Name) {
            TAppPackage P;
            P.Name = Name;
            P.Architecture = QStringLiteral("X64");
            P.PackageFamilyName = Name + QStringLiteral("_0123456789abc");
            P.PackageFullName = Name + QStringLiteral("_1.0.0.0_x64__0123456789abc");
            P.InstallLocation = QStringLiteral("/nonexistent");
            return P;
        };
        TAppPackage Runtime = Record(QStringLiteral("Contoso.Runtime"));
        TAppPackage All = Record(QStringLiteral("Contoso.All"));
        // The runtime is listed twice, the second time in upper case. The lists below hold it
        // once, so the duplicate is dropped without regard to case.
        QStringList Needed = {Runtime.PackageFullName, Runtime.PackageFullName.toUpper()};
        for (int I = 0; I < 1500; ++I) {
            // Four-digit zero-padded numbers, App0000 to App1499, make name order match number
            // order.
            TAppPackage App = Record(QStringLiteral("Contoso.App%1").arg(I, 4, 10, QLatin1Char('0')));
            App.Dependencies = QLatin1Char('{') + Runtime.PackageFullName + QLatin1Char('}');
            Needed.append(App.PackageFullName);
            List.append(App);
        }
        All.Dependencies = QLatin1Char('{') + Needed.join(QStringLiteral(", ")) + QLatin1Char('}');
        return List << Runtime << All;
    };
    TForm1 &F = StartForm();
    Open(QStringLiteral("Contoso.All"));
    QStringList Shown = Captions(F.Dep_DependsOnLinks);
    // 100 links plus a final "more" line. There are 1501 distinct dependencies (the runtime and
    // 1500 apps), so 1501 − 100 = 1401 remain.
    ASSERT_EQ(Shown.size(), 101);
    EXPECT_EQ(Shown.first(), QStringLiteral("Contoso.Runtime (X64)"));
    EXPECT_EQ(Shown[1], QStringLiteral("Contoso.App0000 (X64)"));
    EXPECT_EQ(Shown.last(), QStringLiteral("and 1401 more (copy the whole list)"));
    auto *More = dynamic_cast<TLinkLabel *>(F.Dep_DependsOnLinks->findChildren<TLinkLabel *>().last());
    ASSERT_NE(More, nullptr);
    More->OnClick(More);
    // The clipboard holds all 1501 distinct full names, one per line, the duplicate runtime
    // dropped, ending with the last app.
    const QStringList Copied = ClipboardText().split(QLatin1Char('\n'));
    EXPECT_EQ(Copied.size(), 1501);
    EXPECT_EQ(Copied.last(), QStringLiteral("Contoso.App1499_1.0.0.0_x64__0123456789abc"));

    Open(QStringLiteral("Contoso.Runtime"));
    Shown = Captions(F.Dep_UsedByLinks);
    // The runtime is used by the 1500 apps and the all-depending package, 1501 in all, so again
    // 100 links and 1401 more.
    ASSERT_EQ(Shown.size(), 101);
    EXPECT_EQ(Shown.last(), QStringLiteral("and 1401 more (copy the whole list)"));
}

TEST_F(PackagesTest, KindsShowAsTagsAndTheFilterHidesFrameworksAndResources)
{
    ASSERT_TRUE(CopyDemoSystem(Root));
    // Stores the filter as off, so this start lists all 31 packages of the sample.
    SaveHideFrameworks(false);
    TForm1 &F = StartForm();
    EXPECT_FALSE(F.Filter_HideFrameworks->Checked()); // the first start lists everything
    EXPECT_EQ(F.PackageList->ItemCount(), 31);
    EXPECT_EQ(F.Count_Info->Caption(), QStringLiteral("31 packages"));
    struct Case { const char *Name; QStringList Tags; };
    for (const Case &C : {Case{"Microsoft.VCLibs.140.00", {"Framework"}}, Case{"Microsoft.SecHealthUI", {"System"}},
                          Case{"Microsoft.DesktopAppInstaller", {"Bundle"}}, Case{"Contoso.PakvistaHello", {"Development"}},
                          Case{"Microsoft.WindowsNotepad", {}}}) {
        const QStringList Tags = FirstLine(RowOf(QLatin1String(C.Name))).Tags;
        for (const QString &Tag : C.Tags)
            EXPECT_TRUE(Tags.contains(Tag)) << C.Name;
        // A package expected to have no kind tag must not carry Framework.
        EXPECT_FALSE(Tags.contains(QStringLiteral("Framework")) && C.Tags.isEmpty()) << C.Name;
    }

    F.Filter_HideFrameworks->SetChecked(true);
    // The click handler is called directly after the check box is set.
    F.Filter_HideFrameworksClick(F.Filter_HideFrameworks);
    int Hidden = 0;
    // A bool adds as 0 or 1, so this counts packages that are frameworks, resources or both.
    for (const TAppPackage &P : Packages)
        Hidden += P.IsFramework || P.IsResourcePackage;
    EXPECT_GT(Hidden, 0);
    EXPECT_EQ(F.PackageList->ItemCount(), 31 - Hidden);
    for (const int32_t Index : VisibleIndexes)
        EXPECT_FALSE(Packages[Index].IsFramework || Packages[Index].IsResourcePackage);
    // A filtered list reads "shown of total"; unfiltered it read "31 packages".
    EXPECT_EQ(F.Count_Info->Caption(), QStringLiteral("%1 of 31").arg(31 - Hidden));

    // Remembered: the next start hides them too.
    Form.reset();
    TForm1 &Again = StartForm();
    EXPECT_TRUE(Again.Filter_HideFrameworks->Checked());
    EXPECT_EQ(Again.PackageList->ItemCount(), 31 - Hidden);
    // Saves the filter as off again, so later tests start from a full list.
    SaveHideFrameworks(false);
}

TEST_F(PackagesTest, ASearchThatFindsNothingSaysSoInTheListsPlace)
{
    AddPackage(TFixturePackage());
    TForm1 &F = StartForm();
    EXPECT_TRUE(F.NoMatch_Info->isHidden());
    F.Search_Filter->SetText(QStringLiteral("xyz"));
    EXPECT_EQ(F.PackageList->ItemCount(), 0);
    EXPECT_FALSE(F.NoMatch_Info->isHidden());
    // The message quotes the search text, and the count reads "0 of 1".
    EXPECT_EQ(F.NoMatch_Info->Caption(), QStringLiteral("No package matches \"xyz\""));
    EXPECT_EQ(F.Count_Info->Caption(), QStringLiteral("0 of 1"));
    // Read aloud like every other label.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(F.NoMatch_Info)->text(QAccessible::Name), F.NoMatch_Info->Caption());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(F.Count_Info)->text(QAccessible::Name), QStringLiteral("0 of 1"));
    // The one package matches "notes", so the message hides and the count is back to "1 of 1".
    F.Search_Filter->SetText(QStringLiteral("notes"));
    EXPECT_TRUE(F.NoMatch_Info->isHidden());
    EXPECT_EQ(F.Count_Info->Caption(), QStringLiteral("1 of 1"));
}

TEST_F(PackagesTest, SizesAreMeasuredInTheBackgroundAndShown)
{
    // Six packages of growing size, and one whose folder is gone by the time it is measured.
    for (int I = 1; I <= 6; ++I) {
        TFixturePackage P;
        P.Name = QStringLiteral("Contoso.Size%1").arg(I);
        // Content of I × 100000 bytes: 100000 for Size1 up to 600000 for Size6.
        AddPackage(P, QByteArray(I * 100000, 'x'));
    }
    TFixturePackage Gone;
    Gone.Name = QStringLiteral("Contoso.Gone");
    const QString GoneFolder = AddPackage(Gone);
    bool Removed = false;
    // Lists the packages, then deletes the Gone folder before its size is measured, so its size
    // ends as SizeUnknown.
    PackageListQuery = [&] {
        QList<TAppPackage> List = GetAppPackages();
        Removed = QDir(GoneFolder).removeRecursively();
        return List;
    };
    TForm1 &F = StartForm();
    ASSERT_TRUE(Removed);
    // Polls until the background measurement has finished.
    ASSERT_TRUE(WaitUntil([&] { return !F.SizeScanRunning(); }));
    for (const TAppPackage &P : Packages) {
        if (P.Name == QLatin1String("Contoso.Gone")) {
            EXPECT_EQ(P.SizeOnDisk, SizeUnknown);
            continue;
        }
        // value_or(-9) makes a failed measurement fail the check instead of matching.
        EXPECT_EQ(P.SizeOnDisk, FolderSizeOnDisk(P.InstallLocation).value_or(-9)) << P.Name.toStdString();
    }
    // The details panel, and the five largest among the tags.
    Open(QStringLiteral("Contoso.Size6"));
    EXPECT_EQ(F.Pkg_Size->Caption(), QStringLiteral("Size: ") + SizeText(Packages[SelectedPackage].SizeOnDisk));
    Open(QStringLiteral("Contoso.Gone"));
    EXPECT_EQ(F.Pkg_Size->Caption(), QStringLiteral("Size: unknown"));
    // Six measured sizes plus one unknown. The five largest, Size2 to Size6, carry their size as a
    // tag and Size1 does not.
    for (int I = 1; I <= 6; ++I) {
        const QString Name = QStringLiteral("Contoso.Size%1").arg(I);
        const QString Size = SizeText(Packages[VisibleIndexes[RowOf(Name)]].SizeOnDisk);
        EXPECT_EQ(FirstLine(RowOf(Name)).Tags.contains(Size), I > 1) << I;
    }

    // A reload stops a measurement under way, and measures anew.
    F.ReloadPackages();
    EXPECT_FALSE(F.SizeScanRunning());
    ASSERT_TRUE(WaitLoaded());
    ASSERT_TRUE(WaitUntil([&] { return !F.SizeScanRunning(); }));
    // Size6's folder holds 600000 bytes of content and more, so its measured size exceeds that.
    EXPECT_GT(Packages[VisibleIndexes[RowOf(QStringLiteral("Contoso.Size6"))]].SizeOnDisk, 600000);
}
TEST_F(PackagesTest, ASectionFilledWhileClosedKeepsItsLinesInOrder)
{
    // Closed sections hide their lines; filled for another package meanwhile (a search first,
    // then a package whose long names wrap), they come back in their order, one below another.
    ASSERT_TRUE(CopyDemoSystem(Root));
    TForm1 &F = StartForm();
    // Waits for the sections to settle, then searches and clears, and opens a package, before the
    // panel is toggled.
    ASSERT_TRUE(WaitSectionsSettled());
    F.Search_Filter->SetText(QStringLiteral("windows"));
    F.Search_Filter->SetText(QString());
    Open(QStringLiteral("Microsoft.WindowsCalculator"));
    F.CMinimisePanel1->ToggleMinimised();
    ASSERT_TRUE(WaitSectionsSettled());
    // Bottom is the lower edge of the previous label. Each label must be visible and start at or
    // below it, and the last must end inside the panel.
    int Bottom = 0;
    for (TLabel *Line : {F.Label8, F.Pkg_DisplayName, F.Pkg_Arhitect, F.Pkg_Version, F.Pkg_FamilyName, F.Pkg_FullName,
                         F.Pkg_InstallLocation, F.Pkg_Size}) {
        EXPECT_FALSE(Line->isHidden()) << Line->Caption().toStdString();
        EXPECT_GE(Line->y(), Bottom) << Line->Caption().toStdString();
        Bottom = Line->y() + Line->height();
    }
    EXPECT_LE(Bottom, F.CMinimisePanel1->height());
}
