// Bringing back a removed package: whether it can come back, worked out for the rows shown.

#include "AppTest.h"

#include "Pakvista.History.h"
#include "Pakvista.HistoryWindow.h"
#include "Pakvista.RestoreState.h"
#include "Platform.Files.h"
#include "TestFiles.h"

#include <QApplication>
#include <QDir>

// Table-driven check of RestoreStateOf. The cases show its order of precedence: an empty package
// is no removal whatever the flags, and being installed wins over kept files. Kept files make a
// package restorable whether or not it is Store-signed. Once the files are gone, only a
// Store-signed package that still has a family name is offered in the Store, and every other case
// is gone.
TEST(RestoreState, WhatARemovedPackageCanBecome)
{
    struct Case
    {
        const char *What;
        TRemovedPackage Package;
        bool Installed, ManifestKept;
        TRestoreState State;
    };
    // The fourth value is the Store-signed flag. Sideloaded and Older are copies of this package
    // with one field changed, so each case differs from Store only in the field it tests.
    const TRemovedPackage Store{QStringLiteral("A_1.0.0.0_x64__8wekyb3d8bbwe"), QStringLiteral("C:\\Apps\\A"),
                                QStringLiteral("A_8wekyb3d8bbwe"), true};
    TRemovedPackage Sideloaded = Store;
    Sideloaded.StoreSigned = false;
    TRemovedPackage Older = Store; // a line written before the family name was kept
    Older.FamilyName.clear();
    const Case Cases[] = {
        {"no removal", TRemovedPackage(), false, false, TRestoreState::rsNotARemoval},
        {"installed again since", Store, true, true, TRestoreState::rsInstalled},
        {"files kept", Store, false, true, TRestoreState::rsRestorable},
        {"files kept, not from the Store", Sideloaded, false, true, TRestoreState::rsRestorable},
        {"files gone, from the Store", Store, false, false, TRestoreState::rsInStore},
        {"files gone, not from the Store", Sideloaded, false, false, TRestoreState::rsGone},
        {"files gone, no family name kept", Older, false, false, TRestoreState::rsGone},
    };
    // What names the failing case in the test output.
    for (const Case &C : Cases)
        EXPECT_EQ(RestoreStateOf(C.Package, C.Installed, C.ManifestKept), C.State) << C.What;
}

// Builds 200 removals in a temporary root: even rows get a manifest on disk, and rows divisible by
// three are Store-signed. Only rows 0 to 9 are asked for, so the test checks that no other row is
// worked out and that the callback reports no other row.
TEST(RestoreState, OnlyTheRowsAskedForAreWorkedOutOffTheWindowsThread)
{
    TFixtureRoot Root;
    QList<TRemovedPackage> Packages;
    for (int I = 0; I < 200; ++I) {
        const QString Folder = Root.Path() + QStringLiteral("/Apps/App%1").arg(I);
        // Whether the manifest exists, not what it contains, is what makes a row's files count as
        // kept here.
        if (I % 2 == 0)
            Root.WriteFile(QStringLiteral("Apps/App%1/AppxManifest.xml").arg(I), "<Package/>");
        Packages.append({QStringLiteral("App%1_1.0.0.0_x64__8wekyb3d8bbwe").arg(I), Folder,
                         QStringLiteral("App%1_8wekyb3d8bbwe").arg(I), I % 3 == 0});
    }
    // Row 7 keeps its folder and its flags; only the empty FullName turns it into no removal.
    Packages[7].FullName.clear(); // a line that is no removal
    QList<int32_t> Told;
    // The installed set is written in upper case while row 4's name is in mixed case, so the match
    // must ignore case. The callback collects every batch of rows reported as worked out.
    TRestoreStates States(Packages, {QStringLiteral("APP4_1.0.0.0_X64__8WEKYB3D8BBWE")},
                          [&](const QList<int32_t> &Rows) { Told += Rows; });
    for (int32_t Row = 0; Row < 10; ++Row)
        States.Want(Row);
    // The states are worked out away from the test's thread, so the test polls until none of the
    // ten rows is still unworked.
    ASSERT_TRUE(WaitUntil([&] {
        for (int32_t Row = 0; Row < 10; ++Row)
            if (States.State(Row) == TRestoreState::rsNotWorkedOut)
                return false;
        return true;
    }));
    // Row 0 is even, so its manifest exists and it is restorable even though it is also
    // Store-signed. Row 1 is odd and 1 % 3 is not 0, so it is gone. Row 3 is odd and 3 % 3 == 0,
    // so it is in the Store.
    EXPECT_EQ(States.State(0), TRestoreState::rsRestorable);
    EXPECT_EQ(States.State(1), TRestoreState::rsGone);
    EXPECT_EQ(States.State(3), TRestoreState::rsInStore);
    // Row 4 also has a manifest, but being installed takes precedence.
    EXPECT_EQ(States.State(4), TRestoreState::rsInstalled); // known without the disk, whatever the case
    EXPECT_EQ(States.State(7), TRestoreState::rsNotARemoval);
    for (int32_t Row = 10; Row < 200; ++Row)
        ASSERT_EQ(States.State(Row), TRestoreState::rsNotWorkedOut) << Row; // never asked for
    for (const int32_t Row : std::as_const(Told))
        EXPECT_LT(Row, 10);

    // Restored since: worked out anew.
    States.SetInstalled(Packages[0].FullName);
    // SetInstalled drops the row's earlier answer, so the row reads as not worked out until it is
    // asked for again.
    EXPECT_EQ(States.State(0), TRestoreState::rsNotWorkedOut);
    States.Want(0);
    // There is no wait here: an installed row is settled by the time Want returns.
    EXPECT_EQ(States.State(0), TRestoreState::rsInstalled);
}

