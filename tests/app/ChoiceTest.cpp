// Several packages chosen at once: the bar that counts them, the rows' menu, and their removal
// in a safe order with one question, a progress bar and a summary.

#include "AppTest.h"
#include "ListedRecord.h"

#include "Lumo.ThemeManager.h"
#include "Pakvista.History.h"
#include "Pakvista.Looks.h"
#include "Pakvista.PackageTags.h"
#include "Toolkit.StdCtrls.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QScrollBar>

#include <numeric>
#include <semaphore>

namespace {

class ChoiceTest : public TMainFormTest
{
protected:
    // A framework, an app that needs it, a second app that needs it too, a system package and a
    // free app.
    void AddStore()
    {
        TFixturePackage Runtime;
        Runtime.Name = QStringLiteral("Contoso.Runtime");
        Runtime.PropertiesXml = QStringLiteral("<Framework>true</Framework>\n");
        AddPackage(Runtime);
        for (const char *Name : {"Contoso.Alpha", "Contoso.Beta"}) {
            TFixturePackage App;
            App.Name = QLatin1String(Name);
            App.DependenciesXml = QStringLiteral("<PackageDependency Name=\"Contoso.Runtime\" MinVersion=\"1.0.0.0\"/>\n");
            AddPackage(App);
        }
        TFixturePackage System;
        System.Name = QStringLiteral("Contoso.Shell");
        System.State = QStringLiteral("NonRemovable=True\n");
        AddPackage(System);
        TFixturePackage Free;
        Free.Name = QStringLiteral("Contoso.Free");
        AddPackage(Free);
    }

    // Clicks on the rows of these packages, with Ctrl after the first.
    void ChooseWithCtrl(const QStringList &Names)
    {
        for (qsizetype I = 0; I < Names.size(); ++I) {
            const int32_t Row = RowOf(Names[I]);
            ASSERT_GE(Row, 0) << Names[I].toStdString();
            Form->PackageList->ScrollToItem(Row);
            const TRect R = Form->PackageList->ItemRect(Row);
            const QPointF At(R.Left + 20, R.Top + 10);
            const Qt::KeyboardModifiers With = I == 0 ? Qt::NoModifier : Qt::ControlModifier;
            QMouseEvent Press(QEvent::MouseButtonPress, At, Form->PackageList->mapToGlobal(At), Qt::LeftButton, Qt::LeftButton,
                              With);
            QMouseEvent Release(QEvent::MouseButtonRelease, At, Form->PackageList->mapToGlobal(At), Qt::LeftButton, Qt::NoButton,
                                With);
            QCoreApplication::sendEvent(Form->PackageList, &Press);
            QCoreApplication::sendEvent(Form->PackageList, &Release);
        }
    }

