/*
 * Checks tooltip sizing, tooltip colours and the border outline helper by measuring text with a
 * canvas and reading pixels from rendered images. The fixture initialises the theme before each
 * test and finalises it afterwards. Pixel keeps only the RGB bits of a pixel, and Rgb turns a
 * TColor into that same layout, so colours from both sides can be compared directly.
 */
#include "FixtureRoot.h"
#include "Lumo.Graphics.h"
#include "Lumo.ThemeManager.h"
#include "Lumo.ToolTip.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

class ToolTipTest : public ::testing::Test
{
protected:
    void SetUp() override { InitializeTheme(); }
    void TearDown() override { FinalizeTheme(); }
    TFixtureRoot Root;
};

QRgb Pixel(const QImage &Image, int X, int Y) { return Image.pixel(X, Y) & 0xFFFFFF; }
// GetRValue takes the red channel of a TColor, and shifting it to bits 16 to 23 matches the layout
// of QRgb.
QRgb Rgb(TColor C) { return (GetRValue(C) << 16) | (GetGValue(C) << 8) | GetBValue(C); }

} // namespace

TEST_F(ToolTipTest, SizeIsTheTextWithBorderAndPadding)
{
    FXLightTooltip Tip(nullptr);
    // DT_CALCRECT only measures, so a 1x1 image is enough, and Text grows to the size of the
    // wrapped text within the 1000-pixel width.
    TCanvas Measure(new QImage(1, 1, QImage::Format_ARGB32));
    Measure.Font = Tip.Font;
    TRect Text = Rect(0, 0, 1000, 0);
    Measure.DrawText(QStringLiteral("Open the install folder"), Text, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    delete static_cast<QImage *>(Measure.Device());

    const TRect Size = Tip.CalcHintRect(1000, QStringLiteral("Open the install folder"), nullptr);
    // The tooltip adds 18 pixels of width and 14 of height to the text. With BorderThickness 0
    // these drop to 14 and 10, so the border takes 2 pixels on each side and the padding is 7
    // across and 5 down.
    EXPECT_EQ(Size.Width(), Text.Width() + 18);
    EXPECT_EQ(Size.Height(), Text.Height() + 14);

    Tip.BorderThickness = 0;
    const TRect Bare = Tip.CalcHintRect(1000, QStringLiteral("Open the install folder"), nullptr);
    EXPECT_EQ(Bare.Width(), Text.Width() + 14);
    EXPECT_EQ(Bare.Height(), Text.Height() + 10);
}

TEST_F(ToolTipTest, LightAndDarkColoursAndTheOutline)
{
    struct Case { std::unique_ptr<FXCustomTooltip> Tip; TColor Back, Border, Text; };
    Case Cases[] = {
        {std::make_unique<FXLightTooltip>(nullptr), 0xF3F3F3, 0xFBFBFB, 0x202020},
        {std::make_unique<FXDarkTooltip>(nullptr), 0x202020, 0x2B2B2B, 0xF3F3F3},
    };
    for (Case &C : Cases) {
        EXPECT_EQ(C.Tip->BackColor, C.Back);
        EXPECT_EQ(C.Tip->BorderColor, C.Border);
        EXPECT_EQ(TextColorForBackground(C.Tip->BackColor), C.Text);
        const QString Hint = QStringLiteral("MMMM");
        const TRect Size = C.Tip->CalcHintRect(400, Hint, nullptr);
        C.Tip->Caption = Hint;
        C.Tip->resize(Size.Width(), Size.Height());
        const QImage Image = C.Tip->Render();
        const int Middle = Image.width() / 2;
        // A 2-pixel pen on the edge at (1, 1): the two outermost pixels are border.
        EXPECT_EQ(Pixel(Image, Middle, 0), Rgb(C.Border));
        EXPECT_EQ(Pixel(Image, Middle, 1), Rgb(C.Border));
        EXPECT_EQ(Pixel(Image, Middle, 2), Rgb(C.Back));
        EXPECT_EQ(Pixel(Image, 1, Image.height() / 2), Rgb(C.Border));
        EXPECT_EQ(Pixel(Image, Image.width() - 1, Image.height() / 2), Rgb(C.Border));
        // The scan starts 9 pixels in from the sides and 7 from the top and bottom, which is
        // border plus padding, so only the text area is searched for the red value closest to the
        // text colour.
        int Nearest = 255; // the text's strongest pixel comes close to the text colour
        for (int X = 9; X < Image.width() - 9; ++X)
            for (int Y = 7; Y < Image.height() - 7; ++Y)
                Nearest = std::min(Nearest, std::abs(qRed(Image.pixel(X, Y)) - GetRValue(C.Text)));
        EXPECT_LT(Nearest, 48);
    }
}

TEST(BorderOutline, SpansTheRectangleByThickness)
{
    QImage Image(20, 10, QImage::Format_ARGB32);
    struct Case { uint8_t Thickness; int InsideFrom, InsideTo; };
    // With thickness 1 the first outline row is row 0, and with thickness 3 it is row 1, half the
    // thickness rounded down. The middle of the image stays white because the brush is clear.
    for (const Case &C : {Case{1, 0, 18}, Case{3, 1, 18}}) {
        Image.fill(Qt::white);
        {
            TCanvas Canvas(&Image);
            Canvas.Brush.Style = TBrushStyle::bsClear;
            // The colour is a TColor with red in its low byte, which is why the pixels are
            // compared with QRgb 0xFF0000.
            DrawBorderOutline(Canvas, Rect(50, 50, 70, 60), 0x0000FF, C.Thickness, 0);
        }
        // The outline runs from (half, half) to (20 - inner, 10 - inner), whatever the position.
        EXPECT_EQ(Image.pixel(10, C.InsideFrom) & 0xFFFFFF, 0xFF0000u) << int(C.Thickness);
        EXPECT_EQ(Image.pixel(10, 5) & 0xFFFFFF, 0xFFFFFFu) << int(C.Thickness);
    }
    Image.fill(Qt::white);
    {
        TCanvas Canvas(&Image);
        // With zero thickness nothing is drawn on the corner pixel.
        DrawBorderOutline(Canvas, Rect(0, 0, 20, 10), 0x0000FF, 0, 5);
    }
    EXPECT_EQ(Image.pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
}
