/*
 * Tracks one process-wide flag, CuesVisible, that says whether focus indicators are drawn.
 * FollowInputForKeyboardCues sets it from key presses and mouse presses. Controls ask
 * ShowsFocusIndicator before painting and draw the ring with PaintFocusIndicator.
 */
#include "Toolkit.Focus.h"

#include "Toolkit.Controls.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>

namespace {

// Starts hidden; only a key that moves the keyboard turns the cues on.
bool CuesVisible = false;
constexpr qreal OuterWidth = 2, InnerWidth = 1;

// The keys that move the keyboard from control to control or within one.
bool MovesTheKeyboard(int Key)
{
    switch (Key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return false;
    }
}

} // namespace

bool KeyboardCuesVisible() { return CuesVisible; }

void SetKeyboardCuesVisible(bool Value)
{
    if (Value == CuesVisible)
        return;
    CuesVisible = Value;
    // Only the focused widget draws an indicator, so it is the only one repainted.
    if (QWidget *Focused = QApplication::focusWidget())
        Focused->update();
}

void FollowInputForKeyboardCues(const QEvent *Event)
{
    if (Event->type() == QEvent::KeyPress && MovesTheKeyboard(static_cast<const QKeyEvent *>(Event)->key()))
        SetKeyboardCuesVisible(true);
    else if (Event->type() == QEvent::MouseButtonPress)
        SetKeyboardCuesVisible(false);
}

bool ShowsFocusIndicator(const QWidget *Control) { return CuesVisible && Control->hasFocus(); }

void PaintFocusIndicator(QPainter &Painter, const QRect &Area, TColor Background, qreal Radius)
{
    const bool Dark = IsDarkColor(Background);
    Painter.save();
    Painter.setRenderHint(QPainter::Antialiasing, true);
    Painter.setBrush(Qt::NoBrush);
    // A half-pen inset keeps the 2-pixel stroke inside Area.
    const QRectF Outer = QRectF(Area).adjusted(OuterWidth / 2, OuterWidth / 2, -OuterWidth / 2, -OuterWidth / 2);
    Painter.setPen(QPen(Dark ? Qt::white : Qt::black, OuterWidth));
    Painter.drawRoundedRect(Outer, Radius, Radius);
    // Inset = 2 + 0.5 - 1 = 1.5. The outer stroke covers 0 to 2 pixels in, and the inner ring's
    // centre line at 2.5 covers 2 to 3, just inside it.
    const qreal Inset = OuterWidth + InnerWidth / 2 - OuterWidth / 2;
    Painter.setPen(QPen(ToQColor(ColorToRGB(Background)), InnerWidth));
    Painter.drawRoundedRect(Outer.adjusted(Inset, Inset, -Inset, -Inset), std::max<qreal>(Radius - Inset, 0), std::max<qreal>(Radius - Inset, 0));
    Painter.restore();
}
