// The manifest phase of a load (LoadExtendedInfo on every package) for 1,000 generated packages,
// against its floor: reading the same files into memory and parsing them, nothing else.

#include "FixtureRoot.h"
#include "Platform.Files.h"
#include "Platform.Process.h"
#include "Tesk.UWP.h"

#include <QProcess>

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <memory>

namespace {

constexpr int PackageCount = 1000;

struct TGeneratedStore
{
    TFixtureRoot Root;
    QList<TAppPackage> Packages;

    TGeneratedStore()
    {
        QProcess Generator;
        Generator.start(ExecutableDir() + QStringLiteral("/pakvista-demo-system"),
                        {QStringLiteral("synthetic"), Root.Path(), QString::number(PackageCount)});
        Generator.waitForFinished(-1);
        Packages = GetAppPackages();
    }
};

TGeneratedStore &Store()
{
    static TGeneratedStore Instance;
    return Instance;
}

void BM_LoadExtendedInfo(benchmark::State &State)
{
    const QList<TAppPackage> &Packages = Store().Packages;
    if (Packages.size() != PackageCount)
        State.SkipWithError("the generated store is incomplete");
    QList<TAppPackage> Work;
    for (auto _ : State) {
        // Fresh records for every round; making them (and freeing the last round's) is not
        // part of what is measured.
        State.PauseTiming();
        Work = Packages;
        Work.detach();
        State.ResumeTiming();
        for (TAppPackage &P : Work)
            P.LoadExtendedInfo();
        benchmark::DoNotOptimize(Work);
    }
    State.SetItemsProcessed(State.iterations() * Packages.size());
}
BENCHMARK(BM_LoadExtendedInfo)->Unit(benchmark::kMillisecond);

void BM_ReadAndParseFloor(benchmark::State &State)
{
    const QList<TAppPackage> &Packages = Store().Packages;
    for (auto _ : State) {
        for (const TAppPackage &P : Packages) {
            const QByteArray Bytes = ReadFileBytes(P.GetManifestLocation());
            pugi::xml_document Document;
            benchmark::DoNotOptimize(Document.load_buffer(Bytes.constData(), Bytes.size(), pugi::parse_default | pugi::parse_comments));
        }
    }
    State.SetItemsProcessed(State.iterations() * Packages.size());
}
BENCHMARK(BM_ReadAndParseFloor)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
