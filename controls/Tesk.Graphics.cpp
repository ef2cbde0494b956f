/*
 * Places a picture in an area by draw mode, finds the largest font size that fits a box, paints a
 * horizontal gradient one column at a time, and copies the inside of a rounded rectangle from one
 * canvas to another. For the rounded copy, the shape is broken into thin horizontal strips along
 * an upper and a lower arc, plus a middle block. That strip plan is cached per geometry in a
 * static hash. When no strip scales and the source is a QImage, the whole image is drawn once,
 * clipped to the strips' union; otherwise each strip is copied on its own.
 */
#include "Tesk.Graphics.h"

#include "Platform.Math.h"

#include <QHash>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cmath>

namespace {

constexpr double Pi = 3.141592653589793;

} // namespace

TRoundRect TRoundRect::Create(const TRect &R, int32_t RX, int32_t RY)
{
    TRoundRect Result;
    Result.Left = R.Left;
    Result.Top = R.Top;
    Result.Right = R.Right;
    Result.Bottom = R.Bottom;
    // All four corners get one radius, the mean of RX and RY.
    Result.SetRoundness(Div(RX + RY, 2));
    return Result;
}

// The mean of the four corner radii, rounded: corners 4, 4, 8, 8 give 6. RoundY returns the same
// value, so the strips treat every corner as circular.
int32_t TRoundRect::RoundX() const { return static_cast<int32_t>(Round((RoundTL + RoundTR + RoundBL + RoundBR) / 4.0)); }

int32_t TRoundRect::RoundY() const { return RoundX(); }

QList<TRect> GetDrawModeRects(const TRect &Area, int32_t Gw, int32_t Gh, TDrawMode Mode, int32_t Inset)
{
    // A picture with no width or height has no placement, so the result is an empty list.
    if (Gw <= 0 || Gh <= 0)
        return {};
    const TRect A = Rect(Area.Left + Inset, Area.Top + Inset, Area.Right - Inset, Area.Bottom - Inset);
    TRect R = A;
    // S is the picture's height when it is scaled to A's width: A 200 wide and a 100x50 picture
    // give S = 100.
    const double S = static_cast<double>(A.Width()) / Gw * Gh;
    auto FillOrFit = [&](bool Fill) {
        R = A;
        // Fill keeps the scale that covers A and Fit the one that stays inside it. For A 200x100
        // and a 100x100 picture, S = 200: Fill keeps 200x200, while Fit takes height 100 and width
        // 100.
        if (Fill ? S < A.Height() : S > A.Height())
            R.Right = R.Left + static_cast<int32_t>(Trunc(static_cast<double>(R.Height()) / Gh * Gw));
        else
            R.Bottom = R.Top + static_cast<int32_t>(Trunc(S));
    };
    auto Shift = [&](int32_t DX, int32_t DY) {
        R.Left += DX;
        R.Right += DX;
        R.Top += DY;
        R.Bottom += DY;
    };
    switch (Mode) {
    case TDrawMode::Fill:
        FillOrFit(true);
        break;
    case TDrawMode::Fit:
        FillOrFit(false);
        break;
    case TDrawMode::Stretch:
        break;
    case TDrawMode::Center: {
        const int32_t CX = (A.Left + A.Right) / 2, CY = (A.Top + A.Bottom) / 2;
        // The picture sits at its own size around A's centre. Halving truncates, so an odd size
        // loses a pixel (Gw 5 gives a width of 4).
        R = Rect(CX - Gw / 2, CY - Gh / 2, CX + Gw / 2, CY + Gh / 2);
        break;
    }
    case TDrawMode::CenterFill:
    case TDrawMode::Center3Fill: {
        FillOrFit(true);
        const int32_t Parts = Mode == TDrawMode::CenterFill ? 2 : 3;
        // The overflowing fill is pulled back by half the overhang for CenterFill or a third for
        // Center3Fill: 100 pixels too wide shifts left by 50 or by 33.
        Shift(-((R.Width() - A.Width()) / Parts), -((R.Height() - A.Height()) / Parts));
        break;
    }
    case TDrawMode::CenterFit:
        FillOrFit(false);
        // The fitted rectangle moves right or down by half of the space it leaves.
        Shift((A.Width() - R.Width()) / 2, (A.Height() - R.Height()) / 2);
        break;
    case TDrawMode::Normal:
        R = Rect(A.Left, A.Top, A.Left + Gw, A.Top + Gh);
        break;
    case TDrawMode::Tile: {
        QList<TRect> Tiles;
        int32_t Y = A.Top;
        // These are do-while loops, so at least one tile is always returned. Each step is the
        // picture's size, and a row ends once X reaches A's width: with A.Left 0, a width of 250
        // and Gw 100, tiles start at 0, 100 and 200, and the last reaches 300.
        do {
            int32_t X = A.Left;
            do {
                Tiles.append(Rect(X, Y, X + Gw, Y + Gh));
                X += Gw;
            } while (X < A.Width());
            Y += Gh;
        } while (Y < A.Height());
        return Tiles;
    }
    }
    return {R};
}