namespace {

// Fixture for tests that drive the main window and its History dialog. Each test starts and ends
// with no history file, so every entry read back comes from that test.
class RestoreTest : public TMainFormTest
{
protected:
    void SetUp() override
    {
        TMainFormTest::SetUp();
        qputenv("PAKVISTA_OPENER", "true"); // what would be opened is only written to the log
        QFile::remove(HistoryFileName());
    }
    void TearDown() override
    {
        qunsetenv("PAKVISTA_OPENER");
        QFile::remove(HistoryFileName());
        TMainFormTest::TearDown();
    }

    // Opens History from the main window and runs Act in it (it is modal, so from its own loop);
    // closes it afterwards unless Act did. What the main window did next is waited for.
    void InHistory(const std::function<void(THistoryWindow &)> &Act)
    {
        // The timer is queued before Press because the History window is modal. Press does not
        // return until the window closes, so the queued call runs inside the window's own event
        // loop.
        QTimer::singleShot(0, Form.get(), [Act] {
            THistoryWindow *Window = nullptr;
            // The window may not be shown yet at the first tick, so the top-level widgets are
            // polled until a visible one turns up.
            ASSERT_TRUE(WaitUntil([&] {
                for (QWidget *Top : QApplication::topLevelWidgets())
                    if (auto *W = dynamic_cast<THistoryWindow *>(Top); W && W->isVisible())
                        Window = W;
                return Window != nullptr;
            }));
            Act(*Window);
            // Act may already have closed the window, as a confirmed restore does, so the window
            // is closed here only if it is still visible.
            if (Window->isVisible())
                Window->Close();
        });
        Press(Form->History_Open);
        // Once the dialog returns, the main window may reload its list, so the test waits for that
        // before the caller looks at rows.
        EXPECT_TRUE(WaitLoaded());
    }
    // The row of the newest removal of that package, chosen as the user chooses it; its
    // state worked out.
    static int32_t Choose(THistoryWindow &Window, const QString &Name)
    {
        // Walks the displayed rows in order and maps each through Shown() to its entry index. The
        // first removal with that name is taken.
        for (int32_t Row = 0; Row < Window.Shown().size(); ++Row) {
            const int32_t Index = Window.Shown()[Row];
            if (Window.Entries()[Index].Name == Name && Window.Entries()[Index].Action == QLatin1String("removal")) {
                ClickRow(Window.History_List, Row);
                // Clicking the row is what asks for its state, so the wait ends as soon as the
                // state is no longer rsNotWorkedOut.
                EXPECT_TRUE(WaitUntil([&] { return Window.RestoreState(Index) != TRestoreState::rsNotWorkedOut; }));
                return Row;
            }
        }
        // Returns -1 after recording the failure, so callers can stop with ASSERT_GE.
        ADD_FAILURE() << "no removal of " << Name.toStdString();
        return -1;
    }
};

// Builds a fixture package with only a name and its state text; all other fields keep their
// defaults, which the Notes case treats as Store-signed.
TFixturePackage Named(const QString &Name, const QString &State)
{
    TFixturePackage P;
    P.Name = Name;
    P.State = State;
    return P;
}

} // namespace

