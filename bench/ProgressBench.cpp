// One paint of a 974 x 20 progress bar with its glow and true transparency, and the processor
// time a visible, animated bar takes over five seconds.

#include "Tesk.Visual.Progress.h"
#include "Toolkit.Application.h"
#include "Toolkit.Forms.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>

namespace {

// Times one paint of a bar at position 60 with its text overlay enabled. The bar is never shown.
void BM_ProgressPaint(benchmark::State &State)
{
    TForm Form;
    CProgress Bar(&Form, Form.ClientArea());
    Bar.resize(974, 20);
    Bar.SetPosition(60);
    Bar.TextOverlay().SetEnabled(true);
    for (auto _ : State)
        benchmark::DoNotOptimize(Bar.PaintToImage());
}
BENCHMARK(BM_ProgressPaint)->Unit(benchmark::kMicrosecond);

// Returns CPU time used by all of the process's threads: 2 s plus 500000000 ns gives 2.5.
double ProcessSeconds()
{
    timespec Now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &Now);
    return Now.tv_sec + Now.tv_nsec / 1e9;
}

class TPaintCount : public QObject
{
public:
    int Paints = 0;
    bool eventFilter(QObject *, QEvent *Event) override
    {
        // The bool adds 1 only for a Paint event. Returning false still lets every event reach the
        // bar.
        Paints += Event->type() == QEvent::Paint;
        return false;
    }
};

// A shown bar repaints from its draw timer while the application is active.
void MeasureAnimatedBar()
{
    TForm Form;
    Form.resize(1000, 100);
    CProgress Bar(&Form, Form.ClientArea());
    Bar.SetBounds(10, 30, 974, 20);
    Bar.SetPosition(60);
    Bar.TextOverlay().SetEnabled(true);
    Form.show();
    Form.activateWindow();
    // Processes the paints caused by showing the form before the counter is installed, so only
    // later repaints are counted.
    QApplication::processEvents();
    TPaintCount Counter;
    Bar.installEventFilter(&Counter);
    // A reference, so the printf sees the count as it stands after the loop.
    const int &Paints = Counter.Paints;
    QElapsedTimer Wall;
    Wall.start();
    const double Cpu = ProcessSeconds();
    QEventLoop Loop;
    QTimer::singleShot(5000, &Loop, &QEventLoop::quit);
    // Runs events for five seconds, until the single-shot timer quits the loop.
    Loop.exec();
    const double Used = ProcessSeconds() - Cpu;
    // Example: 1.0 s of CPU time over 5000 ms of wall time prints 20.0 % of one core.
    std::printf("animated bar: %s, %d paints in 5 s, %.1f %% of one core\n",
                Application->Active() ? "application active" : "application NOT active (no animation)", Paints,
                Used / (Wall.elapsed() / 1000.0) * 100);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication Qt(argc, argv);
    TApplication App;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Runs after the benchmarks, while the QApplication and TApplication still exist.
    MeasureAnimatedBar();
    return 0;
}
