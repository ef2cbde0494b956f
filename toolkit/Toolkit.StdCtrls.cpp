/*
 * Draws three controls by hand: a label that can size itself to its text, a link label built on
 * it, and a check box. The label measures its caption with the same DrawText flags it paints with
 * (TextFlags), so the size it picks fits what Paint draws. Property setters resize and repaint.
 * The link label and the check box act on a mouse release inside them or on a key, run their
 * OnClick through Dispatch, and repaint on focus changes to show or hide the focus indicator. Each
 * control gives screen readers a role and a name through Describe.
 */
#include "Toolkit.StdCtrls.h"

#include "Toolkit.Accessibility.h"
#include "Toolkit.Application.h"
#include "Toolkit.Focus.h"

#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>

TLabel::TLabel(TComponent *AOwner, QWidget *AParent) : TCustomControl(AOwner, AParent)
{
    SetParentColor(true);
    AdjustBounds();
}

// Each property passes AdjustBounds(); update() as the macro's last argument, so a change can
// resize the label before it repaints.
DEFINE_STORING_SETTER(TLabel, Caption, const QString &, FCaption, AdjustBounds(); update())
DEFINE_STORING_SETTER(TLabel, Font, const TFont &, FFont, AdjustBounds(); update())
DEFINE_STORING_SETTER(TLabel, WordWrap, bool, FWordWrap, AdjustBounds(); update())
DEFINE_STORING_SETTER(TLabel, AutoSize, bool, FAutoSize, AdjustBounds(); update())
DEFINE_STORING_SETTER(TLabel, Transparent, bool, FTransparent, AdjustBounds(); update())
DEFINE_STORING_SETTER(TLabel, Layout, TTextLayout, FLayout, AdjustBounds(); update())
DEFINE_STORING_SETTER(TLabel, MaxWidth, int32_t, FMaxWidth, AdjustBounds(); update())
DEFINE_STORING_SETTER(TLabel, MinHeight, int32_t, FMinHeight, AdjustBounds(); update())

uint32_t TLabel::TextFlags() const
{
    // CenterText wins over RightText when both are set; without WordWrap the text stays on one
    // line.
    uint32_t Flags = FWordWrap ? DT_WORDBREAK : DT_SINGLELINE;
    if (!ShowAccelChar)
        Flags |= DT_NOPREFIX;
    if (EllipsisPosition == TEllipsisPosition::epEndEllipsis)
        Flags |= DT_END_ELLIPSIS;
    if (CenterText)
        Flags |= DT_CENTER;
    else if (RightText)
        Flags |= DT_RIGHT;
    return Flags;
}

bool TLabel::WidthGivenByAlignment() const
{
    // A wrapping label stretched across its parent by top or bottom alignment gets its width from
    // the parent, so only its height is free.
    return FWordWrap && (Align() == TAlign::alTop || Align() == TAlign::alBottom);
}

void TLabel::AdjustBounds()
{
    if (!FAutoSize)
        return;
    // The one-pixel image only gives the canvas a device to measure fonts on; nothing is drawn
    // into it.
    static QImage Measure(1, 1, QImage::Format_ARGB32); // text is measured here, outside painting
    TCanvas Canvas(&Measure);
    Canvas.Font = FFont;
    // An empty caption is measured as a space, so an empty label keeps the height of one line
    // instead of shrinking to nothing.
    const QString Text = FCaption.isEmpty() ? QStringLiteral(" ") : FCaption;
    if (WidthGivenByAlignment()) {
        // std::max keeps a zero-width label from being measured at width 0.
        TRect R = Rect(0, 0, std::max(1, width()), 0);
        Canvas.DrawText(Text, R, TextFlags() | DT_CALCRECT);
        resize(width(), std::max(R.Height(), FMinHeight));
        return;
    }
    // Example: a caption 300 pixels wide with WordWrap and MaxWidth 150 wraps within 150 and grows
    // taller; without WordWrap it is measured at 300 on one line and then cut to 150 below.
    const int32_t Limit = FWordWrap && FMaxWidth > 0 ? FMaxWidth : 100000;
    TRect R = Rect(0, 0, Limit, 0);
    Canvas.DrawText(Text, R, TextFlags() | DT_CALCRECT);
    int32_t W = R.Width(), H = R.Height();
    if (FMaxWidth > 0)
        W = std::min(W, FMaxWidth);
    H = std::max(H, FMinHeight);
    resize(W, H);
}

