// The package list as PowerShell writes it: decoding by byte-order mark, cutting into lines and
// blocks, and filling one record per block.

#include "FuzzSupport.h"
#include "Platform.Files.h"
#include "Tesk.UWP.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    TEncoding Encoding = TEncoding::Default;
    const QStringList Lines = SplitLines(DecodeText(InputBytes(Data, Size), &Encoding));
    const QList<TAppPackage> Packages = ParseAppPackages(Lines);
    qsizetype Filled = 0;
    for (const QString &Line : Lines)
        Filled += !Line.isEmpty();
    Check(Packages.size() <= Filled, "no more records than lines with text");
    for (const TAppPackage &P : Packages)
        Check(P.Applications.isEmpty(), "the list fills no applications");
    return 0;
}
