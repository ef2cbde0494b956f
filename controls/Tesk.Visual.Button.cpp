/*
 * Implements a custom-drawn push button whose body, caption, frame, underline, fonts and
 * animations live in option objects and are recomputed from presets. Each Invalidate re-runs
 * ApplyPreset, which takes a TButtonLook snapshot of the stored fields, overlays accent colours,
 * preset-derived colours and two preset tables, and writes the result back with StoreLook. Look
 * then adds drawing-only colours that are never stored. A module-wide GlobalPresetSync can replace
 * each button's own preset kind and colour. Mouse, focus and key events move the button between
 * leave, enter and down through SetState, which starts a timer-driven colour fade; presses can
 * also run a step-by-step shrink animation before Click fires OnClick and passes ModalResult to
 * the form.
 */
#include "Tesk.Visual.Button.h"

#include "Platform.Exceptions.h"
#include "Platform.Math.h"
#include "Tesk.Strings.h"
#include "Toolkit.Application.h"
#include "Toolkit.Forms.h"
#include "Toolkit.Threads.h"
#include "Toolkit.Timers.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <optional>

// The single module-wide sync state, read by every button in FollowsGlobalSync, PresetLook and
// ApplyPreset. A change here reaches a button only when that button next runs Invalidate or
// ApplyPreset.
TGlobalPresetSync GlobalPresetSync;

// ---- Option groups ----

namespace {

// The colour of a state; 0xFFFFFF for a state that is none of the three.
TColor ColorForState(CButtonState State, TColor Leave, TColor Enter, TColor Down)
{
    // The parameter order is leave, enter, down. Sharing this helper keeps CButtonColors,
    // CButtonGradientSet and the look's state colours picking the same field for the same state.
    switch (State) {
    case CButtonState::mbsLeave:
        return Leave;
    case CButtonState::mbsEnter:
        return Enter;
    case CButtonState::mbsDown:
        return Down;
    }
    return 0xFFFFFF;
}

} // namespace

// BLine takes no part in choosing a state colour.
TColor CButtonColors::StateColor(CButtonState State) const { return ColorForState(State, Leave, Enter, Down); }

const TPropertyList &CButtonColors::Properties() const
{
    using C = CButtonColors;
    // The name-to-member table is built once, on the first call, and then shared by every
    // instance; renaming an entry changes the name under which that field is listed.
    static const TPropertyList Table = {Field("Enter", &C::Enter), Field("Leave", &C::Leave), Field("Down", &C::Down),
                                        Field("BLine", &C::BLine)};
    return Table;
}

TColor CButtonGradientSet::StateColor(CButtonState State) const { return ColorForState(State, Leave, Enter, Down); }

const TPropertyList &CButtonGradientSet::Properties() const
{
    using C = CButtonGradientSet;
    static const TPropertyList Table = {Field("Enabled", &C::Enabled), Field("Enter", &C::Enter), Field("Leave", &C::Leave),
                                        Field("Down", &C::Down)};
    return Table;
}

const TPropertyList &CButtonFontAutoSize::Properties() const
{
    using C = CButtonFontAutoSize;
    static const TPropertyList Table = {Field("Enabled", &C::Enabled), Field("Max", &C::Max), Field("Min", &C::Min)};
    return Table;
}

const TPropertyList &CButtonAnimations::Properties() const
{
    using C = CButtonAnimations;
    // PADelay, PAShrinkAmount and PAAnimateEngine drive PressAnimation. FASpeed is both the number
    // of fade ticks and the divisor of the blend weight in FadedColor.
    static const TPropertyList Table = {
        Field("PressAnimation", &C::PressAnimation), Field("PADelay", &C::PADelay),
        Field("PAShrinkAmount", &C::PAShrinkAmount), Field("PAAnimateEngine", &C::PAAnimateEngine),
        Field("FadeAnimation", &C::FadeAnimation),   Field("FASpeed", &C::FASpeed),
    };
    return Table;
}

const TPropertyList &CButtonPen::Properties() const
{
    using C = CButtonPen;
    // GlobalPresetExcept keeps this button out of every preset except cbprGlobalApplyColor; see
    // PresetApplies in PresetLook and ApplyPreset.
    static const TPropertyList Table = {
        Field("Color", &C::Color), Field("Width", &C::Width), Field("EnableAlternativeColors", &C::EnableAlternativeColors),
        Field("FormSyncedColor", &C::FormSyncedColor), Field("AltHoverColor", &C::AltHoverColor),
        Field("AltPressColor", &C::AltPressColor), Field("GlobalPresetExcept", &C::GlobalPresetExcept),
    };
    return Table;
}

const TPropertyList &CButtonPresets::Properties() const
{
    using C = CButtonPresets;
    // IgnoreGlobalSync makes FollowsGlobalSync false, so the button keeps its own Kind and Color.
    // ApplyOnce turns Kind back to cbprCustom after one application.
    static const TPropertyList Table = {Field("Color", &C::Color), Field("Kind", &C::Kind), Field("PenColorAuto", &C::PenColorAuto),
                                        Field("ApplyOnce", &C::ApplyOnce), Field("IgnoreGlobalSync", &C::IgnoreGlobalSync)};
    return Table;
}

void CButtonUnderLine::Repaint() const
{
    // Repaints only when the owner is a CButton. Going through the button's Invalidate also
    // re-applies the preset before the paint is scheduled.
    if (auto *Button = dynamic_cast<CButton *>(Owner()))
        Button->Invalidate();
}

void CButtonUnderLine::SetEnable(bool Value)
{
    // The setters return early on an unchanged value, so a redundant assignment costs no preset
    // pass and no repaint.
    if (Value == FEnable)
        return;
    FEnable = Value;
    Repaint();
}

void CButtonUnderLine::SetUnderLineRound(bool Value)
{
    if (Value == FUnderLineRound)
        return;
    FUnderLineRound = Value;
    Repaint();
}

void CButtonUnderLine::SetUnderLineThicknes(int32_t Value)
{
    if (Value == FUnderLineThicknes)
        return;
    FUnderLineThicknes = Value;
    Repaint();
}

const TPropertyList &CButtonUnderLine::Properties() const
{
    using C = CButtonUnderLine;
    // Unlike the plain Field tables, these entries route writes through the setters, so a change
    // made through the property list repaints the owning button.
    static const TPropertyList Table = {Property("Enable", &C::Enable, &C::SetEnable),
                                        Property("UnderLineRound", &C::UnderLineRound, &C::SetUnderLineRound),
                                        Property("UnderLineThicknes", &C::UnderLineThicknes, &C::SetUnderLineThicknes)};
    return Table;
}

