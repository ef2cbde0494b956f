/*
 * CProgress draws a bar whose fill grows with the position between Min and Max. It can add a
 * moving highlight, a centred caption and rounded corners. Five option groups are owned by the bar
 * and expose property tables; their setters reach back to the owning bar to repaint it or retime
 * it. Two timers drive it: the value timer steps the position toward a target, and the draw timer
 * moves the highlight and repaints, running only while the bar is visible and the program is
 * active. Everything a paint reads comes from Look(), which lays a chosen preset's pinned values
 * over the stored settings.
 */
#include "Tesk.Visual.Progress.h"

#include "Platform.Math.h"
#include "Tesk.Graphics.h"
#include "Tesk.Strings.h"
#include "Toolkit.Accessibility.h"
#include "Toolkit.Application.h"
#include "Toolkit.Timers.h"

#include <QGuiApplication>
#include <QPainter>
#include <QRegion>

#include <optional>

namespace {

constexpr int32_t DefaultWidth = 200, DefaultHeight = 20;
// Overlay text must fit within its limit minus FitMargin; FitToText adds FitToTextPadding to the
// text's width.
constexpr int32_t FitMargin = 10, FitToTextPadding = 25;
const QString Ellipsis = QStringLiteral("...");

struct TProgressPresetValues
{
    CProgressPreset Kind;
    std::optional<TColor> Foreground;
    TColor Background;
    CProgressAnimTypes Selector;
    int32_t IncSpeed, FadeSizing, TimerSpeed, BorderRadius;
    bool Animations;
};

const TProgressPresetValues ProgressPresets[] = {
    {CProgressPreset::cprStandard, 0x00D500, 0xFFFFFF, CProgressAnimTypes::atyFade, 2, 100, 1, 16, true},
    {CProgressPreset::cprError, 0x0000FF, 0xFFFFFF, CProgressAnimTypes::atyFade, 2, 100, 1, 16, true},
    {CProgressPreset::cprBlue, 0xBE5210, 0xFFFFFF, CProgressAnimTypes::atyFade, 2, 100, 1, 16, true},
    {CProgressPreset::cprMarble, 0x00D500, 0xFFFFFF, CProgressAnimTypes::atySolid, 5, 100, 1, 16, true},
    {CProgressPreset::cprModern, 0xBE5210, 0x3F3F3F, CProgressAnimTypes::atyFade, 2, 100, 1, 16, true},
    {CProgressPreset::cprBeacon, std::nullopt, 0xFFFFFF, CProgressAnimTypes::atyFade, 2, 200, 10, 0, false},
    {CProgressPreset::cprWindows, 0x00D500, 0xFFFFFF, CProgressAnimTypes::atyFade, 2, 100, 1, 1, true},
};

// Linear search over the table; any kind not listed gives nullptr, so no values are pinned.
const TProgressPresetValues *PresetValues(CProgressPreset Kind)
{
    for (const TProgressPresetValues &Preset : ProgressPresets)
        if (Preset.Kind == Kind)
            return &Preset;
    return nullptr; // cprNone: nothing changes
}

} // namespace

// ---- Option groups ----

const TPropertyList &CProgressColors::Properties() const
{
    using C = CProgressColors;
    static const TPropertyList Table = {Field("Foreground", &C::Foreground), Field("Background", &C::Background),
                                        Field("FormSyncedColor", &C::FormSyncedColor)};
    return Table;
}

void CProgressText::Repaint() const
{
    // Repaints only when the owner is a CProgress.
    if (auto *Bar = dynamic_cast<CProgress *>(Owner()))
        Bar->Invalidate();
}

const TPropertyList &CProgressText::Properties() const
{
    using C = CProgressText;
    static const TPropertyList Table = {
        Property("CaptionText", &C::CaptionText, &C::SetCaptionText), Property("FontColor", &C::FontColor, &C::SetFontColor),
        Property("FontSize", &C::FontSize, &C::SetFontSize), Property("TextWidthLimit", &C::TextWidthLimit, &C::SetTextWidthLimit),
        Property("FontName", &C::FontName, &C::SetFontName), Property("Enabled", &C::Enabled, &C::SetEnabled),
        Property("FitToText", &C::FitToText, &C::SetFitToText), Property("IncludePercent", &C::IncludePercent, &C::SetIncludePercent),
    };
    return Table;
}

const TPropertyList &CProgressOptions::Properties() const
{
    using C = CProgressOptions;
    static const TPropertyList Table = {Field("BorderRadius", &C::BorderRadius), Field("BorderColor", &C::BorderColor)};
    return Table;
}

