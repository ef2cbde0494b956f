/*
 * Tests the progress bar: how the filled part follows min, max and position, how out-of-range
 * positions and the value animation behave, and how the text overlay is shortened, sized and
 * coloured. It also covers what presets set, how rounded corners are painted with and without true
 * transparency, and how the travelling glow is drawn and advanced. Each bar comes from NewBar,
 * which turns off the accent colour, the animations and the glow so that a paint shows only the
 * static state; each test then switches on what it checks. Colours are compared through Rgb, which
 * resolves a TColor with ColorToRGB and drops alpha to match masked pixels.
 */
#include "FixtureRoot.h"
#include "Tesk.Strings.h"
#include "Tesk.Visual.Progress.h"
#include "Toolkit.Forms.h"

#include <gtest/gtest.h>

namespace {

class ProgressTest : public ::testing::Test
{
protected:
    CProgress *NewBar(int Width, int Height)
    {
        auto *Bar = new CProgress(&Form, Form.ClientArea());
        Bar->resize(Width, Height);
        Bar->SetAccentColor(CAccentColor::None);
        Bar->Animations().Animations = false;
        Bar->AnimateProgress().SetEnable(false);
        return Bar;
    }
    static QRgb Rgb(TColor Color)
    {
        const TColor C = ColorToRGB(Color);
        return qRgb(GetRValue(C), GetGValue(C), GetBValue(C)) & 0xFFFFFF;
    }
    TFixtureRoot Root;
    TForm Form;
};

} // namespace

TEST_F(ProgressTest, FillFollowsTheRange)
{
    struct Case { int32_t Min, Max, Position; };
    // Both cases put the position exactly halfway, 50 of 0..100 and 70 of 20..120, so of 974
    // pixels the fill ends at column 486 and column 487 already shows the background.
    for (const Case &C : {Case{0, 100, 50}, Case{20, 120, 70}}) {
        CProgress *Bar = NewBar(974, 20);
        Bar->SetMax(C.Max);
        Bar->SetMin(C.Min);
        Bar->SetPosition(C.Position);
        const QImage Image = Bar->PaintToImage();
        EXPECT_EQ(Image.pixel(486, 10) & 0xFFFFFF, Rgb(Bar->Colors().Foreground)) << C.Min;
        EXPECT_EQ(Image.pixel(487, 10) & 0xFFFFFF, Rgb(Bar->Colors().Background)) << C.Min;
    }
}

TEST_F(ProgressTest, PositionRangeJumpsAndTheValueAnimation)
{
    CProgress *Bar = NewBar(200, 20);
    QList<int32_t> Changes;
    Bar->OnChange = [&](CProgress *, int32_t Position, int32_t) { Changes.append(Position); };
    // SetPosition(150) is rejected: the position stays at 0 and OnChange does not fire.
    Bar->SetPosition(150);
    EXPECT_EQ(Bar->Position(), 0);
    EXPECT_TRUE(Changes.isEmpty());
    // SetValue with true accepts 150 and reports it once through OnChange.
    Bar->SetValue(150, true);
    EXPECT_EQ(Bar->Position(), 150);
    EXPECT_EQ(Changes, QList<int32_t>({150}));
    // Lowering the maximum below the position clamps the position to 100.
    Bar->SetMax(100);
    EXPECT_EQ(Bar->Position(), 100);

    Changes.clear();
    // The jump back to 0 is cleared from the list, so only the changes made by the animation are
    // counted.
    Bar->SetValue(0, true);
    Changes.clear();
    Bar->Animations().Animations = true;
    // With animations on, SetPosition starts the value animation instead of jumping; each tick
    // keeps the position within 0..10 and reports one change, reaching 10 after 11 ticks. The
    // 100-tick cap stops a stuck animation from looping for ever.
    Bar->SetPosition(10);
    EXPECT_TRUE(Bar->ValueAnimating());
    int Ticks = 0;
    while (Bar->ValueAnimating() && Ticks < 100) {
        Bar->ValueAnimationTick();
        ++Ticks;
        EXPECT_GE(Bar->Position(), 0);
        EXPECT_LE(Bar->Position(), 10);
    }
    EXPECT_EQ(Ticks, 11);
    EXPECT_EQ(Changes.size(), 11);
    EXPECT_EQ(Bar->Position(), 10);
}

