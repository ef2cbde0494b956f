#pragma once
// What a file is, from its first bytes, whatever its name says (pictures are loaded by it in
// Tesk.FileKind.Pictures.h).

#include "Platform.Exceptions.h"

#include <QString>
#include <QStringList>

#include <cstdint>

enum class TFileKind : uint8_t {
    fkNone = 1, fkBitmap, fkPNG, fkJPEG, fkGIF, fkHEIC, fkTIFF, fkMP3, fkMP4, fkMatroska, fkFLAC, fkMIDI, fkOgg,
    fkSunAudio, fkM3U, fkExecutable, fkCompoundFile, fkZIP, fkGzip, fk7z, fkCabinet, fkTar, fkRAR, fkLzip, fkISO,
    fkPDF, fkWindowsHelp, fkCompiledHelp
};

// The first MaxCount bytes of the file (all for -1), each as two upper-case hex digits.
// Raises the file system's error when the file cannot be read.
QStringList ReadFileSignature(const QString &FileName, int32_t MaxCount);
bool MatchesSignature(const QString &HexText, const QStringList &Signatures);
TFileKind DetectFileKind(const QString &FileName);
