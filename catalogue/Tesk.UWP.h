#pragma once
// The installed app packages: the package record, the list query and its parser, the manifest
// reader and the actions on a package.

#include "Platform.Exceptions.h"
#include "Platform.Files.h"
#include "Tesk.Shell.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

struct TApplicationItem
{
    QString ApplicationID, Executable, EntryPoint;
    QStringList Protocols, Aliases;
    QString DisplayName; // the name the application shows; empty where the manifest refers to a resource
};

// A package the manifest says this one needs (<PackageDependency Name= Publisher= MinVersion=>):
// an installed package of that name serves it when its publisher is that one and its version is
// at least MinVersion. An attribute the manifest leaves out asks nothing.
struct TPackageDependency
{
    QString Name, Publisher, MinVersion;
    bool operator==(const TPackageDependency &Other) const = default;
};

// What a package's install folder takes on disk, while it is not known.
constexpr int64_t SizeNotMeasured = -1; // not measured yet
constexpr int64_t SizeUnknown = -2;     // the folder could not be read
constexpr TDateTime NoInstallDate = 0;

struct TAppPackage
{
    QString Name, Publisher, Architecture, ResourceID, Version, PackageFullName, InstallLocation;
    bool IsFramework = false;
    QString PackageFamilyName, PublisherID;
    bool IsResourcePackage = false, IsBundle = false, IsDevelopmentMode = false, NonRemovable = false;
    QString Dependencies;
    bool IsPartiallyStaged = false;
    QString SignatureKind, Status;
    QList<TApplicationItem> Applications;
    QString PublisherDisplayName, Logo;
    // The name the package shows (the manifest's display name); empty where the manifest refers
    // to a resource ("ms-resource:…"), which cannot be resolved here.
    QString DisplayName;
    // The packages the manifest says this one depends on, in its order.
    QList<TPackageDependency> DeclaredDependencies;
    // What the install folder takes on disk, in bytes, or one of the Size… values above.
    int64_t SizeOnDisk = SizeNotMeasured;
    // What the package's own data (PackageDataFolder) takes on disk: 0 when it has none.
    int64_t AppDataSize = SizeNotMeasured;
    // When the package was installed (its install folder's creation time); NoInstallDate when
    // that cannot be told.
    TDateTime InstallDate = NoInstallDate;

    void LoadFrom(const QStringList &AStrings);
    void LoadExtendedInfo();
    QString GetManifestLocation() const;
    QString GetExecuteAppParameters(int32_t Index) const;
    void ExecuteApplication(int32_t Index) const;
    int32_t ApplicationCount() const;
    // Asks PowerShell to remove exactly this package, by its full name.
    void Uninstall() const;
    // The same, telling what became of the request.
    void Uninstall(TPowerShellOutcome &Outcome) const;
    void SetProperty(const QString &AName, const QString &AValue);
};

// Asks PowerShell for the installed packages; the lines of the list file, empty when none was written.
// Windows PowerShell ends with exit code 1 when it wrote any error record (a package whose
// registration is broken), the list written whole all the same: the list is read then, and
// what PowerShell said is kept for PackageListNote. A list missing, cut short or unreadable is
// an error with its reason.
QStringList QueryPackageList();
// The same, with the encoding the list file was read in (the system code page when none came).
QStringList QueryPackageList(TEncoding &Encoding);

// What PowerShell said beside the last list this thread read whole (its error records); empty
// when it said nothing.
QString PackageListNote();

// One record per package block of the list, in order; manifests are not read here.
QList<TAppPackage> GetAppPackages();
// The same cut into blocks, from lines already at hand.
QList<TAppPackage> ParseAppPackages(const QStringList &Lines);

// "Key : Value" into key and value; false, with nothing written, for a line without a colon.
bool SplitPropertyLine(const QString &Line, QString &Key, QString &Value);

// The extension elements read from a manifest, compared with the names as written.
extern const QStringList ExtensionElementNames;

void AppendString(QStringList &Strings, const QString &S);

void RemoveAppPackage(const QString &AName, bool ShowWindow);

// Clears the data of the package of that full name, as Settings' Reset does (Windows 11; older
// PowerShell does not know the command, which Outcome's errors then say); the package stays.
void ResetAppPackage(const QString &PackageFullName, TPowerShellOutcome &Outcome);
// Registers again, for this user, a package whose files Windows still keeps, from its manifest.
void RegisterAppPackage(const QString &Manifest, TPowerShellOutcome &Outcome);

// Whether a package of that full name is installed now (compared ignoring case, as Windows
// compares identities); asks PowerShell afresh for the packages of its name alone. Raises
// EInOutError when PowerShell cannot answer.
bool IsPackageInstalled(const QString &PackageFullName);

// The packages a package depends on as the list writes them ("{A, B}"): full or family names.
// Windows PowerShell writes only the first four of a longer list, "{A, B, C, D...}" ("…" in
// PowerShell 7), and a value wider than the list's width breaks off where it wraps: Complete
// then says false, and the names are the whole ones written.
QStringList DependencyNames(const TAppPackage &Package);
QStringList DependencyNames(const TAppPackage &Package, bool &Complete);
