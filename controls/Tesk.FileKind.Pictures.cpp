#include "Tesk.FileKind.Pictures.h"

#include "Tesk.FileKind.h"
#include "Toolkit.Pictures.h"

namespace {

template <typename TPicture>
void LoadThrough(const QString &FileName, TBitmap &Bitmap)
{
    TPicture Picture;
    Picture.Limits = Bitmap.Limits;
    Picture.LoadFromFile(FileName);
    Bitmap.Assign(Picture);
}

} // namespace

void LoadPictureBySignature(const QString &FileName, TBitmap &Bitmap)
{
    switch (DetectFileKind(FileName)) {
    case TFileKind::fkBitmap:
        Bitmap.LoadFromFile(FileName);
        break;
    case TFileKind::fkPNG:
        LoadThrough<TPngImage>(FileName, Bitmap);
        break;
    case TFileKind::fkJPEG:
        LoadThrough<TJPEGImage>(FileName, Bitmap);
        break;
    case TFileKind::fkGIF:
        LoadThrough<TGIFImage>(FileName, Bitmap);
        break;
    default:
        break;
    }
}

void LoadPngOrBySignature(const QString &FileName, TPngImage &Image)
{
    try {
        // Bytes that are no PNG at all fail as a PNG for certain: they go to the second way at
        // once, and the PNG decoder has nothing to complain about on the terminal.
        if (DetectFileKind(FileName) != TFileKind::fkPNG)
            throw Exception(QStringLiteral("%1 is not a PNG file").arg(FileName));
        Image.LoadFromFile(FileName);
    } catch (const Exception &) {
        TBitmap Bitmap;
        Bitmap.Limits = Image.Limits;
        LoadPictureBySignature(FileName, Bitmap);
        Image.SetImage(Bitmap.Image());
    }
}