// ---- Presets ----

namespace {

// DefaultWidth and DefaultHeight size a new button in the constructor. The accent constants are
// lightness shifts passed to ChangeColorLight: 15 lifts the accent into the leave colour, and 40
// moves up or down from that for the other states.
constexpr int32_t DefaultWidth = 110, DefaultHeight = 40;
constexpr TColor DefaultButtonColor = 0xD7821A;
constexpr int32_t AccentLeaveLift = 15, AccentStateStep = 40;

// A preset's caption font: point size, bold or plain, and face name. ApplyPresetTablesTo applies
// all three together.
struct TPresetFont
{
    int32_t Size;
    bool Bold;
    const char *Face;
};

// Table A: what each preset sets; an empty optional leaves the setting alone.
struct TPresetLook
{
    // Entries are matched by Kind. ApplyPresetTablesTo applies every entry of the kind in table
    // order, so if a kind had two entries the later one's set values would win. cbprCustom has no
    // entry, and cbprGlobalApplyColor's entry sets nothing.
    CButtonPreset Kind = CButtonPreset::cbprCustom;
    std::optional<bool> SubTextEnabled{}, ParentColor{};
    std::optional<CButtonAnimateEngine> Engine{};
    std::optional<bool> FormSyncedColor{}, EnableAlternativeColors{};
    std::optional<int32_t> RoundAmount{};
    std::optional<TPresetFont> Font{};
    std::optional<int32_t> PenWidth{};
    std::optional<bool> FlatButton{}, UnderLineEnable{}, UnderLineRound{};
    std::optional<int32_t> UnderLineThicknes{};
    std::optional<bool> PressAnimation{};
    std::optional<int32_t> PADelay{}, PAShrinkAmount{};
    std::optional<bool> RoundTransparent{}, FadeAnimation{};
    std::optional<int32_t> FASpeed{}, SubTextFontSize{};
    // When true, the preset sets the icon to CButtonIcon::cicArrow; when false, the icon is left
    // as it was.
    bool ArrowIcon = false;
};

// Shortcuts for the engine and font that repeat across the table.
constexpr auto AtDraw = CButtonAnimateEngine::cbneAtDraw;
constexpr TPresetFont Semibold12{12, false, "Segoe UI Semibold"};

// clang-format off
const TPresetLook PresetLooks[] = {
    {.Kind = CButtonPreset::cbprFluent, .SubTextEnabled = false, .ParentColor = true, .Engine = AtDraw, .FormSyncedColor = true,
     .EnableAlternativeColors = false, .RoundAmount = 10, .Font = Semibold12, .PenWidth = 0, .FlatButton = false,
     .UnderLineEnable = true, .UnderLineRound = true, .UnderLineThicknes = 6, .PressAnimation = false,
     .RoundTransparent = true, .FadeAnimation = true, .FASpeed = 10},
    {.Kind = CButtonPreset::cbprFluentFlat, .SubTextEnabled = false, .ParentColor = true, .Engine = AtDraw, .FormSyncedColor = true,
     .EnableAlternativeColors = false, .RoundAmount = 10, .Font = Semibold12, .PenWidth = 0, .FlatButton = true,
     .UnderLineEnable = true, .UnderLineRound = true, .UnderLineThicknes = 6, .PressAnimation = false,
     .RoundTransparent = true, .FadeAnimation = true, .FASpeed = 10},
    {.Kind = CButtonPreset::cbprFluentRound, .SubTextEnabled = false, .ParentColor = true, .Engine = AtDraw, .FormSyncedColor = true,
     .EnableAlternativeColors = false, .RoundAmount = 25, .Font = Semibold12, .PenWidth = 0, .FlatButton = false,
     .UnderLineEnable = true, .UnderLineRound = true, .UnderLineThicknes = 6, .PressAnimation = false,
     .RoundTransparent = true, .FadeAnimation = true, .FASpeed = 10},
    {.Kind = CButtonPreset::cbprMetro, .SubTextEnabled = false, .Engine = AtDraw, .FormSyncedColor = false,
     .EnableAlternativeColors = false, .RoundAmount = 0, .Font = Semibold12, .PenWidth = 2, .FlatButton = false,
     .UnderLineEnable = false, .PressAnimation = false, .RoundTransparent = false, .FadeAnimation = false},
    {.Kind = CButtonPreset::cbprMetroLink, .SubTextEnabled = true, .Engine = AtDraw, .FormSyncedColor = false,
     .EnableAlternativeColors = false, .RoundAmount = 0, .Font = TPresetFont{12, true, "Segoe UI Semibold"}, .PenWidth = 2,
     .FlatButton = false, .UnderLineEnable = false, .PressAnimation = false, .RoundTransparent = false, .FadeAnimation = false},
    {.Kind = CButtonPreset::cbprMetroSimple, .SubTextEnabled = false, .Engine = AtDraw, .FormSyncedColor = false,
     .EnableAlternativeColors = false, .RoundAmount = 0, .Font = Semibold12, .PenWidth = 0, .FlatButton = false,
     .UnderLineEnable = false, .PressAnimation = false, .RoundTransparent = false, .FadeAnimation = false},
    {.Kind = CButtonPreset::cbprMetroFade, .SubTextEnabled = false, .Engine = AtDraw, .FormSyncedColor = false,
     .EnableAlternativeColors = false, .RoundAmount = 0, .Font = Semibold12, .PenWidth = 2, .FlatButton = false,
     .UnderLineEnable = false, .PressAnimation = false, .RoundTransparent = false, .FadeAnimation = true},
    {.Kind = CButtonPreset::cbprFluentGray, .SubTextEnabled = false, .Engine = CButtonAnimateEngine::cbneComponent,
     .FormSyncedColor = false, .EnableAlternativeColors = true, .RoundAmount = 0, .Font = TPresetFont{10, false, "Segoe UI"},
     .PenWidth = 3, .FlatButton = false, .UnderLineEnable = false, .PressAnimation = true, .PADelay = 2, .PAShrinkAmount = 2,
     .RoundTransparent = false, .FadeAnimation = true, .FASpeed = 10},
    {.Kind = CButtonPreset::cbprClassic, .SubTextEnabled = false, .Engine = AtDraw, .FormSyncedColor = false,
     .EnableAlternativeColors = false, .RoundAmount = 0, .Font = TPresetFont{8, false, "Tahoma"}, .PenWidth = 1,
     .FlatButton = false, .UnderLineEnable = false, .PressAnimation = false, .RoundTransparent = false, .FadeAnimation = true,
     .FASpeed = 10},
    {.Kind = CButtonPreset::cbprNewClassic, .SubTextEnabled = false, .Engine = AtDraw, .FormSyncedColor = false,
     .EnableAlternativeColors = false, .RoundAmount = 0, .Font = TPresetFont{8, false, "Tahoma"}, .PenWidth = 1,
     .FlatButton = false, .UnderLineEnable = false, .PressAnimation = false, .RoundTransparent = false, .FadeAnimation = true,
     .FASpeed = 10},
    {.Kind = CButtonPreset::cbprGlobalApplyColor},
    {.Kind = CButtonPreset::cbprWin32, .SubTextEnabled = false, .Engine = AtDraw, .FormSyncedColor = false,
     .EnableAlternativeColors = true, .RoundAmount = 0, .Font = TPresetFont{8, false, "Tahoma"}, .PenWidth = 1,
     .FlatButton = false, .UnderLineEnable = false, .PressAnimation = false, .RoundTransparent = false, .FadeAnimation = true,
     .FASpeed = 10},
    {.Kind = CButtonPreset::cbprAeroLink, .SubTextEnabled = true, .Engine = AtDraw, .FormSyncedColor = false,
     .EnableAlternativeColors = true, .RoundAmount = 0, .PenWidth = 1, .FlatButton = false, .UnderLineEnable = false,
     .PressAnimation = false, .RoundTransparent = false, .FadeAnimation = true, .FASpeed = 10, .SubTextFontSize = 8,
     .ArrowIcon = true},
    {.Kind = CButtonPreset::cbprLink, .SubTextEnabled = true, .Engine = AtDraw, .FormSyncedColor = false,
     .EnableAlternativeColors = true, .RoundAmount = 0, .PenWidth = 3, .FlatButton = false, .UnderLineEnable = false,
     .PressAnimation = false, .RoundTransparent = false, .FadeAnimation = true, .FASpeed = 10, .ArrowIcon = true},
};
// clang-format on

// Table B: the colours each preset sets, after the colours derived from the preset colour.
struct TPresetColors
{
    // Entries are matched by Kind, as in Table A. Kinds with no entry here, the three Fluent kinds
    // among them, keep the colours that ApplyPresetColorTo derived.
    CButtonPreset Kind = CButtonPreset::cbprCustom;
    std::optional<TColor> Enter{}, Leave{}, Down{}, BLine{};
    std::optional<TColor> TextEnter{}, TextLeave{}, TextDown{};
    std::optional<TColor> PenColor{}, AltHover{}, AltPress{};
    bool MetroDown = false; // pressed colours follow the frame: white frame, white press
};

// clang-format off
const TPresetColors PresetColors[] = {
    {.Kind = CButtonPreset::cbprMetro, .BLine = 0xFFFFFF, .MetroDown = true},
    {.Kind = CButtonPreset::cbprMetroLink, .BLine = 0xFFFFFF, .MetroDown = true},
    {.Kind = CButtonPreset::cbprMetroSimple, .Down = 0, .BLine = 0xFFFFFF, .TextDown = 0xFFFFFF},
    {.Kind = CButtonPreset::cbprMetroFade, .BLine = 0xFFFFFF},
    {.Kind = CButtonPreset::cbprFluentGray, .Enter = 0x4E4E4E, .Leave = 0x4E4E4E, .Down = 0x878787, .TextEnter = 0xFFFFFF,
     .TextLeave = 0xFFFFFF, .TextDown = 0xFFFFFF, .PenColor = 0x4E4E4E, .AltHover = 0x878787, .AltPress = 0x878787},
    {.Kind = CButtonPreset::cbprClassic, .Enter = 0xFFFFFF, .Leave = clBtnFace, .Down = clBtnShadow, .TextEnter = clWindowText,
     .TextLeave = clWindowText, .TextDown = clWindowText, .PenColor = 0x808080},
    {.Kind = CButtonPreset::cbprNewClassic, .Enter = 0xFFFFFF, .Leave = clBtnFace, .Down = clBtnShadow, .TextEnter = clWindowText,
     .TextLeave = clWindowText, .TextDown = clWindowText, .PenColor = 0xFF0000},
    {.Kind = CButtonPreset::cbprWin32, .Enter = 0xFBF1E5, .Leave = 0xE1E1E1, .Down = 0xF7E4CC, .TextEnter = clWindowText,
     .TextLeave = clWindowText, .TextDown = clWindowText, .PenColor = 0xADADAD, .AltHover = 0xD77800, .AltPress = 0x995400},
    {.Kind = CButtonPreset::cbprAeroLink, .Enter = 0xF0F0F0, .Leave = 0xF0F0F0, .Down = 0xD8D8D8, .TextEnter = 0xE54A07,
     .TextLeave = 0xDA8B27, .TextDown = 0x732006, .PenColor = 0xE1E1E1, .AltHover = 0xD8D8D8, .AltPress = 0xC0C0C0},
    {.Kind = CButtonPreset::cbprLink, .Enter = 0xFBF1E5, .Leave = 0xE1E1E1, .Down = 0xF7E4CC, .TextEnter = 0xDA8B27,
     .TextLeave = 0xDA8B27, .TextDown = 0xDA8B27, .PenColor = 0xE1E1E1, .AltHover = 0xEAD2B4, .AltPress = 0xF7E4CC},
};
// clang-format on

template <class T, class V>
void SetIf(T &Target, const std::optional<V> &Value)
{
    // An empty optional leaves the target untouched, which is what lets a table entry name only
    // the settings it changes.
    if (Value)
        Target = *Value;
}

} // namespace

