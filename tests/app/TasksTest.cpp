/*
 * Drives the main window's package tasks through its buttons, including launch, browse, manifest,
 * copy command, uninstall, reset, export and the About window, with every dialog answered by the
 * fixture. Each test then checks what reached the system: lines in launch.log, folders left in the
 * package store, the clipboard, the history entries and the recorded dialogs. TasksTest points
 * PAKVISTA_OPENER at a program that only logs, sends unhandled exception messages into Errors and
 * clears the save dialog hook on teardown. Export installs a hook that answers exactly one save
 * dialog, and StandinWhere writes a shell script that wraps the resolved powershell for the
 * commands it matches. Tests that set PAKVISTA_POWERSHELL unset it themselves once the part that
 * needs it is done.
 */
#include "AppTest.h"

#include "Pakvista.About.h"
#include "Pakvista.History.h"
#include "Platform.Files.h"
#include "Platform.Process.h"
#include "Standin.PackageStore.h"
#include "Tesk.Shell.h"
#include "TestSystem.h"

#include "Pakvista.PackageCsv.h"
#include "Toolkit.Application.h"
#include "Toolkit.Dialogs.h"
#include <QFileInfo>

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QProcess>

namespace {

// Yields an empty string when the file cannot be opened, so a log or file that was never written
// compares like an empty one, and an exact-content check on it fails.
QString ReadText(const QString &FileName)
{
    QFile File(FileName);
    return File.open(QIODevice::ReadOnly) ? QString::fromUtf8(File.readAll()) : QString();
}

// Fixture for the task tests. Each test starts its own window through StartForm, and the fields
// below persist for the whole test.
class TasksTest : public TMainFormTest
{
protected:
    // The base fixture is set up first. The opener variable and the exception handler must already
    // be in place before any test body calls StartForm.
    void SetUp() override
    {
        TMainFormTest::SetUp();
        qputenv("PAKVISTA_OPENER", "true"); // what would be opened is only written to the log
        // Exception messages are collected here, in order, instead of reaching the user. Most
        // tests end by requiring the list to be empty, while the hostile-name and About tests
        // expect exact messages.
        Application->OnException = [this](const QString &Message) { Errors.append(Message); };
    }
    // Undoes SetUp in reverse order. Clearing the save dialog hook matters when a test returns
    // early through a failed ASSERT while a hook is still installed, as the loop of the
    // hanging-request test can. Without this, the hook would answer a dialog in a later test.
    void TearDown() override
    {
        Application->OnException = nullptr;
        TSaveDialog::OnShowForTesting = nullptr;
        qunsetenv("PAKVISTA_OPENER");
        TMainFormTest::TearDown();
    }

    // The opener and the launch requests append one line per request to launch.log under the
    // fixture root. Tests look for lines that begin with "launch " or "open ".
    QString LaunchLog() const { return ReadText(Root.Path() + QStringLiteral("/launch.log")); }

    // Shows the package of that name in the details panel.
    const TAppPackage &Show(const QString &Name)
    {
        // Finds the row by package name and clicks it, which shows that package in the details
        // panel.
        ClickRow(Form->PackageList, RowOf(Name));
        // The reference points into Packages, so it holds only until the list is read again. Tests
        // that reload or remove after Show copy the value instead of keeping the reference.
        return Packages[SelectedPackage];
    }

    // The export, with the save dialog answered: a name and a filter (1 or 2), or cancelled.
    void Export(const QString &FileName, int Filter, bool Accept = true)
    {
        // Runs when the save dialog is shown. The answer is deferred with a zero timer on the
        // dialog, so it runs inside the dialog's own event loop. Using the dialog as the timer's
        // context drops the call if the dialog is already gone.
        TSaveDialog::OnShowForTesting = [FileName, Filter, Accept](TSaveDialog *, QFileDialog *Dialog) {
            QTimer::singleShot(0, Dialog, [Dialog, FileName, Filter, Accept] {
                // Filters are numbered from 1: Filter 2 selects nameFilters()[1]. value() yields
                // an empty string for a number past the list instead of failing.
                Dialog->selectNameFilter(Dialog->nameFilters().value(Filter - 1));
                Dialog->selectFile(FileName);
                QDialog *Plain = Dialog; // accepting checks the name as the user's click does
                Accept ? Plain->accept() : Plain->reject();
            });
        };
        // Press blocks until the deferred answer closes the dialog. The hook is removed right
        // afterwards, so a later dialog is not answered by it.
        Press(Form->CButton8);
        TSaveDialog::OnShowForTesting = nullptr;
    }

    // A PowerShell that does what the case of a shell "case" says for the commands it matches
    // ("*-Name*) exit 1;;") and hands every other to the stand-in.
    QString StandinWhere(const QString &Cases) const
    {
        // Every call writes the same path. Truncate therefore replaces the cases of an earlier
        // call, which the removal test relies on when it swaps scripts between its parts.
        const QString Script = Root.Path() + QStringLiteral("/powershell-where.sh");
        QFile File(Script);
        File.open(QIODevice::WriteOnly | QIODevice::Truncate);
        // The script matches the whole argument line ($*) against each case. A matched branch that
        // does not exit falls through to the exec, so "*Remove-AppxPackage*) sleep 3;;" delays a
        // removal by three seconds and then still hands it to the real powershell. A branch ending
        // in "exit 1;;" stops there with that failure.
        File.write("#!/bin/sh\ncase \"$*\" in\n" + Cases.toUtf8() + "\nesac\nexec '" + QFile::encodeName(Standin) + "' \"$@\"\n");
        // The owner's execute bit is needed because the script is started as a program, not passed
        // to a shell.
        File.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return Script;
    }

    // Messages caught by Application->OnException, oldest first.
    QStringList Errors;
    // Resolved once per fixture. Every StandinWhere script ends by running this program with its
    // unchanged arguments.
    const QString Standin = ResolveProgram(QStringLiteral("powershell"));
};

// Builds a fixture package with the given name, its Application elements and an optional state
// text such as "NonRemovable=True\n". Other fields keep the TFixturePackage defaults.
TFixturePackage WithApplications(const QString &Name, const QString &ApplicationsXml, const QString &State = QString())
{
    TFixturePackage P;
    P.Name = Name;
    P.ApplicationsXml = ApplicationsXml;
    P.State = State;
    return P;
}

} // namespace

// Checks the task buttons from top to bottom: text, icon kind, glyph, margin, height, underline
// and pen colour. The lists run in parallel by index. A glyph of 0 means that button's glyph is
// not checked, because its icon is not drawn from the icon font.
TEST_F(TasksTest, TheTaskButtonsAreThereInTheirOrder)
{
    TForm1 &F = StartForm();
    const QList<CButton *> Buttons = {F.CButton2, F.CButton3, F.CButton5, F.CButton9, F.CButton4};
    const QStringList Texts = {"Launch Default", "Browse Location", "Open Manifest", "Copy execute command", "Uninstall"};
    const QList<CButtonIcon> Icons = {CButtonIcon::cicNext, CButtonIcon::cicSegoeFluent, CButtonIcon::cicSegoeFluent,
                                      CButtonIcon::cicSegoeFluent, CButtonIcon::cicNo};
    const QList<char16_t> Glyphs = {0, 0xE838, 0xEE40, 0xE62F, 0};
    // The top margins of 8 set the second and the last button apart from the one above them.
    const QList<int32_t> TopMargins = {3, 8, 3, 3, 8};
    for (qsizetype I = 0; I < Buttons.size(); ++I) {
        EXPECT_EQ(Buttons[I]->Text(), Texts[I]);
        EXPECT_EQ(Buttons[I]->ButtonIcon(), Icons[I]);
        if (Glyphs[I]) {
            EXPECT_EQ(Buttons[I]->BSegoeIcon(), QString(QChar(Glyphs[I])));
        }
        EXPECT_EQ(Buttons[I]->Margins().Top, TopMargins[I]);
        EXPECT_EQ(Buttons[I]->height(), 30);
        EXPECT_TRUE(Buttons[I]->UnderLine().Enable());
        EXPECT_EQ(Buttons[I]->Pen().Color, 0xDCDCDCu);
        // Each button must lie strictly lower than the one before it, which proves the order of
        // the list above is the order on screen.
        if (I > 0) {
            EXPECT_GT(Buttons[I]->y(), Buttons[I - 1]->y());
        }
    }
}

