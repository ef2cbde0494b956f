/*
 * Draws pictures smoothly scaled through the canvas's QPainter, at an opacity and optionally
 * mirrored. Every TGraphic path ends in the QImage overload. A picture that is not a bitmap is
 * first converted to one, and a PNG keeps its per-pixel alpha as 32-bit premultiplied.
 */
#include "Tesk.GDI.h"

#include <QPainter>

void DrawBitmapHighQuality(TCanvas &Canvas, const TRect &R, const QImage &Bitmap, uint8_t Opacity, bool AltInterpolation)
{
    // A null image draws nothing and leaves the painter untouched.
    if (Bitmap.isNull())
        return;
    QPainter &P = Canvas.Painter();
    // The painter is saved here and restored at the end, so the hint, opacity and transform do not
    // carry over into later drawing on the canvas.
    P.save();
    // Both of the system's high-quality filters come out as Qt's smooth filter.
    Q_UNUSED(AltInterpolation);
    P.setRenderHint(QPainter::SmoothPixmapTransform, true);
    P.setOpacity(Opacity / 255.0);
    const int32_t W = R.Right - R.Left, H = R.Bottom - R.Top;
    // A negative size mirrors: flip about the rectangle's origin.
    P.translate(R.Left, R.Top);
    // With W = -40 the image is drawn over 0..40 after the flip, so it lands mirrored between
    // R.Left - 40 and R.Left.
    P.scale(W < 0 ? -1 : 1, H < 0 ? -1 : 1);
    P.drawImage(QRectF(0, 0, std::abs(W), std::abs(H)), Bitmap);
    P.restore();
}

void DrawBitmapHighQuality(TCanvas &Canvas, const TRect &R, const TBitmap &Bitmap, uint8_t Opacity, bool AltInterpolation)
{
    DrawBitmapHighQuality(Canvas, R, Bitmap.Image(), Opacity, AltInterpolation);
}

void DrawHighQuality(TCanvas &Canvas, const TRect &R, const TGraphic &Graphic, uint8_t Opacity, bool AltInterpolation)
{
    if (const auto *Bitmap = dynamic_cast<const TBitmap *>(&Graphic)) {
        DrawBitmapHighQuality(Canvas, R, *Bitmap, Opacity, AltInterpolation);
        return;
    }
    // Anything that is not already a bitmap goes through a temporary bitmap, so a PNG is drawn
    // with its alpha.
    TBitmap Temporary;
    BitmapFromGraphic(Temporary, Graphic);
    DrawBitmapHighQuality(Canvas, R, Temporary, Opacity, AltInterpolation);
}

void DrawWithOpacity(TCanvas &Canvas, const TRect &R, const TGraphic *Graphic, uint8_t Opacity)
{
    if (!Graphic)
        return;
    Canvas.StretchDraw(R, Graphic->Image(), Opacity, false);
}

void BitmapFromGraphic(TBitmap &Bitmap, const TGraphic &Graphic)
{
    if (const auto *Png = dynamic_cast<const TPngImage *>(&Graphic)) {
        PngToBitmap32(Bitmap, Png, true);
        return;
    }
    Bitmap.Assign(Graphic);
}

void PngToBitmap32(TBitmap &Bitmap, const TPngImage *Png, bool Premultiply)
{
    // A missing or empty PNG leaves a 0x0 bitmap rather than the bitmap's earlier picture.
    if (!Png || Png->Empty()) {
        Bitmap.SetSize(0, 0);
        return;
    }
    Bitmap.Assign(*Png);
    Bitmap.SetPixelFormat(TPixelFormat::pf32bit);
    Bitmap.SetAlphaFormat(Premultiply ? TAlphaFormat::afPremultiplied : TAlphaFormat::afDefined);
}
