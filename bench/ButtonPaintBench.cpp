// One whole paint of a button (presets, accent, surface, composition), at two sizes.

#include "Tesk.Visual.Button.h"
#include "Toolkit.Application.h"
#include "Toolkit.Forms.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

void BM_ButtonPaint(benchmark::State &State)
{
    TForm Form;
    CButton Button(&Form, Form.ClientArea());
    // Width and height come from the two Args lists: 110×40, then 300×60.
    Button.resize(static_cast<int>(State.range(0)), static_cast<int>(State.range(1)));
    Button.SetButtonIcon(CButtonIcon::cicSegoeFluent);
    Button.SetText(QStringLiteral("Launch Default"));
    // DoNotOptimize keeps each rendered image from being discarded as unused.
    for (auto _ : State)
        benchmark::DoNotOptimize(Button.PaintToImage());
}
BENCHMARK(BM_ButtonPaint)->Args({110, 40})->Args({300, 60})->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // Must be set before QApplication is built, so the bench runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication Qt(argc, argv);
    TApplication App;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
