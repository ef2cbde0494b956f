#pragma once

#include <QImage>
#include <QString>

// Saves a picture into the gallery folder; false when it cannot be written.
bool SaveShot(const QImage &Image, const QString &Folder, const QString &Name);

// A themed window with its title bar and a tooltip, in the light and in the dark theme.
void ThemeGallery(const QString &Folder);
