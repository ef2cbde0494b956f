// How long the package list takes: the parse alone, from lines in memory, and the whole query
// through the stand-in PowerShell.

#include "FixtureRoot.h"
#include "Standin.PackageStore.h"
#include "Tesk.UWP.h"

#include <benchmark/benchmark.h>

namespace {

// Builds Count records with names unique by index; versions cycle through 100 minor numbers, and
// every third package (index 0, 3, 6…) is neutral while the rest are x64.
QList<TStorePackage> SyntheticPackages(int Count)
{
    QList<TStorePackage> Packages;
    for (int I = 0; I < Count; ++I) {
        TStorePackage P;
        P.Name = QStringLiteral("Contoso.Synthetic%1").arg(I);
        P.Publisher = QStringLiteral("CN=Contoso Ltd., O=Contoso Ltd., L=Redmond, S=Washington, C=US");
        P.Version = QStringLiteral("1.%1.0.0").arg(I % 100);
        P.Architecture = I % 3 ? QStringLiteral("x64") : QStringLiteral("neutral");
        // The folder name comes from FullName() of the record as filled so far.
        P.InstallLocation = QStringLiteral("C:\\Program Files\\WindowsApps\\") + P.FullName();
        Packages.append(P);
    }
    return Packages;
}

void BM_ParsePackageList(benchmark::State &State)
{
    // The lines are formatted once, outside the loop, so only ParseAppPackages is timed.
    const QStringList Lines = FormatPackageList(SyntheticPackages(static_cast<int>(State.range(0))));
    for (auto _ : State)
        benchmark::DoNotOptimize(ParseAppPackages(Lines));
    // The count of items is packages parsed, so the report reads as packages per second.
    State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_ParsePackageList)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_GetAppPackagesThroughStandin(benchmark::State &State)
{
    TFixtureRoot Root;
    for (int I = 0; I < State.range(0); ++I) {
        TFixturePackage P;
        P.Name = QStringLiteral("Contoso.Synthetic%1").arg(I);
        P.ApplicationsXml = QStringLiteral("<Application Id=\"App\" Executable=\"App.exe\"/>\n");
        Root.AddPackage(P);
    }
    for (auto _ : State) {
        const QList<TAppPackage> Packages = GetAppPackages();
        // A wrong count marks the run as failed rather than timing a different list.
        if (Packages.size() != State.range(0))
            State.SkipWithError("the stand-in listed the wrong number of packages");
    }
}
BENCHMARK(BM_GetAppPackagesThroughStandin)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
