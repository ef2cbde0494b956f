#pragma once
// Anti-aliased, alpha-aware picture drawing.

#include "Toolkit.Graphics.h"
#include "Toolkit.Pictures.h"

// Draws a picture scaled into R with smooth filtering at an opacity (255 = opaque); a
// negative width or height of R mirrors it. AltInterpolation picks the other high-quality filter.
void DrawHighQuality(TCanvas &Canvas, const TRect &R, const TGraphic &Graphic, uint8_t Opacity = 255,
                     bool AltInterpolation = false);
void DrawBitmapHighQuality(TCanvas &Canvas, const TRect &R, const TBitmap &Bitmap, uint8_t Opacity = 255,
                           bool AltInterpolation = false);
void DrawBitmapHighQuality(TCanvas &Canvas, const TRect &R, const QImage &Bitmap, uint8_t Opacity = 255,
                           bool AltInterpolation = false);
// Draws through the plain stretched drawing (keeps an animated picture animating).
void DrawWithOpacity(TCanvas &Canvas, const TRect &R, const TGraphic *Graphic, uint8_t Opacity);
// Fills a bitmap from any picture; a PNG keeps its per-pixel alpha, premultiplied.
void BitmapFromGraphic(TBitmap &Bitmap, const TGraphic &Graphic);
void PngToBitmap32(TBitmap &Bitmap, const TPngImage *Png, bool Premultiply);
