/*
 * Shows the recorded history in a searchable list and lets the user restore a removed package or
 * open its page in the Microsoft Store. The constructor keeps the entries and reserves one lazily
 * filled text per entry. It also hands TRestoreStates one TRemovedPackage per entry, whose
 * callback repaints the list and refreshes the restore controls as states become known. FShown
 * maps list rows to entry indexes. Filter rebuilds it on every search change, and drawing, copying
 * and restoring all go through it. ShowHistoryWindow reads the history, shows the window modally
 * and returns RestoreChosen(), which History_RestoreClick fills.
 */
#include "Pakvista.HistoryWindow.h"

#include "Pakvista.Looks.h"
#include "Pakvista.MainForm.h"
#include "Pakvista.ShownText.h"

#include "Tesk.PackageCommands.h"
#include "Tesk.Shell.h"
#include "Toolkit.Dialogs.h"

#include <memory>

namespace {

// With two 34-px bars and 6 px more at the bottom, the list starts 446 px high (520 − 2·34 − 6).
constexpr int32_t ClientWidth = 760, ClientHeight = 520;
// Each row's labels are 40 px high (RowHeight − 4) and start 2 px down.
constexpr int32_t BarHeight = 34, RowHeight = 44, ButtonWidth = 110, ButtonHeight = 26;
// Each row's text runs from x 10 and is 570 px wide (760 − 150 − 40). The state column stands at x
// 586 (760 − 150 − 24), 150 px wide.
constexpr int32_t StateWidth = 150, RestoreWidth = 140;

// What a line can bring back: a removal that went, with where its files were.
TRemovedPackage RemovedPackageOf(const THistoryEntry &E)
{
    // Anything but a "removal" whose outcome is "removed" gives an empty TRemovedPackage. The list
    // handed to TRestoreStates therefore keeps one item per entry, at the entry's own index.
    if (E.Action != QLatin1String("removal") || E.Outcome != QLatin1String("removed"))
        return {};
    // The last member is true only when the line's signature kind is exactly "Store".
    return {E.FullName, E.InstallLocation, E.FamilyName, E.SignatureKind == QLatin1String("Store")};
}

// A few words beside a removal's line.
QString StateTag(TRestoreState State)
{
    switch (State) {
    case TRestoreState::rsInstalled:
        return QStringLiteral("installed again");
    case TRestoreState::rsRestorable:
        return QStringLiteral("can be restored");
    case TRestoreState::rsInStore:
        return QStringLiteral("in the Microsoft Store");
    case TRestoreState::rsGone:
        return QStringLiteral("cannot be restored");
    // These two states leave the row's state column empty.
    case TRestoreState::rsNotWorkedOut:
    case TRestoreState::rsNotARemoval:
        break;
    }
    return {};
}

// "Microsoft.BingWeather (version 4.53.52892.0, x64)", from what the line keeps.
QString IdentifiedEntry(const THistoryEntry &E)
{
    // The architecture is the third '_'-separated part of the full name, so "Name_1.0_x64__id"
    // gives "x64". A full name with fewer parts gives an empty string and the shorter form.
    const QString Architecture = E.FullName.section(QLatin1Char('_'), 2, 2);
    return Architecture.isEmpty()
               ? QStringLiteral("%1 (version %2)").arg(ShownText(E.Name), ShownText(E.Version))
               : QStringLiteral("%1 (version %2, %3)").arg(ShownText(E.Name), ShownText(E.Version), ShownText(Architecture));
}

} // namespace