const TPropertyList &CProgressAnimation::Properties() const
{
    using C = CProgressAnimation;
    static const TPropertyList Table = {Field("Animations", &C::Animations), Field("Interval", &C::Interval), Field("Step", &C::Step)};
    return Table;
}

void CProgressAnimate::SetEnable(bool Value)
{
    if (Value == FEnable)
        return;
    FEnable = Value;
    if (auto *Bar = dynamic_cast<CProgress *>(Owner())) {
        // Starts or stops the draw timer to match the flag, then repaints.
        Bar->UpdateDrawTimer();
        Bar->Invalidate();
    }
}

void CProgressAnimate::SetTimerAnimateSpeed(int32_t Value)
{
    if (Value == FTimerAnimateSpeed)
        return;
    FTimerAnimateSpeed = Value;
    if (auto *Bar = dynamic_cast<CProgress *>(Owner()))
        Bar->DrawTimer().SetInterval(static_cast<uint32_t>(std::max(1, Value)));
}

const TPropertyList &CProgressAnimate::Properties() const
{
    using C = CProgressAnimate;
    static const TPropertyList Table = {
        Property("Enable", &C::Enable, &C::SetEnable), Field("FadeSizing", &C::FadeSizing),
        Property("TimerAnimateSpeed", &C::TimerAnimateSpeed, &C::SetTimerAnimateSpeed),
        Field("CustomRezolution", &C::CustomRezolution), Field("CustomRezX", &C::CustomRezX), Field("CustomRezY", &C::CustomRezY),
        Field("AnimateIncSpeed", &C::AnimateIncSpeed), Field("AnimationSelector", &C::AnimationSelector),
    };
    return Table;
}

// ---- The bar ----

CProgress::CProgress(TComponent *AOwner, QWidget *AParent)
    : TCustomControl(AOwner, AParent), FColors(std::make_unique<CProgressColors>(this)),
      FTextOverlay(std::make_unique<CProgressText>(this)), FOptions(std::make_unique<CProgressOptions>(this)),
      FAnimations(std::make_unique<CProgressAnimation>(this)), FAnimateProgress(std::make_unique<CProgressAnimate>(this)),
      FValueTimer(std::make_unique<TTimer>()), FDrawTimer(std::make_unique<TTimer>())
{
    FValueTimer->SetEnabled(false);
    // This interval is only the starting one: SetPosition reapplies Interval each time it starts
    // an animation.
    FValueTimer->SetInterval(static_cast<uint32_t>(FAnimations->Interval));
    FValueTimer->OnTimer = [this](TTimer *) { ValueAnimationTick(); };
    FDrawTimer->SetInterval(1);
    FDrawTimer->OnTimer = [this](TTimer *) { DrawTimerTick(); };
    UpdateDrawTimer();
    // Any change of application state rechecks whether the highlight should keep ticking.
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, this, [this] { UpdateDrawTimer(); });
    resize(DefaultWidth, DefaultHeight);
}

CProgress::~CProgress()
{
    FValueTimer->SetEnabled(false);
    FDrawTimer->SetEnabled(false);
}

void CProgress::Invalidate()
{
    // Order matters: the accent is stored first, then the width is fitted to the text it affects,
    // then the repaint runs.
    ApplyProgressAccent();
    FitWidthToText();
    update();
}

// The accent's colour is kept in the stored foreground, so that it reads back as drawn.
void CProgress::ApplyProgressAccent()
{
    if (FAccentColor != CAccentColor::None)
        FColors->Foreground = GetAccentColor(FAccentColor);
}

void CProgress::SetAccentColor(CAccentColor Value)
{
    if (Value == FAccentColor)
        return;
    FAccentColor = Value;
    ApplyProgressAccent();
    Invalidate();
}

void CProgress::SetTrueTransparency(bool Value)
{
    if (Value == FTrueTransparency)
        return;
    FTrueTransparency = Value;
    // Only turning transparency on forces a repaint.
    if (Value)
        Invalidate();
}

