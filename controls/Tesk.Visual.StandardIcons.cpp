/*
 * Draws a chosen message icon into an offscreen picture that the widget copies to the screen on
 * each paint. Invalidate both schedules a repaint and draws into the picture at once, so Picture()
 * reflects a change straight away. Paints build on top of the picture until it is erased: by a
 * change of size or pixel ratio, or by a switch to or from an icon that covers a different area.
 * Proportional keeps the control square, and the pen width scales with the width.
 */
#include "Tesk.Visual.StandardIcons.h"

#include "Platform.Math.h"
#include "Toolkit.Application.h"

#include <QPaintEvent>

namespace {

constexpr int32_t DefaultSize = 60;

struct TIconColors
{
    // Pen outlines the shape and Brush fills it.
    TColor Pen, Brush;
};

constexpr TIconColors CheckColors{0x16F900, 0x00E900};
constexpr TIconColors ErrorColors{0x030085, 0x240EFF};
constexpr TIconColors InfoColors{0xFF1100, 0xFF3E13};
constexpr TIconColors WarningColors{0x000000, 0x00F6FF};
constexpr TColor StarFill = 0x00FFFF, StarBorder = 0x01BAF8;

// A measure in whole pixels, cut towards zero as the icons are drawn.
int32_t Pixels(double Value) { return static_cast<int32_t>(Trunc(Value)); }

// These three icons do not paint the area that the filled shapes of the others cover, so a switch
// to or from one of them must start from an empty picture.
bool CoversOtherArea(TeskIconType Icon)
{
    return Icon == TeskIconType::ciconWarning || Icon == TeskIconType::ciconStar || Icon == TeskIconType::ciconNone;
}

} // namespace

void DrawStar(TCanvas &Canvas, int32_t X, int32_t Y, int32_t Size, TColor Fill, int32_t Border, TColor BorderColor)
{
    auto Star = [&Canvas](int32_t Px, int32_t Py, int32_t S, TColor Color) {
        // Offsets of the star's points from its top point, e.g. S=34 gives E=27, F=19, G=52.
        const int32_t E = Pixels(0.809 * S), F = Pixels(0.588 * S), G = Pixels(3.078 * S / 2);
        const QPoint P0(Px, Py), P1(Px - E, Py + F), P2(Px - S / 2, Py + G), P3(Px + S / 2, Py + G), P4(Px + E, Py + F);
        Canvas.Pen.Style = TPenStyle::psClear;
        Canvas.Brush.Style = TBrushStyle::bsSolid;
        Canvas.Brush.Color = Color;
        // The five points are taken in skip-one order, so the outline crosses itself as a
        // pentagram does.
        Canvas.Polygon({P0, P2, P4, P1, P3});
        // The pen is set back to solid so later drawing on the canvas still has an outline.
        Canvas.Pen.Style = TPenStyle::psSolid;
    };
    if (Border > 0) {
        Star(X, Y, Size, BorderColor);
        // The fill star is smaller by Border and shifted down, e.g. Border 3 moves it down 2 and
        // makes it 3 smaller, which leaves a rim of the border colour showing.
        Star(X, Y + Pixels(Border / 1.2), Size - Border, Fill);
    } else
        Star(X, Y, Size, Fill);
}

CStandardIcon::CStandardIcon(TComponent *AOwner, QWidget *AParent) : TCustomControl(AOwner, AParent)
{
    SetColor(clWindow);
    SetParentColor(true);
    resize(DefaultSize, DefaultSize);
}

void CStandardIcon::Erase()
{
    FPicture = NewSurface(size(), devicePixelRatioF());
}

void CStandardIcon::SetSelectedIcon(TeskIconType Value)
{
    // The picture is erased only when the icon really changes and the old or the new icon would
    // otherwise leave uncovered parts of the other behind.
    const bool Whole = Value != FIcon && (CoversOtherArea(Value) || CoversOtherArea(FIcon));
    FIcon = Value;
    if (Whole)
        Erase();
    Invalidate();
}

void CStandardIcon::SetProportional(bool Value)
{
    FProport = Value;
    Invalidate();
}

void CStandardIcon::SetPenWidth(int32_t Value)
{
    FWidth = Value;
    Invalidate();
}

void CStandardIcon::Invalidate()
{
    update();
    PaintIcon();
}

void CStandardIcon::paintEvent(QPaintEvent *)
{
    Dispatch([this] { PaintIcon(); });
    QPainter(this).drawImage(0, 0, FPicture);
}

