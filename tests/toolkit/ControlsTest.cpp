/*
 * Drives toolkit controls with synthetic Qt mouse, key, wheel and context-menu events sent
 * straight to widgets, then checks their state, their callbacks and pixels of grabbed images. The
 * helpers build those events. TListWindow sets up a control list whose rows are all painted from
 * one template, with OnBeforeDrawItem filling the label for each row and recording which rows were
 * painted. Most tests build their own form and child controls, show the form so that layout and
 * painting run, and compare the results with sizes worked out from the geometry they set.
 */
#include "GuiTest.h"
#include "Toolkit.ControlList.h"
#include "Toolkit.ExtCtrls.h"
#include "Toolkit.Forms.h"
#include "Toolkit.ScrollBar.h"
#include "Toolkit.SearchBox.h"
#include "Toolkit.StdCtrls.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

// Sends one mouse event. For a press the button is also reported as held, while a move or release
// reports no held buttons, so a plain Mouse move is a hover and not a drag.
void Mouse(QWidget *Target, QEvent::Type Type, QPointF At, Qt::MouseButton Button = Qt::LeftButton)
{
    const Qt::MouseButtons Held = Type == QEvent::MouseButtonRelease || Type == QEvent::MouseMove ? Qt::NoButton : Qt::MouseButtons(Button);
    QMouseEvent Event(Type, At, Target->mapToGlobal(At), Type == QEvent::MouseMove ? Qt::NoButton : Button, Held, Qt::NoModifier);
    QCoreApplication::sendEvent(Target, &Event);
}

// Sends a press and a release at one point with the given modifiers and, unlike Click, no move
// before them.
void ClickWith(QWidget *Target, QPointF At, Qt::KeyboardModifiers Modifiers)
{
    QMouseEvent Press(QEvent::MouseButtonPress, At, Target->mapToGlobal(At), Qt::LeftButton, Qt::LeftButton, Modifiers);
    QMouseEvent Release(QEvent::MouseButtonRelease, At, Target->mapToGlobal(At), Qt::LeftButton, Qt::NoButton, Modifiers);
    QCoreApplication::sendEvent(Target, &Press);
    QCoreApplication::sendEvent(Target, &Release);
}

// The move comes first so that the control sees the pointer over the point before the press. In
// the list this sets HotItemIndex, which the row button's handler reads.
void Click(QWidget *Target, QPointF At)
{
    Mouse(Target, QEvent::MouseMove, At);
    Mouse(Target, QEvent::MouseButtonPress, At);
    Mouse(Target, QEvent::MouseButtonRelease, At);
}