// ---- The button ----

CButton::CButton(TComponent *AOwner, QWidget *AParent)
    : TCustomControl(AOwner, AParent), FColors(std::make_unique<CButtonColors>(this)),
      FTextColors(std::make_unique<CButtonColors>(this)), FGradientOptions(std::make_unique<CButtonGradientSet>(this)),
      FFontAutoSize(std::make_unique<CButtonFontAutoSize>(this)), FAnimations(std::make_unique<CButtonAnimations>()),
      FPen(std::make_unique<CButtonPen>(this)), FPreset(std::make_unique<CButtonPresets>(this)),
      FUnderLine(std::make_unique<CButtonUnderLine>(this)), FFadeTimer(std::make_unique<TTimer>())
{
    // These defaults are set before ApplyPreset runs, so whatever preset that call finds may still
    // overwrite the fonts and colours.
    FFont.Name = QStringLiteral("Segoe UI Semibold");
    FFont.SetSize(12);
    FFont.Color = DefaultButtonColor;
    FSubTextFont.Name = QStringLiteral("Segoe UI");
    FSubTextFont.SetSize(10);
    FSubTextFont.Color = DefaultButtonColor;
    FColors->Enter = 0xD7821A;
    FColors->Leave = 0xC57517;
    FColors->Down = 0x8E5611;
    FColors->BLine = 0x8E5611;
    FTextColors->Enter = FTextColors->Leave = FTextColors->Down = 0xFFFFFF;
    // With ParentColor set, Look takes BackColor from the parent widget instead of the button's
    // own colour.
    SetColor(clWindow);
    SetParentColor(true);
    setFocusPolicy(Qt::StrongFocus); // TabStop
    setMouseTracking(true);
    // The fade timer stays off until StartFade. With a 1 ms interval, each tick advances
    // FadeProgress by one through FadeTick.
    FFadeTimer->SetEnabled(false);
    FFadeTimer->SetInterval(1);
    FFadeTimer->OnTimer = [this](TTimer *) { FadeTick(); };
    // Runs the preset once, so a new button already carries its preset's fonts and colours.
    ApplyPreset();
    resize(DefaultWidth, DefaultHeight);
}

