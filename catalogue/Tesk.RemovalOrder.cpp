#include "Tesk.RemovalOrder.h"

#include <algorithm>
#include <deque>

namespace {

// How many packages a reason names before it counts the rest.
constexpr qsizetype NamesInAReason = 3;

QString NamesOf(const QList<int32_t> &Indexes, const QList<TAppPackage> &Packages,
                const std::function<QString(const TAppPackage &)> &NameOf)
{
    const qsizetype Named = NamedOf(Indexes.size(), NamesInAReason);
    QStringList Names;
    for (qsizetype I = 0; I < Named; ++I)
        Names.append(NameOf(Packages[Indexes[I]]));
    return ListedNames(Names, Named < Indexes.size() ? QStringLiteral("%1 more").arg(Indexes.size() - Named) : QString());
}

// The packages that depend on each other in circles, among those Eligible: Tarjan's strongly
// connected components, walked without recursion from each package in the order chosen, so the
// same packages chosen in the same order always give the same circles. Only real circles come
// back: components of two or more packages, or one package that depends on itself.
QList<QList<int32_t>> Circles(const TDependencyGraph &Graph, const QList<int32_t> &Set,
                              const std::function<bool(int32_t)> &Eligible)
{
    const qsizetype Count = Graph.Count();
    QList<int32_t> Found(Count, -1), Low(Count, 0);
    QList<bool> OnStack(Count, false);
    QList<int32_t> Stack;
    int32_t Next = 0;
    QList<QList<int32_t>> Result;
    struct TFrame
    {
        int32_t Node;
        qsizetype Edge;
    };
    QList<TFrame> Frames;
    auto Enter = [&](int32_t Node) {
        Found[Node] = Low[Node] = Next++;
        Stack.append(Node);
        OnStack[Node] = true;
        Frames.append({Node, 0});
    };
    for (const int32_t Start : Set) {
        if (!Eligible(Start) || Found[Start] >= 0)
            continue;
        Enter(Start);
        while (!Frames.isEmpty()) {
            TFrame &Frame = Frames.last();
            const int32_t Node = Frame.Node;
            const QList<int32_t> &Needs = Graph.DependsOn(Node);
            if (Frame.Edge < Needs.size()) {
                const int32_t D = Needs[Frame.Edge++];
                if (!Eligible(D))
                    continue;
                if (Found[D] < 0)
                    Enter(D); // Frame is not used after this
                else if (OnStack[D])
                    Low[Node] = std::min(Low[Node], Found[D]);
                continue;
            }
            Frames.removeLast();
            if (!Frames.isEmpty())
                Low[Frames.last().Node] = std::min(Low[Frames.last().Node], Low[Node]);
            if (Low[Node] != Found[Node])
                continue;
            QList<int32_t> Component;
            int32_t Member;
            do {
                Member = Stack.takeLast();
                OnStack[Member] = false;
                Component.append(Member);
            } while (Member != Node);
            if (Component.size() > 1 || Needs.contains(Node))
                Result.append(std::move(Component));
        }
    }
    return Result;
}

} // namespace

TRemovalPlan PlanRemoval(const QList<TAppPackage> &Packages, const QList<int32_t> &Chosen)
{
    return PlanRemoval(Packages, TDependencyGraph(Packages), Chosen);
}

