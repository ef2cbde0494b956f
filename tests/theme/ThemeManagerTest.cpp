/*
 * Checks the theme manager against a fixture root whose registry file holds the system settings
 * the code reads. IsAppsDarkTheme and ReadSystemAccentColor are called directly after each
 * WriteRegistry. The ThemeManager object exists only between InitializeTheme and FinalizeTheme, so
 * fixture tests that need it call Start, which writes the registry first so that initialisation
 * reads it. TearDown finalises the theme and removes any clock installed with SetClock, so a
 * test's fake time does not carry into the next test.
 */
#include "FixtureRoot.h"
#include "GuiTest.h"
#include "Lumo.ThemeManager.h"
#include "Platform.Clock.h"
#include "Toolkit.Timers.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Builds the text of a registry export with an optional light-theme section and an optional accent
// section. A null argument leaves its section out, which is how the tests model a missing value,
// and each value is written as a dword in the hex digits passed.
QString Registry(const char *LightTheme, const char *Accent)
{
    QString Text = QStringLiteral("Windows Registry Editor Version 5.00\n\n");
    if (LightTheme)
        Text += QStringLiteral("[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize]\n"
                               "\"AppsUseLightTheme\"=dword:%1\n\n").arg(QLatin1String(LightTheme));
    if (Accent)
        Text += QStringLiteral("[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\DWM]\n\"AccentColor\"=dword:%1\n")
                    .arg(QLatin1String(Accent));
    return Text;
}

class ThemeManagerTest : public ::testing::Test
{
protected:
    void Start(const QString &RegistryText)
    {
        Root.WriteRegistry(RegistryText);
        InitializeTheme();
    }
    void TearDown() override
    {
        FinalizeTheme();
        SetClock({});
    }
    TFixtureRoot Root;
};

} // namespace

TEST_F(ThemeManagerTest, ReadsTheLightDarkSetting)
{
    // Apart from a missing value, only exactly 1 reads as light; both 0 and 2 read as dark.
    struct Case { const char *Value; bool Dark; };
    for (const Case &C : {Case{nullptr, false}, Case{"00000001", false}, Case{"00000000", true}, Case{"00000002", true}}) {
        Root.WriteRegistry(Registry(C.Value, nullptr));
        EXPECT_EQ(IsAppsDarkTheme(), C.Dark) << (C.Value ? C.Value : "missing");
    }
    // With an empty registry file the accent falls back to 0xD77800, and passing true gives that
    // colour shifted by 50.
    Root.WriteRegistry(QString());
    EXPECT_EQ(ReadSystemAccentColor(false), 0xD77800u);
    EXPECT_EQ(ReadSystemAccentColor(true), ShiftColor(0xD77800, 50));
}

TEST_F(ThemeManagerTest, AnUnreadableRegistryFileGivesTheDefaults)
{
    Root.WriteFile(QStringLiteral("registry.reg"), "\xFF\xFEnot a registry");
    EXPECT_FALSE(IsAppsDarkTheme());
    EXPECT_EQ(ReadSystemAccentColor(false), 0xD77800u);
}

TEST_F(ThemeManagerTest, AccentColourInForceAndItsStates)
{
    // The light setting and the accent are in the registry before initialisation, so the manager
    // starts from them.
    Start(Registry("00000001", "ffd77800"));
    EXPECT_FALSE(ThemeManager->DarkTheme());
    EXPECT_EQ(ThemeManager->AccentColor(), 0xFFAA32u);
    EXPECT_EQ(ThemeManager->SystemAccentInteractStates->None(), 0xFFAA32u);
    // Hover adds 0x19 to each channel and Press subtracts it, and a channel already at 0xFF stays
    // there: 0xFFAA32 becomes 0xFFC34B on hover and 0xE69119 on press.
    EXPECT_EQ(ThemeManager->SystemAccentInteractStates->Hover(), 0xFFC34Bu);
    EXPECT_EQ(ThemeManager->SystemAccentInteractStates->Press(), 0xE69119u);
    EXPECT_EQ(ThemeManager->SystemColor->Accent(), 0xFFAA32u);
    EXPECT_EQ(ThemeManager->SystemColorSet->Accent(), 0xFFAA32u);
    EXPECT_EQ(ThemeManager->GetThemePrimaryColor(), 0xFFFFFFu);
    EXPECT_EQ(ThemeManager->FormFont(), QStringLiteral("Segoe UI"));
    EXPECT_EQ(ThemeManager->FormFontHeight(), 22);
    EXPECT_EQ(ThemeManager->LargeFontHeight(), -20);
    EXPECT_EQ(ThemeManager->IconFont(), QStringLiteral("Segoe MDL2 Assets")); // no Fluent icons here
    EXPECT_FALSE(ThemeManager->Designing());
    EXPECT_TRUE(ThemeManager->WatchesRegistry());

    Root.WriteRegistry(Registry("00000001", "801a2b3c")); // below 0xFF000000: kept whole
    EXPECT_EQ(ReadSystemAccentColor(false), 0x801A2B3Cu);

    // Setting a colour by hand turns the automatic accent off, so UpdateSettings keeps 0x123456
    // instead of reading the registry again.
    ThemeManager->SetAccentColor(0x123456);
    EXPECT_FALSE(ThemeManager->AutoAccentColor());
    ThemeManager->UpdateSettings();
    EXPECT_EQ(ThemeManager->AccentColor(), 0x123456u);
    ThemeManager->SetAutoAccentColor(false);
    EXPECT_EQ(ThemeManager->AccentColor(), 0x123456u);
    // Turning the automatic accent back on reads the registry at once, and the accent returns to
    // the value derived from ffd77800 without another update call.
    Root.WriteRegistry(Registry("00000001", "ffd77800"));
    ThemeManager->SetAutoAccentColor(true);
    EXPECT_EQ(ThemeManager->AccentColor(), 0xFFAA32u);
}

