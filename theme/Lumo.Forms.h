/*
 * Declares FXForm, a top-level form that is also a themed container control, so the theme
 * manager's walk over the open forms reaches it through UpdateTheme. Its background and DrawColors
 * come from a colour set the form owns. Custom colours are held by a plain pointer, next to a set
 * the form may own itself. Moves and theme changes are passed on through two callbacks, and two
 * message numbers are declared for the move and resize notices. CanResizeNow answers no while the
 * smoke effect is on.
 */
#pragma once
// The base of the program's windows: colours that follow the theme (or custom ones), a
// coloured title bar, a colour fade on theme changes, a translucent look, a dimming "smoke"
// overlay, full screen, a drawing freeze, and notices to child controls on move and resize.

#include "Lumo.Animations.h"
#include "Lumo.Colors.h"
#include "Toolkit.Forms.h"

#include <functional>
#include <memory>

// The kind of change reported to OnThemeChange together with the dark flag and the accent.
enum class FXThemeType : uint8_t { Redraw = 0, Colorization = 1, AppTheme = 2 };

class FXForm;
using FXThemeChange = std::function<void(FXForm *Sender, FXThemeType ThemeChange, bool DarkTheme, TColor Accent)>;
using FXFormProcedure = std::function<void(FXForm *Sender)>;

constexpr uint32_t FX_WM_WINDOW_MOVED = 0x0601;
constexpr uint32_t FX_WM_WINDOW_RESIZED = 0x0602;

class TSmokeOverlay;

class FXForm : public TForm, public FXControl
{
public:
    explicit FXForm(TComponent *AOwner = nullptr);
    ~FXForm() override;

    // FXControl
    bool IsContainer() override { return true; }
    void UpdateTheme(bool UpdateChildren) override;
    TColor Background() override { return FDrawColors->BackGround(); }

    bool MicaEffect() const { return FMicaEffect; }
    void SetMicaEffect(bool Value);
    bool SmokeEffect() const { return FSmokeEffect; }
    void SetSmokeEffect(bool Value);
    FXColorSets *CustomColors() const { return FCustomColors; }
    // Stores the pointer only: the caller must keep the set alive while the form uses it, and no
    // theme update follows here.
    void SetCustomColors(FXColorSets *Value) { FCustomColors = Value; }
    bool AllowThemeChangeAnimation() const { return FAllowThemeChangeAnim; }
    void SetAllowThemeChangeAnimation(bool Value) { FAllowThemeChangeAnim = Value; }
    bool FullScreen() const { return FFullScreen; }
    void SetFullScreen(bool Value);
    bool WindowUpdateLocked() const { return FWindowUpdateLock; }
    void SetWindowUpdateLocked(bool Value);
    FXFormProcedure OnMove;
    FXThemeChange OnThemeChange;

    const FXColorSet &DrawColors() const { return *FDrawColors; }
    // Follows the border style alone; the smoke check is in CanResizeNow.
    bool IsResizable() const { return IsSizeable(BorderStyle()); }
    int32_t GetTitlebarHeight() const;
    void SetBoundsRect(const TRect &Bounds) { setGeometry(Bounds.ToQRect()); }
    TTitleBarPanel *TitleBarControl() const { return TTlCtrl; }
    QWidget *Smoke() const;
    uint8_t SmokeAlpha() const;

    QString ClassName() const override { return QStringLiteral("FXForm"); }

    void ColorizationColorChanged() override;

protected:
    void InitForm();
    void DoShow() override;
    void Moved() override;
    void Resized() override;
    void Activated(bool Active) override;
    bool CanResizeNow() const override { return !FSmokeEffect; }

private:
    void CreateSmokeOverlay();
    void StartColorFade(TColor PrevColor);
    void ApplyWindowColor(TColor Color);

    FXColorSets *FCustomColors;
    std::unique_ptr<FXColorSets> FOwnCustomColors;
    // Background and DrawColors dereference this without a check, so it must be set before either
    // is called.
    std::unique_ptr<FXColorSet> FDrawColors;
    bool FWindowUpdateLock = false;
    bool FFullScreen = false;
    TRect FRestoredPosition;
    TFormBorderStyle FRestoredBorder = TFormBorderStyle::bsSizeable;
    bool FMicaEffect = false;
    bool FSmokeEffect = false;
    bool FAllowThemeChangeAnim = true;
    TColor FDestColor = 0;
    bool FTitlebarInitialized = false;
    bool FEnableTitlebar = false;
    TTitleBarPanel *TTlCtrl = nullptr;
    TSmokeOverlay *FSmoke = nullptr;
    bool FSizeFixedBySmoke = false;
    QPair<QSize, QSize> FSizeLimitsBeforeSmoke; // minimum and maximum size while the smoke is off
    std::unique_ptr<TIntAni> SmokeAnimation;
};
