// Many packages at once, in this process: choosing all 10,000 packages with Ctrl+A and opening
// the removal question; sorting 10,000 by size (the sort alone, and the window's list sorted
// anew); opening the History window on 10,000 entries to its first painted frame, and to its
// first rows drawn with whether each removal can be restored.

#include "GuiTest.h"
#include "Lumo.ThemeManager.h"
#include "Pakvista.History.h"
#include "Pakvista.HistoryWindow.h"
#include "Pakvista.MainForm.h"
#include "Pakvista.Sorting.h"
#include "Tesk.Dialogs.h"
#include "Toolkit.Application.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <memory>
#include <numeric>

namespace {

// Records as the list gives them: apps, each tenth a framework the next nine depend on, a
// system package now and then; sizes and dates spread at random (the same every run).
QList<TAppPackage> Records(int Count)
{
    QRandomGenerator Random(28);
    QList<TAppPackage> List;
    List.reserve(Count);
    QString Framework;
    for (int I = 0; I < Count; ++I) {
        TAppPackage P;
        P.Name = QStringLiteral("Synthetic.Package%1").arg(I, 5, 10, QLatin1Char('0'));
        P.PublisherID = QStringLiteral("8wekyb3d8bbwe");
        P.Version = QStringLiteral("1.%1.0.0").arg(I % 100);
        P.Architecture = QStringLiteral("X64");
        P.PackageFamilyName = P.Name + QStringLiteral("_") + P.PublisherID;
        P.PackageFullName = P.Name + QStringLiteral("_1.%1.0.0_x64__").arg(I % 100) + P.PublisherID;
        P.InstallLocation = QStringLiteral("/nonexistent");
        P.IsFramework = I % 10 == 0;
        P.NonRemovable = I % 97 == 0;
        if (P.IsFramework)
            Framework = P.PackageFullName;
        else
            P.Dependencies = QLatin1Char('{') + Framework + QLatin1Char('}');
        P.SizeOnDisk = static_cast<int64_t>(Random.bounded(1 << 30));
        P.InstallDate = 44000 + Random.bounded(1000.0);
        List.append(P);
    }
    return List;
}

std::unique_ptr<TForm1> LoadedWindow(int Count)
{
    PackageListQuery = [Count] { return Records(Count); };
    auto Form = std::make_unique<TForm1>();
    Form->show();
    WaitUntil([&] { return !Form->Loading(); }, 600000);
    PackageListQuery = GetAppPackages;
    // The folders are not there to measure: the sizes stay as the records have them.
    Form->StopSizeScan();
    const QList<TAppPackage> Sized = Records(Count);
    for (qsizetype I = 0; I < Packages.size() && I < Sized.size(); ++I)
        Packages[I].SizeOnDisk = Sized[I].SizeOnDisk;
    return Form;
}

void BM_ChooseAllAndAskToRemove10000(benchmark::State &State)
{
    const auto Form = LoadedWindow(10000);
    qint64 Asked = -1;
    QElapsedTimer Clock;
    qsizetype QuestionLength = 0;
    CDialog::OnShowForTesting = [&](CDialog *Dialog) {
        Asked = Clock.nsecsElapsed();
        QuestionLength = Dialog->Text.size();
        QTimer::singleShot(0, Dialog->Form(), [Dialog] { Dialog->Form()->Close(); }); // answered No
    };
    Form->PackageList->setFocus();
    for (auto _ : State) {
        Form->PackageList->SetItemIndex(0); // one row chosen, as after a click
        Asked = -1;
        Clock.start();
        QKeyEvent CtrlA(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
        QCoreApplication::sendEvent(Form->PackageList, &CtrlA);
        QKeyEvent Delete(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QCoreApplication::sendEvent(Form->PackageList, &Delete);
        QCoreApplication::processEvents(); // Delete's handler runs from the event loop's dispatch point
        WaitUntil([&] { return Asked >= 0; }, 60000);
        State.SetIterationTime(static_cast<double>(Asked) / 1e9);
    }
    State.counters["chosen"] = Form->PackageList->ChosenCount();
    State.counters["question_chars"] = static_cast<double>(QuestionLength);
    CDialog::OnShowForTesting = nullptr;
}
BENCHMARK(BM_ChooseAllAndAskToRemove10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SortBySize10000(benchmark::State &State)
{
    const QList<TAppPackage> List = Records(10000);
    QList<int32_t> Order(List.size());
    bool Descending = false;
    for (auto _ : State) {
        std::iota(Order.begin(), Order.end(), 0);
        SortPackageIndexes(Order, List, {TSortKey::skSize, Descending = !Descending});
        benchmark::DoNotOptimize(Order.data());
    }
}
BENCHMARK(BM_SortBySize10000)->Unit(benchmark::kMillisecond);

// The window's list sorted anew by size, the other way each time: the rows rebuilt, the choice
// and the current row kept, the setting written.
void BM_WindowSortsBySize10000(benchmark::State &State)
{
    const auto Form = LoadedWindow(10000);
    bool Descending = false;
    for (auto _ : State)
        Form->SetSortOrder({TSortKey::skSize, Descending = !Descending});
    Form->SetSortOrder(TSortOrder());
}
BENCHMARK(BM_WindowSortsBySize10000)->Unit(benchmark::kMillisecond);

void BM_HistoryWindowOpens10000(benchmark::State &State)
{
    QDir().mkpath(QFileInfo(HistoryFileName()).absolutePath());
    QFile::remove(HistoryFileName());
    QFile::remove(OlderHistoryFileName());
    QByteArray Lines;
    for (int I = 0; I < 10000; ++I) {
        THistoryEntry Entry{1700000000000LL + I * 60000LL,
                            QStringLiteral("removal"),
                            I % 3 ? QStringLiteral("removed") : QStringLiteral("refused"),
                            QStringLiteral("Synthetic.Package%1").arg(I),
                            QStringLiteral("Synthetic.Package%1_1.0.0.0_x64__8wekyb3d8bbwe").arg(I),
                            QStringLiteral("1.0.0.0"),
                            I % 3 ? QString() : QStringLiteral("Deployment failed with HRESULT: 0x80073CFA")};
        Lines += HistoryLine(Entry).toUtf8() + '\n';
    }
    // Half in the file moved aside, half in the current one, as a long history lies.
    const qsizetype Half = Lines.indexOf('\n', Lines.size() / 2) + 1;
    AppendToFile(OlderHistoryFileName(), Lines.left(Half));
    AppendToFile(HistoryFileName(), Lines.mid(Half));
    for (auto _ : State) {
        QElapsedTimer Clock;
        Clock.start();
        THistoryWindow Window(nullptr, ReadHistory());
        Window.show();
        Window.History_List->grab(); // its first frame of rows
        State.SetIterationTime(static_cast<double>(Clock.nsecsElapsed()) / 1e9);
        State.counters["entries"] = static_cast<double>(Window.Entries().size());
    }
}
BENCHMARK(BM_HistoryWindowOpens10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The same window of 10,000 removals read from the history's files, whether each can be
// restored worked out, to its first rows drawn with it: the states of the rows drawn come from the disk on a thread of their own;
// the time ends when those rows are drawn with them.
constexpr int HistoryEntries = 10000;

// Removals of packages whose folders lie in Store: every other one keeps its manifest (Windows
// keeps its files), a tenth is installed again, the rest are gone; a refusal now and then.
QList<THistoryEntry> Removals(const QString &Store, QStringList &Installed)
{
    QList<THistoryEntry> List;
    List.reserve(HistoryEntries);
    for (int I = 0; I < HistoryEntries; ++I) {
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
        List.append({.Time = 1700000000000LL + (HistoryEntries - I) * 60000LL,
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
    // Read from the history's files as the window reads them, half in the file moved aside.
    QByteArray Lines;
    for (const THistoryEntry &Entry : Removals(Store.path(), Installed))
        Lines += HistoryLine(Entry).toUtf8() + '\n';
    QFile::remove(HistoryFileName());
    QFile::remove(OlderHistoryFileName());
    const qsizetype Half = Lines.indexOf('\n', Lines.size() / 2) + 1;
    AppendToFile(OlderHistoryFileName(), Lines.left(Half));
    AppendToFile(HistoryFileName(), Lines.mid(Half));
    for (auto _ : State) {
        QElapsedTimer Clock;
        Clock.start();
        THistoryWindow Window(nullptr, ReadHistory(), Installed);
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
        for (int32_t Index = 0; Index < HistoryEntries; ++Index)
            WorkedOutCount += Window.RestoreState(Index) != TRestoreState::rsNotWorkedOut;
        State.counters["rows"] = Last - First;
        State.counters["first rows ms"] = FirstRows;   // without their states yet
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
