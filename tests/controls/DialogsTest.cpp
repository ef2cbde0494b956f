/*
 * Runs message dialogs through ShowMessageDialog and checks their buttons, keyboard handling,
 * accessibility, idle processor use and layout. ShowMessageDialog blocks in a modal loop until the
 * dialog ends. So each test uses WhenShown to install an action that runs once the dialog is
 * shown: it inspects the dialog, presses keys or buttons, and ends it. The action writes what it
 * sees into test locals captured by reference, and the test checks them after ShowMessageDialog
 * returns with its modal result.
 */
#include "FixtureRoot.h"
#include "GuiTest.h"
#include "Tesk.Dialogs.h"
#include "Toolkit.Application.h"
#include "Toolkit.StdCtrls.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>

#include <ctime>

#include <gtest/gtest.h>

namespace {

// The dialog's buttons, left to right.
QList<CButton *> ButtonsOf(CDialog *Dialog)
{
    // Only direct children of the form are searched, so a button placed inside another widget is
    // not returned. Sorting by x gives the on-screen order that the tests index with first() and
    // last().
    QList<CButton *> Buttons;
    for (QWidget *Child : Dialog->Form()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (auto *Button = dynamic_cast<CButton *>(Child))
            Buttons.append(Button);
    std::sort(Buttons.begin(), Buttons.end(), [](CButton *A, CButton *B) { return A->x() < B->x(); });
    return Buttons;
}

// The hook is static on CDialog, so TearDown clears it; otherwise a later test's dialog would run
// this test's action.
class DialogsTest : public ::testing::Test
{
protected:
    // Runs Act on the shown dialog once its modal loop runs.
    void WhenShown(std::function<void(CDialog *)> Act)
    {
        // Each call replaces the previous hook. Act's references to test locals stay valid,
        // because ShowMessageDialog returns only after the dialog has ended.
        CDialog::OnShowForTesting = [this, Act](CDialog *Dialog) {
            Seen = Dialog;
            // The 20 ms delay lets the modal loop start before Act runs. With the form as context
            // object, the timer is dropped if the form is destroyed first.
            QTimer::singleShot(20, Dialog->Form(), [Dialog, Act] { Act(Dialog); });
        };
    }
    void TearDown() override { CDialog::OnShowForTesting = nullptr; }
    TFixtureRoot Root;
    CDialog *Seen = nullptr;
};

} // namespace

TEST_F(DialogsTest, YesNoQuestion)
{
    QStringList Captions;
    bool YesIsDefault = false;
    WhenShown([&](CDialog *Dialog) {
        const QList<CButton *> Buttons = ButtonsOf(Dialog);
        for (CButton *Button : Buttons)
            Captions.append(Button->Text());
        // Yes must be the rightmost button and hold the default, while No, the leftmost, must not.
        YesIsDefault = Buttons.last()->Default && !Buttons.first()->Default;
        // Clicking Yes ends the modal loop, so ShowMessageDialog returns mrYes.
        Buttons.last()->Click();
    });
    EXPECT_EQ(ShowMessageDialog(QStringLiteral("Uninstall"), QStringLiteral("Remove this package?"), CMessageType::ctQuestion,
                                mbYes | mbNo),
              mrYes);
    EXPECT_EQ(Captions, QStringList({"No", "Yes"}));
    EXPECT_TRUE(YesIsDefault);
    EXPECT_EQ(LastMessageBeep(), 0x46u);
}

TEST_F(DialogsTest, OkCancelAndClosing)
{
    bool Roles = false;
    WhenShown([&](CDialog *Dialog) {
        const QList<CButton *> Buttons = ButtonsOf(Dialog); // Cancel, OK
        // Sorted by x, the buttons are Cancel then OK: OK must be the default, and Cancel must be
        // the cancel button carrying mrCancel.
        Roles = Buttons.size() == 2 && Buttons[1]->Default && Buttons[0]->Cancel && Buttons[0]->ModalResult == mrCancel;
        // Closing the window without pressing a button answers mrCancel.
        Dialog->Form()->Close();
    });
    EXPECT_EQ(ShowMessageDialog(QStringLiteral("Export"), QStringLiteral("Save the list?"), CMessageType::ctInformation,
                                mbOK | mbCancel),
              mrCancel);
    EXPECT_TRUE(Roles);
}

TEST_F(DialogsTest, EscapeAnswersWithTheButtonThatChangesNothing)
{
    // Escape as the keyboard sends it (carrying the character 27) goes to the focused button;
    // Space presses the focused button.
    struct Case
    {
        TMsgDlgButtons Buttons;
        int Key;
        int32_t Answer;
        // mrNone lets the dialog pick its own default; any other value is passed on as the
        // caller's chosen default.
        int32_t Default = mrNone;
    };
    // Escape answers Cancel when there is one, otherwise No, and OK when OK is the only button.
    // Space and Return press the focused button, which is Yes unless the caller made No the
    // default.
    const Case Cases[] = {
        {mbOK | mbCancel, Qt::Key_Escape, mrCancel},
        {mbYes | mbNo, Qt::Key_Escape, mrNo},
        {mbYes | mbNo | mbCancel, Qt::Key_Escape, mrCancel},
        {mbOK, Qt::Key_Escape, mrOk},
        {mbYes | mbNo, Qt::Key_Space, mrYes},      // the default button has the focus
        {mbYes | mbNo, Qt::Key_Space, mrNo, mrNo}, // a default the caller chose, with the focus
        {mbYes | mbNo, Qt::Key_Return, mrNo, mrNo},
    };
    for (const Case &C : Cases) {
        bool FocusOnAButton = false;
        WhenShown([&](CDialog *Dialog) {
            QWidget *Focused = Dialog->Form()->focusWidget();
            // With no focus widget, the default button is focused so the key has a target.
            // FocusOnAButton records whether a button held the focus.
            if (!Focused) {
                for (CButton *Button : ButtonsOf(Dialog))
                    if (Button->Default)
                        Button->setFocus();
                Focused = Dialog->Form()->focusWidget();
            }
            FocusOnAButton = dynamic_cast<CButton *>(Focused) != nullptr;
            const QString Text = C.Key == Qt::Key_Escape   ? QString(QChar(27))
                                 : C.Key == Qt::Key_Return ? QStringLiteral("\r")
                                                           : QStringLiteral(" ");
            QKeyEvent Key(QEvent::KeyPress, C.Key, Qt::NoModifier, Text);
            QCoreApplication::sendEvent(Focused, &Key);
            if (Dialog->Form()->ModalResult == mrNone) // the key did nothing: end the dialog with no answer
                Dialog->Form()->ModalResult = mrAbort;
        });
        // Only the buttons and the last argument, the chosen default, vary here; the arguments
        // between them keep the values the other tests use.
        EXPECT_EQ(ShowMessageDialog(QStringLiteral("Question"), QStringLiteral("Go on?"), CMessageType::ctQuestion, C.Buttons,
                                    CButtonPreset::cbprCustom, clWindow, WithFooter, ButtonColorOfPreset, OwnPresetOnly,
                                    C.Default),
                  C.Answer)
            << C.Buttons << " " << C.Key << " " << C.Default;
        EXPECT_TRUE(FocusOnAButton);
    }
}

TEST_F(DialogsTest, ABoxToTickComesBeforeYesAndNoKeyPressesYes)
{
    // The box ticked (or not), then keys as the keyboard sends them to the widget with the
    // focus, then (when the dialog still runs) Yes pressed by the way given.
    enum class TPress { None, Click, Space, Enter };
    struct Case
    {
        const char *What;
        bool Tick;
        QList<int> Keys;
        TPress Press;
        int32_t Answer;
    };
    // Yes stays disabled until the box is ticked, so clicking it earlier gives no answer. Once the
    // box is ticked, a click or Space presses Yes. In these cases Enter gives either No or
    // nothing, and never Yes.
    const Case Cases[] = {
        {"Enter answers No", false, {Qt::Key_Return}, TPress::None, mrNo},
        {"Escape answers No", false, {Qt::Key_Escape}, TPress::None, mrNo},
        {"Yes clicked without the tick does nothing", false, {}, TPress::Click, mrAbort},
        {"ticked, Enter answers No", true, {Qt::Key_Return}, TPress::None, mrNo},
        {"ticked, Tab to Yes and Enter does nothing", true, {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Return}, TPress::None, mrAbort},
        {"ticked, Enter on Yes does nothing", true, {}, TPress::Enter, mrAbort},
        {"ticked, Yes clicked", true, {}, TPress::Click, mrYes},
        {"ticked, Space on Yes", true, {}, TPress::Space, mrYes},
    };
    for (const Case &C : Cases) {
        bool YesWasOff = false;
        WhenShown([&](CDialog *Dialog) {
            CButton *Yes = nullptr;
            for (CButton *Button : ButtonsOf(Dialog))
                if (Button->Text() == QLatin1String("Yes"))
                    Yes = Button;
            // Checked before anything is pressed: a Yes button exists, it is disabled, and an
            // unticked confirm box is shown.
            YesWasOff = Yes && !Yes->isEnabled() && Dialog->ConfirmBox() && !Dialog->ConfirmBox()->Checked();
            auto Send = [&](QWidget *To, int Key) {
                const QString Text = Key == Qt::Key_Escape   ? QString(QChar(27))
                                     : Key == Qt::Key_Return ? QStringLiteral("\r")
                                     : Key == Qt::Key_Space  ? QStringLiteral(" ")
                                                             : QString();
                QKeyEvent Event(QEvent::KeyPress, Key, Qt::NoModifier, Text);
                QCoreApplication::sendEvent(To, &Event);
            };
            // Space sent to the box ticks it, as a keyboard user would.
            if (C.Tick)
                Send(Dialog->ConfirmBox(), Qt::Key_Space);
            // Keys are sent only while there is no answer yet. Each key goes to the focus widget,
            // or to the form when nothing has focus.
            for (const int Key : C.Keys)
                if (Dialog->Form()->ModalResult == mrNone)
                    Send(Dialog->Form()->focusWidget() ? Dialog->Form()->focusWidget() : Dialog->Form(), Key);
            // Yes is pressed only while the dialog still runs. For Space or Enter it is focused
            // first so the key reaches it.
            if (Dialog->Form()->ModalResult == mrNone && Yes) {
                if (C.Press == TPress::Click)
                    Yes->Click();
                else if (C.Press != TPress::None) {
                    Yes->setFocus();
                    Send(Yes, C.Press == TPress::Space ? Qt::Key_Space : Qt::Key_Return);
                }
            }
            if (Dialog->Form()->ModalResult == mrNone) // nothing answered: end the dialog with no answer
                Dialog->Form()->ModalResult = mrAbort;
        });
        // No is passed as the default. With the trailing string given, the dialog has a confirm
        // box to tick.
        EXPECT_EQ(ShowMessageDialog(QStringLiteral("Uninstall"), QStringLiteral("Uninstall these 3,000 packages?"),
                                    CMessageType::ctQuestion, mbYes | mbNo, CButtonPreset::cbprCustom, clWindow, WithFooter,
                                    ButtonColorOfPreset, OwnPresetOnly, mrNo,
                                    QStringLiteral("Yes, uninstall all 3,000 packages")),
                  C.Answer)
            << C.What;
        EXPECT_TRUE(YesWasOff) << C.What;
    }
    // The box stands between the text and the buttons, inside the window.
    WhenShown([&](CDialog *Dialog) {
        const QRect Box = Dialog->ConfirmBox()->geometry();
        EXPECT_GE(Box.top(), Dialog->Prompt()->geometry().bottom()) << "below the text";
        for (CButton *Button : ButtonsOf(Dialog))
            EXPECT_LT(Box.bottom(), Button->y()) << "above the buttons";
        EXPECT_LE(Box.right(), Dialog->Form()->width());
        Dialog->Form()->Close();
    });
    ShowMessageDialog(QStringLiteral("Uninstall"), QStringLiteral("Sure?"), CMessageType::ctQuestion, mbYes | mbNo,
                      CButtonPreset::cbprCustom, clWindow, WithFooter, ButtonColorOfPreset, OwnPresetOnly, mrNo,
                      QStringLiteral("Yes, uninstall all 3,000 packages"));
}

TEST_F(DialogsTest, AScreenReaderReadsADialogByItsTitleAndText)
{
    QAccessibleInterface *Read = nullptr;
    QString Name, Description;
    QAccessible::Role Role = QAccessible::NoRole;
    WhenShown([&](CDialog *Dialog) {
        // The form's accessible interface must give the Dialog role, the title as its name and the
        // message as its description.
        Read = QAccessible::queryAccessibleInterface(Dialog->Form());
        Role = Read->role();
        Name = Read->text(QAccessible::Name);
        Description = Read->text(QAccessible::Description);
        Dialog->Form()->Close();
    });
    ShowMessageDialog(QStringLiteral("Unable to uninstall"), QStringLiteral("It is still installed."), CMessageType::ctError, mbOK);
    EXPECT_EQ(Role, QAccessible::Dialog);
    EXPECT_EQ(Name, QStringLiteral("Unable to uninstall"));
    EXPECT_EQ(Description, QStringLiteral("It is still installed."));
}

TEST_F(DialogsTest, AnOpenDialogSleepsUntilSomethingHappens)
{
    // Over a second in which nobody touches an open dialog, its loop waits for events: the
    // user-interface thread uses a few milliseconds of processor time, not the whole second.
    auto ThreadTime = [] {
        // CLOCK_THREAD_CPUTIME_ID measures processor time of the calling thread only. It is turned
        // into milliseconds as seconds times 1000 plus nanoseconds divided by a million.
        timespec T{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &T);
        return T.tv_sec * 1000.0 + T.tv_nsec / 1e6;
    };
    // Starting below zero makes the EXPECT_GE fail if the timers never run.
    double Used = -1;
    // The hook is set directly because the measurement needs two nested timers; TearDown still
    // clears it.
    CDialog::OnShowForTesting = [&](CDialog *Dialog) {
        // The first 200 ms are left out so the paints of the showing are not measured. The inner
        // timer measures the next second and then closes the dialog.
        QTimer::singleShot(200, Dialog->Form(), [&, Dialog] { // after the showing's paints
            const double Start = ThreadTime();
            QTimer::singleShot(1000, Dialog->Form(), [&, Dialog, Start] {
                Used = ThreadTime() - Start;
                Dialog->Form()->Close();
            });
        });
    };
    ShowMessageDialog(QStringLiteral("Idle"), QStringLiteral("Nobody answers."), CMessageType::ctInformation, mbOK);
    EXPECT_GE(Used, 0);
    // 250 ms out of one idle second allows for the timers' own work but fails a loop that keeps
    // the processor busy.
    EXPECT_LT(Used, 250) << "milliseconds of processor time in one idle second";
}

TEST_F(DialogsTest, NoButtonsStillShowsTheFooter)
{
    bool FooterShown = false;
    int Count = -1;
    WhenShown([&](CDialog *Dialog) {
        Count = static_cast<int>(ButtonsOf(Dialog).size());
        // The footer must exist and be visible even with no buttons in it.
        FooterShown = Dialog->Footer() && Dialog->Footer()->isVisible();
        Dialog->Form()->Close();
    });
    // A button set of 0 gives no buttons, and closing the form answers mrCancel.
    EXPECT_EQ(ShowMessageDialog(QStringLiteral("Note"), QStringLiteral("Nothing to press."), CMessageType::ctStar, 0), mrCancel);
    EXPECT_EQ(Count, 0);
    EXPECT_TRUE(FooterShown);
}

TEST_F(DialogsTest, TextWidthFollowsTheLength)
{
    struct Case { int Length, Units; };
    // Per this table, the prompt's maximum width in horizontal dialog units equals the length up
    // to 63 characters, is five less at 64 and 80, and is 62 at 81 and 200. Widths are compared as
    // units times the pixels in one unit.
    for (const Case &C : {Case{63, 63}, Case{64, 59}, Case{80, 75}, Case{81, 62}, Case{200, 62}}) {
        int MaxWidth = 0, Unit = 0;
        WhenShown([&](CDialog *Dialog) {
            MaxWidth = Dialog->Prompt()->MaxWidth();
            Unit = Dialog->DialogUnits().x();
            Dialog->Form()->Close();
        });
        // The text is C.Length letters with no spaces, so only its length affects the width.
        ShowMessageDialog(QStringLiteral("T"), QString(C.Length, QLatin1Char('x')), CMessageType::ctInformation, mbOK);
        EXPECT_EQ(MaxWidth, C.Units * Unit) << C.Length;
    }
}

TEST_F(DialogsTest, DarkColourWhiteTitleAndWideButtonRows)
{
    TColor Title = 0;
    int Left = -1, Offset = 0;
    WhenShown([&](CDialog *Dialog) {
        Title = Dialog->Form()->CustomTitleBar.ForegroundColor;
        Left = ButtonsOf(Dialog).first()->x();
        Offset = Dialog->DialogUnits().y() / 3;
        Dialog->Form()->Close();
    });
    // The dark background 0x202020 must turn the title bar text white, and the large button set
    // given here makes the row wide.
    ShowMessageDialog(QStringLiteral("Many"), QStringLiteral("Short."), CMessageType::ctWarning, 0x0FFF, CButtonPreset::cbprCustom,
                      0x202020);
    EXPECT_EQ(Title, clWhite);
    // Even so, the leftmost button must start no further left than a third of a vertical dialog
    // unit, less one pixel.
    EXPECT_GE(Left, Offset - 1);
}

TEST_F(DialogsTest, ATextLongerThanTheScreenShowsItsFirstLinesAndKeepsTheButtonsOnIt)
{
    // 16 KiB of an error text: the window is no taller than the screen, the OK button lies
    // inside it, and the text shows its first lines.
    QString Text;
    // Numbered lines are appended until the text reaches 16 KiB.
    for (int I = 0; Text.size() < 16 * 1024; ++I)
        Text += QStringLiteral("Remove-AppxPackage : line %1 of an error that goes on and on\n").arg(I);
    // The available geometry leaves out reserved areas of the screen, such as task bars; it is the
    // limit the window height must keep within.
    const QRect Screen = QGuiApplication::primaryScreen()->availableGeometry();
    int32_t Height = 0;
    QRect Ok, Prompt;
    WhenShown([&](CDialog *Dialog) {
        Height = Dialog->Form()->height();
        Ok = ButtonsOf(Dialog).value(0)->geometry();
        Prompt = Dialog->Prompt()->geometry();
        Dialog->Form()->Close();
    });
    ShowMessageDialog(QStringLiteral("Unable to uninstall"), Text, CMessageType::ctError, mbOK);
    EXPECT_LE(Height, Screen.height());
    // A height above half the screen shows the window was not shrunk. The prompt ending above OK
    // keeps the button below the text and inside the window.
    EXPECT_GT(Height, Screen.height() / 2);
    EXPECT_LE(Ok.bottom(), Height);
    EXPECT_LE(Prompt.bottom(), Ok.top());
}
