/*
 * Keeps one global theme manager that decides dark or light, reads the system accent and fonts,
 * and builds the shared colour sets from them. Each change to the dark flag or the accent runs
 * UpdateSettings. That call stamps the time, reloads fonts, rebuilds the colour sets and asks
 * every open themed form to update itself. In Auto mode, a system setting listener and a delayed
 * look after switching back to Auto compare the registry's value with the current flag.
 * InitializeTheme must run before the manager is used; FinalizeTheme releases it and the loaded
 * system library.
 */
#include "Lumo.ThemeManager.h"

#include "Platform.Environment.h"
#include "Platform.SystemSettings.h"
#include "Toolkit.Application.h"
#include "Toolkit.Forms.h"
#include "Toolkit.Graphics.h"

#include <QCoreApplication>
#include <QTimer>

#include <cmath>

FXThemeManager *ThemeManager = nullptr;

namespace {

constexpr TColor FallbackAccent = 0xD77800;
constexpr int32_t AccentLightening = 50;
constexpr int32_t AccentStateShift = 25;
// The registry's change notice says when to look again; a switch back to following the system
// looks at the registry after this long.
constexpr int32_t RegistryPollInterval = 100;

void *ThemeLibrary = nullptr;

} // namespace

bool IsAppsDarkTheme()
{
    const std::optional<uint32_t> Light = AppsUseLightThemeSetting();
    // A missing setting reads as light; any stored value other than 1 reads as dark.
    return Light && *Light != 1;
}

TColor ReadSystemAccentColor(bool Lightened)
{
    const std::optional<uint32_t> Setting = AccentColorSetting();
    const TColor Color = Setting ? *Setting % 0xFF000000u : FallbackAccent;
    return Lightened ? ShiftColor(Color, AccentLightening) : Color;
}

float WindowsVersionNumber()
{
    const TWindowsVersion Version = GetWindowsVersion();
    return static_cast<float>(Version.Major) + static_cast<float>(Version.Minor) / 10.0f;
}

bool IsDesignTimeStyle() { return Application && Application->ActiveStyleName() == QLatin1String("Mountain_Mist"); }

// Kind 0 is foreground, 1 is accent, 2 is background, and anything else gives 0; without a manager
// the light colours are chosen.
TColor FXColorSets::ThemeColor(int32_t Kind) const
{
    const bool Dark = ThemeManager && ThemeManager->DarkTheme();
    switch (Kind) {
    case 0:
        return Dark ? FDarkForeground : FLightForeground;
    case 1:
        return FAccent;
    case 2:
        return Dark ? FDarkBackGround : FLightBackGround;
    default:
        return 0;
    }
}

TColor FXCompleteColorSets::ThemeColor(int32_t Kind) const
{
    if (Kind == 3)
        return ThemeManager && ThemeManager->DarkTheme() ? FDarkBackGroundInterior : FLightBackGroundInterior;
    return FXColorSets::ThemeColor(Kind);
}

FXThemeManager::FXThemeManager()
{
    FDesigning = IsDesignTimeStyle();
    // The dark flag is set before the mode call, so that call finds nothing to change and never
    // reaches UpdateSettings, which needs the colour sets created below.
    if (FDesigning) {
        FDarkTheme = false;
        SetDarkThemeMode(FXDarkSetting::ForceLight);
    } else {
        FDarkTheme = IsAppsDarkTheme();
        SetDarkThemeMode(FXDarkSetting::Auto);
    }
    FDarkThemeMode = FXDarkSetting::Auto;
    FAutoAccentColor = true;
    LastUpdate = Now();
    LoadFontSettings();
    SystemColorSet = std::make_unique<FXCompleteColorSets>();
    SystemColor = std::make_unique<FXCompleteColorSet>(*SystemColorSet, FDarkTheme);
    SystemGrayControl = std::make_unique<FXSingleColorStateSets>();
    SystemAccentInteractStates = std::make_unique<FXSingleColorStateSet>(*SystemGrayControl, FDarkTheme);
    UpdateColors();
    // Created after UpdateColors, which never touches it, so the accent is not applied to the
    // tooltip colours.
    FSystemToolTip = std::make_unique<FXCompleteColorSets>();
    if (!FDesigning)
        FRegistryMonitor = AddSystemSettingListener(TSystemSetting::AppsUseLightTheme, [this] { RegistryMonitorTick(); });
}

FXThemeManager::~FXThemeManager()
{
    if (FRegistryMonitor)
        RemoveSystemSettingListener(FRegistryMonitor);
}

void FXThemeManager::SetDarkTheme(bool Value)
{
    if (Value == FDarkTheme)
        return;
    FDarkTheme = Value;
    UpdateSettings();
}

