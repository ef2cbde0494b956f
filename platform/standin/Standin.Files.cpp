// Files on the stand-in system: POSIX calls, links refused or kept to themselves wherever the
// program must not be led elsewhere.

#include "Platform.FileErrors.h"
#include "Platform.Files.h"

#include "Platform.Exceptions.h"
#include "Standin.FileDescriptor.h"
#include "Standin.PackageStore.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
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

// What the open file is; an error is raised unless it is a regular file (a FIFO, a device or a
// folder opened in a file's place).
struct stat RegularFileInfo(const TFileDescriptor &File, const QString &FileName)
{
    struct stat Info
    {
    };
    if (::fstat(File.Get(), &Info) != 0)
        RaiseFileError(FileName, errno);
    if (!S_ISREG(Info.st_mode))
        RaiseNotRegularFile(FileName);
    return Info;
}

// Writes all of Bytes; raises EInOutError with the system's reason, and with a full disk's when
// the system takes nothing and names no reason (a write that took nothing would never end).
void WriteAll(const TFileDescriptor &File, const QByteArray &Bytes, const QString &FileName)
{
    for (qint64 Written = 0; Written < Bytes.size();) {
        const ssize_t Done = ::write(File.Get(), Bytes.constData() + Written, static_cast<size_t>(Bytes.size() - Written));
        if (Done < 0 && errno == EINTR)
            continue;
        if (Done <= 0)
            RaiseFileError(FileName, Done < 0 ? errno : ENOSPC);
        Written += Done;
    }
}

} // namespace

QString NativePath(const QString &Path)
{
    QString Result = Path;
    Result.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return Result;
}

bool IsMissingFileError(int32_t ErrorCode) { return ErrorCode == ENOENT; }

TFileErrorKind FileErrorKind(int32_t ErrorCode)
{
    switch (ErrorCode) {
    case ENOENT:
    case ENOTDIR:
        return TFileErrorKind::Missing;
    case EBUSY:
    case ETXTBSY:
    case EWOULDBLOCK:
        return TFileErrorKind::InUse;
    case EACCES:
    case EPERM:
    case EROFS:
        return TFileErrorKind::Denied;
    default:
        return TFileErrorKind::Other;
    }
}

bool FileExists(const QString &FileName)
{
    struct stat Info
    {
    };
    return ::stat(QFile::encodeName(NativePath(FileName)).constData(), &Info) == 0 && !S_ISDIR(Info.st_mode);
}

bool DirectoryExists(const QString &DirName) { return QFileInfo(NativePath(DirName)).isDir(); }

void DeleteFile(const QString &FileName)
{
    const QByteArray Path = QFile::encodeName(NativePath(FileName));
    if (::unlink(Path.constData()) != 0)
        RaiseFileError(FileName, errno);
}

QByteArray ReadFileBytes(const QString &FileName, qint64 MaxCount, qint64 SizeLimit, TLinks Links)
{
    const QByteArray Path = QFile::encodeName(NativePath(FileName));
    const int NoFollow = Links == TLinks::Refuse ? O_NOFOLLOW : 0;
    const TFileDescriptor File(::open(Path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | NoFollow));
    if (!File.Valid() && errno == ELOOP && NoFollow)
        RaiseLinkRefused(FileName);
    if (!File.Valid())
        RaiseFileError(FileName, errno);
    const struct stat Info = RegularFileInfo(File, FileName);
    const bool Whole = MaxCount < 0;
    if (Whole && Info.st_size > SizeLimit)
        RaiseFileTooLarge(FileName, SizeLimit);
    // Read straight into the result, sized from the file; a file that grows meanwhile is still
    // read no further than its limit.
    const qint64 Limit = Whole ? SizeLimit + 1 : std::min(MaxCount, SizeLimit + 1);
    QByteArray Bytes;
    Bytes.resize(std::min<qint64>(Limit, std::max<qint64>(Info.st_size, 0) + 1));
    qint64 Filled = 0;
    while (Filled < Limit) {
        if (Filled == Bytes.size())
            Bytes.resize(std::min(Limit, Filled * 2 + 65536));
        const ssize_t Got = ::read(File.Get(), Bytes.data() + Filled, Bytes.size() - Filled);
        if (Got < 0 && errno == EINTR)
            continue;
        if (Got < 0)
            RaiseFileError(FileName, errno);
        if (Got == 0)
            break;
        Filled += Got;
    }
    if (Whole && Filled > SizeLimit)
        RaiseFileTooLarge(FileName, SizeLimit);
    Bytes.truncate(Filled);
    return Bytes;
}

