#pragma once
// Files for tests: bytes written to a temporary folder, and picture files made on the spot.

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <filesystem>
#include <system_error>

#ifndef _WIN32
#include <sys/stat.h>
#endif

// Writes the bytes to a file of the folder; its path.
inline QString WriteTestFile(const QTemporaryDir &Dir, const QString &Name, const QByteArray &Bytes)
{
    const QString FileName = Dir.filePath(Name);
    QFile File(FileName);
    if (File.open(QIODevice::WriteOnly | QIODevice::Truncate))
        File.write(Bytes);
    return FileName;
}

// A picture file's bytes: a square of one colour in the given format.
inline QByteArray PictureBytes(QColor Color, const char *Format, int Size = 16)
{
    QImage Image(Size, Size, QImage::Format_ARGB32);
    Image.fill(Color);
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    Image.save(&Buffer, Format);
    return Bytes;
}

// A symbolic link at At to Target (which need not exist); false where it could not be made
// (Windows without the right to make one). Not QFile::link, which makes a shortcut on Windows.
inline bool MakeTestLink(const QString &Target, const QString &At)
{
    std::error_code Error;
    std::filesystem::create_symlink(std::filesystem::path(Target.toStdU16String()), std::filesystem::path(At.toStdU16String()),
                                    Error);
    return !Error;
}

// A FIFO at At; false where the system has none (Windows) or it could not be made.
inline bool MakeTestFifo(const QString &At)
{
#ifdef _WIN32
    (void)At;
    return false;
#else
    return ::mkfifo(QFile::encodeName(At).constData(), 0600) == 0;
#endif
}
