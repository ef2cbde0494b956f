/*
 * Declares the theme's colour sets, the FXControl interface a themed element implements, and the
 * colour arithmetic. Plural sets keep light and dark variants and notify their owner on change;
 * singular sets hold one theme's colours, loaded from a plural set. Most plural-set setters route
 * through SetIndexed, which ties each named colour to a fixed index. The "Complete" classes add an
 * interior background to the plain ones.
 */
#pragma once
// Colour sets of the theme framework, its colour arithmetic, and the themed-element interface.

#include "Platform.Colors.h"
#include "Toolkit.Persistent.h"

#include <cstdint>

// Declared only; this header uses forms by reference.
class TForm;

// A themed element: windows and other components that follow the theme.
class FXControl
{
public:
    virtual ~FXControl() = default;
    virtual bool IsContainer() = 0;
    // FXForm's version, given true, passes the update on to its themed components.
    virtual void UpdateTheme(bool UpdateChildren) = 0;
    virtual TColor Background() = 0;
};

// The values 0..2 double as indices in the state colour sets' GetColor.
enum class FXControlState : uint8_t { None = 0, Hover = 1, Press = 2 };

// The accent the default constructors of FXSingleColorStateSets, FXColorSets and
// FXCompleteColorSets give, and FXColorSet's field default.
constexpr TColor DefaultAccent = 0xD47800;

class FXPersistentColor : public TPersistent
{
public:
    explicit FXPersistentColor(TPersistent *AOwner = nullptr) : Owner(AOwner) {}

    // The element NotifyOwner tells; when it is null, changes notify nobody.
    TPersistent *Owner;

    // Copies the colours of another colour set by property name, through the setters.
    void Assign(const TPersistent &Source) override;
    QString ClassName() const override { return QStringLiteral("FXPersistentColor"); }

    bool Enabled() const { return FEnable; }
    void SetEnabled(bool Value);

protected:
    // Tells the owner (a themed element not being loaded) to update its theme.
    void NotifyOwner() const;

    // False by default; FXForm takes its custom colours only when this is true and uses system
    // colours otherwise.
    bool FEnable = false;
};

class FXSingleColorStateSets : public FXPersistentColor
{
public:
    FXSingleColorStateSets(); // the default grey state colours
    explicit FXSingleColorStateSets(TPersistent *AOwner); // all colours 0
    QString ClassName() const override { return QStringLiteral("FXSingleColorStateSets"); }
    const TPropertyList &Properties() const override;

    TColor GetColor(bool DarkTheme, FXControlState State) const;
    void SetLightColor(TColor None, TColor Hover, TColor Press);
    void SetDarkColor(TColor None, TColor Hover, TColor Press);

    TColor Accent() const { return FAccent; }
    // Stores without notifying, unlike the indexed setters below.
    void SetAccent(TColor Value) { FAccent = Value; }
    TColor GetIndexed(int32_t Index) const;
    // Index 0..5 follows the LightNone..DarkPress getters below.
    void SetIndexed(int32_t Index, TColor Value);
    TColor LightNone() const { return FLightNone; }
    TColor LightHover() const { return FLightHover; }
    TColor LightPress() const { return FLightPress; }
    TColor DarkNone() const { return FDarkNone; }
    TColor DarkHover() const { return FDarkHover; }
    TColor DarkPress() const { return FDarkPress; }
    void SetLightNone(TColor V) { SetIndexed(0, V); }
    void SetLightHover(TColor V) { SetIndexed(1, V); }
    void SetLightPress(TColor V) { SetIndexed(2, V); }
    void SetDarkNone(TColor V) { SetIndexed(3, V); }
    void SetDarkHover(TColor V) { SetIndexed(4, V); }
    void SetDarkPress(TColor V) { SetIndexed(5, V); }

private:
    TColor FAccent = 0, FLightNone = 0, FLightHover = 0, FLightPress = 0, FDarkNone = 0, FDarkHover = 0, FDarkPress = 0;
};

class FXSingleColorStateSet : public FXPersistentColor
{
public:
    FXSingleColorStateSet() = default;
    FXSingleColorStateSet(TColor ANone, TColor AHover, TColor APress);
    FXSingleColorStateSet(const FXSingleColorStateSets &Colors, bool DarkTheme);
    QString ClassName() const override { return QStringLiteral("FXSingleColorStateSet"); }
    const TPropertyList &Properties() const override;

    TColor GetColor(FXControlState AState) const;
    void LoadColors(TColor ANone, TColor AHover, TColor APress);
    void LoadColors(const FXSingleColorStateSets &Colors, bool DarkTheme);
    void CopyFrom(const FXSingleColorStateSet &FromSet);
    void SetStateColor(int32_t Index, TColor Value);

