#include "Pakvista.HistoryWindow.h"

#include "Pakvista.Looks.h"
#include "Pakvista.MainForm.h"
#include "Pakvista.ShownText.h"

#include "Toolkit.Dialogs.h"

#include <memory>

namespace {

constexpr int32_t ClientWidth = 760, ClientHeight = 520;
constexpr int32_t BarHeight = 34, RowHeight = 44, ButtonWidth = 110, ButtonHeight = 26;

} // namespace

THistoryWindow::THistoryWindow(TComponent *AOwner, QList<THistoryEntry> Entries) : FXForm(AOwner), FEntries(std::move(Entries))
{
    FTexts.resize(FEntries.size());
    CreateParts();
    OnThemeChange = [this](FXForm *Sender, FXThemeType Change, bool Dark, TColor Accent) {
        FormThemeChange(Sender, Change, Dark, Accent);
    };
    Filter(QString());
}

void THistoryWindow::CreateParts()
{
    Name = QStringLiteral("History");
    SetCaption(QStringLiteral("History"));
    SetFont(FontOf("Segoe UI", 12));
    SetClientSize(ClientWidth, ClientHeight);

    auto *Top = new CPanel(this, ClientArea());
    Top->setGeometry(0, 0, ClientWidth, BarHeight);
    Top->SetAlign(TAlign::alTop);
    History_Search = new TSearchBox(this, Top);
    History_Search->SetFont(FontOf("Segoe UI", 13));
    History_Search->SetTextHint(QStringLiteral("Search the history"));
    History_Search->setGeometry(ClientWidth - 260, 5, 252, 24);
    History_Search->SetAnchors(akTop | akRight);
    History_Search->OnChange = [this](TSearchBox *Sender) { History_SearchChange(Sender); };
    History_Count = new TLabel(this, Top);
    History_Count->SetAutoSize(false);
    History_Count->SetFont(FontOf("Segoe UI", 13));
    History_Count->SetLayout(TTextLayout::tlCenter);
    History_Count->ShowAccelChar = false;
    History_Count->setGeometry(8, 5, ClientWidth - 280, 24);
    History_Count->SetAnchors(akLeft | akTop | akRight);

    History_Problem = new TLabel(this, ClientArea());
    History_Problem->SetFont(FontOf("Segoe UI", 13));
    History_Problem->SetWordWrap(true);
    History_Problem->ShowAccelChar = false;
    History_Problem->setGeometry(8, BarHeight, ClientWidth - 16, 24);
    History_Problem->SetAlign(TAlign::alTop);
    History_Problem->SetMargins({8, 0, 8, 6});
    History_Problem->SetAlignWithMargins(true);
    History_Problem->hide();

    auto *Bottom = new CPanel(this, ClientArea());
    Bottom->setGeometry(0, ClientHeight - BarHeight - 6, ClientWidth, BarHeight + 6);
    Bottom->SetAlign(TAlign::alBottom);
    History_Close = StandardButton(this, Bottom, QStringLiteral("Close"), ButtonWidth, ButtonHeight);
    History_Copy = StandardButton(this, Bottom, QStringLiteral("Copy"), ButtonWidth, ButtonHeight);
    for (CButton *Button : {History_Close, History_Copy}) {
        Button->SetButtonIcon(CButtonIcon::cicNone);
        Button->UnderLine().SetEnable(false);
        SetButtonColors(Button, MenuButtonColors);
        Button->SetAlign(TAlign::alRight);
        Button->SetMargins({4, 6, 6, 8});
        Button->SetAlignWithMargins(true);
    }
    History_Copy->SetHint(QStringLiteral("Copy the lines shown"));
    History_Copy->OnClick = [this](CButton *Sender) { History_CopyClick(Sender); };
    History_Close->ModalResult = mrClose;
    History_Close->Cancel = true;

    History_List = new TControlList(this, ClientArea());
    History_List->setGeometry(0, BarHeight, ClientWidth, ClientHeight - 2 * BarHeight - 6);
    History_List->SetAlign(TAlign::alClient);
    History_List->SetItemHeight(RowHeight);
    History_List->setAccessibleName(QStringLiteral("History"));
    Entry_Text = new TLabel(this, History_List->ItemTemplate());
    Entry_Text->SetAutoSize(false);
    Entry_Text->SetWordWrap(true);
    Entry_Text->ShowAccelChar = false;
    Entry_Text->SetTransparent(true);
    Entry_Text->SetLayout(TTextLayout::tlCenter);
    Entry_Text->EllipsisPosition = TEllipsisPosition::epEndEllipsis;
    Entry_Text->setGeometry(10, 2, ClientWidth - 30, RowHeight - 4);
    Entry_Text->SetAnchors(akLeft | akTop | akRight | akBottom);
    History_List->OnBeforeDrawItem = [this](TControlList *, int32_t Row, TCanvas &, const TRect &, TOwnerDrawState) {
        Entry_Text->SetCaption(ShownText(TextOf(FShown[Row])));
    };
    History_Word = new TTaskWord(this, History_List);
    History_Word->SetFont(FontOf("Segoe UI", 13));
    QWidget::setTabOrder(History_Search, History_List);
    QWidget::setTabOrder(History_List, History_Copy);
    QWidget::setTabOrder(History_Copy, History_Close);
    CenterOn(dynamic_cast<QWidget *>(Owner()));
}

