#pragma once
// What a file is, from its first bytes, whatever its name says; and loading a picture by that.

#include "Platform.Exceptions.h"

#include <QString>
#include <QStringList>

#include <cstdint>

class TBitmap;
class TPngImage;

enum class TFileKind : uint8_t {
    fkNone = 1, fkBitmap, fkPNG, fkJPEG, fkGIF, fkHEIC, fkTIFF, fkMP3, fkMP4, fkMatroska, fkFLAC, fkMIDI, fkOgg,
    fkSunAudio, fkM3U, fkExecutable, fkCompoundFile, fkZIP, fkGzip, fk7z, fkCabinet, fkTar, fkRAR, fkLzip, fkISO,
    fkPDF, fkWindowsHelp, fkCompiledHelp
};

// The first MaxCount bytes of the file (all for -1), each as two upper-case hex digits.
// Raises the file system's error when the file cannot be read.
QStringList ReadFileSignature(const QString &FileName, int32_t MaxCount);
bool MatchesSignature(const QString &HexText, const QStringList &Signatures);
TFileKind DetectFileKind(const QString &FileName);

// Loads a bitmap, PNG, JPEG or GIF file into Bitmap by what its bytes say; any other kind
// leaves Bitmap as it was. Decoder errors reach the caller. The bitmap's Limits apply.
void LoadPictureBySignature(const QString &FileName, TBitmap &Bitmap);

// Loads a picture file into a PNG image as a logo is loaded: as a PNG, and when that fails, by
// what its bytes say it is (a JPEG or GIF under a .png name), converted to PNG. Raises the
// error of the second attempt when neither works; the image then stays as far as it got.
// The image's Limits apply to both ways.
void LoadPngOrBySignature(const QString &FileName, TPngImage &Image);
