#pragma once
// A package as the list gives it, with no files behind it: for tests and benchmarks that hand the
// window records of their own (PackageListQuery) rather than a store on disk.

#include "Tesk.UWP.h"

inline TAppPackage ListedRecord(const QString &Name)
{
    TAppPackage P;
    P.Name = Name;
    P.PublisherID = QStringLiteral("8wekyb3d8bbwe");
    P.PackageFamilyName = Name + QStringLiteral("_") + P.PublisherID;
    P.PackageFullName = Name + QStringLiteral("_1.0.0.0_x64__") + P.PublisherID;
    P.InstallLocation = QStringLiteral("/nonexistent");
    P.Architecture = QStringLiteral("X64");
    P.Version = QStringLiteral("1.0.0.0");
    return P;
}
