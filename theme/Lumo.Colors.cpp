/*
 * Implements the theme's colour sets. The plural "Sets" classes hold light and dark variants and
 * tell their owner through NotifyOwner when changed. The singular "Set" classes hold one theme's
 * colours and are filled from a plural set by LoadColors or LoadFrom. Property tables expose each
 * set's colours by name for Assign, and indexed accessors map a number to a field. The free
 * functions at the end do per-channel colour arithmetic and colour a form's custom title bar.
 */
#include "Lumo.Colors.h"

#include "Toolkit.Components.h"
#include "Toolkit.Forms.h"

#include <algorithm>

// ---- Change notification and assignment ----

void FXPersistentColor::NotifyOwner() const
{
    // Three checks: an owner is set, it is a themed element, and, if it is a component, it is not
    // in csReading. The last check means loading a stored set does not re-theme after each
    // property.
    if (!Owner)
        return;
    auto *Themed = dynamic_cast<FXControl *>(Owner);
    if (!Themed)
        return;
    if (auto *Component = dynamic_cast<TComponent *>(Owner); Component && (Component->ComponentState() & csReading))
        return;
    // Passing true also re-themes the owner's children.
    Themed->UpdateTheme(true);
}

void FXPersistentColor::SetEnabled(bool Value)
{
    // An unchanged value is neither stored nor announced.
    if (Value == FEnable)
        return;
    FEnable = Value;
    NotifyOwner();
}

void FXPersistentColor::Assign(const TPersistent &Source)
{
    // Only another colour set is copied by property name; any other source goes to the base
    // class's handling.
    if (!dynamic_cast<const FXPersistentColor *>(&Source)) {
        TPersistent::Assign(Source);
        return;
    }
    AssignPropertiesByName(Source);
}

// ---- FXSingleColorStateSets ----

FXSingleColorStateSets::FXSingleColorStateSets()
    : FAccent(DefaultAccent), FLightNone(0x8B8B8B), FLightHover(0x9F9F9F), FLightPress(0x757575), FDarkNone(0xA29F9D),
      FDarkHover(0xB7B5B3), FDarkPress(0x8D8987)
{
}

FXSingleColorStateSets::FXSingleColorStateSets(TPersistent *AOwner) : FXPersistentColor(AOwner) {}

const TPropertyList &FXSingleColorStateSets::Properties() const
{
    using C = FXSingleColorStateSets;
    // Built once on first call and shared by every instance; the member pointers act on whichever
    // object the property is applied to.
    static const TPropertyList Table = {
        Property("Enabled", &C::Enabled, &C::SetEnabled),     Property("Accent", &C::Accent, &C::SetAccent),
        Property("LightNone", &C::LightNone, &C::SetLightNone), Property("LightHover", &C::LightHover, &C::SetLightHover),
        Property("LightPress", &C::LightPress, &C::SetLightPress), Property("DarkNone", &C::DarkNone, &C::SetDarkNone),
        Property("DarkHover", &C::DarkHover, &C::SetDarkHover), Property("DarkPress", &C::DarkPress, &C::SetDarkPress),
    };
    return Table;
}

TColor FXSingleColorStateSets::GetIndexed(int32_t Index) const
{
    // Index order: 0..2 are light None, Hover, Press, and 3..5 are dark None, Hover, Press; any
    // other index gives 0.
    const TColor Colors[] = {FLightNone, FLightHover, FLightPress, FDarkNone, FDarkHover, FDarkPress};
    return Index >= 0 && Index < 6 ? Colors[Index] : 0;
}

void FXSingleColorStateSets::SetIndexed(int32_t Index, TColor Value)
{
    // Same order as GetIndexed; an index outside 0..5 stores nothing but still notifies the owner.
    TColor *Fields[] = {&FLightNone, &FLightHover, &FLightPress, &FDarkNone, &FDarkHover, &FDarkPress};
    if (Index >= 0 && Index < 6 && *Fields[Index] != Value)
        *Fields[Index] = Value;
    NotifyOwner();
}

