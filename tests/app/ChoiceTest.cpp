// Several packages chosen at once: the bar that counts them, the rows' menu, and their removal
// in a safe order with one question, a progress bar and a summary.

#include "AppTest.h"

#include "Lumo.ThemeManager.h"
#include "Pakvista.Looks.h"
#include "Pakvista.PackageTags.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QScrollBar>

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
    EXPECT_TRUE(Q.contains(QStringLiteral("Windows will refuse these, so they are left out:"))) << Q.toStdString();
    EXPECT_TRUE(Q.contains(QStringLiteral(": It is a framework that Contoso.Beta still depends on."))) << Q.toStdString();
    EXPECT_TRUE(Q.contains(QStringLiteral(": It is a system package, which Windows does not remove."))) << Q.toStdString();
    EXPECT_TRUE(Q.contains(QStringLiteral("Packages that stay depend on what is chosen: Contoso.Beta."))) << Q.toStdString();
    EXPECT_TRUE(Q.contains(QStringLiteral("app data"))) << Q.toStdString();
    EXPECT_EQ(Dialogs[0].Default, mrNo);

    // The summary matches the store: Alpha went, the others were not tried.
    EXPECT_EQ(Dialogs[1].Title, QStringLiteral("Uninstall finished"));
    const QString &S = Dialogs[1].Text;
    EXPECT_TRUE(S.startsWith(QStringLiteral("Not tried: Contoso.Runtime"))) << S.toStdString(); // what did not go first
    EXPECT_TRUE(S.contains(QStringLiteral("\nRemoved: Contoso.Alpha"))) << S.toStdString();
    EXPECT_TRUE(S.contains(QStringLiteral("Not tried: Contoso.Runtime"))) << S.toStdString();
    EXPECT_TRUE(S.contains(QStringLiteral("Not tried: Contoso.Shell"))) << S.toStdString();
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
    Dispatch([&] { F.Chosen_Uninstall->Click(); });
    ASSERT_TRUE(F.RequestRunning());
    Dispatch([&] { F.Cancel_Request->Click(); });
    EXPECT_FALSE(F.Cancel_Request->isEnabled());
    ASSERT_TRUE(WaitUntil([&] { return !F.RequestRunning() && Dialogs.size() == 2; }, 60000));
    EXPECT_EQ(Dialogs[1].Title, QStringLiteral("Uninstall stopped"));
    // The package being removed when Cancel came went whole; the rest were not tried.
    EXPECT_TRUE(Dialogs[1].Text.contains(QStringLiteral("Not tried: Contoso.Free"))) << Dialogs[1].Text.toStdString();
    EXPECT_TRUE(Dialogs[1].Text.contains(QStringLiteral("the uninstall was cancelled"))) << Dialogs[1].Text.toStdString();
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
    EXPECT_TRUE(
        Dialogs[0].Text.endsWith(QStringLiteral("Windows removes each package's app data (its settings and files) with it.")));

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
