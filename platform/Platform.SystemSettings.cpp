/*
 * Reads the user's light-theme and accent-colour settings from the registry, and calls listeners
 * when one of them changes. Places maps each TSystemSetting, by its enum value, to a key and value
 * name, and ReadSetting reads the value there. A single registry change listener, kept in the
 * TFollowers instance, rereads every setting on each notice, compares each with Last, and calls
 * only the listeners of the settings that differ. Adding a listener registers that registry
 * listener anew and refreshes Last; removing the last listener drops it.
 */
#include "Platform.SystemSettings.h"

#include "Platform.Registry.h"

#include <QMap>
#include <QString>

#include <array>

namespace {

struct TSettingPlace
{
    const char16_t *Key;
    const char16_t *Name;
};

// Where each setting is, by TSystemSetting.
constexpr std::array<TSettingPlace, 2> Places = {{
    {u"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize", u"AppsUseLightTheme"},
    {u"Software\\Microsoft\\Windows\\DWM", u"AccentColor"},
}};

// Empty when the key is missing or the value is not a DWORD. The integer is cast back to unsigned,
// so every bit of a colour survives.
std::optional<uint32_t> ReadSetting(TSystemSetting Setting)
{
    const TSettingPlace &Place = Places[static_cast<size_t>(Setting)];
    const QString Name = QString::fromUtf16(Place.Name);
    TRegistry Registry;
    Registry.RootKey = HKEY::HKEY_CURRENT_USER;
    if (!Registry.OpenKeyReadOnly(QString::fromUtf16(Place.Key)) || Registry.GetDataType(Name) != TRegDataType::rdInteger)
        return std::nullopt;
    return static_cast<uint32_t>(Registry.ReadInteger(Name));
}

// The listeners, and the settings as they read when the registry's notice last came.
struct TFollowers
{
    struct TListener
    {
        TSystemSetting Setting;
        std::function<void()> Call;
    };
    QMap<int32_t, TListener> Listeners;
    // Empty entries mean the setting was missing, so a setting that appears or vanishes counts as
    // a change.
    std::array<std::optional<uint32_t>, Places.size()> Last;
    // Listener numbers start at 1 and are never reused. A RegistryListener of 0 means no registry
    // listener is held.
    int32_t LastId = 0;
    int32_t RegistryListener = 0;

    void Changed()
    {
        for (size_t I = 0; I < Places.size(); ++I) {
            const auto Setting = static_cast<TSystemSetting>(I);
            const std::optional<uint32_t> Now = ReadSetting(Setting);
            if (Now == Last[I])
                continue;
            Last[I] = Now;
            // The loop runs over a copy, so a listener that adds or removes listeners while it
            // runs does not disturb it.
            for (const TListener &Listener : QMap<int32_t, TListener>(Listeners))
                if (Listener.Setting == Setting)
                    Listener.Call();
        }
    }
};

TFollowers &Followers()
{
    static TFollowers Instance;
    return Instance;
}

} // namespace

std::optional<uint32_t> AppsUseLightThemeSetting() { return ReadSetting(TSystemSetting::AppsUseLightTheme); }

std::optional<uint32_t> AccentColorSetting() { return ReadSetting(TSystemSetting::AccentColor); }

int32_t AddSystemSettingListener(TSystemSetting Setting, std::function<void()> Listener)
{
    TFollowers &F = Followers();
    // The registry's notice is asked for anew, so that it follows the registry in force now (the
    // stand-in's follows its system root), and the settings are read as they are now.
    if (F.RegistryListener)
        RemoveRegistryChangeListener(F.RegistryListener);
    F.RegistryListener = AddRegistryChangeListener([] { Followers().Changed(); });
    // Refreshing here makes the next notice compare against the values as they are now, not stale
    // ones.
    for (size_t I = 0; I < Places.size(); ++I)
        F.Last[I] = ReadSetting(static_cast<TSystemSetting>(I));
    F.Listeners.insert(++F.LastId, {Setting, std::move(Listener)});
    return F.LastId;
}

void RemoveSystemSettingListener(int32_t Id)
{
    TFollowers &F = Followers();
    // The registry listener is dropped only when a listener was actually removed and none are
    // left.
    if (F.Listeners.remove(Id) && F.Listeners.isEmpty()) {
        RemoveRegistryChangeListener(F.RegistryListener);
        F.RegistryListener = 0;
    }
}
