/*
 * Checks the picture control: how each draw mode places a 60 x 30 picture in a 150 x 100 area, and
 * how flips, inflation, opacity, the drawing cache, auto size, the opaque flag and GIF animation
 * show in what the control paints or reports. Pictures come from two helpers: a bitmap with a red
 * left half and a blue right half, and a two-frame GIF. Each test builds its control on a fresh
 * form's client area, which the canvas check shows to be 150 pixels wide. Painted output is read
 * back through PaintToImage and compared pixel by pixel, with alpha masked off where only colour
 * matters.
 */
#include "GuiTest.h"
#include "Platform.Exceptions.h"
#include "Tesk.Visual.Image.h"
#include "Toolkit.Forms.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Columns from Width / 2 onward are blue and the rest red, so for Width 60 columns 0 to 29 are red
// and 30 to 59 blue; flipping and stretching are then told apart by sampling either side.
std::unique_ptr<TBitmap> HalfAndHalf(int Width, int Height)
{
    auto Bitmap = std::make_unique<TBitmap>();
    QImage Image(Width, Height, QImage::Format_ARGB32);
    Image.fill(Qt::red);
    for (int Y = 0; Y < Height; ++Y)
        for (int X = Width / 2; X < Width; ++X)
            Image.setPixel(X, Y, qRgb(0, 0, 255));
    // The QImage becomes the bitmap's pixel data, and the bitmap goes back to the caller, which
    // hands it to the control through SetPicture.
    Bitmap->Pixels() = Image;
    return Bitmap;
}

// A 1 x 1 GIF of two frames, red then blue, 20 ms each, looping for ever.
QByteArray TwoFrameGif()
{
    return QByteArray::fromHex("47494638396101000100800000" "ff00000000ff"
                               "21ff0b4e45545343415045322e300301000000"
                               "21f904000200000" "0" "2c000000000100010000" "02024401" "00"
                               "21f904000200000" "0" "2c000000000100010000" "02024c01" "00" "3b");
}

} // namespace

// The expected rectangles follow from a 2 : 1 picture in a 150 x 100 area. Fit scales by 150 / 60
// = 2.5 to 150 x 75, and CenterFit moves that down by (100 - 75) / 2 = 12.5, kept as 12. Fill
// scales by 100 / 30 to 200 x 100, CenterFill shifts it left by (200 - 150) / 2 = 25, and
// Center3Fill's -16 matches a third of that 50-pixel overhang, truncated.
TEST(DrawModeRects, PlaceAPictureInEveryMode)
{
    const TRect Area = Rect(0, 0, 150, 100);
    struct Case { TDrawMode Mode; TRect Expected; };
    // Center and Normal keep the picture's own 60 x 30, with Center offset by (150 - 60) / 2 = 45
    // and (100 - 30) / 2 = 35; Stretch takes the whole area. Each of these modes must give exactly
    // one rectangle.
    const Case Cases[] = {
        {TDrawMode::Fit, Rect(0, 0, 150, 75)},       {TDrawMode::CenterFit, Rect(0, 12, 150, 87)},
        {TDrawMode::Fill, Rect(0, 0, 200, 100)},     {TDrawMode::CenterFill, Rect(-25, 0, 175, 100)},
        {TDrawMode::Center3Fill, Rect(-16, 0, 184, 100)}, {TDrawMode::Center, Rect(45, 35, 105, 65)},
        {TDrawMode::Normal, Rect(0, 0, 60, 30)},     {TDrawMode::Stretch, Rect(0, 0, 150, 100)},
    };
    for (const Case &C : Cases) {
        const QList<TRect> Rects = GetDrawModeRects(Area, 60, 30, C.Mode);
        ASSERT_EQ(Rects.size(), 1) << int(C.Mode);
        EXPECT_EQ(Rects.first(), C.Expected) << int(C.Mode);
    }
    // Tiling covers the area with ceil(150 / 60) = 3 columns by ceil(100 / 30) = 4 rows, so 12
    // tiles; the last starts at (120, 90) and runs past the area's edge to (180, 120) rather than
    // being clipped.
    const QList<TRect> Tiles = GetDrawModeRects(Area, 60, 30, TDrawMode::Tile);
    EXPECT_EQ(Tiles.size(), 12);
    EXPECT_EQ(Tiles.last(), Rect(120, 90, 180, 120));
    // A picture of zero width gives no rectangles, so nothing is drawn.
    EXPECT_TRUE(GetDrawModeRects(Area, 0, 30, TDrawMode::Fit).isEmpty());
}

