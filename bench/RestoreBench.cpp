// The History window of 10,000 removals, whether each can be restored worked out, to its first
// painted rows: the window opens, draws its first rows, and the states of the rows drawn come
// from the disk on a thread of their own; the time ends when those rows are drawn with them.

#include "GuiTest.h"
#include "Lumo.ThemeManager.h"
#include "Pakvista.History.h"
#include "Pakvista.HistoryWindow.h"
#include "Toolkit.Application.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int Entries = 10000;

// Removals of packages whose folders lie in Store: every other one keeps its manifest (Windows
// keeps its files), a tenth is installed again, the rest are gone; a refusal now and then.
QList<THistoryEntry> Removals(const QString &Store, QStringList &Installed)
{
    QList<THistoryEntry> List;
    List.reserve(Entries);
    for (int I = 0; I < Entries; ++I) {
        const QString FullName = QStringLiteral("Synthetic.Package%1_1.0.0.0_x64__8wekyb3d8bbwe").arg(I);
        const QString Folder = Store + QLatin1Char('/') + FullName;
        if (I % 2 == 0) {
            QDir().mkpath(Folder);
            QFile Manifest(Folder + QStringLiteral("/AppxManifest.xml"));
            Manifest.open(QIODevice::WriteOnly);
            Manifest.write("<Package/>");
        }
        if (I % 10 == 5)
            Installed.append(FullName);
        List.append({.Time = 1700000000000LL + (Entries - I) * 60000LL,
                     .Action = QStringLiteral("removal"),
                     .Outcome = I % 7 ? QStringLiteral("removed") : QStringLiteral("refused"),
                     .Name = QStringLiteral("Synthetic.Package%1").arg(I),
                     .FullName = FullName,
                     .Version = QStringLiteral("1.0.0.0"),
                     .InstallLocation = Folder,
                     .FamilyName = QStringLiteral("Synthetic.Package%1_8wekyb3d8bbwe").arg(I),
                     .SignatureKind = QStringLiteral("Store")});
    }
    return List;
}

void BM_HistoryWindowRestoreStates10000(benchmark::State &State)
{
    QTemporaryDir Store;
    QStringList Installed;
    const QList<THistoryEntry> List = Removals(Store.path(), Installed);
    for (auto _ : State) {
        QElapsedTimer Clock;
        Clock.start();
        THistoryWindow Window(nullptr, List, Installed);
        Window.show();
        Window.History_List->grab(); // its first rows, which ask for their states
        const double FirstRows = static_cast<double>(Clock.nsecsElapsed()) / 1e6;
        // A window just opened shows the history from its top.
        const int32_t First = 0, Last = (Window.History_List->height() + Window.History_List->ItemHeight() - 1)
                                        / Window.History_List->ItemHeight();
        auto WorkedOut = [&] {
            for (int32_t Row = First; Row < Last && Row < Window.Shown().size(); ++Row)
                if (Window.RestoreState(Window.Shown()[Row]) == TRestoreState::rsNotWorkedOut)
                    return false;
            return true;
        };
        if (!WaitUntil(WorkedOut, 10000))
            State.SkipWithError("the rows' states did not come");
        Window.History_List->grab(); // drawn with them
        State.SetIterationTime(static_cast<double>(Clock.nsecsElapsed()) / 1e9);
        int WorkedOutCount = 0;
        for (int32_t Index = 0; Index < Entries; ++Index)
            WorkedOutCount += Window.RestoreState(Index) != TRestoreState::rsNotWorkedOut;
        State.counters["rows"] = Last - First;
        State.counters["first rows ms"] = FirstRows; // without their states yet
        State.counters["worked out"] = WorkedOutCount; // of 10,000: the rows drawn, not the history
    }
}
BENCHMARK(BM_HistoryWindowRestoreStates10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir Configuration, Data; // what the window remembers and records stays out of the user's own
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(Configuration.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(Data.path()));
    QApplication Qt(argc, argv);
    TApplication App;
    InitializeTheme();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    FinalizeTheme();
    return 0;
}