// Removes four packages at once, one of each kind. It then checks what History offers for each, a
// refused restore, a failed restore and a successful one, and that a restored package offers
// nothing more.
TEST_F(RestoreTest, ARemovalWhoseFilesWindowsKeepsComesBackFromHistoryAndOneWhoseFilesAreGoneIsFoundInTheStore)
{
    // A provisioned package and one installed for other users keep their files after removal. The
    // empty state and the developer signature leave no files, and differ only in whether a Store
    // page exists.
    AddPackage(Named(QStringLiteral("Contoso.Weather"), QStringLiteral("Provisioned=True\n")));
    AddPackage(Named(QStringLiteral("Contoso.Clock"), QStringLiteral("InstalledForOtherUsers=True\n")));
    AddPackage(Named(QStringLiteral("Contoso.Notes"), QString()));                                  // Store-signed, files go
    AddPackage(Named(QStringLiteral("Contoso.Tool"), QStringLiteral("SignatureKind=Developer\n"))); // files go, no Store page
    TForm1 &F = StartForm();
    // Every question from here on is answered Yes until this is changed, which confirms the
    // uninstall.
    AnswerDialogs(mrYes);
    QList<int32_t> All;
    for (const char *Name : {"Contoso.Weather", "Contoso.Clock", "Contoso.Notes", "Contoso.Tool"})
        All.append(VisibleIndexes.value(RowOf(QLatin1String(Name))));
    F.UninstallPackages(All);
    // Allows up to 60 seconds for the batch to finish and its summary dialog to be the last one
    // shown.
    ASSERT_TRUE(WaitUntil(
        [&] { return !F.RequestRunning() && !Dialogs.isEmpty() && Dialogs.last().Title == QStringLiteral("Uninstall finished"); },
        60000));
    // Which can come back is known once they are gone, and the question says that, truly.
    EXPECT_TRUE(Dialogs.first().Text.contains(QStringLiteral("Which of them can be restored afterwards is known only once they "
                                                             "are removed")))
        << Dialogs.first().Text.toStdString();
    // Which came back is said of each that went.
    for (const QString &Line : Dialogs.last().Text.split(QLatin1Char('\n')))
        if (Line.startsWith(QStringLiteral("\u2022 Contoso."))) {
            // Only the two packages whose files were kept must carry the restore note; the other
            // two must not.
            const bool Kept = Line.contains(QStringLiteral("Weather")) || Line.contains(QStringLiteral("Clock"));
            EXPECT_EQ(Line.endsWith(QStringLiteral(" \u2014 its files are kept: History can restore it")), Kept)
                << Line.toStdString();
        }
    Dialogs.clear();
    ASSERT_EQ(RowOf(QStringLiteral("Contoso.Weather")), -1);
    // History lists entries newest first and the four packages were removed in this order, so Tool
    // is entry 0 and Weather is entry 3.
    const THistoryEntry Weather = ReadHistory().value(3), Clock = ReadHistory().value(2);
    ASSERT_EQ(Weather.Name, QStringLiteral("Contoso.Weather"));
    ASSERT_EQ(Clock.Name, QStringLiteral("Contoso.Clock"));

    // What each removal offers, and says plainly where nothing can bring it back from here.
    struct Case
    {
        const char *Name;
        TRestoreState State;
        const char *Tag, *Button, *Sentence;
    };
    // A null Button means the restore button must be hidden for that state.
    const Case Cases[] = {
        {"Contoso.Weather", TRestoreState::rsRestorable, "can be restored", "Restore", "it can be restored"},
        {"Contoso.Clock", TRestoreState::rsRestorable, "can be restored", "Restore", "it can be restored"},
        {"Contoso.Notes", TRestoreState::rsInStore, "in the Microsoft Store", "Find in the Store",
         "cannot be restored from here; the Microsoft Store can install it again"},
        {"Contoso.Tool", TRestoreState::rsGone, "cannot be restored", nullptr, "it cannot be restored from here"},
    };
    InHistory([&](THistoryWindow &Window) {
        for (const Case &C : Cases) {
            const int32_t Row = Choose(Window, QLatin1String(C.Name));
            ASSERT_GE(Row, 0);
            EXPECT_EQ(Window.RestoreState(Window.Shown()[Row]), C.State) << C.Name;
            EXPECT_TRUE(Window.History_List->ItemText(Row).contains(QLatin1String(C.Tag)))
                << C.Name << ": " << Window.History_List->ItemText(Row).toStdString();
            EXPECT_TRUE(Window.History_Restorable->Caption().contains(QLatin1String(C.Sentence)))
                << C.Name << ": " << Window.History_Restorable->Caption().toStdString();
            EXPECT_EQ(Window.History_Restore->isVisible(), C.Button != nullptr) << C.Name;
            if (C.Button) {
                EXPECT_EQ(Window.History_Restore->Text(), QLatin1String(C.Button)) << C.Name;
            }
        }
        // The question says what comes back and from where; No, Enter's answer, keeps the window.
        AnswerDialogs(mrNo);
        // The Clock row is chosen again because the loop above left Tool, the last row, selected.
        Choose(Window, QStringLiteral("Contoso.Clock"));
        Dispatch([&] { Window.History_Restore->Click(); });
        ASSERT_EQ(Dialogs.size(), 1);
        EXPECT_EQ(Dialogs[0].Title, QStringLiteral("Restore the app?"));
        EXPECT_TRUE(Dialogs[0].Text.contains(QStringLiteral("Contoso.Clock (version 1.0.0.0, x64)")));
        // The question must name the folder the files come back from, written with native
        // separators.
        EXPECT_TRUE(Dialogs[0].Text.contains(NativePath(Clock.InstallLocation))) << Dialogs[0].Text.toStdString();
        EXPECT_EQ(Dialogs[0].Default, mrNo);
        EXPECT_TRUE(Window.isVisible());
        // Its files go meanwhile: Yes then fails, and says so.
        ASSERT_TRUE(QDir(QDir::fromNativeSeparators(Clock.InstallLocation)).removeRecursively());
        // With its folder deleted, the Yes answer below leads to a restore that cannot succeed.
        AnswerDialogs(mrYes);
        Dispatch([&] { Window.History_Restore->Click(); });
        EXPECT_FALSE(Window.isVisible()); // Yes closes it, for the main window's bar and Cancel
    });
    // Dialogs was cleared after the uninstall, so only this window's dialogs are counted.
    ASSERT_EQ(Dialogs.size(), 3); // the question twice, then why it failed
    EXPECT_EQ(Dialogs[2].Title, QStringLiteral("Unable to restore"));
    EXPECT_TRUE(Dialogs[2].Text.contains(QStringLiteral("Contoso.Clock was not restored"))) << Dialogs[2].Text.toStdString();
    EXPECT_EQ(RowOf(QStringLiteral("Contoso.Clock")), -1);
    // A failed restore is still recorded, as the newest history entry.
    EXPECT_EQ(ReadHistory().value(0).Action, QStringLiteral("restore"));
    EXPECT_EQ(ReadHistory().value(0).Outcome, QStringLiteral("failed"));

    // Yes: it comes back, is listed again, and the history keeps it.
    InHistory([&](THistoryWindow &Window) {
        Choose(Window, QStringLiteral("Contoso.Weather"));
        Dispatch([&] { Window.History_Restore->Click(); });
    });
    // Three earlier dialogs plus this question; a successful restore shows no further dialog.
    EXPECT_EQ(Dialogs.size(), 4); // the question alone
    EXPECT_GE(RowOf(QStringLiteral("Contoso.Weather")), 0);
    EXPECT_EQ(F.Task_Word->Said(), QStringLiteral("Restored Contoso.Weather"));
    const THistoryEntry Restored = ReadHistory().value(0);
    EXPECT_EQ(Restored.Action, QStringLiteral("restore"));
    EXPECT_EQ(Restored.Outcome, QStringLiteral("restored"));
    // The restore record names the same package that was removed.
    EXPECT_EQ(Restored.FullName, Weather.FullName);

    // Installed again: nothing more to offer.
    InHistory([&](THistoryWindow &Window) {
        const int32_t Row = Choose(Window, QStringLiteral("Contoso.Weather"));
        // After the restore the package is installed again, so History reports rsInstalled and
        // hides the button.
        EXPECT_EQ(Window.RestoreState(Window.Shown()[Row]), TRestoreState::rsInstalled);
        EXPECT_FALSE(Window.History_Restore->isVisible());
    });
}