    QStringList StoreFolders() const
    {
        QStringList Names;
        for (const QString &Folder : QDir(Root.StorePath()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            Names.append(Folder.section(QLatin1Char('_'), 0, 0));
        return Names;
    }
};

} // namespace

TEST_F(ChoiceTest, ChosenPackagesShowInABarThatCountsThemAndClears)
{
    AddStore();
    TForm1 &F = StartForm();
    EXPECT_TRUE(F.Chosen_Bar->isHidden()); // a first start looks as before
    ChooseWithCtrl({QStringLiteral("Contoso.Alpha")});
    EXPECT_TRUE(F.Chosen_Bar->isHidden());
    EXPECT_FALSE(F.ViewBox->isHidden()); // a single click still opens the package
    ChooseWithCtrl({QStringLiteral("Contoso.Alpha"), QStringLiteral("Contoso.Beta"), QStringLiteral("Contoso.Free")});
    EXPECT_FALSE(F.Chosen_Bar->isHidden());
    ASSERT_TRUE(WaitUntil([&] { return !F.SizeScanRunning(); }));
    EXPECT_TRUE(F.Chosen_Info->Caption().startsWith(QStringLiteral("3 packages chosen \u2014 ")))
        << F.Chosen_Info->Caption().toStdString();
    EXPECT_FALSE(F.Chosen_Info->Caption().contains(QStringLiteral("at least")));
    // The panel comes to show the row under the cursor (after the pause that lets keys repeat,
    // which a slow build may already have waited out here).
    ASSERT_TRUE(WaitUntil([&] { return F.ShownPackage()->Name == QStringLiteral("Contoso.Free"); }));

    // A search keeps the chosen it still shows; Ctrl+A chooses what it shows.
    F.Search_Filter->SetText(QStringLiteral("contoso"));
    EXPECT_EQ(F.ChosenFullNames().size(), 3);
    F.PackageList->setFocus();
    PressKey(F.PackageList, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(F.PackageList->ChosenCount(), 5);
    EXPECT_EQ(F.RowTasks().first().Caption, QStringLiteral("Uninstall 5 packages\u2026"));
    F.Search_Filter->SetText(QStringLiteral("contoso.alpha"));
    EXPECT_EQ(F.ChosenFullNames().size(), 1);

    // Escape empties the search first, then the choice.
    PressKey(&F, Qt::Key_Escape);
    PressKey(&F, Qt::Key_Escape);
    EXPECT_LE(F.PackageList->ChosenCount(), 1);
    EXPECT_TRUE(F.Chosen_Bar->isHidden());
}

TEST_F(ChoiceTest, DeleteRemovesTheChosenInASafeOrderAndLeavesOutWhatWindowsRefuses)
{
    AddStore();
    TForm1 &F = StartForm();
    AnswerDialogs(mrYes);
    // A framework another chosen package needs, that package, and a system package.
    ChooseWithCtrl({QStringLiteral("Contoso.Runtime"), QStringLiteral("Contoso.Alpha"), QStringLiteral("Contoso.Shell")});
    ASSERT_EQ(F.PackageList->ChosenCount(), 3);
    F.PackageList->setFocus();
    PressKey(F.PackageList, Qt::Key_Delete);
    ASSERT_TRUE(WaitUntil([&] { return !F.RequestRunning() && Dialogs.size() == 2; }, 60000));

    // The question: what goes, what Windows refuses and why, who stays depending on it.
    EXPECT_EQ(Dialogs[0].Title, QStringLiteral("Are you sure?"));
    const QString &Q = Dialogs[0].Text;
    EXPECT_TRUE(Q.startsWith(QStringLiteral("Uninstall this package?\n\u2022 Contoso.Alpha 1.0.0.0 (X64)"))) << Q.toStdString();
    EXPECT_TRUE(Q.contains(QStringLiteral("Windows will refuse these 2, so they are left out:"))) << Q.toStdString();
    EXPECT_TRUE(Q.contains(QStringLiteral(": It is a framework that Contoso.Beta still depends on."))) << Q.toStdString();
    EXPECT_TRUE(Q.contains(QStringLiteral(": It is a system package, which Windows does not remove."))) << Q.toStdString();
    EXPECT_TRUE(Q.contains(QStringLiteral("Packages that stay depend on what is chosen: Contoso.Beta."))) << Q.toStdString();
    EXPECT_TRUE(Q.contains(QStringLiteral("app data"))) << Q.toStdString();
    EXPECT_EQ(Dialogs[0].Default, mrNo);

    // The summary matches the store: its counts first, then what went, then the rest and why.
    EXPECT_EQ(Dialogs[1].Title, QStringLiteral("Uninstall finished"));
    const QString &S = Dialogs[1].Text;
    EXPECT_TRUE(S.startsWith(QStringLiteral("Removed 1 \u00B7 refused 0 \u00B7 not tried 2\n"))) << S.toStdString();
    EXPECT_TRUE(S.contains(QStringLiteral("\nRemoved:\n\u2022 Contoso.Alpha 1.0.0.0 (X64)"))) << S.toStdString();
    EXPECT_TRUE(S.contains(QStringLiteral("\nNot tried: 2 packages: "))) << S.toStdString();
    EXPECT_TRUE(S.contains(QStringLiteral("Contoso.Runtime, Contoso.Shell."))) << S.toStdString();
    EXPECT_EQ(StoreFolders(), (QStringList{"Contoso.Beta", "Contoso.Free", "Contoso.Runtime", "Contoso.Shell"}));
    // The removed row goes; the others stay chosen.
    EXPECT_EQ(RowOf(QStringLiteral("Contoso.Alpha")), -1);
    QSet<QString> Left;
    for (const int32_t I : F.ChosenPackages())
        Left.insert(Packages[I].Name);
    EXPECT_EQ(Left, (QSet<QString>{"Contoso.Runtime", "Contoso.Shell"}));
}

TEST_F(ChoiceTest, AFrameworkGoesAfterEveryChosenPackageThatNeedsIt)
{
    AddStore();
    TForm1 &F = StartForm();
    AnswerDialogs(mrYes);
    ChooseWithCtrl({QStringLiteral("Contoso.Runtime"), QStringLiteral("Contoso.Alpha"), QStringLiteral("Contoso.Beta")});
    Dispatch([&] { F.Chosen_Uninstall->Click(); });
    ASSERT_TRUE(WaitUntil([&] { return !F.RequestRunning() && Dialogs.size() == 2; }, 60000));
    EXPECT_TRUE(Dialogs[0].Text.startsWith(QStringLiteral("Uninstall these 3 packages, in this order?\n\u2022 Contoso.Alpha")))
        << Dialogs[0].Text.toStdString();
    EXPECT_LT(Dialogs[0].Text.indexOf(QStringLiteral("Contoso.Beta")),
              Dialogs[0].Text.indexOf(QStringLiteral("Contoso.Runtime")));
    EXPECT_EQ(Dialogs[1].Kind, CMessageType::ctInformation) << Dialogs[1].Text.toStdString();
    EXPECT_EQ(StoreFolders(), (QStringList{"Contoso.Free", "Contoso.Shell"}));
    EXPECT_EQ(F.PackageList->ItemCount(), 2);
}

TEST_F(ChoiceTest, CancelStopsBeforeTheNextPackage)
{
    AddStore();
    TForm1 &F = StartForm();
    ChooseWithCtrl({QStringLiteral("Contoso.Alpha"), QStringLiteral("Contoso.Beta"), QStringLiteral("Contoso.Free")});
    // Cancel as soon as the first step shows.
    CDialog::OnShowForTesting = [this](CDialog *Dialog) {
        Dialogs.append({Dialog->Title, Dialog->Text, Dialog->Kind, Dialog->Buttons, mrNone, mrNone});
        const int32_t Answer = Dialogs.size() == 1 ? mrYes : mrOk;
        QTimer::singleShot(0, Dialog->Form(), [Dialog, Answer] {
            for (QWidget *Child : Dialog->Form()->findChildren<QWidget *>())
                if (auto *Button = dynamic_cast<CButton *>(Child); Button && Button->ModalResult == Answer) {
                    Button->Click();
                    return;
                }
        });
    };
    // Cancel comes while the first package is on its way out.
    std::binary_semaphore FirstGoing{0}, Cancelled{0};
    TForm1::OnRemovalStepForTesting = [&](qsizetype Step) {
        if (Step == 0) {
            FirstGoing.release();
            Cancelled.acquire();
        }
    };
    Dispatch([&] { F.Chosen_Uninstall->Click(); });
    ASSERT_TRUE(F.RequestRunning());
    ASSERT_TRUE(WaitUntil([&] { return FirstGoing.try_acquire(); }, 60000));
    Dispatch([&] { F.Cancel_Request->Click(); });
    Cancelled.release();
    // Pressed again, it would stop waiting for the package being removed.
    EXPECT_EQ(F.Cancel_Request->Text(), QStringLiteral("Stop now"));
    ASSERT_TRUE(WaitUntil([&] { return !F.RequestRunning() && Dialogs.size() == 2; }, 60000));
    EXPECT_EQ(Dialogs[1].Title, QStringLiteral("Uninstall stopped"));
    // The package being removed when Cancel came went whole; the rest were not tried.
    EXPECT_TRUE(Dialogs[1].Text.startsWith(QStringLiteral("Removed 1 \u00B7 refused 0 \u00B7 not tried 2")))
        << Dialogs[1].Text.toStdString();
    EXPECT_TRUE(Dialogs[1].Text.contains(QStringLiteral("the uninstall was cancelled (2). Contoso.Beta, Contoso.Free.")))
        << Dialogs[1].Text.toStdString();
    EXPECT_TRUE(StoreFolders().contains(QStringLiteral("Contoso.Free")));
    EXPECT_TRUE(F.Cancel_Request->isHidden());
}

TEST_F(ChoiceTest, TheAppDataShowsBesideTheInstallSizeAndTheQuestionSaysItGoes)
{
    AddStore();
    TForm1 &F = StartForm();
    ASSERT_TRUE(WaitUntil([&] { return !F.SizeScanRunning(); }));
    const TAppPackage &Alpha =
        Packages[IndexOfPackage(Packages[VisibleIndexes[RowOf(QStringLiteral("Contoso.Alpha"))]].PackageFullName)];
    // Alpha has never run: no data of its own. Free has some.
    const QString FreeFamily = Packages[VisibleIndexes[RowOf(QStringLiteral("Contoso.Free"))]].PackageFamilyName;
    Root.WriteFile(QStringLiteral("AppData/Local/Packages/") + FreeFamily + QStringLiteral("/LocalState/data.bin"),
                   QByteArray(200 * 1024, 'd'));
    F.StartSizeScan();
    ASSERT_TRUE(WaitUntil([&] { return !F.SizeScanRunning(); }));
    F.ShowPackage(IndexOfPackage(Alpha.PackageFullName));
    EXPECT_EQ(F.Pkg_AppData->Caption(), QStringLiteral("App data: none"));
    const int32_t Free = VisibleIndexes[RowOf(QStringLiteral("Contoso.Free"))];
    F.ShowPackage(Free);
    EXPECT_GE(Packages[Free].AppDataSize, 200 * 1024);
    EXPECT_EQ(F.Pkg_AppData->Caption(), QStringLiteral("App data: ") + SizeText(Packages[Free].AppDataSize));

    AnswerDialogs(mrNo);
    F.PackageList->SetChosenItems({RowOf(QStringLiteral("Contoso.Free")), RowOf(QStringLiteral("Contoso.Beta"))});
    F.UninstallChosen();
    ASSERT_EQ(Dialogs.size(), 1);
    EXPECT_TRUE(Dialogs[0].Text.contains(QStringLiteral(", app data ") + SizeText(Packages[Free].AppDataSize)))
        << Dialogs[0].Text.toStdString();
    // The app data, then whether they can be restored, end the question.
    EXPECT_TRUE(Dialogs[0].Text.contains(QStringLiteral("Windows removes each package's app data (its settings and files) with "
                                                        "it.\n\nWhich of them can be restored afterwards")));
    EXPECT_TRUE(Dialogs[0].Text.endsWith(QStringLiteral("The others have to be installed again.")));

    // Removed, its data goes with it, as on Windows.
    const QString Data = Root.Path() + QStringLiteral("/AppData/Local/Packages/") + FreeFamily;
    ASSERT_TRUE(QFileInfo::exists(Data));
    AnswerDialogs(mrYes);
    F.PackageList->SetChosenItems({RowOf(QStringLiteral("Contoso.Free")), RowOf(QStringLiteral("Contoso.Beta"))});
    F.UninstallChosen();
    ASSERT_TRUE(WaitUntil([&] { return !F.RequestRunning(); }, 60000));
    EXPECT_EQ(RowOf(QStringLiteral("Contoso.Free")), -1);
    EXPECT_FALSE(QFileInfo::exists(Data));
}

TEST_F(ChoiceTest, RowsStayUnderThePointerWhenTheBarAppears)
{
    for (int I = 0; I < 30; ++I) {
        TFixturePackage P;
        P.Name = QStringLiteral("Contoso.Row%1").arg(I, 2, 10, QLatin1Char('0'));
        AddPackage(P);
    }
    TForm1 &F = StartForm();
    F.PackageList->VertScrollBar()->setValue(5 * 70 + 10);
    auto ScreenTop = [&](const QString &Name) {
        return F.PackageList->mapTo(&F, F.PackageList->ItemRect(RowOf(Name)).ToQRect().topLeft()).y();
    };
    const int Before = ScreenTop(QStringLiteral("Contoso.Row09"));
    ChooseWithCtrl({QStringLiteral("Contoso.Row07"), QStringLiteral("Contoso.Row09")});
    ASSERT_FALSE(F.Chosen_Bar->isHidden());
    EXPECT_EQ(ScreenTop(QStringLiteral("Contoso.Row09")), Before);
    PressKey(&F, Qt::Key_Escape); // the choice cleared: the bar goes, the rows stay
    ASSERT_TRUE(F.Chosen_Bar->isHidden());
    EXPECT_EQ(ScreenTop(QStringLiteral("Contoso.Row09")), Before);
}

TEST_F(ChoiceTest, TheRowsMenuActsOnThePackagesItShowedWhenTheListMovedMeanwhile)
{
    AddStore();
    TForm1 &F = StartForm();
    AnswerDialogs(mrNo);
    auto FullNameOf = [](const char *Name) { return Packages[VisibleIndexes[RowOf(QLatin1String(Name))]].PackageFullName; };
    auto Task = [](const QList<TForm1::TRowTask> &Tasks, const QString &Caption) {
        for (const TForm1::TRowTask &T : Tasks)
            if (T.Caption == Caption)
                return T.Run;
        ADD_FAILURE() << "no task " << Caption.toStdString();
        return std::function<void()>([] {});
    };
    // Each menu opens on its packages; before its task runs, a removal that ended takes a
    // package listed before them (their places in the list move), and the user chooses others.
    const QString Alpha = FullNameOf("Contoso.Alpha"), Beta = FullNameOf("Contoso.Beta"), Free = FullNameOf("Contoso.Free");
    ChooseWithCtrl({QStringLiteral("Contoso.Free")});
    const QList<TForm1::TRowTask> One = F.RowTasks();
    ChooseWithCtrl({QStringLiteral("Contoso.Beta"), QStringLiteral("Contoso.Free")});
    const QList<TForm1::TRowTask> Two = F.RowTasks();
    F.RemovePackagesFromList({Alpha});
    ChooseWithCtrl({QStringLiteral("Contoso.Runtime")});

    Task(One, QStringLiteral("Show details"))();
    ASSERT_NE(F.ShownPackage(), nullptr);
    EXPECT_EQ(F.ShownPackage()->PackageFullName, Free);
    Task(Two, QStringLiteral("Copy their full names"))();
    EXPECT_EQ(ClipboardText(), Beta + QLatin1Char('\n') + Free);
    Task(Two, QStringLiteral("Uninstall 2 packages\u2026"))();
    ASSERT_EQ(Dialogs.size(), 1);
    EXPECT_TRUE(Dialogs[0].Text.contains(QStringLiteral("Contoso.Beta"))
                && Dialogs[0].Text.contains(QStringLiteral("Contoso.Free"))
                && !Dialogs[0].Text.contains(QStringLiteral("Contoso.Runtime")))
        << Dialogs[0].Text.toStdString();

    // A package gone since: its task does nothing.
    F.RemovePackagesFromList({Free});
    Task(One, QStringLiteral("Uninstall\u2026"))();
    Task(One, QStringLiteral("Show details"))();
    EXPECT_EQ(Dialogs.size(), 1);
    EXPECT_EQ(F.ShownPackage(), nullptr);
}

TEST_F(ChoiceTest, TheMenusAreReadableInTheDarkTheme)
{
    AddStore();
    Root.WriteRegistry(QStringLiteral("[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize]\n"
                                      "\"AppsUseLightTheme\"=dword:00000000\n"));
    TForm1 &F = StartForm();
    ASSERT_TRUE(WaitUntil([&] { return ThemeManager->DarkTheme() && IsDarkColor(F.Color()); }));
    // Each item of each menu as it is drawn: its text stands out from the menu's body, which is
    // the window's; an item that cannot be chosen less, but still.
    struct TItem
    {
        QString Caption;
        bool Enabled;
        TColor Body;
        double Contrast; // of its most distinct pixel against the body
    };
    QList<TItem> Items;
    OnPopupMenuForTesting = [&](QMenu &Menu) {
        Menu.adjustSize();
        const QImage Shot = Menu.grab().toImage();
        for (QAction *Action : Menu.actions()) {
            const QRect R = Menu.actionGeometry(Action);
            if (Action->isSeparator() || R.isEmpty())
                continue;
            const TColor Body = FromQColor(QColor(Shot.pixel(R.right() - 2, R.center().y())));
            double Most = 1;
            for (int Y = R.top(); Y <= R.bottom(); ++Y)
                for (int X = R.left(); X <= R.right(); ++X)
                    Most = std::max(Most, ContrastRatio(Body, FromQColor(QColor(Shot.pixel(X, Y)))));
            Items.append({Action->text(), Action->isEnabled(), Body, Most});
        }
    };
    ChooseWithCtrl({QStringLiteral("Contoso.Free")}); // no applications: "Launch" cannot be chosen
    F.PackageListContextPopup(F.PackageList, QPoint(20, 10));
    F.Sort_OrderClick(F.Sort_Order);
    OnPopupMenuForTesting = nullptr;
    ASSERT_GE(Items.size(), 8);
    for (const TItem &Item : Items) {
        EXPECT_TRUE(IsDarkColor(Item.Body)) << Item.Caption.toStdString();
        EXPECT_GE(Item.Contrast, Item.Enabled ? 4.5 : 2.0) << Item.Caption.toStdString();
        if (!Item.Enabled) {
            EXPECT_LT(Item.Contrast, 4.5) << Item.Caption.toStdString();
        }
    }
}

TEST_F(ChoiceTest, OnePackageIsAskedTheSameFromThePanelAndFromDelete)
{
    // Each package asked about alone, from the details panel's Uninstall and from Delete on its
    // row: the same question, beginning with the sentence every uninstall has asked first.
    AddStore();
    TFixturePackage AddOn;
    AddOn.Name = QStringLiteral("Contoso.FreeAddOn");
    AddOn.DependenciesXml = QStringLiteral("<PackageDependency Name=\"Contoso.Free\" MinVersion=\"1.0.0.0\"/>\n");
    AddPackage(AddOn);
    TForm1 &F = StartForm();
    struct Case
    {
        const char *Name;
        QStringList Says; // besides the first sentence and the app data
        int32_t Default;
    };
    const Case Cases[] = {
        {"Contoso.Shell", {"Windows will refuse it: It is a system package"}, mrNo},
        {"Contoso.Runtime", {"Windows will refuse it: ", "Contoso.Alpha", "Contoso.Beta"}, mrNo},
        {"Contoso.Free", {"1 installed package depends on it: Contoso.FreeAddOn."}, mrNo},
        {"Contoso.Alpha", {}, mrNone},
    };
    AnswerDialogs(mrNo);
    for (const Case &C : Cases) {
        Dialogs.clear();
        ClickRow(F.PackageList, RowOf(QLatin1String(C.Name)));
        ASSERT_TRUE(WaitUntil([&] { return F.ShownPackage() && F.ShownPackage()->Name == QLatin1String(C.Name); }));
        Dispatch([&] { F.CButton4->Click(); });
        F.PackageList->SetChosenItems({RowOf(QLatin1String(C.Name))});
        F.PackageList->setFocus();
        PressKey(F.PackageList, Qt::Key_Delete);
        ASSERT_EQ(Dialogs.size(), 2) << C.Name;
        for (const TShownDialog &D : Dialogs) {
            EXPECT_EQ(D.Title, QStringLiteral("Are you sure?")) << C.Name;
            EXPECT_TRUE(
                D.Text.startsWith(QStringLiteral("Are you sure you wish to uninstall %1 (version 1.0.0.0, X64)?").arg(C.Name)))
                << D.Text.toStdString();
            for (const QString &Said : C.Says)
                EXPECT_TRUE(D.Text.contains(Said)) << C.Name << ": " << D.Text.toStdString();
            EXPECT_TRUE(D.Text.contains(QStringLiteral("Windows removes its app data (its settings and files) with it.\n\n"
                                                       "Whether it can be restored afterwards")))
                << D.Text.toStdString();
            EXPECT_TRUE(D.Text.endsWith(QStringLiteral("Otherwise it has to be installed again."))) << D.Text.toStdString();
            EXPECT_EQ(D.Default == mrNo, C.Default == mrNo) << C.Name;
            EXPECT_EQ(D.Buttons, mbYes | mbNo) << C.Name;
        }
        EXPECT_EQ(Dialogs[0].Text, Dialogs[1].Text) << C.Name;
    }
    // A system package the user still confirms is tried, as Windows is asked, and the note
    // follows, from the panel and from Delete alike.
    AnswerDialogs(mrYes);
    for (const bool FromPanel : {true, false}) {
        Dialogs.clear();
        const int32_t Row = RowOf(QStringLiteral("Contoso.Shell"));
        if (FromPanel) {
            ClickRow(F.PackageList, Row);
            ASSERT_TRUE(WaitUntil([&] { return F.ShownPackage() && F.ShownPackage()->Name == QLatin1String("Contoso.Shell"); }));
            Dispatch([&] { F.CButton4->Click(); });
        } else {
            F.PackageList->SetChosenItems({Row});
            PressKey(F.PackageList, Qt::Key_Delete);
        }
        ASSERT_TRUE(WaitUntil([&] { return !F.RequestRunning() && Dialogs.size() == 2; }, 60000)) << FromPanel;
        EXPECT_EQ(Dialogs[1].Title, QStringLiteral("This app is marked as system")) << FromPanel;
        EXPECT_EQ(Dialogs[1].Text,
                  QStringLiteral("Windows does not allow uninstalling this app. We tried uninstalling It anyways, "
                                 "but most likely It's still there."));
    }
    EXPECT_TRUE(StoreFolders().contains(QStringLiteral("Contoso.Shell")));
}

TEST_F(ChoiceTest, ManyPackagesAskForOneMoreStepAndNoSingleKeyStartsThem)
{
    for (int I = 0; I < 12; ++I) {
        TFixturePackage P;
        P.Name = QStringLiteral("Contoso.Many%1").arg(I, 2, 10, QLatin1Char('0'));
        AddPackage(P);
    }
    TForm1 &F = StartForm();
    // What the question offers, and then the keys or the click that answer it.
    struct TSeen
    {
        int32_t Default = mrNone;
        QString Confirm;
        bool YesWorks = true;
    };
    QList<TSeen> Seen;
    auto Ask = [&](int Chosen, std::function<void(CDialog *)> Answer) {
        CDialog::OnShowForTesting = [&, Answer](CDialog *Dialog) {
            if (!(Dialog->Buttons & mbYes)) { // the summary after the run
                QTimer::singleShot(0, Dialog->Form(), [Dialog] { Dialog->Form()->ModalResult = mrOk; });
                return;
            }
            TSeen Now;
            for (QWidget *Child : Dialog->Form()->findChildren<QWidget *>())
                if (auto *Button = dynamic_cast<CButton *>(Child)) {
                    if (Button->Default)
                        Now.Default = Button->ModalResult;
                    if (Button->Text() == QLatin1String("Yes"))
                        Now.YesWorks = Button->isEnabled();
                }
            Now.Confirm = Dialog->ConfirmBox() ? Dialog->ConfirmBox()->Caption() : QString();
            Seen.append(Now);
            QTimer::singleShot(0, Dialog->Form(), [Dialog, Answer] {
                Answer(Dialog);
                if (Dialog->Form()->ModalResult == mrNone)
                    Dialog->Form()->ModalResult = mrAbort; // nothing answered it
            });
        };
        QList<int32_t> Rows(Chosen);
        std::iota(Rows.begin(), Rows.end(), 0);
        F.PackageList->SetChosenItems(Rows);
        F.PackageList->setFocus();
        PressKey(F.PackageList, Qt::Key_Delete);
        EXPECT_TRUE(WaitUntil([&] { return !F.RequestRunning(); }, 60000));
        CDialog::OnShowForTesting = nullptr;
    };
    auto Key = [](int Code, const QString &Text) {
        return [Code, Text](CDialog *Dialog) {
            QKeyEvent Event(QEvent::KeyPress, Code, Qt::NoModifier, Text);
            QCoreApplication::sendEvent(Dialog->Form()->focusWidget() ? Dialog->Form()->focusWidget() : Dialog->Form(), &Event);
        };
    };
    // Twelve: No has the keyboard, Yes waits for the box; Enter and Escape remove nothing.
    Ask(12, Key(Qt::Key_Return, QStringLiteral("\r")));
    Ask(12, Key(Qt::Key_Escape, QString(QChar(27))));
    Ask(12, [](CDialog *Dialog) {
        for (QWidget *Child : Dialog->Form()->findChildren<QWidget *>())
            if (auto *Button = dynamic_cast<CButton *>(Child); Button && Button->Text() == QLatin1String("Yes"))
                Button->Click(); // without the tick
    });
    ASSERT_EQ(Seen.size(), 3);
    for (const TSeen &S : Seen) {
        EXPECT_EQ(S.Default, mrNo);
        EXPECT_EQ(S.Confirm, QStringLiteral("Yes, uninstall all 12 packages"));
        EXPECT_FALSE(S.YesWorks);
    }
    EXPECT_EQ(F.PackageList->ItemCount(), 12);
    EXPECT_EQ(StoreFolders().size(), 12);

    // Ten are a handful: asked as before, Yes the default.
    Seen.clear();
    Ask(10, [](CDialog *Dialog) { Dialog->Form()->ModalResult = mrNo; });
    ASSERT_EQ(Seen.size(), 1);
    EXPECT_TRUE(Seen[0].Confirm.isEmpty());
    EXPECT_EQ(Seen[0].Default, mrYes);

    // The box ticked, then Yes: all twelve go.
    Ask(12, [](CDialog *Dialog) {
        QKeyEvent Space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QCoreApplication::sendEvent(Dialog->ConfirmBox(), &Space);
        for (QWidget *Child : Dialog->Form()->findChildren<QWidget *>())
            if (auto *Button = dynamic_cast<CButton *>(Child); Button && Button->Text() == QLatin1String("Yes"))
                Button->Click();
    });
    EXPECT_EQ(F.PackageList->ItemCount(), 0);
    EXPECT_TRUE(StoreFolders().isEmpty());
}

TEST_F(ChoiceTest, TheBarShowsTheShareDoneAndEachNameWholeOrCutInItsMiddle)
{
    const QString Long = QStringLiteral("Contoso.LongPackageNameThatGoesOnAndOn.EndsHere"); // 47 of the 50 a name may have
    for (const QString &Name : {QStringLiteral("Contoso.One"), QStringLiteral("Contoso.Two"), QStringLiteral("Contoso.Three"),
                                QStringLiteral("Contoso.Four"), Long, QStringLiteral("Contoso.Six")}) {
        TFixturePackage P;
        P.Name = Name;
        AddPackage(P);
    }
    TForm1 &F = StartForm();
    F.resize(F.minimumSize()); // a narrow bar
    AnswerDialogs(mrYes);
    QList<QPair<int, QString>> Steps; // the bar's share and text at each step
    bool Filled = true;
    F.Item_Working->OnChange = [&](CProgress *Bar, int Position, int) {
        Steps.append({Position, Bar->TextOverlay().CaptionText()});
        Filled = Filled && Bar->AnimateProgress().AnimationSelector == CProgressAnimTypes::atyFade;
    };
    F.PackageList->SetChosenItems({0, 1, 2, 3, 4, 5});
    Dispatch([&] { F.Chosen_Uninstall->Click(); });
    ASSERT_TRUE(WaitUntil([&] { return !F.RequestRunning(); }, 60000));
    F.Item_Working->OnChange = nullptr;
    EXPECT_TRUE(Filled); // the share shows as the filled part, not a block that sweeps
    QList<int> Shares;
    for (const auto &[Position, Caption] : Steps)
        if (Caption.startsWith(QStringLiteral("Removing ")))
            Shares.append(Position);
    EXPECT_EQ(Shares, (QList<int>{16, 33, 50, 66, 83})) << "the first step starts at 0, which is no change";
    // Where the text is too wide beside Cancel, the name keeps its start and its end.
    const TFont Font = [&] {
        TFont Overlay;
        Overlay.Name = F.Item_Working->TextOverlay().FontName();
        Overlay.SetSize(F.Item_Working->TextOverlay().FontSize());
        return Overlay;
    }();
    const QFontMetrics Metrics(Font.ToQFont());
    const int Room = F.Item_Working->width() - 2 * F.Cancel_Request->width();
    bool LongShown = false;
    for (const auto &[Position, Caption] : Steps) {
        if (!Caption.startsWith(QStringLiteral("Removing ")))
            continue;
        EXPECT_LE(Metrics.horizontalAdvance(Caption), Room) << Caption.toStdString();
        if (Caption.startsWith(QStringLiteral("Removing 2 of 6: Contoso.L"))) { // the rows in order of name
            LongShown = true;
            EXPECT_TRUE(Caption.contains(QChar(0x2026)) || Caption.contains(Long)) << Caption.toStdString();
            EXPECT_TRUE(Caption.contains(QStringLiteral("EndsHere"))) << Caption.toStdString();
        }
        // Once three have gone, how long the rest takes.
        EXPECT_EQ(Caption.contains(QStringLiteral(" left")), Position >= 50) << Caption.toStdString();
    }
    EXPECT_TRUE(LongShown);
    // On a bar too narrow for it, the name is cut in its middle, never at its end.
    F.Item_Working->resize(420, F.Item_Working->height());
    F.ShowRequestStep(QStringLiteral("Removing 5 of 6: "), Long, QStringLiteral(" \u2014 about 1 s left"), 66);
    const QString Cut = F.Item_Working->TextOverlay().CaptionText();
    EXPECT_TRUE(Cut.startsWith(QStringLiteral("Removing 5 of 6: Con"))) << Cut.toStdString();
    EXPECT_TRUE(Cut.contains(QChar(0x2026))) << Cut.toStdString();
    EXPECT_TRUE(Cut.endsWith(QStringLiteral("Here \u2014 about 1 s left"))) << Cut.toStdString();
    EXPECT_LE(Metrics.horizontalAdvance(Cut), 420 - 2 * F.Cancel_Request->width());
}

TEST_F(ChoiceTest, ClosingDuringARunAsksAndKeepsWhatWasDone)
{
    for (int I = 0; I < 8; ++I) {
        TFixturePackage P;
        P.Name = QStringLiteral("Contoso.Close%1").arg(I);
        AddPackage(P);
    }
    for (const int32_t Answer : {mrNo, mrYes}) {
        const qsizetype HistoryBefore = ReadHistory().size();
        TForm1 &F = StartForm();
        const int32_t Count = F.PackageList->ItemCount();
        QList<int32_t> Rows(Count);
        std::iota(Rows.begin(), Rows.end(), 0);
        F.PackageList->SetChosenItems(Rows);
        Dialogs.clear();
        AnswerDialogs(mrYes);
        Dispatch([&] { F.Chosen_Uninstall->Click(); });
        ASSERT_TRUE(F.RequestRunning());
        AnswerDialogs(Answer);
        F.close();
        ASSERT_GE(Dialogs.size(), 2);
        EXPECT_EQ(Dialogs[1].Title, QStringLiteral("Stop uninstalling?"));
        EXPECT_EQ(Dialogs[1].Default, mrNo);
        AnswerDialogs(mrOk);
        ASSERT_TRUE(WaitUntil([&] { return !F.RequestRunning(); }, 60000));
        Pump(50);
        if (Answer == mrNo) { // it ran on to its end, with its summary, and the window stays
            EXPECT_TRUE(F.isVisible());
            EXPECT_EQ(Dialogs.last().Title, QStringLiteral("Uninstall finished"));
            EXPECT_TRUE(StoreFolders().isEmpty());
            for (int I = 0; I < 8; ++I)
                AddPackage([&] {
                    TFixturePackage P;
                    P.Name = QStringLiteral("Contoso.Close%1").arg(I);
                    return P;
                }());
            Form.reset();
            continue;
        }
        // Stopped after the package being removed, and closed; what went is in the history.
        EXPECT_FALSE(F.isVisible());
        EXPECT_EQ(Dialogs.size(), 2); // no summary over a window that closes
        const QStringList Left = StoreFolders();
        EXPECT_FALSE(Left.isEmpty());
        qsizetype Removed = 0, NotTried = 0;
        const QList<THistoryEntry> Recorded = ReadHistory();
        for (const THistoryEntry &E : Recorded.mid(0, Recorded.size() - HistoryBefore)) {
            Removed += E.Outcome == QLatin1String("removed");
            NotTried += E.Outcome == QLatin1String("not tried");
        }
        EXPECT_EQ(Removed, 8 - Left.size());
        EXPECT_EQ(NotTried, 1);
    }
}

// Thousands are counted as the question and the summary count them: "3,031", not "3031".
TEST_F(ChoiceTest, LargeCountsAreWrittenWithThousandsSeparated)
{
    PackageListQuery = [] {
        QList<TAppPackage> List;
        for (int I = 0; I < 1200; ++I)
            List.append(ListedRecord(QStringLiteral("Synthetic.Package%1").arg(I, 4, 10, QLatin1Char('0'))));
        return List;
    };
    TForm1 &F = StartForm();
    EXPECT_EQ(F.Count_Info->Caption(), QStringLiteral("1,200 packages"));
    F.PackageList->setFocus();
    PressKey(F.PackageList, Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(F.Chosen_Info->Caption().startsWith(QStringLiteral("1,200 packages chosen \u2014 ")))
        << F.Chosen_Info->Caption().toStdString();
    EXPECT_EQ(F.RowTasks().first().Caption, QStringLiteral("Uninstall 1,200 packages\u2026"));
    F.Search_Filter->SetText(QStringLiteral("Package1"));
    EXPECT_EQ(F.Count_Info->Caption(), QStringLiteral("200 of 1,200"));
}