void CProgress::SetPosition(int32_t Value)
{
    if (Value == FPosition)
        return;
    if (Value < FMin || Value > FMax) {
        // While the component is being read, an out-of-range value is stored as given, with no
        // event or notification. Otherwise it is ignored.
        if (ComponentState() & csReading)
            FPosition = Value;
        return;
    }
    if (FAnimations->Animations) {
        // With animation, FPosition stays put. The timer walks it to Target, and OnChange fires on
        // each tick, not here.
        FAnimatingUp = Value > FPosition;
        FAnimations->Target = Value;
        FValueTimer->SetInterval(static_cast<uint32_t>(std::max(1, FAnimations->Interval)));
        FValueTimer->SetEnabled(true);
        Invalidate();
        return;
    }
    FPosition = Value;
    if (OnChange)
        OnChange(this, Value, FMax);
    NotifyAccessibleValueChange(this);
    Invalidate();
}

void CProgress::SetMin(int32_t Value)
{
    // The clamp also runs when Min is unchanged but the position lies below it.
    if (Value == FMin && FPosition >= Value) // nothing to store, nothing to raise
        return;
    FMin = Value;
    if (FPosition < Value)
        FPosition = Value;
    Invalidate();
}

void CProgress::SetMax(int32_t Value)
{
    if (Value == FMax && FPosition <= Value) // nothing to store, nothing to lower
        return;
    FMax = Value;
    if (FPosition > Value)
        FPosition = Value;
    Invalidate();
}

void CProgress::SetPresets(CProgressPreset Value)
{
    if (Value == FPresets)
        return;
    FPresets = Value;
    ApplyPreset();
}

void CProgress::SetValue(int32_t Pos, bool Jump)
{
    if (!Jump) {
        SetPosition(Pos);
        return;
    }
    // Jump sets the position directly, with no range check and no animation.
    FPosition = Pos;
    if (OnChange)
        OnChange(this, Pos, FMax);
    NotifyAccessibleValueChange(this);
    Invalidate();
}

bool CProgress::ValueAnimating() const { return FValueTimer->Enabled(); }

// Moves by Step per tick while short of the target. The first tick that finds it at or past the
// target sets it exactly and stops. Example, Step 5 from 0 to 12: 5, 10, 15, then 12.
void CProgress::ValueAnimationTick()
{
    const int32_t Target = FAnimations->Target;
    if (!FAnimatingUp) {
        if (Target < FPosition)
            FPosition -= FAnimations->Step;
        else {
            FPosition = Target;
            FValueTimer->SetEnabled(false);
        }
    } else if (FPosition < Target)
        FPosition += FAnimations->Step;
    else {
        FPosition = Target;
        FValueTimer->SetEnabled(false);
    }
    if (OnChange)
        OnChange(this, FPosition, FMax);
    NotifyAccessibleValueChange(this);
    Invalidate();
}

TAccessibleDescription CProgress::Describe() const
{
    TAccessibleDescription D = TCustomControl::Describe();
    D.Role = QAccessible::ProgressBar;
    D.Name = FTextOverlay->CaptionText();
    D.HasValue = true;
    D.Value = FPosition;
    D.Minimum = FMin;
    D.Maximum = FMax;
    return D;
}

void CProgress::UpdateDrawTimer()
{
    // The highlight only moves where someone can see it: the timer rests while the bar is
    // hidden or the program is in the background, instead of ticking to draw nothing.
    const bool Seen = isVisible() && QGuiApplication::applicationState() == Qt::ApplicationActive;
    FDrawTimer->SetEnabled(FAnimateProgress->Enable() && Seen);
}

void CProgress::showEvent(QShowEvent *Event)
{
    TCustomControl::showEvent(Event);
    UpdateDrawTimer();
}

void CProgress::hideEvent(QHideEvent *Event)
{
    TCustomControl::hideEvent(Event);
    UpdateDrawTimer();
}

void CProgress::DrawTimerTick()
{
    const QWidget *Parent = parentWidget();
    if (!Parent)
        return;
    // EnableAnimateInIDE lets the highlight move while the parent is hidden. Without an
    // Application nothing advances.
    if ((Parent->isVisible() || EnableAnimateInIDE) && isVisible() && Application && Application->Active()) {
        AdvanceHighlight();
        update();
    }
}