TColor FXSingleColorStateSets::GetColor(bool DarkTheme, FXControlState State) const
{
    // The state value is added to 0 for light or 3 for dark: dark Hover gives 3 + 1 = 4,
    // FDarkHover.
    const auto Index = static_cast<int32_t>(State);
    if (Index < 0 || Index > 2)
        return 0;
    return GetIndexed((DarkTheme ? 3 : 0) + Index);
}

// These take the colours but, as designed, only announce a change.
void FXSingleColorStateSets::SetLightColor(TColor, TColor, TColor) { NotifyOwner(); }
void FXSingleColorStateSets::SetDarkColor(TColor, TColor, TColor) { NotifyOwner(); }

// ---- FXSingleColorStateSet ----

FXSingleColorStateSet::FXSingleColorStateSet(TColor ANone, TColor AHover, TColor APress) { LoadColors(ANone, AHover, APress); }

FXSingleColorStateSet::FXSingleColorStateSet(const FXSingleColorStateSets &Colors, bool DarkTheme) { LoadColors(Colors, DarkTheme); }

const TPropertyList &FXSingleColorStateSet::Properties() const
{
    using C = FXSingleColorStateSet;
    static const TPropertyList Table = {
        Property("Enabled", &C::Enabled, &C::SetEnabled), Property("Accent", &C::Accent, &C::SetAccent),
        Property("None", &C::None, &C::SetNone),          Property("Hover", &C::Hover, &C::SetHover),
        Property("Press", &C::Press, &C::SetPress),
    };
    return Table;
}

TColor FXSingleColorStateSet::GetColor(FXControlState AState) const
{
    // Covers the three states; 0 comes only from a value cast outside them.
    switch (AState) {
    case FXControlState::None:
        return FNone;
    case FXControlState::Hover:
        return FHover;
    case FXControlState::Press:
        return FPress;
    }
    return 0;
}

void FXSingleColorStateSet::LoadColors(TColor ANone, TColor AHover, TColor APress)
{
    FNone = ANone;
    FHover = AHover;
    FPress = APress;
}

// Reads the three states of the chosen theme through GetColor, so a dark load takes DarkNone,
// DarkHover and DarkPress.
void FXSingleColorStateSet::LoadColors(const FXSingleColorStateSets &Colors, bool DarkTheme)
{
    LoadColors(Colors.GetColor(DarkTheme, FXControlState::None), Colors.GetColor(DarkTheme, FXControlState::Hover),
               Colors.GetColor(DarkTheme, FXControlState::Press));
}

// Copies the accent and the three state colours only; Enabled and Owner stay as they were.
void FXSingleColorStateSet::CopyFrom(const FXSingleColorStateSet &FromSet)
{
    FAccent = FromSet.FAccent;
    LoadColors(FromSet.FNone, FromSet.FHover, FromSet.FPress);
}

void FXSingleColorStateSet::SetStateColor(int32_t, TColor) {}

// ---- FXColorSets and FXCompleteColorSets ----

namespace {

// Defaults for both themes; the Focus backgrounds serve focus controls and the interior
// backgrounds of complete sets.
constexpr TColor LightForeground = 0x1B1B1A, DarkForeground = 0xFFFFFF;
constexpr TColor LightBackground = 0xF3F3F3, DarkBackground = 0x202020;
constexpr TColor LightFocusBackground = 0xFBFBFB, DarkFocusBackground = 0x2B2B2B;

} // namespace

FXColorSets::FXColorSets(bool FocusControl) : FXColorSets(nullptr, FocusControl) {}

// FocusControl picks the focus backgrounds in both themes; the foregrounds and the accent do not
// depend on it.
FXColorSets::FXColorSets(TPersistent *AOwner, bool FocusControl)
    : FXPersistentColor(AOwner), FAccent(DefaultAccent), FLightBackGround(FocusControl ? LightFocusBackground : LightBackground),
      FLightForeground(LightForeground), FDarkBackGround(FocusControl ? DarkFocusBackground : DarkBackground),
      FDarkForeground(DarkForeground)
{
}

const TPropertyList &FXColorSets::Properties() const
{
    using C = FXColorSets;
    static const TPropertyList Table = {
        Property("Enabled", &C::Enabled, &C::SetEnabled),
        Property("Accent", &C::Accent, &C::SetAccent),
        Property("LightBackGround", &C::LightBackGround, &C::SetLightBackGround),
        Property("LightForeGround", &C::LightForeGround, &C::SetLightForeGround),
        Property("DarkBackGround", &C::DarkBackGround, &C::SetDarkBackGround),
        Property("DarkForeGround", &C::DarkForeGround, &C::SetDarkForeGround),
    };
    return Table;
}

