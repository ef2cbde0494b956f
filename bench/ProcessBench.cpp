// A PowerShell that floods its error stream: how long a request takes whose PowerShell writes N MB
// there before it exits, and how much memory the program holds meanwhile.

#include "Memory.h"
#include "Tesk.Shell.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Writes a shell script that prints one line and then the given number of megabytes of zero bytes
// to its error stream, points PAKVISTA_POWERSHELL at it, and times a single RunPowerShell call.
void BM_PowerShellFloodsItsErrorStream(benchmark::State &State)
{
    const qint64 Megabytes = State.range(0);
    QTemporaryDir Dir;
    const QString Script = Dir.filePath(QStringLiteral("flooding-powershell"));
    QFile File(Script);
    if (!File.open(QIODevice::WriteOnly)) {
        State.SkipWithError("could not write the flooding PowerShell");
        return;
    }
    // With Arg(50), head copies 50 * 1024 * 1024 = 52428800 zero bytes to the error stream, after
    // the "refused" line.
    File.write(QStringLiteral("#!/bin/sh\necho 'refused' >&2\nhead -c %1 /dev/zero >&2\n").arg(Megabytes * 1024 * 1024).toUtf8());
    // Only the owner may execute the script, which is enough for it to be run through its shebang
    // line.
    File.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    File.close();
    qputenv("PAKVISTA_POWERSHELL", QFile::encodeName(Script));
    for (auto _ : State) {
        TPowerShellOutcome Outcome;
        QElapsedTimer Clock;
        Clock.start();
        RunPowerShell(QStringLiteral("Get-AppxPackage"), false, true, false, Outcome);
        // UseManualTime makes this the reported time, so the setup outside the loop is not
        // counted.
        State.SetIterationTime(Clock.nsecsElapsed() / 1e9);
        State.counters["succeeded"] = Outcome.Succeeded() ? 1 : 0;
        State.counters["timed_out"] = Outcome.TimedOut ? 1 : 0;
        // Example: 50 MB in 0.5 s gives 100. The clock is read again here, so it includes the call
        // to Succeeded.
        State.counters["MB_per_s"] = Megabytes / (Clock.nsecsElapsed() / 1e9);
    }
    // Read once after the loop, so it is the process's highest resident memory over the whole run.
    State.counters["peak_MB"] = PeakResidentMegabytes();
    qunsetenv("PAKVISTA_POWERSHELL");
}
BENCHMARK(BM_PowerShellFloodsItsErrorStream)->Arg(10)->Arg(50)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
