#include "Tesk.RemovalOrder.h"

#include <QHash>

#include <algorithm>
#include <deque>

namespace {

// How many packages a reason names before it counts the rest.
constexpr qsizetype NamesInAReason = 3;

// For every package, the places of the packages it depends on: a name in its dependencies
// stands for the package of that full name, else for every package of that family (as the
// list's own test of a dependency takes it).
QList<QList<int32_t>> DependencyGraph(const QList<TAppPackage> &Packages)
{
    QHash<QString, int32_t> ByFullName;
    QHash<QString, QList<int32_t>> ByFamily;
    ByFullName.reserve(Packages.size());
    for (int32_t I = 0; I < Packages.size(); ++I) {
        ByFullName.insert(Packages[I].PackageFullName.toLower(), I);
        if (!Packages[I].PackageFamilyName.isEmpty())
            ByFamily[Packages[I].PackageFamilyName.toLower()].append(I);
    }
    QList<QList<int32_t>> Graph(Packages.size());
    for (int32_t I = 0; I < Packages.size(); ++I) {
        if (Packages[I].Dependencies.isEmpty())
            continue;
        for (const QString &Name : DependencyNames(Packages[I])) {
            const QString Key = Name.toLower();
            QList<int32_t> Found;
            if (const auto Full = ByFullName.constFind(Key); Full != ByFullName.constEnd())
                Found.append(*Full);
            Found.append(ByFamily.value(Key));
            for (const int32_t D : std::as_const(Found))
                if (!Graph[I].contains(D))
                    Graph[I].append(D);
        }
    }
    return Graph;
}

QString NamesOf(const QList<int32_t> &Indexes, const QList<TAppPackage> &Packages,
                const std::function<QString(const TAppPackage &)> &NameOf)
{
    QStringList Names;
    for (qsizetype I = 0; I < Indexes.size() && I < NamesInAReason; ++I)
        Names.append(NameOf(Packages[Indexes[I]]));
    QString Text = Names.join(QStringLiteral(", "));
    if (Indexes.size() > NamesInAReason)
        Text += QStringLiteral(" and %1 more").arg(Indexes.size() - NamesInAReason);
    return Text;
}

} // namespace

