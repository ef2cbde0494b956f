/*
 * Holds the splitter and the scroll box. A splitter filters its parent's mouse events to catch the
 * grip strip right of its line, and its resize control's show and hide events to follow that
 * control's visibility. A drag runs from StartDrag through DragTo until release, whether it began
 * on the bar or on the parent. A scroll box keeps its controls on a client widget that the scroll
 * bar's value moves upward. UpdateScrollRange measures that content, sets the bar and re-aligns
 * the controls; the client's ControlsAligned override calls back into it, and FUpdating stops that
 * re-entry.
 */
#include "Toolkit.ExtCtrls.h"

#include "Toolkit.Application.h"
#include "Toolkit.ScrollBar.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>

namespace {

constexpr int32_t SplitterWidth = 5;
constexpr int32_t SplitterGripBeyond = 4; // how far right of the bar's line the mouse takes it
constexpr int32_t WheelStep = 48; // three lines of 16 pixels per notch
constexpr int32_t FocusMargin = 4; // room kept around a control scrolled into view
constexpr int32_t ScrollBoxWidth = 185, ScrollBoxHeight = 41;

} // namespace

// ---- TSplitter ----

TSplitter::TSplitter(TComponent *AOwner, QWidget *AParent) : TCustomControl(AOwner, AParent)
{
    SetParentColor(true);
    setCursor(Qt::SplitHCursor);
    resize(SplitterWidth, 100);
    SetAlign(TAlign::alLeft);
    // The gap right of the bar belongs to the parent, so only the parent's mouse moves and presses
    // can show the split cursor or start a drag there.
    if (AParent) {
        // The gap right of the bar is its parent's: the parent tells where the mouse is there.
        AParent->installEventFilter(this);
        AParent->setMouseTracking(true);
    }
}

DEFINE_STORING_SETTER(TSplitter, Beveled, bool, FBeveled, update())

void TSplitter::SetResizeControl(TControl *Value)
{
    // Takes the filter off the previous control so its show and hide events no longer move or hide
    // this bar.
    if (FControl)
        FControl->removeEventFilter(this);
    FControl = Value;
    if (!FControl)
        return;
    FControl->installEventFilter(this);
    // The bar starts with the new control's current visibility, not only after its next show or
    // hide.
    setVisible(!FControl->isHidden());
}

bool TSplitter::eventFilter(QObject *Watched, QEvent *Event)
{
    // Parent mouse events go first; a press, move or release that ParentEvent used is stopped so
    // the parent's own handling never sees it.
    if (Watched == parentWidget() && ParentEvent(Event))
        return true;
    if (Watched == FControl && (Event->type() == QEvent::ShowToParent || Event->type() == QEvent::HideToParent)) {
        // Stay right of the control when both come back.
        if (Event->type() == QEvent::ShowToParent)
            move(FControl->x() + FControl->width(), y());
        setVisible(Event->type() == QEvent::ShowToParent);
    }
    return TCustomControl::eventFilter(Watched, Event);
}

void TSplitter::Paint()
{
    const TColor Back = Color();
    Canvas().Brush.Color = Back;
    Canvas().FillRect(Rect(0, 0, width(), height()));
    if (!FBeveled)
        return;
    // On a dark colour both bevel lines come from the colour itself; on a light one the highlight
    // is plain white.
    const bool Dark = IsDarkColor(Back);
    const QColor Light = Dark ? ToQColor(Back).lighter(160) : QColor(255, 255, 255);
    const QColor Shadow = Dark ? ToQColor(Back).darker(170) : ToQColor(Back).darker(130);
    QPainter &P = Canvas().Painter();
    P.setPen(Light);
    P.drawLine(0, 0, 0, height() - 1);
    P.setPen(Shadow);
    P.drawLine(width() - 1, 0, width() - 1, height() - 1);
}

int32_t TSplitter::MaxSize() const
{
    // What the control may take without leaving less than MinRestSize to the control filling the rest.
    int32_t Rest = 0;
    // If more than one visible alClient sibling exists, the last one in child order counts.
    for (QObject *Child : parentWidget()->children())
        if (auto *Other = dynamic_cast<TControl *>(Child); Other && !Other->isHidden() && Other->Align() == TAlign::alClient)
            Rest = Other->width() + (Other->AlignWithMargins() ? Other->Margins().Left + Other->Margins().Right : 0);
    // The result is kept at least FMinSize so the clamp range in DragTo never turns upside down.
    // With the control at 200 and the filler at 400 with no margins and MinRestSize 30, the result
    // is 200 + 400 - 30 = 570.
    return std::max(FMinSize, FControl->width() + Rest - MinRestSize());
}

