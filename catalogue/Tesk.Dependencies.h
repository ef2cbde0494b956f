#pragma once
// What every package of a list depends on and what depends on it, worked out once for the whole
// list as Windows resolves dependencies: each package the manifest asks for by name, publisher
// and least version, served by an installed package of the dependent's architecture or a
// neutral one; where the list names the packages Windows chose, those are taken as they stand.
// Everything that shows or plans by dependencies (the details panel, the removal question, the
// removal order) reads this one resolution.

#include "Tesk.UWP.h"

#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>

// What became of one dependency of a package.
enum class TDependencyKind {
    dkInstalled, // a package of the list
    dkResource,  // a resource package of the app (a language, a scale), which the list never holds
    dkOptional,  // an optional package of the app (content installed beside it), which the list never holds
    dkNotListed, // a package Windows resolved that the list does not hold
    dkMissing    // the manifest asks for it and no installed package can serve it
};

struct TResolvedDependency
{
    TDependencyKind Kind = TDependencyKind::dkInstalled;
    int32_t Index = -1; // into the list, for an installed one
    // The full name the list gives, or for what the manifest asked for besides, the installed
    // package's full name or the identity name asked for.
    QString Name;
};

class TDependencyGraph
{
public:
    TDependencyGraph() = default;
    // Takes time in proportion to the packages and the dependencies they name.
    explicit TDependencyGraph(const QList<TAppPackage> &Packages);

    // How many packages the list that was resolved holds.
    qsizetype Count() const { return FNodes.size(); }
    // What package I needs: the names the list gives, in its order, each once, then what the
    // manifest asks for besides.
    const QList<TResolvedDependency> &Needs(int32_t I) const { return FNodes[I].Needs; }
    // The packages of the list that package I depends on, each once, in the order of Needs.
    const QList<int32_t> &DependsOn(int32_t I) const { return FNodes[I].DependsOn; }
    // The packages of the list that depend on package I, each once, in list order.
    const QList<int32_t> &UsedBy(int32_t I) const { return FNodes[I].UsedBy; }
    // Whether the list named only some of package I's dependencies ("{A, B, C, D...}").
    bool Shortened(int32_t I) const { return FNodes[I].Shortened; }
    // Whether the manifest of package I asks for a package that no installed one serves.
    bool HasMissing(int32_t I) const { return FNodes[I].Missing; }
    // The package of the list a full name, or else a family name, stands for (case ignored, as
    // Windows compares names); -1 when the list holds none.
    int32_t IndexOf(const QString &Name) const;

private:
    struct TNode
    {
        QList<TResolvedDependency> Needs;
        QList<int32_t> DependsOn, UsedBy;
        bool Shortened = false, Missing = false;
    };
    int32_t ByFullName(const QString &FullName) const;
    // The package of a (case-folded) family that suits a dependent of the architecture best.
    int32_t ByFamily(const QList<TAppPackage> &Packages, const QString &Family, const QString &Architecture) const;
    // The installed package that serves what the manifest asks for (Identity: its name case-folded).
    int32_t ByIdentity(const QList<TAppPackage> &Packages, const QString &Identity, const TPackageDependency &Wanted,
                       const QString &Architecture, QHash<QString, int32_t> &Resolved) const;

    QList<TNode> FNodes;
    QHash<QString, int32_t> FFullNames;       // case-folded full name: the first package of it
    QHash<QString, QList<int32_t>> FFamilies; // case-folded family name: its packages in list order
    QHash<QString, QList<int32_t>> FNames;    // case-folded identity name: its packages in list order
    QList<uint64_t> FVersions;                // each package's version as one number
};

// A version as four numbers of 16 bits in one ("14.0.30704.0"); missing parts count as 0 and
// what is not a number as 0.
uint64_t PackageVersionNumber(const QString &Version);