THistoryWindow::THistoryWindow(TComponent *AOwner, QList<THistoryEntry> Entries, const QStringList &Installed)
    : FXForm(AOwner), FEntries(std::move(Entries))
{
    // One empty slot per entry, which TextOf fills the first time that entry's text is needed.
    FTexts.resize(FEntries.size());
    QList<TRemovedPackage> Removed;
    Removed.reserve(FEntries.size());
    for (const THistoryEntry &E : std::as_const(FEntries))
        Removed.append(RemovedPackageOf(E));
    // Worked out for the rows drawn, as they are drawn: a long history never has all its
    // folders looked at.
    FStates = std::make_unique<TRestoreStates>(std::move(Removed), Installed, [this](const QList<int32_t> &) {
        History_List->Invalidate();
        ShowRestore();
    });
    // The controls must exist before Filter, which sets the list's count and the labels.
    CreateParts();
    OnThemeChange = [this](FXForm *Sender, FXThemeType Change, bool Dark, TColor Accent) {
        FormThemeChange(Sender, Change, Dark, Accent);
    };
    // The first filter shows every entry. ShowHistoryWindow filters again after SetProblem,
    // keeping the search text.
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
    // The search box is 252 px wide at x 500 and anchored right, so it follows the window's right
    // edge.
    History_Search->setGeometry(ClientWidth - 260, 5, 252, 24);
    History_Search->SetAnchors(akTop | akRight);
    History_Search->OnChange = [this](TSearchBox *Sender) { History_SearchChange(Sender); };
    History_Count = new TLabel(this, Top);
    History_Count->SetAutoSize(false);
    History_Count->SetFont(FontOf("Segoe UI", 13));
    History_Count->SetLayout(TTextLayout::tlCenter);
    History_Count->ShowAccelChar = false;
    // The count label is 480 px wide (760 − 280), ending at x 488, short of the search box.
    History_Count->setGeometry(8, 5, ClientWidth - 280, 24);
    History_Count->SetAnchors(akLeft | akTop | akRight);

    // Hidden until SetProblem gives it text. Aligned to the top, under the bar, it pushes the list
    // down when shown.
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
    History_Restore = StandardButton(this, Bottom, QStringLiteral("Restore"), RestoreWidth, ButtonHeight);
    for (CButton *Button : {History_Close, History_Copy, History_Restore}) {
        Button->SetButtonIcon(CButtonIcon::cicNone);
        Button->UnderLine().SetEnable(false);
        SetButtonColors(Button, MenuButtonColors);
        // Restore goes to the left of the bottom bar, while Close and Copy go to its right.
        Button->SetAlign(Button == History_Restore ? TAlign::alLeft : TAlign::alRight);
        Button->SetMargins(Button == History_Restore ? TMargins{6, 6, 4, 8} : TMargins{4, 6, 6, 8});
        Button->SetAlignWithMargins(true);
    }
    History_Copy->SetHint(QStringLiteral("Copy the lines shown"));
    History_Copy->OnClick = [this](CButton *Sender) { History_CopyClick(Sender); };
    History_Restore->OnClick = [this](CButton *Sender) { History_RestoreClick(Sender); };
    // Hidden until ShowRestore finds a state of restorable or in the Store.
    History_Restore->hide();
    History_Restorable = new TLabel(this, Bottom);
    History_Restorable->SetAutoSize(false);
    History_Restorable->SetWordWrap(true);
    History_Restorable->ShowAccelChar = false;
    History_Restorable->SetFont(FontOf("Segoe UI", 11));
    History_Restorable->SetLayout(TTextLayout::tlCenter);
    // The sentence beside Restore starts at x 156 and is 360 px wide (760 − 2·110 − 140 − 40),
    // between Restore and the two right-hand buttons.
    History_Restorable->setGeometry(RestoreWidth + 16, 2, ClientWidth - 2 * ButtonWidth - RestoreWidth - 40, BarHeight + 2);
    History_Restorable->SetAnchors(akLeft | akTop | akRight);
    History_Close->ModalResult = mrClose;
    History_Close->Cancel = true;

    History_List = new TControlList(this, ClientArea());
    History_List->setGeometry(0, BarHeight, ClientWidth, ClientHeight - 2 * BarHeight - 6);
    History_List->SetAlign(TAlign::alClient);
    History_List->SetItemHeight(RowHeight);
    History_List->setAccessibleName(QStringLiteral("History"));
    // Labels on the item template are one set shared by every row. OnBeforeDrawItem rewrites their
    // captions before each row is drawn.
    Entry_Text = new TLabel(this, History_List->ItemTemplate());
    Entry_Text->SetAutoSize(false);
    Entry_Text->SetWordWrap(true);
    Entry_Text->ShowAccelChar = false;
    Entry_Text->SetTransparent(true);
    Entry_Text->SetLayout(TTextLayout::tlCenter);
    Entry_Text->EllipsisPosition = TEllipsisPosition::epEndEllipsis;
    Entry_Text->setGeometry(10, 2, ClientWidth - StateWidth - 40, RowHeight - 4);
    Entry_Text->SetAnchors(akLeft | akTop | akRight | akBottom);
    Entry_State = new TLabel(this, History_List->ItemTemplate());
    Entry_State->SetAutoSize(false);
    Entry_State->ShowAccelChar = false;
    Entry_State->SetTransparent(true);
    Entry_State->SetLayout(TTextLayout::tlCenter);
    Entry_State->RightText = true;
    Entry_State->setGeometry(ClientWidth - StateWidth - 24, 2, StateWidth, RowHeight - 4);
    Entry_State->SetAnchors(akTop | akRight | akBottom);
    // Maps the row to its entry, shows the entry's cached text, and asks TRestoreStates to work
    // that entry out. It shows whatever state is known at this moment. A state found later comes
    // back through the constructor's callback, which repaints the list.
    History_List->OnBeforeDrawItem = [this](TControlList *, int32_t Row, TCanvas &, const TRect &, TOwnerDrawState) {
        const int32_t Index = FShown[Row];
        Entry_Text->SetCaption(ShownText(TextOf(Index)));
        FStates->Want(Index);
        Entry_State->SetCaption(StateTag(FStates->State(Index)));
    };
    // A change of selection, or a click on a row, refreshes the sentence and the Restore button.
    History_List->OnItemIndexChange = [this](TControlList *) { ShowRestore(); };
    History_List->OnItemClick = [this](TControlList *) { ShowRestore(); };
    // Say shows its messages through this.
    History_Word = new TTaskWord(this, History_List);
    History_Word->SetFont(FontOf("Segoe UI", 13));
    // Tab order runs search, list, Restore, Copy, Close.
    QWidget::setTabOrder(History_Search, History_List);
    QWidget::setTabOrder(History_List, History_Restore);
    QWidget::setTabOrder(History_Restore, History_Copy);
    QWidget::setTabOrder(History_Copy, History_Close);
    CenterOn(dynamic_cast<QWidget *>(Owner()));
}

