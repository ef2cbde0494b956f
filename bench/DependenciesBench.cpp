// What depends on what, for a whole store: resolving the dependencies of 10,000 packages once, and
// planning the removal of 10,000 chosen ones, of chains and frameworks or of two-package circles.

#include "Tesk.Dependencies.h"
#include "Tesk.RemovalOrder.h"

#include <benchmark/benchmark.h>

#include <numeric>

namespace {

const QString Microsoft = QStringLiteral("CN=Microsoft Corporation, O=Microsoft Corporation, C=US");

TAppPackage Record(const QString &Name, const QString &Architecture, bool Framework)
{
    TAppPackage P;
    P.Name = Name;
    P.Publisher = Microsoft;
    P.PublisherID = QStringLiteral("8wekyb3d8bbwe");
    P.Version = QStringLiteral("1.0.0.0");
    P.Architecture = Architecture;
    P.PackageFamilyName = Name + QStringLiteral("_8wekyb3d8bbwe");
    P.PackageFullName = Name + QStringLiteral("_1.0.0.0_") + Architecture.toLower() + QStringLiteral("__8wekyb3d8bbwe");
    P.IsFramework = Framework;
    return P;
}

// A store as Windows lists it: each tenth package a framework in two architectures, each app
// depending on the last six frameworks, its list shortened to four names as Windows PowerShell
// writes it, its manifest asking for all six, and two resource packages of its own named too.
QList<TAppPackage> Store(int Count)
{
    QList<TAppPackage> List;
    List.reserve(Count);
    QStringList Frameworks;
    for (int I = 0; List.size() < Count; ++I) {
        const QString Name = QStringLiteral("Synthetic.Package%1").arg(I, 5, 10, QLatin1Char('0'));
        if (I % 10 == 0) {
            List.append(Record(Name, QStringLiteral("X64"), true));
            if (List.size() < Count)
                List.append(Record(Name, QStringLiteral("X86"), true));
            Frameworks.append(Name);
            continue;
        }
        TAppPackage App = Record(Name, QStringLiteral("X64"), false);
        QStringList Listed;
        for (qsizetype F = std::max<qsizetype>(0, Frameworks.size() - 6); F < Frameworks.size(); ++F) {
            App.DeclaredDependencies.append({Frameworks[F], Microsoft, QStringLiteral("1.0.0.0")});
            Listed.append(Frameworks[F] + QStringLiteral("_1.0.0.0_x64__8wekyb3d8bbwe"));
        }
        Listed << Name + QStringLiteral("_1.0.0.0_neutral_split.scale-100_8wekyb3d8bbwe")
               << Name + QStringLiteral("_1.0.0.0_neutral_split.language-de_8wekyb3d8bbwe");
        App.Dependencies = QLatin1Char('{') + Listed.mid(0, 4).join(QStringLiteral(", ")) + (Listed.size() > 4 ? "...}" : "}");
        List.append(App);
    }
    return List;
}

void BM_ResolveStore(benchmark::State &State)
{
    const QList<TAppPackage> Packages = Store(static_cast<int>(State.range(0)));
    for (auto _ : State) {
        TDependencyGraph Graph(Packages);
        benchmark::DoNotOptimize(Graph.Count());
    }
}
BENCHMARK(BM_ResolveStore)->Arg(10000)->Unit(benchmark::kMillisecond);

// Every package chosen: apps first, then the frameworks they leave.
void BM_PlanEveryPackage(benchmark::State &State)
{
    const QList<TAppPackage> Packages = Store(static_cast<int>(State.range(0)));
    const TDependencyGraph Graph(Packages);
    QList<int32_t> All(Packages.size());
    std::iota(All.begin(), All.end(), 0);
    for (auto _ : State) {
        const TRemovalPlan Plan = PlanRemoval(Packages, Graph, All);
        benchmark::DoNotOptimize(Plan.Order.size());
    }
}
BENCHMARK(BM_PlanEveryPackage)->Arg(10000)->Unit(benchmark::kMillisecond);

// Packages in two-package circles, every one chosen: each circle refused with its partner.
void BM_PlanTwoPackageCircles(benchmark::State &State)
{
    QList<TAppPackage> Packages;
    for (int I = 0; I < State.range(0) / 2; ++I) {
        TAppPackage A = Record(QStringLiteral("Circle.A%1").arg(I), QStringLiteral("X64"), false);
        TAppPackage B = Record(QStringLiteral("Circle.B%1").arg(I), QStringLiteral("X64"), false);
        A.Dependencies = QLatin1Char('{') + B.PackageFullName + QLatin1Char('}');
        B.Dependencies = QLatin1Char('{') + A.PackageFullName + QLatin1Char('}');
        Packages << A << B;
    }
    const TDependencyGraph Graph(Packages);
    QList<int32_t> All(Packages.size());
    std::iota(All.begin(), All.end(), 0);
    for (auto _ : State) {
        const TRemovalPlan Plan = PlanRemoval(Packages, Graph, All);
        benchmark::DoNotOptimize(Plan.Refused.size());
    }
    State.SetComplexityN(State.range(0));
}
BENCHMARK(BM_PlanTwoPackageCircles)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace

BENCHMARK_MAIN();