TEST_F(ProgressTest, OverlayFitsTheTextAndShowsTheValue)
{
    CProgress *Bar = NewBar(120, 20);
    Bar->SetPosition(42);
    // The long caption is shortened and ends with "..."; without the dots and with " 42%"
    // appended, it must fit the 120-pixel bar less 10 pixels.
    const QString Fitted = Bar->FitOverlayText(QStringLiteral("Reading the manifests of every package"));
    EXPECT_TRUE(Fitted.endsWith(QStringLiteral("...")));
    // A canvas on a 1 x 1 image is used only to measure text widths.
    QImage Measure(1, 1, QImage::Format_ARGB32);
    TCanvas Own(&Measure);
    EXPECT_LE(Own.TextWidth(Fitted.chopped(3) + QStringLiteral(" 42%")), 120 - 10);
    EXPECT_EQ(Bar->FitOverlayText(QStringLiteral("Ok")), QStringLiteral("Ok"));

    Bar->TextOverlay().SetEnabled(true);
    Bar->TextOverlay().SetFitToText(true);
    // With fit to text on and no width limit, the bar's width becomes the width of the shown text,
    // "Loading" plus the percentage, plus 25 pixels.
    Bar->TextOverlay().SetTextWidthLimit(0);
    EXPECT_EQ(Bar->width(), Own.TextWidth(QStringLiteral("Loading 42%")) + 25);
    Bar->SetPosition(7); // the width follows what the overlay shows
    EXPECT_EQ(Bar->width(), Own.TextWidth(QStringLiteral("Loading 7%")) + 25);
}

TEST_F(ProgressTest, TheOverlayReadsOnTheFilledPartAndOnTheRest)
{
    // Black text: over a dark fill it turns white, over the light rest it stays black.
    CProgress *Bar = NewBar(200, 20);
    // A navy fill and a white rest give the overlay two backgrounds; the two sampled column ranges
    // lie on either side of x 100, where the fill is expected to end.
    Bar->Colors().Foreground = RGB(0, 0, 128);
    Bar->Colors().Background = clWhite;
    Bar->TextOverlay().SetEnabled(true);
    Bar->TextOverlay().SetFontColor(clBlack);
    Bar->TextOverlay().SetCaptionText(QStringLiteral("MMMMMMMMMMMMMMMMMM"));
    Bar->TextOverlay().SetIncludePercent(false);
    Bar->TextOverlay().SetFontSize(10);
    Bar->SetPosition(50);
    const QImage Image = Bar->PaintToImage();
    int Lightest = 0, Darkest = 255; // of the text over the fill, and over the rest
    for (int Y = 3; Y < 17; ++Y) {
        for (int X = 30; X < 95; ++X)
            Lightest = std::max(Lightest, qGray(Image.pixel(X, Y)));
        for (int X = 105; X < 170; ++X)
            Darkest = std::min(Darkest, qGray(Image.pixel(X, Y)));
    }
    // The lightest grey over the fill must exceed 200, which shows white text there; the darkest
    // grey over the rest must fall below 60, which shows black text there.
    EXPECT_GT(Lightest, 200);
    EXPECT_LT(Darkest, 60);
}

