#pragma once
// Removing several packages at once: which of them Windows would refuse (and why), and the
// order in which the others can go, dependents before what they depend on. Worked out from the
// list alone, before anything is asked of the system.

#include "Tesk.Dependencies.h"
#include "Tesk.UWP.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>

// Why a chosen package is left out of a removal.
enum class TRefusalKind {
    rfkSystem,          // a system package: Windows does not remove it
    rfkNeededFramework, // a framework that packages which stay still depend on
    rfkCircle           // its dependencies run in a circle back to it
};

struct TRemovalRefusal
{
    int32_t Index = -1; // into the package list
    TRefusalKind Kind = TRefusalKind::rfkSystem;
    // The packages the reason names: the dependents that stay; or every package of the circle,
    // the one chosen first leading, the first Chain of them each depending on the next.
    QList<int32_t> Because;
    qsizetype Chain = 0;
    bool Closes = false; // the circle is Because itself: its last package depends on its first
};

struct TRemovalPlan
{
    // The packages to remove, in the order to remove them (indexes into the package list).
    QList<int32_t> Order;
    // The chosen packages left out, in the order they were chosen.
    QList<TRemovalRefusal> Refused;
    // Packages not chosen that depend on a chosen one, in list order.
    QList<int32_t> OutsideDependents;
};

// Plans the removal of the chosen packages (indexes into Packages; repeated or invalid ones are
// ignored). A framework goes after every chosen package that depends on it; one that a package
// staying behind depends on is refused, as are system packages, and a refusal passes on to the
// frameworks the refused package needs. Packages whose dependencies lead back to themselves are
// refused, the whole circle, rather than guess an order. What depends on what is Graph's, the
// resolution of Packages. The plan depends on the packages and the order chosen alone, and takes
// time in proportion to the packages and their dependencies.
TRemovalPlan PlanRemoval(const QList<TAppPackage> &Packages, const TDependencyGraph &Graph, const QList<int32_t> &Chosen);
// The same, resolving the dependencies of Packages first.
TRemovalPlan PlanRemoval(const QList<TAppPackage> &Packages, const QList<int32_t> &Chosen);

// Names as a sentence lists them: "A", "A and B", "A, B and C"; a Rest that is not empty ends the
// list in their place ("A, B, C and 4 more").
QString ListedNames(const QStringList &Names, const QString &Rest = QString());

// How many of Count names a sentence names when it names up to Few: all of them when only one
// would be left to count, since naming it takes no more room than "and 1 more".
qsizetype NamedOf(qsizetype Count, qsizetype Few);

// What a refusal says, in one sentence that names at most a few packages; NameOf gives the name
// a package is shown by.
QString RefusalText(const TRemovalRefusal &Refusal, const QList<TAppPackage> &Packages,
                    const std::function<QString(const TAppPackage &)> &NameOf);