CButton::~CButton()
{
    // FDestroying makes CanPaint false for the rest of teardown. Stopping the timer keeps FadeTick
    // from running during teardown.
    FDestroying = true;
    FFadeTimer->SetEnabled(false);
}

// Painting needs a parent and a button that is neither flagged as destroying here nor marked
// csDestroying. RepaintNow is the only shown caller.
bool CButton::CanPaint() const { return parentWidget() && !FDestroying && !(ComponentState() & csDestroying); }

void CButton::Invalidate()
{
    // ApplyPreset comes first, so a global-sync change or preset edit is stored before the paint
    // that update() schedules. The generated setters and most of the explicit ones go through
    // here.
    ApplyPreset();
    update();
}

void CButton::RepaintNow()
{
    // Unlike update(), repaint() paints at once; the press animation needs this to show each frame
    // from inside its loop.
    if (CanPaint())
        repaint();
}

// Each line generates the setter for one property from its name, parameter type and backing field,
// with Invalidate() as the follow-up call.
DEFINE_STORING_SETTER(CButton, Text, const QString &, FText, Invalidate())
DEFINE_STORING_SETTER(CButton, SubText, const QString &, FSubText, Invalidate())
DEFINE_STORING_SETTER(CButton, SubTextEnabled, bool, FSubTextEnabled, Invalidate())
DEFINE_STORING_SETTER(CButton, Font, const TFont &, FFont, Invalidate())
DEFINE_STORING_SETTER(CButton, SubTextFont, const TFont &, FSubTextFont, Invalidate())
DEFINE_STORING_SETTER(CButton, ShowCaption, bool, FShowCaption, Invalidate())
DEFINE_STORING_SETTER(CButton, Allignment, TAlignment, FAllignment, Invalidate())
DEFINE_STORING_SETTER(CButton, TextWallSpacing, int32_t, FTextWallSpacing, Invalidate())
DEFINE_STORING_SETTER(CButton, ButtonIcon, CButtonIcon, FButtonIcon, Invalidate())
DEFINE_STORING_SETTER(CButton, BSegoeIcon, const QString &, FBSegoeIcon, Invalidate())
DEFINE_STORING_SETTER(CButton, BSegoeMetro, bool, FBSegoeMetro, Invalidate())
DEFINE_STORING_SETTER(CButton, BImageLayout, CPosition, FBImageLayout, Invalidate())
DEFINE_STORING_SETTER(CButton, RoundAmount, int32_t, FRoundAmount, Invalidate())
DEFINE_STORING_SETTER(CButton, RoundTransparent, bool, FRoundTransparent, Invalidate())
DEFINE_STORING_SETTER(CButton, FlatButton, bool, FFlatButton, Invalidate())

void CButton::SetBPicture(std::unique_ptr<TGraphic> Graphic)
{
    // Calls only update(), not Invalidate, so setting a picture does not re-run the preset.
    FBPicture.SetGraphic(std::move(Graphic));
    update();
}

void CButton::SetUseAccentColor(CAccentColor Value)
{
    // Switching accent mode re-runs the preset through Invalidate, which writes the accent colours
    // into the stored body colours at once. Switching back to None leaves those stored colours as
    // they were, unless a preset applies and derives new ones.
    if (Value == FUseAccentColor)
        return;
    FUseAccentColor = Value;
    Invalidate();
}

void CButton::SetFlatComplete(bool Value)
{
    if (Value == FFlatComplete)
        return;
    FFlatComplete = Value;
    // Turning complete flatness on also switches the underline off through its setter. Turning it
    // off leaves the underline as it is.
    if (Value)
        FUnderLine->SetEnable(false);
    Invalidate();
}

void CButton::SetEnabled(bool Value)
{
    if (Value == !testAttribute(Qt::WA_Disabled)) // the button's own setting, whatever its parent's
        return;
    // Invalidate then re-runs the preset and schedules a repaint for the new enabled state.
    setEnabled(Value);
    Invalidate();
}

void CButton::SetGradientOptions(const CButtonGradientSet &Value)
{
    FGradientOptions->Assign(Value);
    Invalidate();
}

void CButton::SetPreset(const CButtonPresets &Value)
{
    FPreset->Assign(Value);
    // Applies the new preset at once and stores its look, but schedules no repaint itself.
    ApplyPreset();
}

