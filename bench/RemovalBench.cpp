// Removing packages through the window, in this process, against the stand-in: 1,000 packages
// of a store removed in one run (every step a request to PowerShell and a question whether it
// went); what a run of 10,000 cancelled after its first steps writes to the history; the
// question, the summary and the history of a run where thousands of chosen packages depend on
// each other in one circle; and the time and memory from Ctrl+A, Delete to the question over
// such a circle.

#include "FixtureRoot.h"
#include "GuiTest.h"
#include "Lumo.ThemeManager.h"
#include "Memory.h"
#include "Pakvista.History.h"
#include "Pakvista.MainForm.h"
#include "Tesk.Dialogs.h"
#include "Toolkit.Application.h"
#include "Toolkit.StdCtrls.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <memory>
#include <numeric>

namespace {

// What every file of the history holds together, in bytes.
qint64 HistoryBytes()
{
    qint64 Bytes = QFileInfo(HistoryFileName()).size();
    for (int Number = 1; Number <= HistoryOlderFiles; ++Number)
        Bytes += QFileInfo(OlderHistoryFileName(Number)).size();
    return Bytes;
}

void ClearHistory()
{
    QFile::remove(HistoryFileName());
    for (int Number = 1; Number <= HistoryOlderFiles; ++Number)
        QFile::remove(OlderHistoryFileName(Number));
    QDir().mkpath(QFileInfo(HistoryFileName()).absolutePath());
}

// The texts of the dialogs the run shows: the question answered Yes (its box ticked first when
// it has one), every other dialog closed.
struct TDialogs
{
    QString Question, Summary;
    TDialogs()
    {
        CDialog::OnShowForTesting = [this](CDialog *Dialog) {
            const bool Asking = Dialog->Buttons & mbYes;
            (Asking ? Question : Summary) = Dialog->Text;
            QTimer::singleShot(0, Dialog->Form(), [Dialog, Asking] {
                if (Asking && Dialog->ConfirmBox()) {
                    Dialog->ConfirmBox()->SetChecked(true);
                    Dialog->ConfirmBox()->OnClick(Dialog->ConfirmBox());
                }
                Dialog->Form()->ModalResult = Asking ? mrYes : mrOk;
            });
        };
    }
    ~TDialogs() { CDialog::OnShowForTesting = nullptr; }
};

// The window loaded, every row chosen, the uninstall started; true once it runs.
bool StartRemovingEverything(TForm1 &Form)
{
    Form.show();
    WaitUntil([&] { return !Form.Loading(); }, 600000);
    Form.StopSizeScan();
    QList<int32_t> Rows(Form.PackageList->ItemCount());
    std::iota(Rows.begin(), Rows.end(), 0);
    Form.PackageList->SetChosenItems(Rows);
    Form.UninstallChosen();
    return Form.RequestRunning();
}

void BM_Remove1000FromAStore(benchmark::State &State)
{
    for (auto _ : State) {
        State.PauseTiming();
        TFixtureRoot Root(QStringLiteral("removal-store"));
        for (int I = 0; I < 1000; ++I) {
            TFixturePackage P;
            P.Name = QStringLiteral("Synthetic.Remove%1").arg(I, 4, 10, QLatin1Char('0'));
            Root.AddPackage(P);
        }
        ClearHistory();
        TDialogs Dialogs;
        TForm1 Form;
        State.ResumeTiming();
        QElapsedTimer Clock;
        Clock.start();
        if (!StartRemovingEverything(Form))
            State.SkipWithError("the run did not start");
        WaitUntil([&] { return !Form.RequestRunning(); }, 3600000);
        State.SetIterationTime(static_cast<double>(Clock.nsecsElapsed()) / 1e9);
        State.counters["left"] = Form.PackageList->ItemCount();
        State.counters["history_bytes"] = static_cast<double>(HistoryBytes());
    }
}
BENCHMARK(BM_Remove1000FromAStore)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

// Records as the list gives them, with no files behind them: the stand-in finds none of them,
// so each removal is quick, and what the run writes is what is measured.
QList<TAppPackage> Records(int Count, int Circle)
{
    QList<TAppPackage> List;
    for (int I = 0; I < Count; ++I) {
        TAppPackage P;
        P.Name = QStringLiteral("Synthetic.Package%1").arg(I, 5, 10, QLatin1Char('0'));
        P.PublisherID = QStringLiteral("8wekyb3d8bbwe");
        P.Version = QStringLiteral("1.0.0.0");
        P.Architecture = QStringLiteral("X64");
        P.PackageFamilyName = P.Name + QStringLiteral("_") + P.PublisherID;
        P.PackageFullName = P.Name + QStringLiteral("_1.0.0.0_x64__") + P.PublisherID;
        P.InstallLocation = QStringLiteral("/nonexistent/") + P.PackageFullName;
        List.append(P);
    }
    // The first Circle packages each depend on the next, the last on the first.
    for (int I = 0; I < Circle && Circle > 1; ++I)
        List[I].Dependencies = QLatin1Char('{') + List[(I + 1) % Circle].PackageFullName + QLatin1Char('}');
    return List;
}

void BM_CancelledRunOf10000(benchmark::State &State)
{
    TFixtureRoot Root(QStringLiteral("cancelled-run"));
    for (auto _ : State) {
        ClearHistory();
        PackageListQuery = [] { return Records(10000, 0); };
        TDialogs Dialogs;
        TForm1 Form;
        if (!StartRemovingEverything(Form))
            State.SkipWithError("the run did not start");
        // Cancelled once the first few have gone.
        WaitUntil([&] { return ReadHistory().size() >= 3; }, 600000);
        QElapsedTimer Clock;
        Clock.start();
        Form.Cancel_RequestClick(Form.Cancel_Request);
        WaitUntil([&] { return !Form.RequestRunning(); }, 600000);
        State.SetIterationTime(static_cast<double>(Clock.nsecsElapsed()) / 1e9);
        State.counters["history_bytes"] = static_cast<double>(HistoryBytes());
        State.counters["history_entries"] = static_cast<double>(ReadHistory().size());
        State.counters["summary_chars"] = static_cast<double>(Dialogs.Summary.size());
        PackageListQuery = GetAppPackages;
    }
}
BENCHMARK(BM_CancelledRunOf10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// Circle packages chosen with one package that can go: the question, the run and the summary.
void BM_CircleOfChosen(benchmark::State &State)
{
    const int Circle = static_cast<int>(State.range(0));
    TFixtureRoot Root(QStringLiteral("circle"));
    for (auto _ : State) {
        ClearHistory();
        PackageListQuery = [Circle] { return Records(Circle + 1, Circle); };
        TDialogs Dialogs;
        TForm1 Form;
        QElapsedTimer Clock;
        Clock.start();
        if (!StartRemovingEverything(Form))
            State.SkipWithError("the run did not start");
        WaitUntil([&] { return !Form.RequestRunning(); }, 600000);
        State.SetIterationTime(static_cast<double>(Clock.nsecsElapsed()) / 1e9);
        State.counters["question_chars"] = static_cast<double>(Dialogs.Question.size());
        State.counters["summary_chars"] = static_cast<double>(Dialogs.Summary.size());
        State.counters["history_bytes"] = static_cast<double>(HistoryBytes());
        State.counters["history_entries"] = static_cast<double>(ReadHistory().size());
        PackageListQuery = GetAppPackages;
    }
}
// The store is every package of one circle: Ctrl+A, Delete, and the time to the question, with
// what the process holds then and the most it held. Run it alone for a peak of its own
// (--benchmark_filter=CircleToTheQuestion/5000).
void BM_CircleToTheQuestion(benchmark::State &State)
{
    const int Circle = static_cast<int>(State.range(0));
    TFixtureRoot Root(QStringLiteral("circle-question"));
    for (auto _ : State) {
        PackageListQuery = [Circle] { return Records(Circle, Circle); };
        TForm1 Form;
        Form.show();
        WaitUntil([&] { return !Form.Loading(); }, 600000);
        Form.StopSizeScan();
        PackageListQuery = GetAppPackages;
        QElapsedTimer Clock;
        qint64 Asked = -1;
        double AskedMB = 0;
        qsizetype QuestionLength = 0;
        CDialog::OnShowForTesting = [&](CDialog *Dialog) {
            Asked = Clock.nsecsElapsed();
            AskedMB = ResidentMegabytes();
            QuestionLength = Dialog->Text.size();
            QTimer::singleShot(0, Dialog->Form(), [Dialog] { Dialog->Form()->Close(); }); // answered No
        };
        Form.PackageList->setFocus();
        Form.PackageList->SetItemIndex(0);
        const double BeforeMB = ResidentMegabytes();
        Clock.start();
        QKeyEvent CtrlA(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
        QCoreApplication::sendEvent(Form.PackageList, &CtrlA);
        QKeyEvent Delete(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QCoreApplication::sendEvent(Form.PackageList, &Delete);
        QCoreApplication::processEvents();
        WaitUntil([&] { return Asked >= 0; }, 600000);
        CDialog::OnShowForTesting = nullptr;
        State.SetIterationTime(static_cast<double>(Asked) / 1e9);
        State.counters["chosen"] = Form.PackageList->ChosenCount();
        State.counters["question_chars"] = static_cast<double>(QuestionLength);
        State.counters["rss_before_MB"] = BeforeMB;
        State.counters["rss_at_question_MB"] = AskedMB;
        State.counters["peak_MB"] = PeakResidentMegabytes();
    }
}
BENCHMARK(BM_CircleToTheQuestion)->Arg(2500)->Arg(5000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK(BM_CircleOfChosen)->Arg(2)->Arg(100)->Arg(2500)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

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
