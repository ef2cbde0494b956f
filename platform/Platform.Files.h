#pragma once
// Files and text as the program sees them. Paths may use `\` or `/` as separators.

#include "Platform.Clock.h"
#include "Platform.Exceptions.h"

#include <QString>
#include <QStringList>

#include <QtGlobal>

#include <functional>
#include <optional>

// The path with every separator turned into the one of this system (`\` on Windows, `/` elsewhere).
QString NativePath(const QString &Path);

// True when something that is not a folder exists at the path; links are followed.
bool FileExists(const QString &FileName);
bool DirectoryExists(const QString &DirName);

// Deletes a file; raises EInOutError with the system's text and the path when that fails.
void DeleteFile(const QString &FileName);

// Whether the error code of an EInOutError says that the file (or a folder on its path) is missing.
bool IsMissingFileError(int32_t ErrorCode);

// What the error code of an EInOutError says, as far as the user can do something about it: the
// file or a folder on its path is missing, another program holds the file, or the user may not.
enum class TFileErrorKind { Missing, InUse, Denied, Other };
TFileErrorKind FileErrorKind(int32_t ErrorCode);

// Names (not paths) of the entries of a folder matching a wildcard pattern such as "*.png".
QStringList ListFiles(const QString &DirName, const QString &Pattern);

// The most a whole-file read takes unless its caller states its own limit: far above any file
// the program reads, far below what would strain the memory of the machine.
constexpr qint64 DefaultFileSizeLimit = 64 * 1024 * 1024;

// Whether a read goes through a link at the path: files the user chose are followed; a file the
// program expects a helper to have made (the package list) must be that file itself.
enum class TLinks { Follow, Refuse };

// The first MaxCount bytes of a file (all of it for -1). The file is opened without blocking (a
// FIFO or a device never hangs the read) and must be a regular file; a whole read refuses a
// file larger than SizeLimit. Raises EInOutError with the system's text when the file cannot be
// opened or read, and with a text naming the file (and the limit) when it is refused.
QByteArray ReadFileBytes(const QString &FileName, qint64 MaxCount = -1, qint64 SizeLimit = DefaultFileSizeLimit,
                         TLinks Links = TLinks::Follow);

// Who may read a file made anew: the user alone, or whoever could read the file it replaces
// (everyone the user's file-creation mask lets in, when there was none).
enum class TFileAccess { Private, AsBefore };

// Writes Bytes to a file made anew beside the target, which then takes the target's name: what
// stood there (an old file, a link, a FIFO) is replaced, never written through or into. Raises
// EInOutError, with the system's reason (a full disk says so), when it cannot be done; the
// target is then as it was.
// The new file's bytes reach the disk before it takes the name, so after a crash or a power loss
// the name holds the old bytes or the new ones, never an empty file.
void WriteFileAnew(const QString &FileName, const QByteArray &Bytes, TFileAccess Access = TFileAccess::Private);

// Gives a file (never a link in its place) a new name, replacing what stands there, once its
// bytes have reached the disk: after a crash it is whole under one name or the other. Raises
// EInOutError with the system's reason.
void MoveFileAside(const QString &FileName, const QString &NewName);

// What stands at a path, the last part of it not followed when it is a link.
enum class TEntryKind { None, File, Folder, Link, Other /* a FIFO, a device, a socket */ };
TEntryKind EntryKind(const QString &Path);
// Where a link points, as it is written; empty for anything that is no link.
QString LinkTarget(const QString &Path);

// The real path (links and ".." resolved) of what Path names, when that lies inside Folder (links
// of the folder's own path resolved too); empty when it lies elsewhere or does not exist.
QString RealPathInside(const QString &Folder, const QString &Path);

// Why the folder and everything in it could not all be removed now (an entry the user may not
// remove, one marked immutable), naming the first such entry; empty when all of it can go.
// Links are looked at as themselves, never followed.
QString FolderRemovalProblem(const QString &Folder);