TButtonLook CButton::StoredLook() const
{
    // A snapshot of every stored setting a preset can change. The preset logic works on this plain
    // value, and StoreLook writes the result back in one go.
    TButtonLook L;
    L.Body = {FColors->Enter, FColors->Leave, FColors->Down, FColors->BLine};
    L.Text = {FTextColors->Enter, FTextColors->Leave, FTextColors->Down, FTextColors->BLine};
    L.PenColor = FPen->Color;
    L.PenWidth = FPen->Width;
    L.AltHoverColor = FPen->AltHoverColor;
    L.AltPressColor = FPen->AltPressColor;
    L.AlternativeColors = FPen->EnableAlternativeColors;
    L.FormSyncedColor = FPen->FormSyncedColor;
    L.ParentColor = ParentColor();
    L.Font = FFont;
    L.SubTextFont = FSubTextFont;
    L.ShowCaption = FShowCaption;
    L.SubTextEnabled = FSubTextEnabled;
    L.FlatButton = FFlatButton;
    L.FlatComplete = FFlatComplete;
    L.RoundAmount = FRoundAmount;
    L.RoundTransparent = FRoundTransparent;
    L.ButtonIcon = FButtonIcon;
    L.UnderLine = FUnderLine->FEnable;
    L.UnderLineRound = FUnderLine->FUnderLineRound;
    L.UnderLineThicknes = FUnderLine->FUnderLineThicknes;
    L.PressAnimation = FAnimations->PressAnimation;
    L.PADelay = FAnimations->PADelay;
    L.PAShrinkAmount = FAnimations->PAShrinkAmount;
    L.Engine = FAnimations->PAAnimateEngine;
    L.FadeAnimation = FAnimations->FadeAnimation;
    L.FASpeed = FAnimations->FASpeed;
    return L;
}

void CButton::StoreLook(const TButtonLook &L)
{
    // The inverse of StoredLook. It writes each field straight into the option objects, bypassing
    // their setters so no repaint or nested preset pass starts from inside ApplyPreset.
    // ParentColor is the exception and goes through SetParentColor.
    FColors->Enter = L.Body.Enter;
    FColors->Leave = L.Body.Leave;
    FColors->Down = L.Body.Down;
    FColors->BLine = L.Body.BLine;
    FTextColors->Enter = L.Text.Enter;
    FTextColors->Leave = L.Text.Leave;
    FTextColors->Down = L.Text.Down;
    FPen->Color = L.PenColor;
    FPen->Width = L.PenWidth;
    FPen->AltHoverColor = L.AltHoverColor;
    FPen->AltPressColor = L.AltPressColor;
    FPen->EnableAlternativeColors = L.AlternativeColors;
    FPen->FormSyncedColor = L.FormSyncedColor;
    SetParentColor(L.ParentColor);
    FFont = L.Font;
    FSubTextFont = L.SubTextFont;
    FShowCaption = L.ShowCaption;
    FSubTextEnabled = L.SubTextEnabled;
    FFlatButton = L.FlatButton;
    FFlatComplete = L.FlatComplete;
    FRoundAmount = L.RoundAmount;
    FRoundTransparent = L.RoundTransparent;
    FButtonIcon = L.ButtonIcon;
    FUnderLine->FEnable = L.UnderLine;
    FUnderLine->FUnderLineRound = L.UnderLineRound;
    FUnderLine->FUnderLineThicknes = L.UnderLineThicknes;
    FAnimations->PressAnimation = L.PressAnimation;
    FAnimations->PADelay = L.PADelay;
    FAnimations->PAShrinkAmount = L.PAShrinkAmount;
    FAnimations->PAAnimateEngine = L.Engine;
    FAnimations->FadeAnimation = L.FadeAnimation;
    FAnimations->FASpeed = L.FASpeed;
}

namespace {

// The accent mode's colours: the body from the accent, the line and the states from the body.
void ApplyAccentTo(TButtonLook &L, CAccentColor Accent)
{
    // With no accent mode, the look is left as stored.
    if (Accent == CAccentColor::None)
        return;
    // The chain works like this: Leave is the accent shifted by +15, Enter is that Leave shifted
    // by +40, and Down and BLine are both Leave shifted by -40.
    const TColor A = GetAccentColor(Accent);
    L.Body.Leave = ChangeColorLight(A, AccentLeaveLift);
    L.Body.Enter = ChangeColorLight(L.Body.Leave, AccentStateStep);
    L.Body.Down = ChangeColorLight(L.Body.Leave, -AccentStateStep);
    L.Body.BLine = ChangeColorLight(L.Body.Leave, -AccentStateStep);
}

// The colours a preset derives from its colour, when no accent mode gives them.
void ApplyPresetColorTo(TButtonLook &L, TColor C, bool PenColorAuto)
{
    // A preset colour of 0xFFFFFF gets captions of 0 on leave and enter, 0xFFFFFF when down, and a
    // body that darkens by 25 on hover. Any other colour becomes the leave body, with the ±40
    // steps for the other states and 0xFFFFFF captions.
    if (C == 0xFFFFFF) {
        L.Text.Enter = 0;
        L.Text.Down = 0xFFFFFF;
        L.Text.Leave = 0;
        // The pen colour follows the preset colour only when PenColorAuto is set; otherwise the
        // stored pen colour stays.
        if (PenColorAuto)
            L.PenColor = 0;
        L.Body.Leave = 0xFFFFFF;
        L.Body.Enter = ChangeColorLight(0xFFFFFF, -25);
        L.Body.Down = 0;
        L.Body.BLine = 0;
    } else {
        L.Text.Enter = 0xFFFFFF;
        L.Text.Down = ChangeColorLight(L.Text.Leave, -5);
        L.Text.Leave = 0xFFFFFF;
        if (PenColorAuto)
            L.PenColor = 0xFFFFFF;
        L.Body.Leave = C;
        L.Body.Enter = ChangeColorLight(C, AccentStateStep);
        L.Body.Down = ChangeColorLight(C, -AccentStateStep);
        L.Body.BLine = ChangeColorLight(C, -AccentStateStep);
    }
}

// Tables A and B for one preset kind.
void ApplyPresetTablesTo(TButtonLook &L, CButtonPreset Kind)
{
    // Every applied preset resets these three, whatever its kind, before either table is read.
    L.ShowCaption = true;
    L.FlatComplete = false;
    L.AlternativeColors = false;
    // Stays false unless the kind's entry sets ParentColor. So every kind except the three Fluent
    // ones, cbprGlobalApplyColor included, ends with ParentColor false.
    bool ParentColorOfPreset = false;
    for (const TPresetLook &Look : PresetLooks) {
        if (Look.Kind != Kind)
            continue;
        SetIf(L.SubTextEnabled, Look.SubTextEnabled);
        if (Look.ParentColor)
            ParentColorOfPreset = *Look.ParentColor;
        SetIf(L.Engine, Look.Engine);
        SetIf(L.FormSyncedColor, Look.FormSyncedColor);
        SetIf(L.AlternativeColors, Look.EnableAlternativeColors);
        SetIf(L.RoundAmount, Look.RoundAmount);
        // A font entry replaces size, style and face together. Style becomes fsBold or 0,
        // replacing whatever style flags it held.
        if (Look.Font) {
            L.Font.SetSize(Look.Font->Size);
            L.Font.Style = Look.Font->Bold ? fsBold : 0;
            L.Font.Name = QLatin1String(Look.Font->Face);
        }
        SetIf(L.PenWidth, Look.PenWidth);
        SetIf(L.FlatButton, Look.FlatButton);
        SetIf(L.UnderLine, Look.UnderLineEnable);
        SetIf(L.UnderLineRound, Look.UnderLineRound);
        SetIf(L.UnderLineThicknes, Look.UnderLineThicknes);
        SetIf(L.PressAnimation, Look.PressAnimation);
        SetIf(L.PADelay, Look.PADelay);
        SetIf(L.PAShrinkAmount, Look.PAShrinkAmount);
        SetIf(L.RoundTransparent, Look.RoundTransparent);
        SetIf(L.FadeAnimation, Look.FadeAnimation);
        SetIf(L.FASpeed, Look.FASpeed);
        if (Look.SubTextFontSize)
            L.SubTextFont.SetSize(*Look.SubTextFontSize);
        if (Look.ArrowIcon)
            L.ButtonIcon = CButtonIcon::cicArrow;
    }
    L.ParentColor = ParentColorOfPreset;

    // Table B runs after ApplyPresetColorTo in PresetLook, so its fixed colours override the
    // derived ones. For example, cbprWin32 always ends with Leave 0xE1E1E1, whatever the preset
    // colour.
    for (const TPresetColors &Colors : PresetColors) {
        if (Colors.Kind != Kind)
            continue;
        SetIf(L.Body.Enter, Colors.Enter);
        SetIf(L.Body.Leave, Colors.Leave);
        SetIf(L.Body.Down, Colors.Down);
        SetIf(L.Body.BLine, Colors.BLine);
        SetIf(L.Text.Enter, Colors.TextEnter);
        SetIf(L.Text.Leave, Colors.TextLeave);
        SetIf(L.Text.Down, Colors.TextDown);
        SetIf(L.PenColor, Colors.PenColor);
        SetIf(L.AltHoverColor, Colors.AltHover);
        SetIf(L.AltPressColor, Colors.AltPress);
        // MetroDown reads the pen colour as it stands now. Example: cbprMetro with no accent mode,
        // PenColorAuto set and a preset colour other than 0xFFFFFF gets pen 0xFFFFFF, so Body.Down
        // becomes 0xFFFFFF and Text.Down becomes 0.
        if (Colors.MetroDown) {
            const bool WhiteFrame = L.PenColor == 0xFFFFFF;
            L.Body.Down = WhiteFrame ? 0xFFFFFF : 0;
            L.Text.Down = WhiteFrame ? 0 : 0xFFFFFF;
        }
    }
}

} // namespace