TColor FXColorSets::GetIndexed(int32_t Index) const
{
    // This index order differs from ThemeColor's kinds: 0 accent, 1 light background, 2 light
    // foreground, 3 dark background, 4 dark foreground; anything else gives 0.
    const TColor Colors[] = {FAccent, FLightBackGround, FLightForeground, FDarkBackGround, FDarkForeground};
    return Index >= 0 && Index < 5 ? Colors[Index] : 0;
}

void FXColorSets::SetIndexed(int32_t Index, TColor Value)
{
    TColor *Fields[] = {&FAccent, &FLightBackGround, &FLightForeground, &FDarkBackGround, &FDarkForeground};
    // Stores without comparing, and notifies on every call, whatever the index.
    if (Index >= 0 && Index < 5)
        *Fields[Index] = Value;
    NotifyOwner();
}

// The base constructor has already set the same non-interior colours. The setters run while Owner
// is null, so none of them notifies.
FXCompleteColorSets::FXCompleteColorSets() : FXColorSets(false)
{
    SetAccent(DefaultAccent);
    SetLightForeGround(LightForeground);
    SetLightBackGround(LightBackground);
    SetLightBackGroundInterior(LightFocusBackground);
    SetDarkForeGround(DarkForeground);
    SetDarkBackGround(DarkBackground);
    SetDarkBackGroundInterior(DarkFocusBackground);
}

// Owner is set only after the delegated constructor, so building with an owner sends no
// notification either.
FXCompleteColorSets::FXCompleteColorSets(TPersistent *AOwner) : FXCompleteColorSets() { Owner = AOwner; }

const TPropertyList &FXCompleteColorSets::Properties() const
{
    using C = FXCompleteColorSets;
    // The base table's entries plus the two interior colours, built once on first call.
    static const TPropertyList Table = FXColorSets::Properties() + TPropertyList{
        Property("LightBackGroundInterior", &C::LightBackGroundInterior, &C::SetLightBackGroundInterior),
        Property("DarkBackGroundInterior", &C::DarkBackGroundInterior, &C::SetDarkBackGroundInterior),
    };
    return Table;
}

// Unlike the other setters, there is no index lookup: the value is stored and announced directly.
void FXCompleteColorSets::SetLightBackGroundInterior(TColor V)
{
    FLightBackGroundInterior = V;
    NotifyOwner();
}

void FXCompleteColorSets::SetDarkBackGroundInterior(TColor V)
{
    FDarkBackGroundInterior = V;
    NotifyOwner();
}

// ---- FXColorSet and FXCompleteColorSet ----

FXColorSet::FXColorSet(const FXColorSets &Colors, bool DarkColor, TPersistent *AOwner) : FXPersistentColor(AOwner)
{
    LoadFrom(Colors, DarkColor);
}

const TPropertyList &FXColorSet::Properties() const
{
    using C = FXColorSet;
    static const TPropertyList Table = {
        Property("Accent", &C::Accent, &C::SetAccent),
        Property("BackGround", &C::BackGround, &C::SetBackGround),
        Property("ForeGround", &C::ForeGround, &C::SetForeGround),
    };
    return Table;
}

void FXColorSet::LoadFrom(const FXColorSets &Colors, bool DarkColor)
{
    // Reads through the getters and assigns the fields directly, so loading sends no notification.
    FAccent = Colors.Accent();
    FBackGround = DarkColor ? Colors.DarkBackGround() : Colors.LightBackGround();
    FForeground = DarkColor ? Colors.DarkForeGround() : Colors.LightForeGround();
}

FXCompleteColorSet::FXCompleteColorSet(const FXCompleteColorSets &Colors, bool DarkColor) { LoadFrom(Colors, DarkColor); }

const TPropertyList &FXCompleteColorSet::Properties() const
{
    using C = FXCompleteColorSet;
    static const TPropertyList Table = FXColorSet::Properties() + TPropertyList{
        Property("BackGroundInterior", &C::BackGroundInterior, &C::SetBackGroundInterior),
    };
    return Table;
}

