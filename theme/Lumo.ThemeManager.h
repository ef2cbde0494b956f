#pragma once
// The theme state of the program: dark or light, the accent colour, fonts and the system-wide
// colour sets; follows the system's settings and tells the open windows when they change.

#include "Lumo.Colors.h"
#include "Platform.Clock.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>

enum class FXDarkSetting : uint8_t { Auto = 0, ForceDark = 1, ForceLight = 2 };

class FXThemeManager
{
public:
    FXThemeManager();
    ~FXThemeManager();
    FXThemeManager(const FXThemeManager &) = delete;
    FXThemeManager &operator=(const FXThemeManager &) = delete;

    std::unique_ptr<FXCompleteColorSets> SystemColorSet;
    std::unique_ptr<FXCompleteColorSet> SystemColor;
    std::unique_ptr<FXSingleColorStateSets> SystemGrayControl;
    std::unique_ptr<FXSingleColorStateSet> SystemAccentInteractStates;
    std::unique_ptr<FXCompleteColorSets> FSystemToolTip;
    TDateTime LastUpdate = 0;

    bool DarkTheme() const { return FDarkTheme; }
    void SetDarkTheme(bool Value);
    FXDarkSetting DarkThemeMode() const { return FDarkThemeMode; }
    void SetDarkThemeMode(FXDarkSetting Value);
    QString FormFont() const { return FFormFont; }
    void SetFormFont(const QString &Value) { FFormFont = Value; }
    int32_t FormFontHeight() const { return FFormFontHeight; }
    void SetFormFontHeight(int32_t Value) { FFormFontHeight = Value; }
    int32_t LargeFontHeight() const { return FLargeFontHeight; }
    void SetLargeFontHeight(int32_t Value) { FLargeFontHeight = Value; }
    QString IconFont() const { return FIconFont; }
    void SetIconFont(const QString &Value) { FIconFont = Value; }
    TColor AccentColor() const { return FAccentColor; }
    void SetAccentColor(TColor Value);
    bool AutoAccentColor() const { return FAutoAccentColor; }
    void SetAutoAccentColor(bool Value);
    bool Designing() const { return FDesigning; }
    // Whether the manager follows the registry's change notice (not while designing).
    bool WatchesRegistry() const { return FRegistryMonitor != 0; }

    void LoadColorSet(FXColorSet &ColorSet) const { ColorSet.Assign(*SystemColor); }
    void LoadColorSet(FXColorSets &ColorSet) const { ColorSet.Assign(*SystemColorSet); }
    TColor GetThemePrimaryColor() const { return FDarkTheme ? 0x000000 : 0xFFFFFF; }

    void LoadFontSettings();
    void UpdateThemeInformation();
    void UpdateColors();
    void UpdateSettings();
    void NotifyUpdate();
    void MeasuredUpdateSettings();

private:
    void RegistryMonitorTick();

    int32_t FRegistryMonitor = 0; // the registry change listener
    QObject FMonitorContext;      // the look after a switch back to Auto goes with the manager
    bool FDarkTheme = false;
    FXDarkSetting FDarkThemeMode = FXDarkSetting::Auto;
    QString FFormFont, FIconFont;
    int32_t FFormFontHeight = 0, FLargeFontHeight = 0;
    TColor FAccentColor = 0;
    bool FAutoAccentColor = true;
    bool FDesigning = false;
};

// The one theme manager; created by InitializeTheme before any window, released by FinalizeTheme.
extern FXThemeManager *ThemeManager;
void InitializeTheme();
void FinalizeTheme();

bool IsAppsDarkTheme();
TColor ReadSystemAccentColor(bool Lightened);
float WindowsVersionNumber();
bool IsDesignTimeStyle();
