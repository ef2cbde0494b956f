#include "Standin.SystemRoot.h"

#include "Platform.Exceptions.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <filesystem>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QString SystemRootPath()
{
    const QString Configured = qEnvironmentVariable("PAKVISTA_SYSTEM_ROOT");
    if (!Configured.isEmpty())
        return QDir::cleanPath(Configured);
    QString DataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (DataHome.isEmpty())
        DataHome = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(DataHome + QStringLiteral("/pakvista/system"));
}

QString SystemRootProblem()
{
    const QString Root = SystemRootPath();
    for (const QChar C : Root) {
        QString Named;
        if (C == QLatin1Char('"'))
            Named = QStringLiteral("the double quote (\"), which no Windows path can hold");
        else if (C == QLatin1Char('\\'))
            Named = QStringLiteral("a backslash (\\), which paths of Windows take as a separator of folders");
        else if (C.category() == QChar::Other_Control)
            Named = QStringLiteral("the control character U+%1, which no Windows path can hold")
                        .arg(QString::number(C.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0')));
        else
            continue;
        return QStringLiteral("The system root \"%1\" cannot stand in for Windows: its path holds %2. "
                              "Choose another folder with PAKVISTA_SYSTEM_ROOT.")
            .arg(Root, Named);
    }
    return {};
}

QString PackageStorePath() { return SystemRootPath() + QStringLiteral("/Program Files/WindowsApps"); }

QString DevelopmentFolderPath() { return SystemRootPath() + QStringLiteral("/Development"); }

namespace {

// A folder of the system root that only the user may reach into, made with mode 0700 when
// missing. What stands there otherwise is refused, never followed or put right.
QString PrivateFolder(const QString &Path, const QString &What)
{
    // A root the rest of the program would not find under its own name is used for nothing.
    if (const QString Problem = SystemRootProblem(); !Problem.isEmpty())
        throw EInOutError(Problem, Path);
    const QByteArray Native = QFile::encodeName(Path);
    auto Refuse = [&](const QString &Why) -> QString {
        throw EInOutError(QStringLiteral("%1 is not private: %2").arg(What, Why), Path);
    };

    struct stat Info {};
    if (::lstat(Native.constData(), &Info) != 0) {
        if (errno != ENOENT)
            return Refuse(QString::fromLocal8Bit(std::strerror(errno)));
        QDir().mkpath(SystemRootPath());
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

} // namespace

QString PrivateTempFolder() { return PrivateFolder(SystemRootPath() + QStringLiteral("/Temp"), QStringLiteral("The temporary folder")); }

QString PrivateDevelopmentFolder() { return PrivateFolder(DevelopmentFolderPath(), QStringLiteral("The development folder")); }

QString LaunchLogPath() { return SystemRootPath() + QStringLiteral("/launch.log"); }

QString EscapeControlCharacters(const QString &Text)
{
    QString Escaped;
    Escaped.reserve(Text.size());
    for (const QChar C : Text) {
        const QChar::Category Kind = C.category();
        if (Kind == QChar::Other_Control || Kind == QChar::Separator_Line || Kind == QChar::Separator_Paragraph)
            Escaped += QStringLiteral("\\u%1").arg(C.unicode(), 4, 16, QLatin1Char('0'));
        else
            Escaped += C;
    }
    return Escaped;
}

void AppendLaunchLog(const QString &Line)
{
    const QByteArray Path = QFile::encodeName(LaunchLogPath());
    // Appended to the log itself, never through a link planted in its place.
    const int Handle = ::open(Path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (Handle < 0)
        return;
    struct stat Info {};
    const QString Stamp = QDateTime::currentDateTime().toString(Qt::ISODate);
    const QByteArray Entry = (Stamp + QLatin1Char(' ') + EscapeControlCharacters(Line) + QLatin1Char('\n')).toUtf8();
    if (::fstat(Handle, &Info) == 0 && S_ISREG(Info.st_mode)) {
        [[maybe_unused]] const ssize_t Written = ::write(Handle, Entry.constData(), static_cast<size_t>(Entry.size()));
    }
    ::close(Handle);
}

bool SeedSystemRoot(const QString &DemoFolder)
{
    namespace fs = std::filesystem;
    const fs::path Root(QFile::encodeName(SystemRootPath()).toStdString());
    const fs::path Demo(QFile::encodeName(DemoFolder).toStdString());
    std::error_code Error;
    if (fs::symlink_status(Root, Error).type() != fs::file_type::not_found || !fs::is_directory(Demo, Error))
        return false;
    auto Fail = [&](const std::error_code &Why) {
        throw EInOutError(QStringLiteral("Cannot make the system root from the demo: %1").arg(QString::fromLocal8Bit(Why.message().c_str())),
                          SystemRootPath());
    };
    fs::create_directories(Root.parent_path(), Error);
    fs::copy(Demo, Root, fs::copy_options::recursive | fs::copy_options::copy_symlinks, Error);
    if (Error)
        Fail(Error);
    fs::remove(Root / "README.md", Error);
    const QString Registry = SystemRootPath() + QStringLiteral("/registry.reg");
    QFile File(Registry);
    if (File.open(QIODevice::ReadOnly)) {
        QByteArray Text = File.readAll();
        File.close();
        Text.replace("@HOME@", QFile::encodeName(QDir::homePath()));
        if (File.open(QIODevice::WriteOnly | QIODevice::Truncate))
            File.write(Text);
    }
    PrivateTempFolder();
    return true;
}
