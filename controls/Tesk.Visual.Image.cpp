/*
 * Implements the picture control. Setters store a value and then either repaint or rerun
 * PictureChanged. PictureChanged fits the control to the picture under AutoSize, works out Opaque,
 * repaints, and passes the GIF settings to an animated picture. Each paint goes through
 * DrawPictureRects, which places the picture by the draw mode, grows each rectangle by the
 * inflation margin, swaps its edges for mirroring, and draws a second copy into the off-screen
 * bitmap when DrawCache is on. FDrawing is held during a paint, so PictureChanged called then does
 * not request another repaint.
 */
#include "Tesk.Visual.Image.h"

#include "Platform.Exceptions.h"
#include "Tesk.GDI.h"
#include "Toolkit.Application.h"

namespace {

constexpr int32_t DefaultWidth = 150, DefaultHeight = 100;

// Sets a flag for a scope, cleared also when the scope is left by an error.
class TFlagScope
{
public:
    // The destructor clears the flag rather than restoring its old value, so two scopes on one
    // flag must not nest.
    explicit TFlagScope(bool &Flag) : FFlag(Flag) { FFlag = true; }
    ~TFlagScope() { FFlag = false; }

private:
    bool &FFlag;
};

} // namespace

void CImageGif::SetEnable(bool Value)
{
    if (Value == FEnable)
        return;
    FEnable = Value;
    // When the owner is not a CImage, only the value is stored.
    if (auto *Image = dynamic_cast<CImage *>(Owner()))
        Image->UpdateGifAnimation();
}

void CImageGif::SetAnimationSpeed(int32_t Value)
{
    if (Value == FAnimationSpeed)
        return;
    FAnimationSpeed = Value;
    auto *Image = dynamic_cast<CImage *>(Owner());
    // The restart happens only for an enabled GIF; the second SetEnable reaches
    // UpdateGifAnimation, which hands the new speed to the picture.
    if (Image && dynamic_cast<const TGIFImage *>(Image->Picture().Graphic()) && FEnable) {
        SetEnable(false); // restart the animation at the new speed
        SetEnable(true);
    }
}

const TPropertyList &CImageGif::Properties() const
{
    using C = CImageGif;
    static const TPropertyList Table = {Property("Enable", &C::Enable, &C::SetEnable),
                                        Property("AnimationSpeed", &C::AnimationSpeed, &C::SetAnimationSpeed)};
    return Table;
}

CImage::CImage(TComponent *AOwner, QWidget *AParent)
    : TCustomControl(AOwner, AParent), FGifSettings(std::make_unique<CImageGif>(this))
{
    resize(DefaultWidth, DefaultHeight);
}

CImage::~CImage() = default;

void CImage::SetPicture(std::unique_ptr<TGraphic> Graphic)
{
    // The old canvas draws on the replaced bitmap's pixels, so it is dropped before the graphic
    // changes.
    FBitmapCanvas.reset();
    FPicture.SetGraphic(std::move(Graphic));
    // Frame changes of an animated picture repaint the control.
    if (auto *Gif = dynamic_cast<TGIFImage *>(FPicture.Graphic()))
        Gif->OnChange = [this] { update(); };
    PictureChanged();
}

void CImage::LoadFromFile(const QString &FileName)
{
    // Loading into a local first means a load that throws leaves the current picture and its
    // canvas in place.
    TPicture Loaded;
    Loaded.LoadFromFile(FileName);
    FBitmapCanvas.reset();
    FPicture = std::move(Loaded);
    if (auto *Gif = dynamic_cast<TGIFImage *>(FPicture.Graphic()))
        Gif->OnChange = [this] { update(); };
    PictureChanged();
}

DEFINE_STORING_SETTER(CImage, DrawMode, TDrawMode, FDrawMode, InvalidateControl())
DEFINE_STORING_SETTER(CImage, Opacity, uint8_t, FOpacity, InvalidateControl())
DEFINE_STORING_SETTER(CImage, Smooth, bool, FSmooth, InvalidateControl())
DEFINE_STORING_SETTER(CImage, FlipX, bool, FFlipX, InvalidateControl())
DEFINE_STORING_SETTER(CImage, FlipY, bool, FFlipY, InvalidateControl())
DEFINE_STORING_SETTER(CImage, InflationValue, int32_t, FInflationValue, InvalidateControl())
DEFINE_STORING_SETTER(CImage, RotationAngle, int32_t, FRotationAngle, InvalidateControl())

void CImage::SetTransparentGraphic(bool Value)
{
    if (Value == FTransparentGraphic)
        return;
    FTransparentGraphic = Value;
    PictureChanged();
}

void CImage::SetTransparent(bool Value)
{
    if (Value == FTransparent)
        return;
    FTransparent = Value;
    PictureChanged();
}

void CImage::SetDrawCache(bool Value)
{
    if (Value == FDrawCache)
        return;
    FDrawCache = Value;
    UpdateCache();
}

void CImage::SetAutoSize(bool Value)
{
    if (Value == FAutoSize)
        return;
    FAutoSize = Value;
    PictureChanged();
}

void CImage::InvalidateControl()
{
    update();
}

void CImage::Inflate(int32_t Up, int32_t Right, int32_t Down, int32_t Lft)
{
    // Each side moves outward by its amount: Inflate(5, 0, 0, 5) on a 100x50 control at (10, 10)
    // gives 105x55 at (5, 5).
    setGeometry(x() - Lft, y() - Up, width() + Right + Lft, height() + Up + Down);
}