void TLabel::resizeEvent(QResizeEvent *Event)
{
    TCustomControl::resizeEvent(Event);
    // A new width wraps the text anew.
    if (Event->oldSize().width() != width() && WidthGivenByAlignment())
        AdjustBounds();
}

void TLabel::Paint()
{
    // A transparent label leaves whatever the parent painted under it.
    if (!FTransparent) {
        Canvas().Brush.Color = Color();
        Canvas().FillRect(Rect(0, 0, width(), height()));
    }
    Canvas().Brush.Style = TBrushStyle::bsClear;
    Canvas().Font = FFont;
    TRect R = Rect(0, 0, width(), height());
    if (FLayout != TTextLayout::tlTop) {
        TRect Measured = R;
        Canvas().DrawText(FCaption, Measured, TextFlags() | DT_CALCRECT);
        // Example: a label 40 high with text 16 high moves the text down 12 for tlCenter and 24
        // for tlBottom.
        const int32_t Spare = std::max(0, height() - Measured.Height()); // text taller than the label starts at its top
        R.Top += FLayout == TTextLayout::tlCenter ? Spare / 2 : Spare;
    }
    Canvas().DrawText(FCaption, R, TextFlags());
}

// ---- TLinkLabel ----

TLinkLabel::TLinkLabel(TComponent *AOwner, QWidget *AParent) : TLabel(AOwner, AParent)
{
    // StrongFocus lets the link be reached by both Tab and a click.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    TFont Underlined = Font();
    Underlined.Style |= fsUnderline;
    // Going through SetFont makes the label measure itself again with the underlined font.
    SetFont(Underlined);
}

void TLinkLabel::Click()
{
    if (OnClick)
        Dispatch([this] { OnClick(this); });
}

void TLinkLabel::Paint()
{
    TLabel::Paint();
    if (ShowsFocusIndicator(this))
        PaintFocusIndicator(Canvas().Painter(), rect(), Color(), 2);
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent *Event)
{
    // Acting only when the button is released inside lets the user cancel a press by dragging off
    // the link.
    if (Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint()))
        Click();
}

void TLinkLabel::keyPressEvent(QKeyEvent *Event)
{
    const int Key = Event->key();
    // Enter covers the keypad key; any modifier, or any other key, goes to the label's default
    // handling.
    if ((Key == Qt::Key_Return || Key == Qt::Key_Enter || Key == Qt::Key_Space) && Event->modifiers() == Qt::NoModifier) {
        Click();
        return;
    }
    TLabel::keyPressEvent(Event);
}

void TLinkLabel::focusInEvent(QFocusEvent *Event)
{
    TLabel::focusInEvent(Event);
    update();
}

void TLinkLabel::focusOutEvent(QFocusEvent *Event)
{
    TLabel::focusOutEvent(Event);
    update();
}

TAccessibleDescription TLinkLabel::Describe() const
{
    TAccessibleDescription D = TLabel::Describe();
    D.Role = QAccessible::Link;
    // Describe is const, but the accessibility press action must run Click, so the pointer is cast
    // non-const.
    D.Press = [Link = const_cast<TLinkLabel *>(this)] { Link->Click(); };
    return D;
}

// ---- TCheckBox ----

namespace {

constexpr int32_t CheckBoxSize = 13, CheckBoxSpacing = 4;
constexpr int32_t DarkBehind = 128; // brightness below which what is behind counts as dark

bool IsDark(TColor Color)
{
    const TColor C = ColorToRGB(Color);
    // Weighted brightness with the usual luma weights: pure blue (0, 0, 255) gives 29 and counts
    // as dark; grey (200, 200, 200) gives 200 and counts as light.
    return (GetRValue(C) * 299 + GetGValue(C) * 587 + GetBValue(C) * 114) / 1000 < DarkBehind;
}

} // namespace

