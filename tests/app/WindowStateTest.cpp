// The main window's state: the load hands over the list it built, nothing shows or acts on a
// list being replaced, and the details panel follows the list's current row.

#include "AppTest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QThread>

#include <atomic>

namespace {

TFixturePackage Named(const QString &Name, const QString &State = QString())
{
    TFixturePackage P;
    P.Name = Name;
    P.State = State;
    return P;
}

// Records without manifests, as many as asked for.
QList<TAppPackage> Records(int Count)
{
    QList<TAppPackage> List;
    for (int I = 0; I < Count; ++I) {
        TAppPackage P;
        P.Name = QStringLiteral("Contoso.Package%1").arg(I);
        P.PackageFullName = P.Name + QStringLiteral("_1.0.0.0_x64__8wekyb3d8bbwe");
        P.InstallLocation = QStringLiteral("/nonexistent/%1").arg(I);
        List.append(P);
    }
    return List;
}

class WindowStateTest : public TMainFormTest
{
protected:
    // The next load's query waits until Release is set.
    void HoldNextQuery()
    {
        Release = false;
        Querying = false;
        PackageListQuery = [this] {
            Querying = true;
            while (!Release)
                QThread::msleep(2);
            return GetAppPackages();
        };
    }
    std::atomic<bool> Release{true}, Querying{false};
};

} // namespace

TEST_F(WindowStateTest, TheJobBuildsItsOwnListAndHandsItOverAtTheEnd)
{
    AddPackage(Named(QStringLiteral("Contoso.Notes")));
    TForm1 &F = StartForm();
    ASSERT_EQ(Packages.size(), 1);
    const QString Before = Packages[0].PackageFullName;

    // While the manifests of a long list are read, the window's list is still the last one.
    PackageListQuery = [] { return Records(3000); };
    F.ReloadPackages();
    ASSERT_TRUE(WaitUntil([&] { return F.Item_Working->Position() > 0; }));
    ASSERT_TRUE(F.Loading());
    EXPECT_EQ(Packages.size(), 1);
    EXPECT_EQ(Packages.value(0).PackageFullName, Before);
    ASSERT_TRUE(WaitLoaded());
    EXPECT_EQ(Packages.size(), 3000);
    EXPECT_EQ(F.PackageList->ItemCount(), 3000);
}

TEST_F(WindowStateTest, WhileALoadRunsNothingShowsOrActsOnTheListBeingReplaced)
{
    AddPackage(Named(QStringLiteral("Contoso.Notes")));
    AddPackage(Named(QStringLiteral("Contoso.Photos")));
    AnswerDialogs(mrNo);
    TForm1 &F = StartForm();
    HoldNextQuery();
    F.ReloadPackages();
    ASSERT_TRUE(WaitUntil([&] { return Querying.load(); }));

    // What would bring back rows of the old list is disabled, and does nothing if reached.
    EXPECT_FALSE(F.Filter_HideFrameworks->isEnabled());
    F.Filter_HideFrameworks->SetChecked(!F.Filter_HideFrameworks->Checked());
    F.Filter_HideFrameworksClick(F.Filter_HideFrameworks);
    F.FilterPackages(QString());
    EXPECT_EQ(F.PackageList->ItemCount(), 0);
    EXPECT_TRUE(VisibleIndexes.isEmpty());
    EXPECT_EQ(F.Count_Info->Caption(), QString()); // no count of a list that is going
    F.PackageList->SetItemIndex(0);
    EXPECT_EQ(F.PackageList->ItemIndex(), -1);
    F.PackageListItemClick(F.PackageList);
    EXPECT_TRUE(F.ViewBox->isHidden());
    // A task reached anyway acts on nothing.
    for (CButton *Task : {F.CButton2, F.CButton3, F.CButton5, F.CButton9, F.CButton4})
        Press(Task);
    EXPECT_TRUE(Dialogs.isEmpty());

    // The new list is shorter: painting it and its tasks touch only it.
    QDir(Root.StorePath()).removeRecursively();
    AddPackage(Named(QStringLiteral("Contoso.Solo")));
    Release = true;
    ASSERT_TRUE(WaitLoaded());
    EXPECT_TRUE(F.Filter_HideFrameworks->isEnabled());
    F.Filter_HideFrameworks->SetChecked(false);
    F.Filter_HideFrameworksClick(F.Filter_HideFrameworks);
    ASSERT_EQ(F.PackageList->ItemCount(), 1);
    F.PackageList->grab();
    ClickRow(F.PackageList, 0);
    EXPECT_EQ(Packages[SelectedPackage].Name, QStringLiteral("Contoso.Solo"));
    Press(F.CButton4);
    ASSERT_EQ(Dialogs.size(), 1);
    EXPECT_TRUE(Dialogs[0].Text.contains(QStringLiteral("Contoso.Solo")));
}