void CStandardIcon::PaintIcon()
{
    // The longer side shrinks to the shorter one, e.g. 80x60 becomes 60x60.
    if (FProport) {
        if (width() < height())
            resize(width(), width());
        else
            resize(height(), height());
    }
    // A picture of the wrong size or ratio is replaced by a blank one, which also drops every
    // earlier paint.
    if (FPicture.deviceIndependentSize() != QSizeF(size()) || FPicture.devicePixelRatio() != devicePixelRatioF())
        Erase();
    const int32_t W = width(), H = height(), CW = W, CH = H;
    TCanvas Canvas(&FPicture);
    // Without ParentBackground the control colour wipes out earlier paints; with it, the new
    // shapes are drawn over them.
    if (!ParentBackground) {
        Canvas.Brush.Color = ColorToRGB(Color());
        Canvas.FillRect(Rect(0, 0, W, H));
    }
    // The pen width is FWidth percent of the width, e.g. W=60 and FWidth=10 give P=6 and P2=3.
    // Shapes are inset by P2 so that the thick outline stays inside the control.
    const int32_t P = FWidth * W / 100, P2 = P / 2;
    FPenPixels = P;
    Canvas.Pen.Width = P;

    auto Shape = [&](const TIconColors &Colors) {
        Canvas.Pen.Color = Colors.Pen;
        Canvas.Brush.Style = TBrushStyle::bsSolid;
        Canvas.Brush.Color = Colors.Brush;
    };
    auto Letter = [&](const QString &Text, const char *Face, double Divisor, TColor Color, int32_t Top) {
        Canvas.Brush.Style = TBrushStyle::bsClear;
        Canvas.Font = TFont();
        Canvas.Font.Name = QLatin1String(Face);
        Canvas.Font.Style = fsBold;
        Canvas.Font.Color = Color;
        Canvas.Font.SetSize(Pixels(std::min(CW, CH) / Divisor));
        const QSize Extent = Canvas.TextExtent(Text);
        // A negative Top centres the letter vertically; otherwise Top is where the letter's
        // vertical centre goes.
        Canvas.TextOut(W / 2 - Extent.width() / 2, Top < 0 ? H / 2 - Extent.height() / 2 : Top - Extent.height() / 2, Text);
    };

    switch (FIcon) {
    case TeskIconType::ciconCheckmark:
        Shape(CheckColors);
        Canvas.Ellipse(P2, P2, W - P2, H - P2);
        Canvas.Pen.Color = clWhite;
        // At 60 pixels the tick runs through (12,31), (24,42) and (44,16).
        Canvas.Polyline({QPoint(Pixels(CW / 4.9), Pixels(CH / 1.9)), QPoint(Pixels(CW / 2.5), Pixels(CH / 1.4)), QPoint(Pixels(CW / 1.35), Pixels(CH / 3.6))});
        break;
    case TeskIconType::ciconError:
        Shape(ErrorColors);
        Canvas.Ellipse(P2, P2, W - P2, H - P2);
        Canvas.Pen.Color = clWhite;
        // Ends are mirrored from the far edge so that both strokes are inset equally, from 20 to
        // 40 at 60 pixels.
        Canvas.Polyline({QPoint(Pixels(CW / 3.0), Pixels(CH / 3.0)), QPoint(CW - Pixels(CW / 3.0), CH - Pixels(CH / 3.0))});
        Canvas.Polyline({QPoint(CW - Pixels(CW / 3.0), Pixels(CH / 3.0)), QPoint(Pixels(CW / 3.0), CH - Pixels(CH / 3.0))});
        break;
    case TeskIconType::ciconStop: {
        Shape(ErrorColors);
        // Octagon corners are cut at a quarter of the width (15 at 60); vertical corners use W as
        // well.
        const int32_t Q = W / 4;
        Canvas.Polygon({QPoint(Q, P2), QPoint(3 * Q, P2), QPoint(W - P2, Q), QPoint(W - P2, 3 * Q), QPoint(3 * Q, H - P2),
                        QPoint(Q, H - P2), QPoint(P2, 3 * Q), QPoint(P2, Q)});
        Canvas.Brush.Style = TBrushStyle::bsClear;
        Canvas.Font = TFont();
        Canvas.Font.Name = QStringLiteral("Impact");
        Canvas.Font.Style = fsBold;
        Canvas.Font.Color = clWhite;
        Canvas.Font.SetSize(Pixels(std::min(CW, CH) / 3.6));
        const int32_t TextHeight = Canvas.TextHeight(QStringLiteral("STOP"));
        TRect Box = Rect(0, H / 2 - TextHeight / 2, W, H);
        Canvas.DrawText(QStringLiteral("STOP"), Box, DT_CENTER | DT_NOPREFIX);
        break;
    }
    case TeskIconType::ciconQuestion:
    case TeskIconType::ciconInformation:
        Shape(InfoColors);
        Canvas.Ellipse(P2, P2, W - P2, H - P2);
        Letter(FIcon == TeskIconType::ciconQuestion ? QStringLiteral("?") : QStringLiteral("i"), "Segoe UI", 1.8, clWhite, -1);
        break;
    case TeskIconType::ciconWarning:
        Shape(WarningColors);
        Canvas.Polygon({QPoint(CW / 2, P2), QPoint(P2, CH - P2), QPoint(CW - P2, CH - P2)});
        // The mark is centred at H/1.7 (35 at 60), below the middle where the triangle is wider.
        Letter(QStringLiteral("!"), "Segoe UI", 2.4, clBlack, Pixels(H / 1.7));
        break;
    case TeskIconType::ciconStar:
        // At 60 pixels the top point is at 4, the size is 34 and the border is 3.
        DrawStar(Canvas, W / 2, H / 15, Pixels(W / 1.75), StarFill, H / 20, StarBorder);
        break;
    case TeskIconType::ciconNone:
        break;
    }
}
