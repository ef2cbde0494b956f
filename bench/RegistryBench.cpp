// Reading the registry file: parsing it at 1,000, 4,000 and 8,000 keys (it must grow linearly),
// and opening a key of an unchanged file, which the theme manager does every 100 ms.

#include "FixtureRoot.h"
#include "Platform.Registry.h"
#include "Standin.Registry.h"

#include <QDateTime>
#include <QFile>

#include <benchmark/benchmark.h>

namespace {

// Returns a header line, then for each key one section line and four dword lines. For 1,000 keys
// that is 5,001 lines.
QStringList RegistryLines(int Keys)
{
    QStringList Lines{QStringLiteral("Windows Registry Editor Version 5.00")};
    for (int K = 0; K < Keys; ++K) {
        // K % 50 spreads the keys over 50 Vendor subkeys. Key7957 lands under Vendor7, because
        // 7957 % 50 = 7.
        Lines.append(QStringLiteral("[HKEY_CURRENT_USER\\Software\\Vendor%1\\Key%2]").arg(K % 50).arg(K));
        for (int V = 0; V < 4; ++V)
            Lines.append(QStringLiteral("\"Value%1\"=dword:%2").arg(V).arg(K, 8, 16, QLatin1Char('0')));
    }
    return Lines;
}

void BM_ParseRegistry(benchmark::State &State)
{
    const QStringList Lines = RegistryLines(static_cast<int>(State.range(0)));
    for (auto _ : State)
        benchmark::DoNotOptimize(ParseRegistryText(Lines));
    // Gives Complexity() the key count, so it can fit the growth across 1,000, 4,000 and 8,000
    // keys.
    State.SetComplexityN(State.range(0));
}
BENCHMARK(BM_ParseRegistry)->Arg(1000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_OpenKeyOfAnUnchangedFile(benchmark::State &State)
{
    TFixtureRoot Root;
    Root.WriteRegistry(RegistryLines(8000).join(QLatin1Char('\n')));
    QFile File(RegistryFileName());
    File.open(QIODevice::ReadWrite);
    // Sets the file's modification time to one minute before now, before any key is opened.
    File.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime);
    File.close();
    for (auto _ : State) {
        // Each iteration builds a fresh TRegistry, so the open is timed from a new object every
        // time.
        TRegistry Registry;
        benchmark::DoNotOptimize(Registry.OpenKeyReadOnly(QStringLiteral("Software\\Vendor7\\Key7957")));
    }
}
BENCHMARK(BM_OpenKeyOfAnUnchangedFile)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
