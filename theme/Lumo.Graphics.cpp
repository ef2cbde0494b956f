/*
 * Draws a pen outline inside a rectangle's size.
 */
#include "Lumo.Graphics.h"

void DrawBorderOutline(TCanvas &Canvas, const TRect &R, TColor Color, uint8_t Thickness, int32_t Roundness)
{
    if (Thickness == 0)
        return;
    const int32_t Half = Thickness / 2;
    // Keeps the pen's width inside the area: thickness 2 gives the outline (1,1,W,H), and
    // thickness 3 gives (1,1,W-1,H-1).
    const int32_t Inner = Thickness % 2 == 0 ? Half - 1 : Half;
    Canvas.Pen.Style = TPenStyle::psSolid;
    Canvas.Pen.Color = Color;
    Canvas.Pen.Width = Thickness;
    const TRect Outline = Rect(Half, Half, R.Width() - Inner, R.Height() - Inner);
    if (Roundness <= 0)
        Canvas.Rectangle(Outline);
    else
        Canvas.RoundRect(Outline.Left, Outline.Top, Outline.Right, Outline.Bottom, Roundness, Roundness);
}