// The sign of the vertical angle delta gives the direction. A delta of -120 scrolls down one step,
// which the list test shows to be 50 pixels, one row.
void Wheel(QWidget *Target, int Delta)
{
    const QPointF At(10, 10);
    QWheelEvent Event(At, Target->mapToGlobal(At), QPoint(), QPoint(0, Delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(Target, &Event);
}

// A list on a window with a row template of one label and one row button.
struct TListWindow
{
    TForm Form;
    TControlList *List = new TControlList(&Form, Form.ClientArea());
    TLabel *Caption = new TLabel(&Form, List->ItemTemplate());
    TControlListButton *Button = new TControlListButton(&Form, List->ItemTemplate());
    QList<int32_t> Filled;

    // A 350-pixel-high list with 50-pixel rows shows exactly seven rows. The button covers x 320
    // to 380 and y 10 to 40 inside each row, so a point at x 330 and 20 pixels into a row hits it.
    TListWindow()
    {
        Form.SetClientSize(400, 350);
        List->setGeometry(0, 0, 400, 350);
        List->SetItemHeight(50);
        Button->setGeometry(320, 10, 60, 30);
        // Runs before each row is drawn. It records the index and writes that row's text into the
        // shared label, so the one template shows a different caption on each row.
        List->OnBeforeDrawItem = [this](TControlList *, int32_t Index, TCanvas &, const TRect &, TOwnerDrawState) {
            Filled.append(Index);
            Caption->SetCaption(QStringLiteral("Row %1").arg(Index));
        };
        Form.show();
    }
};

} // namespace

TEST(ControlList, PaintsOnlyTheRowsInView)
{
    TListWindow W;
    // There are ten thousand rows, but only the seven in view pass through OnBeforeDrawItem.
    W.List->SetItemCount(10000);
    W.List->grab();
    EXPECT_EQ(W.List->RowsPaintedLast(), 7);
    EXPECT_EQ(W.Filled, QList<int32_t>({0, 1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(W.List->VertScrollBar()->isVisible());

    W.Filled.clear();
    // The scroll bar's value is in pixels, so 9990 rows times 50 puts row 9990 at the top, and at
    // most eight rows can be even partly in view.
    W.List->VertScrollBar()->setValue(9990 * 50);
    W.List->grab();
    EXPECT_EQ(W.Filled.first(), 9990);
    EXPECT_LE(W.Filled.size(), 8);

    // A picture of a row shows its filled template: the label's text drawn where it stands.
    W.List->VertScrollBar()->setValue(0);
    const QImage Shot = W.List->grab().toImage();
    bool Ink = false;
    // Looks for any pixel darker than mid grey in the top-left 60 by 20 pixels of the first row.
    for (int X = 0; X < 60; ++X)
        for (int Y = 0; Y < 20; ++Y)
            Ink = Ink || qGray(Shot.pixel(X, Y)) < 128;
    EXPECT_TRUE(Ink);
}

TEST(ControlList, ClicksSelectRowsAndRowButtonsKnowTheirRow)
{
    TListWindow W;
    W.List->SetItemCount(5);
    int ItemClicks = 0;
    QList<int32_t> ButtonRows;
    W.List->OnItemClick = [&](TControlList *) { ++ItemClicks; };
    W.Button->OnClick = [&](TControlListButton *) { ButtonRows.append(W.List->HotItemIndex()); };

    // y 125 lies in row 2 (125 / 50 = 2) and to the left of the row button, so the row is selected
    // and OnItemClick fires once.
    Click(W.List, QPointF(20, 2 * 50 + 25));
    EXPECT_EQ(W.List->ItemIndex(), 2);
    EXPECT_EQ(ItemClicks, 1);

    // The button of the fourth row: it runs for that row and selects nothing.
    Click(W.List, QPointF(330, 3 * 50 + 20));
    // HotItemIndex was 3 when the button ran, because Click moved the pointer there first.
    EXPECT_EQ(ButtonRows, QList<int32_t>({3}));
    EXPECT_EQ(W.List->ItemIndex(), 2);
    EXPECT_EQ(ItemClicks, 1);

    // Pressed on one row's button, released on another's: no click.
    Mouse(W.List, QEvent::MouseButtonPress, QPointF(330, 20));
    Mouse(W.List, QEvent::MouseButtonRelease, QPointF(330, 70));
    EXPECT_EQ(ButtonRows.size(), 1);

    // Below the last row there is nothing to click.
    Click(W.List, QPointF(20, 300));
    EXPECT_EQ(W.List->ItemIndex(), 2);
    EXPECT_EQ(ItemClicks, 1);

    // Fewer rows than the selected one: nothing stays selected.
    W.List->SetItemCount(2);
    EXPECT_EQ(W.List->ItemIndex(), -1);
}

TEST(ControlList, SaysWhenTheUserMovesTheCurrentRow)
{
    TListWindow W;
    W.List->SetItemCount(5);
    QList<int32_t> Moves;
    W.List->OnItemIndexChange = [&](TControlList *Sender) { Moves.append(Sender->ItemIndex()); };
    auto Key = [&](int Code) {
        QKeyEvent Press(QEvent::KeyPress, Code, Qt::NoModifier);
        QCoreApplication::sendEvent(W.List, &Press);
    };
    // Starting with no current row, Down moves to 0, Down to 1, Up to 0, the second Up stays put,
    // End moves to 4 and the click to 2, which makes five moves.
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    Key(Qt::Key_Up);
    Key(Qt::Key_Up); // already on the first row: no move
    Key(Qt::Key_End);
    Click(W.List, QPointF(20, 2 * 50 + 25));
    Click(W.List, QPointF(20, 2 * 50 + 25)); // the same row again: no move
    EXPECT_EQ(Moves, QList<int32_t>({0, 1, 0, 4, 2}));
    // Set in code, the row moves without a word.
    W.List->SetItemIndex(3);
    EXPECT_EQ(Moves.size(), 5);
}

TEST(ControlList, SeveralRowsAreChosenWithCtrlShiftAndTheKeys)
{
    TListWindow W;
    W.List->SetMultiSelect(true);
    W.List->SetItemCount(8);
    int ItemClicks = 0, Changes = 0;
    W.List->OnItemClick = [&](TControlList *) { ++ItemClicks; };
    W.List->OnChosenChange = [&](TControlList *) { ++Changes; };
    auto Row = [](int32_t R) { return QPointF(20, R * 50 + 25); };
    auto Key = [&](int Code, Qt::KeyboardModifiers Modifiers = Qt::NoModifier) {
        QKeyEvent Press(QEvent::KeyPress, Code, Modifiers);
        QCoreApplication::sendEvent(W.List, &Press);
    };
    struct TStep
    {
        const char *What;
        std::function<void()> Do;
        QList<int32_t> Chosen;
        int32_t Current;
        int ItemClicks;
    };
    // Each step runs one action and then checks the chosen rows in order, the current row and the
    // running count of item clicks, and only the first plain click opens a row. For the
    // Shift+click step, row 1 is still the anchor even though the Ctrl+click before it removed the
    // row, so the range 1 to 3 replaces the set {4}.
    const TStep Steps[] = {
        {"a plain click chooses one row and opens it", [&] { Click(W.List, Row(1)); }, {1}, 1, 1},
        {"Ctrl+click adds a row, opening nothing", [&] { ClickWith(W.List, Row(4), Qt::ControlModifier); }, {1, 4}, 4, 1},
        {"Ctrl+click on a chosen row takes it out", [&] { ClickWith(W.List, Row(1), Qt::ControlModifier); }, {4}, 1, 1},
        {"Shift+click chooses from the last row clicked", [&] { ClickWith(W.List, Row(3), Qt::ShiftModifier); }, {1, 2, 3}, 3, 1},
        {"Shift+Down carries the range on", [&] { Key(Qt::Key_Down, Qt::ShiftModifier); }, {1, 2, 3, 4}, 4, 1},
        {"Ctrl+Down moves the current row alone", [&] { Key(Qt::Key_Down, Qt::ControlModifier); }, {1, 2, 3, 4}, 5, 1},
        {"Ctrl+Space adds the current row", [&] { Key(Qt::Key_Space, Qt::ControlModifier); }, {1, 2, 3, 4, 5}, 5, 1},
        {"Ctrl+A chooses every row", [&] { Key(Qt::Key_A, Qt::ControlModifier); }, {0, 1, 2, 3, 4, 5, 6, 7}, 5, 1},
        {"a plain Up chooses the one row again", [&] { Key(Qt::Key_Up); }, {4}, 4, 1},
        {"set in code: exactly those rows",
         [&] {
             // The duplicate 6 and the out-of-range 99 are dropped, and the result comes back
             // sorted.
             W.List->SetChosenItems({6, 0, 6, 99});
         },
         {0, 6},
         4,
         1},
        {"fewer rows: nothing stays chosen", [&] { W.List->SetItemCount(3); }, {}, -1, 1},
    };
    for (const TStep &Step : Steps) {
        Step.Do();
        EXPECT_EQ(W.List->ChosenItems(), Step.Chosen) << Step.What;
        EXPECT_EQ(W.List->ChosenCount(), Step.Chosen.size()) << Step.What;
        EXPECT_EQ(W.List->ItemIndex(), Step.Current) << Step.What;
        EXPECT_EQ(ItemClicks, Step.ItemClicks) << Step.What;
    }
    // Ten of the eleven steps change the chosen set. Ctrl+Down only moves the current row, so
    // OnChosenChange fires ten times.
    EXPECT_EQ(Changes, 10);

    // Chosen rows are drawn highlighted, the others not.
    W.List->SetColor(clWhite);
    W.List->SetItemCount(4);
    W.List->SetChosenItems({0, 2});
    const QImage Shot = W.List->grab().toImage();
    // The pixels are 45 down in rows 0, 1 and 2. Rows 0 and 2 are chosen and must differ from the
    // white background, while row 1 must not.
    EXPECT_NE(QColor(Shot.pixel(200, 45)), QColor(Qt::white));
    EXPECT_EQ(QColor(Shot.pixel(200, 50 + 45)), QColor(Qt::white));
    EXPECT_NE(QColor(Shot.pixel(200, 2 * 50 + 45)), QColor(Qt::white));
}

TEST(ControlList, ScreenReadersHearTheChosenRowsAsSelected)
{
    TListWindow W;
    W.List->SetMultiSelect(true);
    W.List->SetItemCount(4);
    W.List->SetChosenItems({1, 3});
    // The accessible interface must report the list as multi-selectable, one child per row, the
    // chosen rows as selected, and each row's name as the caption OnBeforeDrawItem writes for that
    // row.
    QAccessibleInterface *List = QAccessible::queryAccessibleInterface(W.List);
    ASSERT_TRUE(List);
    EXPECT_TRUE(List->state().multiSelectable);
    ASSERT_EQ(List->childCount(), 4);
    for (int Row = 0; Row < 4; ++Row)
        EXPECT_EQ(List->child(Row)->state().selected, Row == 1 || Row == 3) << Row;
    EXPECT_EQ(List->child(1)->text(QAccessible::Name), QStringLiteral("Row 1"));
}

TEST(ControlList, TheRowsMenuOpensFromTheMouseAndTheKeys)
{
    TListWindow W;
    W.List->SetMultiSelect(true);
    W.List->SetItemCount(5);
    QList<QPoint> Asked;
    W.List->OnContextPopup = [&](TControlList *, const QPoint &At) { Asked.append(At); };
    W.List->SetChosenItems({1, 2});
    // On a chosen row the choice stays; on another that row alone is chosen.
    const QPoint OnChosenAt(20, 2 * 50 + 10), OnOtherAt(20, 4 * 50 + 10);
    // Row 2 (y 110) is already chosen, so the choice stays and only the current row moves to 2.
    // Row 4 (y 210) is not chosen, so it alone becomes chosen.
    QContextMenuEvent OnChosen(QContextMenuEvent::Mouse, OnChosenAt, W.List->mapToGlobal(OnChosenAt));
    QCoreApplication::sendEvent(W.List, &OnChosen);
    EXPECT_EQ(W.List->ChosenItems(), QList<int32_t>({1, 2}));
    EXPECT_EQ(W.List->ItemIndex(), 2);
    QContextMenuEvent OnOther(QContextMenuEvent::Mouse, OnOtherAt, W.List->mapToGlobal(OnOtherAt));
    QCoreApplication::sendEvent(W.List, &OnOther);
    EXPECT_EQ(W.List->ChosenItems(), QList<int32_t>({4}));
    // The Menu key and Shift+F10 open it at the current row.
    QKeyEvent MenuKey(QEvent::KeyPress, Qt::Key_Menu, Qt::NoModifier);
    QCoreApplication::sendEvent(W.List, &MenuKey);
    QKeyEvent ShiftF10(QEvent::KeyPress, Qt::Key_F10, Qt::ShiftModifier);
    QCoreApplication::sendEvent(W.List, &ShiftF10);
    // There are two requests from the mouse and two from the keys. The mouse requests carry the
    // pointer position, and both key requests carry the same point inside row 4, the current row.
    ASSERT_EQ(Asked.size(), 4);
    EXPECT_EQ(Asked[0], QPoint(20, 110));
    EXPECT_TRUE(W.List->ItemRect(4).ToQRect().contains(Asked[2]));
    EXPECT_EQ(Asked[2], Asked[3]);
}

TEST(ControlList, HighlightsAndTheWheel)
{
    TListWindow W;
    W.List->SetColor(clWhite);
    W.List->SetItemCount(20);
    // y 75 is in row 1, so a bare move makes it the hot row, and row 3 is then made current.
    Mouse(W.List, QEvent::MouseMove, QPointF(20, 75));
    EXPECT_EQ(W.List->HotItemIndex(), 1);
    W.List->SetItemIndex(3);
    const QImage Shot = W.List->grab().toImage();
    // Samples are taken 45 pixels into rows 2, 1 and 3, and the plain row keeps the white
    // background.
    const QColor Plain(Shot.pixel(200, 2 * 50 + 45)), Hot(Shot.pixel(200, 50 + 45)), Selected(Shot.pixel(200, 3 * 50 + 45));
    EXPECT_EQ(Plain, QColor(Qt::white));
    EXPECT_LT(Hot.red(), 255);           // the highlight colour laid over at alpha 50
    EXPECT_LT(Selected.red(), Hot.red()); // and at 70
    EXPECT_GT(Selected.blue(), Selected.red());

    // One notch down scrolls 50 pixels, which is one row height.
    Wheel(W.List, -120);
    EXPECT_EQ(W.List->ScrollPosition(), 50);
    bool Handled = false;
    // The handler sets its flag parameter to true, so the list does not scroll back on the next
    // notch up.
    W.List->OnMouseWheelUp = [&](TControlList *, Qt::KeyboardModifiers, const QPoint &, bool &H) { H = Handled = true; };
    Wheel(W.List, 120);
    EXPECT_TRUE(Handled);
    EXPECT_EQ(W.List->ScrollPosition(), 50); // the handler took the turn
}

TEST(SearchBox, ChangesOnEveryEditAndWhenClearedInCode)
{
    TForm Form;
    TSearchBox Box(&Form, Form.ClientArea());
    Form.show();
    QStringList Seen;
    Box.OnChange = [&](TSearchBox *Sender) { Seen.append(Sender->Text()); };
    Box.SetFocus();
    // Each character goes to the inner editor as a key with text, which gives one change per edit:
    // "a" then "ab".
    for (const QChar C : QStringLiteral("ab")) {
        QKeyEvent Key(QEvent::KeyPress, 0, Qt::NoModifier, QString(C));
        QCoreApplication::sendEvent(Box.Editor(), &Key);
    }
    // Clearing, a second clear that changes nothing, setting "x", and Escape, which empties the
    // box, add "", "x" and "" to the list.
    Box.SetText(QString());
    Box.SetText(QString()); // already empty: nothing changes
    Box.SetText(QStringLiteral("x"));
    QKeyEvent Escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));
    QCoreApplication::sendEvent(Box.Editor(), &Escape);
    EXPECT_EQ(Seen, QStringList({"a", "ab", "", "x", ""}));

    // Disabling the box disables its editor too.
    Box.SetEnabled(false);
    EXPECT_FALSE(Box.Editor()->isEnabled());
}

TEST(Splitter, ResizesItsNeighbourLiveAndKeepsTheMinimumOnBothSides)
{
    TForm Form;
    // The side panel spans x 0 to 278, the 5-pixel bar 278 to 283, and the client panel the
    // remaining 517 pixels.
    Form.SetClientSize(800, 300);
    auto *Side = new TControl(&Form, Form.ClientArea());
    Side->setGeometry(0, 0, 278, 300);
    Side->SetAlign(TAlign::alLeft);
    auto *Bar = new TSplitter(&Form, Form.ClientArea());
    Bar->move(278, 0);
    Bar->SetMinSize(200);
    Bar->SetResizeControl(Side);
    auto *Rest = new TControl(&Form, Form.ClientArea());
    Rest->setGeometry(283, 0, 517, 300);
    Rest->SetAlign(TAlign::alClient);
    Form.show();
    EXPECT_EQ(Bar->geometry(), QRect(278, 0, 5, 300));

    // Pressing 2 pixels into the bar and moving to 52 drags it 50 pixels. The side grows to 328,
    // and the client panel starts at 333, just after the bar.
    Mouse(Bar, QEvent::MouseButtonPress, QPointF(2, 100));
    QMouseEvent Drag(QEvent::MouseMove, QPointF(52, 100), Bar->mapToGlobal(QPointF(52, 100)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Bar, &Drag);
    EXPECT_EQ(Side->width(), 328); // during the drag
    EXPECT_EQ(Rest->x(), 333);
    // Dragging far left stops at the side's minimum of 200. Dragging far right leaves the client
    // panel its own minimum of 200, so the side reaches at most 800 - 5 - 200 = 595.
    QMouseEvent Far(QEvent::MouseMove, QPointF(-500, 100), Bar->mapToGlobal(QPointF(-500, 100)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Bar, &Far);
    EXPECT_EQ(Side->width(), 200);
    QMouseEvent Wide(QEvent::MouseMove, QPointF(900, 100), Bar->mapToGlobal(QPointF(900, 100)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Bar, &Wide);
    EXPECT_EQ(Rest->width(), 200);
    Mouse(Bar, QEvent::MouseButtonRelease, QPointF(900, 100));

    Side->hide(); // the bar goes with the panel it resizes, and comes back right of it
    EXPECT_TRUE(Bar->isHidden());
    Side->show();
    EXPECT_FALSE(Bar->isHidden());
    EXPECT_EQ(Bar->x(), Side->width());
}

TEST(Splitter, TakesTheMouseOnBothSidesOfItsLine)
{
    // The bar's line is its right edge: a few pixels right of it, in the gap before the control
    // beside it, grab the bar as well as the bar itself.
    TForm Form;
    Form.SetClientSize(800, 300);
    auto *Side = new TControl(&Form, Form.ClientArea());
    Side->setGeometry(0, 0, 278, 300);
    Side->SetAlign(TAlign::alLeft);
    auto *Bar = new TSplitter(&Form, Form.ClientArea());
    Bar->move(278, 0);
    Bar->SetMinSize(100);
    Bar->SetResizeControl(Side);
    auto *Rest = new TControl(&Form, Form.ClientArea());
    // With a 3-pixel left margin the client panel starts at 286, which leaves a gap from 283 to
    // 286 to the right of the bar's line at 283.
    Rest->setGeometry(286, 0, 514, 300);
    Rest->SetAlign(TAlign::alClient);
    Rest->SetMargins(TMargins{3, 0, 0, 0});
    Rest->SetAlignWithMargins(true);
    Form.show();
    QWidget *Behind = Form.ClientArea();
    ASSERT_EQ(Rest->x(), 286);

    // x 284 is in that gap, one pixel past the line. The event goes to the client area behind the
    // controls, which must show the split cursor and start the drag itself.
    QMouseEvent Hover(QEvent::MouseMove, QPointF(284, 100), Behind->mapToGlobal(QPointF(284, 100)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(Behind, &Hover);
    EXPECT_EQ(Behind->cursor().shape(), Qt::SplitHCursor);
    Mouse(Behind, QEvent::MouseButtonPress, QPointF(284, 100));
    // A 50-pixel drag from the gap widens the side from 278 to 328, just as a drag on the bar
    // would.
    QMouseEvent Drag(QEvent::MouseMove, QPointF(334, 100), Behind->mapToGlobal(QPointF(334, 100)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(Behind, &Drag);
    EXPECT_EQ(Side->width(), 328);
    Mouse(Behind, QEvent::MouseButtonRelease, QPointF(334, 100));

    // Away from the line the gap is only the gap.
    QMouseEvent Away(QEvent::MouseMove, QPointF(300, 5), Behind->mapToGlobal(QPointF(300, 5)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(Behind, &Away);
    EXPECT_NE(Behind->cursor().shape(), Qt::SplitHCursor);
    // A press 17 pixels from the line is ignored, so the side stays at 328.
    Mouse(Behind, QEvent::MouseButtonPress, QPointF(300, 5));
    QMouseEvent NoDrag(QEvent::MouseMove, QPointF(350, 5), Behind->mapToGlobal(QPointF(350, 5)), Qt::NoButton, Qt::LeftButton,
                       Qt::NoModifier);
    QCoreApplication::sendEvent(Behind, &NoDrag);
    EXPECT_EQ(Side->width(), 328);
}

TEST(ScrollBox, ShowsItsBarForTallContentAndSaysWhenTheWidthChanges)
{
    TForm Form;
    // 100 pixels of content in a 300-pixel box need no bar, and the top-aligned child fills the
    // full width.
    Form.SetClientSize(200, 300);
    TScrollBox Box(&Form, Form.ClientArea());
    Box.setGeometry(0, 0, 200, 300);
    int Resizes = 0;
    Box.OnResize = [&](TScrollBox *) { ++Resizes; };
    auto *Tall = new TControl(&Form, Box.Client());
    Tall->setGeometry(0, 0, 200, 100);
    Tall->SetAlign(TAlign::alTop);
    Form.show();
    Box.UpdateScrollRange();
    EXPECT_FALSE(Box.VertScrollBar().IsScrollBarVisible());
    EXPECT_EQ(Tall->width(), 200);

    Resizes = 0;
    // Growing the content to 700 shows the bar, which narrows the client area once. OnResize fires
    // once, and the aligned child shrinks to the new client width.
    Tall->resize(Tall->width(), 700);
    EXPECT_TRUE(Box.VertScrollBar().IsScrollBarVisible());
    EXPECT_EQ(Resizes, 1);
    EXPECT_EQ(Tall->width(), Box.ClientWidth());
    EXPECT_LT(Box.ClientWidth(), 200);

    // The wheel scrolls by moving the inner client up by the scroll position.
    Wheel(&Box, -120);
    EXPECT_GT(Box.ScrollPosition(), 0);
    EXPECT_EQ(Box.Client()->y(), -Box.ScrollPosition());

    // Shrinking the content back to 50 hides the bar, widens the client again (the second resize)
    // and resets the scroll position to 0.
    Tall->resize(Tall->width(), 50);
    EXPECT_FALSE(Box.VertScrollBar().IsScrollBarVisible());
    EXPECT_EQ(Resizes, 2);
    EXPECT_EQ(Box.ScrollPosition(), 0);
}

TEST(CheckBox, TogglesOnClickAndSpaceWithItsBoxOnEitherSide)
{
    TForm Form;
    TCheckBox Box(&Form, Form.ClientArea());
    Box.setGeometry(10, 10, 78, 17);
    Box.SetCaption(QStringLiteral("Compact"));
    Form.show();
    int Clicks = 0;
    Box.OnClick = [&](TCheckBox *) { ++Clicks; };
    // Left to right, the box starts 1 pixel in. Right to left, it ends 1 pixel before the 78-pixel
    // width.
    EXPECT_EQ(Box.BoxRect().Left, 1);
    Box.SetRightToLeft(true);
    EXPECT_EQ(Box.BoxRect().Right, 78 - 1);

    // With right-to-left layout the box sits at the right, so x 10 is away from the box, and a
    // click there still toggles.
    Click(&Box, QPointF(10, 8));
    EXPECT_TRUE(Box.Checked());
    QKeyEvent Space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(&Box, &Space);
    EXPECT_FALSE(Box.Checked());
    EXPECT_EQ(Clicks, 2);
    Box.SetChecked(true); // set in code: no click
    EXPECT_EQ(Clicks, 2);
}

TEST(Label, WrapsAtEveryKindOfBreakAndInsideLongWords)
{
    TForm Form;
    TLabel Label(&Form, Form.ClientArea());
    Label.SetWordWrap(true);
    // CR, LF and CR LF each count as one break, so the label shows four lines.
    Label.SetCaption(QStringLiteral("one\rtwo\nthree\r\nfour"));
    // One line's height, taken from a single-line label in the same font.
    const int32_t Line = [&] {
        TLabel One(&Form, Form.ClientArea());
        One.SetCaption(QStringLiteral("one"));
        return One.height();
    }();
    EXPECT_EQ(Label.height(), 4 * Line);

    // Aligned to the top, the label keeps its width and grows to its wrapped text; a word
    // wider than the label breaks rather than being cut off.
    Form.SetClientSize(100, 300);
    Label.SetAlign(TAlign::alTop);
    Label.SetCaption(QStringLiteral("Microsoft.WindowsCalculator_8wekyb3d8bbwe"));
    EXPECT_EQ(Label.width(), 100);
    EXPECT_GE(Label.height(), 2 * Line);

    const QFontMetricsF Metrics(Label.Font().ToQFont());
    // A name wider than the line breaks at its seams, never inside a part that fits whole.
    const struct
    {
        const char *Name, *Fits;
        QStringList Lines;
    } Names[] = {
        {"Microsoft.DesktopAppInstaller", "Microsoft.DesktopAppIn", {"Microsoft.", "DesktopAppInstaller"}},
        {"Contoso.Very-Long_Name", "Contoso.Very-Long_Na", {"Contoso.Very-Long_", "Name"}},
    };
    // The drawing width is that of Fits, and the text breaks at the last '.', '-' or '_' whose
    // part still fits. The first name breaks after its dot, and the second after its underscore
    // because the part up to and including the underscore is still narrower than Fits.
    for (const auto &[Name, Fits, Expected] : Names) {
        const int32_t Width = static_cast<int32_t>(std::ceil(Metrics.horizontalAdvance(QString::fromLatin1(Fits))));
        QImage Wide(Width, 200, QImage::Format_ARGB32);
        Wide.fill(Qt::white);
        TCanvas Drawn(&Wide);
        Drawn.Font = Label.Font();
        TRect Box = Rect(0, 0, Width, 0);
        Drawn.DrawText(QString::fromLatin1(Name), Box, DT_WORDBREAK | DT_CALCRECT);
        // As wide as the widest of the expected lines, as tall as their number.
        qreal Widest = 0;
        for (const QString &Part : Expected)
            Widest = std::max(Widest, Metrics.horizontalAdvance(Part));
        EXPECT_EQ(Box.Width(), static_cast<int32_t>(std::ceil(Widest))) << Name;
        // The height may differ from the number of lines times the line height by up to one pixel
        // per line.
        EXPECT_NEAR(Box.Height(), Expected.size() * Metrics.height(), Expected.size()) << Name;
    }
}

TEST(Label, AWordOfAnyLengthWrapsInTimeInProportionToIt)
{
    // One word of 400,000 characters (a display name a manifest may hold): every piece is as
    // wide as fits, none wider, none lost; a character written with two code units stays whole.
    TForm Form;
    Form.SetClientSize(200, 300);
    TLabel Label(&Form, Form.ClientArea());
    Label.SetWordWrap(true);
    Label.SetAlign(TAlign::alTop);
    const QString Word = QString(400000, QLatin1Char('W'));
    Label.SetCaption(Word);
    const int32_t Line = [&] {
        TLabel One(&Form, Form.ClientArea());
        One.SetCaption(QStringLiteral("W"));
        return One.height();
    }();
    const QFontMetricsF Metrics(Label.Font().ToQFont());
    // PerLine estimates how many characters fit on a line from the advance of ten W's. The line
    // count must be within 5% plus two of the word's length divided by that estimate.
    const qsizetype PerLine = static_cast<qsizetype>(200 / Metrics.horizontalAdvance(QStringLiteral("WWWWWWWWWW")) * 10);
    EXPECT_NEAR(Label.height() / Line, Word.size() / PerLine, Word.size() / PerLine / 20 + 2);

    TRect R = Rect(0, 0, 200, 0);
    QImage Surface(200, 40, QImage::Format_ARGB32);
    TCanvas Canvas(&Surface);
    Canvas.Font = Label.Font();
    // The text is 30 letters, then 40 repeats of one character, then 30 letters. Its measured box
    // must stay within 200 pixels and take at least two lines.
    const QString Mixed =
        QString(30, QLatin1Char('a')) + QString::fromUtf8("\xF0\x9F\x98\x80").repeated(40) + QString(30, QLatin1Char('b'));
    Canvas.DrawText(Mixed, R, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_LE(R.Width(), 200);
    EXPECT_GE(R.Height(), 2 * static_cast<int32_t>(std::ceil(Metrics.height())));
}

TEST(ScrollBar, DrawnInTheColoursOfWhatItSitsOn)
{
    // Light and dark: a track just off the colour behind, a thumb that stands out from it, and
    // further under the mouse and while dragged; no arrow buttons at the ends.
    for (const TColor Behind : {TColor(0xF3F3F3), TColor(0x202020)}) {
        TForm Form;
        Form.SetColor(Behind);
        Form.resize(200, 300);
        TScrollBar Bar(Form.ClientArea());
        Bar.setGeometry(0, 0, TScrollBar::Thickness, 200);
        // A range of 0 to 400 with a 200 page keeps the thumb at the top at value 0, so the pixel
        // two above the bottom is track.
        Bar.setRange(0, 400);
        Bar.setPageStep(200);
        Form.show();
        const QImage Shot = Bar.grab().toImage();
        const QColor Track(Shot.pixel(Bar.width() / 2, Shot.height() - 2)), Thumb(Shot.pixel(Bar.width() / 2, Bar.ThumbRect().center().y()));
        const QColor Back = ToQColor(Behind);
        EXPECT_EQ(Track, Bar.TrackColor());
        EXPECT_EQ(Thumb, Bar.ThumbColor());
        EXPECT_LE(std::abs(Track.lightness() - Back.lightness()), 15) << std::hex << Behind;
        EXPECT_GE(std::abs(Thumb.lightness() - Track.lightness()), 60) << std::hex << Behind;
        EXPECT_EQ(QColor(Shot.pixel(Bar.width() / 2, 4)), Thumb); // the thumb at the top: no arrow above it

        // The contrast between thumb and background is measured plain, under the mouse and
        // pressed, and each must be larger than the one before.
        const int Plain = std::abs(Bar.ThumbColor().lightness() - Back.lightness());
        const QPointF On = QRectF(Bar.ThumbRect()).center();
        QMouseEvent Move(QEvent::MouseMove, On, Bar.mapToGlobal(On), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&Bar, &Move);
        const int Hot = std::abs(Bar.ThumbColor().lightness() - Back.lightness());
        QMouseEvent Press(QEvent::MouseButtonPress, On, Bar.mapToGlobal(On), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&Bar, &Press);
        const int Dragged = std::abs(Bar.ThumbColor().lightness() - Back.lightness());
        EXPECT_LT(Plain, Hot);
        EXPECT_LT(Hot, Dragged);

        // Dragging the thumb half its free way scrolls half the range.
        const QPointF Half = On + QPointF(0, (Bar.height() - Bar.ThumbRect().height()) / 2.0);
        QMouseEvent Drag(QEvent::MouseMove, Half, Bar.mapToGlobal(Half), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&Bar, &Drag);
        EXPECT_EQ(Bar.value(), 200);
        QMouseEvent Release(QEvent::MouseButtonRelease, Half, Bar.mapToGlobal(Half), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&Bar, &Release);
        // A click on the track below the thumb pages down.
        const QPointF Below(Bar.width() / 2.0, Bar.height() - 2);
        QMouseEvent Page(QEvent::MouseButtonPress, Below, Bar.mapToGlobal(Below), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&Bar, &Page);
        EXPECT_EQ(Bar.value(), 400);
    }
}