TEST_F(ThemeManagerTest, ForcedModesAndTheAutomaticOne)
{
    Start(Registry("00000001", nullptr));
    // Forcing dark gives the background 0x202020 and a primary colour of 0 even though the
    // registry says light.
    ThemeManager->SetDarkThemeMode(FXDarkSetting::ForceDark);
    EXPECT_TRUE(ThemeManager->DarkTheme());
    EXPECT_EQ(ThemeManager->SystemColor->BackGround(), 0x202020u);
    EXPECT_EQ(ThemeManager->GetThemePrimaryColor(), 0u);
    Pump(250); // the registry says light, but it is not consulted
    EXPECT_TRUE(ThemeManager->DarkTheme());
    // Back on Auto, the registry's light value takes effect only when the watcher next runs, which
    // must happen within two seconds.
    ThemeManager->SetDarkThemeMode(FXDarkSetting::Auto);
    EXPECT_TRUE(ThemeManager->DarkTheme()); // no change until the next tick
    EXPECT_TRUE(WaitUntil([] { return !ThemeManager->DarkTheme(); }, 2000));

    // A colour set built on its own has 0 at index 3, so the 0xFBFBFB comes from the manager's set
    // and not from construction.
    FXColorSets Plain(false);
    EXPECT_EQ(Plain.ThemeColor(3), 0u);
    EXPECT_EQ(ThemeManager->SystemColorSet->ThemeColor(3), 0xFBFBFBu);
    EXPECT_EQ(Plain.ThemeColor(9), 0u);
}

TEST_F(ThemeManagerTest, MeasuredUpdatesAtMostOncePerSecond)
{
    Start(Registry("00000001", nullptr));
    // Starting from the last update time T: at T+0.5 s the call is skipped, at T+1.1 s it runs and
    // moves LastUpdate to the current time, and 0.9 s after that it is skipped again. Updates
    // therefore need at least a second between them.
    TDateTime Time = ThemeManager->LastUpdate;
    // The lambda captures Time by reference, so every change to Time moves the clock the manager
    // reads.
    SetClock([&] { return Time; });
    Time += 0.5 * OneSecond;
    ThemeManager->MeasuredUpdateSettings();
    EXPECT_DOUBLE_EQ(ThemeManager->LastUpdate, Time - 0.5 * OneSecond);
    Time += 0.6 * OneSecond;
    ThemeManager->MeasuredUpdateSettings();
    EXPECT_DOUBLE_EQ(ThemeManager->LastUpdate, Time);
    Time += 0.9 * OneSecond;
    ThemeManager->MeasuredUpdateSettings();
    EXPECT_NE(ThemeManager->LastUpdate, Time);
}

TEST(ThemeManagerFirstStart, FollowsTheSettingOfASystemRootMadeAfterItStarted)
{
    // An installed program's first start: the theme is watched before the system root (and the
    // folders above it) exist; they are made afterwards, and the setting reaches the manager.
    TFixtureRoot Root(QStringLiteral("later/deeper/system"));
    // Later is the folder two levels above the system root, and removing it means neither the root
    // nor its parents exist when the theme starts.
    const QString Later = QFileInfo(Root.Path() + QStringLiteral("/../..")).absoluteFilePath();
    ASSERT_TRUE(QDir(Later).removeRecursively());
    InitializeTheme();
    EXPECT_FALSE(ThemeManager->DarkTheme());

    // After the whole folder chain is created, a dark setting must reach the manager through its
    // watcher within three seconds, and a later light setting must do the same.
    QDir().mkpath(Root.Path());
    Root.WriteRegistry(Registry("00000000", nullptr));
    EXPECT_TRUE(WaitUntil([] { return ThemeManager->DarkTheme(); }, 3000));
    Root.WriteRegistry(Registry("00000001", nullptr));
    EXPECT_TRUE(WaitUntil([] { return !ThemeManager->DarkTheme(); }, 3000));
    // This test has no fixture TearDown, so it finalises the theme itself.
    FinalizeTheme();
}