QRect TSplitter::GripBeyond() const { return QRect(x() + width(), y(), SplitterGripBeyond, height()); }

void TSplitter::StartDrag(const QPointF &GlobalAt)
{
    if (!FControl)
        return;
    FDragging = true;
    // Global coordinates keep the reference point still while the layout moves the bar during the
    // drag.
    FDragStartX = static_cast<int32_t>(GlobalAt.x());
    FDragStartSize = FControl->width();
}

void TSplitter::DragTo(const QPointF &GlobalAt)
{
    if (!FDragging)
        return;
    // The layout follows the drag as it happens.
    const int32_t Size = FDragStartSize + static_cast<int32_t>(GlobalAt.x()) - FDragStartX;
    const int32_t Clamped = std::clamp(Size, FMinSize, MaxSize());
    // Once the drag runs past a limit, further moves leave the control alone instead of resizing
    // it to the same width again.
    if (Clamped != FControl->width())
        FControl->resize(Clamped, FControl->height());
}

bool TSplitter::ParentEvent(QEvent *Event)
{
    const QEvent::Type Type = Event->type();
    if (isHidden() || (Type != QEvent::MouseButtonPress && Type != QEvent::MouseMove && Type != QEvent::MouseButtonRelease))
        return false;
    auto *Mouse = static_cast<QMouseEvent *>(Event);
    // The event is the parent's, so its position is in parent coordinates, the same coordinates as
    // GripBeyond.
    const bool OnGrip = GripBeyond().contains(Mouse->position().toPoint());
    if (Type == QEvent::MouseMove) {
        // A drag started from the grip keeps taking parent moves, even after the mouse leaves the
        // grip strip.
        if (FDragging) {
            DragTo(Mouse->globalPosition());
            return true;
        }
        // The cursor changes only when the mouse crosses into or out of the grip, so any cursor
        // the parent sets elsewhere is left alone.
        if (OnGrip != FCursorOnParent) {
            FCursorOnParent = OnGrip;
            OnGrip ? parentWidget()->setCursor(Qt::SplitHCursor) : parentWidget()->unsetCursor();
        }
        return false;
    }
    if (Type == QEvent::MouseButtonRelease) {
        // A release is swallowed only when it ends a drag; other releases reach the parent.
        const bool Was = FDragging;
        FDragging = false;
        return Was;
    }
    if (Mouse->button() != Qt::LeftButton || !OnGrip)
        return false;
    StartDrag(Mouse->globalPosition());
    return true;
}

void TSplitter::mousePressEvent(QMouseEvent *Event)
{
    if (Event->button() == Qt::LeftButton)
        StartDrag(Event->globalPosition());
}

void TSplitter::mouseMoveEvent(QMouseEvent *Event) { DragTo(Event->globalPosition()); }

void TSplitter::mouseReleaseEvent(QMouseEvent *)
{
    FDragging = false;
}

// ---- TScrollBox ----

// The surface the controls of a scroll box sit on; it tells the box when they were laid out.
class TScrollBox::TClient : public TControl
{
public:
    // The client has no owner; the box is its parent widget, and it takes the box's colour.
    TClient(TScrollBox *Box) : TControl(nullptr, Box), FBox(Box) { SetParentColor(true); }
    void ControlsAligned() override { FBox->UpdateScrollRange(); }

private:
    TScrollBox *FBox;
};

TScrollBox::TScrollBox(TComponent *AOwner, QWidget *AParent)
    : TCustomControl(AOwner, AParent), FClient(new TClient(this)), FScrollBar(new TScrollBar(this))
{
    FScrollBar->hide();
    // One line is 16 pixels, a third of a wheel notch's 48.
    FScrollBar->setSingleStep(WheelStep / 3);
    // The client moves up by the bar's value: a value of 100 places it at y -100.
    QObject::connect(FScrollBar, &QScrollBar::valueChanged, this, [this](int Value) { FClient->move(0, -Value); });
    // The control the keyboard reaches scrolls into view, as the mouse would have to find it.
    QObject::connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *Now) {
        if (Now && FClient->isAncestorOf(Now))
            ScrollIntoView(Now);
    });
    resize(ScrollBoxWidth, ScrollBoxHeight);
}

