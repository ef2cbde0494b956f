#include "Platform.Environment.h"

#include "Platform.Registry.h"
#include "Standin.SystemRoot.h"

#include <QProcessEnvironment>

QString GetEnvironmentVariable(const QString &Name)
{
    if (Name.compare(QLatin1String("TEMP"), Qt::CaseInsensitive) == 0
        || Name.compare(QLatin1String("TMP"), Qt::CaseInsensitive) == 0)
        return PrivateTempFolder();
    if (Name.isEmpty())
        return {};
    const QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    if (Environment.contains(Name))
        return Environment.value(Name);
    for (const QString &Key : Environment.keys())
        if (Key.compare(Name, Qt::CaseInsensitive) == 0)
            return Environment.value(Key);
    return {};
}

TWindowsVersion GetWindowsVersion()
{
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

void *LoadSystemLibrary(const QString &) { return nullptr; }

void *GetProcAddressByOrdinal(void *, uint16_t) { return nullptr; }

void FreeSystemLibrary(void *) {}