TCheckBox::TCheckBox(TComponent *AOwner, QWidget *AParent) : TCustomControl(AOwner, AParent)
{
    SetParentColor(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    resize(97, 17);
}

DEFINE_STORING_SETTER(TCheckBox, Caption, const QString &, FCaption, update())
DEFINE_STORING_SETTER(TCheckBox, Font, const TFont &, FFont, update())
DEFINE_STORING_SETTER(TCheckBox, RightToLeft, bool, FRightToLeft, update())

void TCheckBox::SetChecked(bool Value)
{
    // Returning early avoids a needless repaint and accessibility notification when the state does
    // not change.
    if (Value == FChecked)
        return;
    FChecked = Value;
    update();
    NotifyAccessibleStateChange(this);
}

TRect TCheckBox::BoxRect() const
{
    // Example: at the default height of 17 the box spans 2 to 15 vertically; with right-to-left
    // and width 97 it spans 83 to 96 horizontally.
    const int32_t Top = (height() - CheckBoxSize) / 2;
    const int32_t Left = FRightToLeft ? width() - CheckBoxSize - 1 : 1;
    return Rect(Left, Top, Left + CheckBoxSize, Top + CheckBoxSize);
}

void TCheckBox::Paint()
{
    const bool Dark = IsDark(Color());
    const TColor Text = isEnabled() ? (Dark ? clWhite : clBlack) : RGB(128, 128, 128);
    const TColor Accent = Dark ? RGB(76, 194, 255) : RGB(0, 95, 184);
    const TRect Box = BoxRect();

    // Box.
    Canvas().Pen.Color = FChecked ? Accent : (FHot ? Text : RGB(128, 128, 128));
    // A checked box is filled and outlined in the accent; an unchecked one gets the text colour as
    // its edge while the mouse is over it, and grey otherwise.
    Canvas().Brush.Color = FChecked ? Accent : (Dark ? RGB(45, 45, 45) : clWhite);
    Canvas().RoundRect(Box.Left, Box.Top, Box.Right, Box.Bottom, 4, 4);
    // Check mark.
    if (FChecked) {
        QPainter &P = Canvas().Painter();
        P.save();
        P.setRenderHint(QPainter::Antialiasing, true);
        P.setPen(QPen(ToQColor(Dark ? clBlack : clWhite), 1.6));
        const QRectF B = Box.ToQRect();
        P.drawPolyline(QList<QPointF>{{B.left() + 3, B.center().y()}, {B.left() + 5.5, B.bottom() - 3.5}, {B.right() - 2.5, B.top() + 3.5}});
        P.restore();
    }
    // Caption, on the other side of the box.
    Canvas().Font = FFont;
    Canvas().Font.Color = Text;
    Canvas().Brush.Style = TBrushStyle::bsClear;
    // With the default 97 x 17 and left-to-right, the caption starts at 18, four pixels past the
    // box.
    TRect R = FRightToLeft ? Rect(0, 0, Box.Left - CheckBoxSpacing, height()) : Rect(Box.Right + CheckBoxSpacing, 0, width(), height());
    Canvas().DrawText(FCaption, R, DT_SINGLELINE | DT_VCENTER | (FRightToLeft ? DT_RIGHT : DT_LEFT));
    if (ShowsFocusIndicator(this))
        PaintFocusIndicator(Canvas().Painter(), rect(), Color());
}

TAccessibleDescription TCheckBox::Describe() const
{
    TAccessibleDescription D = TCustomControl::Describe();
    D.Role = QAccessible::CheckBox;
    D.Name = FCaption;
    D.State.checkable = true;
    D.State.checked = FChecked;
    // A screen reader's press goes through Toggle, so OnClick runs just as for a click.
    D.Press = [Box = const_cast<TCheckBox *>(this)] { Dispatch([Box] { Box->Toggle(); }); };
    return D;
}

void TCheckBox::Toggle()
{
    // OnClick runs after SetChecked, so the handler already sees the new state.
    SetChecked(!FChecked);
    if (OnClick)
        OnClick(this);
}

void TCheckBox::mouseReleaseEvent(QMouseEvent *Event)
{
    // Disabled boxes ignore the click; releasing outside the box cancels it.
    if (Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint()) && isEnabled())
        Dispatch([this] { Toggle(); });
}

void TCheckBox::keyPressEvent(QKeyEvent *Event)
{
    if (Event->key() == Qt::Key_Space && isEnabled()) {
        Dispatch([this] { Toggle(); });
        return;
    }
    TCustomControl::keyPressEvent(Event);
}

void TCheckBox::focusInEvent(QFocusEvent *Event)
{
    TCustomControl::focusInEvent(Event);
    update();
}

void TCheckBox::focusOutEvent(QFocusEvent *Event)
{
    TCustomControl::focusOutEvent(Event);
    update();
}

void TCheckBox::enterEvent(QEnterEvent *)
{
    // FHot only changes the edge of an unchecked box in Paint.
    FHot = true;
    update();
}

void TCheckBox::leaveEvent(QEvent *)
{
    FHot = false;
    update();
}

TAccessibleDescription TLabel::Describe() const
{
    TAccessibleDescription D = TCustomControl::Describe();
    // Screen readers read the label as static text named by its caption.
    D.Role = QAccessible::StaticText;
    D.Name = FCaption;
    return D;
}