// An empty slot means the text has not been built. HistoryText always returns at least the time
// and its separators, so each entry's text is built at most once. The returned reference stays
// valid because FTexts is sized only in the constructor.
const QString &THistoryWindow::TextOf(int32_t Index)
{
    if (FTexts[Index].isEmpty())
        FTexts[Index] = HistoryText(FEntries[Index]);
    return FTexts[Index];
}

// The trimmed search text is matched case-insensitively against each entry's shown line, and empty
// text shows every entry. For example, five entries with two matches give "2 of 5", while no
// search gives "5 entries" or "1 entry".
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
    // Copy is disabled when no line is shown.
    History_Copy->SetEnabled(!FShown.isEmpty());
    // After filtering, the selected row may stand for another entry, or for none, so the restore
    // controls are worked out again.
    ShowRestore();
}

// Builds the sentence and the Restore button from the selected row's state at this moment. A state
// not yet worked out shows nothing until the TRestoreStates callback calls this again.
void THistoryWindow::ShowRestore()
{
    const int32_t Row = History_List->ItemIndex();
    // ItemIndex can be −1, or past the end of FShown after a narrower filter. Either case counts
    // as no selection.
    const int32_t Index = Row >= 0 && Row < FShown.size() ? FShown[Row] : -1;
    const TRestoreState State = Index < 0 ? TRestoreState::rsNotARemoval : FStates->State(Index);
    if (Index >= 0)
        FStates->Want(Index);
    const QString Name = Index < 0 ? QString() : ShownText(FEntries[Index].Name);
    QString Sentence;
    switch (State) {
    case TRestoreState::rsRestorable:
        Sentence = QStringLiteral("Windows still keeps the files of %1 on this PC: it can be restored.").arg(Name);
        break;
    case TRestoreState::rsInStore:
        Sentence = QStringLiteral("The files of %1 are gone from this PC, so it cannot be restored from here; the Microsoft "
                                  "Store can install it again.")
                       .arg(Name);
        break;
    case TRestoreState::rsGone:
        Sentence = QStringLiteral("The files of %1 are gone from this PC: it cannot be restored from here.").arg(Name);
        break;
    case TRestoreState::rsInstalled:
        Sentence = QStringLiteral("%1 is installed again.").arg(Name);
        break;
    case TRestoreState::rsNotWorkedOut:
    case TRestoreState::rsNotARemoval:
        break;
    }
    History_Restorable->SetCaption(Sentence);
    History_Restore->SetText(State == TRestoreState::rsInStore ? QStringLiteral("Find in the Store") : QStringLiteral("Restore"));
    // The button is shown only for the two states it can act on, with its text matching the state.
    History_Restore->setVisible(State == TRestoreState::rsRestorable || State == TRestoreState::rsInStore);
}

