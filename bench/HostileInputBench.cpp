// The main window against packages made to hurt it: opening a package whose display name is one
// word of tens of thousands of characters, and wrapping such a word in a label; the first paint and the memory of a list whose
// logos are tiny files that claim huge pictures; opening a package with thousands of dependencies, and opening its dependencies
// section.

#include "FixtureRoot.h"
#include "GuiTest.h"
#include "ListedRecord.h"
#include "Lumo.ThemeManager.h"
#include "Memory.h"
#include "Pakvista.MainForm.h"
#include "Toolkit.Application.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

TAppPackage Record(int I) { return ListedRecord(QStringLiteral("Hostile.Package%1").arg(I, 5, 10, QLatin1Char('0'))); }

std::unique_ptr<TForm1> LoadedWindow()
{
    auto Form = std::make_unique<TForm1>();
    Form->show();
    WaitUntil([&] { return !Form->Loading(); }, 600000);
    return Form;
}

// Opening a package whose display name is one word of N characters.
void BM_OpenALongDisplayName(benchmark::State &State)
{
    const auto Length = static_cast<qsizetype>(State.range(0));
    PackageListQuery = [Length] {
        TAppPackage P = Record(0);
        P.DisplayName = QString(Length, QLatin1Char('W'));
        return QList<TAppPackage>{P};
    };
    const auto Form = LoadedWindow();
    PackageListQuery = GetAppPackages;
    for (auto _ : State) {
        QElapsedTimer Clock;
        Clock.start();
        Form->PackageList->SetItemIndex(0);
        Form->PackageListItemClick(Form->PackageList);
        QImage Surface(Form->ViewBox->size(), QImage::Format_ARGB32_Premultiplied);
        Form->ViewBox->render(&Surface); // and the panel drawn once
        State.SetIterationTime(Clock.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(BM_OpenALongDisplayName)
    ->Arg(2000)
    ->Arg(20000)
    ->Arg(40000)
    ->Arg(200000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Wrapping one word of N characters in a label 200 pixels wide, as the window's labels wrap.
void BM_WrapALongWord(benchmark::State &State)
{
    TForm Form;
    Form.SetClientSize(200, 300);
    TLabel Label(&Form, Form.ClientArea());
    Label.SetWordWrap(true);
    Label.SetAlign(TAlign::alTop);
    const QString Word(static_cast<qsizetype>(State.range(0)), QLatin1Char('W'));
    for (auto _ : State) {
        Label.SetCaption(QString());
        Label.SetCaption(Word);
    }
    State.counters["lines"] = Label.height() / 21.0;
}
BENCHMARK(BM_WrapALongWord)->Arg(20000)->Arg(40000)->Arg(200000)->Unit(benchmark::kMillisecond);

// A bitmap file of 55 bytes whose header claims 1 x 16,776,448 pixels, just under the most a
// picture may have.
QByteArray TallBitmap()
{
    QByteArray Bytes(55, '\0');
    char *B = Bytes.data();
    B[0] = 'B';
    B[1] = 'M';
    qToLittleEndian<uint32_t>(55, B + 2);       // file size
    qToLittleEndian<uint32_t>(54, B + 10);      // pixels start
    qToLittleEndian<uint32_t>(40, B + 14);      // header size
    qToLittleEndian<int32_t>(1, B + 18);        // width
    qToLittleEndian<int32_t>(16776448, B + 22); // height
    qToLittleEndian<uint16_t>(1, B + 26);       // planes
    qToLittleEndian<uint16_t>(24, B + 28);      // bits per pixel
    return Bytes;
}

// 40 packages whose logo is that bitmap: from making the window to the list painted with its
// logos; then every row shown once.
void BM_FirstPaintOfTinyFilesThatDecodeHuge(benchmark::State &State)
{
    TFixtureRoot Root(QStringLiteral("logos"));
    for (int I = 0; I < 40; ++I) {
        TFixturePackage P;
        P.Name = QStringLiteral("Hostile.Logo%1").arg(I, 2, 10, QLatin1Char('0'));
        const QString Folder = Root.AddPackage(P);
        Root.WriteFile(Folder.mid(Root.Path().size() + 1) + QStringLiteral("/Assets/StoreLogo.png"), TallBitmap());
    }
    const double Before = ResidentMegabytes();
    for (auto _ : State) {
        auto Form = LoadedWindow();
        QImage Surface(Form->PackageList->size(), QImage::Format_ARGB32_Premultiplied);
        QElapsedTimer Clock;
        Clock.start();
        Form->PackageList->render(&Surface);
        State.SetIterationTime(Clock.nsecsElapsed() / 1e9);
        State.counters["first_paint_MB"] = ResidentMegabytes() - Before;
        for (int32_t Row = 0; Row < Form->PackageList->ItemCount(); ++Row) {
            Form->PackageList->ScrollToItem(Row);
            Form->PackageList->render(&Surface);
        }
        State.counters["all_rows_MB"] = ResidentMegabytes() - Before;
        State.counters["peak_MB"] = PeakResidentMegabytes();
    }
}
BENCHMARK(BM_FirstPaintOfTinyFilesThatDecodeHuge)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// A package that depends on N installed packages: opening it, then opening its dependencies
// section until the section stands open.
void BM_OpenManyDependencies(benchmark::State &State)
{
    const int Count = static_cast<int>(State.range(0));
    PackageListQuery = [Count] {
        QList<TAppPackage> List;
        QStringList Needed;
        for (int I = 1; I <= Count; ++I) {
            List.append(Record(I));
            Needed.append(List.last().PackageFullName);
        }
        TAppPackage P = Record(0);
        P.Dependencies = QLatin1Char('{') + Needed.join(QStringLiteral(", ")) + QLatin1Char('}');
        List.prepend(P);
        return List;
    };
    const auto Form = LoadedWindow();
    PackageListQuery = GetAppPackages;
    for (auto _ : State) {
        Form->CMinimisePanel5->SetIsMinimised(true);
        WaitUntil([&] { return !Form->CMinimisePanel5->Animating(); }, 600000);
        QElapsedTimer Clock;
        Clock.start();
        Form->PackageList->SetItemIndex(0);
        Form->PackageListItemClick(Form->PackageList);
        Pump(0);
        State.counters["open_s"] = Clock.nsecsElapsed() / 1e9;
        Clock.restart();
        Form->CMinimisePanel5->SetIsMinimised(false);
        WaitUntil([&] { return !Form->CMinimisePanel5->Animating(); }, 600000);
        State.counters["section_s"] = Clock.nsecsElapsed() / 1e9;
        State.SetIterationTime(State.counters["open_s"] + State.counters["section_s"]);
    }
}
BENCHMARK(BM_OpenManyDependencies)->Arg(4000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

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
