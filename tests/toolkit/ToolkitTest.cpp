/*
 * Checks the toolkit layer over Qt widgets by driving it directly: it hands the toolkit calls,
 * timer ticks and synthetic mouse, help and leave events through QCoreApplication::sendEvent, then
 * reads back messages, results and geometry. All tests share the global Application, so a test
 * that sets OnException or the hint window class on it puts the default back before it ends.
 * WaitUntil covers changes that land later than the event that caused them.
 */
#include "GuiTest.h"
#include "Platform.Exceptions.h"
#include "Toolkit.Application.h"
#include "Toolkit.Forms.h"
#include "Toolkit.Timers.h"

#include <QTimer>

#include <gtest/gtest.h>

TEST(Dispatch, ShowsAnEscapedErrorAndGoesOn)
{
    QStringList Shown;
    // The handler only collects messages. Dispatch catches the exception, passes its message here
    // and returns, so the next Dispatch still runs.
    Application->OnException = [&](const QString &Message) { Shown.append(Message); };
    Dispatch([] { throw EInOutError(QStringLiteral("No such file or directory"), QStringLiteral("x")); });
    bool Ran = false;
    Dispatch([&] { Ran = true; });
    EXPECT_EQ(Shown, QStringList({"No such file or directory"}));
    EXPECT_TRUE(Ran);

    TTimer Timer;
    Timer.SetInterval(20);
    Timer.OnTimer = [](TTimer *Sender) {
        // Turning the timer off before throwing keeps it from firing again, so Shown stops at two
        // entries and its last entry is this message.
        Sender->SetEnabled(false);
        throw Exception(QStringLiteral("from a timer"));
    };
    EXPECT_TRUE(WaitUntil([&] { return Shown.size() == 2; }));
    EXPECT_EQ(Shown.last(), QStringLiteral("from a timer"));
    // The handler holds Shown by reference, so if it stayed set, a later exception would append to
    // a list that no longer exists.
    Application->OnException = nullptr;
}

TEST(Timer, NeverTicksFasterThanTheSystemTimer)
{
    TTimer Timer;
    Timer.SetInterval(1);
    // The interval has a floor of 16 ms: 1 becomes 16, 100 stays 100, and a disabled timer reports
    // 0.
    EXPECT_EQ(Timer.EffectiveInterval(), 16);
    Timer.SetInterval(100);
    EXPECT_EQ(Timer.EffectiveInterval(), 100);
    Timer.SetEnabled(false);
    EXPECT_EQ(Timer.EffectiveInterval(), 0);
}

TEST(Components, OwnersReleaseWhatTheyOwn)
{
    auto *Owner = new TComponent();
    auto *Child = new TComponent(Owner);
    auto *Grandchild = new TComponent(Child);
    Grandchild->Tag = 7;
    // Only direct children count here. Owner holds Child, while Grandchild is listed under Child
    // and is found there by its Tag of 7.
    EXPECT_EQ(Owner->ComponentCount(), 1);
    EXPECT_EQ(Child->Components().first()->Tag, 7);
    delete Grandchild;
    EXPECT_EQ(Child->ComponentCount(), 0);
    delete Owner; // takes the child with it
}

TEST(Forms, ModalLoopReturnsTheModalResult)
{
    TForm Dialog;
    // The timer fires inside ShowModal's loop, and setting ModalResult there ends the loop.
    // ShowModal returns that value and leaves the form hidden.
    QTimer::singleShot(50, &Dialog, [&] { Dialog.ModalResult = mrYes; });
    EXPECT_EQ(Dialog.ShowModal(), mrYes);
    EXPECT_FALSE(Dialog.isVisible());

    // Close ends the loop with mrCancel and only hides the form, which stays among the
    // application's forms.
    QTimer::singleShot(50, &Dialog, [&] { Dialog.Close(); });
    EXPECT_EQ(Dialog.ShowModal(), mrCancel);
    EXPECT_TRUE(Application->Forms().contains(&Dialog));
}

TEST(Forms, WindowUpdateLockHoldsOneWindowAtATime)
{
    TForm A, B;
    EXPECT_TRUE(LockWindowUpdate(&A));
    // Only one window holds the lock at a time: a second request while A holds it is refused, and
    // B's updates stay on.
    EXPECT_FALSE(LockWindowUpdate(&B));
    EXPECT_TRUE(B.updatesEnabled());
    LockWindowUpdate(nullptr);
    EXPECT_TRUE(A.updatesEnabled());
    EXPECT_EQ(LockedWindow(), nullptr);
}