TRemovalPlan PlanRemoval(const QList<TAppPackage> &Packages, const TDependencyGraph &Graph, const QList<int32_t> &Chosen)
{
    const int32_t Count = static_cast<int32_t>(std::min(Packages.size(), Graph.Count()));

    // 1. The set, each package once, in the order chosen.
    QList<qsizetype> Position(Count, -1);
    QList<int32_t> Set;
    for (const int32_t I : Chosen)
        if (I >= 0 && I < Count && Position[I] < 0) {
            Position[I] = Set.size();
            Set.append(I);
        }
    auto InSet = [&](int32_t I) { return I < Count && Position[I] >= 0; };

    TRemovalPlan Plan;
    // 2. Packages outside the set that depend on one in it.
    QList<bool> Named(Count, false);
    for (const int32_t I : std::as_const(Set))
        for (const int32_t Dependent : Graph.UsedBy(I))
            if (!InSet(Dependent))
                Named[Dependent] = true;
    for (int32_t I = 0; I < Count; ++I)
        if (Named[I])
            Plan.OutsideDependents.append(I);

    // 3. Refusals: system packages, frameworks that packages staying need, and, passed on from
    // each refused package, the frameworks of the set it needs.
    QList<qsizetype> RefusalAt(Count, -1);
    QList<TRemovalRefusal> Refusals;
    std::deque<int32_t> Passing;
    auto Refused = [&](int32_t I) { return RefusalAt[I] >= 0; };
    auto Refuse = [&](TRemovalRefusal Refusal) {
        RefusalAt[Refusal.Index] = Refusals.size();
        Passing.push_back(Refusal.Index);
        Refusals.append(std::move(Refusal));
    };
    auto Stays = [&](int32_t I) { return !InSet(I) || Refused(I); };
    auto StayingDependents = [&](int32_t I) {
        QList<int32_t> Staying;
        for (const int32_t Dependent : Graph.UsedBy(I))
            if (Stays(Dependent))
                Staying.append(Dependent);
        return Staying;
    };
    auto RefuseFramework = [&](int32_t I, QList<int32_t> Staying) {
        Refuse({I, TRefusalKind::rfkNeededFramework, std::move(Staying)});
    };
    for (const int32_t I : std::as_const(Set))
        if (Packages[I].NonRemovable)
            Refuse({I, TRefusalKind::rfkSystem, {}});
    for (const int32_t I : std::as_const(Set))
        if (!Refused(I) && Packages[I].IsFramework)
            if (QList<int32_t> Staying = StayingDependents(I); !Staying.isEmpty())
                RefuseFramework(I, std::move(Staying));
    auto PassOn = [&] {
        while (!Passing.empty()) {
            const int32_t R = Passing.front();
            Passing.pop_front();
            for (const int32_t D : Graph.DependsOn(R))
                if (InSet(D) && !Refused(D) && Packages[D].IsFramework)
                    RefuseFramework(D, StayingDependents(D));
        }
    };
    PassOn();

    // 4. Circles: no package of one can go before the others, so all of them stay. Each is told
    // from the package chosen first, along its dependencies as far as they lead to packages of
    // the circle not told yet.
    auto Eligible = [&](int32_t I) { return InSet(I) && !Refused(I); };
    QList<int32_t> CircleOf(Count, -1), Told(Count, -1);
    const QList<QList<int32_t>> Found = Circles(Graph, Set, Eligible);
    for (qsizetype C = 0; C < Found.size(); ++C) {
        QList<int32_t> Members = Found[C];
        for (const int32_t I : std::as_const(Members))
            CircleOf[I] = static_cast<int32_t>(C);
        std::sort(Members.begin(), Members.end(), [&](int32_t A, int32_t B) { return Position[A] < Position[B]; });
        const int32_t First = Members.first();
        QList<int32_t> Because{First};
        Told[First] = static_cast<int32_t>(C);
        for (int32_t At = First;;) {
            int32_t Next = -1;
            for (const int32_t D : Graph.DependsOn(At))
                if (CircleOf[D] == C && Told[D] != C) {
                    Next = D;
                    break;
                }
            if (Next < 0)
                break;
            Told[Next] = static_cast<int32_t>(C);
            Because.append(Next);
            At = Next;
        }
        const qsizetype Chain = Because.size();
        const bool Closes = Chain == Members.size() && Graph.DependsOn(Because.last()).contains(First);
        for (const int32_t I : std::as_const(Members))
            if (Told[I] != C)
                Because.append(I);
        for (const int32_t I : std::as_const(Members)) {
            TRemovalRefusal Refusal{I, TRefusalKind::rfkCircle, Because};
            Refusal.Chain = Chain;
            Refusal.Closes = Closes;
            Refuse(std::move(Refusal));
        }
    }
    PassOn();

    // 5. The order: a package goes once every package of the set that depends on it has gone.
    // Those ready from the start go in the order chosen, the others as they become ready.
    QList<int32_t> Waiting(Count, 0);
    QList<int32_t> Ready;
    for (const int32_t I : std::as_const(Set)) {
        if (Refused(I))
            continue;
        for (const int32_t Dependent : Graph.UsedBy(I))
            if (!Stays(Dependent))
                ++Waiting[I];
        if (Waiting[I] == 0)
            Ready.append(I);
    }
    for (qsizetype Head = 0; Head < Ready.size(); ++Head) {
        const int32_t I = Ready[Head];
        Plan.Order.append(I);
        for (const int32_t D : Graph.DependsOn(I))
            if (Eligible(D) && --Waiting[D] == 0)
                Ready.append(D);
    }

    for (const int32_t I : std::as_const(Set))
        if (Refused(I))
            Plan.Refused.append(Refusals[RefusalAt[I]]);
    return Plan;
}

QString ListedNames(const QStringList &Names, const QString &Rest)
{
    QStringList All = Names;
    if (!Rest.isEmpty())
        All.append(Rest);
    if (All.size() < 2)
        return All.value(0);
    return All.mid(0, All.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + All.last();
}

qsizetype NamedOf(qsizetype Count, qsizetype Few) { return Count <= Few + 1 ? Count : Few; }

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
        if (Refusal.Because.size() <= 1)
            return QStringLiteral("It depends on itself, so Windows cannot remove it.");
        // A short circle whole, back to its start; a longer one by its first few steps and its size.
        const bool Whole = Refusal.Closes && Refusal.Because.size() <= NamesInAReason;
        QStringList Names;
        for (qsizetype I = 0; I < std::max<qsizetype>(1, std::min(Refusal.Chain, NamesInAReason)); ++I)
            Names.append(NameOf(Packages[Refusal.Because[I]]));
        Names.append(Whole ? NameOf(Packages[Refusal.Because.first()]) : QStringLiteral("\u2026"));
        const QString Path = Names.join(QStringLiteral(" \u2192 "));
        if (Whole)
            return QStringLiteral("Its dependencies run in a circle (%1), so none of them can go first.").arg(Path);
        return QStringLiteral("Its dependencies run in a circle of %1 packages (%2), so none of them can go first.")
            .arg(Refusal.Because.size())
            .arg(Path);
    }
    }
    return QString();
}
