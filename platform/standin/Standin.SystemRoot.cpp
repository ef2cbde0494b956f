#include "Standin.SystemRoot.h"

#include "Platform.Exceptions.h"
#include "Platform.Files.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <filesystem>

namespace {

// The variable the system root's path comes from, and the rest of the path after it.
struct TRootSource
{
    const char *Variable;
    QString Rest;
};

TRootSource RootSource()
{
    if (!qEnvironmentVariableIsEmpty("PAKVISTA_SYSTEM_ROOT"))
        return {"PAKVISTA_SYSTEM_ROOT", QString()};
    if (!qEnvironmentVariableIsEmpty("XDG_DATA_HOME"))
        return {"XDG_DATA_HOME", QStringLiteral("/pakvista/system")};
    return {"HOME", QStringLiteral("/.local/share/pakvista/system")};
}

#ifndef Q_OS_WIN
// The first byte of Bytes that is not part of UTF-8 text; -1 when they all are. What comes before
// it decodes and encodes back to itself.
qsizetype FirstByteThatIsNoText(const QByteArray &Bytes)
{
    QStringDecoder Decoder(QStringDecoder::Utf8);
    const QString Text = Decoder.decode(Bytes);
    const QByteArray Back = Text.toUtf8();
    if (!Decoder.hasError())
        return -1;
    qsizetype At = 0;
    while (At < Bytes.size() && At < Back.size() && Bytes[At] == Back[At])
        ++At;
    return std::min(At, Bytes.size() - 1);
}
#endif

} // namespace

QString SystemRootPath()
{
    const TRootSource Source = RootSource();
    if (Source.Rest.isEmpty())
        return QDir::cleanPath(qEnvironmentVariable(Source.Variable));
    const QString Base = qstrcmp(Source.Variable, "HOME") == 0 ? QDir::homePath() : qEnvironmentVariable(Source.Variable);
    return QDir::cleanPath(Base + Source.Rest);
}

QString SystemRootProblem()
{
    const QString Root = SystemRootPath();
    auto Refused = [&](const QString &Named) {
        return QStringLiteral("The system root \"%1\" cannot stand in for Windows: its path holds %2. "
                              "Choose another folder with PAKVISTA_SYSTEM_ROOT.")
            .arg(Root, Named);
    };
#ifndef Q_OS_WIN
    // A byte that is no text would be read as U+FFFD: the program would seed and use another folder.
    // (Windows keeps its environment in UTF-16, which names any folder; its bytes in the ANSI code
    // page are no UTF-8 for any letter beyond ASCII.)
    const TRootSource Source = RootSource();
    const QByteArray Bytes = qgetenv(Source.Variable);
    if (const qsizetype At = FirstByteThatIsNoText(Bytes); At >= 0)
        return Refused(QStringLiteral("the byte 0x%1 (in %2), which is no UTF-8 text, so the folder could not be named")
                           .arg(static_cast<uchar>(Bytes[At]), 2, 16, QLatin1Char('0'))
                           .arg(QLatin1String(Source.Variable)));
#endif
    for (const QChar C : Root) {
        const QString Code = QString::number(C.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0'));
        if (C == QLatin1Char('"'))
            return Refused(QStringLiteral("the double quote (\"), which no Windows path can hold"));
        if (C == QLatin1Char('\\'))
            return Refused(QStringLiteral("a backslash (\\), which paths of Windows take as a separator of folders"));
        if (C.category() == QChar::Other_Control)
            return Refused(QStringLiteral("the control character U+%1, which no Windows path can hold").arg(Code));
        // The stand-in registers no package whose install folder holds one, as it would a line break.
        if (C.category() == QChar::Separator_Line || C.category() == QChar::Separator_Paragraph)
            return Refused(QStringLiteral("the separator U+%1, which no package's install folder may hold").arg(Code));
    }
    return {};
}

QString PackageStorePath() { return SystemRootPath() + QStringLiteral("/Program Files/WindowsApps"); }

QString LaunchLogPath() { return SystemRootPath() + QStringLiteral("/launch.log"); }

QString DevelopmentFolderPath() { return SystemRootPath() + QStringLiteral("/Development"); }

namespace {

// A folder of the system root that only the user may reach into. A root the rest of the program
// would not find under its own name is used for nothing.
QString PrivateFolderOfRoot(const QString &Path, const QString &What)
{
    if (const QString Problem = SystemRootProblem(); !Problem.isEmpty())
        throw EInOutError(Problem, Path);
    QDir().mkpath(SystemRootPath());
    return MakePrivateFolder(Path, What);
}

} // namespace

QString PrivateTempFolder()
{
    return PrivateFolderOfRoot(SystemRootPath() + QStringLiteral("/Temp"), QStringLiteral("The temporary folder"));
}

QString PrivateDevelopmentFolder()
{
    return PrivateFolderOfRoot(DevelopmentFolderPath(), QStringLiteral("The development folder"));
}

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

bool SeedSystemRoot(const QString &DemoFolder)
{
    namespace fs = std::filesystem;
    const fs::path Root(QFile::encodeName(SystemRootPath()).toStdString());
    const fs::path Store(QFile::encodeName(PackageStorePath()).toStdString());
    const fs::path Demo(QFile::encodeName(DemoFolder).toStdString());
    std::error_code Ignored; // a path that is not there is an answer, not an error
    auto Exists = [&Ignored](const fs::path &Path) {
        return fs::symlink_status(Path, Ignored).type() != fs::file_type::not_found;
    };
    // A root with a package store is the user's, even an empty one; a root without one (an
    // earlier start that found no demo left its Temp/) is seeded around what it holds.
    if (Exists(Store) || !fs::is_directory(Demo, Ignored) || (Exists(Root) && !fs::is_directory(Root, Ignored)))
        return false;
    auto Fail = [&](const std::error_code &Why) {
        throw EInOutError(QStringLiteral("Cannot make the system root from the demo: %1").arg(QString::fromLocal8Bit(Why.message().c_str())),
                          SystemRootPath());
    };
    std::error_code Error;
    fs::create_directories(Root, Error);
    if (Error)
        Fail(Error);
    // Entry by entry, so that a demo reached through a link is copied and not linked, and what
    // the root already holds (the user's registry.reg) stays.
    const bool HadRegistry = Exists(Root / "registry.reg");
    fs::directory_iterator Entries(Demo, Error);
    for (; !Error && Entries != fs::directory_iterator(); Entries.increment(Error)) {
        const fs::path Name = Entries->path().filename();
        if (Name == "README.md" || Exists(Root / Name))
            continue;
        fs::copy(Entries->path(), Root / Name, fs::copy_options::recursive | fs::copy_options::copy_symlinks, Error);
        if (Error)
            Fail(Error);
    }
    if (Error)
        Fail(Error);
    QFile File(SystemRootPath() + QStringLiteral("/registry.reg"));
    if (!HadRegistry && File.open(QIODevice::ReadOnly)) {
        QByteArray Text = File.readAll();
        File.close();
        Text.replace("@HOME@", QFile::encodeName(QDir::homePath()));
        if (File.open(QIODevice::WriteOnly | QIODevice::Truncate))
            File.write(Text);
    }
    PrivateTempFolder();
    return true;
}
