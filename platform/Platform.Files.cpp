/*
 * Implements the file layer on POSIX calls. Paths only have their backslashes turned into slashes.
 * Reads can refuse links, and they refuse anything but a regular file within a size limit. Writes
 * go to a fresh hidden file in the target's folder, which is then renamed over the target. Around
 * these sit entry classification by lstat, a check of whether a folder tree could be removed, a
 * polled flock lock and a size-on-disk count. Failures throw EInOutError with strerror's text and
 * errno.
 */
#include "Platform.Files.h"

#include "Platform.Exceptions.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <linux/fs.h>
#include <set>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString SystemErrorText(int ErrorCode) { return QString::fromLocal8Bit(std::strerror(ErrorCode)); }

[[noreturn]] void RaiseFileError(const QString &FileName, int ErrorCode)
{
    throw EInOutError(SystemErrorText(ErrorCode), FileName, ErrorCode);
}

} // namespace

// Only separators change: "C:\a\b" becomes "C:/a/b", with no drive or case handling.
QString NativePath(const QString &Path)
{
    QString Result = Path;
    Result.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return Result;
}

// stat follows links, so a link to a file counts and a dangling link does not; anything but a
// folder counts, FIFOs included.
bool FileExists(const QString &FileName)
{
    struct stat Info {};
    return ::stat(QFile::encodeName(NativePath(FileName)).constData(), &Info) == 0 && !S_ISDIR(Info.st_mode);
}

bool DirectoryExists(const QString &DirName) { return QFileInfo(NativePath(DirName)).isDir(); }

// unlink removes the name itself, so a link goes and its target stays; any failure raises with
// errno.
void DeleteFile(const QString &FileName)
{
    const QByteArray Path = QFile::encodeName(NativePath(FileName));
    if (::unlink(Path.constData()) != 0)
        RaiseFileError(FileName, errno);
}