int32_t GetMaxFontSize(TCanvas &Canvas, const QString &Text, int32_t MaxWidth, int32_t MaxHeight)
{
    // Empty text returns 0 without touching the canvas font.
    if (Text.isEmpty())
        return 0;
    // The first size measured is 11, since the loop steps up before measuring. Growth stops at the
    // first size where the text reaches MaxWidth or MaxHeight.
    Canvas.Font.SetSize(10);
    QSize Extent;
    do {
        Canvas.Font.SetSize(Canvas.Font.Size() + 1);
        Extent = Canvas.TextExtent(Text);
    } while (Extent.width() < MaxWidth && Extent.height() < MaxHeight);
    // The shrink loop always steps down at least once and then goes on until both limits hold or
    // the size is 1. Text that reaches a limit at 15 and fits at 14 returns 14.
    do {
        Canvas.Font.SetSize(Canvas.Font.Size() - 1);
        Extent = Canvas.TextExtent(Text);
    } while (!(Extent.width() <= MaxWidth && Extent.height() <= MaxHeight) && Canvas.Font.Size() > 1);
    return Canvas.Font.Size();
}

void GradientHorizontal(TCanvas &Canvas, const TRect &R, TColor FromColor, TColor ToColor)
{
    const TColor From = ColorToRGB(FromColor), To = ColorToRGB(ToColor);
    const int32_t W = R.Right - R.Left;
    if (W <= 0)
        return;
    // Each channel gets its own step per column. Red going from 0 to 255 over 100 columns gives
    // 2.55, so column 10 gets 0 + Ceil(25.5) = 26.
    const double DR = (GetRValue(To) - GetRValue(From)) / static_cast<double>(W);
    const double DG = (GetGValue(To) - GetGValue(From)) / static_cast<double>(W);
    const double DB = (GetBValue(To) - GetBValue(From)) / static_cast<double>(W);
    // The caller's pen is restored after the one-pixel vertical lines.
    const TPen Saved = Canvas.Pen;
    Canvas.Pen.Width = 1;
    Canvas.Pen.Style = TPenStyle::psSolid;
    for (int32_t I = 0; I < W; ++I) {
        // Channels wrap as bytes, as the drawing code always did.
        const auto Channel = [I](uint8_t Start, double Step) { return static_cast<uint8_t>(Start + Ceil(Step * I)); };
        Canvas.Pen.Color = RGB(Channel(GetRValue(From), DR), Channel(GetGValue(From), DG), Channel(GetBValue(From), DB));
        Canvas.MoveTo(R.Left + I, R.Top);
        Canvas.LineTo(R.Left + I, R.Bottom);
    }
    Canvas.Pen = Saved;
}