bool CButton::FollowsGlobalSync() const
{
    // Sync is skipped while the component is loading or reading, so saved properties are read in
    // as stored instead of being replaced by the module's preset mid-load.
    return !FPreset->IgnoreGlobalSync && !(ComponentState() & (csLoading | csReading)) && GlobalPresetSync.GlobalSyncEnabled;
}

TButtonLook CButton::PresetLook() const
{
    // Starts from the stored settings, so anything the accent, preset colour and tables leave
    // unset keeps its current value.
    TButtonLook L = StoredLook();

    // The module's preset sync overrides the button's own preset, unless it is ignored.
    CButtonPreset Kind = FPreset->Kind;
    TColor PresetColor = FPreset->Color;
    if (FollowsGlobalSync()) {
        Kind = GlobalPresetSync.GlobalSyncKind;
        PresetColor = GlobalPresetSync.GlobalSyncColor;
    }
    // cbprGlobalApplyColor takes the module's colour even when this button does not follow the
    // sync.
    if (Kind == CButtonPreset::cbprGlobalApplyColor)
        PresetColor = GlobalPresetSync.GlobalSyncColor;

    // The accent runs even when no preset applies. When a preset does apply, the accent makes it
    // skip its own colour derivation, but Table B still runs afterwards and can replace the accent
    // body colours.
    ApplyAccentTo(L, FUseAccentColor);
    // Example: with GlobalPresetExcept set, cbprMetro is not applied but cbprGlobalApplyColor is.
    // cbprCustom is never applied.
    const bool PresetApplies =
        Kind != CButtonPreset::cbprCustom && (!FPen->GlobalPresetExcept || Kind == CButtonPreset::cbprGlobalApplyColor);
    if (PresetApplies) {
        if (FUseAccentColor == CAccentColor::None)
            ApplyPresetColorTo(L, PresetColor, FPreset->PenColorAuto);
        ApplyPresetTablesTo(L, Kind);
    }
    return L;
}

TButtonLook CButton::Look() const
{
    TButtonLook L = PresetLook();
    // The accent is the user's to choose, light or dark: on a body in the accent, each state's
    // caption keeps its colour where that reads, else takes black or white. Drawn, not stored:
    // the caption's own colour comes back with an accent it reads on.
    if (FUseAccentColor != CAccentColor::None) {
        L.Text.Leave = ReadableTextColor(L.Body.Leave, L.Text.Leave, CaptionContrast);
        L.Text.Enter = ReadableTextColor(L.Body.Enter, L.Text.Enter, CaptionContrast);
        L.Text.Down = ReadableTextColor(L.Body.Down, L.Text.Down, CaptionContrast);
    }
    // The frame's colour follows the window's, or the button's own.
    L.BackColor = L.ParentColor ? WidgetColor(parentWidget()) : OwnColor();
    // FormSyncedColor takes priority over ParentColor for the pen. The style name falls back to
    // "Windows" when there is no Application object. The pen takes the window's colour when
    // StringInList finds that name in PlainStyleNames, and the system button-face colour
    // otherwise.
    if (L.FormSyncedColor)
        L.PenColor = StringInList(Application ? Application->ActiveStyleName() : QStringLiteral("Windows"), PlainStyleNames,
                                  static_cast<int32_t>(PlainStyleNames.size() - 1))
                         ? WidgetColor(window())
                         : ColorToRGB(clBtnFace);
    else if (L.ParentColor)
        L.PenColor = ColorToRGB(L.BackColor);
    return L;
}

