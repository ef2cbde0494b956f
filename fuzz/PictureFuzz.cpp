// A logo file: what its first bytes say it is, and loading it as the logo cache does (as a PNG,
// else by its bytes).

#include "FuzzSupport.h"
#include "Platform.Exceptions.h"
#include "Tesk.FileKind.Pictures.h"
#include "Tesk.FileKind.h"
#include "Toolkit.Pictures.h"

#include <QGuiApplication>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication App(*argc, *argv); // the picture formats are plugins
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    const QString Logo = InputFile(QStringLiteral("StoreLogo.png"), InputBytes(Data, Size));
    TPngImage Image;
    try {
        DetectFileKind(Logo);
        LoadPngOrBySignature(Logo, Image);
    } catch (const Exception &) {
        // A picture that cannot be read ends in an error; the default picture stands in for it.
    }
    Check(static_cast<qint64>(Image.Width()) * Image.Height() <= MaxPicturePixels, "no picture beyond the pixel limit");
    return 0;
}
