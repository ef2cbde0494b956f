#pragma once
// The fonts and button looks the program's windows share.

#include "Tesk.Visual.Button.h"
#include "Toolkit.Graphics.h"

#include <functional>

class QMenu;

// A font of the program's windows: a face at a height in pixels, with a style.
TFont FontOf(const char *Name, int32_t Pixels, TFontStyles Style = 0);

// A button with the settings every button of the program's windows shares: its font, white
// text, the colour fade, the rounded underline and no preset.
CButton *StandardButton(TComponent *Owner, QWidget *Parent, const QString &Text, int32_t Width, int32_t Height);

// The colours of one kind of button: its body in each state, its underline and its frame.
struct TButtonColorSet
{
    TColor Enter, Leave, Down, BLine, Pen;
};
// The menu bar's buttons, the details panel's tasks and its close button.
constexpr TButtonColorSet MenuButtonColors{0x4A84FF, 0x225CFB, 0x0034D3, 0x0034D3, 0xCDCDCD};
constexpr TButtonColorSet TaskButtonColors{0x4A84FF, 0x225CFB, 0x0034D3, 0x0034D3, 0xDCDCDC};
constexpr TButtonColorSet CloseButtonColors{0x5353FF, RGB(255, 0, 0), RGB(128, 0, 0), 0x33606C, 0xE1E1E1};

void SetButtonColors(CButton *Button, const TButtonColorSet &Colors);

// Shows a popup menu of the program's windows at a point of the screen and returns when it has
// gone: in the program's font and in the colours of the window it opens over (light or dark),
// every one of them, drawn by a style that takes them all from its palette (a platform's own
// style may draw the menu's body itself and leave only the text to the palette).
void PopupMenu(QMenu &Menu, const QWidget *Over, const QPoint &At);
// Tests see the menu, dressed, instead of its being shown.
extern std::function<void(QMenu &Menu)> OnPopupMenuForTesting;