void FXCompleteColorSet::LoadFrom(const FXCompleteColorSets &Colors, bool DarkColor)
{
    // A complete set is also a plain set, so the base load takes the accent, background and
    // foreground; only the interior background is added here.
    FXColorSet::LoadFrom(Colors, DarkColor);
    FBackGroundInterior = DarkColor ? Colors.DarkBackGroundInterior() : Colors.LightBackGroundInterior();
}

// ---- Colour arithmetic ----

TColor ShiftColor(TColor Color, int32_t Amount)
{
    // Goes through ColorToRGB first, then moves each channel by Amount, clamped to 0..255. E.g.
    // 0x202020 shifted by +30 gives 0x3E3E3E, and a channel of 0x10 shifted by −30 gives 0.
    const TColor C = ColorToRGB(Color);
    auto Shift = [Amount](int32_t Channel) { return static_cast<uint8_t>(std::clamp(Channel + Amount, 0, 255)); };
    return RGB(Shift(GetRValue(C)), Shift(GetGValue(C)), Shift(GetBValue(C)));
}

uint8_t ColorGrayLevel(TColor Color)
{
    // Plain average of the three channels, rounded down: 0xF3F3F3 gives 243.
    return static_cast<uint8_t>((GetRValue(Color) + GetGValue(Color) + GetBValue(Color)) / 3);
}

TColor TextColorForBackground(TColor Background)
{
    constexpr uint8_t LightBackgroundGrayLevel = 150;
    // Above gray level 150 the background counts as light and gets the dark text colour: 0xF3F3F3
    // (243) gives 0x202020, and 0x202020 (32) gives 0xF3F3F3.
    return ColorGrayLevel(Background) > LightBackgroundGrayLevel ? 0x202020 : 0xF3F3F3;
}

TColor MixColors(TColor From, TColor To, uint8_t Amount)
{
    // Linear blend per channel, A + (B − A)·Amount/255 in integer arithmetic: Amount 0 gives From
    // and 255 gives To. For A = 32, B = 243, Amount = 125: 32 + 26375/255 = 32 + 103 = 135.
    auto Mix = [Amount](int32_t A, int32_t B) { return static_cast<uint8_t>(std::clamp(A + (B - A) * Amount / 255, 0, 255)); };
    return RGB(Mix(GetRValue(From), GetRValue(To)), Mix(GetGValue(From), GetGValue(To)), Mix(GetBValue(From), GetBValue(To)));
}

void ApplyTitleBarColors(TForm &Window, TColor Background, TColor Foreground)
{
    constexpr uint8_t DarkGrayLevel = 100;
    constexpr int32_t Step = 30;
    // Colours below gray level 100 are lightened by 30 and the rest darkened; H is half of F. For
    // background 0x202020 and foreground 0xFFFFFF: S = +30, F = −30, H = −15, giving a hover
    // background of 0x111111 and a pressed background of 0x3E3E3E.
    const int32_t S = ColorGrayLevel(Background) < DarkGrayLevel ? Step : -Step;
    const int32_t F = ColorGrayLevel(Foreground) < DarkGrayLevel ? Step : -Step;
    const int32_t H = F / 2;
    TCustomTitleBar &Bar = Window.CustomTitleBar;
    Bar.BackgroundColor = Background;
    Bar.InactiveBackgroundColor = Background;
    Bar.ButtonBackgroundColor = Background;
    Bar.ButtonHoverBackgroundColor = ShiftColor(Background, H);
    Bar.ButtonInactiveBackgroundColor = Background;
    Bar.ButtonPressedBackgroundColor = ShiftColor(Background, S);
    Bar.ForegroundColor = Foreground;
    Bar.ButtonForegroundColor = Foreground;
    Bar.ButtonHoverForegroundColor = ShiftColor(Foreground, H);
    Bar.InactiveForegroundColor = ShiftColor(Foreground, F);
    Bar.ButtonInactiveForegroundColor = ShiftColor(Foreground, F);
    Bar.ButtonPressedForegroundColor = ShiftColor(Foreground, F);
    // Makes the form take up the new title-bar colours.
    Window.TitleBarChanged();
}