void CProgress::AdvanceHighlight()
{
    const TProgressLook L = Look();
    if (!L.Highlight)
        return;
    const int32_t BW = L.CustomRezolution ? L.CustomRezX : width();
    // A zero range counts as 1, so the division cannot be by zero.
    const int32_t Range = FMax - FMin == 0 ? 1 : FMax - FMin;
    // Filled is the fill's right edge in pixels. Example: width 200, Min 0, Max 100, position 50
    // gives 100.
    const double Filled = Trunc(static_cast<double>(BW) / Range * (L.Position - FMin));
    int32_t &Cp = FAnimateProgress->HighlightPosition;
    Cp += L.IncSpeed;
    switch (L.Selector) {
    case CProgressAnimTypes::atyFade:
        // Fade: once the trailing edge (Cp minus FadeSizing) passes the fill's end, the highlight
        // wraps to -FadeSizing and enters again from the left.
        if (Filled < Cp - L.FadeSizing)
            Cp = -L.FadeSizing;
        break;
    case CProgressAnimTypes::atySolid:
        // Solid: wraps only after passing the whole bar width.
        if (BW < Cp - L.FadeSizing)
            Cp = -L.FadeSizing;
        break;
    case CProgressAnimTypes::atyNone:
        break;
    }
}

void CProgress::ApplyPreset()
{
    if (const TProgressPresetValues *Preset = PresetValues(FPresets)) {
        // What the preset pins is stored as a paint draws it, so that it reads back the same; the
        // timer's speed and the value animation, which no paint reads, come from the preset.
        const TProgressLook L = Look();
        // Every value Look pins is copied back into storage, so reading a property gives what is
        // drawn.
        FColors->Foreground = L.Foreground;
        FColors->Background = L.Background;
        FAnimateProgress->AnimationSelector = L.Selector;
        FAnimateProgress->AnimateIncSpeed = L.IncSpeed;
        FAnimateProgress->FadeSizing = L.FadeSizing;
        FAnimateProgress->CustomRezolution = L.CustomRezolution;
        FAnimateProgress->CustomRezX = L.CustomRezX;
        FAnimateProgress->CustomRezY = L.CustomRezY;
        // Set directly, bypassing SetEnable, so the draw timer is neither started nor stopped.
        FAnimateProgress->FEnable = L.Highlight; // the stored value only, the timer untouched
        FOptions->BorderRadius = L.BorderRadius;
        FPosition = L.Position;
        // Stored without reaching the timer's interval.
        FAnimateProgress->FTimerAnimateSpeed = Preset->TimerSpeed; // the stored value only
        FAnimations->Animations = Preset->Animations;
    }
    Invalidate();
}

TProgressLook CProgress::Look() const
{
    TProgressLook L;
    L.Foreground = FAccentColor != CAccentColor::None ? GetAccentColor(FAccentColor) : FColors->Foreground;
    L.Background = FColors->Background;
    L.BorderColor = FOptions->BorderColor;
    // A synced border takes the window's colour when the active style name is in PlainStyleNames,
    // and clBtnFace otherwise. With no Application, "Windows" is the name checked.
    if (FColors->FormSyncedColor)
        L.BorderColor = StringInList(Application ? Application->ActiveStyleName() : QStringLiteral("Windows"),
                                     PlainStyleNames, static_cast<int32_t>(PlainStyleNames.size() - 1))
                            ? WidgetColor(window())
                            : ColorToRGB(clBtnFace);
    L.Selector = FAnimateProgress->AnimationSelector;
    L.IncSpeed = FAnimateProgress->AnimateIncSpeed;
    L.FadeSizing = FAnimateProgress->FadeSizing;
    L.BorderRadius = FOptions->BorderRadius;
    L.CustomRezolution = FAnimateProgress->CustomRezolution;
    L.CustomRezX = FAnimateProgress->CustomRezX;
    L.CustomRezY = FAnimateProgress->CustomRezY;
    L.Highlight = FAnimateProgress->FEnable;
    L.Position = FPosition;
    // A preset pins its values, whatever was stored since it was chosen.
    if (const TProgressPresetValues *Preset = PresetValues(FPresets)) {
        if (Preset->Foreground)
            L.Foreground = *Preset->Foreground;
        L.Background = Preset->Background;
        L.Selector = Preset->Selector;
        L.IncSpeed = Preset->IncSpeed;
        L.FadeSizing = Preset->FadeSizing;
        L.BorderRadius = Preset->BorderRadius;
        L.CustomRezolution = false;
        L.CustomRezX = L.CustomRezY = 0;
        // Any preset forces the highlight on and custom resolution off.
        L.Highlight = true;
        if (Preset->Kind == CProgressPreset::cprBeacon)
            L.Position = 100;
    }
    return L;
}

