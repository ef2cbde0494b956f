// The installer CPack makes (scripts/windows.sh makes it before it runs the tests), tried under
// Wine as a user meets it: a silent install for the current user alone, listed among the user's
// programs with its size; neither the uninstaller nor a second install goes on while Pakvista
// runs; once it is closed the uninstaller takes away what was installed and its entry.

#include "Platform.Startup.h"
#include "Windows.Win32.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>

namespace {

const wchar_t *const UninstallKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Pakvista";

// The exit code of a program run to its end (a minute at most); -1 when it did not end.
int RunToEnd(const QString &Program, const QStringList &Arguments)
{
    QProcess Process;
    Process.setProgram(Program);
    // NSIS reads its command line itself: /D= takes the rest of the line, blanks and all.
    Process.setNativeArguments(Arguments.join(QLatin1Char(' ')));
    Process.start();
    if (!Process.waitForFinished(60000)) {
        Process.kill();
        Process.waitForFinished(-1);
        return -1;
    }
    return Process.exitStatus() == QProcess::NormalExit ? Process.exitCode() : -1;
}

bool PakvistaRuns()
{
    const THandle Running(::OpenMutexW(SYNCHRONIZE, FALSE, RunningMutexName));
    return Running.Valid();
}

std::optional<DWORD> EstimatedSize()
{
    DWORD Value = 0, Size = sizeof Value;
    if (::RegGetValueW(HKEY_CURRENT_USER, UninstallKey, L"EstimatedSize", RRF_RT_REG_DWORD, nullptr, &Value, &Size)
        != ERROR_SUCCESS)
        return std::nullopt;
    return Value;
}

qint64 FilesSize(const QString &Folder)
{
    qint64 Total = 0;
    for (QDirIterator Files(Folder, QDir::Files, QDirIterator::Subdirectories); Files.hasNext();)
        Total += Files.nextFileInfo().size();
    return Total;
}

} // namespace

TEST(WindowsInstaller, InstallsForTheUserAndNeverUnderARunningPakvista)
{
    const QString Setup = QStringLiteral(PAKVISTA_SETUP);
    if (!QFile::exists(Setup))
        GTEST_SKIP() << "no installer at " << Setup.toStdString() << " (scripts/windows.sh makes it first)";
    QTemporaryDir Dir;
    const QString Folder = QDir::toNativeSeparators(Dir.filePath(QStringLiteral("Pakvista here")));
    ASSERT_EQ(RunToEnd(Setup, {QStringLiteral("/S"), QStringLiteral("/D=") + Folder}), 0);
    for (const char *Installed : {"pakvista.exe", "uninstall.exe", "platforms/qwindows.dll", "platforms/qoffscreen.dll",
                                  "imageformats/qjpeg.dll", "Qt6Core.dll", "libstdc++-6.dll"})
        EXPECT_TRUE(QFile::exists(Folder + QLatin1Char('/') + QLatin1String(Installed))) << Installed;
    for (const char *PortableOnly : {"powershell-standin.exe", "demo-system", "try-the-demo.cmd"})
        EXPECT_FALSE(QFile::exists(Folder + QLatin1Char('/') + QLatin1String(PortableOnly))) << PortableOnly;
    const std::optional<DWORD> Size = EstimatedSize();
    ASSERT_TRUE(Size.has_value()) << "the entry among the user's programs has no size";
    EXPECT_NEAR(static_cast<double>(*Size), FilesSize(Folder) / 1024.0, FilesSize(Folder) / 1024.0 / 10);

    // Pakvista runs from there (offscreen: no PowerShell under Wine, so it shows why and waits).
    QProcess Program;
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    Environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    Program.setProcessEnvironment(Environment);
    Program.start(Folder + QStringLiteral("\\pakvista.exe"), QStringList());
    ASSERT_TRUE(Program.waitForStarted(30000));
    const QDeadlineTimer Started(60000);
    while (!PakvistaRuns() && !Started.hasExpired())
        QThread::msleep(50);
    ASSERT_TRUE(PakvistaRuns()) << "Pakvista did not start";

    const QString Uninstaller = Folder + QStringLiteral("\\uninstall.exe");
    // In place (_?=), so its exit code is its own; silent, so it gives up rather than asks.
    const QStringList Uninstall{QStringLiteral("/S"), QStringLiteral("_?=") + Folder};
    EXPECT_EQ(RunToEnd(Uninstaller, Uninstall), 2);
    EXPECT_TRUE(QFile::exists(Folder + QStringLiteral("/pakvista.exe"))) << "uninstalled under a running Pakvista";
    EXPECT_TRUE(EstimatedSize().has_value()) << "the entry went, the program stayed";
    EXPECT_EQ(RunToEnd(Setup, {QStringLiteral("/S"), QStringLiteral("/D=") + Folder}), 2) << "installed over a running Pakvista";

    Program.kill();
    Program.waitForFinished(30000);
    EXPECT_EQ(RunToEnd(Uninstaller, Uninstall), 0);
    for (const char *Installed : {"pakvista.exe", "platforms", "imageformats", "Qt6Core.dll"})
        EXPECT_FALSE(QFile::exists(Folder + QLatin1Char('/') + QLatin1String(Installed))) << Installed;
    EXPECT_FALSE(EstimatedSize().has_value()) << "the entry stayed";
}
