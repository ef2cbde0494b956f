// pakvista-gallery FOLDER [--scaled]: renders the program's windows and controls into PNG
// pictures; with --scaled, only the main window and a dialog as placed on the screen at its
// scale (QT_SCALE_FACTOR).

#include "Gallery.h"
#include "Lumo.ThemeManager.h"
#include "Toolkit.Application.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

bool SaveShot(const QImage &Image, const QString &Folder, const QString &Name)
{
    const QString FileName = Folder + QLatin1Char('/') + Name;
    const bool Saved = Image.save(FileName, "png");
    std::printf("%s %s\n", Saved ? "wrote" : "could not write", qPrintable(FileName));
    return Saved;
}

int main(int argc, char *argv[])
{
    QApplication Qt(argc, argv);
    TApplication App;
    const QStringList Arguments = QApplication::arguments();
    const QString Folder = Arguments.size() > 1 ? Arguments[1] : QStringLiteral("build/snapshots");
    QDir().mkpath(Folder);
    InitializeTheme();
    if (Arguments.contains(QStringLiteral("--scaled"))) { // the windows at the screen's scale only
        ScaledGallery(Folder);
        FinalizeTheme();
        return 0;
    }
    ThemeGallery(Folder);
    ButtonGallery(Folder, 0xF3F3F3, QStringLiteral("buttons-light.png"));
    ButtonGallery(Folder, 0x202020, QStringLiteral("buttons-dark.png"));
    DialogGallery(Folder, clWindow, QStringLiteral("dialogs-light.png"));
    DialogGallery(Folder, 0x202020, QStringLiteral("dialogs-dark.png"));
    ControlsGallery(Folder, 0xF3F3F3, QStringLiteral("controls-light.png"));
    ControlsGallery(Folder, 0x202020, QStringLiteral("controls-dark.png"));
    MainWindowGallery(Folder);
    FinalizeTheme();
    return 0;
}
