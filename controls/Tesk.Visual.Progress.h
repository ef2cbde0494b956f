#pragma once
// A progress bar with rounded, truly transparent corners, a highlight that runs over the filled
// part, an animated approach to a new position, a text overlay and look presets.

#include "Tesk.Components.h"
#include "Toolkit.Controls.h"

#include <QImage>

#include <functional>
#include <memory>

class TTimer;
class CProgress;

enum class CProgressPreset { cprNone, cprStandard, cprError, cprBlue, cprMarble, cprModern, cprBeacon, cprWindows };
enum class CProgressAnimTypes { atyNone, atyFade, atySolid };
using CProgressChange = std::function<void(CProgress *Sender, int32_t Position, int32_t Max)>;

class CProgressColors : public TMPersistent
{
public:
    using TMPersistent::TMPersistent;
    TColor Foreground = 0x00D500, Background = 0xFFFFFF;
    bool FormSyncedColor = true;
    const TPropertyList &Properties() const override;
};

// The overlay's settings; every setter repaints the bar.
class CProgressText : public TMPersistent
{
public:
    using TMPersistent::TMPersistent;
    QString CaptionText() const { return FCaptionText; }
    void SetCaptionText(const QString &Value) { Store(FCaptionText, Value); }
    TColor FontColor() const { return FFontColor; }
    void SetFontColor(TColor Value) { Store(FFontColor, Value); }
    int32_t FontSize() const { return FFontSize; }
    void SetFontSize(int32_t Value) { Store(FFontSize, Value); }
    int32_t TextWidthLimit() const { return FTextWidthLimit; }
    void SetTextWidthLimit(int32_t Value) { Store(FTextWidthLimit, Value); }
    QString FontName() const { return FFontName; }
    void SetFontName(const QString &Value) { Store(FFontName, Value); }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value) { Store(FEnabled, Value); }
    bool FitToText() const { return FFitToText; }
    void SetFitToText(bool Value) { Store(FFitToText, Value); }
    bool IncludePercent() const { return FIncludePercent; }
    void SetIncludePercent(bool Value) { Store(FIncludePercent, Value); }
    const TPropertyList &Properties() const override;

private:
    template <class T>
    void Store(T &Field, const T &Value)
    {
        if (Field == Value)
            return;
        Field = Value;
        Repaint();
    }
    void Repaint() const;

    QString FCaptionText = QStringLiteral("Loading"), FFontName = QStringLiteral("Tahoma");
    TColor FFontColor = 0;
    int32_t FFontSize = 8, FTextWidthLimit = -2;
    bool FEnabled = false, FFitToText = false, FIncludePercent = true;
};

class CProgressOptions : public TMPersistent
{
public:
    using TMPersistent::TMPersistent;
    int32_t BorderRadius = 16;
    TColor BorderColor = 0xFFFFFF;
    const TPropertyList &Properties() const override;
};

class CProgressAnimation : public TMPersistent
{
public:
    using TMPersistent::TMPersistent;
    bool Animations = true;
    int32_t Interval = 1, Step = 1;
    int32_t Target = 0; // where the value animation is going
    const TPropertyList &Properties() const override;
};

class CProgressAnimate : public TMPersistent
{
public:
    using TMPersistent::TMPersistent;
    bool Enable() const { return FEnable; }
    void SetEnable(bool Value);
    int32_t TimerAnimateSpeed() const { return FTimerAnimateSpeed; }
    void SetTimerAnimateSpeed(int32_t Value);
    int32_t FadeSizing = 100;
    bool CustomRezolution = false;
    int32_t CustomRezX = 0, CustomRezY = 0;
    int32_t AnimateIncSpeed = 2;
    CProgressAnimTypes AnimationSelector = CProgressAnimTypes::atyFade;
    int32_t HighlightPosition = 0;
    const TPropertyList &Properties() const override;

private:
    friend class CProgress;
    bool FEnable = true;
    int32_t FTimerAnimateSpeed = 1;
};

