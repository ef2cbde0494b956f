#pragma once
// A throw-away system root for tests and benchmarks: a temporary folder that
// PAKVISTA_SYSTEM_ROOT points at while the fixture lives. Its registry is registry.reg in the
// root on the stand-in system; on Windows the fixture writes the system's registry instead and
// puts back what was there when it goes, and %TEMP% names the root's Temp folder meanwhile.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

struct TFixturePackage
{
    QString Name = QStringLiteral("Contoso.Notes");
    QString Publisher = QStringLiteral("CN=Contoso Ltd., O=Contoso Ltd., C=US");
    QString Version = QStringLiteral("1.0.0.0");
    QString Architecture = QStringLiteral("x64");
    QString ResourceId;
    QString ApplicationsXml; // the children of <Applications>, or empty for none
    QString PropertiesXml;   // extra children of <Properties>
    QString DependenciesXml; // children of <Dependencies>
    QString State;           // AppxState.ini lines, "Key=Value"
    QString Folder;          // install folder name; the full name when empty
};

class TFixtureRoot
{
public:
    // FolderName lets a test put blanks or other characters into the root's path.
    explicit TFixtureRoot(const QString &FolderName = QStringLiteral("system"));
    ~TFixtureRoot();
    TFixtureRoot(const TFixtureRoot &) = delete;
    TFixtureRoot &operator=(const TFixtureRoot &) = delete;

    QString Path() const { return FPath; }
    QString StorePath() const;

    // Writes an install folder with its manifest and state; returns the folder's path.
    QString AddPackage(const TFixturePackage &Package) const;
    // The registry becomes what the text (in the registry editor's format) says, on top of a
    // registry without the settings the program follows.
    void WriteRegistry(const QString &Text) const;
    // Writes a file below the root (folders made as needed).
    void WriteFile(const QString &RelativePath, const QByteArray &Bytes) const;

private:
    // What the system's registry and environment were before the fixture changed them.
    struct TSystemState;
    struct TSystemStateDeleter
    {
        void operator()(TSystemState *State) const;
    };
    void EnterSystem();
    void LeaveSystem();

    QTemporaryDir FDir;
    QString FPath;
    std::optional<QString> FPreviousRoot;
    std::unique_ptr<TSystemState, TSystemStateDeleter> FSystem;
};

QString ManifestXml(const TFixturePackage &Package);

// Makes the fixture root a copy of the demo system (demo/system of the source tree).
bool CopyDemoSystem(const TFixtureRoot &Root);
