// The main window at work, in this process: one search keystroke over 10,000 packages; the
// whole load of 1,000 generated packages against its floor (the query and the manifests alone);
// the longest stall of the user-interface thread while 10,000 packages load; one paint of the
// list's visible rows with their logos; the time from making the window to its first painted
// frame, and the memory in use once 1,000 packages are loaded with every logo shown.

#include "FixtureRoot.h"
#include "GuiTest.h"
#include "Lumo.ThemeManager.h"
#include "Memory.h"
#include "Pakvista.MainForm.h"
#include "Platform.Process.h"
#include "Toolkit.Application.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// A generated store of Count packages, made once per run.
class TGeneratedStore
{
public:
    explicit TGeneratedStore(int Count) : Root(QStringLiteral("store%1").arg(Count))
    {
        QProcess Generator;
        Generator.start(ExecutableDir() + QStringLiteral("/pakvista-demo-system"),
                        {QStringLiteral("synthetic"), Root.Path(), QString::number(Count)});
        Generator.waitForFinished(-1);
    }
    TFixtureRoot Root;
};

TGeneratedStore &Store(int Count)
{
    static std::map<int, std::unique_ptr<TGeneratedStore>> Stores;
    auto &Slot = Stores[Count];
    if (!Slot)
        Slot = std::make_unique<TGeneratedStore>(Count);
    qputenv("PAKVISTA_SYSTEM_ROOT", QFile::encodeName(Slot->Root.Path()));
    return *Slot;
}

// Package records as the list gives them, without files behind them.
QList<TAppPackage> Records(int Count)
{
    QList<TAppPackage> List;
    List.reserve(Count);
    for (int I = 0; I < Count; ++I) {
        TAppPackage P;
        P.Name = QStringLiteral("Synthetic.Package%1").arg(I, 5, 10, QLatin1Char('0'));
        P.PublisherID = QStringLiteral("8wekyb3d8bbwe");
        P.PackageFamilyName = P.Name + QStringLiteral("_") + P.PublisherID;
        P.PackageFullName = P.Name + QStringLiteral("_1.%1.0.0_x64__").arg(I % 100) + P.PublisherID;
        P.InstallLocation = QStringLiteral("/nonexistent");
        // The names shown, which the search compares too.
        P.DisplayName = QStringLiteral("Synthetic Package %1").arg(I);
        P.Applications = {TApplicationItem{QStringLiteral("App"), {}, {}, {}, {}, QStringLiteral("Synthetic App %1").arg(I)}};
        List.append(P);
    }
    return List;
}

// Runs the event loop as the program does (woken at once by what the load job hands over)
// until the load is done.
void RunUntilLoaded(TForm1 &Form)
{
    QEventLoop Loop;
    QTimer Check;
    QObject::connect(&Check, &QTimer::timeout, &Loop, [&] {
        if (!Form.Loading())
            Loop.quit();
    });
    Check.start(1);
    Loop.exec();
}

std::unique_ptr<TForm1> LoadedWindow()
{
    auto Form = std::make_unique<TForm1>();
    Form->show();
    RunUntilLoaded(*Form);
    return Form;
}

void BM_SearchKeystroke10000(benchmark::State &State)
{
    PackageListQuery = [] { return Records(10000); };
    const auto Form = LoadedWindow();
    PackageListQuery = GetAppPackages;
    const QStringList Texts = {QStringLiteral("synthetic.package0"), QStringLiteral("synthetic.package01")};
    int Turn = 0;
    for (auto _ : State)
        Form->Search_Filter->SetText(Texts[Turn++ % 2]); // one more or one fewer character
    State.counters["rows"] = Form->PackageList->ItemCount();
}
BENCHMARK(BM_SearchKeystroke10000)->Unit(benchmark::kMillisecond);

// The query and every manifest, with nothing of the window: the floor of a load.
void LoadWithoutWindow()
{
    QList<TAppPackage> List = GetAppPackages();
    for (TAppPackage &P : List)
        try {
            P.LoadExtendedInfo();
        } catch (const Exception &) {
        }
    benchmark::DoNotOptimize(List);
}

double Median(std::vector<double> Values)
{
    std::sort(Values.begin(), Values.end());
    return Values[Values.size() / 2];
}

