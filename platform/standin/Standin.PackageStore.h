#pragma once
// The package store of the system root: one install folder per package, holding the package's
// AppxManifest.xml and assets, and AppxState.ini with what Windows keeps outside the manifest.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

struct TStoreApplication
{
    QString Id;
    QString Executable;
};

// A package the manifest asks for: <PackageDependency Name= Publisher= MinVersion=>.
struct TStoreDependency
{
    QString Name, Publisher, MinVersion;
};

struct TStorePackage
{
    QString InstallLocation;
    QString Name, Publisher, Version, Architecture /* lower case: x64, x86, arm64, neutral */, ResourceId;
    bool IsFramework = false, IsResourcePackage = false, IsBundle = false;
    bool IsDevelopmentMode = false, NonRemovable = false, IsPartiallyStaged = false;
    QString SignatureKind = QStringLiteral("Store");
    QString Status = QStringLiteral("Ok");
    QList<TStoreDependency> Dependencies;
    // Windows keeps a package's files while another user of the PC has it or it is provisioned
    // for new users; removed for this user alone, it is no longer registered for them.
    bool InstalledForOtherUsers = false, Provisioned = false, RegisteredForThisUser = true;
    QList<TStoreApplication> Applications;
    // What Windows keeps that only shows when it is used: a registration it can no longer read
    // ("Registration=Broken": the list goes on without the package and reports an error), and
    // how long removing the package takes ("RemovalSeconds=90": a game, an office suite).
    bool RegistrationBroken = false;
    int64_t RemovalMilliseconds = 0;

    QString PublisherId() const;
    QString FamilyName() const;
    QString FullName() const;
};

// Windows' publisher hash: SHA-256 of the publisher's UTF-16 LE bytes, the first 8 bytes
// written as 13 characters of base 32 (alphabet 0-9, a-z without i, l, o, u).
QString PublisherIdOf(const QString &Publisher);

// Reads one install folder; identity from the manifest, with AppxState.ini filling in or
// overriding. A folder with neither gives a package named after the folder.
TStorePackage ReadStorePackage(const QString &Folder);

// Why Windows would refuse to register the package: an identity value or the install folder
// holds a control character (a line break among them). Empty when nothing is wrong.
QString RegistrationProblem(const TStorePackage &Package);

// Every package of the store registered for this user, ordered by folder name. A folder that Windows would
// refuse to register is left out, and the reason goes to Refusals when given.
QList<TStorePackage> ReadPackageStore(const QString &StorePath, QStringList *Refusals = nullptr);

// Whether the package in the install folder is registered for this user, kept in its state file.
// Raises EInOutError when the state cannot be written (a link or anything but a file in its place
// is replaced, never written through).
void SetRegisteredForThisUser(const QString &Folder, bool Registered);

// Why Windows would not register again, for this user, the package whose manifest is named (as
// `Add-AppxPackage -Register Manifest -DisableDevelopmentMode` asks): a manifest outside the
// store's own folders (a link among them), one whose identity does not name its folder, a
// package registered already. Empty when it can be; Package then holds it.
QString ReregistrationProblem(const QString &StorePath, const QString &Manifest, TStorePackage &Package);

// How Windows PowerShell lays a list out.
struct TListFormat
{
    // $FormatEnumerationLimit: a list property shows this many items and then "...", glued to the
    // last one shown; -1 shows them all.
    int32_t EnumerationLimit = 4;
    // Out-String -Width: a line wider than this goes on in lines of its own, indented to where
    // the values start; 0 for none given, which here wraps nothing.
    int32_t Width = 0;
    // Get-AppxPackage -Name: only the packages whose name matches this wildcard; empty for all.
    QString Name{};
};

// The list as Windows PowerShell's list format prints it, one block per package, as
// Get-AppxPackage returns them: main packages and frameworks, not resource packages (an app
// names its own among its dependencies) and not a package whose registration is broken.
QStringList FormatPackageList(const QList<TStorePackage> &Packages, const TListFormat &Format = {});

// The full names of the packages whose dependencies resolve to Package, in store order.
QStringList DependentsOf(const QList<TStorePackage> &Packages, const TStorePackage &Package);

// The resource packages that belong to an app (its name and publisher, in store order): Windows
// lists them among the app's dependencies and removes them with it.
QList<const TStorePackage *> ResourcePackagesOf(const QList<TStorePackage> &Packages, const TStorePackage &App);

// When the package in the install folder was installed, as its state file keeps it
// ("InstallDate=2024-05-01T10:00:00Z"); empty when it keeps none or one that is no date.
std::optional<QDateTime> StoredInstallDate(const QString &Folder);

// PowerShell's wildcard match (* and ?, case ignored): what `Get-AppxPackage Name` selects.
bool MatchesWildcard(const QString &Text, const QString &Pattern);