#include "Toolkit.HintWindow.h"

#include <QHelpEvent>
#include <QMouseEvent>

namespace {

// Differs from THintWindow only in type, so dynamic_cast can show that the hint window was made
// from the class handed to the application.
class TOtherHint : public THintWindow
{
public:
    using THintWindow::THintWindow;
};

} // namespace

TEST(Hints, ControlsWithAHintShowTheApplicationsHintWindow)
{
    TForm Form;
    TControl Control(&Form, Form.ClientArea());
    Control.SetBounds(10, 10, 50, 20);
    Control.SetHint(QStringLiteral("Open the install folder"));
    Form.show();
    Application->SetHintWindowClass(&NewHintWindow<TOtherHint>);
    QHelpEvent Help(QEvent::ToolTip, QPoint(5, 5), Control.mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(&Control, &Help);
    ASSERT_NE(Application->ShownHint(), nullptr);
    EXPECT_NE(dynamic_cast<TOtherHint *>(Application->ShownHint()), nullptr);
    EXPECT_EQ(Application->ShownHint()->Caption, QStringLiteral("Open the install folder"));
    QEvent Leave(QEvent::Leave);
    QCoreApplication::sendEvent(&Control, &Leave);
    EXPECT_EQ(Application->ShownHint(), nullptr);

    // With ShowHint off, the same help event shows nothing, even though the control still has a
    // hint.
    Control.ShowHint = false;
    QCoreApplication::sendEvent(&Control, &Help);
    EXPECT_EQ(Application->ShownHint(), nullptr);
    Application->SetHintWindowClass(&NewHintWindow<THintWindow>);
}

TEST(TitleBar, CaptionButtonsAndDoubleClick)
{
    TForm Form;
    Form.SetCaption(QStringLiteral("Caption"));
    Form.resize(400, 300);
    Form.show();
    QWidget *Strip = Form.childAt(200, 5);
    ASSERT_NE(Strip, nullptr);
    const QPointF Middle(200, 10);
    // The first double click maximizes the form and the second restores it. The state may change
    // later than the event, so each wait allows two seconds.
    QMouseEvent Double(QEvent::MouseButtonDblClick, Middle, Strip->mapToGlobal(Middle), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Strip, &Double);
    EXPECT_TRUE(WaitUntil([&] { return Form.isMaximized(); }, 2000));
    QCoreApplication::sendEvent(Strip, &Double);
    EXPECT_TRUE(WaitUntil([&] { return !Form.isMaximized(); }, 2000));

    const QPointF Close(Strip->width() - 20, 10); // the rightmost caption button
    QMouseEvent Press(QEvent::MouseButtonPress, Close, Strip->mapToGlobal(Close), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent Release(QEvent::MouseButtonRelease, Close, Strip->mapToGlobal(Close), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Strip, &Press);
    QCoreApplication::sendEvent(Strip, &Release);
    EXPECT_FALSE(Form.isVisible());
}

TEST(TitleBar, APressAloneNeverMovesTheWindowADragMovesItWithTheMouse)
{
    // A press must leave the mouse to the window (a window manager given the move at the press
    // would take the second click of a double click); a drag then moves the window by as much.
    TForm Form;
    Form.SetBounds(100, 100, 400, 300);
    Form.show();
    QWidget *Strip = Form.childAt(200, 5);
    ASSERT_NE(Strip, nullptr);
    const QPointF At(200, 10);
    auto Send = [&](QEvent::Type Type, QPointF Local, Qt::MouseButtons Buttons) {
        const Qt::MouseButton Button = Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent Event(Type, Local, Strip->mapToGlobal(Local), Button, Buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(Strip, &Event);
    };
    const QPoint Start = Form.pos();
    Send(QEvent::MouseButtonPress, At, Qt::LeftButton);
    Send(QEvent::MouseMove, At + QPointF(2, 1), Qt::LeftButton); // a tremble is no drag
    EXPECT_EQ(Form.pos(), Start);
    Send(QEvent::MouseMove, At + QPointF(30, 20), Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, At + QPointF(30, 20), Qt::NoButton);
    EXPECT_TRUE(WaitUntil([&] { return Form.pos() == Start + QPoint(30, 20); }, 2000));
}

TEST(TitleBar, SizeableWindowsResizeFromTheirEdges)
{
    TForm Form;
    Form.SetBounds(100, 100, 400, 300);
    Form.show();
    auto Send = [&](QEvent::Type Type, QPoint Local, Qt::MouseButtons Buttons) {
        const QPoint Global = Form.mapToGlobal(Local);
        QMouseEvent Event(Type, QPointF(Local), QPointF(Global), Qt::LeftButton, Buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(&Form, &Event);
    };
    // x 398 in a 400-wide form is 2 px inside the right edge. Moving to 448 drags that edge by 50,
    // so the width becomes 450.
    Send(QEvent::MouseButtonPress, QPoint(398, 150), Qt::LeftButton);
    Send(QEvent::MouseMove, QPoint(448, 150), Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, QPoint(448, 150), Qt::NoButton);
    EXPECT_EQ(Form.width(), 450); // no window manager here: the form follows the mouse itself

    Form.SetBorderStyle(TFormBorderStyle::bsDialog);
    const int Before = Form.width();
    Send(QEvent::MouseButtonPress, QPoint(Form.width() - 2, 150), Qt::LeftButton);
    Send(QEvent::MouseMove, QPoint(Form.width() + 60, 150), Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, QPoint(Form.width() + 60, 150), Qt::NoButton);
    EXPECT_EQ(Form.width(), Before); // a dialog border does not resize
}

TEST(Layout, AlignedControlsStackAndFill)
{
    QWidget Container;
    Container.resize(300, 200);
    auto Make = [&](TAlign Align, int W, int H) {
        auto *Control = new TControl(nullptr, &Container);
        Control->resize(W, H);
        Control->SetAlign(Align);
        return Control;
    };
    // alTop controls stack in the order they are made here. Top takes y 0 to 30. Second, with
    // margins of 5 left, 2 top, 5 right and 3 bottom, sits at (5, 32) and is 290 wide, so the next
    // free row starts at 32 + 20 + 3 = 55.
    TControl *Top = Make(TAlign::alTop, 10, 30);
    TControl *Second = Make(TAlign::alTop, 10, 20);
    Second->SetAlignWithMargins(true);
    Second->SetMargins({5, 2, 5, 3});
    TControl *Bottom = Make(TAlign::alBottom, 10, 25);
    TControl *Left = Make(TAlign::alLeft, 40, 10);
    TControl *Right = Make(TAlign::alRight, 50, 10);
    TControl *Client = Make(TAlign::alClient, 1, 1);
    Container.show();

    EXPECT_EQ(Top->geometry(), QRect(0, 0, 300, 30));
    EXPECT_EQ(Second->geometry(), QRect(5, 32, 290, 20));
    EXPECT_EQ(Bottom->geometry(), QRect(0, 175, 300, 25));
    EXPECT_EQ(Left->geometry(), QRect(0, 55, 40, 120));
    EXPECT_EQ(Right->geometry(), QRect(250, 55, 50, 120));
    EXPECT_EQ(Client->geometry(), QRect(40, 55, 210, 120));

    // The client control follows the container: 400 - 40 - 50 = 310 wide and 300 - 55 - 25 = 220
    // high.
    Container.resize(400, 300); // everything follows the container
    EXPECT_EQ(Client->geometry(), QRect(40, 55, 310, 220));
    Top->resize(Top->width(), 60); // a control that grows pushes the ones after it
    EXPECT_EQ(Second->y(), 62);
    // Once Top is hidden, its 60 rows are freed, so Second's top margin alone puts it at y 2.
    Top->hide(); // a hidden control takes no room
    EXPECT_EQ(Second->y(), 2);
}

TEST(Layout, AnchoredControlsKeepTheirDistance)
{
    QWidget Container;
    Container.resize(300, 200);
    auto *Corner = new TControl(nullptr, &Container);
    Corner->SetBounds(250, 170, 40, 20);
    // Corner sits 10 px from the right edge (300 - 290) and 10 px from the bottom (200 - 190). At
    // 400 by 260 it keeps both gaps: x = 400 - 10 - 40 = 350 and y = 260 - 10 - 20 = 230.
    Corner->SetAnchors(akRight | akBottom);
    auto *Stretch = new TControl(nullptr, &Container);
    Stretch->SetBounds(10, 10, 280, 20);
    Stretch->SetAnchors(akLeft | akTop | akRight);
    Container.show();
    Container.resize(400, 260);
    EXPECT_EQ(Corner->geometry(), QRect(350, 230, 40, 20));
    EXPECT_EQ(Stretch->geometry(), QRect(10, 10, 380, 20));
}
