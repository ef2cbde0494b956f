/*
 * FXForm is a form that follows the theme manager's colours, with a custom title bar, a mica alpha
 * blend and a smoke overlay that dims it. UpdateTheme loads custom or system colours into
 * FDrawColors, then either applies the background at once or fades to it on a self-freeing TIntAni
 * thread, and passes the update on to themed components. The smoke shows at once but fades out
 * through an animation the form owns and waits for on destruction. Moves and resizes are broadcast
 * to children, and LockWindowUpdate brackets repaints during theme changes.
 */
#include "Lumo.Forms.h"

#include "Lumo.ThemeManager.h"
#include "Lumo.ToolTip.h"
#include "Platform.WindowFrame.h"
#include "Toolkit.Application.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QScreen>

namespace {

constexpr uint8_t MicaAlpha = 251;
constexpr uint8_t SmokeAlphaShown = 150;
// The colour fade runs the MixColors amount from 25 up to 125 of 255; the fade's OnDone sets the
// final colour.
constexpr int32_t ColorFadeStart = 25, ColorFadeDelta = 100;
constexpr uint32_t ColorFadeDuration = 200, SmokeFadeDuration = 100;
constexpr uint8_t ColorFadeSteps = 6;

} // namespace

// The dark overlay that dims a window: black at an alpha of its own, over the whole window,
// title bar included.
class TSmokeOverlay : public QWidget
{
public:
    explicit TSmokeOverlay(QWidget *Parent) : QWidget(Parent)
    {
        // Strong focus lets Activated hand keyboard focus to the overlay while it is shown.
        setFocusPolicy(Qt::StrongFocus);
        hide();
    }

    uint8_t Alpha = SmokeAlphaShown;
    std::function<bool()> OnCloseQuery;

    void SetAlpha(uint8_t Value)
    {
        Alpha = Value;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), QColor(0, 0, 0, Alpha)); }
    // Refuses to close while OnCloseQuery returns false, which FXForm arranges whenever the smoke
    // effect is on.
    void closeEvent(QCloseEvent *Event) override
    {
        if (OnCloseQuery && !OnCloseQuery())
            Event->ignore();
    }
};

FXForm::FXForm(TComponent *AOwner) : TForm(AOwner)
{
    // Before anything else: the colour objects.
    FOwnCustomColors = std::make_unique<FXColorSets>(this, false);
    // InitForm's UpdateTheme reads FCustomColors and FDrawColors, so both must exist before
    // InitForm runs.
    FCustomColors = FOwnCustomColors.get();
    FDrawColors = std::make_unique<FXColorSet>(*ThemeManager->SystemColorSet, ThemeManager->DarkTheme());
    InitForm();
}

FXForm::~FXForm()
{
    // The smoke animation's callbacks use this form, so its thread is waited for while the form is
    // still whole.
    if (SmokeAnimation)
        SmokeAnimation->WaitFor();
    // Releases the update lock if this form holds it, so no lock is left on a destroyed window.
    if (FWindowUpdateLock || LockedWindow() == this)
        LockWindowUpdate(nullptr);
}

void FXForm::InitForm()
{
    TFont FormFont = Font();
    FormFont.Name = ThemeManager->FormFont();
    FormFont.SetHeight(ThemeManager->FormFontHeight());
    SetFont(FormFont);
    SetMicaEffect(true);
    CreateSmokeOverlay();
    FAllowThemeChangeAnim = true;
    FTitlebarInitialized = false;
    // The custom title bar is used only on a reported Windows version of 6.0 or higher; otherwise
    // it counts as set up, so DoShow skips it.
    FEnableTitlebar = WindowsVersionNumber() >= 6.0f;
    if (!FEnableTitlebar)
        FTitlebarInitialized = true;
    else {
        // Reuses the first title-bar panel already among the components, creating one only when
        // none exists.
        for (TComponent *Component : Components())
            if (auto *Panel = dynamic_cast<TTitleBarPanel *>(Component)) {
                TTlCtrl = Panel;
                break;
            }
        if (!TTlCtrl) {
            TTlCtrl = new TTitleBarPanel(this, this);
            TTlCtrl->hide(); // shown once the title bar hosts it
        }
        if (!CustomTitleBar.Control) {
            CustomTitleBar.Control = TTlCtrl;
            TitleBarChanged();
        }
    }
    // The form is not visible yet, so this applies the colours at once instead of fading.
    UpdateTheme(true);
}

void FXForm::CreateSmokeOverlay()
{
    FSmoke = new TSmokeOverlay(this);
    FSmoke->setGeometry(rect());
    FSmoke->OnCloseQuery = [this] { return !FSmokeEffect; };
}