QString CProgress::FitOverlayText(const QString &Text) const
{
    const QString Suffix = FTextOverlay->IncludePercent() ? QStringLiteral(" %1%").arg(FPosition) : QString();
    // A limit of -2 means the control's width. Example: width 100 leaves 90 pixels for the text
    // plus suffix.
    const int32_t Limit = FTextOverlay->TextWidthLimit() == -2 ? width() : FTextOverlay->TextWidthLimit();
    QImage Measure(1, 1, QImage::Format_ARGB32);
    // Measured with the default font, not the overlay's font.
    TCanvas Canvas(&Measure); // the control's own surface, with its default font
    QString Fitted = Text;
    // Each pass drops one character while the text is too wide. Size+1 passes allow it to shrink
    // to empty.
    for (qsizetype I = 0; I <= Text.size(); ++I)
        if (Canvas.TextWidth(Fitted + Suffix) > Limit - FitMargin)
            Fitted.chop(1);
    if (Fitted.size() < Text.size())
        Fitted += Ellipsis;
    return Fitted;
}

QString CProgress::OverlayText(int32_t Position) const
{
    const int32_t Limit = FTextOverlay->TextWidthLimit();
    // Fitting applies only for a positive limit or -2; any other limit keeps the caption whole.
    QString Text = Limit > 0 || Limit == -2 ? FitOverlayText(FTextOverlay->CaptionText()) : FTextOverlay->CaptionText();
    if (FTextOverlay->IncludePercent())
        Text += QStringLiteral(" %1%").arg(Position - FMin);
    return Text;
}

// With FitToText the bar is as wide as its overlay, kept so whenever something it shows changes.
void CProgress::FitWidthToText()
{
    if (!FTextOverlay->Enabled() || !FTextOverlay->FitToText())
        return;
    QImage Measure(1, 1, QImage::Format_ARGB32);
    TCanvas Own(&Measure);
    // The width is the overlay text's width plus 25 pixels of padding.
    const int32_t Width = Own.TextWidth(OverlayText(Look().Position)) + FitToTextPadding;
    if (Width != width())
        resize(Width, height());
}