QStringList ListFiles(const QString &DirName, const QString &Pattern)
{
    return QDir(NativePath(DirName)).entryList({Pattern}, QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
}

QString DecodeText(const QByteArray &Bytes, TEncoding *Encoding)
{
    struct Mark { QByteArray Bytes; QStringConverter::Encoding Converter; TEncoding Encoding; };
    static const Mark Marks[] = {
        {QByteArray("\xEF\xBB\xBF", 3), QStringConverter::Utf8, TEncoding::UTF8},
        {QByteArray("\xFF\xFE", 2), QStringConverter::Utf16LE, TEncoding::Unicode},
        {QByteArray("\xFE\xFF", 2), QStringConverter::Utf16BE, TEncoding::BigEndianUnicode},
    };
    for (const Mark &M : Marks)
        if (Bytes.startsWith(M.Bytes)) {
            if (Encoding)
                *Encoding = M.Encoding;
            QStringDecoder Decoder(M.Converter, QStringConverter::Flag::Default);
            return Decoder.decode(QByteArrayView(Bytes).sliced(M.Bytes.size()));
        }
    if (Encoding)
        *Encoding = TEncoding::Default;
    QStringDecoder Decoder(QStringConverter::System, QStringConverter::Flag::Default);
    return Decoder.decode(Bytes);
}

// CR, LF and CRLF each end one line; a trailing terminator leaves no empty last line, and empty
// text gives an empty list.
QStringList SplitLines(const QString &Text)
{
    QStringList Lines;
    const qsizetype Length = Text.size();
    qsizetype Start = 0;
    for (qsizetype I = 0; I < Length; ++I) {
        const QChar C = Text[I];
        if (C != QLatin1Char('\r') && C != QLatin1Char('\n'))
            continue;
        Lines.append(Text.mid(Start, I - Start));
        if (C == QLatin1Char('\r') && I + 1 < Length && Text[I + 1] == QLatin1Char('\n'))
            ++I;
        Start = I + 1;
    }
    if (Start < Length)
        Lines.append(Text.mid(Start));
    return Lines;
}

QString ByteCount(qint64 Bytes)
{
    return Bytes % (1024 * 1024) == 0 ? QStringLiteral("%1 MiB").arg(Bytes / (1024 * 1024))
                                      : (Bytes % 1024 == 0 ? QStringLiteral("%1 KiB").arg(Bytes / 1024) : QStringLiteral("%1 bytes").arg(Bytes));
}

QByteArray ReadFileBytes(const QString &FileName, qint64 MaxCount, qint64 SizeLimit, TLinks Links)
{
    const QByteArray Path = QFile::encodeName(NativePath(FileName));
    // With TLinks::Refuse, O_NOFOLLOW makes open fail with ELOOP when the last path part is a
    // link, and that failure becomes the link refusal.
    const int NoFollow = Links == TLinks::Refuse ? O_NOFOLLOW : 0;
    // O_NONBLOCK keeps the open of a FIFO with no writer from waiting; fstat below then refuses it
    // as not regular.
    const int Handle = ::open(Path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | NoFollow);
    if (Handle < 0 && errno == ELOOP && NoFollow)
        throw EInOutError(QStringLiteral("\"%1\" is a link, not the file itself; it is not read.").arg(NativePath(FileName)), FileName);
    if (Handle < 0)
        RaiseFileError(FileName, errno);
    struct stat Info {};
    if (::fstat(Handle, &Info) != 0) {
        const int ErrorCode = errno;
        ::close(Handle);
        RaiseFileError(FileName, ErrorCode);
    }
    if (!S_ISREG(Info.st_mode)) {
        ::close(Handle);
        throw EInOutError(QStringLiteral("\"%1\" is not a regular file; it is not read.").arg(NativePath(FileName)), FileName);
    }
    const bool Whole = MaxCount < 0;
    auto TooLarge = [&] {
        ::close(Handle);
        throw EInOutError(QStringLiteral("\"%1\" is larger than %2, the most such a file may hold; it is not read.")
                              .arg(NativePath(FileName), ByteCount(SizeLimit)),
                          FileName);
    };
    // A negative MaxCount means the whole file. Its stated size is checked here, and the byte
    // count is checked again after reading because the file can grow.
    if (Whole && Info.st_size > SizeLimit)
        TooLarge();
    // Read straight into the result, sized from the file; a file that grows meanwhile is still
    // read no further than its limit.
    const qint64 Limit = Whole ? SizeLimit + 1 : std::min(MaxCount, SizeLimit + 1);
    QByteArray Bytes;
    // One byte past the stated size lets the end-of-file read return 0 without a resize: with
    // SizeLimit 1024 and a 10-byte file, the buffer holds 11, 10 bytes are read, then 0 ends the
    // loop.
    Bytes.resize(std::min<qint64>(Limit, std::max<qint64>(Info.st_size, 0) + 1));
    qint64 Filled = 0;
    int ErrorCode = 0;
    while (Filled < Limit) {
        // When the buffer fills, it grows to twice its size plus 64 KiB, never past Limit, so at
        // most SizeLimit+1 bytes are ever read.
        if (Filled == Bytes.size())
            Bytes.resize(std::min(Limit, Filled * 2 + 65536));
        const ssize_t Got = ::read(Handle, Bytes.data() + Filled, Bytes.size() - Filled);
        // An interrupted read is retried; any other error stops the loop and is raised after it,
        // with the handle closed first.
        if (Got < 0 && errno == EINTR)
            continue;
        if (Got < 0)
            ErrorCode = errno;
        if (Got <= 0)
            break;
        Filled += Got;
    }
    if (ErrorCode != 0) {
        ::close(Handle);
        RaiseFileError(FileName, ErrorCode);
    }
    // Filled reaches SizeLimit+1 only when more bytes arrived than allowed; with MaxCount given,
    // nothing is refused and up to Limit bytes come back.
    if (Whole && Filled > SizeLimit)
        TooLarge();
    ::close(Handle);
    Bytes.truncate(Filled);
    return Bytes;
}

QStringList LoadStringsFromFile(const QString &FileName, TEncoding *Encoding, qint64 SizeLimit, TLinks Links)
{
    return SplitLines(DecodeText(ReadFileBytes(FileName, -1, SizeLimit, Links), Encoding));
}

namespace {

// The permissions a new file gets from the user's file-creation mask, as an editor would make it.
mode_t SharedFileMode()
{
    // The Umask line of /proc/self/status is octal: "0027" gives 0666 & ~027 = 0640; if that file
    // cannot be read, 022 gives 0644.
    mode_t Mask = 022;
    QFile Status(QStringLiteral("/proc/self/status"));
    if (Status.open(QIODevice::ReadOnly))
        for (const QByteArray &Line : Status.readAll().split('\n'))
            if (Line.startsWith("Umask:"))
                Mask = static_cast<mode_t>(Line.mid(6).trimmed().toUInt(nullptr, 8));
    return 0666 & ~Mask;
}

} // namespace

void WriteFileAnew(const QString &FileName, const QByteArray &Bytes, TFileAccess Access)
{
    const QString Target = NativePath(FileName);
    const qsizetype Slash = Target.lastIndexOf(QLatin1Char('/'));
    // A name with no slash lives in the current folder; the fresh file must share the target's
    // folder so the rename replaces it in one step.
    const QString Folder = Slash < 0 ? QStringLiteral(".") : Target.left(Slash);
    mode_t Mode = 0600;
    // AsBefore keeps the permission bits of the regular file being replaced, found by lstat so
    // that a link in the way lends nothing, and otherwise uses the umask-based mode; any other
    // access keeps 0600.
    if (Access == TFileAccess::AsBefore) {
        struct stat Before = {};
        const bool Replaces = ::lstat(QFile::encodeName(Target).constData(), &Before) == 0 && S_ISREG(Before.st_mode);
        Mode = Replaces ? (Before.st_mode & 07777) : SharedFileMode();
    }
    // mkstemp creates the file exclusively: nothing that stands at its name is ever opened.
    QByteArray Fresh = QFile::encodeName(Folder + QStringLiteral("/.") + Target.mid(Slash + 1) + QStringLiteral(".XXXXXX"));
    // For "/d/conf.ini" the fresh file is "/d/.conf.ini.XXXXXX" with the X's replaced; it is made
    // at 0600, so fchmod runs only for another mode.
    const int Handle = ::mkostemp(Fresh.data(), O_CLOEXEC);
    if (Handle < 0)
        RaiseFileError(FileName, errno);
    // What went wrong goes, with the half-made file.
    auto Discard = [&](int ErrorCode) {
        ::unlink(Fresh.constData());
        RaiseFileError(FileName, ErrorCode);
    };
    if (Mode != 0600 && ::fchmod(Handle, Mode) != 0) {
        const int ErrorCode = errno;
        ::close(Handle);
        Discard(ErrorCode);
    }
    // A write that returns 0 is taken as a full disk (ENOSPC); an interrupted write is retried.
    for (qint64 Written = 0; Written < Bytes.size();) {
        const ssize_t Put = ::write(Handle, Bytes.constData() + Written, static_cast<size_t>(Bytes.size() - Written));
        if (Put < 0 && errno == EINTR)
            continue;
        if (Put <= 0) {
            const int ErrorCode = Put < 0 ? errno : ENOSPC;
            ::close(Handle);
            Discard(ErrorCode);
        }
        Written += Put;
    }
    if (::close(Handle) != 0)
        Discard(errno);
    // rename replaces whatever entry stands at Target, link or file, without writing through it;
    // the old file stays whole until this succeeds.
    if (::rename(Fresh.constData(), QFile::encodeName(Target).constData()) != 0)
        Discard(errno);
}

// lstat reports a link as Link, never as its target's kind; any lstat failure gives None.
TEntryKind EntryKind(const QString &Path)
{
    struct stat Info = {};
    if (::lstat(QFile::encodeName(NativePath(Path)).constData(), &Info) != 0)
        return TEntryKind::None;
    if (S_ISLNK(Info.st_mode))
        return TEntryKind::Link;
    if (S_ISDIR(Info.st_mode))
        return TEntryKind::Folder;
    return S_ISREG(Info.st_mode) ? TEntryKind::File : TEntryKind::Other;
}

// Empty when the path is no link or cannot be read; readlink adds no terminator, so its returned
// length bounds the text.
QString LinkTarget(const QString &Path)
{
    char Buffer[4096];
    const ssize_t Length = ::readlink(QFile::encodeName(NativePath(Path)).constData(), Buffer, sizeof Buffer);
    return Length > 0 ? QFile::decodeName(QByteArray(Buffer, Length)) : QString();
}

// Both paths resolve links and must exist. The folder plus a slash must start the result, so
// "/a/bc" is not inside "/a/b", and the folder is not inside itself.
QString RealPathInside(const QString &Folder, const QString &Path)
{
    const QString RealFolder = QFileInfo(NativePath(Folder)).canonicalFilePath();
    const QString RealPath = QFileInfo(NativePath(Path)).canonicalFilePath();
    if (RealFolder.isEmpty() || RealPath.isEmpty() || !RealPath.startsWith(RealFolder + QLatin1Char('/')))
        return {};
    return RealPath;
}

namespace {

// The inode flags of a file or folder (immutable, append only); 0 where they cannot be read.
// Only files and folders are opened, so no FIFO or device is ever touched.
unsigned InodeFlags(const QByteArray &Path, const struct stat &Info)
{
    if (!S_ISREG(Info.st_mode) && !S_ISDIR(Info.st_mode))
        return 0;
    // O_NOFOLLOW makes the open fail if a link now stands at Path; any failure reads as no flags.
    const int Handle = ::open(Path.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (Handle < 0)
        return 0;
    int Flags = 0;
    if (::ioctl(Handle, FS_IOC_GETFLAGS, &Flags) != 0)
        Flags = 0;
    ::close(Handle);
    return static_cast<unsigned>(Flags);
}

constexpr unsigned Unchangeable = FS_IMMUTABLE_FL | FS_APPEND_FL;

// Why the entry at Path (described by Info) cannot be taken out of its folder (described by
// Parent and ParentFlags); empty when it can.
QString WhyNotRemovable(const QByteArray &Path, const struct stat &Info, const struct stat &Parent, unsigned ParentFlags)
{
    const QString Named = QFile::decodeName(Path);
    // The checks run in this order. An immutable or append-only folder or entry stops even root,
    // and root skips the permission tests. Other users need write and search on the folder, and in
    // a sticky folder must own the entry or the folder.
    if (ParentFlags & Unchangeable)
        return QStringLiteral("the folder of %1 is marked unchangeable").arg(Named);
    if (InodeFlags(Path, Info) & Unchangeable)
        return QStringLiteral("%1 is marked unchangeable").arg(Named);
    if (::geteuid() == 0)
        return {};
    const QByteArray ParentPath = Path.left(Path.lastIndexOf('/'));
    if (::access(ParentPath.isEmpty() ? "/" : ParentPath.constData(), W_OK | X_OK) != 0)
        return QStringLiteral("%1 is in a folder the user may not change").arg(Named);
    if ((Parent.st_mode & S_ISVTX) && Info.st_uid != ::geteuid() && Parent.st_uid != ::geteuid())
        return QStringLiteral("%1 belongs to another user").arg(Named);
    return {};
}

QString FolderContentsProblem(const QByteArray &Folder, const struct stat &Info, int Depth)
{
    // Past 256 levels the walk stops and reports a problem.
    constexpr int DeepestFolder = 256;
    if (Depth > DeepestFolder)
        return QStringLiteral("%1 lies too deep").arg(QFile::decodeName(Folder));
    const unsigned Flags = InodeFlags(Folder, Info);
    std::error_code Error;
    std::filesystem::directory_iterator Entries(std::filesystem::path(Folder.toStdString()), Error);
    // Entries are checked one by one, and the first problem ends the walk. Subfolders are entered
    // by lstat's verdict, so a link to a folder is not followed.
    for (const std::filesystem::directory_iterator End; !Error && Entries != End; Entries.increment(Error)) {
        const QByteArray Path = QByteArray::fromStdString(Entries->path().string());
        struct stat Entry = {};
        if (::lstat(Path.constData(), &Entry) != 0)
            return QStringLiteral("%1 cannot be looked at: %2").arg(QFile::decodeName(Path), SystemErrorText(errno));
        if (QString Why = WhyNotRemovable(Path, Entry, Info, Flags); !Why.isEmpty())
            return Why;
        if (S_ISDIR(Entry.st_mode))
            if (QString Why = FolderContentsProblem(Path, Entry, Depth + 1); !Why.isEmpty())
                return Why;
    }
    if (Error)
        return QStringLiteral("%1 cannot be read: %2")
            .arg(QFile::decodeName(Folder), QString::fromLocal8Bit(Error.message().c_str()));
    return {};
}

} // namespace

QString FolderRemovalProblem(const QString &Folder)
{
    const QByteArray Path = QFile::encodeName(NativePath(Folder));
    struct stat Info = {}, Parent = {};
    // The folder of "/a/b" is "/a"; for "/b" the slash at index 0 still leaves "/".
    const QByteArray ParentPath = Path.left(std::max<qsizetype>(Path.lastIndexOf('/'), 1));
    if (::lstat(Path.constData(), &Info) != 0 || ::lstat(ParentPath.constData(), &Parent) != 0)
        return QStringLiteral("%1 cannot be looked at: %2").arg(NativePath(Folder), SystemErrorText(errno));
    // The folder itself must be removable from its parent before its contents are searched; a
    // non-folder needs only that check.
    if (QString Why = WhyNotRemovable(Path, Info, Parent, InodeFlags(ParentPath, Parent)); !Why.isEmpty())
        return Why;
    return S_ISDIR(Info.st_mode) ? FolderContentsProblem(Path, Info, 0) : QString();
}

TFileLock::TFileLock(QString FileName) : FFileName(std::move(FileName)) {}

TFileLock::~TFileLock()
{
    if (FHandle >= 0)
        ::close(static_cast<int>(FHandle)); // the lock goes with the last handle
}

TFileLock::TResult TFileLock::Acquire(int32_t TimeLimit, int32_t Step, const std::function<bool()> &Stop)
{
    if (FHandle < 0) {
        const QByteArray Path = QFile::encodeName(NativePath(FFileName));
        // The lock file is made if missing, private to the user, and never opened through a link
        // at the name; a non-regular file is refused below.
        const int Handle = ::open(Path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        if (Handle < 0)
            RaiseFileError(FFileName, errno);
        struct stat Info = {};
        if (::fstat(Handle, &Info) != 0 || !S_ISREG(Info.st_mode)) {
            ::close(Handle);
            throw EInOutError(
                QStringLiteral("\"%1\" is not a regular file; it cannot serve as a lock.").arg(NativePath(FFileName)), FFileName);
        }
        // The handle is kept for later calls and for the destructor, since the flock lock lasts as
        // long as the handle is open.
        FHandle = Handle;
    }
    QElapsedTimer Waited;
    Waited.start();
    for (;;) {
        // flock is tried without waiting; EWOULDBLOCK means another holder and EINTR a retry,
        // while anything else raises.
        if (::flock(static_cast<int>(FHandle), LOCK_EX | LOCK_NB) == 0)
            return TResult::Locked;
        if (errno != EWOULDBLOCK && errno != EINTR)
            RaiseFileError(FFileName, errno);
        if (Stop && Stop())
            return TResult::Stopped;
        // With TimeLimit 1000 and Step 50, the loop sleeps 50 ms a round, and the last sleep is
        // cut to what is left (at least 1 ms); TimeLimit 0 tries once.
        if (Waited.elapsed() >= TimeLimit)
            return TResult::TimedOut;
        ::usleep(static_cast<useconds_t>(std::min<qint64>(Step, std::max<qint64>(TimeLimit - Waited.elapsed(), 1)) * 1000));
    }
}

void RemoveStaleEntry(const QString &FileName)
{
    const QByteArray Path = QFile::encodeName(NativePath(FileName));
    struct stat Info {};
    // A missing entry is already gone and counts as done; other lstat failures raise.
    if (::lstat(Path.constData(), &Info) != 0) {
        if (errno == ENOENT)
            return;
        RaiseFileError(FileName, errno);
    }
    if (S_ISDIR(Info.st_mode))
        throw EInOutError(QStringLiteral("\"%1\" is a folder where a file is to be made.").arg(NativePath(FileName)), FileName);
    // Anything but a folder is unlinked by name, so a link goes and its target stays.
    if (::unlink(Path.constData()) != 0)
        RaiseFileError(FileName, errno);
}

QByteArray EncodeText(const QString &Text, TEncoding Encoding)
{
    switch (Encoding) {
    case TEncoding::UTF8:
        return QByteArray("\xEF\xBB\xBF", 3) + Text.toUtf8();
    case TEncoding::Unicode: {
        QStringEncoder Encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
        return Encoder.encode(Text);
    }
    case TEncoding::BigEndianUnicode: {
        QStringEncoder Encoder(QStringConverter::Utf16BE, QStringConverter::Flag::WriteBom);
        return Encoder.encode(Text);
    }
    case TEncoding::Default:
        break;
    }
    QStringEncoder Encoder(QStringConverter::System);
    return Encoder.encode(Text);
}

void SaveStringsToFile(const QString &FileName, const QStringList &Lines, TEncoding Encoding)
{
    auto Refuse = [&](const QString &Why) {
        throw EInOutError(QStringLiteral("Cannot save \"%1\": %2").arg(NativePath(FileName), Why), FileName);
    };
    // The entry at the name is checked with lstat before writing, so a link, folder or special
    // file there is refused and never written through.
    switch (EntryKind(FileName)) {
    case TEntryKind::Link:
        Refuse(QStringLiteral("it is a link (to \"%1\"), and nothing is written through a link").arg(LinkTarget(FileName)));
        break;
    case TEntryKind::Folder:
        Refuse(QStringLiteral("it is a folder"));
        break;
    case TEntryKind::Other:
        Refuse(QStringLiteral("it is not a regular file"));
        break;
    case TEntryKind::None:
    case TEntryKind::File:
        break;
    }
    QString Text;
    // Each line, the last too, ends in CRLF: the lines a and b become "a\r\nb\r\n".
    for (const QString &Line : Lines)
        Text += Line + QLatin1String("\r\n");
    try {
        // A short write (a full disk, a size limit) is a failure too: the target stays as it was.
        WriteFileAnew(FileName, EncodeText(Text, Encoding), TFileAccess::AsBefore);
    } catch (const EInOutError &E) {
        Refuse(E.Message);
    }
}

std::optional<int64_t> FolderSizeOnDisk(const QString &Folder, const std::function<bool()> &Stop)
{
    namespace fs = std::filesystem;
    constexpr int64_t BlockBytes = 512; // what st_blocks counts in
    struct stat Info {};
    const QByteArray Root = QFile::encodeName(NativePath(Folder));
    // Only a real folder is measured; a link to one or a missing path gives nullopt, as do a Stop
    // request and any entry or iteration failure below.
    if (::lstat(Root.constData(), &Info) != 0 || !S_ISDIR(Info.st_mode))
        return std::nullopt;
    int64_t Total = Info.st_blocks * BlockBytes;
    std::set<std::pair<dev_t, ino_t>> Linked; // files with several names, counted at the first
    std::error_code Error;
    // With directory_options::none, links to folders are not followed, so each entry is counted
    // once, where it lies.
    fs::recursive_directory_iterator Entries(fs::path(Root.toStdString()), fs::directory_options::none, Error);
    for (const fs::recursive_directory_iterator End; !Error && Entries != End; Entries.increment(Error)) {
        if (Stop && Stop())
            return std::nullopt;
        if (::lstat(Entries->path().c_str(), &Info) != 0)
            return std::nullopt;
        // A file with several names counts only at its first device and inode pair; two names of a
        // 4 KiB file add 4096 bytes once.
        if (!S_ISDIR(Info.st_mode) && Info.st_nlink > 1 && !Linked.emplace(Info.st_dev, Info.st_ino).second)
            continue;
        Total += Info.st_blocks * BlockBytes;
    }
    if (Error)
        return std::nullopt;
    return Total;
}