QWidget *FXForm::Smoke() const { return FSmoke; }

uint8_t FXForm::SmokeAlpha() const { return FSmoke->Alpha; }

void FXForm::DoShow()
{
    TForm::DoShow();
    // The title-bar setup runs on the first show only; later shows return here.
    if (FTitlebarInitialized)
        return;
    CustomTitleBar.Enabled = true;
    CustomTitleBar.SystemButtons = false;
    CustomTitleBar.SystemColors = false;
    CustomTitleBar.SystemHeight = false;
    CustomTitleBar.Height = TTlCtrl->height();
    CustomTitleBar.Control = TTlCtrl;
    FTitlebarInitialized = true;
    TitleBarChanged();
    // False: only the form itself is re-themed here.
    UpdateTheme(false);
}

void FXForm::ApplyWindowColor(TColor Color)
{
    SetColor(Color);
    // Also called at the end of a fade, so the final colour is exact even when the last step stops
    // short of it.
    if (FEnableTitlebar)
        ApplyTitleBarColors(*this, Color, FDrawColors->ForeGround());
}

void FXForm::UpdateTheme(bool UpdateChildren)
{
    // Released at the end only when there is no fade; with a fade, the first step's callback
    // releases it.
    LockWindowUpdate(this);

    if (FCustomColors->Enabled()) {
        FDrawColors->SetBackGround(FCustomColors->ThemeColor(2));
        FDrawColors->SetForeGround(FCustomColors->ThemeColor(0));
    } else {
        FDrawColors->SetBackGround(ThemeManager->SystemColor->BackGround());
        FDrawColors->SetForeGround(ThemeManager->SystemColor->ForeGround());
    }

    const TColor PrevColor = FDestColor;
    FDestColor = FDrawColors->BackGround();
    // A changed background is reported to OnThemeChange as AppTheme, an unchanged one as Redraw.
    const FXThemeType Change = PrevColor != FDestColor ? FXThemeType::AppTheme : FXThemeType::Redraw;

    const bool Fading = isVisible() && FAllowThemeChangeAnim;
    if (Fading)
        StartColorFade(PrevColor);
    else
        ApplyWindowColor(FDestColor);

    if (Application)
        Application->SetHintWindowClass(ThemeManager->DarkTheme() ? &NewHintWindow<FXDarkTooltip> : &NewHintWindow<FXLightTooltip>);
    // The frame the system draws around the window follows the theme as well.
    if (testAttribute(Qt::WA_WState_Created))
        UseDarkWindowFrame(winId(), ThemeManager->DarkTheme());

    TFont Themed = Font();
    Themed.Color = FDrawColors->ForeGround();
    SetFont(Themed);

    if (OnThemeChange)
        OnThemeChange(this, Change, ThemeManager->DarkTheme(), ThemeManager->AccentColor());

    // Iterates a copy of the component list, so components added or removed by a child's update do
    // not disturb the loop.
    if (UpdateChildren)
        for (TComponent *Component : QList<TComponent *>(Components()))
            if (auto *Themed = dynamic_cast<FXControl *>(Component))
                Themed->UpdateTheme(true);

    if (!Fading)
        LockWindowUpdate(nullptr);
}

void FXForm::StartColorFade(TColor PrevColor)
{
    // The fade outlives nothing: a window closed meanwhile is simply left alone.
    QPointer<FXForm> Window(this);
    // Frees itself when done and holds only a QPointer to the form, so callbacks arriving after
    // the window is gone do nothing.
    auto *Fade = new TIntAni(
        true, TAniKind::akIn, TAniFunctionKind::afkLinear, ColorFadeStart, ColorFadeDelta,
        [Window, PrevColor](int32_t Value) {
            if (!Window)
                return;
            LockWindowUpdate(Window);
            // With Duration 200 and 6 steps, step 2 has progress 66/200 = 0.33 and value 25 + 33 =
            // 58, i.e. 58/255 of the way to FDestColor; the last step reaches 124.
            const TColor Mixed = MixColors(PrevColor, Window->FDestColor, static_cast<uint8_t>(Value));
            Window->SetColor(Mixed);
            if (Window->FEnableTitlebar)
                ApplyTitleBarColors(*Window, Mixed, Window->FDrawColors->ForeGround());
            Window->update();
            LockWindowUpdate(nullptr);
        },
        [Window] {
            if (Window)
                Window->ApplyWindowColor(Window->FDestColor);
        });
    Fade->Duration = ColorFadeDuration;
    Fade->Step = ColorFadeSteps;
    Fade->Start();
}

