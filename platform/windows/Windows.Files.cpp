// Files on Windows: the Win32 file functions, with reparse points (symbolic links, junctions)
// refused or kept to themselves wherever the program must not be led elsewhere.

#include "Platform.FileErrors.h"
#include "Platform.Files.h"
#include "Windows.Win32.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <winioctl.h>

#include <set>
#include <tuple>
#include <utility>
#include <vector>

namespace {

[[noreturn]] void RaiseFileError(const QString &FileName, DWORD ErrorCode)
{
    throw EInOutError(Win32ErrorText(ErrorCode), FileName, static_cast<int32_t>(ErrorCode));
}

// Opens an existing entry for reading its attributes, or its bytes too. Folders open as well
// (backup semantics), so the caller can tell what it found; with OwnEntry a reparse point is
// opened itself instead of what it leads to.
THandle OpenEntry(const QString &Path, DWORD Access, bool OwnEntry)
{
    const DWORD Flags = FILE_FLAG_BACKUP_SEMANTICS | (OwnEntry ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
    return THandle(::CreateFileW(WideText(Path), Access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, Flags, nullptr));
}

// The folder and the name of a path, split at its last separator.
std::pair<QString, QString> SplitFolderAndName(const QString &Path)
{
    const qsizetype Separator = Path.lastIndexOf(QLatin1Char('\\'));
    if (Separator < 0)
        return {QStringLiteral("."), Path};
    return {Path.left(Separator), Path.mid(Separator + 1)};
}

// The path Windows resolves an open entry to (links followed to their end), without the "\\?\"
// it starts with; empty when it cannot be told.
QString FinalPath(const THandle &Entry)
{
    std::vector<wchar_t> Buffer(MAX_PATH);
    for (;;) {
        const DWORD Length =
            ::GetFinalPathNameByHandleW(Entry.Get(), Buffer.data(), static_cast<DWORD>(Buffer.size()), FILE_NAME_NORMALIZED);
        if (Length == 0)
            return {};
        if (Length < Buffer.size()) {
            QString Path = FromWide(Buffer.data(), Length);
            if (Path.startsWith(QLatin1String("\\\\?\\UNC\\")))
                return QStringLiteral("\\\\") + Path.mid(8);
            return Path.startsWith(QLatin1String("\\\\?\\")) ? Path.mid(4) : Path;
        }
        Buffer.resize(Length + 1);
    }
}

// Opens a file for writing (Disposition: OPEN_EXISTING, or OPEN_ALWAYS to make it) as itself: a
// reparse point in its place is opened as the link, then refused, and so is anything that is no
// regular file on a disk.
THandle OpenRegularFile(const QString &FileName, DWORD Access, DWORD Disposition)
{
    THandle File(::CreateFileW(WideText(Win32Path(FileName)), Access | FILE_READ_ATTRIBUTES,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, Disposition,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!File.Valid())
        RaiseFileError(FileName, ::GetLastError());
    FILE_ATTRIBUTE_TAG_INFO Tag{};
    if (!::GetFileInformationByHandleEx(File.Get(), FileAttributeTagInfo, &Tag, sizeof(Tag)))
        RaiseFileError(FileName, ::GetLastError());
    if (Tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        RaiseLinkRefused(FileName);
    if (::GetFileType(File.Get()) != FILE_TYPE_DISK || (Tag.FileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        RaiseNotRegularFile(FileName);
    return File;
}

// Writes all of Bytes; raises EInOutError with the system's reason, and with a full disk's when
// the system takes nothing and names no reason (a write that took nothing would never end).
void WriteAll(const THandle &File, const QByteArray &Bytes, const QString &FileName)
{
    for (qint64 Written = 0; Written < Bytes.size();) {
        const DWORD Wanted = static_cast<DWORD>(std::min<qint64>(Bytes.size() - Written, 1 << 30));
        DWORD Done = 0;
        if (!::WriteFile(File.Get(), Bytes.constData() + Written, Wanted, &Done, nullptr))
            RaiseFileError(FileName, ::GetLastError());
        if (Done == 0)
            RaiseFileError(FileName, ERROR_DISK_FULL);
        Written += Done;
    }
}

} // namespace

QString NativePath(const QString &Path) { return QDir::toNativeSeparators(Path); }

bool IsMissingFileError(int32_t ErrorCode) { return ErrorCode == ERROR_FILE_NOT_FOUND || ErrorCode == ERROR_PATH_NOT_FOUND; }

TFileErrorKind FileErrorKind(int32_t ErrorCode)
{
    switch (ErrorCode) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
        return TFileErrorKind::Missing;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return TFileErrorKind::InUse;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
        return TFileErrorKind::Denied;
    default:
        return TFileErrorKind::Other;
    }
}

bool FileExists(const QString &FileName)
{
    const THandle Entry = OpenEntry(Win32Path(FileName), FILE_READ_ATTRIBUTES, false);
    BY_HANDLE_FILE_INFORMATION Info{};
    return Entry.Valid() && ::GetFileInformationByHandle(Entry.Get(), &Info)
           && !(Info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(const QString &DirName)
{
    const THandle Entry = OpenEntry(Win32Path(DirName), FILE_READ_ATTRIBUTES, false);
    BY_HANDLE_FILE_INFORMATION Info{};
    return Entry.Valid() && ::GetFileInformationByHandle(Entry.Get(), &Info)
           && (Info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

void DeleteFile(const QString &FileName)
{
    if (!::DeleteFileW(WideText(Win32Path(FileName))))
        RaiseFileError(FileName, ::GetLastError());
}

QByteArray ReadFileBytes(const QString &FileName, qint64 MaxCount, qint64 SizeLimit, TLinks Links)
{
    const QString Path = Win32Path(FileName);
    const THandle File = OpenEntry(Path, GENERIC_READ, Links == TLinks::Refuse);
    if (!File.Valid())
        RaiseFileError(FileName, ::GetLastError());
    FILE_ATTRIBUTE_TAG_INFO Tag{};
    if (!::GetFileInformationByHandleEx(File.Get(), FileAttributeTagInfo, &Tag, sizeof(Tag)))
        RaiseFileError(FileName, ::GetLastError());
    if (Links == TLinks::Refuse && (Tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
        RaiseLinkRefused(FileName);
    // A pipe or a device is not read: only a file on a disk, never a folder.
    if (::GetFileType(File.Get()) != FILE_TYPE_DISK || (Tag.FileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        RaiseNotRegularFile(FileName);
    LARGE_INTEGER Size{};
    if (!::GetFileSizeEx(File.Get(), &Size))
        RaiseFileError(FileName, ::GetLastError());

    const bool Whole = MaxCount < 0;
    if (Whole && Size.QuadPart > SizeLimit)
        RaiseFileTooLarge(FileName, SizeLimit);
    // Read straight into the result, sized from the file; a file that grows meanwhile is still
    // read no further than its limit.
    const qint64 Limit = Whole ? SizeLimit + 1 : std::min(MaxCount, SizeLimit + 1);
    QByteArray Bytes;
    Bytes.resize(std::min<qint64>(Limit, std::max<qint64>(Size.QuadPart, 0) + 1));
    qint64 Filled = 0;
    while (Filled < Limit) {
        if (Filled == Bytes.size())
            Bytes.resize(std::min(Limit, Filled * 2 + 65536));
        const DWORD Wanted = static_cast<DWORD>(std::min<qint64>(Bytes.size() - Filled, 1 << 30));
        DWORD Got = 0;
        if (!::ReadFile(File.Get(), Bytes.data() + Filled, Wanted, &Got, nullptr))
            RaiseFileError(FileName, ::GetLastError());
        if (Got == 0)
            break;
        Filled += Got;
    }
    if (Whole && Filled > SizeLimit)
        RaiseFileTooLarge(FileName, SizeLimit);
    Bytes.truncate(Filled);
    return Bytes;
}

// The new file takes the access list its folder hands down, whatever Access says: in the user's
// own folders that is the user's, as the file it replaces had.
void WriteFileAnew(const QString &FileName, const QByteArray &Bytes, TFileAccess)
{
    const QString Target = Win32Path(FileName);
    const auto [Folder, Name] = SplitFolderAndName(Target);
    // CREATE_NEW makes the file exclusively: nothing that stands at its name is ever opened.
    QString Fresh;
    THandle File;
    for (int Attempt = 0; Attempt < 100 && !File.Valid(); ++Attempt) {
        Fresh =
            QStringLiteral("%1\\.%2.%3").arg(Folder, Name).arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
        File = THandle(::CreateFileW(WideText(Fresh), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!File.Valid() && ::GetLastError() != ERROR_FILE_EXISTS)
            RaiseFileError(FileName, ::GetLastError());
    }
    if (!File.Valid())
        RaiseFileError(FileName, ERROR_FILE_EXISTS);
    try {
        WriteAll(File, Bytes, FileName);
        // On the disk before it takes the target's name: after a crash the name holds the old
        // bytes or the new ones, never an empty file.
        if (!::FlushFileBuffers(File.Get()) || !File.Close())
            RaiseFileError(FileName, ::GetLastError());
        // The new file takes the target's name: a link standing there is replaced, not followed.
        if (!::MoveFileExW(WideText(Fresh), WideText(Target), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            RaiseFileError(FileName, ::GetLastError());
    } catch (const EInOutError &) {
        // What went wrong goes, with the half-made file.
        File.Close();
        ::DeleteFileW(WideText(Fresh));
        throw;
    }
}

void MoveFileAside(const QString &FileName, const QString &NewName)
{
    const QString Path = Win32Path(FileName);
    {
        const THandle File = OpenRegularFile(FileName, GENERIC_WRITE, OPEN_EXISTING);
        // What was written to it reaches the disk before it is found under its new name.
        if (!::FlushFileBuffers(File.Get()))
            RaiseFileError(FileName, ::GetLastError());
    }
    if (!::MoveFileExW(WideText(Path), WideText(Win32Path(NewName)), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        RaiseFileError(FileName, ::GetLastError());
}

void RemoveStaleEntry(const QString &FileName)
{
    const QString Path = Win32Path(FileName);
    // The attributes of the entry itself: a link or junction is not followed.
    const DWORD Attributes = ::GetFileAttributesW(WideText(Path));
    if (Attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD ErrorCode = ::GetLastError();
        if (IsMissingFileError(static_cast<int32_t>(ErrorCode)))
            return;
        RaiseFileError(FileName, ErrorCode);
    }
    const bool Folder = Attributes & FILE_ATTRIBUTE_DIRECTORY, Link = Attributes & FILE_ATTRIBUTE_REPARSE_POINT;
    if (Folder && !Link)
        RaiseFolderInTheWay(FileName);
    // A link to a folder (a junction among them) goes as a folder would; what it leads to stays.
    bool Removed = Folder ? ::RemoveDirectoryW(WideText(Path)) : ::DeleteFileW(WideText(Path));
    // A file marked read-only goes once its mark is cleared, which only a user who may change the
    // file can do.
    const DWORD Cleared = Attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
    if (!Removed && ::GetLastError() == ERROR_ACCESS_DENIED && !Folder && (Attributes & FILE_ATTRIBUTE_READONLY)
        && ::SetFileAttributesW(WideText(Path), Cleared ? Cleared : FILE_ATTRIBUTE_NORMAL))
        Removed = ::DeleteFileW(WideText(Path));
    if (!Removed)
        RaiseFileError(FileName, ::GetLastError());
}

std::optional<int64_t> FolderSizeOnDisk(const QString &Folder, const std::function<bool()> &Stop)
{
    const QString Root = Win32Path(Folder);
    const DWORD RootAttributes = ::GetFileAttributesW(WideText(Root));
    if (RootAttributes == INVALID_FILE_ATTRIBUTES || !(RootAttributes & FILE_ATTRIBUTE_DIRECTORY)
        || (RootAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return std::nullopt;

    int64_t Total = 0;
    std::set<std::tuple<DWORD, DWORD, DWORD>> Linked; // files with several names, counted at the first
    QList<QString> Pending{Root};
    while (!Pending.isEmpty()) {
        const QString Dir = Pending.takeLast();
        WIN32_FIND_DATAW Found{};
        const TFindHandle Search(::FindFirstFileExW(WideText(Dir + QStringLiteral("\\*")), FindExInfoBasic, &Found,
                                                    FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH));
        if (!Search.Valid())
            return std::nullopt;
        do {
            if (Stop && Stop())
                return std::nullopt;
            const QString Name = FromWide(Found.cFileName);
            if (Name == QLatin1String(".") || Name == QLatin1String(".."))
                continue;
            const QString Path = Dir + QLatin1Char('\\') + Name;
            const bool Link = Found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT;
            // Folders are walked into; links are counted as themselves and never followed.
            if ((Found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !Link) {
                Pending.append(Path);
                continue;
            }
            const THandle Entry = OpenEntry(Path, FILE_READ_ATTRIBUTES, true);
            FILE_STANDARD_INFO Standard{};
            BY_HANDLE_FILE_INFORMATION Identity{};
            if (!Entry.Valid() || !::GetFileInformationByHandleEx(Entry.Get(), FileStandardInfo, &Standard, sizeof(Standard))
                || !::GetFileInformationByHandle(Entry.Get(), &Identity))
                return std::nullopt;
            if (Identity.nNumberOfLinks > 1
                && !Linked.emplace(Identity.dwVolumeSerialNumber, Identity.nFileIndexHigh, Identity.nFileIndexLow).second)
                continue;
            Total += Standard.AllocationSize.QuadPart;
        } while (::FindNextFileW(Search.Get(), &Found));
        if (::GetLastError() != ERROR_NO_MORE_FILES)
            return std::nullopt;
    }
    return Total;
}

std::optional<TDateTime> FolderCreationTime(const QString &Folder)
{
    const THandle Entry = OpenEntry(Win32Path(Folder), FILE_READ_ATTRIBUTES, true);
    FILE_BASIC_INFO Basic{};
    if (!Entry.Valid() || !::GetFileInformationByHandleEx(Entry.Get(), FileBasicInfo, &Basic, sizeof(Basic))
        || !(Basic.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) || (Basic.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        || Basic.CreationTime.QuadPart <= 0)
        return std::nullopt;
    // A file time counts 100-nanosecond steps from 1601 (UTC).
    constexpr qint64 From1601To1970 = 116444736000000000LL;
    return DateTimeFromUnixMSecs((Basic.CreationTime.QuadPart - From1601To1970) / 10000);
}

void AppendToFile(const QString &FileName, const QByteArray &Bytes)
{
    const THandle File = OpenRegularFile(FileName, FILE_APPEND_DATA, OPEN_ALWAYS);
    WriteAll(File, Bytes, FileName);
}

QString MakePrivateFolder(const QString &Path, const QString &What)
{
    auto Refuse = [&](const QString &Why) -> QString {
        throw EInOutError(QStringLiteral("%1 is not private: %2").arg(What, Why), Path);
    };
    const QString Native = Win32Path(Path);
    // A folder made here takes the access list of the folder above it: in the user's profile,
    // the user's own.
    if (!::CreateDirectoryW(WideText(Native), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS)
        return Refuse(Win32ErrorText(::GetLastError()));
    const DWORD Attributes = ::GetFileAttributesW(WideText(Native));
    if (Attributes == INVALID_FILE_ATTRIBUTES)
        return Refuse(Win32ErrorText(::GetLastError()));
    if (Attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return Refuse(QStringLiteral("it is a link"));
    if (!(Attributes & FILE_ATTRIBUTE_DIRECTORY))
        return Refuse(QStringLiteral("it is not a folder"));
    return Path;
}

TEntryKind EntryKind(const QString &Path)
{
    const QString Native = Win32Path(Path);
    // Pipes and devices are named below \\.\ and are no files.
    if (Native.startsWith(QLatin1String("\\\\.\\")) || Native.startsWith(QLatin1String("\\\\?\\pipe\\"), Qt::CaseInsensitive))
        return TEntryKind::Other;
    const DWORD Attributes = ::GetFileAttributesW(WideText(Native));
    if (Attributes == INVALID_FILE_ATTRIBUTES)
        return TEntryKind::None;
    if (Attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return TEntryKind::Link;
    return Attributes & FILE_ATTRIBUTE_DIRECTORY ? TEntryKind::Folder : TEntryKind::File;
}

namespace {

// The two kinds of link Windows keeps, as their reparse data lays them out.
struct TReparseData
{
    ULONG Tag;
    USHORT DataLength, Reserved;
    USHORT SubstituteNameOffset, SubstituteNameLength, PrintNameOffset, PrintNameLength;
};
constexpr ULONG SymbolicLinkFlagsSize = sizeof(ULONG); // a symbolic link's flags come before its names

} // namespace

QString LinkTarget(const QString &Path)
{
    const THandle Entry = OpenEntry(Win32Path(Path), FILE_READ_ATTRIBUTES, true);
    if (!Entry.Valid())
        return {};
    std::vector<char> Buffer(MAXIMUM_REPARSE_DATA_BUFFER_SIZE);
    DWORD Returned = 0;
    if (!::DeviceIoControl(Entry.Get(), FSCTL_GET_REPARSE_POINT, nullptr, 0, Buffer.data(), static_cast<DWORD>(Buffer.size()),
                           &Returned, nullptr)
        || Returned < sizeof(TReparseData))
        return {};
    const auto *Data = reinterpret_cast<const TReparseData *>(Buffer.data());
    size_t Names = sizeof(TReparseData);
    if (Data->Tag == IO_REPARSE_TAG_SYMLINK)
        Names += SymbolicLinkFlagsSize;
    else if (Data->Tag != IO_REPARSE_TAG_MOUNT_POINT)
        return {};
    // The name as the user would write it; the system's own form when there is none.
    const bool Printed = Data->PrintNameLength > 0;
    const size_t Offset = Names + (Printed ? Data->PrintNameOffset : Data->SubstituteNameOffset);
    const size_t Length = Printed ? Data->PrintNameLength : Data->SubstituteNameLength;
    if (Offset + Length > Returned)
        return {};
    return FromWide(reinterpret_cast<const wchar_t *>(Buffer.data() + Offset), static_cast<qsizetype>(Length / sizeof(wchar_t)));
}

QString RealPathInside(const QString &Folder, const QString &Path)
{
    const THandle FolderEntry = OpenEntry(Win32Path(Folder), FILE_READ_ATTRIBUTES, false);
    const THandle PathEntry = OpenEntry(Win32Path(Path), FILE_READ_ATTRIBUTES, false);
    if (!FolderEntry.Valid() || !PathEntry.Valid())
        return {};
    const QString RealFolder = FinalPath(FolderEntry), RealPath = FinalPath(PathEntry);
    // Windows' paths compare without regard to case.
    if (RealFolder.isEmpty() || RealPath.isEmpty() || !RealPath.startsWith(RealFolder + QLatin1Char('\\'), Qt::CaseInsensitive))
        return {};
    return RealPath;
}

QString FolderRemovalProblem(const QString &Folder)
{
    // Each entry, links as themselves: one marked read-only, or one that cannot be opened for
    // deleting (in use by another program, or the user may not), keeps the folder from going.
    QList<QString> Pending{Win32Path(Folder)};
    while (!Pending.isEmpty()) {
        const QString Path = Pending.takeLast();
        const DWORD Attributes = ::GetFileAttributesW(WideText(Path));
        if (Attributes == INVALID_FILE_ATTRIBUTES)
            return QStringLiteral("%1 cannot be removed: %2").arg(ShownPath(Path), Win32ErrorText(::GetLastError()));
        if (Attributes & FILE_ATTRIBUTE_READONLY)
            return QStringLiteral("%1 cannot be removed: it is read-only").arg(ShownPath(Path));
        // The handle is let go before the folder is listed: a folder held open for deleting
        // cannot be listed under Wine.
        if (!THandle(::CreateFileW(WideText(Path), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr))
                 .Valid())
            return QStringLiteral("%1 cannot be removed: %2").arg(ShownPath(Path), Win32ErrorText(::GetLastError()));
        if (!(Attributes & FILE_ATTRIBUTE_DIRECTORY) || (Attributes & FILE_ATTRIBUTE_REPARSE_POINT))
            continue;
        WIN32_FIND_DATAW Found{};
        const TFindHandle Search(::FindFirstFileExW(WideText(Path + QStringLiteral("\\*")), FindExInfoBasic, &Found,
                                                    FindExSearchNameMatch, nullptr, 0));
        if (!Search.Valid())
            return QStringLiteral("%1 cannot be read: %2").arg(ShownPath(Path), Win32ErrorText(::GetLastError()));
        do {
            const QString Name = FromWide(Found.cFileName);
            if (Name != QLatin1String(".") && Name != QLatin1String(".."))
                Pending.append(Path + QLatin1Char('\\') + Name);
        } while (::FindNextFileW(Search.Get(), &Found));
    }
    return {};
}

namespace {

// Removes an entry as itself: a link (a reparse point) as the link, never what it leads to; a
// folder with what it holds. What stays goes to Left.
void RemoveEntry(const QString &Path, DWORD Attributes, int Depth, TLeftBehind &Left)
{
    constexpr int DeepestFolder = 256;
    const bool Folder = Attributes & FILE_ATTRIBUTE_DIRECTORY;
    if (Folder && !(Attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        if (Depth > DeepestFolder) {
            Left.Add(Path, QStringLiteral("it lies too deep"));
            return;
        }
        const qsizetype LeftBefore = Left.Count();
        WIN32_FIND_DATAW Found{};
        {
            const TFindHandle Search(::FindFirstFileExW(WideText(Path + QStringLiteral("\\*")), FindExInfoBasic, &Found,
                                                        FindExSearchNameMatch, nullptr, 0));
            if (!Search.Valid()) {
                Left.Add(Path, Win32ErrorText(::GetLastError()));
                return;
            }
            do {
                const QString Name = FromWide(Found.cFileName);
                if (Name != QLatin1String(".") && Name != QLatin1String(".."))
                    RemoveEntry(Path + QLatin1Char('\\') + Name, Found.dwFileAttributes, Depth + 1, Left);
            } while (::FindNextFileW(Search.Get(), &Found));
        }
        // A folder that kept something says so through what it kept.
        if (!::RemoveDirectoryW(WideText(Path)) && Left.Count() == LeftBefore)
            Left.Add(Path, Win32ErrorText(::GetLastError()));
        return;
    }
    if (!(Folder ? ::RemoveDirectoryW(WideText(Path)) : ::DeleteFileW(WideText(Path))))
        Left.Add(Path, Win32ErrorText(::GetLastError()));
}

} // namespace

QString RemoveFolderBelow(const QString &Root, const QString &Path)
{
    const QStringList Levels = NativePath(Path).split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    QString Shown = NativePath(Root);
    if (Levels.isEmpty())
        return QStringLiteral("%1 is not below the root; nothing is removed.").arg(Shown);
    // Each folder on the way looked at as itself: a link there is never gone through.
    DWORD Attributes = 0;
    for (const QString &Level : Levels) {
        Shown += QLatin1Char('\\') + Level;
        Attributes = ::GetFileAttributesW(WideText(Shown));
        if (Attributes == INVALID_FILE_ATTRIBUTES) {
            const DWORD ErrorCode = ::GetLastError();
            if (ErrorCode == ERROR_FILE_NOT_FOUND || ErrorCode == ERROR_PATH_NOT_FOUND)
                return {};
            return QStringLiteral("%1 cannot be looked at: %2").arg(Shown, Win32ErrorText(ErrorCode));
        }
        if (&Level != &Levels.last() && (Attributes & FILE_ATTRIBUTE_REPARSE_POINT))
            return QStringLiteral("%1 is a link; nothing is removed through it.").arg(Shown);
        if (&Level != &Levels.last() && !(Attributes & FILE_ATTRIBUTE_DIRECTORY))
            return QStringLiteral("%1 is not a folder; nothing is removed.").arg(Shown);
    }
    TLeftBehind Left;
    RemoveEntry(Shown, Attributes, 0, Left);
    return Left.Empty() ? QString() : Left.Sentence(Shown);
}

TFileLock::TFileLock(QString FileName) : FFileName(std::move(FileName)) {}

TFileLock::~TFileLock()
{
    const THandle Lock(reinterpret_cast<HANDLE>(FHandle)); // the lock goes with the handle
}

TFileLock::TResult TFileLock::Acquire(int32_t TimeLimit, int32_t Step, const std::function<bool()> &Stop)
{
    if (FHandle < 0) {
        // The lock file itself, never what a link there leads to.
        THandle File(::CreateFileW(WideText(Win32Path(FFileName)), GENERIC_READ | GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        if (!File.Valid())
            RaiseFileError(FFileName, ::GetLastError());
        FILE_ATTRIBUTE_TAG_INFO Tag{};
        if (::GetFileType(File.Get()) != FILE_TYPE_DISK
            || !::GetFileInformationByHandleEx(File.Get(), FileAttributeTagInfo, &Tag, sizeof(Tag))
            || (Tag.FileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)))
            throw EInOutError(
                QStringLiteral("\"%1\" is not a regular file; it cannot serve as a lock.").arg(NativePath(FFileName)), FFileName);
        FHandle = reinterpret_cast<qintptr>(File.Release());
    }
    QElapsedTimer Waited;
    Waited.start();
    for (;;) {
        OVERLAPPED Whole{};
        if (::LockFileEx(reinterpret_cast<HANDLE>(FHandle), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                         MAXDWORD, &Whole))
            return TResult::Locked;
        if (::GetLastError() != ERROR_LOCK_VIOLATION && ::GetLastError() != ERROR_IO_PENDING)
            RaiseFileError(FFileName, ::GetLastError());
        if (Stop && Stop())
            return TResult::Stopped;
        if (Waited.elapsed() >= TimeLimit)
            return TResult::TimedOut;
        ::Sleep(static_cast<DWORD>(std::min<qint64>(Step, std::max<qint64>(TimeLimit - Waited.elapsed(), 1))));
    }
}
