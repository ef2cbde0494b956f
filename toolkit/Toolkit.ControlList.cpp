/*
 * A scrolling list of fixed-height rows. The rows are never real widgets: each row is painted from
 * one hidden template widget, whose controls OnBeforeDrawItem fills for that row before their
 * pictures are drawn into the row's rectangle. Hit tests, hints and the accessible row text refill
 * the template in the same way and then read its children. The current row FItemIndex and, in
 * multi-select mode, the FChosen flags, their count FChosenCount and the range anchor FAnchor are
 * kept in step by the setters, and every change to the choice ends in ChosenChanged. A vertical
 * scroll bar shows only when the rows are taller than the control, and its value shifts every row
 * rectangle.
 */
#include "Toolkit.ControlList.h"

#include "Toolkit.Accessibility.h"
#include "Toolkit.Application.h"
#include "Toolkit.Focus.h"
#include "Toolkit.ScrollBar.h"
#include "Toolkit.StdCtrls.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QRegularExpression>
#include <QScrollBar>

#include <algorithm>

namespace {

constexpr int32_t DefaultWidth = 200, DefaultHeight = 200;
constexpr int32_t ButtonRoundness = 4;
// Where a menu asked for from the keyboard opens, inside the current row's corner.
constexpr int32_t ContextInset = 10;
// Alphas out of 255: the face when hot, the face when pressed, the frame, and the resting face of
// the cbsButton style.
constexpr int HotButtonAlpha = 30, PressedButtonAlpha = 60, ButtonFrameAlpha = 70, ButtonFaceAlpha = 12;

// Paints a control of the template and the controls inside it, each over the one before.
void PaintTemplateControl(QPainter &Painter, QWidget *Control, const QPoint &Origin)
{
    // Only custom-painted controls draw themselves; any other widget adds only what its children
    // draw.
    if (auto *Custom = dynamic_cast<TCustomControl *>(Control))
        Custom->PaintTo(Painter, Origin);
    // Children are drawn in creation order, so later ones cover earlier ones. A hidden child is
    // skipped together with everything inside it.
    for (QObject *Child : Control->children())
        if (auto *Widget = qobject_cast<QWidget *>(Child); Widget && !Widget->isHidden())
            PaintTemplateControl(Painter, Widget, Origin + Widget->pos());
}

} // namespace

// ---- TControlListButton ----

TControlListButton::TControlListButton(TComponent *AOwner, QWidget *AParent) : TCustomControl(AOwner, AParent)
{
    resize(75, 25);
}

DEFINE_STORING_SETTER(TControlListButton, Caption, const QString &, FCaption, update())
DEFINE_STORING_SETTER(TControlListButton, Style, TControlListButtonStyle, FStyle, update())

