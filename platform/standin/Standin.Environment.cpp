// Environment variables and system libraries on the stand-in system.

#include "Platform.Environment.h"

#include "Standin.SystemRoot.h"

#include <QProcessEnvironment>

QString GetEnvironmentVariable(const QString &Name)
{
    // TEMP and TMP, in any case, give the private temp folder instead of the environment's value.
    if (Name.compare(QLatin1String("TEMP"), Qt::CaseInsensitive) == 0
        || Name.compare(QLatin1String("TMP"), Qt::CaseInsensitive) == 0)
        return PrivateTempFolder();
    if (Name.isEmpty())
        return {};
    const QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    // An exact match is tried first; otherwise the first name that matches without regard to case
    // is used.
    if (Environment.contains(Name))
        return Environment.value(Name);
    for (const QString &Key : Environment.keys())
        if (Key.compare(Name, Qt::CaseInsensitive) == 0)
            return Environment.value(Key);
    return {};
}

QString LocalAppDataPath() { return SystemRootPath() + QStringLiteral("/AppData/Local"); }

// No system library can be loaded here, so every handle and procedure is null and freeing does
// nothing.
void *LoadSystemLibrary(const QString &) { return nullptr; }

void *GetProcAddressByOrdinal(void *, uint16_t) { return nullptr; }

void FreeSystemLibrary(void *) {}