void FXForm::SetMicaEffect(bool Value)
{
    FMicaEffect = Value;
    if (Value) {
        SetAlphaBlendValue(MicaAlpha);
        SetAlphaBlend(true);
    } else
        SetAlphaBlend(false);
}

void FXForm::SetSmokeEffect(bool Value)
{
    FSmokeEffect = Value;
    // A fade-out still running is ended and waited for before the overlay changes.
    if (SmokeAnimation && SmokeAnimation->Running()) {
        SmokeAnimation->Terminate();
        SmokeAnimation->WaitFor();
    }
    if (Value) {
        FSmoke->setGeometry(rect());
        FSmoke->show();
        FSmoke->raise();
        FSmoke->SetAlpha(SmokeAlphaShown);
        // Only the first showing saves the limits, so a repeated call does not save the fixed size
        // as the window's own.
        if (!FSizeFixedBySmoke) {
            FSizeLimitsBeforeSmoke = {minimumSize(), maximumSize()};
            FSizeFixedBySmoke = true;
        }
        setFixedSize(size()); // the window cannot be resized under the smoke
        return;
    }
    if (FSizeFixedBySmoke) { // the window's own limits come back
        setMinimumSize(FSizeLimitsBeforeSmoke.first);
        setMaximumSize(FSizeLimitsBeforeSmoke.second);
        FSizeFixedBySmoke = false;
    }
    // Destroys the previous animation, whose destructor waits for it, before a new one replaces
    // it.
    SmokeAnimation.reset();
    const int32_t Alpha = FSmoke->Alpha;
    // Fades from the current alpha to 0 in the default 25 steps of 4 ms: from 150, step 10 gives
    // 150 − round(150·0.4) = 90. OnDone hides the overlay; the form owns this animation, so it is
    // not freed on finish.
    SmokeAnimation = std::make_unique<TIntAni>(
        false, TAniKind::akIn, TAniFunctionKind::afkLinear, Alpha, -Alpha,
        [this](int32_t V) { FSmoke->SetAlpha(static_cast<uint8_t>(V)); }, [this] { FSmoke->hide(); });
    SmokeAnimation->Duration = SmokeFadeDuration;
    SmokeAnimation->Start();
}

void FXForm::SetFullScreen(bool Value)
{
    // An unchanged value returns early, so the saved bounds are not overwritten with full-screen
    // bounds.
    if (Value == FFullScreen)
        return;
    FFullScreen = Value;
    if (Value) {
        FRestoredPosition = BoundsRect();
        FRestoredBorder = BorderStyle();
        CustomTitleBar.Enabled = false;
        SetBorderStyle(TFormBorderStyle::bsNone);
        // The window's own screen, else the primary one; with neither, the geometry stays as it
        // is.
        const QScreen *Monitor = screen() ? screen() : QGuiApplication::primaryScreen();
        if (Monitor)
            setGeometry(Monitor->geometry());
    } else {
        CustomTitleBar.Enabled = true;
        SetBorderStyle(FRestoredBorder);
        setGeometry(FRestoredPosition.ToQRect());
    }
    TitleBarChanged();
}

void FXForm::SetWindowUpdateLocked(bool Value)
{
    if (Value == FWindowUpdateLock)
        return;
    FWindowUpdateLock = Value;
    LockWindowUpdate(Value ? this : nullptr);
}

int32_t FXForm::GetTitlebarHeight() const
{
    int32_t Height = 0;
    // Searches all descendants; the last panel found sets the height, and 0 means none was found.
    for (QWidget *Child : findChildren<QWidget *>())
        if (dynamic_cast<TTitleBarPanel *>(Child))
            Height = Child->height();
    return Height;
}

void FXForm::ColorizationColorChanged()
{
    // Re-reads the theme settings before re-theming the form and its components.
    ThemeManager->MeasuredUpdateSettings();
    UpdateTheme(true);
}

void FXForm::Moved()
{
    if (OnMove)
        OnMove(this);
    // Passes the form itself as the message's pointer parameter.
    BroadcastToChildren(FX_WM_WINDOW_MOVED, 0, reinterpret_cast<intptr_t>(this));
}

void FXForm::Resized()
{
    // Keeps the overlay covering the whole window.
    if (FSmoke)
        FSmoke->setGeometry(rect());
    BroadcastToChildren(FX_WM_WINDOW_RESIZED, 0, reinterpret_cast<intptr_t>(this));
}

void FXForm::Activated(bool Active)
{
    // While the overlay is shown, keyboard focus goes to it instead of to the controls beneath.
    if (Active && FSmoke && FSmoke->isVisible())
        FSmoke->setFocus();
}
