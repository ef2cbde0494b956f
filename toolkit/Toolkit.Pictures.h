#pragma once
// Pictures: the bitmap the program draws with, and the file formats it reads.

#include <QImage>
#include <QString>

#include <memory>

// A picture of some format, decoded into an image.
class TGraphic
{
public:
    virtual ~TGraphic() = default;

    // Reads and decodes the file; raises Exception with the decoder's text when that fails,
    // and EInOutError when the file cannot be read.
    virtual void LoadFromFile(const QString &FileName);

    int32_t Width() const { return FImage.width(); }
    int32_t Height() const { return FImage.height(); }
    bool Empty() const { return FImage.isNull(); }
    bool Transparent() const { return FImage.hasAlphaChannel(); }
    const QImage &Image() const { return FImage; }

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

class TGIFImage : public TGraphic
{
public:
    TGIFImage() : TGraphic("gif") {}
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