QImage CProgress::PaintToImage() const
{
    const TProgressLook L = Look();
    const int32_t W = width(), H = height();
    // With custom resolution the bar is drawn at CustomRezX × CustomRezY, then scaled to the
    // control's size in the composition step.
    const int32_t BW = L.CustomRezolution ? L.CustomRezX : W, BH = L.CustomRezolution ? L.CustomRezY : H;
    QImage Surface(std::max(1, BW), std::max(1, BH), QImage::Format_ARGB32_Premultiplied);
    {
        TCanvas Canvas(&Surface);
        const int32_t Range = FMax - FMin == 0 ? 1 : FMax - FMin;
        Surface.fill(ToQColor(L.Background));
        Canvas.Brush.Color = L.Foreground;
        // The fill width is (Position − Min) × BW / Range in integers. Example: BW 200, Min 0, Max
        // 100, position 30 gives 60.
        Canvas.FillRect(Rect(0, 0, (L.Position - FMin) * BW / Range, BH));

        if (L.Highlight) {
            const int32_t Cp = FAnimateProgress->HighlightPosition;
            const int32_t Fs = L.FadeSizing;
            const double Filled = Trunc(static_cast<double>(BW) / Range * (L.Position - FMin));
            QPainter &P = Canvas.Painter();
            auto Line = [&](int32_t X, int32_t Amount) {
                // Highlight columns are drawn only inside the filled part.
                if (X + 1 <= Filled)
                    P.fillRect(QRect(X, 0, 1, BH), ToQColor(ChangeColorLight(L.Foreground, Amount)));
            };
            switch (L.Selector) {
            case CProgressAnimTypes::atyFade:
                if (Fs > 0) {
                    // The lightening peaks at Fs on column Cp and falls by one per column to 0 at
                    // Cp+Fs. The second loop mirrors this to the left. Example: Fs 100 lightens
                    // column Cp+40 by 60.
                    for (int32_t X = Cp; X <= Cp + Fs; ++X)
                        Line(X, static_cast<int32_t>(Trunc(Fs - static_cast<double>(X - Cp) / Fs * Fs)));
                    for (int32_t X = Cp; X >= Cp - Fs; --X)
                        Line(X, static_cast<int32_t>(Trunc(Fs - static_cast<double>(X - Cp) / Fs * -Fs)));
                }
                break;
            case CProgressAnimTypes::atySolid:
                // Solid clears the fill and paints only a block from Cp−Fs to Cp+Fs.
                Surface.fill(ToQColor(L.Background));
                Canvas.FillRect(Rect(Cp - Fs, 0, Cp + Fs, BH));
                break;
            case CProgressAnimTypes::atyNone:
                break;
            }
        }

        if (FTextOverlay->Enabled()) {
            // The text runs over the filled part (often in the accent, which the user chooses)
            // and over the rest: each part draws it in the overlay's colour where that reads
            // there, else in black or white.
            const QString Text = OverlayText(L.Position);
            Canvas.Brush.Style = TBrushStyle::bsClear;
            Canvas.Font = TFont();
            Canvas.Font.Name = FTextOverlay->FontName();
            Canvas.Font.SetSize(FTextOverlay->FontSize());
            const QSize Extent = Canvas.TextExtent(Text);
            // QPoint corners are inclusive, hence the −1s. For the solid highlight, the region
            // behind the text is the moving block; otherwise it is the fill.
            const QRect Filled = L.Highlight && L.Selector == CProgressAnimTypes::atySolid
                                     ? QRect(QPoint(FAnimateProgress->HighlightPosition - L.FadeSizing, 0),
                                             QPoint(FAnimateProgress->HighlightPosition + L.FadeSizing - 1, BH - 1))
                                     : QRect(0, 0, (L.Position - FMin) * BW / Range, BH);
            const QRegion Whole(0, 0, BW, BH);
            const struct
            {
                QRegion Part;
                TColor Behind;
            } Parts[] = {{QRegion(Filled) & Whole, L.Foreground}, {Whole - QRegion(Filled), L.Background}};
            for (const auto &[Part, Behind] : Parts) {
                if (Part.isEmpty())
                    continue;
                QPainter &P = Canvas.Painter();
                P.save();
                P.setClipRegion(Part);
                // Each region is clipped separately, and the text colour is chosen against the
                // colour behind it in that region.
                Canvas.Font.Color = ReadableTextColor(Behind, FTextOverlay->FontColor(), CaptionContrast);
                Canvas.TextOut(W / 2 - Extent.width() / 2, H / 2 - Extent.height() / 2, Text);
                P.restore();
            }
        }
    }

    // Composition: corners painted in the border colour, then only the rounded inside kept.
    QImage Whole(W, H, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter P(&Whole);
        // Source mode copies the surface's pixels and alpha as they are; the corner rings are then
        // blended over.
        P.setCompositionMode(QPainter::CompositionMode_Source);
        P.drawImage(QRect(0, 0, W, H), Surface);
        P.setCompositionMode(QPainter::CompositionMode_SourceOver);
        P.drawImage(0, 0, CornerRings(W, H, L.BorderColor, L.BorderRadius));
    }
    QImage Composition(W, H, QImage::Format_ARGB32_Premultiplied);
    Composition.fill(Qt::transparent);
    TCanvas From(&Whole), Into(&Composition);
    // True transparency keeps only the rounded rectangle, so the corners stay transparent.
    // Otherwise the whole image is used, corner rings included.
    if (FTrueTransparency)
        CopyRoundRect(From, TRoundRect::Create(Rect(0, 0, W, H), L.BorderRadius, L.BorderRadius), Into,
                      Rect(0, 0, W, H), 1);
    else
        Into.Draw(0, 0, Whole);
    Into.Release();
    return Composition;
}

// One rounded rectangle per corner size up to the radius, over nothing: the same pixels for
// every paint until the size, the radius or the colour changes, and most of a paint's time when
// drawn each time (an animated bar paints sixty times a second).
const QImage &CProgress::CornerRings(int32_t W, int32_t H, TColor Color, int32_t Radius) const
{
    // The cache is keyed on size, colour and radius; any change redraws it into the mutable
    // members.
    if (FCornerRings.size() == QSize(W, H) && Color == FCornerRingsColor && Radius == FCornerRingsRadius)
        return FCornerRings;
    FCornerRings = QImage(W, H, QImage::Format_ARGB32_Premultiplied);
    FCornerRings.fill(Qt::transparent);
    TCanvas Canvas(&FCornerRings);
    Canvas.Brush.Style = TBrushStyle::bsClear;
    Canvas.Pen.Color = Color;
    // Nested rounded rectangles with radii 1 to Radius paint the corner areas in the border
    // colour; a radius of 0 leaves the image transparent.
    for (int32_t I = 1; I <= Radius; ++I)
        Canvas.RoundRect(0, 0, W + 1, H + 1, I, I);
    FCornerRingsColor = Color;
    FCornerRingsRadius = Radius;
    return FCornerRings;
}

void CProgress::Paint() { Canvas().Draw(0, 0, PaintToImage()); }
