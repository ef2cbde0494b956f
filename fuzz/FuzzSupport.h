#pragma once
// What the fuzz targets share: the input as bytes, a private folder for inputs that must be
// files, and a check that stops the run with a message when an invariant fails.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

inline QByteArray InputBytes(const uint8_t *Data, size_t Size)
{
    return QByteArray(reinterpret_cast<const char *>(Data), static_cast<qsizetype>(Size));
}

// Writes the input into a file of a folder that lives as long as the run.
inline QString InputFile(const QString &Name, const QByteArray &Bytes)
{
    static QTemporaryDir Folder;
    const QString FileName = Folder.filePath(Name);
    QFile File(FileName);
    if (!File.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    File.write(Bytes);
    return FileName;
}

inline void Check(bool Holds, const char *What)
{
    if (Holds)
        return;
    std::fprintf(stderr, "invariant broken: %s\n", What);
    std::abort();
}
