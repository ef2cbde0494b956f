#pragma once
// Writes package manifests that look like the ones Windows packages carry.

#include <QString>
#include <QStringList>

struct TDemoApplication
{
    QString Id = QStringLiteral("App");
    QString Executable;
    QString EntryPoint = QStringLiteral("Windows.FullTrustApplication");
    QString DisplayName;
    QStringList Protocols;
    QStringList Aliases;
    int FileTypes = 0;          // number of file type associations (ignored by the reader)
    bool AliasesInUap3 = false; // some packages declare aliases with the uap3 prefix
};

// A <PackageDependency>: the framework's name, the least version the app needs, its publisher.
struct TDemoDependency
{
    QString Name, MinVersion, Publisher;
};

struct TManifestContent
{
    QString Name, Publisher, PublisherDisplayName, DisplayName, Version, Architecture, ResourceId;
    QString Logo = QStringLiteral("Assets\\StoreLogo.png");
    bool Framework = false, ResourcePackage = false;
    QList<TDemoDependency> Dependencies;
    QList<TDemoApplication> Applications;
    bool CommentAmongApplications = false;
    int Capabilities = 3;
};

QString ManifestText(const TManifestContent &Content);