// From ReloadPackages to the ready state, 1,000 packages through the stand-in, against its
// floor. The two alternate, so that both meet the same machine: a load here takes a different
// time from one minute to the next.
void BM_WholeLoad1000(benchmark::State &State)
{
    Store(1000);
    const auto Form = LoadedWindow();
    std::vector<double> Floors, Loads;
    for (auto _ : State) {
        QElapsedTimer Clock;
        Clock.start();
        LoadWithoutWindow();
        Floors.push_back(Clock.nsecsElapsed() / 1e6);

        Clock.restart();
        Form->ReloadPackages();
        RunUntilLoaded(*Form);
        Loads.push_back(Clock.nsecsElapsed() / 1e6);
        State.SetIterationTime(Loads.back() / 1e3);
    }
    State.counters["packages"] = Form->PackageList->ItemCount();
    State.counters["floor_ms"] = Median(Floors);
    State.counters["load_ms"] = Median(Loads);
    State.counters["ratio"] = Median(Loads) / Median(Floors);
}
BENCHMARK(BM_WholeLoad1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

// Watches the user-interface thread from its making: a timer due every millisecond notes the
// longest time between two of its beats, the longest the thread was away from its event loop.
class TStallWatch
{
public:
    TStallWatch()
    {
        QObject::connect(&FBeat, &QTimer::timeout, [this] {
            const qint64 Now = FClock.nsecsElapsed();
            FLongest = std::max(FLongest, Now - FLast);
            FLast = Now;
        });
        FClock.start();
        FBeat.start(1);
    }
    double LongestSeconds() const { return FLongest / 1e9; }
    double ElapsedSeconds() const { return FClock.nsecsElapsed() / 1e9; }

private:
    QElapsedTimer FClock;
    QTimer FBeat;
    qint64 FLast = 0, FLongest = 0;
};

// The longest time the user-interface thread was away from its event loop during a load.
void BM_LongestStallLoading10000(benchmark::State &State)
{
    Store(10000);
    const auto Form = LoadedWindow();
    for (auto _ : State) {
        TStallWatch Watch;
        Form->ReloadPackages();
        RunUntilLoaded(*Form);
        Pump(50); // the first paint of the full list belongs to the load
        State.SetIterationTime(Watch.LongestSeconds());
    }
}
BENCHMARK(BM_LongestStallLoading10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The longest time the user-interface thread was away from its event loop while the sizes of
// 10,000 install folders were measured, from the end of the load to the last size.
void BM_LongestStallSizeScan10000(benchmark::State &State)
{
    Store(10000);
    const auto Form = LoadedWindow();
    for (auto _ : State) {
        Form->ReloadPackages();
        RunUntilLoaded(*Form); // the measurement starts here
        TStallWatch Watch;
        WaitUntil([&] { return !Form->SizeScanRunning(); }, 600000);
        State.counters["scan_s"] = Watch.ElapsedSeconds();
        State.SetIterationTime(Watch.LongestSeconds());
    }
    qsizetype Measured = 0;
    for (const TAppPackage &P : Packages)
        Measured += P.SizeOnDisk >= 0;
    State.counters["measured"] = static_cast<double>(Measured);
}
BENCHMARK(BM_LongestStallSizeScan10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// One paint of the rows in view, each with its logo (already in the cache).
void BM_PaintVisibleRows(benchmark::State &State)
{
    Store(1000);
    const auto Form = LoadedWindow();
    QImage Surface(Form->PackageList->size(), QImage::Format_ARGB32_Premultiplied);
    Form->PackageList->render(&Surface); // the logos of these rows are loaded once
    for (auto _ : State)
        Form->PackageList->render(&Surface);
    State.counters["rows"] = Form->PackageList->RowsPaintedLast();
}
BENCHMARK(BM_PaintVisibleRows)->Unit(benchmark::kMillisecond);

// From making the window to its first painted frame; then the memory with all 1,000 loaded and
// every row (and so every logo) shown once.
void BM_FirstFrameAndMemory1000(benchmark::State &State)
{
    Store(1000);
    for (auto _ : State) {
        struct TFirstPaint : QObject
        {
            qint64 At = -1;
            QElapsedTimer *Clock;
            bool eventFilter(QObject *, QEvent *Event) override
            {
                if (Event->type() == QEvent::Paint && At < 0)
                    At = Clock->nsecsElapsed();
                return false;
            }
        } FirstPaint;
        QElapsedTimer Clock;
        FirstPaint.Clock = &Clock;
        qApp->installEventFilter(&FirstPaint);
        Clock.start();
        auto Form = std::make_unique<TForm1>();
        Form->show();
        WaitUntil([&] { return FirstPaint.At >= 0; });
        qApp->removeEventFilter(&FirstPaint);
        State.SetIterationTime(FirstPaint.At / 1e9);

        RunUntilLoaded(*Form);
        QImage Surface(Form->PackageList->size(), QImage::Format_ARGB32_Premultiplied);
        for (int32_t Row = 0; Row < Form->PackageList->ItemCount(); Row += 5) {
            Form->PackageList->ScrollToItem(Row);
            Form->PackageList->render(&Surface);
        }
        State.counters["logos"] = static_cast<double>(LogoCache.size());
        State.counters["resident_MB"] = ResidentMegabytes();
        Form.reset();
    }
}
BENCHMARK(BM_FirstFrameAndMemory1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir Configuration; // what the window remembers stays out of the user's settings
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(Configuration.path()));
    QApplication Qt(argc, argv);
    TApplication App;
    InitializeTheme();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    FinalizeTheme();
    return 0;
}
