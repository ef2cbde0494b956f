#pragma once
// Files and text as the program sees them. Paths may use `\` or `/` as separators.

#include "Platform.Exceptions.h"

#include <QString>
#include <QStringList>

#include <QtGlobal>

// The path with every `\` turned into the separator of this system.
QString NativePath(const QString &Path);

// True when something that is not a folder exists at the path; links are followed.
bool FileExists(const QString &FileName);
bool DirectoryExists(const QString &DirName);

// Deletes a file; raises EInOutError with the system's text and the path when that fails.
void DeleteFile(const QString &FileName);

// Names (not paths) of the entries of a folder matching a wildcard pattern such as "*.png".
QStringList ListFiles(const QString &DirName, const QString &Pattern);

// The most a whole-file read takes unless its caller states its own limit: far above any file
// the program reads, far below what would strain the memory of the machine.
constexpr qint64 DefaultFileSizeLimit = 64 * 1024 * 1024;

// The first MaxCount bytes of a file (all of it for -1). The file is opened without blocking (a
// FIFO or a device never hangs the read) and must be a regular file; a whole read refuses a
// file larger than SizeLimit. Raises EInOutError with the system's text when the file cannot be
// opened or read, and with a text naming the file (and the limit) when it is refused.
QByteArray ReadFileBytes(const QString &FileName, qint64 MaxCount = -1, qint64 SizeLimit = DefaultFileSizeLimit);

enum class TEncoding { Default, UTF8, Unicode, BigEndianUnicode };

// Loads a text file as lines. The byte-order mark picks the encoding (UTF-16 LE, UTF-16 BE,
// UTF-8), else the system code page. Lines end at CR LF, LF or CR; a break at the very end
// adds no empty line. Raises EInOutError when the file cannot be read.
// Encoding, when given, receives the encoding the text was read in; SizeLimit as for ReadFileBytes.
QStringList LoadStringsFromFile(const QString &FileName, TEncoding *Encoding = nullptr, qint64 SizeLimit = DefaultFileSizeLimit);
QStringList SplitLines(const QString &Text);
QString DecodeText(const QByteArray &Bytes, TEncoding *Encoding = nullptr);

// Saves lines, each ended by CR LF, in the given encoding; UTF-8 and the UTF-16 forms
// begin with their byte-order mark. The text goes to a new file beside the target, which then
// takes the target's place: a save that fails leaves what was there as it was. Raises
// EInOutError when the file cannot be written.
void SaveStringsToFile(const QString &FileName, const QStringList &Lines, TEncoding Encoding);
QByteArray EncodeText(const QString &Text, TEncoding Encoding);