void TScrollBox::ScrollIntoView(const QWidget *Control)
{
    if (!FBarSettings.Visible)
        return;
    // A little room around the control where the box has it; a control taller than the box shows
    // its top, where a section has its heading.
    const int32_t Y = Control->mapTo(FClient, QPoint(0, 0)).y();
    // The room is half of whatever space the box has left over, capped at FocusMargin. A 296-pixel
    // control in a 300-pixel box gets 2; a control taller than the box gets 0.
    const int32_t Margin = std::clamp((height() - Control->height()) / 2, 0, FocusMargin);
    const int32_t Top = Y - Margin, Bottom = Y + Control->height() + Margin;
    // Examples with a 300-pixel box at position 100: a control spanning 50 to 80 scrolls to 50,
    // and one spanning 380 to 420 scrolls to 120. A control taller than the box always goes to its
    // top.
    if (Top < ScrollPosition() || Bottom - Top > height())
        SetScrollPosition(Top);
    else if (Bottom > ScrollPosition() + height())
        SetScrollPosition(Bottom - height());
}

QWidget *TScrollBox::Client() const { return FClient; }

int32_t TScrollBox::ClientWidth() const { return width() - (FBarSettings.Visible ? FScrollBar->width() : 0); }

// While the bar is hidden, the position reads as 0, whatever value the bar still holds.
int32_t TScrollBox::ScrollPosition() const { return FBarSettings.Visible ? FScrollBar->value() : 0; }

void TScrollBox::SetScrollPosition(int32_t Value) { FScrollBar->setValue(Value); }

DEFINE_STORING_SETTER(TScrollBox, BorderStyleSingle, bool, FBorder, update())

void TScrollBox::UpdateScrollRange()
{
    // AlignControls below makes the client call back into this method; the flag turns that nested
    // call away.
    if (FUpdating)
        return;
    FUpdating = true;
    bool BarChanged = false;
    // Showing the bar narrows the controls, which may make them taller: settle in a few rounds.
    for (int Round = 0; Round < 3; ++Round) {
        int32_t Content = 0;
        for (QObject *Child : FClient->children())
            if (auto *Control = dynamic_cast<TControl *>(Child); Control && !Control->isHidden())
                Content = std::max(Content, Control->y() + Control->height() + (Control->AlignWithMargins() ? Control->Margins().Bottom : 0));
        FContentHeight = Content;
        // Content 500 in a 300-pixel box needs the bar, and the range becomes 0 to 200.
        const bool Needed = Content > height();
        FScrollBar->setGeometry(width() - TScrollBar::Thickness, 0, TScrollBar::Thickness, height());
        FScrollBar->setRange(0, std::max(0, Content - height()));
        FScrollBar->setPageStep(std::max(1, height()));
        const bool Changed = Needed != FBarSettings.Visible;
        FBarSettings.Visible = Needed;
        FScrollBar->setVisible(Needed);
        // The client is at least as tall as the box, so its background fills the box even when the
        // content is short.
        FClient->setGeometry(0, -ScrollPosition(), ClientWidth(), std::max(height(), Content));
        AlignControls(FClient);
        // The loop stops at the first round in which the bar's visibility stays the same.
        if (!Changed)
            break;
        BarChanged = true;
    }
    FUpdating = false;
    // A bar that showed or hid changes ClientWidth, so the owner hears of it as a resize.
    if (BarChanged)
        RaiseResize();
}

void TScrollBox::RaiseResize()
{
    if (OnResize)
        Dispatch([this] { OnResize(this); });
}

void TScrollBox::resizeEvent(QResizeEvent *Event)
{
    TCustomControl::resizeEvent(Event);
    UpdateScrollRange();
    RaiseResize();
}

void TScrollBox::Paint()
{
    Canvas().Brush.Color = Color();
    Canvas().FillRect(Rect(0, 0, width(), height()));
    if (FBorder) {
        Canvas().Brush.Style = TBrushStyle::bsClear;
        Canvas().Pen.Color = clBtnShadow;
        Canvas().Rectangle(0, 0, width(), height());
    }
}

void TScrollBox::wheelEvent(QWheelEvent *Event)
{
    const int32_t Before = FScrollBar->value();
    if (FBarSettings.Visible)
        FScrollBar->setValue(Before - Event->angleDelta().y() * WheelStep / 120);
    // A wheel turn that moved nothing, including one over a box without a bar, is ignored so Qt
    // passes it on to the parent widgets.
    if (FScrollBar->value() == Before)
        Event->ignore();
    else
        Event->accept();
}
