/*
 * Builds a throw-away system root. The constructor points the system-root variable at a folder
 * inside a temporary directory and then runs the platform part, EnterSystem. The destructor runs
 * LeaveSystem and then puts the variable back. The other helpers write install folders, manifests
 * and plain files below the root, and CopyDemoSystem replaces the root with the source tree's demo
 * system.
 */
#include "FixtureRoot.h"

#include "Platform.Files.h"
#include "Standin.PackageStore.h"
#include "TestSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>

TFixtureRoot::TFixtureRoot(const QString &FolderName) : FPreviousRoot(EnvironmentText("PAKVISTA_SYSTEM_ROOT"))
{
    // The root sits one level below the temporary folder, so FolderName can put blanks or other
    // characters into every path the tests use.
    FPath = FDir.path() + QLatin1Char('/') + FolderName;
    // Making the store path also makes FPath and Program Files.
    QDir().mkpath(StorePath());
    SetEnvironmentText("PAKVISTA_SYSTEM_ROOT", FPath);
    // EnterSystem runs after the variable is set, so anything it makes belongs to the new root.
    EnterSystem();
}

TFixtureRoot::~TFixtureRoot()
{
    // Teardown runs in the reverse order of the constructor. FDir, a member, removes the folder
    // only after this body ends.
    LeaveSystem();
    SetEnvironmentText("PAKVISTA_SYSTEM_ROOT", FPreviousRoot);
}

QString TFixtureRoot::StorePath() const { return FPath + QStringLiteral("/Program Files/WindowsApps"); }

QString ManifestXml(const TFixturePackage &P)
{
    // %1, the name, fills both Identity and DisplayName. The multi-argument arg() fills each
    // marker in a single pass, so a % inside an argument is never replaced again. The publisher is
    // escaped for XML; the other fields go in as they are. With ResourceId "split", %5 becomes `
    // ResourceId="split"`; with no ResourceId, %5 is empty.
    QString Xml = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<Package xmlns=\"http://schemas.microsoft.com/appx/manifest/foundation/windows10\"\n"
        "         xmlns:uap=\"http://schemas.microsoft.com/appx/manifest/uap/windows10\">\n"
        "  <Identity Name=\"%1\" Publisher=\"%2\" Version=\"%3\" ProcessorArchitecture=\"%4\"%5/>\n"
        "  <Properties>\n"
        "    <DisplayName>%1</DisplayName>\n"
        "    <PublisherDisplayName>Contoso</PublisherDisplayName>\n"
        "    <Logo>Assets\\StoreLogo.png</Logo>\n"
        "%6"
        "  </Properties>\n")
        .arg(P.Name, P.Publisher.toHtmlEscaped(), P.Version, P.Architecture,
             P.ResourceId.isEmpty() ? QString() : QStringLiteral(" ResourceId=\"%1\"").arg(P.ResourceId), P.PropertiesXml);
    // Dependencies and Applications are left out entirely when their children are empty.
    if (!P.DependenciesXml.isEmpty())
        Xml += QStringLiteral("  <Dependencies>\n%1  </Dependencies>\n").arg(P.DependenciesXml);
    if (!P.ApplicationsXml.isEmpty())
        Xml += QStringLiteral("  <Applications>\n%1  </Applications>\n").arg(P.ApplicationsXml);
    return Xml + QStringLiteral("</Package>\n");
}

QString TFixtureRoot::AddPackage(const TFixturePackage &Package) const
{
    TStorePackage Identity;
    Identity.Name = Package.Name;
    Identity.Publisher = Package.Publisher;
    Identity.Version = Package.Version;
    Identity.Architecture = Package.Architecture;
    Identity.ResourceId = Package.ResourceId;
    // The default folder name is the identity's full name, which is why the identity fields are
    // copied into a TStorePackage.
    const QString Folder = StorePath() + QLatin1Char('/') + (Package.Folder.isEmpty() ? Identity.FullName() : Package.Folder);
    QDir().mkpath(Folder);
    QFile Manifest(Folder + QStringLiteral("/AppxManifest.xml"));
    // A file that cannot be opened is skipped without any error.
    if (Manifest.open(QIODevice::WriteOnly))
        Manifest.write(ManifestXml(Package).toUtf8());
    // An empty State writes no AppxState.ini at all.
    if (!Package.State.isEmpty()) {
        QFile State(Folder + QStringLiteral("/AppxState.ini"));
        if (State.open(QIODevice::WriteOnly))
            State.write(Package.State.toUtf8());
    }
    return Folder;
}

void TFixtureRoot::WriteFile(const QString &RelativePath, const QByteArray &Bytes) const
{
    const QString FileName = FPath + QLatin1Char('/') + RelativePath;
    QDir().mkpath(QFileInfo(FileName).absolutePath());
    QFile File(FileName);
    if (File.open(QIODevice::WriteOnly | QIODevice::Truncate))
        File.write(Bytes);
}

bool CopyDemoSystem(const TFixtureRoot &Root)
{
    namespace fs = std::filesystem;
    // The old root is removed first. The copy reports failure through Error rather than by
    // throwing.
    QDir(Root.Path()).removeRecursively();
    std::error_code Error;
    fs::copy(fs::path(QStringLiteral(PAKVISTA_SOURCE_DIR "/demo/system").toStdU16String()),
             fs::path(Root.Path().toStdU16String()), fs::copy_options::recursive | fs::copy_options::copy_symlinks, Error);
    if (Error)
        return false;
    // The fixture's temporary folder stays, private, as a system's does (on Windows it is %TEMP%).
    try {
        // MakePrivateFolder throws on failure; that failure becomes false here.
        MakePrivateFolder(Root.Path() + QStringLiteral("/Temp"), QStringLiteral("Temp"));
    } catch (const Exception &) {
        return false;
    }
    return true;
}