void TControlListButton::Paint()
{
    // The ink follows the colour of what the button sits on: white on a dark parent, black on a
    // light one.
    const TColor Behind = WidgetColor(parentWidget());
    const QColor Ink = IsDarkColor(Behind) ? QColor(255, 255, 255) : QColor(0, 0, 0);
    QPainter &P = Canvas().Painter();
    P.save();
    P.setRenderHint(QPainter::Antialiasing, true);
    // Moving the edges in by half a pixel makes the 1-pixel antialiased frame fall on whole pixels
    // inside the widget.
    const QRectF Frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Only cbsButton has a resting face. The hot and pressed states override it for every style,
    // so a pressed button of any style gets alpha 60.
    int FaceAlpha = FStyle == TControlListButtonStyle::cbsButton ? ButtonFaceAlpha : 0;
    if (FDrawState == TControlListButtonState::Hot)
        FaceAlpha = HotButtonAlpha;
    else if (FDrawState == TControlListButtonState::Pressed)
        FaceAlpha = PressedButtonAlpha;
    QColor Face = Ink;
    Face.setAlpha(FaceAlpha);
    QColor Edge = Ink;
    // Only cbsButton has a frame. The other styles get alpha 0 and are drawn with no pen.
    Edge.setAlpha(FStyle == TControlListButtonStyle::cbsButton ? ButtonFrameAlpha : 0);
    P.setPen(Edge.alpha() ? QPen(Edge, 1) : Qt::NoPen);
    P.setBrush(Face);
    P.drawRoundedRect(Frame, ButtonRoundness, ButtonRoundness);
    P.restore();

    // A button with no caption shows only its face.
    if (FCaption.isEmpty())
        return;
    Canvas().Font = Font;
    Canvas().Font.Color = IsDarkColor(Behind) ? clWhite : clBlack;
    Canvas().Brush.Style = TBrushStyle::bsClear;
    TRect R = Rect(0, 0, width(), height());
    Canvas().DrawText(FCaption, R, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
}

// ---- TControlList ----

TControlList::TControlList(TComponent *AOwner, QWidget *AParent)
    : TCustomControl(AOwner, AParent), FTemplate(new QWidget(this)), FScrollBar(new TScrollBar(this))
{
    FTemplate->hide(); // never shown: its controls are painted into the rows
    FScrollBar->hide();
    // Scrolling moves every row, so the whole list is repainted.
    QObject::connect(FScrollBar, &QScrollBar::valueChanged, this, [this] { update(); });
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    SetColor(clWindow);
    resize(DefaultWidth, DefaultHeight);
    // Places the scroll bar and sizes the template to one row inside the margins.
    LayoutTemplate();
}

// Negative counts become 0. Row numbers may no longer mean the same items, so the multi-select
// choice, the anchor, and the hover and press state are all dropped. The current row stays only if
// it still exists; for example, current row 7 with a new count of 5 becomes -1.
void TControlList::SetItemCount(int32_t Value)
{
    Value = std::max(0, Value);
    if (Value == FItemCount)
        return;
    FItemCount = Value;
    if (FItemIndex >= FItemCount)
        FItemIndex = -1;
    const bool HadChosen = FChosenCount > 0;
    // FChosen is sized only in multi-select mode. In single mode it stays empty, and the current
    // row is the choice.
    FChosen = QList<bool>(FMultiSelect ? FItemCount : 0, false);
    FChosenCount = 0;
    FAnchor = -1;
    FHotItemIndex = -1;
    FHotButton = FPressedButton = nullptr;
    FPressedRow = -1;
    UpdateScrollRange();
    update();
    // The choice notice goes out only when multi-select rows were chosen before.
    if (HadChosen)
        ChosenChanged();
}

void TControlList::SetItemHeight(int32_t Value)
{
    // Heights below 1 become 1, which keeps the divisions by FItemHeight in ItemAtPos, paintEvent
    // and VisibleRowCount away from zero.
    Value = std::max(1, Value);
    if (Value == FItemHeight)
        return;
    FItemHeight = Value;
    LayoutTemplate();
    UpdateScrollRange();
    update();
}

void TControlList::SetItemMargins(const TMargins &Value)
{
    FItemMargins = Value;
    LayoutTemplate();
    update();
}

// Moves only the current row and leaves the multi-select choice alone. Any value outside the rows,
// including numbers below -1, becomes -1. Only the old and the new rows are repainted.
void TControlList::SetCurrent(int32_t Value)
{
    if (Value < -1 || Value >= FItemCount)
        Value = -1;
    if (Value == FItemIndex)
        return;
    if (FItemIndex < 0 && ShowsFocusIndicator(this))
        update(); // the indicator leaves the list's edge for the row
    UpdateRow(FItemIndex);
    FItemIndex = Value;
    UpdateRow(FItemIndex);
    NotifyAccessibleCurrentRow(this, FItemIndex);
}

// In multi-select mode this also makes the new current row the anchor and the only chosen row.
void TControlList::SetItemIndex(int32_t Value)
{
    SetCurrent(Value);
    if (!FMultiSelect)
        return;
    FAnchor = FItemIndex;
    // Skips the reset and the notice when the choice already is exactly the current row, or is
    // empty while there is no current row. For example, a count of 1 with row 3 chosen and current
    // returns here.
    if (FChosenCount == (FItemIndex >= 0 ? 1 : 0) && (FItemIndex < 0 || FChosen[FItemIndex]))
        return;
    FChosen.fill(false);
    FChosenCount = 0;
    if (FItemIndex >= 0) {
        FChosen[FItemIndex] = true;
        FChosenCount = 1;
    }
    ChosenChanged();
}

// Used for moves the user makes. KeepChoice moves only the current row. OnItemIndexChange fires
// only when the row really changed, and after the choice has been updated.
void TControlList::MoveItemIndex(int32_t Value, bool KeepChoice)
{
    const int32_t Before = FItemIndex;
    if (KeepChoice)
        SetCurrent(Value);
    else
        SetItemIndex(Value);
    if (FItemIndex != Before && OnItemIndexChange)
        Dispatch([this] { OnItemIndexChange(this); });
}

void TControlList::SetMultiSelect(bool Value)
{
    if (Value == FMultiSelect)
        return;
    // Switching mode restarts the choice from the current row alone, and no choice notice is sent
    // here.
    FMultiSelect = Value;
    FChosen = QList<bool>(FItemCount, false);
    FChosenCount = 0;
    if (FMultiSelect && FItemIndex >= 0) {
        FChosen[FItemIndex] = true;
        FChosenCount = 1;
    }
    FAnchor = FItemIndex;
    update();
}

bool TControlList::ItemChosen(int32_t Index) const
{
    if (Index < 0 || Index >= FItemCount)
        return false;
    // In single mode the only chosen row is the current one.
    return FMultiSelect ? FChosen[Index] : Index == FItemIndex;
}

int32_t TControlList::ChosenCount() const { return FMultiSelect ? FChosenCount : (FItemIndex >= 0 ? 1 : 0); }

// Returns the chosen rows in ascending order.
QList<int32_t> TControlList::ChosenItems() const
{
    QList<int32_t> Rows;
    if (!FMultiSelect) {
        if (FItemIndex >= 0)
            Rows.append(FItemIndex);
        return Rows;
    }
    Rows.reserve(FChosenCount);
    for (int32_t Row = 0; Row < FItemCount; ++Row)
        if (FChosen[Row])
            Rows.append(Row);
    return Rows;
}

// In single mode only the first row given is used. In multi-select mode, rows out of range and
// repeats are dropped; for example, {2, 2, -1, 9} with 5 rows chooses row 2 with a count of 1. The
// current row and the anchor are not moved, and no notice is sent when the flags come out
// unchanged.
void TControlList::SetChosenItems(const QList<int32_t> &Rows)
{
    if (!FMultiSelect) {
        SetItemIndex(Rows.isEmpty() ? -1 : Rows.first());
        return;
    }
    QList<bool> Chosen(FItemCount, false);
    int32_t Count = 0;
    for (const int32_t Row : Rows)
        if (Row >= 0 && Row < FItemCount && !Chosen[Row]) {
            Chosen[Row] = true;
            ++Count;
        }
    if (Chosen == FChosen)
        return;
    FChosen = std::move(Chosen);
    FChosenCount = Count;
    ChosenChanged();
}

void TControlList::ChooseAll()
{
    // This returns with no items too, because a count of 0 already equals FItemCount.
    if (!FMultiSelect || FChosenCount == FItemCount)
        return;
    FChosen.fill(true);
    FChosenCount = FItemCount;
    ChosenChanged();
}

// From and To may come in either order but must both be rows. Add keeps the earlier choice, as
// Ctrl+Shift does. The count is taken again because the range can overlap rows already chosen; for
// example, rows 2 through 5 on an empty choice gives 4.
void TControlList::SetChosenRange(int32_t From, int32_t To, bool Add)
{
    if (!Add)
        FChosen.fill(false);
    for (int32_t Row = std::min(From, To); Row <= std::max(From, To); ++Row)
        FChosen[Row] = true;
    FChosenCount = static_cast<int32_t>(FChosen.count(true));
    ChosenChanged();
}

// Applies the clicking and key rules. Without Shift or Control, or in single mode, the row becomes
// the current and only chosen row. Control with Toggle flips the row. Control without Toggle,
// which the keyboard uses, moves only the current row.
void TControlList::ChooseByUser(int32_t Row, Qt::KeyboardModifiers Modifiers, bool Toggle)
{
    if (Row < 0 || Row >= FItemCount)
        return;
    const bool Shift = Modifiers & Qt::ShiftModifier, Control = Modifiers & Qt::ControlModifier;
    if (!FMultiSelect || (!Shift && !Control)) {
        MoveItemIndex(Row);
        return;
    }
    if (Shift) {
        // The range starts at the anchor, or at the current row, or at the row itself. Keeping the
        // anchor means repeated Shift moves always stretch from the same start.
        const int32_t From = FAnchor >= 0 ? FAnchor : (FItemIndex >= 0 ? FItemIndex : Row);
        FAnchor = From;
        SetChosenRange(From, Row, Control);
    } else if (Toggle) {
        FChosen[Row] = !FChosen[Row];
        FChosenCount += FChosen[Row] ? 1 : -1;
        FAnchor = Row;
        ChosenChanged();
    }
    MoveItemIndex(Row, true);
}

// Every choice change passes through here. The whole list is repainted because chosen rows may be
// anywhere, then assistive technology is told, then the handler runs.
void TControlList::ChosenChanged()
{
    update();
    NotifyAccessibleSelectionChange(this);
    if (OnChosenChange)
        Dispatch([this] { OnChosenChange(this); });
}

void TControlList::SetItemSelectionOptions(const TControlListSelectionOptions &Value)
{
    FSelection = Value;
    update();
}

void TControlList::SetBorderStyleSingle(bool Value)
{
    if (Value == FBorder)
        return;
    FBorder = Value;
    update();
}

// Rows end where the scroll bar starts.
int32_t TControlList::RowWidth() const { return width() - (FScrollBar->isVisible() ? FScrollBar->width() : 0); }

// While the bar is hidden the rows are not shifted, whatever value the bar still holds.
int32_t TControlList::ScrollPosition() const { return FScrollBar->isVisible() ? FScrollBar->value() : 0; }

// At least 1, so paging always moves. For example, a height of 200 with rows of 30 gives 6.
int32_t TControlList::VisibleRowCount() const { return std::max(1, height() / FItemHeight); }

// The row inside its margins, in the control's coordinates and shifted up by the scroll. For
// example, with rows of 30, a scroll of 45 and no margins, row 2 runs from 15 to 45. Rows that do
// not exist give an empty rectangle, which callers test with Width() > 0.
TRect TControlList::ItemRect(int32_t Index) const
{
    if (Index < 0 || Index >= FItemCount)
        return {};
    const int32_t Top = Index * FItemHeight - ScrollPosition();
    return Rect(FItemMargins.Left, Top + FItemMargins.Top, RowWidth() - FItemMargins.Right, Top + FItemHeight - FItemMargins.Bottom);
}

int32_t TControlList::ItemAtPos(const QPoint &At) const
{
    if (At.x() < 0 || At.x() >= RowWidth() || At.y() < 0 || At.y() >= height())
        return -1;
    // Margins are not taken off, so a point in a row's margin still hits that row. For example, y
    // 10 with a scroll of 45 and rows of 30 gives (10+45)/30 = row 1.
    const int32_t Row = (At.y() + ScrollPosition()) / FItemHeight;
    return Row < FItemCount ? Row : -1;
}

// Scrolls as little as will show the whole row. For example, with a height of 200, rows of 30 and
// scroll 0, row 8 ends at 270, so the value becomes 70.
void TControlList::ScrollToItem(int32_t Index)
{
    if (Index < 0 || Index >= FItemCount || !FScrollBar->isVisible())
        return;
    const int32_t Top = Index * FItemHeight, Bottom = Top + FItemHeight;
    if (Top < FScrollBar->value())
        FScrollBar->setValue(Top);
    else if (Bottom > FScrollBar->value() + height())
        FScrollBar->setValue(Bottom - height());
}

void TControlList::UpdateScrollRange()
{
    // The scroll range is the content height less the visible height. For example, 10 rows of 30
    // in a list 200 high scroll from 0 to 100.
    const int32_t Content = FItemCount * FItemHeight;
    const bool Needed = Content > height();
    FScrollBar->setRange(0, std::max(0, Content - height()));
    FScrollBar->setPageStep(std::max(1, height()));
    FScrollBar->setSingleStep(FItemHeight);
    // Showing or hiding the bar changes RowWidth, so the template must be laid out again.
    if (Needed != FScrollBar->isVisible()) {
        FScrollBar->setVisible(Needed);
        LayoutTemplate();
    }
}

void TControlList::LayoutTemplate()
{
    // The bar is placed at the right edge even while it is hidden, so it is in place when it
    // appears.
    FScrollBar->setGeometry(width() - TScrollBar::Thickness, 0, TScrollBar::Thickness, height());
    const QSize Row(std::max(0, RowWidth() - FItemMargins.Left - FItemMargins.Right),
                    std::max(0, FItemHeight - FItemMargins.Top - FItemMargins.Bottom));
    // When the row size has not changed, the template's controls keep their layout.
    if (FTemplate->size() == Row)
        return;
    FTemplate->resize(Row);
    AlignControls(FTemplate); // the template is never shown, so it is laid out here
}

void TControlList::resizeEvent(QResizeEvent *Event)
{
    TCustomControl::resizeEvent(Event);
    LayoutTemplate();
    // Runs after the layout because UpdateScrollRange may show or hide the bar and lay the
    // template out again.
    UpdateScrollRange();
}

void TControlList::UpdateRow(int32_t Index)
{
    const TRect R = ItemRect(Index);
    // A row that does not exist gives an empty rectangle, so passing -1 repaints nothing.
    if (R.Width() > 0)
        update(R.ToQRect());
}

void TControlList::paintEvent(QPaintEvent *Event)
{
    QPainter Painter(this);
    TCanvas Canvas(&Painter);
    const QRect Area = Event->rect();
    Painter.fillRect(Area, ToQColor(Color()));
    FRowsPaintedLast = 0;
    if (FItemCount > 0) {
        const int32_t Scroll = ScrollPosition();
        // Only rows that cross the exposed area are painted. For example, an area from 0 to 199
        // with a scroll of 45 and rows of 30 paints rows 1 through 8.
        const int32_t First = std::max(0, (Area.top() + Scroll) / FItemHeight);
        const int32_t Last = std::min(FItemCount - 1, (Area.bottom() + Scroll) / FItemHeight);
        for (int32_t Row = First; Row <= Last; ++Row)
            PaintRow(Painter, Canvas, Row);
    }
    if (FBorder) {
        Painter.setPen(ToQColor(clBtnShadow));
        Painter.setBrush(Qt::NoBrush);
        Painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    if (ShowsFocusIndicator(this))
        PaintFocus(Painter);
}

void TControlList::PaintFocus(QPainter &Painter)
{
    // Around what the keyboard is on: the current row's button, the current row, or, with no
    // current row, the list itself.
    QRect Area = QRect(0, 0, RowWidth(), height());
    if (FItemIndex >= 0) {
        Area = ItemRect(FItemIndex).ToQRect();
        if (const TControlListButton *Button = KeyButton())
            Area = Button->geometry().translated(Area.topLeft());
    }
    PaintFocusIndicator(Painter, Area, Color());
}

void TControlList::FillTemplate(int32_t Index)
{
    // Runs the row handler onto a throwaway 1x1 canvas, so the template's controls take that row's
    // values without anything being drawn. Without a handler, the template keeps whatever it
    // showed last.
    if (!OnBeforeDrawItem)
        return;
    QImage Scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    TCanvas Canvas(&Scratch);
    Dispatch([&] { OnBeforeDrawItem(this, Index, Canvas, ItemRect(Index), Index == FItemIndex ? odSelected : 0); });
}

QString TControlList::HintAt(const QPoint &At)
{
    const int32_t Row = ItemAtPos(At);
    // Outside every row, the list's own hint is used.
    if (Row < 0)
        return Hint();
    // The template is filled for this row first, so the hint matches what the row shows.
    FillTemplate(Row);
    const QPoint InRow = At - ItemRect(Row).ToQRect().topLeft();
    // The topmost control there, as in the row drawn: the last made.
    const QObjectList &Children = FTemplate->children();
    for (auto Child = Children.rbegin(); Child != Children.rend(); ++Child)
        if (auto *Control = dynamic_cast<TControl *>(*Child);
            Control && !Control->isHidden() && Control->geometry().contains(InRow))
            if (const QString Hint = Control->HintAt(InRow - Control->pos()); !Hint.isEmpty())
                return Hint;
    return Hint();
}

// The text of a row for assistive technology. Every non-empty caption of a visible label directly
// inside the template is split at its line breaks and joined with ", ". For example, labels "Name"
// above "Size\n12 KB" read "Name, Size, 12 KB". Labels nested deeper are not read.
QString TControlList::ItemText(int32_t Index)
{
    if (Index < 0 || Index >= FItemCount)
        return {};
    FillTemplate(Index);
    // In reading order: top to bottom, then left to right.
    QList<const TLabel *> Labels;
    for (QObject *Child : FTemplate->children())
        if (auto *Label = dynamic_cast<const TLabel *>(Child); Label && !Label->isHidden() && !Label->Caption().isEmpty())
            Labels.append(Label);
    std::sort(Labels.begin(), Labels.end(), [](const TLabel *A, const TLabel *B) {
        return std::pair(A->y(), A->x()) < std::pair(B->y(), B->x());
    });
    QStringList Parts;
    static const QRegularExpression LineBreaks(QStringLiteral("[\\r\\n]+"));
    for (const TLabel *Label : Labels)
        Parts.append(Label->Caption().split(LineBreaks, Qt::SkipEmptyParts));
    return Parts.join(QStringLiteral(", "));
}

TAccessibleDescription TControlList::Describe() const
{
    TAccessibleDescription D = TCustomControl::Describe();
    D.Role = QAccessible::List;
    // Both multi-select flags follow the list's mode.
    D.State.multiSelectable = D.State.extSelectable = FMultiSelect;
    return D;
}

// The earliest-made visible button placed directly in the template.
TControlListButton *TControlList::FirstButton() const
{
    for (QObject *Child : FTemplate->children())
        if (auto *Button = dynamic_cast<TControlListButton *>(Child); Button && !Button->isHidden())
            return Button;
    return nullptr;
}

TControlListButton *TControlList::KeyButton() const
{
    // The button that Enter and Space act on and the focus edge surrounds. Without OnItemClick it
    // is always the first button; with OnItemClick it is used only after Right has moved the
    // keyboard onto the buttons.
    return FKeyOnButton || !OnItemClick ? FirstButton() : nullptr;
}

void TControlList::ActivateCurrent()
{
    if (FItemIndex < 0 || FItemIndex >= FItemCount)
        return;
    if (TControlListButton *Button = KeyButton()) {
        // Shows the button hot in the current row, so the user sees what the key acted on.
        SetHot(FItemIndex, Button);
        if (Button->OnClick)
            Dispatch([Button] { Button->OnClick(Button); });
    } else if (OnItemClick)
        Dispatch([this] { OnItemClick(this); });
}

void TControlList::PaintRow(QPainter &Painter, TCanvas &Canvas, int32_t Index)
{
    const TRect R = ItemRect(Index);
    TOwnerDrawState State = 0;
    // A row counts as focused only when it is chosen, it is the current row, and the list has
    // focus.
    if (ItemChosen(Index))
        State |= odSelected | (Index == FItemIndex && hasFocus() ? odFocused : 0);
    if (Index == FHotItemIndex)
        State |= odHotLight;

    Painter.save();
    Painter.setClipRect(R.ToQRect(), Qt::IntersectClip);
    // Highlight: focused before selected before hot.
    TColor Highlight = 0;
    uint8_t Alpha = 0;
    if (State & odFocused) {
        Highlight = FSelection.FocusedColor;
        Alpha = FSelection.FocusedColorAlpha;
    } else if (State & odSelected) {
        Highlight = FSelection.SelectedColor;
        Alpha = FSelection.SelectedColorAlpha;
    } else if (State & odHotLight) {
        Highlight = FSelection.HotColor;
        Alpha = FSelection.HotColorAlpha;
    }
    if (Highlight == clHighlight)
        Highlight = AccentHighlightColor(); // the system's selection colour is its accent
    // An alpha of 0 paints no highlight.
    if (Alpha)
        Painter.fillRect(R.ToQRect(), ToQColor(Highlight, Alpha));

    // The handler fills the template for this row. Anything it draws on the canvas ends up under
    // the controls, which are painted next.
    if (OnBeforeDrawItem)
        Dispatch([&] { OnBeforeDrawItem(this, Index, Canvas, R, State); });

    // The template's controls, the row buttons in their look for this row.
    for (QObject *Child : FTemplate->children()) {
        auto *Control = qobject_cast<QWidget *>(Child);
        if (!Control || Control->isHidden())
            continue;
        // One button object serves every row, so its look is set again for each row. It is pressed
        // only in the pressed row, and hot only while nothing is pressed.
        if (auto *Button = dynamic_cast<TControlListButton *>(Control)) {
            TControlListButtonState Look = TControlListButtonState::Normal;
            if (Button == FPressedButton && Index == FPressedRow)
                Look = TControlListButtonState::Pressed;
            else if (Button == FHotButton && Index == FHotItemIndex && !FPressedButton)
                Look = TControlListButtonState::Hot;
            Button->SetDrawState(Look);
        }
        PaintTemplateControl(Painter, Control, QPoint(R.Left, R.Top) + Control->pos());
    }
    Painter.restore();
    ++FRowsPaintedLast;
}

TControlListButton *TControlList::ButtonAt(int32_t Row, const QPoint &At) const
{
    const TRect R = ItemRect(Row);
    if (R.Width() <= 0)
        return nullptr;
    // Hit-tests in row coordinates. The first visible button in creation order that contains the
    // point wins.
    const QPoint InRow = At - QPoint(R.Left, R.Top);
    for (QObject *Child : FTemplate->children())
        if (auto *Button = dynamic_cast<TControlListButton *>(Child); Button && !Button->isHidden() && Button->geometry().contains(InRow))
            return Button;
    return nullptr;
}

void TControlList::SetHot(int32_t Row, TControlListButton *Button)
{
    // Only the old and the new rows are repainted, and only when either the row or the button
    // changed.
    if (Row == FHotItemIndex && Button == FHotButton)
        return;
    UpdateRow(FHotItemIndex);
    FHotItemIndex = Row;
    FHotButton = Button;
    UpdateRow(FHotItemIndex);
}

// Mouse tracking, turned on in the constructor, brings moves even with no button held.
void TControlList::mouseMoveEvent(QMouseEvent *Event)
{
    const QPoint At = Event->position().toPoint();
    const int32_t Row = ItemAtPos(At);
    SetHot(Row, ButtonAt(Row, At));
}

void TControlList::leaveEvent(QEvent *)
{
    // While a button is held, its hot state stays after the pointer leaves.
    if (!FPressedButton)
        SetHot(-1, nullptr);
}

void TControlList::mousePressEvent(QMouseEvent *Event)
{
    if (Event->button() != Qt::LeftButton) {
        // The right button only takes focus; the menu comes from contextMenuEvent.
        if (Event->button() == Qt::RightButton)
            setFocus(Qt::MouseFocusReason);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const QPoint At = Event->position().toPoint();
    const int32_t Row = ItemAtPos(At);
    const Qt::KeyboardModifiers Choosing = Event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    FPressedRow = Row;
    // A press with Shift or Control never presses a button and goes straight to choosing.
    FPressedButton = Choosing ? nullptr : ButtonAt(Row, At);
    FPlainPress = !Choosing;
    // A press on a button leaves the choice alone; the click happens on release.
    if (FPressedButton) {
        UpdateRow(Row);
        return;
    }
    if (Row >= 0)
        ChooseByUser(Row, Choosing, true);
}

void TControlList::mouseReleaseEvent(QMouseEvent *Event)
{
    if (Event->button() != Qt::LeftButton)
        return;
    const QPoint At = Event->position().toPoint();
    const int32_t Row = ItemAtPos(At);
    TControlListButton *Pressed = FPressedButton;
    const int32_t PressedRow = FPressedRow;
    FPressedButton = nullptr;
    FPressedRow = -1;
    UpdateRow(PressedRow);
    SetHot(Row, ButtonAt(Row, At));
    // The click counts only if it is released on the row where it was pressed.
    if (Row < 0 || Row != PressedRow)
        return;
    if (Pressed) {
        // The button fires only if the pointer is still over the same button.
        if (ButtonAt(Row, At) == Pressed && Pressed->OnClick)
            Dispatch([Pressed] { Pressed->OnClick(Pressed); });
        return;
    }
    // A click that adds to the choice or takes from it opens nothing.
    if (OnItemClick && (FPlainPress || !FMultiSelect))
        Dispatch([this] { OnItemClick(this); });
}

void TControlList::contextMenuEvent(QContextMenuEvent *Event)
{
    if (Event->reason() == QContextMenuEvent::Mouse) {
        const int32_t Row = ItemAtPos(Event->pos());
        // A right click on an unchosen row makes it the only choice. A right click on a chosen row
        // keeps the choice and moves only the current row.
        if (Row >= 0 && !ItemChosen(Row))
            ChooseByUser(Row, Qt::NoModifier, false);
        else if (Row >= 0)
            MoveItemIndex(Row, true);
        PopupAt(Event->pos());
    } else
        PopupAt(QPoint());
    Event->accept();
}

void TControlList::PopupAt(const QPoint &At)
{
    if (!OnContextPopup)
        return;
    QPoint Where = At;
    // A null point means the menu was asked for from the keyboard.
    if (Where.isNull()) {
        // From the keyboard: at the current row, or the list's corner without one.
        const TRect R = ItemRect(FItemIndex);
        Where = R.Width() > 0 ? QPoint(R.Left + ContextInset, R.Top + ContextInset) : QPoint(ContextInset, ContextInset);
    }
    Dispatch([this, Where] { OnContextPopup(this, Where); });
}

void TControlList::wheelEvent(QWheelEvent *Event)
{
    const int Delta = Event->angleDelta().y();
    if (Delta == 0) {
        Event->ignore();
        return;
    }
    bool Handled = false;
    // The handlers get the first say, and setting Handled skips the scroll.
    const TMouseWheelEvent &Handler = Delta < 0 ? OnMouseWheelDown : OnMouseWheelUp;
    if (Handler)
        Dispatch([&] { Handler(this, Event->modifiers(), Event->position().toPoint(), Handled); });
    if (Handled) {
        Event->accept();
        return;
    }
    // A list that cannot scroll leaves the wheel to what is around it.
    const int32_t Before = FScrollBar->value();
    // Each 120-unit notch scrolls one row; for example, a delta of -120 with rows of 30 adds 30.
    // QScrollBar keeps the value within its range.
    if (FScrollBar->isVisible())
        FScrollBar->setValue(Before - Delta * FItemHeight / 120);
    if (FScrollBar->value() == Before)
        Event->ignore();
    else
        Event->accept();
}

void TControlList::keyPressEvent(QKeyEvent *Event)
{
    const int32_t Page = VisibleRowCount();
    // Target starts at the current row, and every move below is clamped to the rows.
    int32_t Target = FItemIndex;
    // Keys with Alt are the window's (Alt+Left goes back), not the list's.
    if (Event->modifiers() & Qt::AltModifier) {
        TCustomControl::keyPressEvent(Event);
        return;
    }
    // Only Shift and Control take part in choosing.
    const Qt::KeyboardModifiers Modifiers = Event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    if (Event->key() == Qt::Key_Menu || (Event->key() == Qt::Key_F10 && Modifiers == Qt::ShiftModifier)) {
        PopupAt(QPoint());
        return;
    }
    if (FMultiSelect && Modifiers == Qt::ControlModifier && Event->key() == Qt::Key_A) {
        ChooseAll();
        return;
    }
    if (FMultiSelect && Modifiers == Qt::ControlModifier && Event->key() == Qt::Key_Space) {
        // Toggles the current row. With no current row, ChooseByUser does nothing.
        ChooseByUser(FItemIndex, Qt::ControlModifier, true);
        return;
    }
    switch (Event->key()) {
    case Qt::Key_Up:
        // With no current row, both Up and Down land on row 0.
        Target = FItemIndex < 0 ? 0 : FItemIndex - 1;
        break;
    case Qt::Key_Down:
        Target = FItemIndex + 1;
        break;
    case Qt::Key_PageUp:
        Target = FItemIndex - Page;
        break;
    case Qt::Key_PageDown:
        // With no current row, PageDown lands on the last visible row. For example, a page of 6
        // gives row 5.
        Target = FItemIndex < 0 ? Page - 1 : FItemIndex + Page;
        break;
    case Qt::Key_Home:
        Target = 0;
        break;
    case Qt::Key_End:
        Target = FItemCount - 1;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        ActivateCurrent();
        return;
    case Qt::Key_Right:
    case Qt::Key_Left:
        if (!OnItemClick || !FirstButton()) { // nothing to move between
            TCustomControl::keyPressEvent(Event);
            return;
        }
        // Right puts the keyboard on the first button and Left puts it back on the row. Only the
        // current row is repainted, to move the focus edge.
        FKeyOnButton = Event->key() == Qt::Key_Right;
        UpdateRow(FItemIndex);
        return;
    default:
        TCustomControl::keyPressEvent(Event);
        return;
    }
    // With no rows, the moving keys do nothing.
    if (FItemCount == 0)
        return;
    // For example, current row 3 with a page of 6 and PageUp gives -3, which becomes row 0.
    Target = std::clamp(Target, 0, FItemCount - 1);
    // Ctrl with a move shifts only the current row. Shift stretches the choice from the anchor. A
    // plain move chooses the target alone.
    if (FMultiSelect && Modifiers == Qt::ControlModifier)
        MoveItemIndex(Target, true); // the current row moves; the choice stays
    else
        ChooseByUser(Target, Modifiers, false);
    // Scrolls so the new current row is in view.
    ScrollToItem(FItemIndex);
}

void TControlList::focusInEvent(QFocusEvent *Event)
{
    TCustomControl::focusInEvent(Event);
    update(); // the focus row's highlight, or the indicator around the list
}

void TControlList::focusOutEvent(QFocusEvent *Event)
{
    TCustomControl::focusOutEvent(Event);
    update();
}
