// The removal plan over a store made from the input: every chosen package is ordered exactly
// once or refused, dependents go before what they need, no framework goes while a package that
// stays needs it, no system package goes, and a refusal's sentence stays short however large the
// circle it names.
//
// Input: two bytes for the number of packages (1 to 4096), then records of five bytes: a kind
// and two package numbers A and B (two bytes each, taken modulo the count). Kinds: 0-2 A depends
// on B; 3 A is a framework; 4 A is a system package; 5 A is chosen; 6 A to B are chosen; 7 A to
// B depend each on the next (a chain, or with kind 0 back, a circle).

#include "FuzzSupport.h"
#include "Tesk.Dependencies.h"
#include "Tesk.RemovalOrder.h"

#include <QList>

namespace {

// As many dependencies as a store can sensibly have: beyond, a chain record adds no more.
constexpr qsizetype MostDependencies = 200000;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    if (Size < 2)
        return 0;
    const int32_t Count = 1 + (Data[0] | (Data[1] << 8)) % 4096;
    QList<QStringList> Needs(Count);
    QList<bool> Framework(Count, false), System(Count, false);
    QList<int32_t> Chosen;
    qsizetype Dependencies = 0;
    auto FullName = [](int32_t I) { return QStringLiteral("P%1_1.0.0.0_x64__8wekyb3d8bbwe").arg(I); };
    for (size_t At = 2; At + 5 <= Size; At += 5) {
        const int32_t A = (Data[At + 1] | (Data[At + 2] << 8)) % Count, B = (Data[At + 3] | (Data[At + 4] << 8)) % Count;
        switch (Data[At] % 8) {
        case 3:
            Framework[A] = true;
            break;
        case 4:
            System[A] = true;
            break;
        case 5:
            Chosen.append(A);
            break;
        case 6:
            for (int32_t I = std::min(A, B); I <= std::max(A, B); ++I)
                Chosen.append(I);
            break;
        case 7:
            for (int32_t I = std::min(A, B); I < std::max(A, B) && Dependencies < MostDependencies; ++I, ++Dependencies)
                Needs[I].append(FullName(I + 1));
            break;
        default:
            if (Dependencies++ < MostDependencies)
                Needs[A].append(FullName(B));
            break;
        }
    }
    QList<TAppPackage> Packages(Count);
    for (int32_t I = 0; I < Count; ++I) {
        TAppPackage &P = Packages[I];
        P.Name = QStringLiteral("P%1").arg(I);
        P.Version = QStringLiteral("1.0.0.0");
        P.Architecture = QStringLiteral("X64");
        P.PackageFullName = FullName(I);
        P.PackageFamilyName = P.Name + QStringLiteral("_8wekyb3d8bbwe");
        P.IsFramework = Framework[I];
        P.NonRemovable = System[I];
        if (!Needs[I].isEmpty())
            P.Dependencies = QLatin1Char('{') + Needs[I].join(QStringLiteral(", ")) + QLatin1Char('}');
    }

    const TDependencyGraph Graph(Packages);
    const TRemovalPlan Plan = PlanRemoval(Packages, Graph, Chosen);

    // Each chosen package once, ordered or refused; nothing else.
    QList<int32_t> Place(Count, -1); // in the order, or -2 when refused
    for (qsizetype I = 0; I < Plan.Order.size(); ++I) {
        const int32_t P = Plan.Order[I];
        Check(P >= 0 && P < Count && Place[P] == -1, "a package is ordered once");
        Place[P] = static_cast<int32_t>(I);
    }
    for (const TRemovalRefusal &R : Plan.Refused) {
        Check(R.Index >= 0 && R.Index < Count && Place[R.Index] == -1, "a package is refused once, and never also ordered");
        Place[R.Index] = -2;
        const QString Text = RefusalText(R, Packages, [](const TAppPackage &P) { return P.Name; });
        Check(!Text.isEmpty() && Text.size() < 400, "a refusal is one short sentence");
        if (R.Kind == TRefusalKind::rfkCircle)
            Check(R.Because.contains(R.Index), "a circle takes in the package it refuses");
    }
    QList<bool> WasChosen(Count, false);
    for (const int32_t I : Chosen)
        WasChosen[I] = true;
    for (int32_t I = 0; I < Count; ++I)
        Check(WasChosen[I] == (Place[I] != -1), "every chosen package and no other is ordered or refused");

    // Dependents first; no framework while something staying needs it; no system package.
    for (const int32_t P : Plan.Order) {
        Check(!Packages[P].NonRemovable, "a system package never goes");
        for (const int32_t D : Graph.DependsOn(P))
            Check(Place[D] < 0 || Place[D] > Place[P] || D == P, "a package goes before what it needs");
        if (Packages[P].IsFramework)
            for (const int32_t User : Graph.UsedBy(P))
                Check(Place[User] >= 0 && Place[User] < Place[P], "a framework goes only after every package that needs it");
    }
    return 0;
}