// Removes each package on its own. The one-package question uses singular wording, and the status
// line mentions History only for the two kinds whose files Windows keeps.
TEST_F(RestoreTest, TheRemovalOfOnePackageSaysWhetherItCanBeRestored)
{
    struct Case
    {
        const char *Name, *State, *Said;
    };
    const Case Cases[] = {
        {"Contoso.Weather", "Provisioned=True\n", "Removed Contoso.Weather; Windows keeps its files, so History can restore it"},
        {"Contoso.Clock", "InstalledForOtherUsers=True\n",
         "Removed Contoso.Clock; Windows keeps its files, so History can restore it"},
        {"Contoso.Notes", "", "Removed Contoso.Notes"},
    };
    for (const Case &C : Cases)
        AddPackage(Named(QLatin1String(C.Name), QLatin1String(C.State)));
    TForm1 &F = StartForm();
    AnswerDialogs(mrYes);
    for (const Case &C : Cases) {
        // Cleared for each package, so exactly one dialog, the question, is expected per removal.
        Dialogs.clear();
        F.UninstallPackages({VisibleIndexes.value(RowOf(QLatin1String(C.Name)))});
        ASSERT_TRUE(WaitUntil([&] { return !F.RequestRunning() && RowOf(QLatin1String(C.Name)) < 0; }, 60000)) << C.Name;
        ASSERT_EQ(Dialogs.size(), 1) << C.Name;
        EXPECT_TRUE(Dialogs[0].Text.contains(QStringLiteral("Whether it can be restored afterwards is known only once it is "
                                                            "removed")))
            << Dialogs[0].Text.toStdString();
        EXPECT_EQ(F.Task_Word->Said(), QLatin1String(C.Said)) << C.Name;
    }
}

