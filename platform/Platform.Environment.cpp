/*
 * Builds per-package data paths, reads the Windows version from the registry and judges whether a
 * build can use dark mode; the dark-mode check works on the TWindowsVersion that GetWindowsVersion
 * returns.
 */
#include "Platform.Environment.h"

#include "Platform.Registry.h"

QString PackageDataFolder(const QString &FamilyName)
{
    const QString Base = LocalAppDataPath();
    // A name like ".." or one with a separator or drive colon could point the path outside
    // Packages, so it gets an empty result; "App_x" gives Base\Packages\App_x.
    if (Base.isEmpty() || FamilyName.isEmpty() || FamilyName == QLatin1String(".") || FamilyName == QLatin1String("..")
        || FamilyName.contains(QLatin1Char('/')) || FamilyName.contains(QLatin1Char('\\'))
        || FamilyName.contains(QLatin1Char(':')))
        return {};
    return Base + QStringLiteral("\\Packages\\") + FamilyName;
}

TWindowsVersion GetWindowsVersion()
{
    // The defaults stand for any value the key lacks or holds as another type; a string that is no
    // number reads as 0.
    TWindowsVersion Version{10, 0, 22631};
    TRegistry Registry;
    Registry.RootKey = HKEY::HKEY_LOCAL_MACHINE;
    if (!Registry.OpenKeyReadOnly(QStringLiteral("SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion")))
        return Version;
    auto ReadNumber = [&](const QString &Name, uint32_t &Field) {
        if (Registry.GetDataType(Name) == TRegDataType::rdInteger)
            Field = static_cast<uint32_t>(Registry.ReadInteger(Name));
        else if (Registry.GetDataType(Name) == TRegDataType::rdString)
            Field = Registry.ReadString(Name).toUInt();
    };
    ReadNumber(QStringLiteral("CurrentMajorVersionNumber"), Version.Major);
    ReadNumber(QStringLiteral("CurrentMinorVersionNumber"), Version.Minor);
    ReadNumber(QStringLiteral("CurrentBuildNumber"), Version.Build);
    return Version;
}

bool IsDarkModeCapableBuild(const TWindowsVersion &Version)
{
    // The builds are listed newest first; any build at or above one of them passes.
    static constexpr uint32_t Builds[] = {20348, 19045, 19044, 19043, 19042, 19041, 18363, 18362, 17763};
    // Only 10.0 builds qualify: 10.0.19041 passes, 10.0.17134 fails.
    if (Version.Major != 10 || Version.Minor != 0)
        return false;
    for (uint32_t Build : Builds)
        if (Version.Build >= Build)
            return true;
    return false;
}
