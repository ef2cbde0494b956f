#pragma once
// A picture control: nine placement modes, opacity, mirroring, an inflation margin, smooth
// scaling, an optional off-screen copy of what it draws, and animated GIF pictures.

#include "Platform.Exceptions.h"
#include "Tesk.Components.h"
#include "Tesk.Graphics.h"
#include "Toolkit.Controls.h"
#include "Toolkit.Pictures.h"

#include <memory>

class CImage;

class CImageGif : public TMPersistent
{
public:
    using TMPersistent::TMPersistent;
    bool Enable() const { return FEnable; }
    void SetEnable(bool Value);
    int32_t AnimationSpeed() const { return FAnimationSpeed; }
    void SetAnimationSpeed(int32_t Value);
    const TPropertyList &Properties() const override;

private:
    bool FEnable = false;
    int32_t FAnimationSpeed = 100;
};

class CImage : public TCustomControl
{
public:
    CImage(TComponent *AOwner, QWidget *AParent);
    ~CImage() override;

    const TPicture &Picture() const { return FPicture; }
    // Takes a picture (a copy of what the caller holds); nullptr empties the control.
    void SetPicture(std::unique_ptr<TGraphic> Graphic);
    void LoadFromFile(const QString &FileName);
    TDrawMode DrawMode() const { return FDrawMode; }
    void SetDrawMode(TDrawMode Value);
    uint8_t Opacity() const { return FOpacity; }
    void SetOpacity(uint8_t Value);
    bool Smooth() const { return FSmooth; }
    void SetSmooth(bool Value);
    bool FlipX() const { return FFlipX; }
    void SetFlipX(bool Value);
    bool FlipY() const { return FFlipY; }
    void SetFlipY(bool Value);
    int32_t InflationValue() const { return FInflationValue; }
    void SetInflationValue(int32_t Value);
    int32_t RotationAngle() const { return FRotationAngle; }
    void SetRotationAngle(int32_t Value);
    bool TransparentGraphic() const { return FTransparentGraphic; }
    void SetTransparentGraphic(bool Value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    bool DrawCache() const { return FDrawCache; }
    void SetDrawCache(bool Value);
    CImageGif &GifSettings() { return *FGifSettings; }
    bool IncrementalDisplay = false;
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    bool Opaque() const { return FOpaque; }

    // The picture's bitmap to draw on (one of the control's size is made when it is empty);
    // raises EInvalidOperation when the picture is not a bitmap.
    TCanvas &Canvas();
    TCanvas &CachedCanvas();
    bool CacheCreated() const { return static_cast<bool>(FCache); }
    void InvalidateControl();
    void Inflate(int32_t Up, int32_t Right, int32_t Down, int32_t Lft);

    QList<TRect> GetDrawRects() const;
    // One paint as it reaches the screen.
    QImage PaintToImage();
    void UpdateGifAnimation();

    QString ClassName() const override { return QStringLiteral("CImage"); }

protected:
    void Paint() override;
    void resizeEvent(QResizeEvent *Event) override;

private:
    void PictureChanged();
    void UpdateCache();
    void DrawPictureRects(TCanvas &Surface, uint8_t Opacity);

    TPicture FPicture;
    TDrawMode FDrawMode = TDrawMode::CenterFit;
    uint8_t FOpacity = 255;
    bool FSmooth = true, FFlipX = false, FFlipY = false;
    int32_t FInflationValue = 0, FRotationAngle = 0;
    bool FTransparentGraphic = false, FTransparent = true, FDrawCache = false, FAutoSize = false, FOpaque = false;
    bool FDrawing = false;
    std::unique_ptr<CImageGif> FGifSettings;
    std::unique_ptr<TBitmap> FCache;
    std::unique_ptr<TCanvas> FBitmapCanvas, FCacheCanvas;
};
