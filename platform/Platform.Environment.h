#pragma once
// Environment variables, the system's version and system libraries.

#include "Platform.Exceptions.h"

#include <QString>

#include <cstdint>

// The value of an environment variable, its name compared without regard to case as
// Windows does; empty when it is not set. On the stand-in system TEMP and TMP name the user's
// private temporary folder of the system root (and may raise EInOutError when that folder is
// not private).
QString GetEnvironmentVariable(const QString &Name);

// The user's local application data folder (%LOCALAPPDATA%; on the stand-in system AppData/Local
// in the system root); empty when it is not known.
QString LocalAppDataPath();
// Where Windows keeps an app package's own data (its settings, files and caches), which goes with
// the package: Packages\<family name> in the local application data folder. Empty for a family
// name that could lead anywhere else (empty, "." or "..", or holding a separator or a colon).
QString PackageDataFolder(const QString &FamilyName);

struct TWindowsVersion
{
    uint32_t Major = 0;
    uint32_t Minor = 0;
    uint32_t Build = 0;
};

// The version of Windows (or of the Windows this system stands in for): read from the
// registry's "Windows NT\CurrentVersion" key (CurrentMajorVersionNumber,
// CurrentMinorVersionNumber, CurrentBuildNumber), Windows 11 (10.0.22631) where those are missing.
TWindowsVersion GetWindowsVersion();

// Windows 10 version 1809 (build 17763) or later: the builds whose theme library can switch
// an application to dark mode.
bool IsDarkModeCapableBuild(const TWindowsVersion &Version);

// Loads a library of the system's own folder by name (never one beside the program or on the
// path). Other systems have none: null there, so the callers' optional steps skip themselves.
void *LoadSystemLibrary(const QString &Name);
void *GetProcAddressByOrdinal(void *Library, uint16_t Ordinal);
void FreeSystemLibrary(void *Library);
