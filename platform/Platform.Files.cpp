#include "Platform.Files.h"

#include "Platform.Exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <filesystem>
#include <set>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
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

bool FileExists(const QString &FileName)
{
    struct stat Info {};
    return ::stat(QFile::encodeName(NativePath(FileName)).constData(), &Info) == 0 && !S_ISDIR(Info.st_mode);
}

bool DirectoryExists(const QString &DirName) { return QFileInfo(NativePath(DirName)).isDir(); }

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
    const int NoFollow = Links == TLinks::Refuse ? O_NOFOLLOW : 0;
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

QStringList LoadStringsFromFile(const QString &FileName, TEncoding *Encoding, qint64 SizeLimit, TLinks Links)
{
    return SplitLines(DecodeText(ReadFileBytes(FileName, -1, SizeLimit, Links), Encoding));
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
    struct stat Info {};
    if (::lstat(Path.constData(), &Info) != 0) {
        if (errno == ENOENT)
            return;
        RaiseFileError(FileName, errno);
    }
    if (S_ISDIR(Info.st_mode))
        throw EInOutError(QStringLiteral("\"%1\" is a folder where a file is to be made.").arg(NativePath(FileName)), FileName);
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
    QString Text;
    for (const QString &Line : Lines)
        Text += Line + QLatin1String("\r\n");
    QSaveFile File(NativePath(FileName));
    auto Fail = [&] {
        const QString Why = File.errorString();
        File.cancelWriting();
        throw EInOutError(QStringLiteral("Cannot save \"%1\": %2").arg(NativePath(FileName), Why), FileName);
    };
    if (!File.open(QIODevice::WriteOnly))
        Fail();
    // A short write (a full disk, a size limit) is a failure too: the target stays as it was.
    const QByteArray Bytes = EncodeText(Text, Encoding);
    if (File.write(Bytes) != Bytes.size() || !File.flush())
        Fail();
    if (!File.commit())
        throw EInOutError(QStringLiteral("Cannot save \"%1\": %2").arg(NativePath(FileName), File.errorString()), FileName);
}

std::optional<int64_t> FolderSizeOnDisk(const QString &Folder, const std::function<bool()> &Stop)
{
    namespace fs = std::filesystem;
    constexpr int64_t BlockBytes = 512; // what st_blocks counts in
    struct stat Info {};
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
