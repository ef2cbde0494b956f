#include "Tesk.Components.h"

#include "Platform.Math.h"
#include "Platform.SystemSettings.h"
#include "Tesk.Strings.h"
#include "Toolkit.Application.h"

#include <cmath>

TAccentCache AccentCache;

const QStringList PlainStyleNames = {QStringLiteral("Windows"), QStringLiteral("Mountain_Mist")};

namespace {

constexpr TColor DefaultAccentColor = 0xD77800;
constexpr TColor NoAccentColor = 0xD47800;
constexpr int32_t DarkestAccent = 110, BrightestAccent = 155;
constexpr double AccentCacheSeconds = 30;

} // namespace

void TMPersistent::Assign(const TPersistent &Source)
{
    if (!dynamic_cast<const TMPersistent *>(&Source)) {
        TPersistent::Assign(Source);
        return;
    }
    AssignPropertiesByName(Source);
}

namespace {

// The system's accent notices so far (none without an application object).
uint64_t AccentNoticesNow() { return Application ? Application->AccentNotices() : 0; }

} // namespace

void ReadAccentColor()
{
    AccentCache.LastAccentRead = Now();
    AccentCache.NoticesAtRead = AccentNoticesNow();
    const std::optional<uint32_t> Setting = AccentColorSetting();
    AccentCache.SystemAccent = Setting ? *Setting % 0xFF000000u : DefaultAccentColor;
    AccentCache.AdjustedAccent = AccentCache.SystemAccent;

    // Bring the adjusted accent into a brightness band that reads well on both themes.
    const int32_t B = ColorBrightness(AccentCache.SystemAccent, 255);
    if (B < DarkestAccent)
        AccentCache.AdjustedAccent = ChangeColorLight(AccentCache.SystemAccent, DarkestAccent - B);
    if (B > BrightestAccent)
        AccentCache.AdjustedAccent = ChangeColorLight(AccentCache.SystemAccent, BrightestAccent - B);
    if (AccentCache.OnAccentRead)
        AccentCache.OnAccentRead();
}

void RefreshAccentColor()
{
    const double WholeSeconds = std::floor((Now() - AccentCache.LastAccentRead) / OneSecond + 1e-6);
    // The system's notice of a new accent colour makes the cache stale at once, so a running
    // program shows what a program started now would.
    const bool Announced = AccentCache.NoticesAtRead != AccentNoticesNow();
    if (!AccentCache.ForceAccentRead && !Announced && WholeSeconds <= AccentCacheSeconds)
        return;
    ReadAccentColor();
}

TColor GetAccentColor(CAccentColor Mode)
{
    RefreshAccentColor();
    switch (Mode) {
    case CAccentColor::Accent:
        return AccentCache.SystemAccent;
    case CAccentColor::AccentAdjust:
        return AccentCache.AdjustedAccent;
    case CAccentColor::AccentCustom:
        return AccentCache.CustomAccent;
    case CAccentColor::None:
        break;
    }
    return NoAccentColor;
}

bool StringInList(const QString &Text, const QStringList &List, int32_t LastIndex)
{
    for (int32_t I = 0; I <= LastIndex && I < List.size(); ++I)
        if (List[I] == Text)
            return true;
    return false;
}
