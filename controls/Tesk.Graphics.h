#pragma once
// Drawing helpers of the controls: font fitting, a horizontal gradient, rounded copies.

#include "Toolkit.Graphics.h"

#include <QList>

// A rectangle with four corner radii.
struct TRoundRect
{
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    int32_t RoundTL = 0, RoundTR = 0, RoundBL = 0, RoundBR = 0;
    uint8_t Flags = 0;

    static TRoundRect Create(const TRect &R, int32_t RX, int32_t RY);
    TRect Rect() const { return {Left, Top, Right, Bottom}; }
    int32_t Width() const { return Right - Left; }
    int32_t Height() const { return Bottom - Top; }
    int32_t RoundX() const;
    int32_t RoundY() const;
    void SetRoundness(int32_t Value) { RoundTL = RoundTR = RoundBL = RoundBR = Value; }
};

enum class TDrawMode { Fill, Fit, Stretch, Center, CenterFill, Center3Fill, CenterFit, Normal, Tile };

// Where a picture of GraphicWidth x GraphicHeight goes in Area (moved in by Inset) in a mode;
// several rectangles for Tile, none for an empty picture.
QList<TRect> GetDrawModeRects(const TRect &Area, int32_t GraphicWidth, int32_t GraphicHeight, TDrawMode Mode, int32_t Inset = 0);

// The largest font size (points) at which Text fits; leaves the canvas font at that size.
int32_t GetMaxFontSize(TCanvas &Canvas, const QString &Text, int32_t MaxWidth, int32_t MaxHeight);
void GradientHorizontal(TCanvas &Canvas, const TRect &R, TColor FromColor, TColor ToColor);
// Copies only the inside of a rounded rectangle, in two-pixel strips, scaling to DestRect.
void CopyRoundRect(TCanvas &SourceCanvas, const TRoundRect &SourceShape, TCanvas &DestCanvas, const TRect &DestRect,
                   int32_t Inset = 0);
