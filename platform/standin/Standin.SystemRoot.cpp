#include "Standin.SystemRoot.h"

#include "Platform.Exceptions.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <filesystem>
#include <cstring>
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
        const bool Quote = C == QLatin1Char('"');
        if (!Quote && C.category() != QChar::Other_Control)
            continue;
        const QString Named = Quote ? QStringLiteral("the double quote (\")") : QStringLiteral("the control character U+%1").arg(QString::number(C.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0')));
        return QStringLiteral("The system root \"%1\" cannot stand in for Windows: its path holds %2, which no Windows path can hold. "
                              "Choose another folder with PAKVISTA_SYSTEM_ROOT.")
            .arg(Root, Named);
    }
    return {};
}

QString PackageStorePath() { return SystemRootPath() + QStringLiteral("/Program Files/WindowsApps"); }

QString DevelopmentFolderPath() { return SystemRootPath() + QStringLiteral("/Development"); }

QString PrivateTempFolder()
{
    const QString Path = SystemRootPath() + QStringLiteral("/Temp");
    const QByteArray Native = QFile::encodeName(Path);
    auto Refuse = [&](const QString &Why) -> QString {
        throw EInOutError(QStringLiteral("The temporary folder is not private: %1").arg(Why), Path);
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
    if ((Info.st_mode & 077) != 0 && ::chmod(Native.constData(), 0700) != 0)
        return Refuse(QString::fromLocal8Bit(std::strerror(errno)));
    return Path;
}

QString LaunchLogPath() { return SystemRootPath() + QStringLiteral("/launch.log"); }

void AppendLaunchLog(const QString &Line)
{
    QFile Log(LaunchLogPath());
    if (!Log.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    const QString Stamp = QDateTime::currentDateTime().toString(Qt::ISODate);
    Log.write((Stamp + QLatin1Char(' ') + Line + QLatin1Char('\n')).toUtf8());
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