void FXThemeManager::SetDarkThemeMode(FXDarkSetting Value)
{
    // Only a switch into Auto from another mode, with a listener and a running application,
    // schedules a look; FMonitorContext drops the pending call if the manager is destroyed first.
    if (Value == FXDarkSetting::Auto && FDarkThemeMode != Value && FRegistryMonitor && QCoreApplication::instance())
        QTimer::singleShot(RegistryPollInterval, &FMonitorContext, [this] { RegistryMonitorTick(); });
    FDarkThemeMode = Value;
    // Forced modes override the flag; Auto keeps the current one until the registry is read, and
    // UpdateSettings runs only on an actual change.
    bool Dark = FDarkTheme;
    if (Value == FXDarkSetting::ForceDark)
        Dark = true;
    else if (Value == FXDarkSetting::ForceLight)
        Dark = false;
    if (Dark != FDarkTheme) {
        FDarkTheme = Dark;
        UpdateSettings();
    }
}

void FXThemeManager::SetAccentColor(TColor Value)
{
    // Turning auto off first keeps UpdateColors from replacing the chosen colour with the system
    // accent.
    FAutoAccentColor = false;
    FAccentColor = Value;
    UpdateSettings();
}

void FXThemeManager::SetAutoAccentColor(bool Value)
{
    FAutoAccentColor = Value;
    if (Value)
        UpdateSettings();
}

void FXThemeManager::RegistryMonitorTick()
{
    if (FDarkThemeMode == FXDarkSetting::Auto)
        UpdateThemeInformation();
}

void FXThemeManager::UpdateThemeInformation()
{
    const bool Dark = IsAppsDarkTheme();
    if (Dark != FDarkTheme)
        SetDarkTheme(Dark);
}

void FXThemeManager::LoadFontSettings()
{
    FIconFont = IsFontInstalled(QStringLiteral("Segoe Fluent Icons")) ? QStringLiteral("Segoe Fluent Icons")
                                                                       : QStringLiteral("Segoe MDL2 Assets");
    FFormFont = QStringLiteral("Segoe UI");
    FFormFontHeight = 22;
    FLargeFontHeight = -20;
}

void FXThemeManager::UpdateColors()
{
    // Rebuilt on each call so it picks up the current dark flag.
    SystemColor = std::make_unique<FXCompleteColorSet>(*SystemColorSet, FDarkTheme);
    if (FAutoAccentColor)
        FAccentColor = ReadSystemAccentColor(true);
    SystemColor->SetAccent(FAccentColor);
    SystemColorSet->SetAccent(FAccentColor);
    SystemGrayControl->SetAccent(FAccentColor);
    SystemAccentInteractStates = std::make_unique<FXSingleColorStateSet>(
        FAccentColor, ShiftColor(FAccentColor, AccentStateShift), ShiftColor(FAccentColor, -AccentStateShift));
}

void FXThemeManager::UpdateSettings()
{
    LastUpdate = Now();
    LoadFontSettings();
    UpdateColors();
    NotifyUpdate();
}

void FXThemeManager::NotifyUpdate()
{
    if (!Application)
        return;
    // Iterates over a copy of the form list; forms that are not themed controls are skipped.
    for (TForm *Form : QList<TForm *>(Application->Forms()))
        if (auto *Themed = dynamic_cast<FXControl *>(Form))
            Themed->UpdateTheme(true);
}

void FXThemeManager::MeasuredUpdateSettings()
{
    // Counts whole seconds since the last update, with a small slack so 0.9999995 s counts as 1;
    // settings reload only once LastUpdate is at least a second old.
    const double WholeSeconds = std::floor((Now() - LastUpdate) / OneSecond + 1e-6);
    if (WholeSeconds >= 1)
        UpdateSettings();
}

void InitializeTheme()
{
    // The process's opt-in to the system's dark mode (there is no theme library here).
    const TWindowsVersion Version = GetWindowsVersion();
    if (IsDarkModeCapableBuild(Version)) {
        ThemeLibrary = LoadSystemLibrary(QStringLiteral("uxtheme.dll"));
        if (ThemeLibrary && !IsDesignTimeStyle())
            if (void *AllowDarkMode = GetProcAddressByOrdinal(ThemeLibrary, 135))
                reinterpret_cast<int (*)(int)>(AllowDarkMode)(Version.Build >= 18362 ? 1 : -1);
    }
    if (!ThemeManager)
        ThemeManager = new FXThemeManager();
}

void FinalizeTheme()
{
    delete ThemeManager;
    ThemeManager = nullptr;
    if (ThemeLibrary)
        FreeSystemLibrary(ThemeLibrary);
    ThemeLibrary = nullptr;
}