void CButton::ApplyPreset()
{
    if (FollowsGlobalSync()) {
        // Writes the module's kind and colour into this button's own preset, so after the sync is
        // turned off the button keeps the last synced preset.
        FPreset->Kind = GlobalPresetSync.GlobalSyncKind;
        FPreset->Color = GlobalPresetSync.GlobalSyncColor;
    }
    const bool PresetApplies = FPreset->Kind != CButtonPreset::cbprCustom &&
                               (!FPen->GlobalPresetExcept || FPreset->Kind == CButtonPreset::cbprGlobalApplyColor);
    // The look is stored even when no preset applies, because the accent colours from PresetLook
    // still need writing back.
    StoreLook(PresetLook());
    if (!PresetApplies)
        return;
    if (FPreset->Kind == CButtonPreset::cbprGlobalApplyColor)
        FPreset->Color = GlobalPresetSync.GlobalSyncColor;
    // After the first full application, ApplyOnce drops the kind back to cbprCustom, so later
    // Invalidate calls stop re-applying the preset and later edits stay. With global sync active,
    // though, the next ApplyPreset sets the kind again from the module.
    if (FPreset->ApplyOnce)
        FPreset->Kind = CButtonPreset::cbprCustom;
}

// ---- State colours and the fade ----

TColor TButtonLook::TStateColors::For(CButtonState State) const { return ColorForState(State, Leave, Enter, Down); }

TColor CButton::FadedColor(const TButtonLook &L, TColor From, TColor To) const
{
    // With fading off, the new state's colour is used at once.
    if (!L.FadeAnimation)
        return To;
    const int32_t Speed = std::max(1, L.FASpeed); // a speed below 1 would divide by zero
    // The weight grows by 255 / Speed per tick. At FASpeed 10 the step is 25, so FadeProgress 0 to
    // 10 gives weights 0 to 250; at FASpeed 1 it jumps from 0 straight to 255.
    return BlendColors(From, To, static_cast<uint8_t>(FAnimations->FadeProgress * (255 / Speed)));
}

TColor CButton::StateBackgroundColor(const TButtonLook &L, bool Flat, bool Gradient) const
{
    auto ColorOf = [&](CButtonState S) -> TColor {
        // A gradient takes priority over flat when both are asked for.
        if (Gradient)
            return FGradientOptions->StateColor(S);
        if (!Flat)
            return L.Body.For(S);
        // Flat buttons shade the pen colour instead of using the body colours, indexed by the
        // state's enum value in leave, enter, down order. FlatComplete gives every state the pen
        // colour unshifted.
        static constexpr int32_t FlatShade[] = {-3, -5, -15}; // leave, enter, down
        return ChangeColorLight(L.PenColor, L.FlatComplete ? 0 : FlatShade[static_cast<int>(S)]);
    };
    // Fades from the colour of the state being left to that of the new one.
    return FadedColor(L, ColorOf(FPreviousState), ColorOf(FState));
}

TColor CButton::StateTextColor(const TButtonLook &L) const
{
    return FadedColor(L, L.Text.For(FPreviousState), L.Text.For(FState));
}

// These overloads compute Look afresh on each call. The overloads that take a look let a caller
// compute it once for several colours.
TColor CButton::StateBackgroundColor(bool Flat, bool Gradient) const { return StateBackgroundColor(Look(), Flat, Gradient); }

TColor CButton::StateTextColor() const { return StateTextColor(Look()); }

TColor CButton::DisabledGray(TColor Color)
{
    const TColor C = ColorToRGB(Color);
    // Averages the three channels with integer division and returns that value in all three; for
    // example, 30, 60, 90 gives 60. ColorToRGB resolves the colour first.
    const uint8_t G = static_cast<uint8_t>((GetRValue(C) + GetGValue(C) + GetBValue(C)) / 3);
    return RGB(G, G, G);
}

void CButton::StartFade()
{
    const QWidget *Parent = parentWidget();
    // The fade starts only when it can be seen and the application is active. Otherwise
    // FadeProgress is not reset, and FadedColor keeps using its last value.
    if (Parent && Parent->isVisible() && isVisible() && Application && Application->Active() && FAnimations->FadeAnimation) {
        // Resetting to 0 means a state change in mid-fade starts the blend over from the state
        // being left.
        FAnimations->FadeProgress = 0;
        FFadeTimer->SetEnabled(true);
    }
}

bool CButton::FadeTimerRunning() const { return FFadeTimer->Enabled(); }

void CButton::FadeTick()
{
    // Stops once FadeProgress reaches FASpeed, where FadedColor's weight is largest. Each earlier
    // tick advances one step and repaints through Invalidate, which also re-runs the preset.
    if (FAnimations->FadeProgress >= FAnimations->FASpeed) {
        FFadeTimer->SetEnabled(false);
        return;
    }
    ++FAnimations->FadeProgress;
    Invalidate();
}

void CButton::SetState(CButtonState Value)
{
    // StartFade runs before the states shift. FPreviousState then holds the state being left,
    // which FadedColor blends from.
    StartFade();
    FPreviousState = FState;
    FState = Value;
    Invalidate();
}

// ---- Press animation ----

void CButton::PressAnimation(bool Release)
{
    // With the press animation off, press and release happen without any motion.
    if (!FAnimations->PressAnimation)
        return;
    // The cbneAtDraw engine leaves the geometry alone. It only adds to or takes from FShX and
    // FShY, advances the fade one step per frame, and repaints each frame.
    if (FAnimations->PAAnimateEngine == CButtonAnimateEngine::cbneAtDraw) {
        for (int32_t I = 0; I < FAnimations->PAShrinkAmount; ++I) {
            Sleep(FAnimations->PADelay);
            // Each step is a fiftieth of the size, rounded, and at least 1. A 110 by 40 button
            // gives 2 and 1, so two steps move FShX by 4 and FShY by 2; the release subtracts the
            // same amounts if the size has not changed in between.
            const int32_t B = std::max<int32_t>(1, static_cast<int32_t>(Round(width() / 50.0)));
            const int32_t E = std::max<int32_t>(1, static_cast<int32_t>(Round(height() / 50.0)));
            FShX += Release ? -B : B;
            FShY += Release ? -E : E;
            FadeTick();
            RepaintNow();
        }
        return;
    }
    // The component engine measures its steps at press time, and the release only negates them, so
    // a release must follow its press for the button to return to its size. Example: 110 by 40
    // with font size 12 gives steps 2, 1 and 1, since 12/40 truncates to 0 and is raised to 1.
    if (!Release) {
        FStepW = std::max(1, static_cast<int32_t>(Trunc(width() / 40.0)));
        FStepH = std::max(1, static_cast<int32_t>(Trunc(height() / 40.0)));
        FStepFont = std::max(1, static_cast<int32_t>(Trunc(FFont.Size() / 40.0)));
    } else {
        FStepW = -FStepW;
        FStepH = -FStepH;
        FStepFont = -FStepFont;
    }
    for (int32_t I = 0; I < FAnimations->PAShrinkAmount; ++I) {
        Sleep(FAnimations->PADelay);
        FFont.SetSize(FFont.Size() - FStepFont);
        // Each step shrinks width and height by the step and shifts the origin by half of it,
        // rounded, keeping the button roughly centred. On release, the negative steps grow it back
        // by the same amounts.
        setGeometry(x() + static_cast<int32_t>(Round(FStepW / 2.0)), y() + static_cast<int32_t>(Round(FStepH / 2.0)),
                    width() - FStepW, height() - FStepH);
        RepaintNow();
    }
}

