/*
 * Draws a vertical scroll bar as a flat track with a rounded thumb, both coloured by shifting the
 * parent's colour. It handles the mouse itself: a press on the thumb starts a drag, a press
 * elsewhere pages up or down, and hovering lights the thumb. ThumbRect maps the value to pixels
 * for painting and for the mouse handlers. FDragging and FHot pick the thumb colour, and each
 * change of them repaints.
 */
#include "Toolkit.ScrollBar.h"

#include "Toolkit.Controls.h"
#include "Toolkit.Graphics.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int ThumbInset = 2;      // the thumb is slimmer than the track
constexpr int MinimumThumb = 24;   // the shortest a thumb gets, however long the content
// How far track and thumb stand off the colour behind, and how much further the thumb goes
// under the mouse and while it is dragged.
constexpr int TrackShift = 10, ThumbShift = 80, HotShift = 30, DragShift = 60;

QColor Shifted(TColor Color, int Amount)
{
    const TColor C = ColorToRGB(Color);
    auto Channel = [Amount](int Value) { return std::clamp(Value + Amount, 0, 255); };
    return QColor(Channel(GetRValue(C)), Channel(GetGValue(C)), Channel(GetBValue(C)));
}

} // namespace

TScrollBar::TScrollBar(QWidget *Parent) : QScrollBar(Qt::Vertical, Parent)
{
    setMouseTracking(true);
    // The paint event fills every pixel, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TColor TScrollBar::Behind() const { return WidgetColor(parentWidget()); }

QColor TScrollBar::TrackColor() const
{
    // Away from the colour behind: darker on light, lighter on dark.
    return Shifted(Behind(), IsDarkColor(Behind()) ? TrackShift : -TrackShift);
}

QColor TScrollBar::ThumbColor() const
{
    const int Direction = IsDarkColor(Behind()) ? 1 : -1;
    // Example: on a light parent the thumb is 80 darker, 110 darker when hot and 140 darker while
    // dragged, with each channel clamped to 0..255.
    const int Shift = ThumbShift + (FDragging ? DragShift : FHot ? HotShift : 0);
    return Shifted(Behind(), Direction * Shift);
}

QRect TScrollBar::ThumbRect() const
{
    const int Track = height();
    const int Range = maximum() - minimum();
    // With nothing to scroll, the thumb fills the track, and the division by Range below is never
    // reached.
    if (Range <= 0)
        return QRect(ThumbInset, 0, width() - 2 * ThumbInset, Track);
    // Example: with a 200-pixel track, range 300 and page 100, the thumb is 200*100/400 = 50 long,
    // and at value 150 its top is 150*150/300 = 75.
    const int Length = std::clamp(Track * pageStep() / (Range + pageStep()), std::min(MinimumThumb, Track), Track);
    const int Top = (Track - Length) * (value() - minimum()) / Range;
    return QRect(ThumbInset, Top, width() - 2 * ThumbInset, Length);
}

void TScrollBar::paintEvent(QPaintEvent *)
{
    QPainter Painter(this);
    Painter.fillRect(rect(), TrackColor());
    Painter.setRenderHint(QPainter::Antialiasing, true);
    Painter.setPen(Qt::NoPen);
    Painter.setBrush(ThumbColor());
    const QRectF Thumb = QRectF(ThumbRect()).adjusted(0, ThumbInset, 0, -ThumbInset);
    const qreal Radius = Thumb.width() / 2;
    Painter.drawRoundedRect(Thumb, Radius, Radius);
}

void TScrollBar::mousePressEvent(QMouseEvent *Event)
{
    if (Event->button() != Qt::LeftButton)
        return;
    const int Y = static_cast<int>(Event->position().y());
    const QRect Thumb = ThumbRect();
    if (Thumb.contains(Event->position().toPoint())) {
        FDragging = true;
        // The offset keeps the grabbed point under the mouse as it moves.
        FDragOffset = Y - Thumb.top();
        setSliderDown(true);
        update();
        return;
    }
    triggerAction(Y < Thumb.top() ? SliderPageStepSub : SliderPageStepAdd);
}

void TScrollBar::mouseMoveEvent(QMouseEvent *Event)
{
    SetHot(ThumbRect().contains(Event->position().toPoint()));
    if (!FDragging)
        return;
    const int Free = height() - ThumbRect().height();
    const int Top = static_cast<int>(Event->position().y()) - FDragOffset;
    // Free is zero when the thumb fills the track; no value is set then.
    if (Free > 0)
        setValue(minimum() + (maximum() - minimum()) * std::clamp(Top, 0, Free) / Free);
}

void TScrollBar::mouseReleaseEvent(QMouseEvent *Event)
{
    if (Event->button() != Qt::LeftButton || !FDragging)
        return;
    FDragging = false;
    setSliderDown(false);
    update();
}

void TScrollBar::enterEvent(QEnterEvent *Event) { SetHot(ThumbRect().contains(Event->position().toPoint())); }

void TScrollBar::leaveEvent(QEvent *) { SetHot(false); }

void TScrollBar::SetHot(bool Value)
{
    if (Value == FHot)
        return;
    FHot = Value;
    update();
}