const QString &THistoryWindow::TextOf(int32_t Index)
{
    if (FTexts[Index].isEmpty())
        FTexts[Index] = HistoryText(FEntries[Index]);
    return FTexts[Index];
}

void THistoryWindow::Filter(const QString &Text)
{
    FShown.clear();
    const QString Wanted = Text.trimmed();
    for (int32_t I = 0; I < FEntries.size(); ++I)
        if (Wanted.isEmpty() || TextOf(I).contains(Wanted, Qt::CaseInsensitive))
            FShown.append(I);
    History_List->SetItemCount(static_cast<int32_t>(FShown.size()));
    History_List->Invalidate();
    QString Count = Wanted.isEmpty() ? QStringLiteral("%1 entr%2").arg(FEntries.size()).arg(FEntries.size() == 1 ? "y" : "ies")
                                     : QStringLiteral("%1 of %2").arg(FShown.size()).arg(FEntries.size());
    // Nothing shown for a history that could not be read says nothing of what was done.
    if (FEntries.isEmpty())
        Count = FProblem.isEmpty() ? QStringLiteral("Nothing has been removed, exported or launched yet.")
                                   : QStringLiteral("No entries could be read.");
    History_Count->SetCaption(Count);
    History_Copy->SetEnabled(!FShown.isEmpty());
}

void THistoryWindow::SetProblem(const QString &Problem)
{
    FProblem = Problem;
    History_Problem->SetCaption(Problem.isEmpty() ? QString()
                                                  : QStringLiteral("The history could not be read: ") + ShownMessage(Problem));
    History_Problem->setVisible(!Problem.isEmpty());
    AlignControls(ClientArea());
    Filter(History_Search->Text());
}

void THistoryWindow::History_SearchChange(TSearchBox *Sender) { Filter(Sender->Text()); }

void THistoryWindow::History_CopyClick(CButton *)
{
    QStringList Lines;
    Lines.reserve(FShown.size());
    for (const int32_t I : std::as_const(FShown))
        Lines.append(TextOf(I));
    SetClipboardText(Lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    History_Word->SetColor(TTaskWord::ColorOver(Color()));
    TFont Themed = History_Word->Font();
    Themed.Color = Font().Color;
    History_Word->SetFont(Themed);
    History_Word->Say(QStringLiteral("Copied ") + CountText(Lines.size(), "entry", "entries"));
}

void THistoryWindow::FormThemeChange(FXForm *, FXThemeType, bool, TColor)
{
    for (TComponent *Component : Components()) {
        if (auto *Label = dynamic_cast<TLabel *>(Component)) {
            TFont Themed = Label->Font();
            Themed.Color = Font().Color;
            Label->SetFont(Themed);
        }
        if (auto *Panel = dynamic_cast<CPanel *>(Component))
            Panel->SetColor(Color());
        if (auto *List = dynamic_cast<TControlList *>(Component))
            List->SetColor(Color());
    }
}

void ShowHistoryWindow(TComponent *Owner)
{
    QString Problem;
    QList<THistoryEntry> Entries = ReadHistory(&Problem);
    const std::unique_ptr<THistoryWindow> Window(new THistoryWindow(Owner, std::move(Entries)));
    Window->SetProblem(Problem);
    Window->FormThemeChange(Window.get(), FXThemeType(), false, 0);
    Window->ShowModal();
}
