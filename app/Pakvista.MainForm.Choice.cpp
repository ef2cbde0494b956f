// Several packages chosen at once: the bar above the list that counts them, the rows' menu, and
// Delete, which asks to uninstall them.

#include "Pakvista.Looks.h"
#include "Pakvista.MainForm.h"
#include "Pakvista.PackageTags.h"
#include "Pakvista.ShownText.h"

#include "Toolkit.Application.h"
#include "Toolkit.Dialogs.h"
#include "Toolkit.Layout.h"

#include <QMenu>
#include <QScrollBar>

namespace {

constexpr int32_t BarHeight = 34, BarButtonHeight = 24, UninstallWidth = 110, ClearWidth = 80;

} // namespace

void TForm1::CreateChosenBar()
{
    Chosen_Bar = new CPanel(this, CPanel4);
    Chosen_Bar->setGeometry(0, 0, CPanel4->width(), BarHeight);
    Chosen_Bar->SetAlign(TAlign::alTop);
    Chosen_Bar->hide();
    Chosen_Clear = StandardButton(this, Chosen_Bar, QStringLiteral("Clear"), ClearWidth, BarButtonHeight);
    Chosen_Uninstall = StandardButton(this, Chosen_Bar, QStringLiteral("Uninstall\u2026"), UninstallWidth, BarButtonHeight);
    for (CButton *Button : {Chosen_Clear, Chosen_Uninstall}) {
        Button->SetButtonIcon(CButtonIcon::cicNone);
        Button->UnderLine().SetEnable(false);
        SetButtonColors(Button, MenuButtonColors);
        Button->SetAlign(TAlign::alRight);
        Button->SetMargins({4, (BarHeight - BarButtonHeight) / 2, 4, (BarHeight - BarButtonHeight) / 2});
        Button->SetAlignWithMargins(true);
    }
    Chosen_Uninstall->SetHint(QStringLiteral("Uninstall the chosen packages (Delete)"));
    Chosen_Clear->SetHint(QStringLiteral("Choose none (Escape)"));
    Chosen_Info = new TLabel(this, Chosen_Bar);
    Chosen_Info->SetAutoSize(false);
    Chosen_Info->SetFont(FontOf("Segoe UI", 14));
    Chosen_Info->SetLayout(TTextLayout::tlCenter);
    Chosen_Info->ShowAccelChar = false;
    Chosen_Info->setGeometry(0, 0, 300, BarHeight);
    Chosen_Info->SetAlign(TAlign::alClient);
    Chosen_Info->SetMargins({8, 0, 4, 0});
    Chosen_Info->SetAlignWithMargins(true);
    Chosen_Uninstall->OnClick = [this](CButton *Sender) { Chosen_UninstallClick(Sender); };
    Chosen_Clear->OnClick = [this](CButton *Sender) { Chosen_ClearClick(Sender); };
    PackageList->SetMultiSelect(true);
    PackageList->OnChosenChange = [this](TControlList *Sender) { PackageListChosenChange(Sender); };
    PackageList->OnContextPopup = [this](TControlList *Sender, const QPoint &At) { PackageListContextPopup(Sender, At); };
}

QList<int32_t> TForm1::ChosenPackages() const
{
    QList<int32_t> Chosen;
    for (const int32_t Row : PackageList->ChosenItems())
        if (Row < VisibleIndexes.size())
            Chosen.append(VisibleIndexes[Row]);
    return Chosen;
}

QSet<QString> TForm1::ChosenFullNames() const
{
    QSet<QString> Names;
    for (const int32_t I : ChosenPackages())
        if (I < Packages.size())
            Names.insert(Packages[I].PackageFullName);
    return Names;
}

void TForm1::ChooseByFullNames(const QSet<QString> &FullNames)
{
    QList<int32_t> Rows;
    for (int32_t Row = 0; Row < VisibleIndexes.size(); ++Row)
        if (FullNames.contains(Packages[VisibleIndexes[Row]].PackageFullName))
            Rows.append(Row);
    if (!Rows.isEmpty()) // none of them shown: the list's own choice stays
        PackageList->SetChosenItems(Rows);
}

void TForm1::PackageListChosenChange(TControlList *) { ShowChosen(); }

void TForm1::ShowChosen()
{
    const int32_t Count = PackageList->ChosenCount();
    const bool Several = Count >= 2 && !Loading();
    if (Several) {
        // The sizes measured so far; while some are still being measured the sum says "at least".
        int64_t Bytes = 0;
        bool AllKnown = true;
        for (const int32_t I : ChosenPackages()) {
            if (Packages[I].SizeOnDisk >= 0)
                Bytes += Packages[I].SizeOnDisk;
            else
                AllKnown = false;
        }
        Chosen_Info->SetCaption(QStringLiteral("%1 packages chosen \u2014 %2%3")
                                    .arg(NumberText(Count))
                                    .arg(AllKnown ? QString() : QStringLiteral("at least "), SizeText(Bytes)));
    }
    if (Chosen_Bar->isVisible() != Several) {
        // The rows stay where they were on the screen (the list scrolls by what the bar takes),
        // so the next Ctrl+click lands on the row the pointer is on.
        QScrollBar *Scroll = PackageList->VertScrollBar();
        const int32_t Before = PackageList->ScrollPosition();
        Chosen_Bar->setVisible(Several);
        AlignControls(CPanel4);
        if (Scroll->isVisible())
            Scroll->setValue(Before + (Several ? Chosen_Bar->height() : -Chosen_Bar->height()));
    }
}