// The selection and state are checked again at click time, since the state may have changed since
// the button was shown.
void THistoryWindow::History_RestoreClick(CButton *)
{
    const int32_t Row = History_List->ItemIndex();
    if (Row < 0 || Row >= FShown.size())
        return;
    const int32_t Index = FShown[Row];
    const THistoryEntry &E = FEntries[Index];
    // For a package in the Store, its page is opened through the shell from the family name, and
    // the window stays open. Success is announced through Say, and a failure is shown in an error
    // dialog.
    if (FStates->State(Index) == TRestoreState::rsInStore) {
        try {
            ShellRun(StorePageAddress(E.FamilyName), ShowTheWindow, QString(), AsTheUser, QString());
            Say(QStringLiteral("Opened the Microsoft Store at ") + ShownText(E.Name));
        } catch (const Exception &Error) {
            TaskDialog(QStringLiteral("Unable to open the Microsoft Store"),
                       QStringLiteral("The Microsoft Store's page of %1 could not be opened: %2")
                           .arg(IdentifiedEntry(E), ShownMessage(Error.Message)),
                       CMessageType::ctError, mbOK);
        }
        return;
    }
    // Any other state, including one still being worked out, does nothing.
    if (FStates->State(Index) != TRestoreState::rsRestorable)
        return;
    // What comes back and from where; Enter answers No, as for a removal.
    if (TaskDialog(QStringLiteral("Restore the app?"),
                   QStringLiteral("Restore %1?\n\nWindows registers it again for you from the files it still keeps in %2. "
                                  "Its app data went with the removal and does not come back: it starts as when first "
                                  "installed.")
                       .arg(IdentifiedEntry(E), ShownText(NativePath(E.InstallLocation))),
                   CMessageType::ctQuestion, mbYes | mbNo, mrNo)
        != mrYes)
        return;
    // The main window restores it, where its bar shows the work and Cancel can stop it. Closed,
    // not given a modal result: the button's own (none) would take its place.
    FRestoreChosen = E;
    Close();
}

// Stores the problem, shows or hides its label, and lays the client area out again so the list
// moves under or back over the label.
void THistoryWindow::SetProblem(const QString &Problem)
{
    FProblem = Problem;
    History_Problem->SetCaption(Problem.isEmpty() ? QString()
                                                  : QStringLiteral("The history could not be read: ") + ShownMessage(Problem));
    History_Problem->setVisible(!Problem.isEmpty());
    AlignControls(ClientArea());
    // Filter is run again because, for an empty history, the count text depends on FProblem.
    Filter(History_Search->Text());
}

// Every change of the search text filters the whole history again.
void THistoryWindow::History_SearchChange(TSearchBox *Sender) { Filter(Sender->Text()); }

// Copies the shown lines in list order, each ending in a line break, and announces how many were
// copied.
void THistoryWindow::History_CopyClick(CButton *)
{
    QStringList Lines;
    Lines.reserve(FShown.size());
    for (const int32_t I : std::as_const(FShown))
        Lines.append(TextOf(I));
    SetClipboardText(Lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    Say(QStringLiteral("Copied ") + CountText(Lines.size(), "entry", "entries"));
}

// The word's colours are taken from the form each time, so they follow the theme in force when it
// is said.
void THistoryWindow::Say(const QString &Text)
{
    History_Word->SetColor(TTaskWord::ColorOver(Color()));
    TFont Themed = History_Word->Font();
    Themed.Color = Font().Color;
    History_Word->SetFont(Themed);
    History_Word->Say(Text);
}

// Walks every component the form lists in Components(). Labels take the form's font colour, while
// panels and the list take the form's background colour. The parameters are not used.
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

std::optional<THistoryEntry> ShowHistoryWindow(TComponent *Owner, const QStringList &Installed)
{
    QString Problem;
    QList<THistoryEntry> Entries = ReadHistory(&Problem);
    // The window is owned here and destroyed on return, after RestoreChosen has been read.
    const std::unique_ptr<THistoryWindow> Window(new THistoryWindow(Owner, std::move(Entries), Installed));
    Window->SetProblem(Problem);
    // Applies the theme's colours once by hand before showing, with arguments that FormThemeChange
    // ignores.
    Window->FormThemeChange(Window.get(), FXThemeType(), false, 0);
    Window->ShowModal();
    // Empty unless the user confirmed a restore.
    return Window->RestoreChosen();
}
