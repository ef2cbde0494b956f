#pragma once
// Drawing helpers of the theme framework.

#include "Toolkit.Graphics.h"

// A border of the given thickness inside a rectangle of Rect's size (its position does not
// count), rounded when Roundness is above 0; the canvas brush is left as it is.
void DrawBorderOutline(TCanvas &Canvas, const TRect &Rect, TColor Color, uint8_t Thickness, int32_t Roundness);
