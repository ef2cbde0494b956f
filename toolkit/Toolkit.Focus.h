#pragma once
// Where the keyboard is: the focus indicator that every control taking the keyboard draws, shown
// only while the keyboard is in use (after the first key that moves it, until the next mouse
// click), as desktop systems do.

#include "Platform.Colors.h"

#include <QRect>

class QEvent;
class QObject;
class QPainter;
class QWidget;

// Whether focus indicators are shown now.
bool KeyboardCuesVisible();
// Shows or hides them; the control with the focus repaints when this changes.
void SetKeyboardCuesVisible(bool Value);
// Follows the input: a key that moves the keyboard shows the cues, a mouse button hides them.
void FollowInputForKeyboardCues(const QEvent *Event);

// Whether a control draws its focus indicator now: it has the focus and the cues are shown.
bool ShowsFocusIndicator(const QWidget *Control);

// The focus indicator around Area, on what is drawn in Background: a two-pixel ring in the colour
// that stands out from it (black on light, white on dark) with a one-pixel ring of the
// background inside it, so it reads on any fill and is never mistaken for a hover colour.
void PaintFocusIndicator(QPainter &Painter, const QRect &Area, TColor Background, qreal Radius = 3);
