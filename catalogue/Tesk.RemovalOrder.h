#pragma once
// Removing several packages at once: which of them Windows would refuse (and why), and the
// order in which the others can go, dependents before what they depend on. Worked out from the
// list alone, before anything is asked of the system.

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
    // The packages the reason names: the dependents that stay, or the circle in its order.
    QList<int32_t> Because;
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
// frameworks the refused package needs. Dependencies that run in a circle refuse the circle's
// packages rather than guess an order. Takes time in proportion to the packages and their
// dependencies.
TRemovalPlan PlanRemoval(const QList<TAppPackage> &Packages, const QList<int32_t> &Chosen);

// What a refusal says, in one sentence; NameOf gives the name a package is shown by.
QString RefusalText(const TRemovalRefusal &Refusal, const QList<TAppPackage> &Packages,
                    const std::function<QString(const TAppPackage &)> &NameOf);
