#pragma once
// The user's settings that the program follows while it runs, each read here and nowhere else,
// and one notice of their changes for everyone who follows them.

#include <cstdint>
#include <functional>
#include <optional>

// "AppsUseLightTheme" of the Personalize key of the current user: 1 for light apps, 0 for dark;
// empty when it is missing (or not a number).
std::optional<uint32_t> AppsUseLightThemeSetting();

// "AccentColor" of the current user's DWM key, as the registry holds it (0xAABBGGRR); empty when it
// is missing (or not a number).
std::optional<uint32_t> AccentColorSetting();

enum class TSystemSetting { AppsUseLightTheme, AccentColor };

// Listener runs on the user-interface thread when the setting changed (the registry's change
// notice told, and the setting reads otherwise than before); never for other changes. Returns
// the listener's number for removing it.
int32_t AddSystemSettingListener(TSystemSetting Setting, std::function<void()> Listener);
void RemoveSystemSettingListener(int32_t Id);