    TColor Accent() const { return FAccent; }
    // These setters only store; a single-state set notifies nobody when its colours change.
    void SetAccent(TColor V) { FAccent = V; }
    TColor None() const { return FNone; }
    void SetNone(TColor V) { FNone = V; }
    TColor Hover() const { return FHover; }
    void SetHover(TColor V) { FHover = V; }
    TColor Press() const { return FPress; }
    void SetPress(TColor V) { FPress = V; }

private:
    TColor FAccent = 0, FNone = 0, FHover = 0, FPress = 0;
};

class FXColorSets : public FXPersistentColor
{
public:
    // The single-argument form leaves Owner null.
    explicit FXColorSets(bool FocusControl = false);
    FXColorSets(TPersistent *AOwner, bool FocusControl);
    QString ClassName() const override { return QStringLiteral("FXColorSets"); }
    const TPropertyList &Properties() const override;

    // The colour of a kind for the theme in force: 0 foreground, 1 accent, 2 background,
    // 3 interior background (complete sets only); 0 for any other kind.
    virtual TColor ThemeColor(int32_t Kind) const;

    TColor GetIndexed(int32_t Index) const;
    // Index 0..4 follows the order of the getters below.
    void SetIndexed(int32_t Index, TColor Value);
    TColor Accent() const { return FAccent; }
    void SetAccent(TColor V) { SetIndexed(0, V); }
    TColor LightBackGround() const { return FLightBackGround; }
    void SetLightBackGround(TColor V) { SetIndexed(1, V); }
    TColor LightForeGround() const { return FLightForeground; }
    void SetLightForeGround(TColor V) { SetIndexed(2, V); }
    TColor DarkBackGround() const { return FDarkBackGround; }
    void SetDarkBackGround(TColor V) { SetIndexed(3, V); }
    TColor DarkForeGround() const { return FDarkForeground; }
    void SetDarkForeGround(TColor V) { SetIndexed(4, V); }

protected:
    TColor FAccent = 0, FLightBackGround = 0, FLightForeground = 0, FDarkBackGround = 0, FDarkForeground = 0;
};

class FXCompleteColorSets : public FXColorSets
{
public:
    FXCompleteColorSets();
    explicit FXCompleteColorSets(TPersistent *AOwner);
    QString ClassName() const override { return QStringLiteral("FXCompleteColorSets"); }
    const TPropertyList &Properties() const override;
    TColor ThemeColor(int32_t Kind) const override;

    TColor LightBackGroundInterior() const { return FLightBackGroundInterior; }
    void SetLightBackGroundInterior(TColor V);
    TColor DarkBackGroundInterior() const { return FDarkBackGroundInterior; }
    void SetDarkBackGroundInterior(TColor V);

private:
    // The default constructor sets these to the focus backgrounds.
    TColor FLightBackGroundInterior = 0, FDarkBackGroundInterior = 0;
};

class FXColorSet : public FXPersistentColor
{
public:
    explicit FXColorSet(TPersistent *AOwner = nullptr) : FXPersistentColor(AOwner) {}
    // Copies the chosen theme's colours at construction; later changes to Colors are not followed.
    FXColorSet(const FXColorSets &Colors, bool DarkColor, TPersistent *AOwner = nullptr);
    QString ClassName() const override { return QStringLiteral("FXColorSet"); }
    const TPropertyList &Properties() const override;

    void LoadFrom(const FXColorSets &Colors, bool DarkColor);
    void UpdateSource() {}

    TColor Accent() const { return FAccent; }
    void SetAccent(TColor V) { FAccent = V; }
    TColor BackGround() const { return FBackGround; }
    void SetBackGround(TColor V) { FBackGround = V; }
    TColor ForeGround() const { return FForeground; }
    void SetForeGround(TColor V) { FForeground = V; }

protected:
    // The accent defaults to DefaultAccent here, while FXSingleColorStateSet's accent defaults to
    // 0.
    TColor FAccent = DefaultAccent, FBackGround = 0, FForeground = 0;
};

class FXCompleteColorSet : public FXColorSet
{
public:
    FXCompleteColorSet() = default;
    FXCompleteColorSet(const FXCompleteColorSets &Colors, bool DarkColor);
    QString ClassName() const override { return QStringLiteral("FXCompleteColorSet"); }
    const TPropertyList &Properties() const override;

    void LoadFrom(const FXCompleteColorSets &Colors, bool DarkColor);

    TColor BackGroundInterior() const { return FBackGroundInterior; }
    void SetBackGroundInterior(TColor V) { FBackGroundInterior = V; }

private:
    TColor FBackGroundInterior = 0;
};

// The theme framework's colour arithmetic.
TColor ShiftColor(TColor Color, int32_t Amount);
uint8_t ColorGrayLevel(TColor Color);
// Returns one of two fixed text colours, chosen by the background's gray level.
TColor TextColorForBackground(TColor Background);
TColor MixColors(TColor From, TColor To, uint8_t Amount);

// Colours a form's custom title bar from a background and a foreground.
void ApplyTitleBarColors(TForm &Window, TColor Background, TColor Foreground);