// What a paint draws with: the stored settings with the accent, the window's colour and the
// preset laid over them. Worked out from the state at each paint; nothing of it is stored.
struct TProgressLook
{
    TColor Foreground = 0, Background = 0, BorderColor = 0;
    CProgressAnimTypes Selector = CProgressAnimTypes::atyFade;
    int32_t IncSpeed = 0, FadeSizing = 0, BorderRadius = 0;
    bool CustomRezolution = false;
    int32_t CustomRezX = 0, CustomRezY = 0;
    bool Highlight = false;
    int32_t Position = 0;
};

class CProgress : public TCustomControl
{
public:
    CProgress(TComponent *AOwner, QWidget *AParent);
    ~CProgress() override;

    int32_t Position() const { return FPosition; }
    void SetPosition(int32_t Value);
    int32_t Min() const { return FMin; }
    void SetMin(int32_t Value);
    int32_t Max() const { return FMax; }
    void SetMax(int32_t Value);
    CProgressPreset Presets() const { return FPresets; }
    void SetPresets(CProgressPreset Value);
    CAccentColor AccentColor() const { return FAccentColor; }
    void SetAccentColor(CAccentColor Value);
    bool TrueTransparency() const { return FTrueTransparency; }
    void SetTrueTransparency(bool Value);
    bool EnableAnimateInIDE = false;

    CProgressColors &Colors() { return *FColors; }
    CProgressText &TextOverlay() { return *FTextOverlay; }
    CProgressOptions &ProgressbarOptions() { return *FOptions; }
    CProgressAnimation &Animations() { return *FAnimations; }
    CProgressAnimate &AnimateProgress() { return *FAnimateProgress; }
    CProgressChange OnChange;

    void SetValue(int32_t Pos, bool Jump);
    void Invalidate();
    QString FitOverlayText(const QString &Text) const;
    void ValueAnimationTick();
    void DrawTimerTick();
    // Moves the highlight one step on, back to the left once it has passed its course.
    void AdvanceHighlight();
    bool ValueAnimating() const;
    TTimer &DrawTimer() { return *FDrawTimer; }
    // Runs the draw timer while the highlight can be seen and is enabled, and stops it otherwise.
    void UpdateDrawTimer();
    TProgressLook Look() const;
    // One whole paint as it reaches the screen: transparent where the corners are.
    QImage PaintToImage() const;

    void AccentColorChanged() override { Invalidate(); }
    QString ClassName() const override { return QStringLiteral("CProgress"); }
    // A progress bar with its value, named by its overlay's caption.
    TAccessibleDescription Describe() const override;

protected:
    void Paint() override;
    void showEvent(QShowEvent *Event) override;
    void hideEvent(QHideEvent *Event) override;

private:
    void ApplyProgressAccent();
    void ApplyPreset();
    void FitWidthToText();
    QString OverlayText(int32_t Position) const;
    const QImage &CornerRings(int32_t W, int32_t H, TColor Color, int32_t Radius) const;

    int32_t FPosition = 0, FMin = 0, FMax = 100;
    CProgressPreset FPresets = CProgressPreset::cprNone;
    CAccentColor FAccentColor = CAccentColor::AccentAdjust;
    bool FTrueTransparency = true;
    bool FAnimatingUp = true;
    std::unique_ptr<CProgressColors> FColors;
    std::unique_ptr<CProgressText> FTextOverlay;
    std::unique_ptr<CProgressOptions> FOptions;
    std::unique_ptr<CProgressAnimation> FAnimations;
    std::unique_ptr<CProgressAnimate> FAnimateProgress;
    std::unique_ptr<TTimer> FValueTimer, FDrawTimer;
    // The rings that paint the corners in the border colour, for the size, radius and colour
    // they were drawn for.
    // (A cache only: filled on first use by the paint that needs it.)
    mutable QImage FCornerRings;
    mutable TColor FCornerRingsColor = 0;
    mutable int32_t FCornerRingsRadius = -1;
};