TEST_F(ProgressTest, PresetsAndCorners)
{
    CProgress *Beacon = NewBar(300, 20);
    // The beacon preset sets the position to 100, a glow width of 200, square corners, no value
    // animation and the glow on.
    Beacon->SetPresets(CProgressPreset::cprBeacon);
    EXPECT_EQ(Beacon->Position(), 100);
    EXPECT_EQ(Beacon->AnimateProgress().FadeSizing, 200);
    EXPECT_EQ(Beacon->ProgressbarOptions().BorderRadius, 0);
    EXPECT_FALSE(Beacon->Animations().Animations);
    EXPECT_TRUE(Beacon->AnimateProgress().Enable());
    const QImage Square = Beacon->PaintToImage(); // radius 0: the whole rectangle, corners included
    EXPECT_EQ(qAlpha(Square.pixel(1, 1)), 255);

    CProgress *Round = NewBar(300, 20);
    // Position 100 fills the bar, so its middle shows the foreground colour while the rounded
    // corners stay transparent.
    Round->SetPosition(100);
    const QImage Rounded = Round->PaintToImage();
    EXPECT_EQ(qAlpha(Rounded.pixel(0, 0)), 0); // the corner keeps what lies behind the bar
    EXPECT_EQ(qAlpha(Rounded.pixel(299, 19)), 0);
    EXPECT_EQ(Rounded.pixel(150, 10) & 0xFFFFFF, Rgb(Round->Colors().Foreground));

    // Without true transparency, the corners are painted opaque in the border colour instead.
    Round->SetTrueTransparency(false);
    const QImage Opaque = Round->PaintToImage();
    EXPECT_EQ(qAlpha(Opaque.pixel(0, 0)), 255);
    EXPECT_EQ(Opaque.pixel(0, 0) & 0xFFFFFF, Rgb(Round->Look().BorderColor));

    // The corners follow a new size, colour and radius.
    Round->Colors().FormSyncedColor = false;
    // With form syncing off, the border colour written here is painted as given, and after the
    // resize both corners of the new 200 x 30 size show it.
    Round->ProgressbarOptions().BorderColor = 0x0000FF;
    Round->resize(200, 30);
    const QImage Resized = Round->PaintToImage();
    EXPECT_EQ(Resized.pixel(199, 29) & 0xFFFFFF, Rgb(0x0000FF));
    EXPECT_EQ(Resized.pixel(0, 0) & 0xFFFFFF, Rgb(0x0000FF));
    // Radius 0 removes the corners, so pixel (0, 0) shows the fill.
    Round->ProgressbarOptions().BorderRadius = 0;
    EXPECT_EQ(Round->PaintToImage().pixel(0, 0) & 0xFFFFFF, Rgb(Round->Colors().Foreground));
}

TEST_F(ProgressTest, TheGlowTravelsOverTheFilledPart)
{
    CProgress *Bar = NewBar(400, 20);
    // Position 100 fills all 400 pixels, so the glow centred at x 200 lies over the fill and x 50
    // is far enough away to show the plain fill.
    Bar->SetPosition(100);
    Bar->AnimateProgress().SetEnable(true);
    Bar->AnimateProgress().HighlightPosition = 200;
    const QImage Image = Bar->PaintToImage();
    // The centre of the glow is FadeSizing lighter than the fill; far from it the fill shows.
    const TColor Centre = ChangeColorLight(Bar->Colors().Foreground, 100);
    EXPECT_EQ(Image.pixel(200, 10) & 0xFFFFFF, Rgb(Centre));
    EXPECT_EQ(Image.pixel(50, 10) & 0xFFFFFF, Rgb(Bar->Colors().Foreground));
    // Painting only reads: a second paint draws the same, and the glow moves with the tick.
    EXPECT_EQ(Bar->PaintToImage(), Image);
    EXPECT_EQ(Bar->AnimateProgress().HighlightPosition, 200);
    // Each tick moves the highlight 2 pixels, from 200 to 202.
    Bar->AdvanceHighlight();
    EXPECT_EQ(Bar->AnimateProgress().HighlightPosition, 202);

    // Once past the filled part by its own width, it starts again left of the bar.
    Bar->SetPosition(50); // 200 pixels filled
    Bar->AnimateProgress().HighlightPosition = 300;
    Bar->AdvanceHighlight();
    EXPECT_EQ(Bar->AnimateProgress().HighlightPosition, -100);
}

TEST_F(ProgressTest, APresetPinsTheLookWithoutPaintingWritingIt)
{
    CProgress *Bar = NewBar(300, 20);
    // The error preset fixes a glow width of 100, a radius of 16 and a foreground of 0x0000FF in
    // what Look reports, whatever the stored options hold afterwards.
    Bar->SetPresets(CProgressPreset::cprError);
    Bar->AnimateProgress().FadeSizing = 7;
    Bar->ProgressbarOptions().BorderRadius = 3;
    const TProgressLook Look = Bar->Look();
    EXPECT_EQ(Look.FadeSizing, 100);
    EXPECT_EQ(Look.BorderRadius, 16);
    EXPECT_EQ(Look.Foreground, TColor(0x0000FF));
    // Painting uses the preset's look but does not copy it back into the stored options.
    Bar->PaintToImage();
    EXPECT_EQ(Bar->AnimateProgress().FadeSizing, 7); // what was stored stays stored
    EXPECT_EQ(Bar->ProgressbarOptions().BorderRadius, 3);
}
