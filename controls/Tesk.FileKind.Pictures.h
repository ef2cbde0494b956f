#pragma once
// Loading a picture by what its bytes say it is, whatever its name says.

#include "Platform.Exceptions.h"

#include <QString>

class TBitmap;
class TPngImage;

// Loads a bitmap, PNG, JPEG or GIF file into Bitmap by what its bytes say; any other kind
// leaves Bitmap as it was. Decoder errors reach the caller. The bitmap's Limits apply.
void LoadPictureBySignature(const QString &FileName, TBitmap &Bitmap);

// Loads a picture file into a PNG image as a logo is loaded: as a PNG, and when that fails, by
// what its bytes say it is (a JPEG or GIF under a .png name), converted to PNG. Raises the
// error of the second attempt when neither works; the image then stays as far as it got.
// The image's Limits apply to both ways.
void LoadPngOrBySignature(const QString &FileName, TPngImage &Image);