TCanvas &CImage::Canvas()
{
    // An empty picture gets a bitmap the control's size, so a caller can draw at once.
    if (!FPicture.Graphic()) {
        auto Bitmap = std::make_unique<TBitmap>();
        Bitmap->SetSize(width(), height());
        FPicture.SetGraphic(std::move(Bitmap));
    }
    auto *Bitmap = dynamic_cast<TBitmap *>(FPicture.Graphic());
    if (!Bitmap)
        throw EInvalidOperation(QStringLiteral("Can only modify an image if it contains a bitmap"));
    // The canvas is remade whenever it no longer points at the current bitmap's pixels.
    if (!FBitmapCanvas || FBitmapCanvas->Device() != &Bitmap->Pixels())
        FBitmapCanvas = std::make_unique<TCanvas>(&Bitmap->Pixels());
    return *FBitmapCanvas;
}

TCanvas &CImage::CachedCanvas()
{
    if (!FCache)
        return Canvas();
    if (!FCacheCanvas)
        FCacheCanvas = std::make_unique<TCanvas>(&FCache->Pixels());
    return *FCacheCanvas;
}

void CImage::UpdateCache()
{
    if (FDrawCache) {
        if (!FCache)
            FCache = std::make_unique<TBitmap>();
        // The canvas is dropped before resizing, so CachedCanvas builds a new one on the resized
        // pixels.
        FCacheCanvas.reset();
        FCache->SetSize(width(), height());
    } else {
        FCacheCanvas.reset();
        FCache.reset();
    }
}

void CImage::resizeEvent(QResizeEvent *Event)
{
    TCustomControl::resizeEvent(Event);
    UpdateCache();
}

void CImage::UpdateGifAnimation()
{
    if (auto *Gif = dynamic_cast<TGIFImage *>(FPicture.Graphic())) {
        Gif->SetAnimate(FGifSettings->Enable());
        Gif->SetAnimationSpeed(FGifSettings->AnimationSpeed());
    }
}

void CImage::PictureChanged()
{
    if (FAutoSize && FPicture.Width() > 0 && FPicture.Height() > 0)
        setGeometry(x(), y(), FPicture.Width(), FPicture.Height());
    // Opaque holds only for a non-transparent graphic whose first rectangle covers the control: on
    // a 150x100 control, (0,0,150,100) counts, while a centred 80x60 picture does not.
    FOpaque = false;
    if (TGraphic *Graphic = FPicture.Graphic()) {
        Graphic->TransparentFlag = FTransparentGraphic;
        const QList<TRect> Rects = GetDrawRects();
        const TRect First = Rects.isEmpty() ? Rect(0, 0, 0, 0) : Rects.first();
        FOpaque = !Graphic->TransparentFlag && First.Left <= 0 && First.Top <= 0 && First.Right >= width() && First.Bottom >= height();
    }
    if (!FDrawing)
        update();
    UpdateGifAnimation();
}

QList<TRect> CImage::GetDrawRects() const
{
    const TRect Area = Rect(0, 0, width(), height());
    const TGraphic *Graphic = FPicture.Graphic();
    // With nothing to place, the whole control is the one rectangle.
    if (!Graphic || Graphic->Empty() || FPicture.Width() <= 0 || FPicture.Height() <= 0)
        return {Area};
    const QList<TRect> Rects = GetDrawModeRects(Area, Graphic->Width(), Graphic->Height(), FDrawMode, 0);
    return Rects.isEmpty() ? QList<TRect>{Area} : Rects;
}

void CImage::DrawPictureRects(TCanvas &Surface, uint8_t Opacity)
{
    const TGraphic *Graphic = FPicture.Graphic();
    if (!Graphic || Graphic->Empty())
        return;
    for (TRect R : GetDrawRects()) {
        // An inflation of 4 grows (10,10,60,60) to (6,6,64,64); a negative value shrinks it.
        R = Rect(R.Left - FInflationValue, R.Top - FInflationValue, R.Right + FInflationValue, R.Bottom + FInflationValue);
        if (FFlipX)
            std::swap(R.Left, R.Right);
        if (FFlipY)
            std::swap(R.Top, R.Bottom);
        // With GIF animation enabled, the Smooth setting is not passed to the draw.
        if (FGifSettings->Enable())
            DrawWithOpacity(Surface, R, Graphic, Opacity);
        else
            DrawHighQuality(Surface, R, *Graphic, Opacity, !FSmooth);
        // The cache gets the same rectangles, so it matches what was painted.
        if (FDrawCache && FCache)
            DrawHighQuality(CachedCanvas(), R, *Graphic, Opacity, !FSmooth);
    }
}

QImage CImage::PaintToImage()
{
    // The image starts transparent, so pixels the picture does not cover stay transparent.
    QImage Image(size(), QImage::Format_ARGB32_Premultiplied);
    Image.fill(Qt::transparent);
    const TFlagScope Drawing(FDrawing);
    TCanvas Surface(&Image);
    DrawPictureRects(Surface, FOpacity);
    Surface.Release();
    return Image;
}

void CImage::Paint()
{
    const TFlagScope Drawing(FDrawing);
    DrawPictureRects(TCustomControl::Canvas(), FOpacity);
}
