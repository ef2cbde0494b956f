/*
 * Checks the drawn standard icons. The control squares itself unless proportional sizing is off,
 * scales its pen with its size, erases or keeps the previous drawing when the icon changes, drops
 * the star's border at small sizes, and keeps the stop sign's letters inside the octagon. Drawing
 * happens on Invalidate or on a change of icon, and each check reads the control's Picture image.
 * HasColor counts a colour as present only when a fully opaque pixel matches its RGB exactly, so
 * antialiased edges alone never count.
 */
#include "Tesk.Visual.StandardIcons.h"
#include "Toolkit.Forms.h"

#include <gtest/gtest.h>

namespace {

// The TColor is split with GetRValue, GetGValue and GetBValue and rebuilt as a QRgb so it can be
// compared with painted pixels.
bool HasColor(const QImage &Image, TColor Color)
{
    const QRgb Wanted = qRgb(GetRValue(Color), GetGValue(Color), GetBValue(Color));
    for (int Y = 0; Y < Image.height(); ++Y)
        for (int X = 0; X < Image.width(); ++X)
            if (qAlpha(Image.pixel(X, Y)) == 255 && (Image.pixel(X, Y) & 0xFFFFFF) == (Wanted & 0xFFFFFF))
                return true;
    return false;
}

} // namespace

TEST(StandardIcon, SquaresItselfAndScalesThePen)
{
    TForm Form;
    CStandardIcon Icon(&Form, Form.ClientArea());
    Icon.resize(40, 60);
    Icon.Invalidate();
    // Proportional by default, the 40 x 60 request shrinks to the smaller side, 40 x 40.
    EXPECT_EQ(Icon.size(), QSize(40, 40));

    CStandardIcon Oval(&Form, Form.ClientArea());
    Oval.SetProportional(false);
    Oval.resize(40, 60);
    Oval.Invalidate();
    EXPECT_EQ(Oval.size(), QSize(40, 60));
    EXPECT_NE(qAlpha(Oval.Picture().pixel(20, 50)), 0); // the ellipse reaches down the whole height
    EXPECT_EQ(qAlpha(Oval.Picture().pixel(5, 50)), 0);  // and narrows there

    Icon.resize(60, 60);
    Icon.Invalidate();
    // A pen of 6 at 60 pixels and of 0 at 9 pixels both fit a tenth of the side, truncated.
    EXPECT_EQ(Icon.PenPixels(), 6);
    Icon.resize(9, 9);
    Icon.Invalidate();
    EXPECT_EQ(Icon.PenPixels(), 0);
}

TEST(StandardIcon, IconsOfAnotherAreaRepaintTheWholeControl)
{
    TForm Form;
    CStandardIcon Icon(&Form, Form.ClientArea());
    Icon.Invalidate();
    // The default icon shows the green 0x00E900 and a circle that reaches x 4 at mid-height.
    EXPECT_TRUE(HasColor(Icon.Picture(), 0x00E900));
    EXPECT_NE(qAlpha(Icon.Picture().pixel(4, 30)), 0); // the circle's left side
    Icon.SetSelectedIcon(TeskIconType::ciconWarning);
    EXPECT_EQ(qAlpha(Icon.Picture().pixel(4, 10)), 0); // outside the triangle: no trace of the circle
    EXPECT_FALSE(HasColor(Icon.Picture(), 0x00E900));
    EXPECT_TRUE(HasColor(Icon.Picture(), 0x00F6FF));

    Icon.SetSelectedIcon(TeskIconType::ciconError);
    Icon.SetSelectedIcon(TeskIconType::ciconQuestion); // same circle: painted over, not erased
    EXPECT_TRUE(HasColor(Icon.Picture(), 0xFF3E13));

    // Choosing no icon clears the picture, so the question's colour is gone.
    Icon.SetSelectedIcon(TeskIconType::ciconNone);
    EXPECT_FALSE(HasColor(Icon.Picture(), 0xFF3E13));
    Icon.ParentBackground = false;
    Icon.SetColor(0x123456);
    Icon.Invalidate();
    // With ParentBackground off and a colour set, the centre shows that colour: the TColor
    // 0x123456 comes out as red 0x56, green 0x34, blue 0x12.
    EXPECT_EQ(Icon.Picture().pixel(30, 30) & 0xFFFFFF, qRgb(0x56, 0x34, 0x12) & 0xFFFFFF);
}

TEST(StandardIcon, SmallStarsHaveNoBorder)
{
    TForm Form;
    CStandardIcon Star(&Form, Form.ClientArea());
    Star.SetSelectedIcon(TeskIconType::ciconStar);
    Star.resize(60, 60);
    Star.Invalidate();
    // At 60 pixels the star shows both its border colour 0x01BAF8 and its fill 0x00FFFF.
    EXPECT_TRUE(HasColor(Star.Picture(), 0x01BAF8));
    EXPECT_TRUE(HasColor(Star.Picture(), 0x00FFFF));
    Star.resize(19, 19);
    // Switching to no icon and back redraws the star at the new 19 x 19 size, where only the fill
    // remains.
    Star.SetSelectedIcon(TeskIconType::ciconNone);
    Star.SetSelectedIcon(TeskIconType::ciconStar);
    EXPECT_FALSE(HasColor(Star.Picture(), 0x01BAF8));
    EXPECT_TRUE(HasColor(Star.Picture(), 0x00FFFF));
}

TEST(StandardIcon, StopFitsItsSign)
{
    // The white letters stay inside the octagon, whose widest row spans the icon less the pen.
    for (const int Size : {40, 60}) {
        TForm Form;
        CStandardIcon Icon(&Form, Form.ClientArea());
        Icon.SetSelectedIcon(TeskIconType::ciconStop);
        Icon.resize(Size, Size);
        Icon.Invalidate();
        const QImage &Picture = Icon.Picture();
        int Left = Size, Right = -1;
        // Only the middle third of the rows is scanned, and a letter pixel must be fully opaque
        // with red and green both above 200, a test that strong red alone does not pass.
        for (int Y = Size / 3; Y < 2 * Size / 3; ++Y)
            for (int X = 0; X < Size; ++X)
                if (qAlpha(Picture.pixel(X, Y)) == 255 && qRed(Picture.pixel(X, Y)) > 200 && qGreen(Picture.pixel(X, Y)) > 200) {
                    Left = std::min(Left, X);
                    Right = std::max(Right, X);
                }
        ASSERT_LE(Left, Right) << Size;
        // The letters must stay at least the pen width plus one pixel away from either edge.
        const int Margin = Icon.PenPixels() + 1;
        EXPECT_GE(Left, Margin) << Size;
        EXPECT_LE(Right, Size - 1 - Margin) << Size;
    }
}
