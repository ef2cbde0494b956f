#pragma once

#include <QImage>
#include <QString>

// Saves a picture into the gallery folder; false when it cannot be written.
bool SaveShot(const QImage &Image, const QString &Folder, const QString &Name);

// A themed window with its title bar and a tooltip, in the light and in the dark theme.
void ThemeGallery(const QString &Folder);

#include "Platform.Colors.h"
// Every button preset in its states, the icons, the layouts, subtext and a picture.
void ButtonGallery(const QString &Folder, TColor Background, const QString &Name);

// One message dialog of each kind, in a window colour.
void DialogGallery(const QString &Folder, TColor FormColor, const QString &Name);
// Panels collapsed and expanded, progress bars in every preset, all standard icons.
void ControlsGallery(const QString &Folder, TColor Background, const QString &Name);

// The real main window in its states, the About window and the task dialogs, light and dark.
void MainWindowGallery(const QString &Folder);
// The main window placed on the screen as at a start, with a package open, and the uninstall
// question, light and dark, named after the screen's scale ("scale-1.5-details-dark.png").
void ScaledGallery(const QString &Folder);
