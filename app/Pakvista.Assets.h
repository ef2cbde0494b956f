#pragma once
// The program's own pictures, built into it: logo, default package picture, section icons and
// link pictures (drawn by tools/assets).

#include "Toolkit.Pictures.h"

#include <QIcon>
#include <QImage>
#include <QString>

#include <memory>

// A picture of assets/ by file name; empty when there is none of that name.
QImage LoadAssetImage(const QString &Name);
// The same as a PNG picture for an image control.
std::unique_ptr<TPngImage> LoadAssetPicture(const QString &Name);
// Pixels as a PNG picture.
std::unique_ptr<TPngImage> PngFromImage(const QImage &Image);
// The program's icon in all its sizes.
QIcon ProgramIcon();