TEST(Image, InflationFlipsAndOpacity)
{
    TForm Form;
    CImage Image(&Form, Form.ClientArea());
    Image.SetPicture(HalfAndHalf(60, 30));
    Image.SetDrawMode(TDrawMode::Stretch);
    Image.SetSmooth(false);
    // With Stretch the picture fills the control, so x 10 lies in the red half and x 140 in the
    // blue half; smoothing is off so the sampled colours come out exact.
    QImage Shot = Image.PaintToImage();
    EXPECT_EQ(Shot.pixel(10, 50) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(Shot.pixel(140, 50) & 0xFFFFFF, 0x0000FFu);

    // Flipping horizontally swaps the halves, so the same two samples swap colours; the flip is
    // cleared afterwards so the later checks see the picture unflipped.
    Image.SetFlipX(true);
    Shot = Image.PaintToImage();
    EXPECT_EQ(Shot.pixel(10, 50) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(Shot.pixel(140, 50) & 0xFFFFFF, 0xFF0000u);
    Image.SetFlipX(false);

    // A negative inflation draws the picture 5 pixels inside each edge: (2, 2) stays fully
    // transparent while (6, 6) is covered.
    Image.SetInflationValue(-5);
    Shot = Image.PaintToImage();
    EXPECT_EQ(qAlpha(Shot.pixel(2, 2)), 0);
    EXPECT_EQ(qAlpha(Shot.pixel(6, 6)), 255);
    // A positive inflation grows the picture past the edges, so even the corner pixel is covered.
    Image.SetInflationValue(5);
    Shot = Image.PaintToImage();
    EXPECT_EQ(qAlpha(Shot.pixel(0, 0)), 255);

    Image.SetInflationValue(0);
    // Opacity 128 of 255 scales the painted alpha to about half; the tolerance of 2 allows for
    // rounding while blending.
    Image.SetOpacity(128);
    Shot = Image.PaintToImage();
    EXPECT_NEAR(qAlpha(Shot.pixel(10, 50)), 128, 2);
    Image.SetRotationAngle(90); // stored, not drawn
    EXPECT_EQ(Image.PaintToImage(), Shot);
}

TEST(Image, CanvasCacheAndSize)
{
    TForm Form;
    CImage Image(&Form, Form.ClientArea());
    TCanvas &Canvas = Image.Canvas(); // an empty picture becomes a bitmap of the control's size
    EXPECT_EQ(Image.Picture().Width(), 150);
    // Without the drawing cache, the cached canvas is the picture's own canvas.
    EXPECT_EQ(&Image.CachedCanvas(), &Canvas);
    // Switching the cache on creates a separate canvas; switching it off drops that canvas and
    // switching it on again recreates it.
    Image.SetDrawCache(true);
    EXPECT_TRUE(Image.CacheCreated());
    EXPECT_NE(&Image.CachedCanvas(), &Canvas);
    Image.SetDrawCache(false);
    EXPECT_FALSE(Image.CacheCreated());
    Image.SetDrawCache(true);
    EXPECT_TRUE(Image.CacheCreated());

    // A PNG graphic is not a bitmap, so asking for its canvas must raise EInvalidOperation with
    // the message checked below; FAIL marks the case where nothing was thrown.
    Image.SetPicture(std::make_unique<TPngImage>());
    try {
        Image.Canvas();
        FAIL() << "no error";
    } catch (const EInvalidOperation &E) {
        EXPECT_EQ(E.Message, QStringLiteral("Can only modify an image if it contains a bitmap"));
    }

    Image.SetPicture(HalfAndHalf(40, 20));
    // Auto size shrinks the control to the picture's 40 x 20.
    Image.SetAutoSize(true);
    EXPECT_EQ(Image.size(), QSize(40, 20));
    EXPECT_TRUE(Image.Opaque()); // the picture covers the whole control
    // Marking the graphic transparent clears the opaque flag even though the picture still covers
    // the whole control.
    Image.SetTransparentGraphic(true);
    EXPECT_FALSE(Image.Opaque());
    // The control grows by 2 + 4 in width and 1 + 3 in height, from 40 x 20 to 46 x 24, so the
    // second and fourth arguments widen it and the first and third make it taller.
    Image.Inflate(1, 2, 3, 4);
    EXPECT_EQ(Image.size(), QSize(46, 24));
}

TEST(Image, AnimatedGifKeepsAnimating)
{
    // The GIF is written into a temporary folder, which is removed with the QTemporaryDir, because
    // the control loads pictures by file name.
    QTemporaryDir Dir;
    const QString FileName = Dir.filePath(QStringLiteral("anim.gif"));
    QFile File(FileName);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(TwoFrameGif());
    File.close();

    TForm Form;
    CImage Image(&Form, Form.ClientArea());
    Image.LoadFromFile(FileName);
    auto *Gif = dynamic_cast<TGIFImage *>(Image.Picture().Graphic());
    ASSERT_NE(Gif, nullptr);
    EXPECT_EQ(Gif->FrameCount(), 1); // not animated yet
    int Changes = 0;
    Gif->OnChange = [&] { ++Changes; };
    // Enabling the GIF settings starts the animation, and the counter is expected to rise as
    // frames change.
    Image.GifSettings().SetEnable(true);
    Gif->OnChange = [&] { ++Changes; };
    EXPECT_TRUE(WaitUntil([&] { return Changes >= 6; }, 3000)); // several loops of two frames
    EXPECT_EQ(Gif->FrameCount(), 2);
    // The speed set through the control's GIF settings reaches the graphic itself.
    Image.GifSettings().SetAnimationSpeed(200);
    EXPECT_EQ(Gif->AnimationSpeed(), 200);
    // Disabling the animation returns the graphic to the single frame it had after loading.
    Image.GifSettings().SetEnable(false);
    EXPECT_EQ(Gif->FrameCount(), 1);
}