TEST_F(WindowStateTest, AReloadKeepsTheOpenPackageAndTheSearchWhileThePackageIsThere)
{
    AddPackage(Named(QStringLiteral("Contoso.Notes")));
    AddPackage(Named(QStringLiteral("Contoso.Photos")));
    const QString Music = AddPackage(Named(QStringLiteral("Contoso.Music")));
    TForm1 &F = StartForm();
    F.Search_Filter->SetText(QStringLiteral("contoso"));
    ClickRow(F.PackageList, RowOf(QStringLiteral("Contoso.Photos")));
    const QString Photos = Packages[SelectedPackage].PackageFullName;

    // Another package arrives before it: its place in the list moves, the panel stays with it.
    AddPackage(Named(QStringLiteral("Contoso.Maps")));
    PressKey(&F, Qt::Key_F5);
    ASSERT_TRUE(WaitLoaded());
    EXPECT_EQ(F.Search_Filter->Text(), QStringLiteral("contoso"));
    EXPECT_EQ(F.PackageList->ItemCount(), 4);
    EXPECT_FALSE(F.ViewBox->isHidden());
    ASSERT_GE(SelectedPackage, 0);
    EXPECT_EQ(Packages[SelectedPackage].PackageFullName, Photos);
    EXPECT_EQ(F.Pkg_Name->Caption(), QStringLiteral("Contoso.Photos"));
    EXPECT_EQ(F.PackageList->ItemIndex(), RowOf(QStringLiteral("Contoso.Photos")));

    // The package shown is gone after the next: the panel closes, the search stays.
    ClickRow(F.PackageList, RowOf(QStringLiteral("Contoso.Music")));
    QDir(Music).removeRecursively();
    PressKey(&F, Qt::Key_F5);
    ASSERT_TRUE(WaitLoaded());
    EXPECT_TRUE(F.ViewBox->isHidden());
    EXPECT_EQ(SelectedPackage, -1);
    EXPECT_EQ(F.PackageList->ItemIndex(), -1);
    EXPECT_EQ(F.Search_Filter->Text(), QStringLiteral("contoso"));
    EXPECT_EQ(F.PackageList->ItemCount(), 3);
}

TEST_F(WindowStateTest, ThePanelFollowsTheListsCurrentRowOnceTheKeysRest)
{
    for (const char *Name : {"Contoso.A", "Contoso.B", "Contoso.C", "Contoso.D", "Contoso.E", "Contoso.F"})
        AddPackage(Named(QLatin1String(Name)));
    AnswerDialogs(mrNo);
    TForm1 &F = StartForm();
    QWidget *List = F.PackageList;
    F.PackageList->setFocus();
    auto Shown = [&] { return SelectedPackage >= 0 ? Packages[SelectedPackage].Name : QString(); };
    auto Current = [&] { return Packages[VisibleIndexes[F.PackageList->ItemIndex()]].Name; };

    // Enter opens the first; Down, Down: the panel and the tasks go with the highlighted row.
    PressKey(List, Qt::Key_Down);
    PressKey(List, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    ASSERT_EQ(Shown(), QStringLiteral("Contoso.A"));
    PressKey(List, Qt::Key_Down);
    PressKey(List, Qt::Key_Down);
    EXPECT_EQ(Current(), QStringLiteral("Contoso.C"));
    EXPECT_TRUE(WaitUntil([&] { return Shown() == QStringLiteral("Contoso.C"); }));
    EXPECT_EQ(F.Pkg_Name->Caption(), QStringLiteral("Contoso.C"));
    Press(F.CButton4);
    ASSERT_EQ(Dialogs.size(), 1);
    EXPECT_TRUE(Dialogs[0].Text.contains(QStringLiteral("Contoso.C"))) << Dialogs[0].Text.toStdString();

    // Every key that moves the row; a task pressed before the pause ends acts on the row too.
    for (const int Key : {Qt::Key_Up, Qt::Key_End, Qt::Key_Home, Qt::Key_PageDown, Qt::Key_PageUp}) {
        PressKey(List, Key);
        EXPECT_TRUE(WaitUntil([&] { return Shown() == Current(); })) << Key;
    }
    PressKey(List, Qt::Key_End);
    Dialogs.clear();
    Press(F.CButton4);
    ASSERT_EQ(Dialogs.size(), 1);
    EXPECT_TRUE(Dialogs[0].Text.contains(QStringLiteral("Contoso.F"))) << Dialogs[0].Text.toStdString();

    // A held key: the panel waits for the keys to rest instead of filling for every row.
    PressKey(List, Qt::Key_Home);
    ASSERT_TRUE(WaitUntil([&] { return Shown() == QStringLiteral("Contoso.A"); }));
    QElapsedTimer Burst;
    Burst.start();
    for (int I = 0; I < 4; ++I) {
        PressKey(List, Qt::Key_Down);
        QCoreApplication::processEvents();
    }
    if (Burst.elapsed() < TForm1::FollowDelay) {
        EXPECT_EQ(Shown(), QStringLiteral("Contoso.A"));
    }
    EXPECT_TRUE(WaitUntil([&] { return Shown() == QStringLiteral("Contoso.E"); }));

    // With the panel closed, walking only selects; a click opens at once.
    PressKey(&F, Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));
    ASSERT_TRUE(F.ViewBox->isHidden());
    PressKey(List, Qt::Key_Up);
    Pump(TForm1::FollowDelay * 2);
    EXPECT_TRUE(F.ViewBox->isHidden());
    ClickRow(F.PackageList, 1);
    EXPECT_EQ(Shown(), QStringLiteral("Contoso.B"));
}

