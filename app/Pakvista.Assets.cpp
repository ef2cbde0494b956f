/*
 * Loads pictures built into the program's Qt resources under :/assets/, turns images into PNG
 * pictures for controls, and builds the program icon from seven logo sizes.
 */
#include "Pakvista.Assets.h"

QImage LoadAssetImage(const QString &Name) { return QImage(QStringLiteral(":/assets/") + Name); }

std::unique_ptr<TPngImage> PngFromImage(const QImage &Image)
{
    auto Png = std::make_unique<TPngImage>();
    Png->SetImage(Image);
    return Png;
}

std::unique_ptr<TPngImage> LoadAssetPicture(const QString &Name) { return PngFromImage(LoadAssetImage(Name)); }

QIcon ProgramIcon()
{
    QIcon Icon;
    for (const int Size : {16, 24, 32, 48, 64, 128, 256})
        Icon.addFile(QStringLiteral(":/assets/logo-%1.png").arg(Size), QSize(Size, Size));
    return Icon;
}
