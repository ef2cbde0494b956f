// Every task without a mouse: where the keyboard starts and goes, the keys each control takes,
// the focus indicator, and what a screen reader reads.

#include "AppTest.h"

#include "Toolkit.Focus.h"

#include <QAccessible>
#include <QFile>
#include <QLineEdit>

namespace {

// A key as the keyboard sends it: with the text it carries.
QString TextOf(int Key)
{
    switch (Key) {
    case Qt::Key_Space:
        return QStringLiteral(" ");
    case Qt::Key_Return:
        return QStringLiteral("\r");
    case Qt::Key_Escape:
        return QString(QChar(27));
    case Qt::Key_Tab:
        return QStringLiteral("\t");
    default:
        return QString();
    }
}

class KeyboardTest : public TMainFormTest
{
protected:
    void TearDown() override
    {
        SetKeyboardCuesVisible(false);
        TMainFormTest::TearDown();
    }

    // The key to the control that has the window's keyboard focus.
    void Type(int Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
    {
        QWidget *Target = Form->focusWidget() ? Form->focusWidget() : Form.get();
        PressKey(Target, Key, Modifiers, TextOf(Key));
        QKeyEvent Release(QEvent::KeyRelease, Key, Modifiers, TextOf(Key));
        QCoreApplication::sendEvent(Target, &Release);
    }

    TForm1 &StartWithPackages()
    {
        TFixturePackage App;
        App.Name = QStringLiteral("Contoso.Calc");
        App.ApplicationsXml = QStringLiteral("<Application Id=\"App\" Executable=\"Calc.exe\"/>\n");
        AddPackage(App);
        AddPackage(TFixturePackage());
        return StartForm();
    }

    static QAccessibleInterface *Accessible(QObject *Object) { return QAccessible::queryAccessibleInterface(Object); }
};

} // namespace

TEST_F(KeyboardTest, StartsInTheSearchAndGoesDownIntoTheList)
{
    TForm1 &F = StartWithPackages();
    EXPECT_EQ(F.focusWidget(), F.Search_Filter->Editor());
    Type(Qt::Key_C);
    PressKey(F.focusWidget(), Qt::Key_C, Qt::NoModifier, QStringLiteral("c"));
    EXPECT_EQ(F.Search_Filter->Text(), QStringLiteral("c"));
    for (const int Key : {Qt::Key_Down, Qt::Key_PageDown}) {
        F.Search_Filter->SetFocus();
        Type(Key);
        EXPECT_EQ(F.focusWidget(), F.PackageList) << Key;
        EXPECT_EQ(F.PackageList->ItemIndex(), 0) << Key;
    }
    // Enter opens the package; Escape empties the search first, then closes the panel.
    F.Search_Filter->SetText(QStringLiteral("calc"));
    F.PackageList->setFocus();
    F.PackageList->SetItemIndex(0);
    Type(Qt::Key_Return);
    ASSERT_FALSE(F.ViewBox->isHidden());
    EXPECT_EQ(F.Pkg_Name->Caption(), QStringLiteral("Contoso.Calc"));
    Type(Qt::Key_Escape);
    EXPECT_TRUE(F.Search_Filter->Text().isEmpty());
    EXPECT_FALSE(F.ViewBox->isHidden());
    Type(Qt::Key_Escape);
    EXPECT_TRUE(F.ViewBox->isHidden());
    EXPECT_EQ(F.focusWidget(), F.PackageList);

    // After a reload, the keyboard is back in the search.
    F.Search_Filter->SetFocus();
    Type(Qt::Key_F5);
    ASSERT_TRUE(WaitLoaded());
    EXPECT_EQ(F.focusWidget(), F.Search_Filter->Editor());
}

TEST_F(KeyboardTest, EachControlTakesItsKeys)
{
    TForm1 &F = StartWithPackages();
    qputenv("PAKVISTA_OPENER", "true");
    ClickRow(F.PackageList, 0);
    ASSERT_EQ(F.Pkg_Name->Caption(), QStringLiteral("Contoso.Calc"));
    QFile Script(Packages[SelectedPackage].InstallLocation + QStringLiteral("/Calc.exe"));
    ASSERT_TRUE(Script.open(QIODevice::WriteOnly));
    Script.write("#!/bin/sh\n");
    Script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    Script.close();
    auto LaunchCount = [&] {
        QFile Log(Root.Path() + QStringLiteral("/launch.log"));
        return Log.open(QIODevice::ReadOnly) ? Log.readAll().count("launch ") : 0;
    };

    // Space and Enter both press (a check box takes Space); each key once on each control.
    struct Case
    {
        const char *What;
        QWidget *Control;
        std::function<int()> Effect; // a number that each press moves on by one
        QList<int> Keys = {Qt::Key_Space, Qt::Key_Return};
    };
    int Copies = 0;
    F.CButton9->OnClick = [&](CButton *) { ++Copies; };
    const Case Cases[] = {
        {"a button", F.CButton9, [&] { return Copies; }},
        {"a section handle", F.CMinimisePanel1, [&] { return F.CMinimisePanel1->IsMinimised() ? 0 : 1; }},
        {"the check box", F.Pkg_MiniSize, [&] { return F.Pkg_MiniSize->Checked() ? 1 : 0; }, {Qt::Key_Space}},
        {"an application row's Execute", F.Pkg_Exec, LaunchCount},
    };
    F.CMinimisePanel2->SetIsMinimised(false);
    F.Pkg_Exec->SetItemIndex(0);
    for (const Case &C : Cases)
        for (const int Key : C.Keys) {
            C.Control->setFocus();
            ASSERT_EQ(F.focusWidget(), C.Control) << C.What;
            const int Before = C.Effect();
            Type(Key);
            const int After = C.Effect();
            if (C.Control == F.CMinimisePanel1 || C.Control == F.Pkg_MiniSize) // toggles
                EXPECT_NE(After, Before) << C.What << " " << Key;
            else
                EXPECT_EQ(After, Before + 1) << C.What << " " << Key;
        }
    qunsetenv("PAKVISTA_OPENER");
}

TEST_F(KeyboardTest, TabFollowsWhatTheEyeReads)
{
    TForm1 &F = StartWithPackages();
    ClickRow(F.PackageList, 0);
    for (CMinimisePanel *Section : {F.CMinimisePanel1, F.CMinimisePanel2, F.CMinimisePanel3, F.CMinimisePanel4})
        Section->SetIsMinimised(false);
    ASSERT_TRUE(WaitSectionsSettled()); // the sections open with a slide; the panel's layout follows it
    F.Search_Filter->SetFocus();
    const QList<QWidget *> Expected = {F.PackageList,     F.CButton1,
                                       F.CMinimisePanel1, F.CMinimisePanel4,
                                       F.CMinimisePanel5, F.CMinimisePanel2,
                                       F.Pkg_MiniSize,    F.Pkg_Exec,
                                       F.CMinimisePanel3, F.CButton2,
                                       F.CButton3,        F.CButton5,
                                       F.CButton9,        F.Task_Reset,
                                       F.CButton4,        F.CButton6,
                                       F.CButton8,        F.CButton7,
                                       F.Sort_Order,      F.Filter_HideFrameworks,
                                       F.History_Open,    F.Search_Filter->Editor()};
    QList<QWidget *> Seen;
    for (qsizetype I = 0; I < Expected.size(); ++I) {
        Type(Qt::Key_Tab);
        QWidget *Focused = F.focusWidget();
        Seen.append(Focused);
        // What the keyboard reaches in the details panel is scrolled into sight: all of it, or
        // its top where it is taller than the panel (an open section).
        if (Focused && F.PropsContainer->isAncestorOf(Focused)) {
            const QRect Shown(Focused->mapTo(F.PropsContainer, QPoint(0, 0)), Focused->size());
            const QRect Panel = F.PropsContainer->rect();
            if (Shown.height() <= Panel.height())
                EXPECT_TRUE(Panel.contains(Shown)) << I << ": " << Shown.y() << "+" << Shown.height() << " in " << Panel.height();
            else
                EXPECT_TRUE(Shown.top() >= 0 && Shown.top() < Panel.height() / 4) << I << ": " << Shown.y();
        }
    }
    EXPECT_EQ(Seen, Expected);

    // A closed section's content is passed by.
    F.CMinimisePanel2->SetIsMinimised(true);
    ASSERT_TRUE(WaitSectionsSettled());
    F.CMinimisePanel2->setFocus();
    Type(Qt::Key_Tab);
    EXPECT_EQ(F.focusWidget(), F.CMinimisePanel3);
    EXPECT_TRUE(KeyboardCuesVisible()); // Tab put the keyboard in use
}

TEST_F(KeyboardTest, TheFocusIndicatorShowsOnlyWhileTheKeyboardIsInUse)
{
    TForm1 &F = StartWithPackages();
    ClickRow(F.PackageList, 0);
    F.CMinimisePanel2->SetIsMinimised(false);
    WaitSectionsSettled();
    // What the edge of a control shows: focused with the cues, focused without, and hovered.
    auto Edge = [](QWidget *Control) { return QColor(Control->grab().toImage().pixel(Control->width() / 2, 1)); };
    for (const bool Dark : {false, true}) {
        ThemeManager->SetDarkThemeMode(Dark ? FXDarkSetting::ForceDark : FXDarkSetting::ForceLight);
        const QColor Ring = Dark ? QColor(Qt::white) : QColor(Qt::black);
        for (QWidget *Control : QList<QWidget *>{F.CButton2, F.CMinimisePanel1, F.Pkg_MiniSize, F.PackageList}) {
            Control->setFocus();
            SetKeyboardCuesVisible(false);
            const QColor Plain = Edge(Control);
            SetKeyboardCuesVisible(true);
            EXPECT_EQ(Edge(Control), Ring) << typeid(*Control).name() << " dark " << Dark;
            EXPECT_NE(Plain, Ring) << typeid(*Control).name() << " dark " << Dark;
        }
    }
    // A mouse click puts the indicators away; Tab brings them back.
    QMouseEvent Click(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(F.PackageList, &Click);
    EXPECT_FALSE(KeyboardCuesVisible());
    Type(Qt::Key_Tab);
    EXPECT_TRUE(KeyboardCuesVisible());
}

TEST_F(KeyboardTest, AScreenReaderReadsEveryControl)
{
    TForm1 &F = StartWithPackages();
    ClickRow(F.PackageList, 0);

    struct Case
    {
        QObject *Control;
        QAccessible::Role Role;
        QString Name;
    };
    const Case Cases[] = {
        {F.CButton6, QAccessible::Button, QStringLiteral("Reload")},
        {F.CButton1, QAccessible::Button, QStringLiteral("Close")}, // a glyph only: its hint
        {F.Search_Filter->Editor(), QAccessible::EditableText, QStringLiteral("Search for")},
        {F.CMinimisePanel1, QAccessible::Button, QStringLiteral("Package Information")},
        {F.Pkg_MiniSize, QAccessible::CheckBox, QStringLiteral("Compact")},
        {F.Pkg_Name, QAccessible::StaticText, QStringLiteral("Contoso.Calc")},
        {F.PackageList, QAccessible::List, QString()},
        {F.Item_Working, QAccessible::ProgressBar, F.Item_Working->TextOverlay().CaptionText()},
        {&F, QAccessible::Window, QStringLiteral("Pakvista")},
    };
    for (const Case &C : Cases) {
        QAccessibleInterface *I = Accessible(C.Control);
        ASSERT_NE(I, nullptr);
        EXPECT_EQ(I->role(), C.Role) << C.Name.toStdString();
        EXPECT_EQ(I->text(QAccessible::Name), C.Name);
    }

    // The list's rows read the package's name and its version line; the current one is selected.
    QAccessibleInterface *List = Accessible(F.PackageList);
    ASSERT_EQ(List->childCount(), 2);
    QAccessibleInterface *Row = List->child(F.PackageList->ItemIndex());
    ASSERT_NE(Row, nullptr);
    EXPECT_EQ(Row->role(), QAccessible::ListItem);
    EXPECT_EQ(Row->text(QAccessible::Name), QStringLiteral("Contoso.Calc, Version: 1.0.0.0, Platform: X64, Status: Ok, "));
    EXPECT_TRUE(Row->state().selected);
    EXPECT_FALSE(List->child(1 - F.PackageList->ItemIndex())->state().selected);

    // States: a section open or closed, the check box, the progress bar's value, a focused button.
    QAccessibleInterface *Section = Accessible(F.CMinimisePanel1);
    EXPECT_TRUE(Section->state().expandable);
    EXPECT_EQ(Section->state().collapsed, F.CMinimisePanel1->IsMinimised());
    Section->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(Section->state().expanded, !F.CMinimisePanel1->IsMinimised());
    F.Pkg_MiniSize->SetChecked(true);
    EXPECT_TRUE(Accessible(F.Pkg_MiniSize)->state().checked);
    F.Item_Working->SetValue(40, true);
    ASSERT_NE(Accessible(F.Item_Working)->valueInterface(), nullptr);
    EXPECT_EQ(Accessible(F.Item_Working)->valueInterface()->currentValue().toInt(), 40);
    F.CButton2->setFocus();
    EXPECT_TRUE(Accessible(F.CButton2)->state().focused);
}