// ---- Events ----

void CButton::enterEvent(QEnterEvent *)
{
    // Order: the user's enter callback, then the state change with its fade, then OnStateChange
    // with the new state.
    Dispatch([this] {
        if (OnMouseEnter)
            OnMouseEnter(this);
        SetState(CButtonState::mbsEnter);
        if (OnStateChange)
            OnStateChange(this, FState);
    });
}

void CButton::leaveEvent(QEvent *)
{
    Dispatch([this] {
        if (OnMouseLeave)
            OnMouseLeave(this);
        SetState(CButtonState::mbsLeave);
        if (OnStateChange)
            OnStateChange(this, FState);
    });
}

void CButton::mousePressEvent(QMouseEvent *Event)
{
    const Qt::MouseButton Button = Event->button();
    const QPoint At = Event->position().toPoint();
    Dispatch([&] {
        if (OnMouseDown)
            OnMouseDown(this, Button, At);
        setFocus(Qt::MouseFocusReason);
        // Focus must actually land on this button. For a hidden or disabled button, or one whose
        // window puts focus elsewhere, EOSError is raised after OnMouseDown has run but before the
        // state changes or the press animation starts.
        if (!isVisible() || !isEnabled() || window()->focusWidget() != this)
            throw EOSError(QStringLiteral("The button cannot take the keyboard focus."), 0);
        SetState(CButtonState::mbsDown);
        if (OnStateChange)
            OnStateChange(this, FState);
        PressAnimation(false);
    });
}

void CButton::mouseReleaseEvent(QMouseEvent *Event)
{
    const Qt::MouseButton Button = Event->button();
    const QPoint At = Event->position().toPoint();
    Dispatch([&] {
        // Click fires only for a left-button release inside the button's rectangle, and before
        // OnMouseUp. Without a parent the handler stops after OnMouseUp; otherwise every release
        // returns to the hover state and runs the release half of the press animation.
        if (Button == Qt::LeftButton && rect().contains(At))
            Click();
        if (OnMouseUp)
            OnMouseUp(this, Button, At);
        if (!parentWidget())
            return;
        SetState(CButtonState::mbsEnter);
        if (OnStateChange)
            OnStateChange(this, FState);
        Invalidate();
        PressAnimation(true);
    });
}

void CButton::keyPressEvent(QKeyEvent *Event)
{
    const bool Enter = Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter;
    // Space presses a focused button as Enter does, as on every desktop.
    const bool Space = Event->key() == Qt::Key_Space && !(Event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    // A key that yields no text, other than Enter, goes to the base class and never reaches
    // OnKeyPress.
    if (!Enter && Event->text().isEmpty()) {
        TCustomControl::keyPressEvent(Event); // not a character: the window may want it
        return;
    }
    Dispatch([&] {
        // Enter reaches OnKeyPress as character 13, whatever text the event carries; other keys
        // pass their first text character.
        QChar Key = Enter ? QChar(13) : Event->text().at(0);
        if (OnKeyPress)
            OnKeyPress(this, Key);
        // A key press goes through the down state and straight back to hover before Click. Only
        // the down change is reported to OnStateChange, and keys run no press animation.
        if (Key == QChar(13) || Space) {
            SetState(CButtonState::mbsDown);
            if (OnStateChange)
                OnStateChange(this, FState);
            SetState(CButtonState::mbsEnter);
            Click();
        }
    });
    // Enter and Space are the button's own; every other key goes on to the window, whose
    // dialog-key broadcast lets Escape reach a Cancel button even while this button has the focus.
    if (!Enter && !Space)
        Event->ignore();
}

void CButton::focusInEvent(QFocusEvent *)
{
    // Gaining focus sets the hover state and losing it sets the leave state, but neither reports
    // to OnStateChange.
    Dispatch([this] {
        if (OnEnter)
            OnEnter(this);
        SetState(CButtonState::mbsEnter);
    });
}

void CButton::focusOutEvent(QFocusEvent *)
{
    Dispatch([this] {
        if (OnExit)
            OnExit(this);
        SetState(CButtonState::mbsLeave);
    });
}

bool CButton::DialogKey(int Key, Qt::KeyboardModifiers Modifiers)
{
    // Return triggers a Default button and Escape a Cancel button. This happens only with no
    // Shift, Ctrl or Alt held, and only on a visible, enabled button that accepts focus; returning
    // true reports the key as used.
    const bool Wanted = (Key == Qt::Key_Return && Default) || (Key == Qt::Key_Escape && Cancel);
    const bool Plain = !(Modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
    const bool CanFocus = isVisible() && isEnabled() && focusPolicy() != Qt::NoFocus;
    if (!Wanted || !Plain || !CanFocus)
        return false;
    Click();
    return true;
}

TAccessibleDescription CButton::Describe() const
{
    TAccessibleDescription D = TCustomControl::Describe();
    D.Role = QAccessible::Button;
    // With no caption, the hint becomes the accessible name and the description is empty. With a
    // caption, the hint serves as the description.
    D.Name = FText.isEmpty() ? Hint() : FText;
    D.Description = FText.isEmpty() ? QString() : Hint();
    D.State.pressed = FState == CButtonState::mbsDown;
    D.State.defaultButton = Default;
    // The press action captures the button as non-const so it can call Click, and runs it through
    // Dispatch, as the input events do.
    D.Press = [Button = const_cast<CButton *>(this)] { Dispatch([Button] { Button->Click(); }); };
    return D;
}

void CButton::Click()
{
    // OnClick runs first. A window that is not a TForm gets no modal result.
    if (OnClick)
        OnClick(this);
    // The button's modal result wins over what a click handler set.
    if (auto *Form = dynamic_cast<TForm *>(window()))
        Form->ModalResult = ModalResult;
}