// Checks the exact lines that Launch, Browse, Open Manifest and Copy produce, then the Execute
// button of the second application's row, and finally the history both launches leave.
TEST_F(TasksTest, LaunchBrowseOpenAndCopyReachTheSystem)
{
    // Two applications are declared. The first, Id "App", is the one Launch Default and Copy must
    // use whatever row is selected.
    const QString Folder = AddPackage(WithApplications(QStringLiteral("Contoso.Calc"), QStringLiteral("<Application Id=\"App\" Executable=\"Calc.exe\"/>\n"
                                                                                                  "<Application Id=\"Second\" Executable=\"Two.exe\"/>\n")));
    // Each declared executable is written as an empty executable script, so the launch checks find
    // a program at that path.
    for (const char *Program : {"/Calc.exe", "/Two.exe"}) {
        QFile Script(Folder + QLatin1String(Program));
        ASSERT_TRUE(Script.open(QIODevice::WriteOnly));
        Script.write("#!/bin/sh\n");
        Script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    TForm1 &F = StartForm();
    const TAppPackage P = Show(QStringLiteral("Contoso.Calc"));

    F.Pkg_Exec->SetItemIndex(1); // whatever row is selected, "Launch Default" starts the first
    Press(F.CButton2);
    // The launch line ends its application part with ":". Matching "!App:" means the first
    // application was launched, not one whose Id only begins with App.
    EXPECT_TRUE(LaunchLog().contains(QStringLiteral("launch shell:appsFolder\\") + P.PackageFamilyName + QStringLiteral("!App:")));
    Press(F.CButton3);
    // The newline right after the path proves the opened folder is the install location itself,
    // not a longer path that starts with it.
    EXPECT_TRUE(LaunchLog().contains(QStringLiteral("open ") + NativePath(P.InstallLocation) + QLatin1Char('\n')));
    Press(F.CButton5);
    EXPECT_TRUE(LaunchLog().contains(QStringLiteral("open ") + NativePath(P.GetManifestLocation())));
    Press(F.CButton9);
    // The copied command names the first application, "App", even though row 1 is selected.
    EXPECT_EQ(ClipboardText(), QStringLiteral("explorer.exe shell:appsFolder\\") + P.PackageFamilyName + QStringLiteral("!App"));

    // "Execute" runs the application of the row whose button was clicked.
    F.CMinimisePanel2->SetIsMinimised(false);
    ASSERT_TRUE(WaitSectionsSettled());
    // Taken before the scroll. A positive width shows that row 1 really exists, so the click below
    // cannot land on nothing.
    const TRect Second = F.Pkg_Exec->ItemRect(1);
    F.Pkg_Exec->ScrollToItem(1);
    // The centre of the row button's geometry, used as the click point inside row 1.
    const QPoint Button = F.ControlListButton3->geometry().center();
    ClickRow(F.Pkg_Exec, 1, Button);
    EXPECT_GT(Second.Width(), 0);
    EXPECT_TRUE(LaunchLog().contains(QStringLiteral("!Second:"))) << LaunchLog().toStdString();
    EXPECT_TRUE(Errors.isEmpty());

    // Both launches are in the history, newest first, with the package's full name and version.
    const QList<THistoryEntry> History = ReadHistory();
    // History runs newest first. Index 0 is therefore the Execute of "Second" and index 1 the
    // earlier Launch Default of "App".
    ASSERT_GE(History.size(), 2);
    for (int I = 0; I < 2; ++I) {
        EXPECT_EQ(History[I].Action, QStringLiteral("launch"));
        EXPECT_EQ(History[I].Outcome, QStringLiteral("started"));
        EXPECT_EQ(History[I].FullName, P.PackageFullName);
        EXPECT_EQ(History[I].Version, P.Version);
    }
    EXPECT_EQ(History[0].Detail, QStringLiteral("Second"));
    EXPECT_EQ(History[1].Detail, QStringLiteral("App"));
}

// With the default fixture package, which declares no applications, Launch Default and Copy each
// show one information dialog instead of acting.
TEST_F(TasksTest, APackageWithoutApplicationsSaysSo)
{
    AddPackage(TFixturePackage());
    TForm1 &F = StartForm();
    Show(QStringLiteral("Contoso.Notes"));
    // One answer for every dialog until it is changed. Both dialogs are closed with OK.
    AnswerDialogs(mrOk);
    Press(F.CButton2);
    Press(F.CButton9);
    // The dialogs are recorded in press order: the launch first, then the copy.
    ASSERT_EQ(Dialogs.size(), 2);
    EXPECT_EQ(Dialogs[0].Title, QStringLiteral("Unable to run application"));
    EXPECT_EQ(Dialogs[1].Title, QStringLiteral("Unable to get run command"));
    for (const TShownDialog &D : Dialogs) {
        EXPECT_EQ(D.Text, QStringLiteral("This package has no applications."));
        EXPECT_EQ(D.Kind, CMessageType::ctInformation);
        EXPECT_EQ(D.Buttons, mbOK);
    }
    // No launch line was written at all, so neither button reached the opener.
    EXPECT_FALSE(LaunchLog().contains(QStringLiteral("launch")));
}

TEST_F(TasksTest, TasksThatCannotWorkForThePackageAreOffAndSayWhy)
{
    // Before a click, not after: a task that cannot work for the package shown is disabled, and
    // its hint says why; with another package it is back.
    const QString NoManifest =
        AddPackage(WithApplications(QStringLiteral("Contoso.Lost"), QStringLiteral("<Application Id=\"App\"/>\n")));
    // The default fixture package, kept for the case that has no applications.
    AddPackage(TFixturePackage()); // Contoso.Notes: no applications
    const QString Calc =
        AddPackage(WithApplications(QStringLiteral("Contoso.Calc"), QStringLiteral("<Application Id=\"App\"/>\n")));
    TForm1 &F = StartForm();
    struct Case
    {
        const char *Package;
        QList<CButton *> Off;
        QString Why;
    };
    const QString NoApplications = QStringLiteral("This package has no applications.");
    // The manifest is removed after the list was read. The button states must therefore come from
    // checks made when a package is shown, not from the list.
    QFile::remove(NoManifest + QStringLiteral("/AppxManifest.xml")); // gone since the list was read
    // Each case lists the buttons that must be off, with the one hint they all show. The package
    // with applications and a manifest has every task on and no hints.
    const Case Cases[] = {
        {"Contoso.Notes", {F.CButton2, F.CButton9}, NoApplications},
        {"Contoso.Lost", {F.CButton5}, QStringLiteral("The manifest of this package is missing.")},
        {"Contoso.Calc", {}, QString()},
    };
    for (const Case &C : Cases) {
        Show(QLatin1String(C.Package));
        // All five tasks are checked in every case. A button turned off for one package must be on
        // again, with an empty hint, when the next package is shown.
        for (CButton *Task : {F.CButton2, F.CButton3, F.CButton5, F.CButton9, F.CButton4}) {
            const bool Off = C.Off.contains(Task);
            EXPECT_EQ(Task->isEnabled(), !Off) << C.Package << " " << Task->Text().toStdString();
            EXPECT_EQ(Task->Hint(), Off ? C.Why : QString()) << C.Package << " " << Task->Text().toStdString();
        }
    }

    // A manifest that goes while its package is shown: "Open Manifest" says so and opens nothing.
    Show(QStringLiteral("Contoso.Calc"));
    const QString Manifest = Packages[SelectedPackage].GetManifestLocation();
    QFile::remove(Calc + QStringLiteral("/AppxManifest.xml"));
    AnswerDialogs(mrOk);
    Press(F.CButton5);
    ASSERT_EQ(Dialogs.size(), 1);
    EXPECT_EQ(Dialogs[0].Title, QStringLiteral("Unable to open the manifest"));
    EXPECT_TRUE(Dialogs[0].Text.contains(QStringLiteral("is missing"))) << Dialogs[0].Text.toStdString();
    EXPECT_TRUE(Dialogs[0].Text.contains(NativePath(Manifest))) << Dialogs[0].Text.toStdString();
    EXPECT_FALSE(LaunchLog().contains(QStringLiteral("open ")));
    // After the failed attempt, the button stays disabled for this package.
    EXPECT_FALSE(F.CButton5->isEnabled()); // and from then on it is off
}

// Seven cases, each with a fresh store holding one package built from the case's Id and
// Executable. Each case runs one task and expects exactly one error dialog whose text contains the
// case's phrase.
TEST_F(TasksTest, ActionsTheSystemCannotCarryOutSayWhy)
{
    // Every case: a package whose first application is set up as the case says; the task the
    // user runs; the error dialog that must follow. The script outside the package writes a
    // marker when it runs, which it must never do.
    const QString Outside = Root.Path() + QStringLiteral("/outside");
    const QString Marker = Root.Path() + QStringLiteral("/marker.txt");
    // The outside folder sits under the fixture root next to the store. The relative path and the
    // link in the cases both lead out of the package into it.
    QDir().mkpath(Outside);
    {
        QFile Evil(Outside + QStringLiteral("/evil.sh"));
        ASSERT_TRUE(Evil.open(QIODevice::WriteOnly));
        Evil.write("#!/bin/sh\necho ran > \"" + QFile::encodeName(Marker) + "\"\n");
        Evil.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    enum class TTask { Launch, Execute, Browse, Manifest };
    struct Case
    {
        const char *What, *Executable, *Id;
        // Prepares the package folder after AddPackage and before the reload. Nothing is the no-op
        // used by cases that need no files.
        std::function<void(const QString &Folder)> Arrange;
        TTask Task;
        const char *Title, *Says;
    };
    const auto Nothing = [](const QString &) {};
    const Case Cases[] = {
        {"a Windows program", "App.exe", "App",
         [](const QString &Folder) {
             QFile Program(Folder + QStringLiteral("/App.exe"));
             Program.open(QIODevice::WriteOnly);
             // The case is named a Windows program: a readable, executable file that the launch
             // must refuse because it cannot run on this system.
             Program.write("MZ\x90");
             Program.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
         },
         TTask::Launch, "Unable to run application", "cannot run on this system"},
        {"a missing executable", "App.exe", "App", Nothing, TTask::Execute, "Unable to run application", "App.exe is missing from the package"},
        {"a path out of the package", "..\\..\\..\\outside\\evil.sh", "App", Nothing, TTask::Launch, "Unable to run application",
         "lies outside the package's folder"},
        {"a link out of the package", "Tools\\run.exe", "App",
         [Outside](const QString &Folder) {
             // Tools/run.exe lies inside the package folder, but the link makes it lead to the
             // script outside.
             QDir().mkpath(Folder + QStringLiteral("/Tools"));
             MakeLink(Outside + QStringLiteral("/evil.sh"), Folder + QStringLiteral("/Tools/run.exe"));
         },
         TTask::Launch, "Unable to run application", "lies outside the package's folder"},
        {"an Id with a line break", "App.exe", "App&#10;2026-01-01T00:00:00 launch forged", Nothing, TTask::Launch, "Unable to run application",
         "is missing from the package"},
        {"no opener for the folder", "App.exe", "App", Nothing, TTask::Browse, "Unable to open the folder", "no program to open it with"},
        {"no opener for the manifest", "App.exe", "App", Nothing, TTask::Manifest, "Unable to open the manifest", "no program to open it with"},
    };
    TForm1 &F = StartForm();
    AnswerDialogs(mrOk);
    // Set after the window has started and kept for every case. A path to a program that does not
    // exist makes Browse and Open Manifest fail with "no program to open it with".
    qputenv("PAKVISTA_OPENER", QFile::encodeName(Root.Path() + QStringLiteral("/no-such-opener")));
    for (const Case &C : Cases) {
        // The store is emptied and rebuilt so each case sees only its own package. The refresh
        // through CButton6 then makes the window read it again.
        QDir(Root.StorePath()).removeRecursively();
        QDir().mkpath(Root.StorePath());
        const QString Folder = AddPackage(WithApplications(
            QStringLiteral("Contoso.Case"), QStringLiteral("<Application Id=\"%1\" Executable=\"%2\"/>\n").arg(QLatin1String(C.Id), QLatin1String(C.Executable))));
        C.Arrange(Folder);
        Press(F.CButton6);
        ASSERT_TRUE(WaitLoaded());
        Show(QStringLiteral("Contoso.Case"));
        // Cleared after the reload, so the one dialog counted belongs to the task alone.
        Dialogs.clear();
        switch (C.Task) {
        case TTask::Launch:
            Press(F.CButton2);
            break;
        case TTask::Execute:
            F.CMinimisePanel2->SetIsMinimised(false);
            ASSERT_TRUE(WaitSectionsSettled());
            // Clicks the row button of the first application, the Execute task, instead of Launch
            // Default.
            ClickRow(F.Pkg_Exec, 0, F.ControlListButton3->geometry().center());
            break;
        case TTask::Browse:
            Press(F.CButton3);
            break;
        case TTask::Manifest:
            Press(F.CButton5);
            break;
        }
        ASSERT_EQ(Dialogs.size(), 1) << C.What;
        EXPECT_EQ(Dialogs[0].Title, QLatin1String(C.Title)) << C.What;
        EXPECT_EQ(Dialogs[0].Kind, CMessageType::ctError) << C.What;
        EXPECT_TRUE(Dialogs[0].Text.contains(QLatin1String(C.Says))) << C.What << ": " << Dialogs[0].Text.toStdString();
    }
    // If a started script were still about to write its marker, this pause leaves it time to do so
    // before the check.
    Pump(200); // time enough for a started script to have written
    EXPECT_FALSE(QFile::exists(Marker));
    // One line per request, a forged one nowhere.
    const QStringList Log = LaunchLog().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Each of the seven requests leaves exactly one log line, failed ones included. A line break
    // carried in from an Id would have added another.
    EXPECT_EQ(Log.size(), static_cast<qsizetype>(std::size(Cases)));
    EXPECT_FALSE(std::any_of(Log.begin(), Log.end(), [](const QString &Line) { return Line.startsWith(QStringLiteral("2026-01-01")); }));
    EXPECT_TRUE(Errors.isEmpty());
}

// The uninstall question and the answers that keep or remove the package. The non-removable
// package is also attempted and stays, followed by its note.
TEST_F(TasksTest, UninstallAsksAndRemovesOnlyOnYes)
{
    AddPackage(TFixturePackage());
    AddPackage(WithApplications(QStringLiteral("Contoso.System"), QString(), QStringLiteral("NonRemovable=True\n")));
    TForm1 &F = StartForm();
    // Reads the store from disk on every call, so it reports what the system holds, not what the
    // window lists.
    auto Installed = [&](const char *Name) {
        for (const TStorePackage &P : ReadPackageStore(Root.StorePath()))
            if (P.Name == QLatin1String(Name))
                return true;
        return false;
    };

    Show(QStringLiteral("Contoso.Notes"));
    // Both answers must keep the package, and each press asks once, which is why exactly two
    // dialogs are recorded below.
    for (const int32_t Answer : {mrNo, mrCancel}) { // No, and the dialog closed
        AnswerDialogs(Answer);
        Press(F.CButton4);
        EXPECT_TRUE(Installed("Contoso.Notes"));
    }
    ASSERT_EQ(Dialogs.size(), 2);
    EXPECT_EQ(Dialogs[0].Title, QStringLiteral("Are you sure?"));
    EXPECT_EQ(Dialogs[0].Text,
              QStringLiteral(
                  "Are you sure you wish to uninstall Contoso.Notes (version 1.0.0.0, X64)?\n\n"
                  "Windows removes its app data (its settings and files) with it.\n\n"
                  "Whether it can be restored afterwards is known only once it is removed: Windows keeps its files while another "
                  "user of this PC has it or it is provisioned for new users (as most apps that come with Windows are), and "
                  "History can then restore it. Otherwise it has to be installed again."));
    EXPECT_EQ(Dialogs[0].Kind, CMessageType::ctQuestion);
    EXPECT_EQ(Dialogs[0].Buttons, mbYes | mbNo);

    // This answer stays in force for the system package further down.
    AnswerDialogs(mrYes);
    Press(F.CButton4);
    EXPECT_FALSE(Installed("Contoso.Notes"));
    // Only the non-removable package is left in the list.
    EXPECT_EQ(F.PackageList->ItemCount(), 1); // its row went with it
    EXPECT_EQ(RowOf(QStringLiteral("Contoso.Notes")), -1);
    // The details panel closes with the package it showed.
    EXPECT_TRUE(F.ViewBox->isHidden());
    EXPECT_EQ(Dialogs.size(), 3);                                            // no dialog when it went,
    EXPECT_EQ(F.Task_Word->Said(), QStringLiteral("Removed Contoso.Notes")); // a word

    // A system package: the question says Windows will refuse it; answered Yes, the attempt is
    // made, then the note says it most likely stays.
    Dialogs.clear();
    Show(QStringLiteral("Contoso.System"));
    // The question itself is answered Yes, as set above, even though its default button is No.
    Press(F.CButton4);
    ASSERT_EQ(Dialogs.size(), 2);
    EXPECT_TRUE(Dialogs[0].Text.contains(QStringLiteral("\n\nWindows will refuse it: It is a system package")))
        << Dialogs[0].Text.toStdString();
    EXPECT_EQ(Dialogs[0].Default, mrNo);
    EXPECT_EQ(Dialogs[1].Title, QStringLiteral("This app is marked as system"));
    EXPECT_EQ(Dialogs[1].Text, QStringLiteral("Windows does not allow uninstalling this app. We tried uninstalling It anyways, "
                                              "but most likely It's still there."));
    EXPECT_EQ(Dialogs[1].Kind, CMessageType::ctError);
    EXPECT_TRUE(Installed("Contoso.System"));

    // A fresh read of the store still lists the system package, so its row was not merely kept
    // from before.
    Press(F.CButton6);
    ASSERT_TRUE(WaitLoaded());
    EXPECT_EQ(F.PackageList->ItemCount(), 1);
}

// Seven stores that each hold look-alikes of the chosen package. After the uninstall, the folder
// listing must equal the one from before minus exactly the chosen folder.
TEST_F(TasksTest, UninstallRemovesExactlyTheChosenPackage)
{
    // Crafted stores: the package chosen (by name, architecture and resource ID) must be the one
    // folder that goes; every other folder stays, registered or not.
    auto Package = [](const char *Name, const char *Architecture = "x64", const char *ResourceId = "") {
        TFixturePackage P;
        P.Name = QLatin1String(Name);
        P.Architecture = QLatin1String(Architecture);
        P.ResourceId = QLatin1String(ResourceId);
        return P;
    };
    struct Case
    {
        const char *What;
        QList<TFixturePackage> Store;
        TFixturePackage Chosen;
    };
    TFixturePackage LeadingBlank = Package(" Contoso.Notes");
    // The folder name is given here so the leading blank does not have to appear in a folder name.
    LeadingBlank.Folder = QStringLiteral("Contoso.Notes_blank");
    TFixturePackage CaseTwin = Package("contoso.NOTES");
    // The other version keeps its full name, and so its folder, distinct from the chosen package,
    // whose name differs only in case.
    CaseTwin.Version = QStringLiteral("2.0.0.0");
    TFixturePackage Overridden = Package("Contoso.Other");
    // The folder and full name come from Contoso.Other, while the state text gives the package the
    // chosen package's name.
    Overridden.State = QStringLiteral("Name=Contoso.Notes\n");
    TFixturePackage Backslash = Package("Contoso.Evil");
    // The folder name holds backslashes and parent steps. On this system they are plain characters
    // within one folder name.
    Backslash.Folder = QStringLiteral("Contoso.Evil_1.0.0.0_x64__..\\..\\..\\outside");
    const Case Cases[] = {
        {"twin architectures", {Package("Microsoft.VCLibs.140.00", "x64"), Package("Microsoft.VCLibs.140.00", "x86")},
         Package("Microsoft.VCLibs.140.00", "x86")},
        {"an app and its resource package", {Package("Microsoft.Paint", "neutral", "split.scale-150"), Package("Microsoft.Paint")},
         Package("Microsoft.Paint")},
        {"a name with a leading blank", {LeadingBlank, Package("Contoso.Notes")}, Package("Contoso.Notes")},
        {"a name that differs only in case", {CaseTwin, Package("Contoso.Notes")}, Package("Contoso.Notes")},
        {"a state file that overrides the name", {Overridden, Package("Contoso.Notes")}, Package("Contoso.Notes")},
        {"a folder name with backslashes", {Backslash, Package("Contoso.Notes")}, Package("Contoso.Notes")},
        {"a name that only looks alike", {Package("Contoso.NotesPlus"), Package("Contoso.Note5"), Package("Contoso.Notes")},
         Package("Contoso.Notes")},
    };
    TForm1 &F = StartForm();
    // Set once: the question of every case is answered Yes.
    AnswerDialogs(mrYes);
    for (const Case &C : Cases) {
        QDir(Root.StorePath()).removeRecursively();
        QDir().mkpath(Root.StorePath());
        for (const TFixturePackage &P : C.Store)
            Root.AddPackage(P);
        // The chosen package is added last. Its folder is the store path joined with the full name
        // read back from the store, so the path matches what the window lists as its install
        // location.
        const QString ChosenFolder = Root.StorePath() + QLatin1Char('/') + ReadStorePackage(Root.AddPackage(C.Chosen)).FullName();
        Press(F.CButton6);
        ASSERT_TRUE(WaitLoaded());
        // Taken after the reload, so it includes every folder the case created, registered or not.
        const QStringList Before = QDir(Root.StorePath()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);

        // Rows are matched by install location rather than by name, because several cases list
        // more than one package under the same name.
        int32_t Row = -1;
        for (qsizetype R = 0; R < VisibleIndexes.size(); ++R)
            if (Packages[VisibleIndexes[R]].InstallLocation == NativePath(ChosenFolder))
                Row = static_cast<int32_t>(R);
        ASSERT_GE(Row, 0) << C.What;
        ClickRow(F.PackageList, Row);
        Press(F.CButton4);

        // Listings come from entryList with the same flags and sorting both times, so only the
        // chosen folder's name may differ.
        QStringList Expected = Before;
        Expected.removeOne(QDir(ChosenFolder).dirName());
        EXPECT_EQ(QDir(Root.StorePath()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), Expected) << C.What;
        EXPECT_FALSE(QFileInfo::exists(ChosenFolder)) << C.What;
    }
    EXPECT_TRUE(Errors.isEmpty());
}

// A framework with three dependents, and an add-on that depends on one of them. The question must
// name the dependents and choose its default answer from them, and a removal must keep the search
// and the other rows.
TEST_F(TasksTest, TheUninstallSaysWhoDependsOnThePackageAndWhatCameOfIt)
{
    TFixturePackage Runtime;
    Runtime.Name = QStringLiteral("Contoso.Runtime");
    Runtime.PropertiesXml = QStringLiteral("<Framework>true</Framework>\n");
    AddPackage(Runtime);
    for (const char *Name : {"Contoso.Alpha", "Contoso.Beta", "Contoso.Gamma"}) {
        TFixturePackage App;
        App.Name = QLatin1String(Name);
        App.DependenciesXml = QStringLiteral("<PackageDependency Name=\"Contoso.Runtime\" MinVersion=\"1.0.0.0\"/>\n");
        AddPackage(App);
    }
    TFixturePackage AddOn;
    AddOn.Name = QStringLiteral("Contoso.BetaAddOn");
    AddOn.DependenciesXml = QStringLiteral("<PackageDependency Name=\"Contoso.Beta\" MinVersion=\"1.0.0.0\"/>\n");
    AddPackage(AddOn);
    TForm1 &F = StartForm();
    // Matches all five packages. After one is removed, the test checks that the text is still
    // there and that the count drops by exactly one.
    F.Search_Filter->SetText(QStringLiteral("contoso"));

    // Asked first, told that Windows keeps a framework others depend on; No is the default.
    AnswerDialogs(mrNo);
    Show(QStringLiteral("Contoso.Runtime"));
    Press(F.CButton4);
    ASSERT_EQ(Dialogs.size(), 1);
    EXPECT_TRUE(
        Dialogs[0].Text.startsWith(QStringLiteral("Are you sure you wish to uninstall Contoso.Runtime (version 1.0.0.0, X64)?\n\n"
                                                  "Windows will refuse it: ")))
        << Dialogs[0].Text.toStdString();
    for (const char *Dependent : {"Contoso.Alpha", "Contoso.Beta", "Contoso.Gamma"})
        EXPECT_TRUE(Dialogs[0].Text.contains(QLatin1String(Dependent))) << Dialogs[0].Text.toStdString();
    EXPECT_EQ(Dialogs[0].Default, mrNo);
    // Both the default button and the focused button are No, so Enter or a stray click keeps the
    // framework.
    EXPECT_EQ(Dialogs[0].Focused, mrNo);

    // Answered Yes all the same: Windows refuses, the package stays, and its reason is shown.
    AnswerDialogs(mrYes);
    Dialogs.clear();
    Press(F.CButton4);
    ASSERT_EQ(Dialogs.size(), 2);
    EXPECT_EQ(Dialogs[1].Title, QStringLiteral("Unable to uninstall"));
    // The error code reported by the refused removal is shown in the text together with its
    // reason.
    EXPECT_TRUE(Dialogs[1].Text.contains(QStringLiteral("0x80073CF3"))) << Dialogs[1].Text.toStdString();
    EXPECT_TRUE(Dialogs[1].Text.contains(QStringLiteral("Windows cannot remove framework"))) << Dialogs[1].Text.toStdString();
    EXPECT_GE(RowOf(QStringLiteral("Contoso.Runtime")), 0);

    // A package nothing depends on: Yes is the default; removed, its row goes, the panel
    // closes, the search and the other rows stay.
    Dialogs.clear();
    // The Yes answer set above is still in force, so this press removes the package.
    Show(QStringLiteral("Contoso.Alpha"));
    Press(F.CButton4);
    ASSERT_EQ(Dialogs.size(), 1);
    EXPECT_EQ(Dialogs[0].Default, mrYes);
    EXPECT_EQ(RowOf(QStringLiteral("Contoso.Alpha")), -1);
    EXPECT_TRUE(F.ViewBox->isHidden());
    EXPECT_EQ(F.Search_Filter->Text(), QStringLiteral("contoso"));
    // Four rows remain: five packages match the search and one is gone.
    EXPECT_EQ(F.PackageList->ItemCount(), 4);

    // Not a framework, but others depend on it: they are named, and No is the default.
    AnswerDialogs(mrNo);
    Dialogs.clear();
    Show(QStringLiteral("Contoso.Beta"));
    Press(F.CButton4);
    ASSERT_EQ(Dialogs.size(), 1);
    EXPECT_EQ(Dialogs[0].Text,
              QStringLiteral(
                  "Are you sure you wish to uninstall Contoso.Beta (version 1.0.0.0, X64)?\n\n"
                  "1 installed package depends on it: Contoso.BetaAddOn.\n\n"
                  "Windows removes its app data (its settings and files) with it.\n\n"
                  "Whether it can be restored afterwards is known only once it is removed: Windows keeps its files while another "
                  "user of this PC has it or it is provisioned for new users (as most apps that come with Windows are), and "
                  "History can then restore it. Otherwise it has to be installed again."));
    EXPECT_EQ(Dialogs[0].Default, mrNo);
    EXPECT_TRUE(Errors.isEmpty());
}

// A development-mode package whose removal is refused. The error says why and names the package,
// the row stays, and the details panel stays open.
TEST_F(TasksTest, ARefusedUninstallKeepsThePackageAndSaysWhy)
{
    TFixturePackage Development;
    Development.Name = QStringLiteral("Contoso.InDevelopment");
    Development.State = QStringLiteral("IsDevelopmentMode=True\n");
    AddPackage(Development);
    TForm1 &F = StartForm();
    AnswerDialogs(mrYes);
    // Turns the Development folder under the root into a link to another path, which is what the
    // refusal text calls a development folder that is not private.
    ASSERT_TRUE(MakeLink(Root.Path() + QStringLiteral("/elsewhere"), Root.Path() + QStringLiteral("/Development")));
    Dialogs.clear();
    Show(QStringLiteral("Contoso.InDevelopment"));
    Press(F.CButton4);
    ASSERT_EQ(Dialogs.size(), 2);
    EXPECT_EQ(Dialogs[1].Title, QStringLiteral("Unable to uninstall"));
    EXPECT_EQ(Dialogs[1].Kind, CMessageType::ctError);
    EXPECT_TRUE(Dialogs[1].Text.startsWith(QStringLiteral("Contoso.InDevelopment (version 1.0.0.0, X64) is still installed.")));
    EXPECT_TRUE(Dialogs[1].Text.contains(QStringLiteral("development folder is not private"))) << Dialogs[1].Text.toStdString();
    EXPECT_GE(RowOf(QStringLiteral("Contoso.InDevelopment")), 0);
    EXPECT_FALSE(F.ViewBox->isHidden());
    EXPECT_TRUE(Errors.isEmpty());
}

// Runs twice with a fresh window each time: first one package removed alone, then one chosen
// together with the default package. Each time, one file of the package's app data is made
// impossible to remove.
TEST_F(TasksTest, AnUninstallThatLeavesAppDataBehindSaysWhat)
{
    // A file of the package's data cannot go: the package is uninstalled all the same, as on
    // Windows, and the window says what stayed, alone or among several chosen.
    AddPackage(TFixturePackage()); // Contoso.Notes, whose data goes
    // The package added in each round has its own name, so the second round does not find the
    // first round's package, which is already removed.
    for (const bool Chosen : {false, true}) {
        TFixturePackage Notes;
        Notes.Name = Chosen ? QStringLiteral("Contoso.Chosen") : QStringLiteral("Contoso.Alone");
        AddPackage(Notes);
        TForm1 &F = StartForm();
        const TAppPackage &P = Show(Notes.Name);
        const QString Stuck = Root.Path() + QStringLiteral("/AppData/Local/Packages/") + P.PackageFamilyName
                              + QStringLiteral("/LocalState/stuck.bin");
        // WriteFile takes a path relative to the root. Cutting the root and its slash turns
        // "<root>/AppData/…" into "AppData/…".
        Root.WriteFile(Stuck.mid(Root.Path().size() + 1), "stuck");
        if (!SetFileStuck(Stuck, true))
            GTEST_SKIP() << "this file system cannot keep a file from being removed";
        Dialogs.clear();
        AnswerDialogs(mrYes);
        if (Chosen) {
            // Chooses two rows and removes them as one request, which runs until RequestRunning
            // turns false.
            F.PackageList->SetChosenItems({RowOf(Notes.Name), RowOf(QStringLiteral("Contoso.Notes"))});
            F.UninstallChosen();
            EXPECT_TRUE(WaitUntil([&] { return !F.RequestRunning(); }, 60000));
        } else
            Press(F.CButton4);
        // The file is unlocked right after the action and before any ASSERT, which could return
        // early and leave a file that cannot be removed.
        SetFileStuck(Stuck, false);
        EXPECT_EQ(RowOf(Notes.Name), -1);
        // The question, then the one dialog saying what stayed behind.
        ASSERT_EQ(Dialogs.size(), 2);
        const QString &Said = Dialogs[1].Text;
        EXPECT_TRUE(Said.contains(QStringLiteral("stuck.bin"))) << Said.toStdString();
        if (Chosen) {
            EXPECT_TRUE(Said.startsWith(QStringLiteral("Removed 2"))) << Said.toStdString();
        } else {
            EXPECT_EQ(Dialogs[1].Title, QStringLiteral("Uninstalled, with something left behind"));
            EXPECT_EQ(Dialogs[1].Kind, CMessageType::ctWarning);
            EXPECT_TRUE(Said.startsWith(QStringLiteral("Contoso.Alone (version 1.0.0.0, X64) was uninstalled.")))
                << Said.toStdString();
        }
        // The window is destroyed so the next round starts a new one.
        Form.reset();
    }
}

// The full name is changed in memory after the row is clicked. The store on disk still holds the
// real package, while the uninstall receives text that is not a package full name.
TEST_F(TasksTest, AHostileNameRemovesNothing)
{
    AddPackage(TFixturePackage());
    TForm1 &F = StartForm();
    ClickRow(F.PackageList, 0);
    Packages[SelectedPackage].PackageFullName = QStringLiteral("x'; Get-AppxPackage * | Remove-AppxPackage; '");
    AnswerDialogs(mrYes);
    Press(F.CButton4);
    // The refusal arrives as an exception caught by OnException, not as a dialog, and the store
    // still holds its one package.
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_TRUE(Errors[0].contains(QStringLiteral("not a valid package full name")));
    EXPECT_EQ(ReadPackageStore(Root.StorePath()).size(), 1);
}

// The name and filter each export picks, a cancel, the exact bytes written, a failed export, and
// the history entries all of them leave.
TEST_F(TasksTest, ExportWritesTheListAsThePowerShellPrintedIt)
{
    AddPackage(TFixturePackage());
    StartForm();
    const QString Folder = Root.Path() + QStringLiteral("/exports");
    QDir().mkpath(Folder);

    // The name, the filter and the file written.
    struct Case { const char *Name; int Filter; const char *Written; };
    // Filter 1 adds .txt only when the name has no extension ("list" becomes "list.txt",
    // "list.log" stays as it is). Filter 2 writes the name exactly as given.
    for (const Case &C : {Case{"list", 1, "list.txt"}, Case{"plain", 2, "plain"}, Case{"list.log", 1, "list.log"},
                          Case{"other.log", 2, "other.log"}}) {
        Export(Folder + QLatin1Char('/') + QLatin1String(C.Name), C.Filter);
        EXPECT_TRUE(QFile::exists(Folder + QLatin1Char('/') + QLatin1String(C.Written))) << C.Name << " " << C.Filter;
    }
    Export(Folder + QStringLiteral("/cancelled"), 1, false);
    EXPECT_FALSE(QFile::exists(Folder + QStringLiteral("/cancelled.txt")));

    // Byte for byte: UTF-16 LE with its mark, every line ended by CR LF, as the query read it.
    QFile File(Folder + QStringLiteral("/list.txt"));
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    const QByteArray Bytes = File.readAll();
    // Runs the same list query again. The file must hold these lines joined and ended with CR LF,
    // encoded as UTF-16 with its byte order mark.
    const QStringList Lines = QueryPackageList();
    ASSERT_FALSE(Lines.isEmpty());
    EXPECT_EQ(Bytes, EncodeText(Lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n"), TEncoding::Unicode));
    EXPECT_TRUE(Bytes.startsWith("\xFF\xFE"));
    EXPECT_TRUE(DecodeText(Bytes).contains(QStringLiteral("Name              : Contoso.Notes\r\n")));

    EXPECT_TRUE(Errors.isEmpty());

    // No list can come back (a folder stands where the list would go): it is said, in the
    // program's own dialog, and no empty file is written in the list's place.
    QDir().mkpath(Root.Path() + QStringLiteral("/Temp/temp-applist.txt"));
    AnswerDialogs(mrOk);
    Export(Folder + QStringLiteral("/empty.txt"), 1);
    // Nothing is written to the user's file when the query yields nothing.
    EXPECT_FALSE(QFile::exists(Folder + QStringLiteral("/empty.txt")));
    ASSERT_EQ(Dialogs.size(), 1);
    EXPECT_EQ(Dialogs[0].Title, QStringLiteral("Unable to export the package list"));
    EXPECT_EQ(Dialogs[0].Kind, CMessageType::ctError);
    EXPECT_TRUE(Dialogs[0].Text.startsWith(QStringLiteral("The list of installed packages could not be read.")))
        << Dialogs[0].Text.toStdString();
    EXPECT_TRUE(Errors.isEmpty());

    // The history has each export, the failed one last, with its file and why.
    const QList<THistoryEntry> History = ReadHistory();
    // Four saved exports and one failed. The cancelled export left no entry, which is why the
    // entry after the failure is the last saved file, other.log.
    ASSERT_GE(History.size(), 5);
    EXPECT_EQ(History[0].Action, QStringLiteral("export"));
    EXPECT_EQ(History[0].Outcome, QStringLiteral("failed"));
    EXPECT_TRUE(History[0].Detail.startsWith(NativePath(Folder + QStringLiteral("/empty.txt: "))))
        << History[0].Detail.toStdString();
    EXPECT_EQ(History[1].Outcome, QStringLiteral("saved"));
    EXPECT_EQ(History[1].Detail, NativePath(Folder + QStringLiteral("/other.log")));
}

// Each case pairs a value with the CSV field it must become. Commas, quotes and line breaks force
// quoting, with quotes doubled. A leading =, +, - or @ gets an apostrophe. When both apply, the
// apostrophe goes inside the quotes: =HYPERLINK("x") becomes "'=HYPERLINK(""x"")". An empty value
// and non-ASCII text pass through unchanged.
TEST(PackageCsv, FieldsAreQuotedAsSpreadsheetsReadThemAndNeverRunAsFormulas)
{
    struct Case
    {
        const char *Text, *Field;
    };
    for (const Case &C : {Case{"Contoso.Notes", "Contoso.Notes"}, Case{"CN=Contoso, O=Contoso", "\"CN=Contoso, O=Contoso\""},
                          Case{"a \"quoted\" word", "\"a \"\"quoted\"\" word\""}, Case{"two\nlines", "\"two\nlines\""},
                          Case{"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""}, Case{"+1", "'+1"}, Case{"-2", "'-2"},
                          Case{"@SUM(A1)", "'@SUM(A1)"}, Case{"", ""}, Case{"M\u00FCller", "M\u00FCller"}})
        EXPECT_EQ(CsvField(QString::fromUtf8(C.Text)), QString::fromUtf8(C.Field)) << C.Text;
}

// The save dialog opens in the documents folder with a name dated by the clock and offers a third,
// CSV filter. The CSV holds the rows the list shows, in list order.
TEST_F(TasksTest, ExportStartsInTheDocumentsAndOffersTheListedPackagesAsCsv)
{
    const QString Documents = Root.Path() + QStringLiteral("/Documents");
    QDir().mkpath(Documents);
    // Points the documents folder, read from the registry, at a folder under the root.
    Root.WriteRegistry(
        QStringLiteral("[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders]\n"
                       "\"Personal\"=\"%1\"\n")
            .arg(Documents));
    TFixturePackage Notes;
    Notes.Name = QStringLiteral("Contoso.Notes");
    Notes.Publisher = QStringLiteral("CN=Contoso, O=Contoso, C=US");
    AddPackage(Notes);
    TFixturePackage Runtime;
    Runtime.Name = QStringLiteral("Contoso.Runtime");
    Runtime.PropertiesXml = QStringLiteral("<Framework>true</Framework>\n");
    AddPackage(Runtime);
    TFixturePackage Hidden;
    Hidden.Name = QStringLiteral("Fabrikam.Hidden");
    Hidden.Publisher = QStringLiteral("CN=Fabrikam");
    AddPackage(Hidden);
    TForm1 &F = StartForm();
    ASSERT_TRUE(WaitUntil([&] { return !F.SizeScanRunning(); }));
    // A fixed clock gives the default file name a known day. It is reset right after the press so
    // the rest of the test uses the real clock.
    SetClock([] { return DateTimeFromUnixMSecs(QDateTime(QDate(2026, 3, 9), QTime(14, 0)).toMSecsSinceEpoch()); });

    // Where the dialog opens, and with what name.
    QString Opened;
    QStringList Filters;
    // Records where the dialog opened and its filters, then rejects it, so this press writes
    // nothing.
    TSaveDialog::OnShowForTesting = [&](TSaveDialog *, QFileDialog *Dialog) {
        Opened = Dialog->selectedFiles().value(0);
        Filters = Dialog->nameFilters();
        QTimer::singleShot(0, Dialog, [Dialog] { static_cast<QDialog *>(Dialog)->reject(); });
    };
    Press(F.CButton8);
    SetClock(nullptr);
    EXPECT_EQ(QFileInfo(Opened).absoluteFilePath(),
              QFileInfo(Documents + QStringLiteral("/packages-2026-03-09.txt")).absoluteFilePath());
    ASSERT_EQ(Filters.size(), 3);
    EXPECT_TRUE(Filters[0].startsWith(QStringLiteral("Text Files"))); // as before, first
    EXPECT_TRUE(Filters[2].contains(QStringLiteral("*.csv")));

    // The CSV: the packages the list shows (the search leaves one out), in its order.
    F.Search_Filter->SetText(QStringLiteral("contoso."));
    Export(Documents + QStringLiteral("/listed"), 3);
    QFile File(Documents + QStringLiteral("/listed.csv"));
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    const QByteArray Bytes = File.readAll();
    EXPECT_TRUE(Bytes.startsWith("\xEF\xBB\xBF")); // UTF-8, marked so
    const QStringList Lines = DecodeText(Bytes).split(QStringLiteral("\r\n"));
    // The final CR LF leaves an empty last piece, so a header, two rows and that empty piece make
    // four.
    ASSERT_EQ(Lines.size(), 4) << DecodeText(Bytes).toStdString(); // names, two packages, the last break
    EXPECT_EQ(Lines[0],
              QStringLiteral("Name,Shown name,Version,Architecture,Publisher,Kind,Size (bytes),App data (bytes),Install date"));
    const TAppPackage &P = Packages[VisibleIndexes[0]];
    // Built from the package's own fields. The publisher display name falls back to Publisher,
    // whose commas CsvField quotes. App data is empty when its size is negative, and the date goes
    // through InstallDateText.
    EXPECT_EQ(Lines[1],
              QStringLiteral("Contoso.Notes,%1,1.0.0.0,X64,%2,App,%3,%4,%5")
                  .arg(CsvField(P.DisplayName), CsvField(P.PublisherDisplayName.isEmpty() ? P.Publisher : P.PublisherDisplayName))
                  .arg(P.SizeOnDisk)
                  .arg(P.AppDataSize >= 0 ? QString::number(P.AppDataSize) : QString(), InstallDateText(P.InstallDate)));
    EXPECT_TRUE(Lines[2].startsWith(QStringLiteral("Contoso.Runtime,"))) << Lines[2].toStdString();
    EXPECT_TRUE(Lines[2].contains(QStringLiteral(",Framework,"))) << Lines[2].toStdString();
    EXPECT_TRUE(Lines[3].isEmpty());

    // A name ending in .csv is a CSV too; the design's list stays what the first two filters write.
    Export(Documents + QStringLiteral("/named.csv"), 2);
    EXPECT_TRUE(
        DecodeText(ReadFileBytes(Documents + QStringLiteral("/named.csv"))).startsWith(QStringLiteral("Name,Shown name,")));
    // Filter 1 still writes the UTF-16 text list, whose byte order mark is checked here.
    Export(Documents + QStringLiteral("/list"), 1);
    EXPECT_TRUE(ReadFileBytes(Documents + QStringLiteral("/list.txt")).startsWith("\xFF\xFE"));
    EXPECT_TRUE(Errors.isEmpty());
}

// Reset greyed out for a framework, then a question that states the size before any data goes,
// then data removed with the package kept. On an older build the failure names Windows as too old.
TEST_F(TasksTest, ResetClearsTheAppsDataAfterAQuestionThatSaysHowMuchGoes)
{
    // Writes the theme value and the build number into the registry. The build given first lets
    // the reset run, and the one set later makes the window say Windows is too old.
    auto WindowsBuild = [&](const char *Build) {
        Root.WriteRegistry(
            QStringLiteral("[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize]\n"
                           "\"AppsUseLightTheme\"=dword:00000001\n"
                           "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion]\n"
                           "\"CurrentBuildNumber\"=\"%1\"\n")
                .arg(QLatin1String(Build)));
    };
    WindowsBuild("22631");
    const TStorePackage Notes = ReadStorePackage(AddPackage(WithApplications(
        QStringLiteral("Contoso.Notes"), QStringLiteral("<Application Id=\"App\" Executable=\"Notes.exe\"/>\n"))));
    // Relative to the root: the package's data folder, named after its family name.
    const QString Data = QStringLiteral("AppData/Local/Packages/") + Notes.FamilyName();
    Root.WriteFile(Data + QStringLiteral("/LocalState/notes.db"), QByteArray(300 * 1024, 'n'));
    TFixturePackage Runtime;
    Runtime.Name = QStringLiteral("Contoso.Runtime");
    Runtime.PropertiesXml = QStringLiteral("<Framework>true</Framework>\n");
    AddPackage(Runtime);
    TForm1 &F = StartForm();
    ASSERT_TRUE(WaitUntil([&] { return !F.SizeScanRunning(); }));

    // Greyed, with why, where there is no app data of its own.
    Show(QStringLiteral("Contoso.Runtime"));
    EXPECT_FALSE(F.Task_Reset->isEnabled());
    EXPECT_EQ(F.Task_Reset->Hint(), QStringLiteral("A framework keeps no app data of its own to reset."));

    // The question says how much goes; No (Enter's answer) keeps it.
    const TAppPackage P = Show(QStringLiteral("Contoso.Notes"));
    ASSERT_TRUE(F.Task_Reset->isEnabled());
    // The 300 KiB file must already be counted in the size the question reports.
    ASSERT_GE(P.AppDataSize, 300 * 1024);
    AnswerDialogs(mrNo);
    Press(F.Task_Reset);
    ASSERT_EQ(Dialogs.size(), 1);
    EXPECT_EQ(Dialogs[0].Title, QStringLiteral("Reset the app?"));
    EXPECT_TRUE(Dialogs[0].Text.contains(SizeText(P.AppDataSize))) << Dialogs[0].Text.toStdString();
    EXPECT_EQ(Dialogs[0].Default, mrNo);
    // After No, the file is still there.
    EXPECT_TRUE(QFile::exists(Root.Path() + QLatin1Char('/') + Data + QStringLiteral("/LocalState/notes.db")));

    // Yes: the data goes, the app stays, the panel says so, the history keeps it.
    AnswerDialogs(mrYes);
    Press(F.Task_Reset);
    EXPECT_TRUE(QDir(Root.Path() + QLatin1Char('/') + Data).isEmpty());
    EXPECT_EQ(F.Pkg_AppData->Caption(), QStringLiteral("App data: none"));
    EXPECT_EQ(F.Task_Word->Said(), QStringLiteral("Reset Contoso.Notes: its app data is cleared"));
    // The No and the Yes questions. The success produces a word, not a dialog.
    EXPECT_EQ(Dialogs.size(), 2); // the two questions: a word says it went, no dialog
    EXPECT_GE(RowOf(QStringLiteral("Contoso.Notes")), 0);
    QList<THistoryEntry> History = ReadHistory();
    ASSERT_FALSE(History.isEmpty());
    EXPECT_EQ(History[0].Action, QStringLiteral("reset"));
    EXPECT_EQ(History[0].Outcome, QStringLiteral("reset"));
    EXPECT_EQ(History[0].FullName, Notes.FullName());
    EXPECT_TRUE(Errors.isEmpty());

    // Windows 10 has no such command: it says Windows is too old, not that the reset failed.
    Root.WriteFile(Data + QStringLiteral("/LocalState/notes.db"), "again");
    WindowsBuild("19045");
    Dialogs.clear();
    // The Yes answer is still in force: the question, then the error.
    Press(F.Task_Reset);
    ASSERT_EQ(Dialogs.size(), 2);
    EXPECT_EQ(Dialogs[1].Title, QStringLiteral("Unable to reset the app"));
    EXPECT_TRUE(Dialogs[1].Text.contains(QStringLiteral("too old"))) << Dialogs[1].Text.toStdString();
    EXPECT_FALSE(Dialogs[1].Text.contains(QStringLiteral("not reset")));
    EXPECT_TRUE(QFile::exists(Root.Path() + QLatin1Char('/') + Data + QStringLiteral("/LocalState/notes.db")));
    History = ReadHistory();
    EXPECT_EQ(History[0].Outcome, QStringLiteral("not available"));
}

// Replacing an existing file is asked first. No or a closed question keeps the file untouched, Yes
// replaces it, and a new name asks nothing.
TEST_F(TasksTest, ExportAsksBeforeReplacingAFile)
{
    AddPackage(TFixturePackage());
    StartForm();
    const QString Existing = Root.Path() + QStringLiteral("/important.txt");
    Root.WriteFile(QStringLiteral("important.txt"), "my notes\n");
    // Each answer asks once, giving the two questions checked below.
    for (const int32_t Answer : {mrNo, mrCancel}) { // No, and the question closed
        AnswerDialogs(Answer);
        Export(Existing, 1);
        EXPECT_EQ(ReadText(Existing), QStringLiteral("my notes\n"));
    }
    ASSERT_EQ(Dialogs.size(), 2);
    EXPECT_EQ(Dialogs[0].Title, QStringLiteral("Replace the file?"));
    EXPECT_EQ(Dialogs[0].Kind, CMessageType::ctWarning);
    EXPECT_EQ(Dialogs[0].Buttons, mbYes | mbNo);
    EXPECT_TRUE(Dialogs[0].Text.contains(NativePath(Existing))) << Dialogs[0].Text.toStdString();

    AnswerDialogs(mrYes);
    Export(Existing, 1);
    EXPECT_TRUE(DecodeText(ReadFileBytes(Existing)).contains(QStringLiteral("Contoso.Notes")));
    Dialogs.clear();
    Export(Root.Path() + QStringLiteral("/new.txt"), 1); // a new file: nothing to ask
    EXPECT_TRUE(Dialogs.isEmpty());
    EXPECT_TRUE(Errors.isEmpty());
}

// A missing folder yields one error that ends with the system's reason and creates nothing. An
// unwritable folder leaves the user's file untouched, and the export button stays usable.
TEST_F(TasksTest, AFailedExportIsShownAndLeavesTheUsersFileAsItWas)
{
    AddPackage(TFixturePackage());
    TForm1 &F = StartForm();
    const QString Folder = Root.Path() + QStringLiteral("/exports");
    QDir().mkpath(Folder);
    const QString Existing = Folder + QStringLiteral("/list.txt");
    QFile Mine(Existing);
    ASSERT_TRUE(Mine.open(QIODevice::WriteOnly));
    Mine.write("my notes\n");
    Mine.close();

    // A folder that is not there: the error dialog says so, with the system's reason, and
    // nothing is written.
    AnswerDialogs(mrOk);
    Export(Folder + QStringLiteral("/gone/list"), 1);
    ASSERT_EQ(Dialogs.size(), 1);
    EXPECT_EQ(Dialogs[0].Title, QStringLiteral("Unable to export the package list"));
    EXPECT_TRUE(Dialogs[0].Text.contains(QStringLiteral("list.txt"))) << Dialogs[0].Text.toStdString();
    EXPECT_TRUE(Dialogs[0].Text.endsWith(MissingFolderText())) << Dialogs[0].Text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(Folder + QStringLiteral("/gone")));

    // A folder the user may not write to (where a folder's mode applies; the system's
    // administrator writes anywhere): the user's file stays as it was.
    if (!RunsAsAdministrator() && SetUnixMode(Folder, 0500)) {
        AnswerDialogs(mrYes); // replace it: yes
        Export(Existing, 1);
        // Write access is restored before the checks, so cleanup can remove the folder even if a
        // check fails.
        SetUnixMode(Folder, 0700);
        // The earlier error, the replace question answered Yes, then the write error.
        EXPECT_EQ(Dialogs.size(), 3);
    }
    EXPECT_EQ(ReadText(Existing), QStringLiteral("my notes\n"));
    EXPECT_TRUE(F.CButton8->isEnabled());
    EXPECT_TRUE(Errors.isEmpty());
}

// A link in the chosen file's place is refused with one error that names the link's target, and
// the target is never created.
TEST_F(TasksTest, AnExportOntoALinkIsRefusedNamingWhereItPoints)
{
    AddPackage(TFixturePackage());
    StartForm();
    const QString Folder = Root.Path() + QStringLiteral("/exports");
    QDir().mkpath(Folder);

    // A link in the chosen file's place, even one that points nowhere yet: refused, naming where
    // it points, before anything is asked or written.
    const QString Target = Root.Path() + QStringLiteral("/somewhere-else.txt");
    ASSERT_TRUE(MakeLink(Target, Folder + QStringLiteral("/linked.txt")));
    Dialogs.clear();
    AnswerDialogs(mrYes);
    Export(Folder + QStringLiteral("/linked.txt"), 1);
    // A single dialog: the replace question was never asked, even though the answer Yes was ready.
    ASSERT_EQ(Dialogs.size(), 1);
    EXPECT_EQ(Dialogs[0].Title, QStringLiteral("Unable to export the package list"));
    EXPECT_TRUE(Dialogs[0].Text.contains(Target)) << Dialogs[0].Text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(Target));
    EXPECT_TRUE(Errors.isEmpty());
}

// Each case starts an export or an uninstall under a powershell that never ends. The window keeps
// painting while that runs. Cancel, Escape or closing the window must end the process and its
// child without writing or saying anything afterwards.
TEST_F(TasksTest, ARequestThatHangsLeavesTheWindowFreeAndEndsWhenCancelledOrClosed)
{
    AddPackage(TFixturePackage());
    // From the first request on, PowerShell starts a program, waits for it, and never ends.
    const QString Script = Root.Path() + QStringLiteral("/hanging-powershell"),
                  PidFile = Root.Path() + QStringLiteral("/sleep.pid");
    {
        QFile File(Script);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        // The child's process ID goes to PidFile, so the test can follow the sleep after the shell
        // itself is gone. wait keeps the shell from ending while the child runs.
        File.write("#!/bin/sh\nsleep 300 &\necho $! > '" + QFile::encodeName(PidFile) + "'\nwait\n");
        File.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    enum class TStart { Export, Uninstall };
    enum class TEnd { Cancel, Escape, Close };
    struct Case
    {
        const char *What;
        TStart Start;
        TEnd End;
    };
    const Case Cases[] = {
        {"an export cancelled", TStart::Export, TEnd::Cancel},
        {"an uninstall cancelled with Escape", TStart::Uninstall, TEnd::Escape},
        {"an uninstall when the window closes", TStart::Uninstall, TEnd::Close},
    };
    for (const Case &C : Cases) {
        TForm1 &F = StartForm();
        // Set after the window has loaded its list, so only the request started below meets the
        // script.
        qputenv("PAKVISTA_POWERSHELL", QFile::encodeName(Script));
        QFile::remove(PidFile);
        Dialogs.clear();
        AnswerDialogs(mrYes);
        const QString Exported = Root.Path() + QStringLiteral("/exported.txt");
        if (C.Start == TStart::Export) {
            TSaveDialog::OnShowForTesting = [Exported](TSaveDialog *, QFileDialog *Dialog) {
                QTimer::singleShot(0, Dialog, [Dialog, Exported] {
                    Dialog->selectFile(Exported);
                    static_cast<QDialog *>(Dialog)->accept();
                });
            };
            // The click goes through Dispatch, not Press. As the comment below states, the handler
            // returns while the request runs.
            Dispatch([&] { F.CButton8->Click(); });
        } else {
            Show(QStringLiteral("Contoso.Notes"));
            Dispatch([&] { F.CButton4->Click(); });
        }
        // The handler has returned while PowerShell runs: the window shows what it does, offers
        // to cancel it, and goes on painting.
        qint64 Sleeping = 0;
        // A positive process ID in the file proves the script reached powershell's place and
        // started its child.
        ASSERT_TRUE(WaitUntil(
            [&] {
                QFile Pid(PidFile);
                Sleeping = Pid.open(QIODevice::ReadOnly) ? Pid.readAll().trimmed().toLongLong() : 0;
                return Sleeping > 0;
            },
            10000))
            << C.What;
        EXPECT_TRUE(F.RequestRunning()) << C.What;
        EXPECT_TRUE(F.Item_Working->isVisible() && F.Cancel_Request->isVisible()) << C.What;
        // Refresh, Export and Uninstall are all off while a request runs, so no second request can
        // start.
        EXPECT_FALSE(F.CButton6->isEnabled() || F.CButton8->isEnabled() || F.CButton4->isEnabled()) << C.What;
        // An update requested now must be painted within two seconds. That can only happen if the
        // event loop is not blocked by the request.
        TPaintCounter Counter;
        Counter.Watch(F.Item_Working);
        F.Item_Working->update();
        EXPECT_TRUE(WaitUntil([&] { return Counter.Paints > 0; }, 2000)) << C.What;

        switch (C.End) {
        case TEnd::Cancel:
            Dispatch([&] { F.Cancel_Request->Click(); });
            break;
        case TEnd::Escape:
            // An uninstall first stops waiting for the removal and asks what became of it (here,
            // a PowerShell that hangs again); pressed again, it ends.
            if (C.Start == TStart::Uninstall) {
                PressKey(&F, Qt::Key_Escape);
                EXPECT_TRUE(F.RequestRunning()) << C.What;
                EXPECT_EQ(F.Cancel_Request->Text(), QStringLiteral("End now")) << C.What;
            }
            PressKey(&F, Qt::Key_Escape);
            break;
        case TEnd::Close:
            F.close();
            break;
        }
        EXPECT_FALSE(F.RequestRunning()) << C.What;
        // PowerShell and what it started are gone; nothing was written or said after the end.
        EXPECT_TRUE(WaitUntil(
            [&] {
                // Ended means there is no /proc entry for the child, or its stat shows state Z
                // after the command name in parentheses, meaning it has exited and only waits to
                // be reaped.
                return !QFileInfo::exists(QStringLiteral("/proc/%1").arg(Sleeping)) || [&] {
                    QFile Stat(QStringLiteral("/proc/%1/stat").arg(Sleeping));
                    return Stat.open(QIODevice::ReadOnly) && Stat.readAll().contains(") Z");
                }();
            },
            5000))
            << C.What;
        // A short pause gives any late write or dialog the time to appear before the checks.
        Pump(100);
        EXPECT_FALSE(QFileInfo::exists(Exported)) << C.What;
        // For an uninstall, only its question was recorded. An export asks nothing, because the
        // file did not exist.
        EXPECT_EQ(Dialogs.size(), C.Start == TStart::Uninstall ? 1 : 0) << C.What; // the question alone
        // After close the window is no longer shown, so its controls are checked only in the other
        // two cases.
        if (C.End != TEnd::Close) {
            EXPECT_FALSE(F.Cancel_Request->isVisible() || F.Item_Working->isVisible()) << C.What;
            EXPECT_TRUE(F.CButton6->isEnabled() && F.CButton8->isEnabled() && F.CButton4->isEnabled()) << C.What;
        }
        qunsetenv("PAKVISTA_POWERSHELL");
        TSaveDialog::OnShowForTesting = nullptr;
        Form.reset();
    }
    // No case removed the package, because the request never reached its end.
    EXPECT_EQ(ReadPackageStore(Root.StorePath()).size(), 1);
    EXPECT_TRUE(Errors.isEmpty());
}

// Opens the About window and checks its layout from a timer that runs inside its modal loop. The
// timer also presses each link, tries other hints and switches the theme. After closing, the test
// checks the log of opened addresses and the errors.
TEST_F(TasksTest, AboutWindowOpensEachLinkAndCloses)
{
    TForm1 &F = StartForm();
    // The window is moved so the About window's centring is measured against this window, not the
    // screen.
    F.move(10, 0); // off the screen's middle, with room for the About window over it
    QStringList Hints;
    QSize Client;
    QPoint Centre, MainCentre = F.geometry().center();
    TModalResult Closed = mrNone;
    // Press on CButton7 blocks in the About window's loop. This timer fires inside that loop while
    // the global About points at the open window.
    QTimer::singleShot(50, &F, [&] {
        ASSERT_NE(About, nullptr);
        Client = About->ClientArea()->size();
        Centre = About->geometry().center();
        EXPECT_EQ(About->Caption(), QStringLiteral("About "));
        EXPECT_EQ(About->BorderStyle(), TFormBorderStyle::bsDialog);
        EXPECT_EQ(About->Label3->Caption(), QStringLiteral("Version 1.1.0"));
        EXPECT_EQ(About->Label5->Caption(), QStringLiteral("Find me on"));
        EXPECT_EQ(About->Label1->geometry(), QRect(40, 32, 359, 73));
        // Each of the six links is pressed once and opens its address once.
        for (CButton *Link : {About->CButton2, About->CButton3, About->CButton4, About->CButton5, About->CButton6, About->CButton7}) {
            Hints.append(Link->Hint());
            EXPECT_EQ(Link->size(), QSize(50, 45));
            EXPECT_EQ(Link->y(), 291);
            Press(Link);
        }
        // The hint, in lower case, chooses the address: in capitals it opens the same; a hint
        // that is none of the six (a button that is no link too) opens nothing and says so.
        About->CButton3->SetHint(QStringLiteral("EMAIL"));
        Press(About->CButton3);
        // None of these three hints is known, so each press raises "Missing social resource" into
        // Errors.
        for (const char *Other : {"Mastodon", "", "e-mail"}) {
            About->CButton4->SetHint(QLatin1String(Other));
            Press(About->CButton4);
        }
        // Called directly, so the exception reaches this catch and does not add a fourth entry to
        // Errors.
        try {
            About->CButton2Click(About->CButton1);
            ADD_FAILURE() << "a button that is no link opened something";
        } catch (const Exception &Error) {
            EXPECT_EQ(Error.Message, QStringLiteral("Missing social resource"));
        }
        // A theme change recolours the labels, not the buttons.
        ThemeManager->SetDarkThemeMode(FXDarkSetting::ForceDark);
        for (TLabel *Label : {About->Label1, About->Label2, About->Label3, About->Label4, About->Label5})
            EXPECT_EQ(Label->Font().Color, About->Font().Color);
        // The window's own colour turns dark only after its fade. The labels follow the form's
        // font colour, which is light on dark.
        EXPECT_TRUE(WaitUntil([] { return IsDarkColor(About->Color()); })); // after its colour fade
        EXPECT_FALSE(IsDarkColor(About->Label1->Font().Color));
        ThemeManager->SetDarkThemeMode(FXDarkSetting::ForceLight);
        EXPECT_TRUE(IsDarkColor(About->Label1->Font().Color));
        Press(About->CButton1);
        Closed = About->ModalResult;
    });
    Press(F.CButton7);
    // The About pointer is cleared when the window is destroyed on close.
    EXPECT_EQ(About, nullptr); // destroyed when closed
    EXPECT_EQ(Closed, mrClose);
    EXPECT_EQ(Client, QSize(434, 441));
    // The About window's centre must lie within 2 pixels, counted along both axes together, of the
    // main window's centre.
    EXPECT_LE((Centre - MainCentre).manhattanLength(), 2);
    EXPECT_EQ(Hints, QStringList({"Email", "Website", "YouTube", "X (Twitter)", "GitHub", "Threads"}));
    const TAboutSettings &Links = AboutSettings();
    const QString Log = LaunchLog();
    for (const QString &Address : {Links.Email, Links.Website, Links.YouTube, Links.X, Links.GitHub, Links.Threads}) {
        EXPECT_FALSE(Address.isEmpty());
        EXPECT_TRUE(Log.contains(QStringLiteral("open ") + Address + QLatin1Char('\n'))) << Address.toStdString();
    }
    EXPECT_EQ(Log.count(QStringLiteral("open ") + Links.Email + QLatin1Char('\n')), 2);
    EXPECT_EQ(Log.count(QStringLiteral("open ") + Links.Website + QLatin1Char('\n')),
              1); // its button said "EMAIL" the second time
    // Six link presses plus the second Email press.
    EXPECT_EQ(Log.count(QStringLiteral("open ")), 7);
    EXPECT_EQ(Errors, QStringList({"Missing social resource", "Missing social resource", "Missing social resource"}));
    EXPECT_TRUE(Links.Email.startsWith(QLatin1String("mailto:")));
}

// A refused removal of a non-removable package: the question, then the note that it is marked as
// system.
TEST_F(TasksTest, TheSystemNoteFollowsEveryUninstallOfANonRemovablePackage)
{
    AddPackage(WithApplications(QStringLiteral("Contoso.System"), QString(), QStringLiteral("NonRemovable=True\n")));
    TForm1 &F = StartForm();
    AnswerDialogs(mrYes);
    const QString Note = QStringLiteral("This app is marked as system");

    // Refused, as Windows refuses it: asked, then the note.
    Show(QStringLiteral("Contoso.System"));
    Press(F.CButton4);
    ASSERT_EQ(Dialogs.size(), 2);
    EXPECT_EQ(Dialogs[1].Title, Note);

    EXPECT_TRUE(Errors.isEmpty());
}

// The removal runs through the resolved powershell, but the query that checks the outcome fails.
// The window says the outcome could not be checked and still shows the system note.
TEST_F(TasksTest, AnUninstallWhoseOutcomeCannotBeCheckedSaysSo)
{
    AddPackage(WithApplications(QStringLiteral("Contoso.System"), QString(), QStringLiteral("NonRemovable=True\n")));
    TForm1 &F = StartForm();
    AnswerDialogs(mrYes);
    const QString Note = QStringLiteral("This app is marked as system");
    Show(QStringLiteral("Contoso.System"));
    // The outcome cannot be checked (PowerShell answers no question about a package): that is
    // said, and the note follows all the same.
    Dialogs.clear();
    qputenv("PAKVISTA_POWERSHELL",
            QFile::encodeName(StandinWhere(QStringLiteral("*-Name*) echo \"Get-AppxPackage : broken\" >&2; exit 1;;"))));
    Press(F.CButton4);
    qunsetenv("PAKVISTA_POWERSHELL");
    // The question, the failed check, then the note.
    ASSERT_EQ(Dialogs.size(), 3);
    EXPECT_EQ(Dialogs[1].Title, QStringLiteral("Unable to check the uninstall"));
    EXPECT_TRUE(Dialogs[1].Text.contains(QStringLiteral("broken"))) << Dialogs[1].Text.toStdString();
    EXPECT_EQ(Dialogs[2].Title, Note);
    EXPECT_EQ(Dialogs[2].Kind, CMessageType::ctError);
    EXPECT_TRUE(Errors.isEmpty());
}

// With the opener path pointing at no program, a link press shows an error naming the link and its
// address.
TEST_F(TasksTest, AnAboutLinkWithoutAnOpenerSaysSo)
{
    TForm1 &F = StartForm();
    qputenv("PAKVISTA_OPENER", QFile::encodeName(Root.Path() + QStringLiteral("/no-such-opener")));
    AnswerDialogs(mrOk);
    // Fires inside the About window's modal loop. CButton3 is the Website link, and CButton1
    // closes the window.
    QTimer::singleShot(0, &F, [&] {
        Press(About->CButton3);
        Press(About->CButton1);
    });
    Press(F.CButton7);
    ASSERT_EQ(Dialogs.size(), 1);
    EXPECT_EQ(Dialogs[0].Title, QStringLiteral("Unable to open the link"));
    EXPECT_TRUE(Dialogs[0].Text.startsWith(QStringLiteral("Website (") + AboutSettings().Website + QStringLiteral(") could not be opened")))
        << Dialogs[0].Text.toStdString();
    EXPECT_TRUE(Errors.isEmpty());
}

// Five openings in a row, each of which must be painted within two seconds before it is closed.
TEST_F(TasksTest, TheAboutWindowIsDrawnEveryTimeItOpens)
{
    TForm1 &F = StartForm();
    TPaintCounter Counter;
    for (int I = 0; I < 5; ++I) {
        bool Painted = false;
        QTimer::singleShot(0, &F, [&] {
            Counter.Watch(About);
            Painted = WaitUntil([&] { return Counter.Paints > 0; }, 2000);
            Press(About->CButton1);
        });
        Press(F.CButton7);
        EXPECT_TRUE(Painted) << "opening " << I;
    }
}

// On the copied demo system: one uninstall followed by a refresh drops the count from 31 to 30,
// and the export holds every package the window still lists.
TEST_F(TasksTest, FromTheDemoSystemUninstallAndExport)
{
    ASSERT_TRUE(CopyDemoSystem(Root));
    TForm1 &F = StartForm();
    ASSERT_EQ(F.PackageList->ItemCount(), 31);
    Show(QStringLiteral("Microsoft.BingWeather"));
    AnswerDialogs(mrYes);
    Press(F.CButton4);
    Press(F.CButton6);
    ASSERT_TRUE(WaitLoaded());
    EXPECT_EQ(F.PackageList->ItemCount(), 30);
    EXPECT_EQ(RowOf(QStringLiteral("Microsoft.BingWeather")), -1);

    const QString Exported = Root.Path() + QStringLiteral("/packages.txt");
    // Drops ".txt", so filter 1 adds it back and writes exactly to Exported.
    Export(Exported.chopped(4), 1);
    const QString Text = DecodeText(ReadFileBytes(Exported));
    for (const TAppPackage &P : Packages)
        EXPECT_TRUE(Text.contains(QStringLiteral("PackageFullName   : ") + P.PackageFullName)) << P.Name.toStdString();
    EXPECT_TRUE(Errors.isEmpty());
}

// The word that reports a task: its texts, its fade, its eliding of long text and what a screen
// reader gets.
TEST_F(TasksTest, AWordSaysWhatATaskDidToScreenReadersTooAndFades)
{
    AddPackage(WithApplications(QStringLiteral("Contoso.Notes"), QStringLiteral("<Application Id=\"App\"/>\n")));
    AddPackage(WithApplications(QStringLiteral("Contoso.Other"), QString()));
    TForm1 &F = StartForm();
    const QString Exported = Root.Path() + QStringLiteral("/packages.txt");
    Show(QStringLiteral("Contoso.Notes"));
    Press(F.CButton9);
    EXPECT_EQ(F.Task_Word->Said(), QStringLiteral("Launch command copied"));
    // The name already ends in .txt, so it is kept as given. Both packages are counted.
    Export(Exported, 1);
    EXPECT_EQ(F.Task_Word->Said(), QStringLiteral("Saved 2 packages to ") + NativePath(Exported));
    AnswerDialogs(mrYes);
    Show(QStringLiteral("Contoso.Notes"));
    Press(F.CButton4);
    EXPECT_EQ(F.Task_Word->Said(), QStringLiteral("Removed Contoso.Notes"));
    // The removal's only dialog was its question. It is the first dialog of this test.
    EXPECT_EQ(Dialogs.size(), 1); // the question alone: nothing to dismiss

    // It lies over the list without taking its clicks, then fades and goes.
    EXPECT_TRUE(F.Task_Word->testAttribute(Qt::WA_TransparentForMouseEvents));
    // After this Say, the word must be seen part-way through its fade and then hidden, within five
    // seconds each. Once hidden, Said is empty.
    F.Task_Word->Say(QStringLiteral("Gone soon"), 0);
    EXPECT_TRUE(WaitUntil([&] { return F.Task_Word->Opacity() > 0 && F.Task_Word->Opacity() < 1; }, 5000));
    EXPECT_TRUE(WaitUntil([&] { return F.Task_Word->isHidden(); }, 5000));
    EXPECT_TRUE(F.Task_Word->Said().isEmpty());
    // A word wider than the window keeps its start and its end.
    F.Task_Word->Say(QStringLiteral("Saved 3,030 packages to ") + QString(400, QLatin1Char('x'))
                     + QStringLiteral("\\packages.txt"));
    // The text of more than 400 characters is shortened to fit the parent, with the middle left
    // out.
    EXPECT_LE(F.Task_Word->width(), F.Task_Word->parentWidget()->width());
    EXPECT_TRUE(F.Task_Word->Caption().startsWith(QStringLiteral("Saved 3,030 packages to ")))
        << F.Task_Word->Caption().toStdString();
    EXPECT_TRUE(F.Task_Word->Caption().endsWith(QStringLiteral("packages.txt"))) << F.Task_Word->Caption().toStdString();
    // A screen reader reads it whole, as static text (whose changes it announces).
    QAccessibleInterface *Read = QAccessible::queryAccessibleInterface(F.Task_Word);
    ASSERT_NE(Read, nullptr);
    EXPECT_EQ(Read->role(), QAccessible::StaticText);
    // The accessible name is the full text from Said, not the shortened caption.
    EXPECT_EQ(Read->text(QAccessible::Name), F.Task_Word->Said());
    EXPECT_TRUE(Errors.isEmpty());
}

// The package is removed directly and the history entry added, as another window would do. The
// uninstall pressed afterwards in this window must report it as already gone without removing it
// again.
TEST_F(TasksTest, APackageAnotherWindowRemovedIsAlreadyGoneNotRemovedAgain)
{
    AddPackage(TFixturePackage());
    TFixturePackage Other;
    Other.Name = QStringLiteral("Contoso.Other");
    AddPackage(Other);
    TForm1 &F = StartForm();
    // A second window, its list read before the first removed the package.
    const TAppPackage Notes = Show(QStringLiteral("Contoso.Notes"));
    TPowerShellOutcome Outcome;
    // This runs on the copy, outside the window, so the window's list still shows the package.
    Notes.Uninstall(Outcome);
    ASSERT_TRUE(Outcome.Succeeded()) << Outcome.FailureText().toStdString();
    NoteHistory({.Action = QStringLiteral("removal"),
                 .Outcome = QStringLiteral("removed"),
                 .Name = Notes.Name,
                 .FullName = Notes.PackageFullName});

    AnswerDialogs(mrYes);
    Press(F.CButton4);
    EXPECT_EQ(F.Task_Word->Said(), QStringLiteral("Contoso.Notes was already uninstalled"));
    EXPECT_EQ(RowOf(QStringLiteral("Contoso.Notes")), -1); // the list shows what is installed
    EXPECT_EQ(Dialogs.size(), 1);
    QStringList Outcomes;
    for (const THistoryEntry &E : ReadHistory())
        if (E.FullName == Notes.PackageFullName)
            Outcomes.append(E.Outcome);
    // Newest first, with one entry per full name: the single removal and then this window's
    // report.
    EXPECT_EQ(Outcomes, (QStringList{"already gone", "removed"})); // one removal, once
    EXPECT_GE(RowOf(QStringLiteral("Contoso.Other")), 0);
    EXPECT_TRUE(Errors.isEmpty());
}

// A time limit that cuts off list requests but never a removal. A list query that overruns fails
// with the limit. A cancelled removal leaves the package listed and reports that it was stopped.
TEST_F(TasksTest, ARemovalTakesAsLongAsItTakesAndCancelLeavesItToWindows)
{
    AddPackage(TFixturePackage());
    TFixturePackage Big;
    Big.Name = QStringLiteral("Contoso.Big");
    AddPackage(Big);
    TForm1 &F = StartForm();
    AnswerDialogs(mrYes);
    // Requests with a limit end after a second here; a removal is not one of them.
    SetPowerShellTimeLimitForTesting(1000);
    // The removal sleeps three seconds, longer than the one-second limit, and then runs. Finishing
    // anyway shows that the limit does not apply to removals.
    qputenv("PAKVISTA_POWERSHELL", QFile::encodeName(StandinWhere(QStringLiteral("*Remove-AppxPackage*) sleep 3;;"))));
    Show(QStringLiteral("Contoso.Notes"));
    Dispatch([&] { F.CButton4->Click(); });
    EXPECT_TRUE(F.Item_Working->isVisible()); // the bar shows that it runs
    EXPECT_EQ(F.Item_Working->TextOverlay().CaptionText(), QStringLiteral("Removing 1 of 1: Contoso.Notes"));
    EXPECT_EQ(F.Item_Working->AnimateProgress().AnimationSelector, CProgressAnimTypes::atySolid);
    ASSERT_TRUE(WaitUntil([&] { return !F.RequestRunning(); }, 60000));
    EXPECT_EQ(F.Task_Word->Said(), QStringLiteral("Removed Contoso.Notes"));
    EXPECT_EQ(Dialogs.size(), 1);

    // The list keeps its limit, and says why it failed.
    qputenv("PAKVISTA_POWERSHELL", QFile::encodeName(StandinWhere(QStringLiteral("*Out-String*) sleep 3;;"))));
    AnswerDialogs(mrOk);
    Dialogs.clear();
    Press(F.CButton6);
    ASSERT_TRUE(WaitLoaded());
    EXPECT_TRUE(F.LoadError().contains(QStringLiteral("did not finish within 1 seconds"))) << F.LoadError().toStdString();
    const QString Started = Root.Path() + QStringLiteral("/removal-started");
    // The removal touches a marker file and then waits for 300 seconds. Once the marker exists,
    // the removal is known to be running, and the cancel can stop the wait.
    qputenv("PAKVISTA_POWERSHELL",
            QFile::encodeName(StandinWhere(QStringLiteral("*Remove-AppxPackage*) touch '%1'; sleep 300;;").arg(Started))));
    // Set before the refresh below, which must succeed so the test can continue.
    SetPowerShellTimeLimitForTesting(0);
    Press(F.CButton6);
    ASSERT_TRUE(WaitLoaded());

    // Cancel stops waiting: Windows may still finish it, the package is asked about, and it
    // stays listed while it is installed.
    Dialogs.clear();
    AnswerDialogs(mrYes);
    Show(QStringLiteral("Contoso.Big"));
    Dispatch([&] { F.CButton4->Click(); });
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo::exists(Started); }, 30000)); // Windows is at it
    Dispatch([&] { F.Cancel_Request->Click(); });
    // The dialog shown after the cancel is closed with OK.
    AnswerDialogs(mrOk);
    ASSERT_TRUE(WaitUntil([&] { return !F.RequestRunning(); }, 60000));
    qunsetenv("PAKVISTA_POWERSHELL");
    // The question, then "Uninstall stopped".
    ASSERT_EQ(Dialogs.size(), 2);
    EXPECT_EQ(Dialogs[1].Title, QStringLiteral("Uninstall stopped"));
    EXPECT_TRUE(Dialogs[1].Text.contains(QStringLiteral("Windows may still finish it"))) << Dialogs[1].Text.toStdString();
    EXPECT_GE(RowOf(QStringLiteral("Contoso.Big")), 0);
    EXPECT_EQ(ReadHistory().first().Outcome, QStringLiteral("stopped"));
    EXPECT_TRUE(Errors.isEmpty());
}

// Where the system has no Segoe icon font (Linux), every icon of the window is drawn from the
// substitute icon font: a code point it lacks draws an empty box instead (Back did).
TEST_F(TasksTest, EveryIconOfTheWindowHasAGlyphWithoutTheSegoeIconFont)
{
    // Runs only where the Segoe icon font is missing and its substitute is installed, because only
    // then does every glyph go through the substitute.
    if (IsFontInstalled(QStringLiteral("Segoe MDL2 Assets")) || !IsFontInstalled(QStringLiteral("Material Icons")))
        GTEST_SKIP() << "the Segoe icon font is there, or its substitute is not";
    TForm1 &F = StartForm();
    // Every CButton of the window, found by dynamic_cast over all child widgets.
    QList<const CButton *> Buttons; // the buttons' class has no meta-object of its own, so not by findChildren<CButton *>
    for (const QWidget *Widget : F.findChildren<QWidget *>())
        if (const auto *Button = dynamic_cast<const CButton *>(Widget))
            Buttons.append(Button);
    TFont Icons;
    Icons.Name = QStringLiteral("Segoe MDL2 Assets");
    const QFontMetrics Substitute(QFont(QStringLiteral("Material Icons")));
    int32_t Seen = 0;
    for (const CButton *Button : std::as_const(Buttons)) {
        if (Button->ButtonIcon() != CButtonIcon::cicSegoeFluent || Button->BSegoeIcon().isEmpty())
            continue;
        ++Seen;
        // DisplayText maps the Segoe code point to the substitute's. Getting the same text back
        // means the point has no mapping and would be drawn as an empty box.
        const QString Drawn = Icons.DisplayText(Button->BSegoeIcon());
        EXPECT_NE(Drawn, Button->BSegoeIcon()) << Button->objectName().toStdString() << ": U+" << std::hex
                                               << static_cast<int>(Button->BSegoeIcon()[0].unicode()) << " has no substitute";
        EXPECT_TRUE(Substitute.inFont(Drawn[0])) << Button->objectName().toStdString();
    }
    // Pkg_Back must be one of the buttons drawn from the icon font, and at least one such button
    // must have been checked.
    EXPECT_TRUE(F.Pkg_Back->ButtonIcon() == CButtonIcon::cicSegoeFluent && Seen > 0);
}