TRemovalPlan PlanRemoval(const QList<TAppPackage> &Packages, const QList<int32_t> &Chosen)
{
    const int32_t Count = static_cast<int32_t>(Packages.size());
    const QList<QList<int32_t>> DependsOn = DependencyGraph(Packages);
    QList<QList<int32_t>> Dependents(Count);
    for (int32_t I = 0; I < Count; ++I)
        for (const int32_t D : DependsOn[I])
            Dependents[D].append(I);

    // 1. The set, each package once, in the order chosen.
    QList<bool> InSet(Count, false);
    QList<int32_t> Set;
    for (const int32_t I : Chosen)
        if (I >= 0 && I < Count && !InSet[I]) {
            InSet[I] = true;
            Set.append(I);
        }

    TRemovalPlan Plan;
    // 2. Packages outside the set that depend on one in it.
    QList<bool> Named(Count, false);
    for (const int32_t I : std::as_const(Set))
        for (const int32_t Dependent : Dependents[I])
            if (!InSet[Dependent])
                Named[Dependent] = true;
    for (int32_t I = 0; I < Count; ++I)
        if (Named[I])
            Plan.OutsideDependents.append(I);

    // 3. Refusals: system packages, frameworks that packages staying need, and, passed on from
    // each refused package, the frameworks of the set it needs.
    QHash<int32_t, TRemovalRefusal> Refusals;
    std::deque<int32_t> Passing;
    auto Refuse = [&](int32_t I, TRefusalKind Kind, QList<int32_t> Because) {
        Refusals.insert(I, TRemovalRefusal{I, Kind, std::move(Because)});
        Passing.push_back(I);
    };
    auto Stays = [&](int32_t I) { return !InSet[I] || Refusals.contains(I); };
    auto StayingDependents = [&](int32_t I) {
        QList<int32_t> Staying;
        for (const int32_t Dependent : Dependents[I])
            if (Stays(Dependent))
                Staying.append(Dependent);
        return Staying;
    };
    for (const int32_t I : std::as_const(Set))
        if (Packages[I].NonRemovable)
            Refuse(I, TRefusalKind::rfkSystem, {});
    for (const int32_t I : std::as_const(Set))
        if (!Refusals.contains(I) && Packages[I].IsFramework)
            if (QList<int32_t> Staying = StayingDependents(I); !Staying.isEmpty())
                Refuse(I, TRefusalKind::rfkNeededFramework, std::move(Staying));
    auto PassOn = [&] {
        while (!Passing.empty()) {
            const int32_t R = Passing.front();
            Passing.pop_front();
            for (const int32_t D : DependsOn[R])
                if (InSet[D] && !Refusals.contains(D) && Packages[D].IsFramework)
                    Refuse(D, TRefusalKind::rfkNeededFramework, StayingDependents(D));
        }
    };
    PassOn();

    // 4. The order: a package goes once every package of the set that depends on it has gone.
    // What cannot be ordered lies on or behind a circle; the circle is refused, and the rest
    // ordered again. Every round refuses at least one package, so this ends.
    for (;;) {
        QHash<int32_t, int32_t> Waiting; // a package of the set: how many of its dependents still go before it
        std::deque<int32_t> Ready;
        for (const int32_t I : std::as_const(Set)) {
            if (Refusals.contains(I))
                continue;
            int32_t Before = 0;
            for (const int32_t Dependent : Dependents[I])
                if (!Stays(Dependent))
                    ++Before;
            Waiting.insert(I, Before);
            if (Before == 0)
                Ready.push_back(I);
        }
        QList<int32_t> Order;
        while (!Ready.empty()) {
            const int32_t I = Ready.front();
            Ready.pop_front();
            Order.append(I);
            for (const int32_t D : DependsOn[I])
                if (auto W = Waiting.find(D); W != Waiting.end() && --*W == 0)
                    Ready.push_back(D);
        }
        if (Order.size() == Waiting.size()) {
            Plan.Order = std::move(Order);
            break;
        }
        // Every package left waits for a dependent that is left too: walking from one to such a
        // dependent must come back to a package already met, and that stretch is a circle.
        int32_t At = -1;
        for (auto W = Waiting.cbegin(); W != Waiting.cend() && At < 0; ++W)
            if (*W > 0)
                At = W.key();
        QHash<int32_t, qsizetype> Met;
        QList<int32_t> Walk;
        while (!Met.contains(At)) {
            Met.insert(At, Walk.size());
            Walk.append(At);
            for (const int32_t Dependent : Dependents[At])
                if (Waiting.value(Dependent, 0) > 0) {
                    At = Dependent;
                    break;
                }
        }
        // The walk went from a package to one that depends on it: the circle in dependency order
        // is the stretch read backwards.
        QList<int32_t> Circle = Walk.mid(Met.value(At));
        std::reverse(Circle.begin(), Circle.end());
        // Told from the package chosen first, whichever the walk met first.
        const auto First =
            std::min_element(Circle.begin(), Circle.end(), [&](int32_t A, int32_t B) { return Set.indexOf(A) < Set.indexOf(B); });
        std::rotate(Circle.begin(), First, Circle.end());
        for (const int32_t I : std::as_const(Circle))
            Refuse(I, TRefusalKind::rfkCircle, Circle);
        PassOn();
    }

    for (const int32_t I : std::as_const(Set))
        if (const auto R = Refusals.constFind(I); R != Refusals.constEnd())
            Plan.Refused.append(*R);
    return Plan;
}

QString RefusalText(const TRemovalRefusal &Refusal, const QList<TAppPackage> &Packages,
                    const std::function<QString(const TAppPackage &)> &NameOf)
{
    switch (Refusal.Kind) {
    case TRefusalKind::rfkSystem:
        return QStringLiteral("It is a system package, which Windows does not remove.");
    case TRefusalKind::rfkNeededFramework:
        return QStringLiteral("It is a framework that %1 still %2 on.")
            .arg(NamesOf(Refusal.Because, Packages, NameOf),
                 Refusal.Because.size() == 1 ? QStringLiteral("depends") : QStringLiteral("depend"));
    case TRefusalKind::rfkCircle: {
        QStringList Names;
        for (const int32_t I : Refusal.Because)
            Names.append(NameOf(Packages[I]));
        if (Names.size() == 1)
            return QStringLiteral("It depends on itself, so Windows cannot remove it.");
        Names.append(Names.first());
        return QStringLiteral("Its dependencies run in a circle (%1), so none of them can go first.")
            .arg(Names.join(QStringLiteral(" \u2192 ")));
    }
    }
    return QString();
}