void TForm1::Chosen_UninstallClick(CButton *) { UninstallChosen(); }

void TForm1::Chosen_ClearClick(CButton *)
{
    // The current row stays chosen alone, as a plain click would leave it.
    PackageList->SetItemIndex(PackageList->ItemIndex());
    PackageList->SetChosenItems(PackageList->ItemIndex() >= 0 ? QList<int32_t>{PackageList->ItemIndex()} : QList<int32_t>());
    PackageList->setFocus(Qt::OtherFocusReason);
}

QList<TForm1::TRowTask> TForm1::RowTasks()
{
    QList<TRowTask> Tasks;
    const QList<int32_t> Chosen = ChosenPackages();
    if (Chosen.isEmpty() || Loading())
        return Tasks;
    const bool Idle = !RequestRunning();
    // A task runs after the menu has gone, when a removal that ended meanwhile may have moved the
    // packages in the list: it finds its packages again by their full names, and does nothing
    // for one that is gone.
    QStringList FullNames;
    for (const int32_t I : Chosen)
        FullNames.append(Packages[I].PackageFullName);
    const auto StillThere = [FullNames] {
        QList<int32_t> Places;
        for (const QString &FullName : FullNames)
            if (const int32_t Index = IndexOfPackage(FullName); Index >= 0)
                Places.append(Index);
        return Places;
    };
    const auto Uninstall = [this, StillThere] {
        QSet<QString> Names;
        for (const int32_t Index : StillThere())
            Names.insert(Packages[Index].PackageFullName);
        if (Names.isEmpty())
            return;
        PackageList->SetChosenItems({});
        ChooseByFullNames(Names);
        UninstallChosen(); // the question names what the list still shows of them
    };
    if (Chosen.size() == 1) {
        // The tasks of the details panel, for the row's package, which the panel then shows.
        const TAppPackage &P = Packages[Chosen.first()];
        auto Shown = [this, StillThere](void (TForm1::*Task)(CButton *), CButton *TForm1::*Button) {
            return [this, StillThere, Task, Button] {
                const QList<int32_t> Places = StillThere();
                if (Places.isEmpty())
                    return;
                ShowPackage(Places.first());
                if (Task)
                    (this->*Task)(this->*Button);
            };
        };
        Tasks.append({QStringLiteral("Show details"), true, Shown(nullptr, nullptr)});
        Tasks.append({QStringLiteral("Launch"), P.ApplicationCount() > 0, Shown(&TForm1::CButton2Click, &TForm1::CButton2)});
        Tasks.append({QStringLiteral("Browse location"), true, Shown(&TForm1::CButton3Click, &TForm1::CButton3)});
        Tasks.append(
            {QStringLiteral("Copy execute command"), P.ApplicationCount() > 0, Shown(&TForm1::CButton9Click, &TForm1::CButton9)});
        Tasks.append({QStringLiteral("Uninstall\u2026"), Idle, Uninstall});
        return Tasks;
    }
    Tasks.append({QStringLiteral("Uninstall %1 packages\u2026").arg(NumberText(Chosen.size())), Idle, Uninstall});
    Tasks.append({QStringLiteral("Copy their full names"), true, [StillThere] {
                      QStringList Names;
                      for (const int32_t I : StillThere())
                          Names.append(Packages[I].PackageFullName);
                      if (!Names.isEmpty())
                          SetClipboardText(Names.join(QLatin1Char('\n')));
                  }});
    Tasks.append({QStringLiteral("Clear the choice"), true, [this] { Chosen_ClearClick(Chosen_Clear); }});
    return Tasks;
}

void TForm1::PackageListContextPopup(TControlList *Sender, const QPoint &At)
{
    const QList<TRowTask> Tasks = RowTasks();
    if (Tasks.isEmpty())
        return;
    QMenu Menu(this);
    for (const TRowTask &Task : Tasks) {
        QAction *Action = Menu.addAction(Task.Caption);
        Action->setEnabled(Task.Enabled);
        QObject::connect(Action, &QAction::triggered, this, [this, Run = Task.Run] {
            // After the menu has gone, so a dialog the task shows is not under it.
            QMetaObject::invokeMethod(
                this, [Run] { Dispatch(Run); }, Qt::QueuedConnection);
        });
    }
    PopupMenu(Menu, this, Sender->mapToGlobal(At));
}