namespace {

struct TStrip
{
    TRect Source, Dest;
};

// The strips that make up a rounded rectangle, with where each lands: they depend only on the
// geometry, so each shape is worked out once.
QList<TStrip> RoundRectStrips(const TRoundRect &SourceShape, const TRect &DestRect, int32_t Inset)
{
    TRoundRect Shape = SourceShape;
    TRect D = DestRect;
    // The inset shrinks the source shape and the destination alike, so the proportional mapping
    // below still holds.
    if (Inset != 0) {
        Shape.Left += Inset;
        Shape.Top += Inset;
        Shape.Right -= Inset;
        Shape.Bottom -= Inset;
        D = Rect(D.Left + Inset, D.Top + Inset, D.Right - Inset, D.Bottom - Inset);
    }
    // The average radius is capped at the shape's height, so the two arcs, each RY/2 tall, span at
    // most the whole height.
    if (Shape.RoundX() > Shape.Height())
        Shape.SetRoundness(Shape.Height());
    const TRect S = Shape.Rect();
    const int32_t Size = std::max({0, S.Height(), S.Width(), D.Width()});
    // An empty source yields no strips, which CopyRoundRect takes as nothing to copy.
    if (Size == 0 || S.Width() == 0 || S.Height() == 0)
        return {};
    // Larger shapes get more steps per degree so that neighbouring strips still touch: Size 200
    // gives Round(2.22) + 1 = 3, so each arc has 271 strips.
    const int32_t StepsPerDegree = Size <= 90 ? 1 : static_cast<int32_t>(Round(Size / 90.0)) + 1;
    const int32_t RX = Shape.RoundX(), RY = Shape.RoundY();

    // Maps a coordinate proportionally from S into D: with S from 0 to 100 and D from 0 to 50, X =
    // 40 goes to 20.
    auto MapX = [&](int32_t X) { return D.Left + static_cast<int32_t>(Round(static_cast<double>(X - S.Left) / S.Width() * D.Width())); };
    auto MapY = [&](int32_t Y) { return D.Top + static_cast<int32_t>(Round(static_cast<double>(Y - S.Top) / S.Height() * D.Height())); };
    auto Map = [&](const TRect &R) { return TStrip{R, Rect(MapX(R.Left), MapY(R.Top), MapX(R.Right), MapY(R.Bottom))}; };
    auto Offsets = [&](int32_t N, int32_t &O, int32_t &T) {
        const double Theta = (static_cast<double>(N) / StepsPerDegree) * Pi / 180;
        O = static_cast<int32_t>(Round(RX / 2.0 * std::cos(Theta)));
        T = static_cast<int32_t>(Round(RY / 2.0 * std::sin(Theta)));
    };

    QList<TStrip> Strips;
    TPoint SourceTopLeft, SourceBottomRight;
    // Upper arc: strips from the top edge down to the middle.
    for (int32_t N = 90 * StepsPerDegree; N <= 180 * StepsPerDegree; ++N) {
        int32_t O = 0, T = 0;
        Offsets(N, O, T);
        // At 90 degrees, O = 0 and T = RY/2, which gives the narrow strip at the top edge. At 180
        // degrees, O = -RX/2 and T = 0, which gives full width. Each strip is two pixels tall and
        // reaches a pixel past each side so that neighbours overlap.
        const TRect Strip = Rect(S.Left + RX / 2 + O - 1, S.Top + RY / 2 - T - 1, S.Right - RX / 2 - O + 1, S.Top + RY / 2 - T + 1);
        Strips.append(Map(Strip));
        if (N == 180 * StepsPerDegree)
            SourceTopLeft = {Strip.Left, Strip.Top};
    }
    // Lower arc: from the middle down to the bottom edge.
    for (int32_t N = 180 * StepsPerDegree; N <= 270 * StepsPerDegree; ++N) {
        int32_t O = 0, T = 0;
        Offsets(N, O, T);
        TRect Strip = Rect(S.Left + RX / 2 + O - 1, S.Bottom - RY / 2 - T - 1, S.Right - RX / 2 - O + 1, S.Bottom - RY / 2 - T + 1);
        // Rounding an odd radius can push the last strip lower, so every bottom is held at
        // S.Bottom + 1.
        Strip.Bottom = std::min(Strip.Bottom, S.Bottom + 1);
        Strips.append(Map(Strip));
        if (N == 180 * StepsPerDegree)
            SourceBottomRight = {Strip.Right, Strip.Bottom};
    }
    // The block between the arcs.
    Strips.append(Map(Rect(SourceTopLeft.X, SourceTopLeft.Y, SourceBottomRight.X, SourceBottomRight.Y)));
    return Strips;
}

struct TStripPlan
{
    QList<TStrip> Strips;
    bool Unscaled = true; // every strip lands at its own size, one offset for all
    QPoint Offset;
    QRegion Area;         // the union of the landing strips, when unscaled
};

const TStripPlan &StripPlan(const TRoundRect &Shape, const TRect &DestRect, int32_t Inset)
{
    static QHash<QString, TStripPlan> Plans;
    const QString Key = QStringLiteral("%1,%2,%3,%4,%5,%6,%7,%8,%9,%10,%11,%12")
                            .arg(Shape.Left).arg(Shape.Top).arg(Shape.Right).arg(Shape.Bottom).arg(Shape.RoundX())
                            .arg(DestRect.Left).arg(DestRect.Top).arg(DestRect.Right).arg(DestRect.Bottom).arg(Inset)
                            .arg(Shape.RoundTL).arg(Shape.RoundBR);
    const auto Found = Plans.constFind(Key);
    if (Found != Plans.constEnd())
        return *Found;
    TStripPlan Plan;
    Plan.Strips = RoundRectStrips(Shape, DestRect, Inset);
    for (const TStrip &Strip : Plan.Strips) {
        const QPoint Offset(Strip.Dest.Left - Strip.Source.Left, Strip.Dest.Top - Strip.Source.Top);
        // A plan stays unscaled only if every strip keeps its size and all share one offset; while
        // the area is still empty there is no offset to compare yet.
        if (Strip.Source.Width() != Strip.Dest.Width() || Strip.Source.Height() != Strip.Dest.Height()
            || (Plan.Area.isEmpty() ? false : Offset != Plan.Offset))
            Plan.Unscaled = false;
        Plan.Offset = Offset;
        if (Strip.Dest.Width() > 0 && Strip.Dest.Height() > 0)
            Plan.Area += Strip.Dest.ToQRect();
    }
    // Past 64 plans the whole cache is dropped before the new plan is stored. A returned reference
    // must therefore not be kept past the next call.
    if (Plans.size() > 64)
        Plans.clear();
    return *Plans.insert(Key, Plan);
}

} // namespace

void CopyRoundRect(TCanvas &SourceCanvas, const TRoundRect &SourceShape, TCanvas &DestCanvas, const TRect &DestRect,
                   int32_t Inset)
{
    const TStripPlan &Plan = StripPlan(SourceShape, DestRect, Inset);
    if (Plan.Strips.isEmpty())
        return;
    const auto *Image = dynamic_cast<QImage *>(SourceCanvas.Device());
    // The one-step path needs the source pixels as a QImage and strips that keep their size.
    if (Plan.Unscaled && Image) {
        // The same pixels as copying strip by strip, in one step through their union.
        SourceCanvas.Release();
        QPainter &P = DestCanvas.Painter();
        P.save();
        P.setClipRegion(Plan.Area, Qt::IntersectClip);
        // Source mode writes the image's pixels, alpha included, instead of blending them, and
        // only inside the clip intersected with the strips' union.
        P.setCompositionMode(QPainter::CompositionMode_Source);
        P.drawImage(Plan.Offset, *Image);
        P.restore();
        return;
    }
    // Each strip is copied and scaled from its source piece into its landing rectangle.
    for (const TStrip &Strip : Plan.Strips)
        DestCanvas.CopyRect(Strip.Dest, SourceCanvas, Strip.Source);
}
