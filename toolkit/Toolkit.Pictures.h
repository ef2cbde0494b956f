#pragma once
// Pictures: the bitmap the program draws with, and the file formats it reads.

#include "Platform.Exceptions.h"

#include <QImage>
#include <QString>

#include <functional>
#include <memory>

// The largest picture file read: store logos are a few kilobytes, their largest scale variants
// well under a megabyte.
constexpr qint64 MaxPictureFileSize = 16 * 1024 * 1024;
// The most pixels a picture may have: 4096 x 4096, far beyond any logo; a header that claims
// more (a hostile or broken file) is refused before anything is decoded.
constexpr qint64 MaxPicturePixels = 4096LL * 4096LL;

// How large a picture may be decoded: a source of more pixels than MaxPixels is refused before
// anything is decoded; one larger than FitWithin (when set) is decoded at most that size, its
// shape kept (formats that can, scale while they read).
struct TDecodeLimits
{
    QSize FitWithin;
    qint64 MaxPixels = MaxPicturePixels;
};

// A picture of some format, decoded into an image.
class TGraphic
{
public:
    bool TransparentFlag = false; // the picture is drawn with its transparency
    TDecodeLimits Limits;         // for the next load
    virtual ~TGraphic() = default;

    // Reads and decodes the file; raises Exception with the decoder's text when that fails,
    // and EInOutError when the file cannot be read.
    virtual void LoadFromFile(const QString &FileName);

    int32_t Width() const { return FImage.width(); }
    int32_t Height() const { return FImage.height(); }
    bool Empty() const { return FImage.isNull(); }
    bool Transparent() const { return FImage.hasAlphaChannel(); }
    const QImage &Image() const { return FImage; }
    // Takes decoded pixels as they are (a copy of another picture's, say).
    void SetImage(QImage Value) { FImage = std::move(Value); }

protected:
    explicit TGraphic(const char *AFormat) : FFormat(AFormat) {}
    void LoadImage(const QString &FileName, const char *Format);

    const char *FFormat;
    QImage FImage;
};

class TPngImage : public TGraphic
{
public:
    TPngImage() : TGraphic("png") {}
};

class TJPEGImage : public TGraphic
{
public:
    TJPEGImage() : TGraphic("jpeg") {}
};

class QMovie;
class QBuffer;

// A GIF; when animated it shows its frames in turn at AnimationSpeed percent of their own pace.
class TGIFImage : public TGraphic
{
public:
    TGIFImage();
    ~TGIFImage() override;

    void LoadFromFile(const QString &FileName) override;
    bool Animate() const { return FAnimate; }
    void SetAnimate(bool Value);
    int32_t AnimationSpeed() const { return FAnimationSpeed; }
    void SetAnimationSpeed(int32_t Value);
    int32_t FrameCount() const;
    // Called on the user-interface thread whenever the shown frame changes.
    std::function<void()> OnChange;

private:
    void UpdateMovie();
    QByteArray FBytes;
    std::unique_ptr<QBuffer> FBuffer;
    std::unique_ptr<QMovie> FMovie;
    bool FAnimate = false;
    int32_t FAnimationSpeed = 100;
};

enum class TPixelFormat { pfDevice, pf24bit, pf32bit };
enum class TAlphaFormat { afIgnored, afDefined, afPremultiplied };

// A 32-bit bitmap with a per-pixel alpha channel, premultiplied or not.
class TBitmap : public TGraphic
{
public:
    TBitmap() : TGraphic("bmp") {}

    void SetSize(int32_t AWidth, int32_t AHeight);
    TPixelFormat PixelFormat() const { return FPixelFormat; }
    void SetPixelFormat(TPixelFormat Value) { FPixelFormat = Value; }
    TAlphaFormat AlphaFormat() const { return FAlphaFormat; }
    void SetAlphaFormat(TAlphaFormat Value);

    // Takes over another picture's pixels (alpha kept, not premultiplied).
    void Assign(const TGraphic &Source);
    void LoadFromFile(const QString &FileName) override;

    QImage &Pixels() { return FImage; }

private:
    TPixelFormat FPixelFormat = TPixelFormat::pfDevice;
    TAlphaFormat FAlphaFormat = TAlphaFormat::afIgnored;
};

// Holds one picture of the format its file name says.
class TPicture
{
public:
    void LoadFromFile(const QString &FileName);
    void Clear() { FGraphic.reset(); }
    TGraphic *Graphic() const { return FGraphic.get(); }
    void SetGraphic(std::unique_ptr<TGraphic> Value) { FGraphic = std::move(Value); }
    int32_t Width() const { return FGraphic ? FGraphic->Width() : 0; }
    int32_t Height() const { return FGraphic ? FGraphic->Height() : 0; }

private:
    std::unique_ptr<TGraphic> FGraphic;
};

// A bitmap drawn transparent: an image without an alpha channel loses every pixel of its
// transparent colour, which is taken from the bitmap itself (its bottom-left pixel); an image
// with an alpha channel keeps its own transparency.
QImage WithAutoTransparentColor(const QImage &Image);