// Opening the Store only lands in launch.log under the root (see SetUp), so the test reads the
// opened address back from there. That address must end with the family name the removal recorded
// in history.
TEST_F(RestoreTest, FindInTheStoreOpensTheStoresPageOfThatPackageFamily)
{
    AddPackage(Named(QStringLiteral("Contoso.Notes"), QString()));
    TForm1 &F = StartForm();
    AnswerDialogs(mrYes);
    F.UninstallPackages({VisibleIndexes.value(RowOf(QStringLiteral("Contoso.Notes")))});
    ASSERT_TRUE(WaitUntil([&] { return !F.RequestRunning() && RowOf(QStringLiteral("Contoso.Notes")) < 0; }, 60000));
    const QString Family = ReadHistory().value(0).FamilyName;
    // Without a recorded family name the package would be gone rather than in the Store, so the
    // test needs one before going on.
    ASSERT_FALSE(Family.isEmpty());
    InHistory([&](THistoryWindow &Window) {
        Choose(Window, QStringLiteral("Contoso.Notes"));
        ASSERT_EQ(Window.History_Restore->Text(), QStringLiteral("Find in the Store"));
        Dispatch([&] { Window.History_Restore->Click(); });
        EXPECT_EQ(Window.History_Word->Said(), QStringLiteral("Opened the Microsoft Store at Contoso.Notes"));
    });
    EXPECT_TRUE(ReadFileBytes(Root.Path() + QStringLiteral("/launch.log"))
                    .contains(("open ms-windows-store://pdp/?PFN=" + Family + "\n").toUtf8()));
}
