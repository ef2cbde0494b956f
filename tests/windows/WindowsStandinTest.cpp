// The stand-in powershell.exe built for Windows, against what only Windows (here Wine) can show it.

#include "FixtureRoot.h"
#include "Platform.Process.h"
#include "Standin.PackageStore.h"
#include "Windows.Win32.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Under Wine, a Unix link at At to the folder Target: Wine makes no link itself, and shows one
// it finds as a plain folder. False elsewhere.
bool MakeUnixLink(const QString &Target, const QString &At)
{
    using TUnixName = char *(CDECL *)(const wchar_t *);
    const auto UnixName = reinterpret_cast<TUnixName>(
        reinterpret_cast<void *>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!UnixName)
        return false;
    auto Unix = [&](const QString &Path) {
        char *Name = UnixName(WideText(QDir::toNativeSeparators(Path)));
        const QString Text = Name ? QString::fromUtf8(Name) : QString();
        ::HeapFree(::GetProcessHeap(), 0, Name);
        return Text;
    };
    const QString UnixTarget = Unix(Target), UnixAt = Unix(At);
    return !UnixTarget.isEmpty() && !UnixAt.isEmpty()
           && QProcess::execute(QStringLiteral("start.exe"),
                                {QStringLiteral("/wait"), QStringLiteral("/unix"), QStringLiteral("/bin/ln"),
                                 QStringLiteral("-s"), UnixTarget, UnixAt})
                  == 0
           && QFileInfo(At).isDir();
}

} // namespace

TEST(WindowsStandin, AFolderThatLeadsOutOfTheStoreIsNotDeleted)
{
    // The store's folder of a package is a link to the user's own folder elsewhere, which Wine
    // shows as a plain folder: removing the package deletes nothing there.
    TFixtureRoot Root;
    const QString Folder = Root.AddPackage(TFixturePackage());
    const QString FullName = ReadStorePackage(Folder).FullName();
    QTemporaryDir Outside;
    const QString Own = Outside.filePath(QStringLiteral("own"));
    ASSERT_TRUE(QDir().rename(Folder, Own));
    if (!MakeUnixLink(Own, Folder))
        GTEST_SKIP() << "no Unix link can be made here (only under Wine)";
    ASSERT_TRUE(QFile::exists(Folder + QStringLiteral("/AppxManifest.xml")));

    QProcess PowerShell;
    PowerShell.start(ResolveProgram(QStringLiteral("powershell")),
                     {QStringLiteral("-NoProfile"), QStringLiteral("-NonInteractive"), QStringLiteral("-Command"),
                      QStringLiteral("Remove-AppxPackage -Package '%1'").arg(FullName)});
    ASSERT_TRUE(PowerShell.waitForFinished(60000));
    EXPECT_EQ(PowerShell.exitCode(), 1);
    EXPECT_TRUE(
        QString::fromLocal8Bit(PowerShell.readAllStandardError()).contains(QLatin1String("leads out of the package store")));
    EXPECT_TRUE(QFile::exists(Own + QStringLiteral("/AppxManifest.xml"))) << "what the folder led to was deleted";
}
