/*
 * Tests for the package window, its text and search helpers and the command-line program. Each
 * TEST_F builds a TForm1 over a fixture root of packages, or replaces the package query through
 * PackageListQuery, then waits for the background load. It then checks widgets, the shared globals
 * Packages, VisibleIndexes, SelectedPackage and LogoCache, and the dialogs the fixture records.
 * Plain TEST cases call the text, search and command-line functions directly, or run the built
 * pakvista executable as a child process. Environment variables point that process at a fixture
 * root, at a script run in place of PowerShell, or at the offscreen platform. The helpers at the
 * top build records, expected progress sequences and scripts that hang while writing their process
 * numbers; the shutdown tests poll those numbers and later check that the processes are gone.
 */
#include "AppTest.h"

#include "Pakvista.CommandLine.h"
#include "Pakvista.History.h"
#include "Pakvista.Looks.h"
#include "Pakvista.Modules.h"
#include "Pakvista.Settings.h"
#include "Pakvista.ShownText.h"
#include "Platform.Files.h"
#include "Platform.Process.h"
#include "Tesk.Shell.h"
#include "Tesk.Strings.h"
#include "TestSystem.h"

#include <QAbstractEventDispatcher>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QThread>
#include <QtEndian>

#include <atomic>
#include <functional>

namespace {

// Records without manifests, as many as asked for: the load reads each one and goes on.
QList<TAppPackage> Records(int Count)
{
    // Each record's name and install folder come from its index, so Count 3 gives Package0,
    // Package1 and Package2 under three separate missing folders. Count 0 returns an empty list,
    // which the progress test uses for its first case.
    QList<TAppPackage> List;
    for (int I = 0; I < Count; ++I) {
        TAppPackage P;
        P.Name = QStringLiteral("Contoso.Package%1").arg(I);
        P.InstallLocation = QStringLiteral("/nonexistent/%1").arg(I);
        List.append(P);
    }
    return List;
}

// Both ends are included and any value in Without is skipped, so Range(1, 4, {2}) gives 1, 3, 4.
// The progress test uses it to spell out the positions the bar should receive.
QList<int32_t> Range(int32_t From, int32_t To, QList<int32_t> Without = {})
{
    QList<int32_t> Values;
    for (int32_t V = From; V <= To; ++V)
        if (!Without.contains(V))
            Values.append(V);
    return Values;
}

// An executable script at Path that holds Text.
void WriteScript(const QString &Path, const QByteArray &Text)
{
    // Truncate makes a second write to the same path replace the whole script. The neutralisation
    // test relies on this, since it rewrites one script path for each of its cases.
    QFile File(Path);
    // A failed open ends this helper with a fatal failure recorded on the running test, so no
    // half-made script is run.
    ASSERT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
    File.write(Text);
    // Only the owner may read, write or run the script, which is enough for the program to execute
    // it as its PowerShell.
    File.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A PowerShell that hangs with a program it started, as a script in Folder; it writes its own
// number and that program's to PidsFile once both run.
QString WriteHangingPowerShell(const QString &Folder, const QString &PidsFile)
{
    // The script's folder is the caller's, so each test's script lives under its own fixture root.
    const QString Script = Folder + QStringLiteral("/hanging-powershell");
    const QByteArray Pids = QFile::encodeName(PidsFile);
    // The shell starts sleep in the background and records its own number ($$) and the sleep's
    // ($!) in a side file. It then renames that file into place, so a reader sees either no file
    // or both numbers. The final wait keeps the shell alive as long as the sleep runs. The path is
    // quoted in single quotes for the shell.
    WriteScript(Script, "#!/bin/sh\nsleep 300 &\necho $$ $! > '" + Pids + ".new'\nmv '" + Pids + ".new' '" + Pids + "'\nwait\n");
    return Script;
}

// The numbers the hanging PowerShell wrote; none until it has.
QList<qint64> WrittenPids(const QString &PidsFile)
{
    // Stays empty while the file is absent, which is how the polling loops know the script has not
    // run yet.
    QList<qint64> Pids;
    QFile File(PidsFile);
    // simplified() drops the trailing newline and collapses spaces, so "123 456\n" splits into
    // exactly two numbers: the shell first, then what it started.
    if (File.open(QIODevice::ReadOnly))
        for (const QByteArray &Number : File.readAll().simplified().split(' '))
            Pids.append(Number.toLongLong());
    return Pids;
}

// A canvas for calling the row fillers by hand; they do not draw on it.
TCanvas &ACanvas()
{
    // A function-local static, made on first use and shared by every test that calls the fill
    // handlers. Those handlers only set label captions, which is all the tests read.
    static TCanvas Idle;
    return Idle;
}

// The window, its toolkit and a few logos fit in this, a picture decoded whole does not.
void ExpectSmallPeakMemory()
{
    // Only checked where the platform reports a peak; the bound is 300 × 1024 KiB, that is 300
    // MiB.
    if (MemoryIsMeasurable) {
        EXPECT_LT(PeakMemoryKiB(), 300 * 1024);
    }
}

// The architecture defaults to x64. Two calls with one name and different architectures give two
// packages, which the logo test uses to check that each keeps its own cache entry.
TFixturePackage Named(const QString &Name, const QString &Architecture = QStringLiteral("x64"))
{
    TFixturePackage P;
    P.Name = Name;
    P.Architecture = Architecture;
    return P;
}

} // namespace

TEST_F(TMainFormTest, PartsAndTheStateAfterStart)
{
    AddPackage(TFixturePackage());
    // Construction alone starts the load, so the checks below see the window before it is shown or
    // has finished.
    Form = std::make_unique<TForm1>();
    // Creating the window starts the load: it shows with the bar and nothing to act on.
    EXPECT_TRUE(Form->Loading());
    EXPECT_FALSE(Form->Item_Working->isHidden());
    EXPECT_FALSE(Form->CButton6->isEnabled());
    EXPECT_FALSE(Form->CButton8->isEnabled());
    EXPECT_FALSE(Form->Search_Filter->isEnabled());
    EXPECT_TRUE(Form->CButton7->isEnabled());
    EXPECT_TRUE(Form->ViewBox->isHidden());
    EXPECT_EQ(Form->PackageList->ItemCount(), 0);
    Form->show();
    // Asserted, so the layout and ready-state checks below never run against a half-loaded window.
    ASSERT_TRUE(WaitLoaded());

    EXPECT_EQ(Form->Caption(), QStringLiteral("Pakvista"));
    EXPECT_EQ(Form->ClientArea()->size(), QSize(984, 661));
    // Gathers every panel whose Tag is 1, in the order Components() gives. The theme code shades
    // exactly these three differently from the window.
    QList<CPanel *> Tagged;
    for (TComponent *Component : Form->Components())
        if (auto *Panel = dynamic_cast<CPanel *>(Component); Panel && Panel->Tag == 1)
            Tagged.append(Panel);
    EXPECT_EQ(Tagged, QList<CPanel *>({Form->CPanel3, Form->CPanel2, Form->ViewBox}));
    EXPECT_EQ(Form->CPanel3->height(), 60);
    EXPECT_EQ(Form->CPanel2->height(), 28);
    EXPECT_EQ(Form->CButton8->size(), QSize(176, 22));
    EXPECT_EQ(Form->Search_Filter->size(), QSize(212, 24));
    EXPECT_EQ(Form->Search_Filter->TextHint(), QStringLiteral("Search for"));
    EXPECT_EQ(Form->ViewBox->width(), 278);
    EXPECT_EQ(Form->PackageList->ItemHeight(), 70);

    // Ready: the bar is gone, the list is full and only "Common Tasks" is expanded.
    EXPECT_TRUE(Form->Item_Working->isHidden());
    EXPECT_TRUE(Form->CButton6->isEnabled() && Form->CButton8->isEnabled() && Form->Search_Filter->isEnabled());
    EXPECT_EQ(Form->PackageList->ItemCount(), 1);
    // Three of the four sections start folded; only the third, the one named in the comment above,
    // is open.
    EXPECT_TRUE(Form->CMinimisePanel1->IsMinimised());
    EXPECT_TRUE(Form->CMinimisePanel2->IsMinimised());
    EXPECT_TRUE(Form->CMinimisePanel4->IsMinimised());
    EXPECT_FALSE(Form->CMinimisePanel3->IsMinimised());
    EXPECT_FALSE(Form->AllowThemeChangeAnimation());
}

TEST_F(TMainFormTest, ThemeColoursOfPanelsListsAndLabels)
{
    TForm1 &F = StartForm();
    struct Case { bool Dark; TColor Window, Tagged; };
    // Two default window colours and two custom ones. Each tagged colour is the window's shifted
    // by 20 per channel, clamped to the range 0 to 255. Light colours move down: 0xF3 becomes
    // 0xDF, and 10 clamps to 0. Dark colours move up: 0x20 becomes 0x34, and 250 clamps to 255.
    const Case Cases[] = {
        {false, 0xF3F3F3, 0xDFDFDF}, {true, 0x202020, 0x343434},
        {false, RGB(10, 250, 130), RGB(0, 230, 110)}, {true, RGB(250, 10, 130), RGB(255, 30, 150)},
    };
    for (const Case &C : Cases) {
        // The dark setting is forced first, so ApplyThemeColors picks the direction of the shift
        // from it rather than from the system.
        ThemeManager->SetDarkThemeMode(C.Dark ? FXDarkSetting::ForceDark : FXDarkSetting::ForceLight);
        F.SetColor(C.Window);
        TFont Text = F.Font();
        // White text on dark, black on light; the labels checked below must take over the form's
        // font colour.
        Text.Color = C.Dark ? 0xFFFFFF : 0x000000;
        F.SetFont(Text);
        // Called by hand after each change of colour and font, so the expectations test the
        // recolouring itself rather than any notification.
        F.ApplyThemeColors(&F);
        for (CPanel *Panel : {F.CPanel3, F.CPanel2, F.ViewBox})
            EXPECT_EQ(Panel->Color(), C.Tagged) << std::hex << C.Window;
        for (CPanel *Panel : {F.CPanel1, F.CPanel4, static_cast<CPanel *>(F.CMinimisePanel2)})
            EXPECT_EQ(Panel->Color(), C.Window);
        EXPECT_EQ(F.PropsContainer->Color(), C.Window);
        EXPECT_EQ(F.PackageList->Color(), C.Window);
        EXPECT_EQ(F.Pkg_Exec->Color(), C.Window);
        for (TLabel *Label : {F.Label5, F.PackDraw_Name, F.Pkg_Version, F.Exec_Info})
            EXPECT_EQ(Label->Font().Color, Text.Color);
    }
    // The theme manager's change reaches the window, which recolours its parts at once.
    ThemeManager->SetDarkThemeMode(FXDarkSetting::ForceDark);
    EXPECT_EQ(F.CPanel3->Color(), ChangeColorLight(F.Color(), 20));
    EXPECT_EQ(F.Label3->Font().Color, F.Font().Color);
}

TEST_F(TMainFormTest, TheBarReceivesEachNewPercentageOnce)
{
    // Pairs of record count and the positions the bar must receive. Two records give only 100 and
    // three give 50 and 100. With 101 records every value from 1 to 100 arrives except 29 and 58,
    // and with 201 every value arrives. No position is ever sent twice, and zero records send
    // none.
    const QList<QPair<int, QList<int32_t>>> Cases = {
        {0, {}}, {1, {100}}, {2, {100}}, {3, {50, 100}}, {101, Range(1, 100, {29, 58})}, {201, Range(1, 100)},
    };
    for (const auto &[Count, Expected] : Cases) {
        // The structured binding is copied into a plain variable so the lambda captures an
        // ordinary value.
        const int N = Count;
        PackageListQuery = [N] { return Records(N); };
        Form = std::make_unique<TForm1>();
        QList<int32_t> Received;
        // Each position the bar reports is appended in order, so repeats or gaps would show in the
        // comparison.
        Form->Item_Working->OnChange = [&](CProgress *, int32_t Position, int32_t) { Received.append(Position); };
        Form->show();
        ASSERT_TRUE(WaitLoaded());
        EXPECT_EQ(Received, Expected) << Count << " packages";
        EXPECT_EQ(Form->PackageList->ItemCount(), Count);
        EXPECT_EQ(Form->Item_Working->TextOverlay().CaptionText(), QStringLiteral("Loading extended package information"));
        // The window is destroyed before the next case, so each count runs a fresh load in a fresh
        // window.
        Form.reset();
    }
}

TEST_F(TMainFormTest, WhileLoadingNothingReadsThePackages)
{
    AddPackage(TFixturePackage());
    TForm1 &F = StartForm();
    F.Search_Filter->SetText(QStringLiteral("notes"));
    // A row is selected and its panel opened first, so the test can check that a reload closes the
    // panel and later brings it back.
    F.PackageList->SetItemIndex(0);
    F.PackageListItemClick(F.PackageList);
    ASSERT_FALSE(F.ViewBox->isHidden());

    // The query spins in 2 ms sleeps until Release is set, and only then returns the real
    // packages. This keeps the load in progress for as long as the checks below need.
    std::atomic<bool> Release{false};
    PackageListQuery = [&Release] {
        while (!Release)
            QThread::msleep(2);
        return GetAppPackages();
    };
    // Reload empties the search, the list and the selection at once, before the query has returned
    // anything.
    F.CButton6->Click();
    EXPECT_TRUE(F.ViewBox->isHidden());
    EXPECT_EQ(SelectedPackage, -1);
    EXPECT_EQ(F.Search_Filter->Text(), QString());
    EXPECT_FALSE(F.Search_Filter->isEnabled() || F.CButton6->isEnabled() || F.CButton8->isEnabled());
    EXPECT_EQ(F.PackageList->ItemCount(), 0);
    EXPECT_EQ(F.Item_Working->TextOverlay().CaptionText(), QStringLiteral("Indexing master packages list"));
    EXPECT_FALSE(F.Item_Working->TextOverlay().IncludePercent());
    EXPECT_EQ(F.Item_Working->AnimateProgress().AnimationSelector, CProgressAnimTypes::atySolid);
    // If F5 reached the handler, a second load would start; the count of one row after release
    // shows it did not.
    PressKey(&F, Qt::Key_F5); // "Reload" is disabled, and so is its key
    // Set only after the in-progress state has been checked, so those checks cannot race with the
    // end of the load.
    Release = true;
    ASSERT_TRUE(WaitLoaded());
    EXPECT_EQ(F.PackageList->ItemCount(), 1);
    // The package open before is still there: it is open again, in the search kept.
    EXPECT_EQ(F.Search_Filter->Text(), QStringLiteral("notes"));
    EXPECT_EQ(F.PackageList->ItemIndex(), 0);
    EXPECT_FALSE(F.ViewBox->isHidden());
}

TEST_F(TMainFormTest, MissingAndBrokenManifestsDoNotStopTheLoad)
{
    AddPackage(Named(QStringLiteral("Contoso.Good")));
    // The store keeps the identity of a package whose manifest is gone or broken.
    auto StateOf = [](const TFixturePackage &P) {
        return QStringLiteral("Name=%1\nPublisher=%2\nVersion=%3\nProcessorArchitecture=%4\n")
            .arg(P.Name, P.Publisher, P.Version, P.Architecture)
            .toUtf8();
    };
    const QString Missing = AddPackage(Named(QStringLiteral("Contoso.Missing")));
    // With its manifest removed, the package's identity can come only from the state file written
    // next.
    QFile::remove(Missing + QStringLiteral("/AppxManifest.xml"));
    // mid() strips the root path and its slash to give WriteFile a relative path; with root /r and
    // package /r/store/x it yields store/x.
    Root.WriteFile(Missing.mid(Root.Path().size() + 1) + QStringLiteral("/AppxState.ini"), StateOf(Named(QStringLiteral("Contoso.Missing"))));
    const QString Broken = AddPackage(Named(QStringLiteral("Contoso.Broken")));
    Root.WriteFile(Broken.mid(Root.Path().size() + 1) + QStringLiteral("/AppxState.ini"), StateOf(Named(QStringLiteral("Contoso.Broken"))));
    // A manifest cut off mid-element, which the reader must not treat as a fatal error.
    Root.WriteFile(Broken.mid(Root.Path().size() + 1) + QStringLiteral("/AppxManifest.xml"), "<Package><Properties>");
    // Dialogs are answered with OK and recorded, so one raised during the load would not block the
    // test and the final check would see it.
    AnswerDialogs(mrOk);
    TForm1 &F = StartForm();
    EXPECT_EQ(F.PackageList->ItemCount(), 3);
    for (const char *Name : {"Contoso.Good", "Contoso.Missing", "Contoso.Broken"})
        EXPECT_GE(RowOf(QLatin1String(Name)), 0) << Name;
    // The intact package still gets its publisher display name from its manifest; the broken
    // neighbours do not disturb it.
    EXPECT_EQ(Packages[VisibleIndexes[RowOf(QStringLiteral("Contoso.Good"))]].PublisherDisplayName, QStringLiteral("Contoso"));
    EXPECT_TRUE(Dialogs.isEmpty());
}

TEST_F(TMainFormTest, AFailedQueryLeavesTheWindowReadyAndSaysSoOnce)
{
    AddPackage(TFixturePackage());
    // The private temporary folder is a link: the query refuses to write the list there.
    QDir().mkpath(Root.Path() + QStringLiteral("/elsewhere"));
    QDir(Root.Path() + QStringLiteral("/Temp")).removeRecursively();
    ASSERT_TRUE(MakeLink(Root.Path() + QStringLiteral("/elsewhere"), Root.Path() + QStringLiteral("/Temp")));
    AnswerDialogs(mrOk);
    TForm1 &F = StartForm();
    // The refusal reaches the user as a dialog; the test waits for the first one, then pumps 100
    // ms more so that a second one would also arrive and be counted.
    ASSERT_TRUE(WaitUntil([&] { return !Dialogs.isEmpty(); }));
    Pump(100);
    ASSERT_EQ(Dialogs.size(), 1);
    EXPECT_EQ(Dialogs[0].Kind, CMessageType::ctError);
    EXPECT_TRUE(Dialogs[0].Text.contains(QStringLiteral("link"))) << Dialogs[0].Text.toStdString();
    EXPECT_TRUE(F.CButton6->isEnabled());
    EXPECT_TRUE(F.Search_Filter->isEnabled());
    EXPECT_TRUE(F.Item_Working->isHidden());
    EXPECT_EQ(F.PackageList->ItemCount(), 0);
    // The empty-list text must name the failure, not claim that nothing is installed.
    EXPECT_EQ(F.NoMatch_Info->Caption(), QStringLiteral("The package list could not be loaded.")); // not "none installed"

    // Mended, the next reload lists the package.
    QFile::remove(Root.Path() + QStringLiteral("/Temp"));
    F.CButton6->Click();
    ASSERT_TRUE(WaitLoaded());
    EXPECT_EQ(F.PackageList->ItemCount(), 1);
}

TEST_F(TMainFormTest, AHostileTemporaryFolderTouchesNothingOutsideAndTheWindowComesBack)
{
    // What is planted in or at Temp: the load either lists the package, having replaced what
    // stood at the list's name, or says why it cannot; the file a link points to keeps its bytes.
    AddPackage(TFixturePackage());
    Root.WriteFile(QStringLiteral("outside/bait.txt"), "the user's own");
    // The bait file sits outside Temp; it is the target of the link case, and its bytes must
    // survive every case.
    const QString Bait = Root.Path() + QStringLiteral("/outside/bait.txt"), Temp = Root.Path() + QStringLiteral("/Temp");
    const QString ListFile = Temp + QStringLiteral("/temp-applist.txt");
    struct Case
    {
        const char *What;
        std::function<void()> Plant;
        bool Lists;
    };
    // Lists says whether the load must succeed after the plant. A link or a FIFO at the list's
    // name is replaced and the package listed. A world-writable Temp is refused. For a Temp owned
    // by another user, the outcome follows RunsAsAdministrator: it lists when that is false and is
    // refused when it is true.
    const Case Cases[] = {
        {"a link at the list's name", [&] { MakeLink(Bait, ListFile); }, true},
        {"a FIFO at the list's name", [&] { MakeFifo(ListFile); }, true},
        {"a Temp others can write to", [&] { SetUnixMode(Temp, 0777); }, false},
        {"a Temp of another user", [&] { GiveToAnotherUser(Temp); }, !RunsAsAdministrator()},
    };
    AnswerDialogs(mrOk);
    TForm1 &F = StartForm();
    for (const Case &C : Cases) {
        // Each case starts from a freshly made private Temp, so one case's plant cannot leak into
        // the next.
        QDir(Temp).removeRecursively();
        ASSERT_NO_THROW(MakePrivateFolder(Temp, QStringLiteral("Temp")));
        C.Plant();
        // Dialogs are cleared after planting, so the count below is per case.
        Dialogs.clear();
        F.ReloadPackages();
        ASSERT_TRUE(WaitLoaded()) << C.What;
        // A further 50 ms lets a late dialog arrive before the count is taken.
        Pump(50);
        if (C.Lists) {
            EXPECT_EQ(F.PackageList->ItemCount(), 1) << C.What;
        }
        EXPECT_EQ(Dialogs.size(), C.Lists ? 0 : 1) << C.What; // a refusal is said once
        EXPECT_TRUE(F.CButton6->isEnabled()) << C.What;
        EXPECT_EQ(ReadFileBytes(Bait), QByteArray("the user's own")) << C.What;
        // QFileInfo::exists follows links and is false for a dangling one, so isSymLink is checked
        // too; together they require that nothing at all is left at the list's name.
        EXPECT_FALSE(QFileInfo::exists(ListFile) || QFileInfo(ListFile).isSymLink()) << C.What; // nothing left behind
    }
}

TEST_F(TMainFormTest, ClosingWhileTheQueryHangsDoesNotWaitForIt)
{
    // The query waits on a child process that never ends, as PowerShell would when it hangs.
    std::atomic<bool> Waiting{false};
    // The query blocks for up to 60 s waiting on a child that sleeps as long. Waiting is set only
    // once that child has started, so the close below happens while the query truly waits.
    PackageListQuery = [&Waiting] {
        TChildProcess Hanging;
        if (!Hanging.Start(QStringLiteral("sleep 60"), false, false))
            throw Exception(QStringLiteral("could not start the stand-in for a hanging PowerShell"));
        Waiting = true;
        // WaitForExitWithin is given 60000 ms and 100, and any result other than Exited becomes an
        // exception, which ends the query when its wait is cut short.
        if (Hanging.WaitForExitWithin(60000, 100) != TChildProcess::TWaitResult::Exited)
            throw Exception(QStringLiteral("stopped"));
        return QList<TAppPackage>();
    };
    Form = std::make_unique<TForm1>();
    Form->show();
    // The test proceeds only once the query is inside its wait.
    ASSERT_TRUE(WaitUntil([&] { return Waiting.load(); }));
    QElapsedTimer Clock;
    Clock.start();
    // close() must return true at once, whatever the state of the job running the query.
    EXPECT_TRUE(Form->close());
    // It does not wait for PowerShell (a minute here); any machine, however busy, is far quicker.
    EXPECT_LT(Clock.elapsed(), 20000);
}

TEST_F(TMainFormTest, ClosingDuringTheLoadEndsPowerShellAndWhatItStarted)
{
    // The real query, through a PowerShell that starts a program and waits for it.
    const QString Script = Root.Path() + QStringLiteral("/hanging-powershell"),
                  PidFile = Root.Path() + QStringLiteral("/sleep.pid");
    {
        QFile File(Script);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        // This script writes only the background sleep's number; the shell itself is not recorded
        // here.
        File.write("#!/bin/sh\nsleep 300 &\necho $! > '" + QFile::encodeName(PidFile) + "'\nwait\n");
        File.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // The variable makes the real query run this script as its PowerShell.
    qputenv("PAKVISTA_POWERSHELL", QFile::encodeName(Script));
    Form = std::make_unique<TForm1>();
    Form->show();
    qint64 Sleeping = 0;
    // The number file is polled for up to 10 s; Sleeping stays 0 until the file holds a positive
    // number.
    ASSERT_TRUE(WaitUntil(
        [&] {
            QFile Pid(PidFile);
            Sleeping = Pid.open(QIODevice::ReadOnly) ? Pid.readAll().trimmed().toLongLong() : 0;
            return Sleeping > 0;
        },
        10000));
    EXPECT_TRUE(Form->close());
    // Unset straight after the close, so later tests in this process run the query without the
    // script.
    qunsetenv("PAKVISTA_POWERSHELL");
    auto Running = [Sleeping] {
        // Reads the process's Linux stat file. A missing file means the process is gone, and a
        // state of Z after the closing parenthesis of the command name means it has ended and
        // awaits reaping. Both count as not running.
        QFile Stat(QStringLiteral("/proc/%1/stat").arg(Sleeping));
        return Stat.open(QIODevice::ReadOnly) && !Stat.readAll().contains(") Z");
    };
    EXPECT_TRUE(WaitUntil([&] { return !Running(); }, 5000)) << "the program PowerShell started outlived it";
}

TEST_F(TMainFormTest, ALoadIsCancelledByTheButtonOrEscapeAndItsPowerShellEnds)
{
    // The real query, through a PowerShell that hangs with a program it started.
    const QString Pids = Root.Path() + QStringLiteral("/pids");
    const QString Script = WriteHangingPowerShell(Root.Path(), Pids);
    qputenv("PAKVISTA_POWERSHELL", QFile::encodeName(Script));
    for (const bool ByEscape : {false, true}) {
        const char *Way = ByEscape ? "Escape" : "the button";
        // The numbers of the previous way's run are removed, so the wait below sees only this
        // run's processes.
        QFile::remove(Pids);
        Form = std::make_unique<TForm1>();
        Form->show();
        QList<qint64> Started;
        ASSERT_TRUE(WaitUntil(
            [&] {
                Started = WrittenPids(Pids);
                return Started.size() == 2;
            },
            10000))
            << Way;
        // Cancel is pressed only while the load still runs and its Cancel button is visible.
        ASSERT_TRUE(Form->Loading()) << Way;
        ASSERT_FALSE(Form->Cancel_Request->isHidden()) << "no Cancel on the load's progress bar";
        // Escape goes to the window and the button is pressed with the mouse helper; both must end
        // the load the same way.
        if (ByEscape)
            PressKey(Form.get(), Qt::Key_Escape);
        else
            Press(Form->Cancel_Request);
        // Cancelling ends the load: the wait returns and the window is ready again, without a
        // list.
        EXPECT_TRUE(WaitLoaded()) << Way;
        EXPECT_TRUE(Form->Cancel_Request->isHidden()) << Way;
        EXPECT_TRUE(Form->Item_Working->isHidden()) << Way;
        EXPECT_TRUE(Form->CButton6->isEnabled()) << Way; // Reload is there again
        EXPECT_EQ(Form->NoMatch_Info->Caption(), QStringLiteral("Loading the package list was cancelled.")) << Way;
        // Both the shell and the program it started must be gone within 5 s each, not just the
        // shell.
        for (const qint64 Pid : Started)
            EXPECT_TRUE(WaitUntil([Pid] { return !ProcessIsRunning(Pid); }, 5000)) << Way << ": " << Pid << " still runs";
        // The window is destroyed before the other way is tried, so that way starts its own load.
        Form.reset();
    }
    // Unset after both ways, so later tests run the query without the script.
    qunsetenv("PAKVISTA_POWERSHELL");
}

TEST_F(TMainFormTest, ClosingDuringALoadWaitsForTheJobAndReleasesEverything)
{
    // Closing while the query still runs, and while the manifests are read.
    for (const bool InQuery : {true, false}) {
        std::atomic<bool> Querying{false};
        // With InQuery set, the close lands during a 300 ms sleep inside the query. Otherwise the
        // query returns at once, and the close lands while the 3000 records are read.
        PackageListQuery = [&Querying, InQuery] {
            Querying = true;
            if (InQuery)
                QThread::msleep(300);
            QList<TAppPackage> Many = Records(3000);
            return Many;
        };
        Form = std::make_unique<TForm1>();
        Form->show();
        ASSERT_TRUE(WaitUntil([&] { return Querying.load(); }));
        if (!InQuery) {
            // A position above zero on the bar shows the reading of records has begun; only then
            // is the window closed.
            ASSERT_TRUE(WaitUntil([&] { return Form->Item_Working->Position() > 0; }));
        }
        EXPECT_TRUE(Form->close());
        // The close empties the shared package list and logo cache before returning.
        EXPECT_TRUE(Packages.isEmpty());
        EXPECT_TRUE(LogoCache.isEmpty());
        // The job's own ending runs during this pump; the second check shows it did not refill the
        // shared list.
        Pump(50); // the job's own end, which must touch nothing of the window's now
        EXPECT_TRUE(Packages.isEmpty());
        Form.reset();
    }
}

TEST_F(TMainFormTest, RowsShowNameInfoAndLogo)
{
    AddPackage(Named(QStringLiteral("Contoso.Png")), PictureBytes(Qt::red, "png"));
    // This logo sits at a scale-200 path named in the manifest rather than the default asset path.
    AddPackage(Named(QStringLiteral("Contoso.Scaled")), PictureBytes(Qt::green, "png"), QStringLiteral("Assets/StoreLogo.scale-200.png"));
    AddPackage(Named(QStringLiteral("Contoso.Jpeg")), PictureBytes(Qt::blue, "jpg"));
    // Where the image library cannot write GIF, PictureBytes returns empty and the same package
    // gets a PNG instead, so the check below still applies.
    AddPackage(Named(QStringLiteral("Contoso.Gif")), PictureBytes(Qt::yellow, "gif").isEmpty() ? PictureBytes(Qt::yellow, "png")
                                                                                               : PictureBytes(Qt::yellow, "gif"));
    AddPackage(Named(QStringLiteral("Contoso.None")));
    // Same name, two architectures, two colours: the pair checks that logos are cached per
    // package, not per name.
    AddPackage(Named(QStringLiteral("Contoso.Twice"), QStringLiteral("x64")), PictureBytes(Qt::cyan, "png"));
    TFixturePackage Second = Named(QStringLiteral("Contoso.Twice"), QStringLiteral("x86"));
    AddPackage(Second, PictureBytes(Qt::magenta, "png"));
    TForm1 &F = StartForm();
    ASSERT_EQ(F.PackageList->ItemCount(), 7);

    const int32_t Row = RowOf(QStringLiteral("Contoso.Png"));
    // Calls the row fill handler by hand for one row; it sets the name, information and logo
    // controls that the checks below read.
    F.PackageListBeforeDrawItem(F.PackageList, Row, ACanvas(), TRect(), 0);
    EXPECT_EQ(F.PackDraw_Name->Caption(), QStringLiteral("Contoso.Png"));
    // The information line ends with a comma and a space after the status, as the handler builds
    // it.
    EXPECT_EQ(F.PackDraw_Info->Caption(), QStringLiteral("Version: 1.0.0.0, Platform: X64, Status: Ok, "));
    EXPECT_EQ(F.PackDraw_Logo->Picture().Graphic()->Image().pixel(5, 5), QColor(Qt::red).rgba());

    // Reads the centre pixel of a package's logo, which stays the fill colour whatever scaling is
    // applied.
    auto LogoColour = [&](const char *Name) {
        const QImage &Logo = F.GetPackageLogo(VisibleIndexes[RowOf(QLatin1String(Name))])->Image();
        return QColor(Logo.pixel(Logo.width() / 2, Logo.height() / 2));
    };
    EXPECT_EQ(LogoColour("Contoso.Scaled"), QColor(Qt::green));
    // JPEG is lossy, so blue is checked by thresholds rather than equality.
    const QColor Jpeg = LogoColour("Contoso.Jpeg"); // lossy, but blue
    EXPECT_GT(Jpeg.blue(), 200);
    EXPECT_LT(Jpeg.red(), 60);
    EXPECT_EQ(LogoColour("Contoso.Gif"), QColor(Qt::yellow));
    // A package without a logo file gets the default picture's image.
    EXPECT_EQ(F.GetPackageLogo(VisibleIndexes[RowOf(QStringLiteral("Contoso.None"))])->Image(),
              F.Default_Picture->Picture().Graphic()->Image());

    // One cache entry per package: two architectures of a name each keep their own logo.
    int32_t TwiceRows[2], Found = 0;
    for (int32_t R = 0; R < F.PackageList->ItemCount(); ++R)
        if (Packages[VisibleIndexes[R]].Name == QLatin1String("Contoso.Twice"))
            TwiceRows[Found++] = R;
    ASSERT_EQ(Found, 2);
    TPngImage *First = F.GetPackageLogo(VisibleIndexes[TwiceRows[0]]);
    // The second call returns the same pointer, so the logo was read once and then served from the
    // cache.
    EXPECT_EQ(F.GetPackageLogo(VisibleIndexes[TwiceRows[0]]), First); // loaded once
    for (int I = 0; I < 2; ++I) {
        const QImage &Logo = F.GetPackageLogo(VisibleIndexes[TwiceRows[I]])->Image();
        EXPECT_EQ(QColor(Logo.pixel(Logo.width() / 2, Logo.height() / 2)), QColor(I == 0 ? Qt::cyan : Qt::magenta)) << I;
    }

    // A reload keeps the cache, whatever the files say now.
    const qsizetype Entries = LogoCache.size();
    QFile::remove(Packages[VisibleIndexes[Row]].InstallLocation + QStringLiteral("/Assets/StoreLogo.png"));
    F.CButton6->Click();
    ASSERT_TRUE(WaitLoaded());
    EXPECT_EQ(LogoCache.size(), Entries);
    EXPECT_EQ(QColor(F.GetPackageLogo(VisibleIndexes[RowOf(QStringLiteral("Contoso.Png"))])->Image().pixel(5, 5)), QColor(Qt::red));
}

TEST_F(TMainFormTest, LogosAreReadOnlyFromThePackageAndKeptNoLargerThanShown)
{
    // Outside the package: a manifest's path that climbs out, a logo that is a link out. Then a
    // large logo, and a file of 55 bytes that claims 1 x 16,776,448 pixels.
    const QString Bait = Root.Path() + QStringLiteral("/outside.png");
    Root.WriteFile(QStringLiteral("outside.png"), PictureBytes(Qt::red, "png"));
    TFixturePackage Climbing = Named(QStringLiteral("Contoso.Climbing"));
    // A relative logo path that climbs three folders with backslashes, aiming at the bait file
    // beside the root.
    Climbing.PropertiesXml = QStringLiteral("<Logo>..\\..\\..\\outside.png</Logo>\n");
    AddPackage(Climbing);
    const QString Linked = AddPackage(Named(QStringLiteral("Contoso.Linked")));
    QDir().mkpath(Linked + QStringLiteral("/Assets"));
    // A logo inside the package that is a link to the bait outside it.
    ASSERT_TRUE(MakeLink(Bait, Linked + QStringLiteral("/Assets/StoreLogo.png")));
    // A 1000 by 600 green picture, larger than a row's logo, encoded to PNG in memory.
    QImage Wide(1000, 600, QImage::Format_ARGB32);
    Wide.fill(Qt::green);
    QByteArray WideBytes;
    QBuffer Buffer(&WideBytes);
    Buffer.open(QIODevice::WriteOnly);
    Wide.save(&Buffer, "png");
    AddPackage(Named(QStringLiteral("Contoso.Wide")), WideBytes);
    // The file is built in memory with most bytes left zero, and is added unchanged as the logo of
    // each of the forty packages below.
    QByteArray Tall(55, '\0');
    Tall[0] = 'B';
    Tall[1] = 'M';
    qToLittleEndian<uint32_t>(55, Tall.data() + 2);
    qToLittleEndian<uint32_t>(54, Tall.data() + 10);
    qToLittleEndian<uint32_t>(40, Tall.data() + 14);
    qToLittleEndian<int32_t>(1, Tall.data() + 18);
    qToLittleEndian<int32_t>(16776448, Tall.data() + 22);
    qToLittleEndian<uint16_t>(1, Tall.data() + 26);
    qToLittleEndian<uint16_t>(24, Tall.data() + 28);
    // Forty copies of that one file: each must fall back to the default, and together they must
    // stay inside the cache and peak-memory bounds checked at the end.
    for (int I = 0; I < 40; ++I)
        AddPackage(Named(QStringLiteral("Contoso.Tall%1").arg(I)), Tall);
    TForm1 &F = StartForm();

    const QImage &Default = F.Default_Picture->Picture().Graphic()->Image();
    auto LogoOf = [&](const QString &Name) { return F.GetPackageLogo(VisibleIndexes[RowOf(Name)])->Image(); };
    // Both logos reached from outside the package fall back to the default rather than showing the
    // bait's red.
    EXPECT_EQ(LogoOf(QStringLiteral("Contoso.Climbing")), Default);
    EXPECT_EQ(LogoOf(QStringLiteral("Contoso.Linked")), Default);
    const QImage Kept = LogoOf(QStringLiteral("Contoso.Wide"));
    // The wide picture is kept scaled to fit a LogoSide square with its aspect ratio kept: full
    // LogoSide wide and three fifths of that high, as QSize::scaled computes it.
    EXPECT_EQ(Kept.size(), QSize(1000, 600).scaled(LogoSide, LogoSide, Qt::KeepAspectRatio));
    EXPECT_EQ(QColor(Kept.pixel(Kept.width() / 2, Kept.height() / 2)), QColor(Qt::green));
    for (int I = 0; I < 40; ++I)
        EXPECT_EQ(LogoOf(QStringLiteral("Contoso.Tall%1").arg(I)), Default) << I;
    // All the logos read here together fit in 1 MiB of cache.
    EXPECT_LE(LogoCacheBytes(), 1024LL * 1024);
    ExpectSmallPeakMemory();
}

TEST_F(TMainFormTest, TheLogoCacheKeepsToItsBudget)
{
    // More logos than the budget holds, each of the largest size kept: those shown longest ago
    // go, and come back when shown again.
    constexpr int Count = 180;
    // Each logo is a LogoSide square of its own hue, I × 2 degrees, from 0 up to 358, so a
    // reloaded logo can be told from any other by colour.
    for (int I = 0; I < Count; ++I) {
        QImage Logo(LogoSide, LogoSide, QImage::Format_ARGB32);
        Logo.fill(QColor::fromHsv(I * 2, 255, 255));
        QByteArray Bytes;
        QBuffer Buffer(&Bytes);
        Buffer.open(QIODevice::WriteOnly);
        Logo.save(&Buffer, "png");
        // Names are zero-padded to three digits, so Logo000 through Logo179 keep the list order
        // equal to the creation order.
        AddPackage(Named(QStringLiteral("Contoso.Logo%1").arg(I, 3, 10, QLatin1Char('0'))), Bytes);
    }
    TForm1 &F = StartForm();
    ASSERT_EQ(F.PackageList->ItemCount(), Count);
    // Every row's logo is requested once in order, making Logo000 the one shown longest ago.
    for (int32_t Row = 0; Row < Count; ++Row)
        F.GetPackageLogo(VisibleIndexes[Row]);
    EXPECT_LE(LogoCacheBytes(), LogoCacheBudget);
    // Fewer entries than logos shows that some were dropped to keep within LogoCacheBudget.
    EXPECT_LT(LogoCache.size(), Count);
    // The oldest logo is requested again and must come back with its own hue, while the budget
    // still holds afterwards.
    const QImage First = F.GetPackageLogo(VisibleIndexes[RowOf(QStringLiteral("Contoso.Logo000"))])->Image();
    EXPECT_EQ(First.pixel(5, 5), QColor::fromHsv(0, 255, 255).rgba());
    EXPECT_LE(LogoCacheBytes(), LogoCacheBudget);
}

TEST(ShownText, ControlsAreShownNotObeyedAndLongNamesAreCut)
{
    struct Case
    {
        QString Text, Shown;
    };
    const Case Cases[] = {
        {"Microsoft.WindowsCalculator", "Microsoft.WindowsCalculator"},
        {"\u202Egnp.exe\u202C Evil", "\uFFFDgnp.exe\uFFFD Evil"},
        {"a\u2066b\u2069c\u200Fd\u200Ee\u061Cf\u202Ag", "a\uFFFDb\uFFFDc\uFFFDd\uFFFDe\uFFFDf\uFFFDg"},
        {QStringLiteral("tab\there\nline\r\u0000\u007F\u0085"), "tab\u2409here\u240Aline\u240D\u2400\u2421\uFFFD"},
        {"\u2028\u2029", "\uFFFD\uFFFD"},
        {"\u0645\u0631\u062D\u0628\u0627 \u05E9\u05DC\u05D5\u05DD \U0001F600",
         "\u0645\u0631\u062D\u0628\u0627 \u05E9\u05DC\u05D5\u05DD \U0001F600"},
        {QString(ShownTextLimit, QLatin1Char('x')), QString(ShownTextLimit, QLatin1Char('x'))},
        {QString(ShownTextLimit + 1, QLatin1Char('x')), QString(ShownTextLimit, QLatin1Char('x')) + QStringLiteral("\u2026")},
        {QString(ShownTextLimit - 1, QLatin1Char('x')) + QStringLiteral("\U0001F600y"),
         QString(ShownTextLimit - 1, QLatin1Char('x')) + QStringLiteral("\u2026")},
    };
    for (const Case &C : Cases)
        EXPECT_EQ(ShownText(C.Text), C.Shown) << C.Text.left(40).toStdString();
    // The message form keeps \n and \r\n line breaks but still replaces the override.
    EXPECT_EQ(ShownMessage(QStringLiteral("first\nsecond\r\n\u202Ethird")), QStringLiteral("first\nsecond\r\n\uFFFDthird"));
    // The terminal form turns both \r\n and a lone \r into \n, and the escape character into its
    // control-picture symbol, so the clear-screen sequence prints as text.
    EXPECT_EQ(ShownOnTerminal(QStringLiteral("first\nsecond\r\nthird\rfourth\u001B[2J\u202E")),
              QStringLiteral("first\nsecond\nthird\nfourth\u241B[2J\uFFFD"));
}

TEST_F(TMainFormTest, TheDialogOfAFailedLoadShowsPowerShellsTextNeutralised)
{
    // The query throws with text carrying an override, an escape sequence and a newline, as a
    // PowerShell error might.
    PackageListQuery = []() -> QList<TAppPackage> {
        throw Exception(QStringLiteral("Get-AppxPackage : refused \u202Egnp.exe\u202C\u001B[2J\nsecond line"));
    };
    AnswerDialogs(mrOk);
    StartForm();
    ASSERT_TRUE(WaitUntil([&] { return !Dialogs.isEmpty(); }));
    EXPECT_EQ(Dialogs[0].Title, QStringLiteral("Unable to load the package list"));
    // The dialog keeps the newline and replaces the override and the escape character.
    EXPECT_EQ(Dialogs[0].Text, QStringLiteral("Get-AppxPackage : refused \uFFFDgnp.exe\uFFFD\u241B[2J\nsecond line"));
}

TEST_F(TMainFormTest, NamesThatWouldSpoofOrFreezeShowNeutralisedAndCut)
{
    PackageListQuery = [] {
        TAppPackage Spoof;
        Spoof.Name = QStringLiteral("Contoso.Spoof");
        Spoof.PackageFullName = QStringLiteral("Contoso.Spoof_1.0.0.0_x64__0123456789abc");
        // The display name carries an override, its pop mark and a tab; the checks below expect
        // each replaced.
        Spoof.DisplayName = QStringLiteral("\u202Egnp.exe\u202C Evil\tTab");
        Spoof.InstallLocation = QStringLiteral("/nonexistent");
        TAppPackage Long = Spoof;
        Long.Name = QStringLiteral("Contoso.Long");
        Long.PackageFullName = QStringLiteral("Contoso.Long_1.0.0.0_x64__0123456789abc");
        // A single unbroken 200000-character display name, far beyond ShownTextLimit.
        Long.DisplayName = QString(200000, QLatin1Char('W'));
        return QList<TAppPackage>{Spoof, Long};
    };
    TForm1 &F = StartForm();
    F.PackageListBeforeDrawItem(F.PackageList, RowOf(QStringLiteral("Contoso.Spoof")), ACanvas(), TRect(), 0);
    // The row shows the friendly name after an em dash and a space, neutralised like the panel's
    // label.
    EXPECT_EQ(F.PackDraw_Friendly->Caption(), QStringLiteral("\u2014 \uFFFDgnp.exe\uFFFD Evil\u2409Tab"));
    ClickRow(F.PackageList, RowOf(QStringLiteral("Contoso.Spoof")));
    EXPECT_EQ(F.Pkg_DisplayName->Caption(), QStringLiteral("Display name: \uFFFDgnp.exe\uFFFD Evil\u2409Tab"));

    // One word of 200,000 characters: the panel opens at once, showing the start of it.
    ClickRow(F.PackageList, RowOf(QStringLiteral("Contoso.Long")));
    EXPECT_EQ(F.Pkg_DisplayName->Caption(),
              QStringLiteral("Display name: ") + QString(ShownTextLimit, QLatin1Char('W')) + QStringLiteral("\u2026"));
    F.PackageListBeforeDrawItem(F.PackageList, RowOf(QStringLiteral("Contoso.Long")), ACanvas(), TRect(), 0);
    // The bound is ShownTextLimit + 3: two characters for the em dash and space, and one for the
    // ellipsis.
    EXPECT_LE(F.PackDraw_Friendly->Caption().size(), ShownTextLimit + 3);
}

TEST(SearchText, NormalisesAndMatchesAsTheFilterDoes)
{
    struct Case { const char *Text, *PackageText; bool Matches; };
    const Case Cases[] = {
        {"CALC", "Microsoft.WindowsCalculator", true},
        {"windows calculator", "Microsoft.WindowsCalculator", true},
        {"windows_calc-ulator", "Microsoft.WindowsCalculator", true},
        {"_8wekyb3d8bbwe", "Microsoft.WindowsCalculator_8wekyb3d8bbwe", true},
        {"8wekyb3d8bbwe", "Microsoft.WindowsCalculator_8wekyb3d8bbwe", true},
        {"microsoftwindowscalculator", "Microsoft.WindowsCalculator", false},
        {"microsoft.windows", "Microsoft.WindowsCalculator", true},
        {"calculatormicrosoft", "Microsoft.WindowsCalculatorMicrosoft.WindowsCalculator_8wekyb3d8bbwe", true}, // across the joint
        {"--", "Microsoft.WindowsCalculator", false},
        {" ", "Microsoft.WindowsCalculator", false},
        {"", "Microsoft.WindowsCalculator", false},
        {"(*+&$#@!~)", "Microsoft.WindowsCalculator", false},
        {"\xC3\x84PFEL", "Contoso.\xC3\xA4pfel", true},      // not ASCII-only: Ä finds ä
        {"STRASSE", "Contoso.Stra\xC3\x9F" "e", false},        // lower case, not case folding
    };
    for (const Case &C : Cases)
        EXPECT_EQ(MatchesFilter(QString::fromUtf8(C.Text), QString::fromUtf8(C.PackageText)), C.Matches) << C.Text;
    // Each of space, *, _, -, +, &, (, ), $, #, @, ! and ~ is dropped and the rest lowercased,
    // giving "abcdefghijklmn".
    EXPECT_EQ(NormalizeSearchText(QStringLiteral("A b*C_d-E+f&G(h)I$j#K@l!M~n")), QStringLiteral("abcdefghijklmn"));
    // Non-ASCII capitals are lowercased as QString::toLower does, and the space removed.
    EXPECT_EQ(NormalizeSearchText(QStringLiteral("\u00C9 \u0130")), QStringLiteral("\u00C9 \u0130").toLower().remove(QLatin1Char(' ')));
}

TEST_F(TMainFormTest, TheFilterListsExactlyWhatMatchesFilterSays)
{
    PackageListQuery = [] {
        QList<TAppPackage> List;
        // Names with non-ASCII letters, punctuation that the normaliser drops, and an underscore,
        // each given the same family and full-name suffixes.
        for (const char *Name : {"Microsoft.WindowsCalculator", "Contoso.\xC3\x84pfel", "Contoso.STRASSE", "Fabrikam.Photo-Frame_2",
                                 "\xCE\xA3\xCE\xAF\xCF\x83\xCF\x85\xCF\x86\xCE\xBF\xCF\x82.App", "x_y", "A(B)C$D#E@F!G~H+I&J*K"}) {
            TAppPackage P;
            P.Name = QString::fromUtf8(Name);
            P.PackageFamilyName = P.Name + QStringLiteral("_8wekyb3d8bbwe");
            P.PackageFullName = P.Name + QStringLiteral("_1.0.0.0_x64__8wekyb3d8bbwe");
            P.InstallLocation = QStringLiteral("/nonexistent");
            // Names shown, for some: the package's, its applications'.
            if (P.Name.startsWith(QLatin1String("Microsoft")))
                P.DisplayName = QStringLiteral("Windows Calculator");
            if (P.Name.startsWith(QLatin1String("Fabrikam")))
                P.Applications = {TApplicationItem{{}, {}, {}, {}, {}, QStringLiteral("Photo Viewer")},
                                  TApplicationItem{{}, {}, {}, {}, {}, QStringLiteral("Fr\u00E4me Editor")}};
            List.append(P);
        }
        return List;
    };
    TForm1 &F = StartForm();
    for (const char *Text : {"calc", "\xC3\xA4", "\xC3\x84PFEL", "photo frame", "\xCF\x83", "\xCE\xA3\xCE\xAF", "_8we", "strasse",
                             "--", "x y", "xy", "pfelcontoso", "abcdefghijk", "8wekyb3d8bbwecontoso", " ", "windows calc", "viewer",
                             "fr\xC3\xA4me", "bbwewindows"}) {
        const QString Search = QString::fromUtf8(Text);
        // The filter is called directly. The expected list is built in Packages order from
        // MatchesFilter over SearchedText, so the window must list the same indexes in the same
        // order.
        F.FilterPackages(Search);
        QList<int32_t> Expected;
        for (int32_t I = 0; I < Packages.size(); ++I)
            if (MatchesFilter(Search, SearchedText(Packages[I])))
                Expected.append(I);
        EXPECT_EQ(VisibleIndexes, Expected) << Text;
    }
}

TEST_F(TMainFormTest, TheSearchFindsPackagesByTheirPublisher)
{
    // Users look for everything from one publisher: by the name its certificate gives (the
    // distinguished name) or the name it shows.
    PackageListQuery = [] {
        struct Record
        {
            const char *Name, *Publisher, *PublisherDisplayName;
        };
        QList<TAppPackage> List;
        // Two packages share one publisher's distinguished name and display name. The others have
        // a GUID-style name or an extra locality field, so each part of the publisher is probed.
        for (const Record &R : {Record{"Alpha.Notes", "CN=Publisher 3, O=Contoso Ltd., C=US", "Contoso"},
                                Record{"Beta.Paint", "CN=Publisher 3, O=Contoso Ltd., C=US", "Contoso"},
                                Record{"Gamma.Maps", "CN=4B1F0C9E-0000-4D3C-8E22-1F0C9E4B1F0C", "Woodgrove Bank"},
                                Record{"Delta.Clock", "CN=Fabrikam, O=Fabrikam, L=Redmond", "Fabrikam Inc."}}) {
            TAppPackage P;
            P.Name = QLatin1String(R.Name);
            P.PackageFamilyName = P.Name + QStringLiteral("_0123456789abc");
            P.PackageFullName = P.Name + QStringLiteral("_1.0.0.0_x64__0123456789abc");
            P.Publisher = QLatin1String(R.Publisher);
            P.PublisherDisplayName = QLatin1String(R.PublisherDisplayName);
            P.InstallLocation = QStringLiteral("/nonexistent");
            List.append(P);
        }
        return List;
    };
    TForm1 &F = StartForm();
    struct Case
    {
        const char *Text;
        QStringList Found;
    };
    const Case Cases[] = {
        {"publisher 3", {"Alpha.Notes", "Beta.Paint"}},
        {"contoso", {"Alpha.Notes", "Beta.Paint"}},
        {"O=Contoso Ltd", {"Alpha.Notes", "Beta.Paint"}},
        {"woodgrove", {"Gamma.Maps"}},
        {"4b1f0c9e", {"Gamma.Maps"}},
        {"redmond", {"Delta.Clock"}},
        {"fabrikam inc", {"Delta.Clock"}},
        {"northwind", {}},
    };
    for (const Case &C : Cases) {
        // Setting the search text filters at once; no separate filter call is made.
        F.Search_Filter->SetText(QLatin1String(C.Text));
        QStringList Found;
        for (const int32_t I : VisibleIndexes)
            Found.append(Packages[I].Name);
        // Sorted before comparing, since only the set of packages found matters here.
        Found.sort();
        EXPECT_EQ(Found, C.Found) << C.Text;
    }
}

TEST_F(TMainFormTest, FilterKeepsTheShownPackageSelected)
{
    for (const char *Name : {"Microsoft.WindowsCalculator", "Microsoft.WindowsNotepad", "Contoso.Notes"}) {
        AddPackage(Named(QLatin1String(Name)));
    }
    TForm1 &F = StartForm();
    const QList<int32_t> All = VisibleIndexes;
    ASSERT_EQ(All, QList<int32_t>({0, 1, 2}));
    // The Notepad row is selected and opened, and the test then checks that filtering keeps it
    // selected while it stays visible.
    F.PackageList->SetItemIndex(RowOf(QStringLiteral("Microsoft.WindowsNotepad")));
    F.PackageListItemClick(F.PackageList);

    F.Search_Filter->SetText(QStringLiteral("windows"));
    EXPECT_EQ(F.PackageList->ItemCount(), 2);
    // The selection follows the package to its new row in the narrowed list.
    EXPECT_EQ(F.PackageList->ItemIndex(), RowOf(QStringLiteral("Microsoft.WindowsNotepad")));
    F.Search_Filter->SetText(QStringLiteral("contoso.")); // the publisher of all three is Contoso Ltd.
    EXPECT_EQ(F.PackageList->ItemCount(), 1);
    // When the opened package is filtered out, the list has no selection, but its panel stays
    // open.
    EXPECT_EQ(F.PackageList->ItemIndex(), -1);
    EXPECT_FALSE(F.ViewBox->isHidden()); // the panel stays with its package
    // A query that normalises to nothing lists no rows.
    F.Search_Filter->SetText(QStringLiteral("--"));
    EXPECT_EQ(F.PackageList->ItemCount(), 0);
    F.Search_Filter->SetText(QString());
    EXPECT_EQ(VisibleIndexes, All);
    // Clearing the search restores every row, with the opened package selected again.
    EXPECT_EQ(F.PackageList->ItemIndex(), RowOf(QStringLiteral("Microsoft.WindowsNotepad")));
}

TEST_F(TMainFormTest, DetailsShowEveryPropertyAndTheApplications)
{
    TFixturePackage P = Named(QStringLiteral("Contoso.Calc"));
    // Two applications, the first with two protocol extensions; the second has none.
    P.ApplicationsXml = QStringLiteral(
        "<Application Id=\"App\" Executable=\"Calc.exe\"><Extensions>"
        "<uap:Extension Category=\"windows.protocol\"><uap:Protocol Name=\"calc\"/></uap:Extension>"
        "<uap:Extension Category=\"windows.protocol\"><uap:Protocol Name=\"ms-calc\"/></uap:Extension>"
        "</Extensions></Application>\n<Application Id=\"Second\" Executable=\"Two.exe\"/>\n");
    // State flags read into the details, shown below as Non Removeable and Signature Kind.
    P.State = QStringLiteral("NonRemovable=True\nSignatureKind=System\n");
    // The dependency names the runtime package added next, which is marked as a framework.
    P.DependenciesXml = QStringLiteral("<PackageDependency Name=\"Contoso.Runtime\"/>\n");
    AddPackage(P);
    TFixturePackage Runtime = Named(QStringLiteral("Contoso.Runtime"));
    Runtime.PropertiesXml = QStringLiteral("<Framework>true</Framework>\n");
    AddPackage(Runtime);
    TForm1 &F = StartForm();
    ClickRow(F.PackageList, RowOf(QStringLiteral("Contoso.Calc")));
    ASSERT_FALSE(F.ViewBox->isHidden());
    // SelectedPackage holds the index into Packages of the package whose panel is open.
    const TAppPackage &Shown = Packages[SelectedPackage];
    EXPECT_EQ(Shown.Name, QStringLiteral("Contoso.Calc"));
    EXPECT_FALSE(F.Pkg_Image->isHidden());
    const QList<QPair<TLabel *, QString>> Captions = {
        {F.Pkg_Name, QStringLiteral("Contoso.Calc")},
        {F.Pkg_Arhitect, QStringLiteral("Architecture: X64")},
        {F.Pkg_Version, QStringLiteral("Version: 1.0.0.0")},
        {F.Pkg_FamilyName, QStringLiteral("Family name: ") + Shown.PackageFamilyName},
        {F.Pkg_FullName, QStringLiteral("Full name: ") + Shown.PackageFullName},
        {F.Pkg_InstallLocation, QStringLiteral("Install Location: ") + Shown.InstallLocation},
        {F.Pgk_Publisher, QStringLiteral("Publisher: CN=Contoso Ltd., O=Contoso Ltd., C=US")},
        {F.Pgk_ResourceID, QStringLiteral("Resource ID: ")},
        {F.Pgk_PublisherID, QStringLiteral("Publisher ID: ") + Shown.PublisherID},
        {F.Pgk_Framework, QStringLiteral("Framework: false")},
        {F.Pgk_ResourcePackage, QStringLiteral("Resource Package: false")},
        {F.Pgk_Bundle, QStringLiteral("Bundle: false")},
        {F.Pgk_NonRemoveable, QStringLiteral("Non Removeable: true")},
        {F.Pgk_SignatureKind, QStringLiteral("Signature Kind: System")},
        {F.Pgk_PartiallyStaged, QStringLiteral("Partially Staged: false")},
        {F.Pgk_PublisherDisplayName, QStringLiteral("Publisher Display Name: Contoso")},
        {F.Pgk_Logo, QStringLiteral("Logo: Assets\\StoreLogo.png")},
        // The names, not PowerShell's braces around them.
        {F.Pgk_Dependencies,
         QStringLiteral("Dependencies: ") + Packages[VisibleIndexes[RowOf(QStringLiteral("Contoso.Runtime"))]].PackageFullName},
    };
    for (const auto &[Label, Caption] : Captions)
        EXPECT_EQ(Label->Caption(), Caption);

    // The application rows: five lines joined by a carriage return, or the ID alone in compact mode.
    ASSERT_EQ(F.Pkg_Exec->ItemCount(), 2);
    F.Pkg_ExecBeforeDrawItem(F.Pkg_Exec, 0, ACanvas(), TRect(), 0);
    // The fields of an application row are joined by carriage returns, and so are the protocols
    // within their field, hence "calc\rms-calc".
    EXPECT_EQ(F.Exec_Info->Caption(), QStringLiteral("App\rExecutable: Calc.exe\rProtocols: calc\rms-calc\rAliases: "));
    F.Pkg_ExecBeforeDrawItem(F.Pkg_Exec, 1, ACanvas(), TRect(), 0);
    EXPECT_EQ(F.Exec_Info->Caption(), QStringLiteral("Second\rExecutable: Two.exe\rProtocols: \rAliases: "));
    // The application rows start at 125 pixels. In compact mode they shrink to 40 and show the ID
    // alone; unchecked again, they take 100 pixels.
    EXPECT_EQ(F.Pkg_Exec->ItemHeight(), 125);
    for (const auto &[Checked, Height, Caption] : {std::tuple{true, 40, "App"}, std::tuple{false, 100, "App\rExecutable"}}) {
        F.Pkg_MiniSize->SetChecked(Checked);
        // The click handler is called by hand after setting the checkbox, since SetChecked alone
        // is not relied on to run it.
        F.Pkg_MiniSizeClick(F.Pkg_MiniSize);
        EXPECT_EQ(F.Pkg_Exec->ItemHeight(), Height);
        F.Pkg_ExecBeforeDrawItem(F.Pkg_Exec, 0, ACanvas(), TRect(), 0);
        EXPECT_TRUE(F.Exec_Info->Caption().startsWith(QLatin1String(Caption)));
    }

    // Without the package's applications: an empty list.
    ClickRow(F.PackageList, RowOf(QStringLiteral("Contoso.Runtime")));
    // The runtime has no applications, so its list is empty, and its lack of dependencies reads
    // "none".
    EXPECT_EQ(F.Pkg_Exec->ItemCount(), 0);
    EXPECT_EQ(F.Pgk_Framework->Caption(), QStringLiteral("Framework: true"));
    EXPECT_EQ(F.Pgk_Dependencies->Caption(), QStringLiteral("Dependencies: none"));
    // Closing the panel clears both the selection and SelectedPackage.
    F.CButton1->Click();
    EXPECT_TRUE(F.ViewBox->isHidden());
    EXPECT_EQ(SelectedPackage, -1);
    EXPECT_EQ(F.PackageList->ItemIndex(), -1);
    EXPECT_EQ(F.Pkg_Name->Caption(), QStringLiteral("Contoso.Runtime")); // the labels keep their text
}

TEST_F(TMainFormTest, SectionsKeepTheirWidthWhenTheScrollBarComesAndGoes)
{
    AddPackage(TFixturePackage());
    TForm1 &F = StartForm();
    ClickRow(F.PackageList, 0);
    // Waits until the sections' fold and unfold animations are over, so the sizes read below are
    // final.
    ASSERT_TRUE(WaitSectionsSettled());
    // Toggling the three folded sections opens them, making the properties tall enough for the
    // vertical scroll bar.
    for (CMinimisePanel *Section : {F.CMinimisePanel1, F.CMinimisePanel4, F.CMinimisePanel2})
        Section->ToggleMinimised();
    ASSERT_TRUE(WaitSectionsSettled());
    ASSERT_TRUE(F.PropsContainer->VertScrollBar().IsScrollBarVisible());
    // The bar's width is the container's outer width less its client width.
    const int32_t Bar = F.PropsContainer->width() - F.PropsContainer->ClientWidth();
    EXPECT_GT(Bar, 0);
    EXPECT_EQ(F.PropsContainer->VertScrollBar().ButtonSize, Bar);
    // While the bar is shown, the sections keep no right margin.
    EXPECT_EQ(F.CMinimisePanel1->Margins().Right, 0);
    const int32_t Width = F.CMinimisePanel1->width();

    // Toggling all four folds every section, so the content fits and the bar goes.
    for (CMinimisePanel *Section : {F.CMinimisePanel1, F.CMinimisePanel4, F.CMinimisePanel2, F.CMinimisePanel3})
        Section->ToggleMinimised();
    ASSERT_TRUE(WaitSectionsSettled());
    ASSERT_FALSE(F.PropsContainer->VertScrollBar().IsScrollBarVisible());
    for (CMinimisePanel *Section : {F.CMinimisePanel1, F.CMinimisePanel3})
        EXPECT_EQ(Section->Margins().Right, Bar);
    EXPECT_EQ(F.CMinimisePanel1->width(), Width);
}

TEST_F(TMainFormTest, KeyboardWalksTheListAndReachesTheSearchAndReload)
{
    // Thirty packages, App00 to App29, enough for the list to scroll.
    for (int I = 0; I < 30; ++I)
        AddPackage(Named(QStringLiteral("Contoso.App%1").arg(I, 2, 10, QLatin1Char('0'))));
    TForm1 &F = StartForm();
    F.PackageList->setFocus();
    QWidget *List = F.PackageList;
    // The first Down from no selection selects the first row.
    PressKey(List, Qt::Key_Down);
    EXPECT_EQ(F.PackageList->ItemIndex(), 0);
    PressKey(List, Qt::Key_Down);
    EXPECT_EQ(F.PackageList->ItemIndex(), 1);
    PressKey(List, Qt::Key_End);
    EXPECT_EQ(F.PackageList->ItemIndex(), 29);
    EXPECT_GT(F.PackageList->ScrollPosition(), 0); // scrolled into view
    const TRect Last = F.PackageList->ItemRect(29);
    EXPECT_LE(Last.Bottom, F.PackageList->height());
    PressKey(List, Qt::Key_PageUp);
    // A page is as many whole 70-pixel rows as the list's height holds: at 400 pixels that is 5,
    // so PageUp from row 29 lands on row 24.
    const int32_t Page = F.PackageList->height() / 70;
    EXPECT_EQ(F.PackageList->ItemIndex(), 29 - Page);
    PressKey(List, Qt::Key_Home);
    EXPECT_EQ(F.PackageList->ItemIndex(), 0);
    EXPECT_EQ(F.PackageList->ScrollPosition(), 0);
    EXPECT_TRUE(F.ViewBox->isHidden()); // walking selects, Enter opens
    // Return carries "\r" as its text, and it opens the selected package's panel.
    PressKey(List, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_FALSE(F.ViewBox->isHidden());
    EXPECT_EQ(Packages[SelectedPackage].Name, QStringLiteral("Contoso.App00"));

    // Ctrl+F puts the focus in the search box; typing narrows; Escape empties it.
    PressKey(List, Qt::Key_F, Qt::ControlModifier, QString(QChar(6)));
    QWidget *Editor = F.Search_Filter->Editor();
    EXPECT_TRUE(Editor->hasFocus());
    for (const QChar C : QStringLiteral("app2"))
        PressKey(Editor, 0, Qt::NoModifier, QString(C));
    EXPECT_EQ(F.Search_Filter->Text(), QStringLiteral("app2"));
    // "app2" matches only App20 to App29, ten rows; App02 and App12 hold "app02" and "app12", not
    // "app2".
    EXPECT_EQ(F.PackageList->ItemCount(), 10);
    // Escape in the search box clears it and restores all 30 rows.
    PressKey(Editor, Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));
    EXPECT_EQ(F.Search_Filter->Text(), QString());
    EXPECT_EQ(F.PackageList->ItemCount(), 30);

    // F5 reloads, through the same handler as the button.
    PressKey(List, Qt::Key_F5);
    EXPECT_TRUE(F.Loading());
    ASSERT_TRUE(WaitLoaded());
}

TEST_F(TMainFormTest, AnIdleWindowPaintsNothingAndSleeps)
{
    for (int I = 0; I < 12; ++I)
        AddPackage(Named(QStringLiteral("Contoso.App%1").arg(I)), PictureBytes(Qt::red, "png"));
    TForm1 &F = StartForm();
    ClickRow(F.PackageList, 2);
    // The click's hover, focus and fades are over, the rows' logos drawn, the sizes measured.
    QList<CButton *> Buttons;
    // Every button in the window is collected, so the wait below can require all of their fade
    // timers to have stopped.
    for (QWidget *Child : F.findChildren<QWidget *>())
        if (auto *Button = dynamic_cast<CButton *>(Child))
            Buttons.append(Button);
    // The wait requires that the size scan is over, that none of the five sections is animating
    // and that no button is fading.
    ASSERT_TRUE(WaitUntil([&] {
        return !F.SizeScanRunning() && !F.CMinimisePanel1->Animating() && !F.CMinimisePanel2->Animating()
               && !F.CMinimisePanel3->Animating() && !F.CMinimisePanel4->Animating() && !F.CMinimisePanel5->Animating()
               && std::none_of(Buttons.begin(), Buttons.end(), [](CButton *B) { return B->FadeTimerRunning(); });
    }));
    // Events queued by those endings are handled first, so they are not counted as idle work.
    DeliverQueuedEvents();

    // The counter counts paints for as long as it lives, starting here after everything has
    // settled.
    TPaintCounter Counter;
    Pump(500);
    EXPECT_EQ(Counter.Paints, 0);

    // Nor does it wake up: no timer runs while nothing moves (the theme follows the registry's
    // change notice, the progress bar's timer rests while the bar is hidden).
    int Wakes = 0;
    // Counts each time the event dispatcher wakes during a one-second idle loop; a few wake-ups
    // are allowed, anything steady is not.
    const auto Connection = QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, [&] { ++Wakes; });
    QEventLoop Loop;
    QTimer::singleShot(1000, &Loop, &QEventLoop::quit);
    Loop.exec();
    QObject::disconnect(Connection);
    EXPECT_LE(Wakes, 5) << "wake-ups in one idle second";
}

TEST_F(TMainFormTest, ANewAccentColourReachesTheRunningWindow)
{
    // Registry text in the .reg format that the fixture root reads as the user's settings: apps in
    // light theme.
    const QString Light = QStringLiteral("[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize]\n"
                                         "\"AppsUseLightTheme\"=dword:00000001\n");
    auto WithAccent = [&](const char *Value) {
        // Appends the accent colour value in the DWM key, with the hex dword as given.
        return Light + QStringLiteral("[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\DWM]\n\"AccentColor\"=dword:%1\n").arg(QLatin1String(Value));
    };
    // The colours a program started now shows, with the accent the registry has.
    auto FreshLeave = [] {
        // Forces this button to read the accent from the registry now rather than reuse a cached
        // one; the flag is reset at once so that other code keeps the cache.
        AccentCache.ForceAccentRead = true;
        std::unique_ptr<CButton> Fresh(StandardButton(nullptr, nullptr, QStringLiteral("Reload"), 100, 40));
        // Rendering the button settles its colours before they are read.
        Fresh->grab();
        AccentCache.ForceAccentRead = false;
        return Fresh->Colors().Leave;
    };
    Root.WriteRegistry(WithAccent("ff107c10"));
    TForm1 &F = StartForm();
    const TColor Green = FreshLeave();
    // First the running window's Reload button must match a freshly made button under the first
    // accent.
    ASSERT_TRUE(WaitUntil([&] { return F.CButton6->Colors().Leave == Green; }));

    Root.WriteRegistry(WithAccent("ffd02020"));
    const TColor Red = FreshLeave();
    // The two accents must give different colours, or the final wait would pass without any change
    // having arrived.
    ASSERT_NE(Red, Green);
    // Soon the buttons have repainted in the colours a program started now shows.
    EXPECT_TRUE(WaitUntil([&] { return F.CButton6->Colors().Leave == Red; }, 3000));
}

TEST_F(TMainFormTest, FromStartToThePanelOnTheDemoSystem)
{
    ASSERT_TRUE(CopyDemoSystem(Root));
    TForm1 &F = StartForm();
    // The demo system copied into the root holds 31 packages.
    EXPECT_EQ(F.PackageList->ItemCount(), 31);

    // Paint and Photos have resource packages of their name without a logo: each app still shows
    // its own.
    const QImage &Default = F.Default_Picture->Picture().Graphic()->Image();
    for (const TAppPackage &P : Packages)
        if ((P.Name == QLatin1String("Microsoft.Paint") || P.Name == QLatin1String("Microsoft.Windows.Photos")) && !P.IsResourcePackage) {
            // The pointer difference turns the range-for element back into its index in Packages,
            // which GetPackageLogo takes.
            EXPECT_NE(F.GetPackageLogo(static_cast<int32_t>(&P - Packages.data()))->Image(), Default) << P.Name.toStdString();
        }

    // Typed into the search box, key by key.
    F.Search_Filter->SetFocus();
    // The search box is given focus and sent one key event per character, as a user types.
    for (const QChar C : QStringLiteral("calc"))
        PressKey(F.Search_Filter->Editor(), 0, Qt::NoModifier, QString(C));
    ASSERT_EQ(F.PackageList->ItemCount(), 1);
    ClickRow(F.PackageList, 0);
    ASSERT_FALSE(F.ViewBox->isHidden());
    EXPECT_EQ(F.Pkg_Name->Caption(), QStringLiteral("Microsoft.WindowsCalculator"));
    EXPECT_EQ(F.Pgk_PublisherDisplayName->Caption(), QStringLiteral("Publisher Display Name: Microsoft Corporation"));
    EXPECT_EQ(F.Pkg_Exec->ItemCount(), 1);
    F.Pkg_ExecBeforeDrawItem(F.Pkg_Exec, 0, ACanvas(), TRect(), 0);
    // The calculator's protocol is read from the demo's manifest and shown in the application row.
    EXPECT_TRUE(F.Exec_Info->Caption().contains(QStringLiteral("Protocols: calculator")));
}

TEST(CommandLine, OptionsAsCommandLineProgramsTakeThem)
{
    using A = TCommandLine::TAction;
    struct Case { QStringList Arguments; A Action; const char *Screenshot; };
    // "-h" wins over an unknown option that follows it. "--screenshot" takes its file either as
    // the next argument or after "=". Without a file, with an unknown option or with a bare
    // argument, the line is invalid.
    const Case Cases[] = {
        {{"pakvista"}, A::Run, ""},
        {{"pakvista", "--list"}, A::List, ""},
        {{"pakvista", "--help"}, A::Help, ""},
        {{"pakvista", "-h", "--bogus"}, A::Help, ""},
        {{"pakvista", "--version"}, A::Version, ""},
        {{"pakvista", "--screenshot", "shot.png"}, A::Run, "shot.png"},
        {{"pakvista", "--screenshot=a b.png"}, A::Run, "a b.png"},
        {{"pakvista", "--screenshot"}, A::Invalid, ""},
        {{"pakvista", "--bogus"}, A::Invalid, ""},
        {{"pakvista", "extra"}, A::Invalid, ""},
    };
    for (const Case &C : Cases) {
        const TCommandLine Line = ParseCommandLine(C.Arguments);
        EXPECT_EQ(Line.Action, C.Action) << C.Arguments.join(' ').toStdString();
        EXPECT_EQ(Line.ScreenshotFile, QLatin1String(C.Screenshot));
        // An error message is present exactly when the action is Invalid.
        EXPECT_EQ(Line.Action == A::Invalid, !Line.Error.isEmpty());
    }
}

TEST(CommandLine, TheHelpSaysWhatIsTrueOnThisSystem)
{
    const QString Help = UsageText();
    EXPECT_TRUE(Help.startsWith(QLatin1String("Usage: pakvista ")));
    // The help names the files where the program keeps its arrangement and history, written in the
    // platform's own path form.
    EXPECT_TRUE(Help.contains(NativePath(ArrangementFileName()))) << Help.toStdString();
    EXPECT_TRUE(Help.contains(NativePath(HistoryFileName()))) << Help.toStdString();
#if defined(Q_OS_WIN)
    // Nothing of the stand-in's Linux: no system root, no XDG folders, no home folder's tilde.
    for (const char *Foreign : {"stand-in", "XDG", "PAKVISTA_", "~/"})
        EXPECT_FALSE(Help.contains(QLatin1String(Foreign))) << Foreign << " in\n" << Help.toStdString();
    EXPECT_TRUE(Help.contains(QLatin1String("Windows PowerShell"))) << Help.toStdString();
#else
    // Elsewhere the help must name the variable that sets the system root.
    EXPECT_TRUE(Help.contains(QLatin1String("$PAKVISTA_SYSTEM_ROOT"))) << Help.toStdString();
#endif
}

TEST(ProgramStart, WhatStartsBeforeTheWindowsEndsAfterThem)
{
    {
        // The modules object holds ThemeManager for its lifetime: set inside the scope, null again
        // once it ends.
        const TProgramModules Modules;
        ASSERT_NE(ThemeManager, nullptr);
    }
    EXPECT_EQ(ThemeManager, nullptr);
    // Only Windows has the theme library (Wine too); elsewhere the opt-in never holds it.
    EXPECT_FALSE(DarkModeOptInHeld()) << "the dark-mode opt-in still holds the theme library";
}

TEST(ProgramStart, ARootNoWindowsPathCanHoldIsRefusedWithItsName)
{
    // Before anything is made of it: a root no Windows path can hold, one whose install folders the
    // stand-in would all refuse, one whose name is no text (read, it would name another folder).
    struct TCase
    {
        const char *Folder;
        const char *Reason;
    };
    // A root name with a double quote, one with U+2028, and one whose final byte is not valid
    // text, each paired with the words the error must contain.
    const TCase Cases[] = {
        {"say \"cheese\"", "double quote"},
        {"one\u2028two", "U+2028"},
        {"bad\xff", "0xff"},
    };
    for (const TCase &C : Cases) {
        // A fresh fixture root per case; the bad folder is named beside it, under the same parent.
        TFixtureRoot Root;
        // The bytes are joined raw, so the last case keeps its invalid byte rather than having it
        // converted.
        const QByteArray Folder = QFile::encodeName(Root.Path()) + "/../" + C.Folder;
        qputenv("PAKVISTA_SYSTEM_ROOT", Folder); // the bytes as they are; the fixture puts the variable back
        QProcess Program;
        Program.start(ExecutableDir() + QStringLiteral("/pakvista"), {QStringLiteral("--list")});
        ASSERT_TRUE(Program.waitForFinished(30000)) << C.Folder;
        EXPECT_EQ(Program.exitCode(), 1) << C.Folder;
        const QString Error = QString::fromLocal8Bit(Program.readAllStandardError());
        EXPECT_TRUE(Error.contains(QLatin1String(C.Reason))) << Error.toStdString();
        EXPECT_TRUE(Error.contains(QStringLiteral("Choose another folder"))) << Error.toStdString();
        EXPECT_TRUE(Program.readAllStandardOutput().isEmpty()) << C.Folder;
        // The parent must still hold only the fixture's own root: the refused folder was never
        // created.
        EXPECT_EQ(QDir(Root.Path() + QStringLiteral("/..")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 1)
            << C.Folder << ": a root was made";
    }
}

TEST(ProgramStart, ARefusedTemporaryFolderEndsTheListAndTheScreenshotWithItsReason)
{
    TFixtureRoot Root;
    Root.AddPackage(TFixturePackage());
    QDir().mkpath(Root.Path() + QStringLiteral("/Temp"));
    // A world-writable Temp, which both the list and the screenshot must refuse.
    SetUnixMode(Root.Path() + QStringLiteral("/Temp"), 0777);
    const QString Shot = Root.Path() + QStringLiteral("/shot.png");
    for (const QStringList &Arguments : {QStringList{"--list"}, QStringList{"--screenshot", Shot}}) {
        QProcess Program;
        QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the screenshot run without a display.
        Environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        Program.setProcessEnvironment(Environment);
        Program.start(ExecutableDir() + QStringLiteral("/pakvista"), Arguments);
        ASSERT_TRUE(Program.waitForFinished(30000));
        // A normal exit with code 1, not a crash, in both modes.
        EXPECT_EQ(Program.exitStatus(), QProcess::NormalExit) << Arguments.first().toStdString();
        EXPECT_EQ(Program.exitCode(), 1) << Arguments.first().toStdString();
        const QString Error = QString::fromLocal8Bit(Program.readAllStandardError());
        EXPECT_TRUE(Error.contains(QStringLiteral("The temporary folder is not private"))) << Error.toStdString();
    }
    // The refusal does not stop the screenshot: the window is saved as it stands.
    EXPECT_TRUE(QFile::exists(Shot)); // the window as it was, saved all the same
}

TEST(ProgramStart, TheListReachesTheTerminalNeutralised)
{
    // A PowerShell whose list names a package with an escape sequence and a right-to-left
    // override, and one that fails saying as much on its error stream.
    TFixtureRoot Root;
    QDir().mkpath(Root.Path() + QStringLiteral("/Temp"));
    // A private Temp, so that the script's list file is accepted and its content reaches the
    // output.
    SetUnixMode(Root.Path() + QStringLiteral("/Temp"), 0700);
    const QByteArray ListFile = QFile::encodeName(Root.Path() + QStringLiteral("/Temp/temp-applist.txt"));
    // printf expands these backslash escapes when the script runs, so the raw control bytes exist
    // only in the script's output, not in the test source.
    const QByteArray Hostile = "Evil\\033]0;owned\\007\\033[2J\\342\\200\\256gnp.exe";
    struct TCase
    {
        const char *What;
        QByteArray Script;
        int ExitCode;
        QString Shown;
    };
    const TCase Cases[] = {
        {"a listed name",
         "#!/bin/sh\nprintf '\\357\\273\\277Name : " + Hostile
             + "\\r\\nVersion : 1.0.0.0\\r\\nArchitecture : X64\\r\\n"
               "PackageFullName : Evil_1.0.0.0_x64__8wekyb3d8bbwe\\r\\n' > '"
             + ListFile + "'\n",
         0, QStringLiteral("Evil\u241B]0;owned\u2407\u241B[2J\uFFFDgnp.exe")},
        {"PowerShell's error", "#!/bin/sh\nprintf 'refused " + Hostile + "\\rover' >&2\nexit 1\n", 1,
         QStringLiteral("refused Evil\u241B]0;owned\u2407\u241B[2J\uFFFDgnp.exe\nover")},
    };
    for (const TCase &C : Cases) {
        const QString Script = Root.Path() + QStringLiteral("/powershell-script");
        WriteScript(Script, C.Script);
        QProcess Program;
        QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
        // The variable is set in the child's environment only, so this test process is untouched.
        Environment.insert(QStringLiteral("PAKVISTA_POWERSHELL"), Script);
        Program.setProcessEnvironment(Environment);
        Program.start(ExecutableDir() + QStringLiteral("/pakvista"), {QStringLiteral("--list")});
        ASSERT_TRUE(Program.waitForFinished(30000)) << C.What;
        const QByteArray Out = Program.readAllStandardOutput(), Error = Program.readAllStandardError();
        EXPECT_EQ(Program.exitCode(), C.ExitCode) << C.What << "\n" << Error.constData();
        for (const QByteArray &Stream : {Out, Error}) {
            // Neither stream may carry an escape, bell or carriage return, whichever of them the
            // text went to.
            EXPECT_FALSE(Stream.contains('\033') || Stream.contains('\007') || Stream.contains('\r')) << C.What;
            EXPECT_FALSE(Stream.contains("\342\200\256")) << C.What; // the override
        }
        // The neutralised text is looked for on standard output when the list succeeded, and on
        // standard error when PowerShell failed.
        EXPECT_TRUE(QString::fromUtf8(C.ExitCode == 0 ? Out : Error).contains(C.Shown)) << C.What << "\n"
                                                                                        << Out.constData() << Error.constData();
    }
}

TEST(ProgramStart, AProgramKilledDuringTheListLeavesNothingOfPowerShellRunning)
{
    // PowerShell hangs on the list, with a program it started; the program is killed outright.
    TFixtureRoot Root;
    const QString Pids = Root.Path() + QStringLiteral("/pids");
    const QString Script = WriteHangingPowerShell(Root.Path(), Pids);
    QProcess Program;
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    Environment.insert(QStringLiteral("PAKVISTA_POWERSHELL"), Script);
    Program.setProcessEnvironment(Environment);
    Program.start(ExecutableDir() + QStringLiteral("/pakvista"), {QStringLiteral("--list")});
    QList<qint64> Started;
    const QDeadlineTimer Deadline(30000);
    // Polls every 20 ms for up to 30 s, until the script has written both of its numbers.
    while (Started.size() < 2 && !Deadline.hasExpired()) {
        QThread::msleep(20);
        Started = WrittenPids(Pids);
    }
    ASSERT_EQ(Started.size(), 2) << "PowerShell never started";
    // kill() ends the program outright, so none of its own shutdown runs.
    Program.kill();
    Program.waitForFinished(-1);
    // Each process is given 5 s to go: first the shell, then the sleep it started.
    for (const qint64 Pid : Started) {
        const QDeadlineTimer Gone(5000);
        while (ProcessIsRunning(Pid) && !Gone.hasExpired())
            QThread::msleep(20);
        EXPECT_FALSE(ProcessIsRunning(Pid)) << Pid << (Pid == Started.first() ? " (PowerShell)" : " (what it started)");
    }
}

TEST(ProgramStart, EveryEntrySeedsTheDemoWhereTheRootHasNoPackageStore)
{
    // A root that does not exist, and one that an earlier start left with only its Temp/ and the
    // user's own registry: the list, the screenshot and the window all find the demo's packages.
    const QByteArray OwnRegistry = "Windows Registry Editor Version 5.00\r\n";
    struct Case
    {
        const char *What;
        QStringList Arguments;
        bool LeftWithTempOnly;
    };
    const Case Cases[] = {
        {"--list on no root", {"--list"}, false},
        {"--list on a root holding only Temp", {"--list"}, true},
        {"--screenshot on no root", {"--screenshot", "shot.png"}, false},
        {"--screenshot on a root holding only Temp", {"--screenshot", "shot.png"}, true},
    };
    for (const Case &C : Cases) {
        TFixtureRoot Root;
        // The root is removed, so the first case of each pair starts without any root at all.
        QDir(Root.Path()).removeRecursively();
        if (C.LeftWithTempOnly) {
            ASSERT_TRUE(QDir().mkpath(Root.Path()));
            // The other case leaves only a private Temp and a registry file of the user's own; its
            // bytes must survive the seeding.
            ASSERT_NO_THROW(MakePrivateFolder(Root.Path() + QStringLiteral("/Temp"), QStringLiteral("Temp")));
            Root.WriteFile(QStringLiteral("registry.reg"), OwnRegistry);
        }
        QStringList Arguments = C.Arguments;
        // The screenshot's file is placed beside the root, so the root holds only what the program
        // makes.
        if (Arguments.size() > 1)
            Arguments[1] = Root.Path() + QStringLiteral("/../") + Arguments[1];
        QProcess Program;
        QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
        Environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // A config folder beside the root keeps the program away from the user's own settings.
        Environment.insert(QStringLiteral("XDG_CONFIG_HOME"), Root.Path() + QStringLiteral("/../config"));
        Program.setProcessEnvironment(Environment);
        Program.start(ExecutableDir() + QStringLiteral("/pakvista"), Arguments);
        ASSERT_TRUE(Program.waitForFinished(60000)) << C.What;
        const QString Output = QString::fromLocal8Bit(Program.readAllStandardOutput());
        EXPECT_EQ(Program.exitCode(), 0) << C.What << "\n" << Program.readAllStandardError().constData();
        // The list prints its count first; the screenshot reports "packages: 31" somewhere in its
        // output.
        EXPECT_TRUE(Output.startsWith(QStringLiteral("31 packages are installed:"))
                    || Output.contains(QStringLiteral("packages: 31")))
            << C.What << "\n"
            << Output.toStdString();
        EXPECT_TRUE(QDir(Root.StorePath()).exists()) << C.What;
        // The root and the store must be real folders holding a copy, not links to the demo.
        EXPECT_FALSE(QFileInfo(Root.Path()).isSymLink() || QFileInfo(Root.StorePath()).isSymLink())
            << C.What; // a copy, never the demo
        if (C.LeftWithTempOnly) {
            EXPECT_EQ(ReadFileBytes(Root.Path() + QStringLiteral("/registry.reg")), OwnRegistry)
                << C.What; // the user's own stays
        }
    }
}

TEST_F(TMainFormTest, AnEmptyListSaysSoInTheListsPlaceAndCountsInWords)
{
    // An empty store folder: the query succeeds with no packages, unlike the failed case above.
    QDir().mkpath(Root.StorePath());
    TForm1 &F = StartForm();
    EXPECT_EQ(F.PackageList->ItemCount(), 0);
    EXPECT_FALSE(F.NoMatch_Info->isHidden());
    EXPECT_EQ(F.NoMatch_Info->Caption(), QStringLiteral("No packages are installed for this user."));
    // Count_Info spells the count with its noun: "0 packages", and after the reload "1 package".
    EXPECT_EQ(F.Count_Info->Caption(), QStringLiteral("0 packages"));

    AddPackage(Named(QStringLiteral("Contoso.Solo")));
    F.ReloadPackages();
    ASSERT_TRUE(WaitLoaded());
    EXPECT_TRUE(F.NoMatch_Info->isHidden());
    EXPECT_EQ(F.Count_Info->Caption(), QStringLiteral("1 package"));

    // The list on the command line counts in words too.
    QProcess Program;
    // The command-line list reads the same root and counts the single package in words.
    Program.start(ExecutableDir() + QStringLiteral("/pakvista"), {QStringLiteral("--list")});
    ASSERT_TRUE(Program.waitForFinished(30000));
    // Console-style CRLF line ends are turned into \n before comparing.
    EXPECT_TRUE(
        Program.readAllStandardOutput().replace("\r\n", "\n").startsWith("1 package is installed:\n")); // a console's line ends
}
