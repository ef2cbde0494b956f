#pragma once
// Package logos of our own: a rounded tile in a colour with a short glyph, on transparency.

#include <QColor>
#include <QImage>
#include <QString>

QImage DrawLogo(int Size, const QColor &Tile, const QString &Glyph);

// Writes Base.scale-100.png … Base.scale-400.png (50 to 200 pixels) into Folder.
void WriteScaleVariants(const QString &Folder, const QString &Base, const QColor &Tile, const QString &Glyph);
// Writes one picture in the given format ("png", "jpeg", "gif", "bmp") under the path as given.
void WritePicture(const QString &FileName, const char *Format, const QColor &Tile, const QString &Glyph, int Size = 50);