namespace {

// The permissions a new file gets from the user's file-creation mask, as an editor would make it.
mode_t SharedFileMode()
{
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
    const QString Folder = Slash < 0 ? QStringLiteral(".") : Target.left(Slash);
    mode_t Mode = 0600;
    if (Access == TFileAccess::AsBefore) {
        struct stat Before = {};
        const bool Replaces = ::lstat(QFile::encodeName(Target).constData(), &Before) == 0 && S_ISREG(Before.st_mode);
        Mode = Replaces ? (Before.st_mode & 07777) : SharedFileMode();
    }
    // mkstemp creates the file exclusively: nothing that stands at its name is ever opened.
    QByteArray Fresh = QFile::encodeName(Folder + QStringLiteral("/.") + Target.mid(Slash + 1) + QStringLiteral(".XXXXXX"));
    TFileDescriptor File(::mkostemp(Fresh.data(), O_CLOEXEC));
    if (!File.Valid())
        RaiseFileError(FileName, errno);
    try {
        if (Mode != 0600 && ::fchmod(File.Get(), Mode) != 0)
            RaiseFileError(FileName, errno);
        WriteAll(File, Bytes, FileName);
        // On the disk before it takes the target's name: after a crash the name holds the old
        // bytes or the new ones, never an empty file.
        if (::fsync(File.Get()) != 0 || !File.Close())
            RaiseFileError(FileName, errno);
        if (::rename(Fresh.constData(), QFile::encodeName(Target).constData()) != 0)
            RaiseFileError(FileName, errno);
    } catch (const EInOutError &) {
        // What went wrong goes, with the half-made file.
        File.Close();
        ::unlink(Fresh.constData());
        throw;
    }
}

void MoveFileAside(const QString &FileName, const QString &NewName)
{
    const QByteArray Path = QFile::encodeName(NativePath(FileName));
    {
        const TFileDescriptor File(::open(Path.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
        if (!File.Valid() && errno == ELOOP)
            RaiseLinkRefused(FileName);
        if (!File.Valid())
            RaiseFileError(FileName, errno);
        RegularFileInfo(File, FileName);
        // What was written to it reaches the disk before it is found under its new name.
        if (::fsync(File.Get()) != 0)
            RaiseFileError(FileName, errno);
    }
    if (::rename(Path.constData(), QFile::encodeName(NativePath(NewName)).constData()) != 0)
        RaiseFileError(FileName, errno);
}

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

QString LinkTarget(const QString &Path)
{
    char Buffer[4096];
    const ssize_t Length = ::readlink(QFile::encodeName(NativePath(Path)).constData(), Buffer, sizeof Buffer);
    return Length > 0 ? QFile::decodeName(QByteArray(Buffer, Length)) : QString();
}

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
    const TFileDescriptor File(::open(Path.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    int Flags = 0;
    if (!File.Valid() || ::ioctl(File.Get(), FS_IOC_GETFLAGS, &Flags) != 0)
        Flags = 0;
    return static_cast<unsigned>(Flags);
}

constexpr unsigned Unchangeable = FS_IMMUTABLE_FL | FS_APPEND_FL;

// Why the entry at Path (described by Info) cannot be taken out of its folder (described by
// Parent and ParentFlags); empty when it can.
QString WhyNotRemovable(const QByteArray &Path, const struct stat &Info, const struct stat &Parent, unsigned ParentFlags)
{
    const QString Named = QFile::decodeName(Path);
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
    constexpr int DeepestFolder = 256;
    if (Depth > DeepestFolder)
        return QStringLiteral("%1 lies too deep").arg(QFile::decodeName(Folder));
    const unsigned Flags = InodeFlags(Folder, Info);
    std::error_code Error;
    std::filesystem::directory_iterator Entries(std::filesystem::path(Folder.toStdString()), Error);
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
    const QByteArray ParentPath = Path.left(std::max<qsizetype>(Path.lastIndexOf('/'), 1));
    if (::lstat(Path.constData(), &Info) != 0 || ::lstat(ParentPath.constData(), &Parent) != 0)
        return QStringLiteral("%1 cannot be looked at: %2").arg(NativePath(Folder), SystemErrorText(errno));
    if (QString Why = WhyNotRemovable(Path, Info, Parent, InodeFlags(ParentPath, Parent)); !Why.isEmpty())
        return Why;
    return S_ISDIR(Info.st_mode) ? FolderContentsProblem(Path, Info, 0) : QString();
}

namespace {

// A folder opened as itself below an open folder, never through a link in its place.
TFileDescriptor OpenFolderAt(int Folder, const QByteArray &Name)
{
    return TFileDescriptor(::openat(Folder, Name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// Removes what the open folder holds: folders below it opened as themselves, and links removed
// as themselves. What stays goes to Left.
void EmptyFolderAt(int Folder, const QByteArray &Path, int Depth, TLeftBehind &Left)
{
    constexpr int DeepestFolder = 256;
    if (Depth > DeepestFolder) {
        Left.Add(QFile::decodeName(Path), QStringLiteral("it lies too deep"));
        return;
    }
    TFileDescriptor Listed(::dup(Folder));
    DIR *Entries = Listed.Valid() ? ::fdopendir(Listed.Get()) : nullptr;
    if (!Entries) {
        Left.Add(QFile::decodeName(Path), SystemErrorText(errno));
        return;
    }
    Listed.Release(); // the listing closes it
    const auto CloseEntries = qScopeGuard([Entries] { ::closedir(Entries); });
    while (const dirent *Entry = ::readdir(Entries)) {
        const QByteArray Name(Entry->d_name);
        if (Name == "." || Name == "..")
            continue;
        const QByteArray EntryPath = Path + '/' + Name;
        struct stat Info = {};
        if (::fstatat(Folder, Name.constData(), &Info, AT_SYMLINK_NOFOLLOW) != 0) {
            Left.Add(QFile::decodeName(EntryPath), SystemErrorText(errno));
            continue;
        }
        if (!S_ISDIR(Info.st_mode)) {
            if (::unlinkat(Folder, Name.constData(), 0) != 0)
                Left.Add(QFile::decodeName(EntryPath), SystemErrorText(errno));
            continue;
        }
        const TFileDescriptor Below = OpenFolderAt(Folder, Name);
        if (!Below.Valid()) {
            Left.Add(QFile::decodeName(EntryPath), SystemErrorText(errno));
            continue;
        }
        const qsizetype LeftBefore = Left.Count();
        EmptyFolderAt(Below.Get(), EntryPath, Depth + 1, Left);
        // A folder that kept something says so through what it kept.
        if (::unlinkat(Folder, Name.constData(), AT_REMOVEDIR) != 0 && Left.Count() == LeftBefore)
            Left.Add(QFile::decodeName(EntryPath), SystemErrorText(errno));
    }
}

} // namespace

QString RemoveFolderBelow(const QString &Root, const QString &Path)
{
    const QStringList Levels = NativePath(Path).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QByteArray Shown = QFile::encodeName(NativePath(Root));
    if (Levels.isEmpty())
        return QStringLiteral("%1 is not below the root; nothing is removed.").arg(QFile::decodeName(Shown));
    // The root as the user named it, a link among its folders or not.
    TFileDescriptor At(::open(Shown.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!At.Valid())
        return errno == ENOENT ? QString()
                               : QStringLiteral("%1 cannot be opened: %2").arg(QFile::decodeName(Shown), SystemErrorText(errno));
    // Each folder on the way opened as itself: a link there is never gone through.
    for (qsizetype I = 0; I + 1 < Levels.size(); ++I) {
        const QByteArray Name = QFile::encodeName(Levels[I]);
        Shown += '/' + Name;
        TFileDescriptor Next = OpenFolderAt(At.Get(), Name);
        if (!Next.Valid()) {
            const int ErrorCode = errno;
            struct stat Info = {};
            if (ErrorCode == ENOENT)
                return {};
            if (::fstatat(At.Get(), Name.constData(), &Info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(Info.st_mode))
                return QStringLiteral("%1 is a link (to %2); nothing is removed through it.")
                    .arg(QFile::decodeName(Shown), LinkTarget(QFile::decodeName(Shown)));
            return QStringLiteral("%1 cannot be opened: %2").arg(QFile::decodeName(Shown), SystemErrorText(ErrorCode));
        }
        At = std::move(Next);
    }
    const QByteArray Name = QFile::encodeName(Levels.last());
    Shown += '/' + Name;
    struct stat Info = {};
    if (::fstatat(At.Get(), Name.constData(), &Info, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT
                   ? QString()
                   : QStringLiteral("%1 cannot be looked at: %2").arg(QFile::decodeName(Shown), SystemErrorText(errno));
    TLeftBehind Left;
    if (!S_ISDIR(Info.st_mode)) {
        if (::unlinkat(At.Get(), Name.constData(), 0) != 0) // a link in its place goes as itself
            Left.Add(QFile::decodeName(Shown), SystemErrorText(errno));
    } else if (const TFileDescriptor Folder = OpenFolderAt(At.Get(), Name); !Folder.Valid()) {
        Left.Add(QFile::decodeName(Shown), SystemErrorText(errno));
    } else {
        EmptyFolderAt(Folder.Get(), Shown, 0, Left);
        if (::unlinkat(At.Get(), Name.constData(), AT_REMOVEDIR) != 0 && Left.Empty())
            Left.Add(QFile::decodeName(Shown), SystemErrorText(errno));
    }
    return Left.Empty() ? QString() : Left.Sentence(QFile::decodeName(Shown));
}

TFileLock::TFileLock(QString FileName) : FFileName(std::move(FileName)) {}

TFileLock::~TFileLock()
{
    const TFileDescriptor Lock(static_cast<int>(FHandle)); // the lock goes with the last handle
}

TFileLock::TResult TFileLock::Acquire(int32_t TimeLimit, int32_t Step, const std::function<bool()> &Stop)
{
    if (FHandle < 0) {
        const QByteArray Path = QFile::encodeName(NativePath(FFileName));
        TFileDescriptor File(::open(Path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
        if (!File.Valid())
            RaiseFileError(FFileName, errno);
        struct stat Info = {};
        if (::fstat(File.Get(), &Info) != 0 || !S_ISREG(Info.st_mode))
            throw EInOutError(
                QStringLiteral("\"%1\" is not a regular file; it cannot serve as a lock.").arg(NativePath(FFileName)), FFileName);
        FHandle = File.Release();
    }
    QElapsedTimer Waited;
    Waited.start();
    for (;;) {
        if (::flock(static_cast<int>(FHandle), LOCK_EX | LOCK_NB) == 0)
            return TResult::Locked;
        if (errno != EWOULDBLOCK && errno != EINTR)
            RaiseFileError(FFileName, errno);
        if (Stop && Stop())
            return TResult::Stopped;
        if (Waited.elapsed() >= TimeLimit)
            return TResult::TimedOut;
        ::usleep(static_cast<useconds_t>(std::min<qint64>(Step, std::max<qint64>(TimeLimit - Waited.elapsed(), 1)) * 1000));
    }
}

void RemoveStaleEntry(const QString &FileName)
{
    const QByteArray Path = QFile::encodeName(NativePath(FileName));
    struct stat Info
    {
    };
    if (::lstat(Path.constData(), &Info) != 0) {
        if (errno == ENOENT)
            return;
        RaiseFileError(FileName, errno);
    }
    if (S_ISDIR(Info.st_mode))
        RaiseFolderInTheWay(FileName);
    if (::unlink(Path.constData()) != 0)
        RaiseFileError(FileName, errno);
}

std::optional<int64_t> FolderSizeOnDisk(const QString &Folder, const std::function<bool()> &Stop)
{
    namespace fs = std::filesystem;
    constexpr int64_t BlockBytes = 512; // what st_blocks counts in
    struct stat Info
    {
    };
    const QByteArray Root = QFile::encodeName(NativePath(Folder));
    if (::lstat(Root.constData(), &Info) != 0 || !S_ISDIR(Info.st_mode))
        return std::nullopt;
    // What the files take, as Windows counts a folder's size on disk: folders themselves count
    // nothing there (a small one lives in the file table), so neither do they here.
    int64_t Total = 0;
    std::set<std::pair<dev_t, ino_t>> Linked; // files with several names, counted at the first
    std::error_code Error;
    fs::recursive_directory_iterator Entries(fs::path(Root.toStdString()), fs::directory_options::none, Error);
    for (const fs::recursive_directory_iterator End; !Error && Entries != End; Entries.increment(Error)) {
        if (Stop && Stop())
            return std::nullopt;
        if (::lstat(Entries->path().c_str(), &Info) != 0)
            return std::nullopt;
        if (S_ISDIR(Info.st_mode) || (Info.st_nlink > 1 && !Linked.emplace(Info.st_dev, Info.st_ino).second))
            continue;
        Total += Info.st_blocks * BlockBytes;
    }
    if (Error)
        return std::nullopt;
    return Total;
}

std::optional<TDateTime> FolderCreationTime(const QString &Folder)
{
    // The stand-in's store keeps when each package was installed (a copied store keeps it too);
    // elsewhere the file system's birth time, where it keeps one.
    struct statx Info
    {
    };
    const QByteArray Path = QFile::encodeName(NativePath(Folder));
    if (::statx(AT_FDCWD, Path.constData(), AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_BTIME, &Info) != 0 || !S_ISDIR(Info.stx_mode))
        return std::nullopt;
    if (const std::optional<QDateTime> Stored = StoredInstallDate(Folder))
        return DateTimeFromUnixMSecs(Stored->toMSecsSinceEpoch());
    if (!(Info.stx_mask & STATX_BTIME))
        return std::nullopt;
    return DateTimeFromUnixMSecs(static_cast<qint64>(Info.stx_btime.tv_sec) * 1000 + Info.stx_btime.tv_nsec / 1000000);
}

void AppendToFile(const QString &FileName, const QByteArray &Bytes)
{
    const QByteArray Path = QFile::encodeName(NativePath(FileName));
    // Without following a link and without waiting on a FIFO; what was opened must be a file.
    TFileDescriptor File(::open(Path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    if (!File.Valid() && errno == ELOOP)
        RaiseLinkRefused(FileName);
    if (!File.Valid() && (errno == ENXIO || errno == EISDIR))
        RaiseNotRegularFile(FileName);
    if (!File.Valid())
        RaiseFileError(FileName, errno);
    RegularFileInfo(File, FileName);
    WriteAll(File, Bytes, FileName);
    if (!File.Close())
        RaiseFileError(FileName, errno);
}

QString MakePrivateFolder(const QString &Path, const QString &What)
{
    const QByteArray Native = QFile::encodeName(Path);
    auto Refuse = [&](const QString &Why) -> QString {
        throw EInOutError(QStringLiteral("%1 is not private: %2").arg(What, Why), Path);
    };

    struct stat Info
    {
    };
    if (::lstat(Native.constData(), &Info) != 0) {
        if (errno != ENOENT)
            return Refuse(QString::fromLocal8Bit(std::strerror(errno)));
        if (::mkdir(Native.constData(), 0700) != 0 && errno != EEXIST)
            return Refuse(QString::fromLocal8Bit(std::strerror(errno)));
        if (::lstat(Native.constData(), &Info) != 0)
            return Refuse(QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (S_ISLNK(Info.st_mode))
        return Refuse(QStringLiteral("it is a link"));
    if (!S_ISDIR(Info.st_mode))
        return Refuse(QStringLiteral("it is not a folder"));
    if (Info.st_uid != ::geteuid())
        return Refuse(QStringLiteral("it belongs to another user"));
    // Others who could reach into it could plant what the program then trusts.
    if ((Info.st_mode & 077) != 0)
        return Refuse(QStringLiteral("others have access to it (mode %1); make it private with chmod 700")
                          .arg(Info.st_mode & 0777, 4, 8, QLatin1Char('0')));
    return Path;
}