// Removes the folder Path names below Root (its parts separated by either separator) and all it
// holds, never through a link: a link at a folder on the way is refused, and nothing is removed
// then; a link in the folder's place, or inside it, goes as itself. Root itself is taken as the
// user named it. Empty when all of it went (or there was nothing); else what was left, or why
// nothing was removed, in a sentence that names the entries.
QString RemoveFolderBelow(const QString &Root, const QString &Path);

// A lock that processes take on a file to take turns at something, held until the object goes
// (or the process ends). The lock file is made (readable by the user alone) when missing, and
// must be a regular file.
class TFileLock
{
public:
    explicit TFileLock(QString FileName);
    ~TFileLock();
    TFileLock(const TFileLock &) = delete;
    TFileLock &operator=(const TFileLock &) = delete;

    enum class TResult { Locked, TimedOut, Stopped };
    // Waits for the lock at most TimeLimit milliseconds, trying every Step, and stops waiting as
    // soon as Stop (when set) says so. Raises EInOutError when the lock file cannot be opened.
    TResult Acquire(int32_t TimeLimit, int32_t Step, const std::function<bool()> &Stop = nullptr);

private:
    QString FFileName;
    qintptr FHandle = -1;
};

// Clears the way for a file to be made at the path: whatever entry is there (a file, a link, a
// FIFO) goes, never what a link points to; a file marked read-only goes too when the user may
// clear the mark. Raises EInOutError for a folder or when it cannot go.
void RemoveStaleEntry(const QString &FileName);

// What the files of a folder and everything below it take on disk, in bytes (allocated blocks),
// as Windows counts a folder's size on disk: folders count nothing themselves, links are counted
// as themselves and never followed, a file with several hard links in the folder once. Empty
// when anything below it cannot be read (then no number would be right), or when Stop (checked
// between entries) asks to end.
std::optional<int64_t> FolderSizeOnDisk(const QString &Folder, const std::function<bool()> &Stop = nullptr);

// When the folder was made, as the system keeps it (on Windows its creation time; the stand-in
// keeps an installed package's with the package); empty when that cannot be told. The folder is
// looked at itself, not through a link in its place.
std::optional<TDateTime> FolderCreationTime(const QString &Folder);

// Adds Bytes at the end of a file, which is made (readable by the user alone) when missing. Only
// a regular file is written: a link in its place is refused, never followed, and so is anything
// that is no file (a FIFO, a device, a folder); raises EInOutError with the reason then, or with
// the system's text when the write fails.
void AppendToFile(const QString &FileName, const QByteArray &Bytes);

// A folder that only the user may reach into, made (without its parents) when missing; returns
// its path. What stands there otherwise is refused, never followed or put right: raises
// EInOutError "What is not private: why" when the entry is a link, is not a folder, belongs to
// another user or lets others in (on Windows, where the folder's access list decides, a link or
// something other than a folder).
QString MakePrivateFolder(const QString &Path, const QString &What);

enum class TEncoding { Default, UTF8, Unicode, BigEndianUnicode };

// Loads a text file as lines. The byte-order mark picks the encoding (UTF-16 LE, UTF-16 BE,
// UTF-8), else the system code page. Lines end at CR LF, LF or CR; a break at the very end
// adds no empty line. Raises EInOutError when the file cannot be read.
// Encoding, when given, receives the encoding the text was read in; SizeLimit as for ReadFileBytes.
QStringList LoadStringsFromFile(const QString &FileName, TEncoding *Encoding = nullptr, qint64 SizeLimit = DefaultFileSizeLimit,
                                TLinks Links = TLinks::Follow);
QStringList SplitLines(const QString &Text);
QString DecodeText(const QByteArray &Bytes, TEncoding *Encoding = nullptr);

// Saves lines, each ended by CR LF, in the given encoding; UTF-8 and the UTF-16 forms
// begin with their byte-order mark. The text goes to a new file beside the target, which then
// takes the target's place: a save that fails leaves what was there as it was. A link in the
// target's place is refused, never written through, and so is anything that is no file (a
// FIFO, a device). Raises EInOutError, with the system's reason, when the file cannot be written.
void SaveStringsToFile(const QString &FileName, const QStringList &Lines, TEncoding Encoding);
QByteArray EncodeText(const QString &Text, TEncoding Encoding);
