// Files on the stand-in system: POSIX calls, links refused or kept to themselves wherever the
// program must not be led elsewhere.

#include "Platform.FileErrors.h"
#include "Platform.Files.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString SystemErrorText(int ErrorCode) { return QString::fromLocal8Bit(std::strerror(ErrorCode)); }

[[noreturn]] void RaiseFileError(const QString &FileName, int ErrorCode)
{
    throw EInOutError(SystemErrorText(ErrorCode), FileName, ErrorCode);
}

} // namespace

QString NativePath(const QString &Path)
{
    QString Result = Path;
    Result.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return Result;
}

bool IsMissingFileError(int32_t ErrorCode) { return ErrorCode == ENOENT; }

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
    const int Handle = ::open(Path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | NoFollow);
    if (Handle < 0 && errno == ELOOP && NoFollow)
        RaiseLinkRefused(FileName);
    if (Handle < 0)
        RaiseFileError(FileName, errno);
    struct stat Info
    {
    };
    if (::fstat(Handle, &Info) != 0) {
        const int ErrorCode = errno;
        ::close(Handle);
        RaiseFileError(FileName, ErrorCode);
    }
    if (!S_ISREG(Info.st_mode)) {
        ::close(Handle);
        RaiseNotRegularFile(FileName);
    }
    const bool Whole = MaxCount < 0;
    auto TooLarge = [&] {
        ::close(Handle);
        RaiseFileTooLarge(FileName, SizeLimit);
    };
    if (Whole && Info.st_size > SizeLimit)
        TooLarge();
    // Read straight into the result, sized from the file; a file that grows meanwhile is still
    // read no further than its limit.
    const qint64 Limit = Whole ? SizeLimit + 1 : std::min(MaxCount, SizeLimit + 1);
    QByteArray Bytes;
    Bytes.resize(std::min<qint64>(Limit, std::max<qint64>(Info.st_size, 0) + 1));
    qint64 Filled = 0;
    int ErrorCode = 0;
    while (Filled < Limit) {
        if (Filled == Bytes.size())
            Bytes.resize(std::min(Limit, Filled * 2 + 65536));
        const ssize_t Got = ::read(Handle, Bytes.data() + Filled, Bytes.size() - Filled);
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
    if (Whole && Filled > SizeLimit)
        TooLarge();
    ::close(Handle);
    Bytes.truncate(Filled);
    return Bytes;
}

void WriteFileAnew(const QString &FileName, const QByteArray &Bytes)
{
    const QString Target = NativePath(FileName);
    const qsizetype Slash = Target.lastIndexOf(QLatin1Char('/'));
    const QString Folder = Slash < 0 ? QStringLiteral(".") : Target.left(Slash);
    // mkstemp creates the file exclusively: nothing that stands at its name is ever opened.
    QByteArray Fresh = QFile::encodeName(Folder + QStringLiteral("/.") + Target.mid(Slash + 1) + QStringLiteral(".XXXXXX"));
    const int Handle = ::mkostemp(Fresh.data(), O_CLOEXEC);
    if (Handle < 0)
        RaiseFileError(FileName, errno);
    // What went wrong goes, with the half-made file.
    auto Discard = [&](int ErrorCode) {
        ::unlink(Fresh.constData());
        RaiseFileError(FileName, ErrorCode);
    };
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
    if (::rename(Fresh.constData(), QFile::encodeName(Target).constData()) != 0)
        Discard(errno);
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
    int64_t Total = Info.st_blocks * BlockBytes;
    std::set<std::pair<dev_t, ino_t>> Linked; // files with several names, counted at the first
    std::error_code Error;
    fs::recursive_directory_iterator Entries(fs::path(Root.toStdString()), fs::directory_options::none, Error);
    for (const fs::recursive_directory_iterator End; !Error && Entries != End; Entries.increment(Error)) {
        if (Stop && Stop())
            return std::nullopt;
        if (::lstat(Entries->path().c_str(), &Info) != 0)
            return std::nullopt;
        if (!S_ISDIR(Info.st_mode) && Info.st_nlink > 1 && !Linked.emplace(Info.st_dev, Info.st_ino).second)
            continue;
        Total += Info.st_blocks * BlockBytes;
    }
    if (Error)
        return std::nullopt;
    return Total;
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
