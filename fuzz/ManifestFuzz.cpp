// A package's AppxManifest.xml: the manifest reader on a record whose install folder holds it.

#include "FuzzSupport.h"
#include "Platform.Exceptions.h"
#include "Tesk.UWP.h"

#include <QFileInfo>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    const QString Manifest = InputFile(QStringLiteral("AppxManifest.xml"), InputBytes(Data, Size));
    TAppPackage Package;
    Package.Name = QStringLiteral("Fuzz.Package");
    Package.InstallLocation = QFileInfo(Manifest).absolutePath();
    Package.Logo = QStringLiteral("kept");
    try {
        Package.LoadExtendedInfo();
    } catch (const Exception &) {
        // A manifest that cannot be read ends in the reader's error; that is its contract.
    }
    Check(Package.Name == QLatin1String("Fuzz.Package"), "the manifest leaves the identity alone");
    for (const TApplicationItem &A : Package.Applications)
        Check(A.Protocols.size() <= 64 * 1024 && A.Aliases.size() <= 64 * 1024, "nothing is expanded");
    return 0;
}