TEST_F(WindowStateTest, AfterAnUninstallTheKeyboardIsBackInTheListOnTheRowBelow)
{
    for (const char *Name : {"Contoso.A", "Contoso.B", "Contoso.C"})
        AddPackage(Named(QLatin1String(Name)));
    AnswerDialogs(mrYes);
    TForm1 &F = StartForm();
    F.activateWindow();
    ClickRow(F.PackageList, 1);
    F.CButton4->setFocus(Qt::TabFocusReason);
    Press(F.CButton4);
    ASSERT_EQ(RowOf(QStringLiteral("Contoso.B")), -1);
    EXPECT_TRUE(F.ViewBox->isHidden());
    EXPECT_EQ(F.focusWidget(), F.PackageList);
    EXPECT_EQ(F.PackageList->ItemIndex(), RowOf(QStringLiteral("Contoso.C")));

    // The last row removed: the keyboard is on the row that is last now.
    ClickRow(F.PackageList, RowOf(QStringLiteral("Contoso.C")));
    Press(F.CButton4);
    EXPECT_EQ(F.focusWidget(), F.PackageList);
    EXPECT_EQ(F.PackageList->ItemIndex(), RowOf(QStringLiteral("Contoso.A")));
}

TEST_F(WindowStateTest, TheWheelScrollsTheApplicationsBoxThenThePanelAroundIt)
{
    TFixturePackage P = Named(QStringLiteral("Contoso.Suite"));
    for (int I = 0; I < 5; ++I)
        P.ApplicationsXml += QStringLiteral("<Application Id=\"App%1\" Executable=\"App%1.exe\"/>\n").arg(I);
    AddPackage(P);
    TForm1 &F = StartForm();
    F.resize(F.width(), F.minimumHeight() + 120);
    ClickRow(F.PackageList, 0);
    ASSERT_TRUE(WaitSectionsSettled());
    F.CMinimisePanel2->ToggleMinimised(); // "Included Applications" open
    ASSERT_TRUE(WaitSectionsSettled());
    ASSERT_TRUE(F.PropsContainer->VertScrollBar().IsScrollBarVisible());
    ASSERT_GT(F.Pkg_Exec->VertScrollBar()->maximum(), 0);

    auto Wheel = [&](int Delta) { WheelAt(F.Pkg_Exec, QPointF(F.Pkg_Exec->width() / 2.0, 20), Delta); };
    // Down: the box scrolls to its end while the panel stays; then the panel scrolls.
    const int32_t PanelBefore = F.PropsContainer->ScrollPosition();
    Wheel(-120);
    EXPECT_GT(F.Pkg_Exec->ScrollPosition(), 0);
    EXPECT_EQ(F.PropsContainer->ScrollPosition(), PanelBefore);
    for (int Notch = 0; Notch < 20 && F.Pkg_Exec->ScrollPosition() < F.Pkg_Exec->VertScrollBar()->maximum(); ++Notch)
        Wheel(-120);
    ASSERT_EQ(F.Pkg_Exec->ScrollPosition(), F.Pkg_Exec->VertScrollBar()->maximum());
    EXPECT_EQ(F.PropsContainer->ScrollPosition(), PanelBefore);
    Wheel(-120);
    EXPECT_GT(F.PropsContainer->ScrollPosition(), PanelBefore);

    // Up: the box first, back to its top, then the panel.
    const int32_t PanelScrolled = F.PropsContainer->ScrollPosition();
    for (int Notch = 0; Notch < 20 && F.Pkg_Exec->ScrollPosition() > 0; ++Notch) {
        Wheel(120);
        EXPECT_EQ(F.PropsContainer->ScrollPosition(), PanelScrolled);
    }
    ASSERT_EQ(F.Pkg_Exec->ScrollPosition(), 0);
    Wheel(120);
    EXPECT_LT(F.PropsContainer->ScrollPosition(), PanelScrolled);
}
