/*
 * Reads picture files into QImages within size limits. LoadImage is the shared path: it reads at
 * most MaxPictureFileSize bytes, checks the pixel count before and after decoding, caps the
 * decoder's allocation and scales large sources down to Limits.FitWithin while reading. TPicture
 * picks the graphic class by file extension and keeps the graphic only once it loads. TGIFImage
 * also keeps the raw bytes, so a QMovie can replay the frames while animation is on.
 */
#include "Toolkit.Pictures.h"

#include "Platform.Exceptions.h"
#include "Platform.Files.h"

#include <QBuffer>
#include <QImageReader>
#include <QMovie>

#include <cstdlib>

void TGraphic::LoadImage(const QString &FileName, const char *Format)
{
    QByteArray Bytes = ReadFileBytes(FileName, -1, MaxPictureFileSize);
    QBuffer Buffer(&Bytes);
    QImageReader Reader(&Buffer, Format);
    // Limits may lower the cap, but never raise it past MaxPicturePixels.
    const qint64 MaxPixels = std::min(Limits.MaxPixels, MaxPicturePixels);
    auto RefuseSize = [&](const QSize &Size) {
        // A bitmap stored top-down states a negative height: the size is what counts.
        const qint64 Pixels = std::abs(static_cast<qint64>(Size.width())) * std::abs(static_cast<qint64>(Size.height()));
        if (Pixels > MaxPixels)
            throw Exception(QStringLiteral("%1: a picture of %2 x %3 pixels is larger than the %4 pixels a picture may have.")
                                .arg(FileName)
                                .arg(std::abs(Size.width()))
                                .arg(std::abs(Size.height()))
                                .arg(MaxPixels));
    };
    // The size the header states, read without decoding; the decoder may also allocate no more
    // than such a picture takes, for a format whose header does not say.
    const QSize Stated = Reader.size();
    RefuseSize(Stated);
    // The limit is given in megabytes at 4 bytes a pixel. For 4096 x 4096 that is 64, plus one for
    // the rounding down, so 65.
    Reader.setAllocationLimit(static_cast<int>(MaxPixels * 4 / (1024 * 1024)) + 1);
    const QSize Source(std::abs(Stated.width()), std::abs(Stated.height()));
    if (Limits.FitWithin.isValid() && !Source.isEmpty()
        && (Source.width() > Limits.FitWithin.width() || Source.height() > Limits.FitWithin.height()))
        Reader.setScaledSize(Source.scaled(Limits.FitWithin, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage Decoded;
    if (!Reader.read(&Decoded))
        throw Exception(QStringLiteral("%1: %2").arg(FileName, Reader.errorString()));
    // Checked again, because a format whose header states no size reaches this point unchecked.
    RefuseSize(Decoded.size());
    FImage = std::move(Decoded);
}

void TGraphic::LoadFromFile(const QString &FileName) { LoadImage(FileName, FFormat); }

void TBitmap::SetSize(int32_t AWidth, int32_t AHeight)
{
    if (AWidth == Width() && AHeight == Height())
        return;
    // Negative sizes become 0; the new pixels are opaque black, and the old pixels are dropped.
    QImage Sized(std::max(AWidth, 0), std::max(AHeight, 0),
                 FAlphaFormat == TAlphaFormat::afPremultiplied ? QImage::Format_ARGB32_Premultiplied : QImage::Format_ARGB32);
    Sized.fill(Qt::black);
    FImage = std::move(Sized);
}

void TBitmap::SetAlphaFormat(TAlphaFormat Value)
{
    if (Value == FAlphaFormat)
        return;
    FAlphaFormat = Value;
    // Existing pixels are converted to the new format; a null image stays null.
    if (!FImage.isNull())
        FImage = FImage.convertToFormat(Value == TAlphaFormat::afPremultiplied ? QImage::Format_ARGB32_Premultiplied
                                                                               : QImage::Format_ARGB32);
}

void TBitmap::Assign(const TGraphic &Source)
{
    FImage = Source.Image().convertToFormat(QImage::Format_ARGB32);
    FPixelFormat = TPixelFormat::pf32bit;
    FAlphaFormat = Source.Transparent() ? TAlphaFormat::afDefined : TAlphaFormat::afIgnored;
}

void TBitmap::LoadFromFile(const QString &FileName)
{
    LoadImage(FileName, "bmp");
    FImage = FImage.convertToFormat(QImage::Format_ARGB32);
    FPixelFormat = TPixelFormat::pf32bit;
}

void TPicture::LoadFromFile(const QString &FileName)
{
    const QString Extension = NativePath(FileName).section(QLatin1Char('.'), -1).toLower();
    std::unique_ptr<TGraphic> Graphic;
    if (Extension == QLatin1String("png"))
        Graphic = std::make_unique<TPngImage>();
    else if (Extension == QLatin1String("jpg") || Extension == QLatin1String("jpeg"))
        Graphic = std::make_unique<TJPEGImage>();
    else if (Extension == QLatin1String("gif"))
        Graphic = std::make_unique<TGIFImage>();
    else if (Extension == QLatin1String("bmp"))
        Graphic = std::make_unique<TBitmap>();
    else
        throw Exception(QStringLiteral("Unknown picture file extension (.%1)").arg(Extension));
    Graphic->LoadFromFile(FileName);
    // Assigned only after loading succeeds, so a failed load keeps the previous picture.
    FGraphic = std::move(Graphic);
}

TGIFImage::TGIFImage() : TGraphic("gif") {}

TGIFImage::~TGIFImage() = default;

void TGIFImage::LoadFromFile(const QString &FileName)
{
    LoadImage(FileName, "gif");
    FBytes = ReadFileBytes(FileName, -1, MaxPictureFileSize);
    UpdateMovie();
}

int32_t TGIFImage::FrameCount() const { return FMovie ? FMovie->frameCount() : (FImage.isNull() ? 0 : 1); }

void TGIFImage::SetAnimate(bool Value)
{
    FAnimate = Value;
    UpdateMovie();
}

void TGIFImage::SetAnimationSpeed(int32_t Value)
{
    FAnimationSpeed = Value;
    if (FMovie)
        FMovie->setSpeed(Value);
}

void TGIFImage::UpdateMovie()
{
    // With animation off or no bytes, the movie is freed, so FrameCount falls back to 0 or 1.
    if (!FAnimate || FBytes.isEmpty()) {
        FMovie.reset();
        FBuffer.reset();
        return;
    }
    // The buffer reads FBytes itself, so it must outlive FMovie; both are replaced on each call.
    FBuffer = std::make_unique<QBuffer>(&FBytes);
    FBuffer->open(QIODevice::ReadOnly);
    FMovie = std::make_unique<QMovie>(FBuffer.get(), QByteArray("gif"));
    FMovie->setCacheMode(QMovie::CacheAll);
    FMovie->setSpeed(FAnimationSpeed);
    QObject::connect(FMovie.get(), &QMovie::frameChanged, [this](int) {
        // Each new frame replaces FImage, so Width, Height and Image follow the animation.
        FImage = FMovie->currentImage();
        if (OnChange)
            OnChange();
    });
    // Continuous, whatever loop count the file asks for.
    QObject::connect(FMovie.get(), &QMovie::finished, [this] { FMovie->start(); });
    FMovie->start();
}

QImage WithAutoTransparentColor(const QImage &Image)
{
    if (Image.isNull() || Image.hasAlphaChannel())
        return Image;
    QImage Keyed = Image.convertToFormat(QImage::Format_ARGB32);
    // Alpha is forced to full on the key and on each pixel, so only colour is compared; matching
    // pixels become fully transparent.
    const QRgb Key = Keyed.pixel(0, Keyed.height() - 1) | 0xFF000000u;
    for (int Y = 0; Y < Keyed.height(); ++Y) {
        auto *Line = reinterpret_cast<QRgb *>(Keyed.scanLine(Y));
        for (int X = 0; X < Keyed.width(); ++X)
            if ((Line[X] | 0xFF000000u) == Key)
                Line[X] = 0;
    }
    return Keyed;
}
