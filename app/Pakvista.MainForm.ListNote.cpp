// What PowerShell said beside a list it wrote whole: a bar above the list with its first line,
// the whole text one click away, never in the way of the list itself.

#include "Pakvista.Looks.h"
#include "Pakvista.MainForm.h"
#include "Pakvista.ShownText.h"

namespace {

// The bar is 30 pixels high and each button 22, which leaves 4 pixels above and below a button.
constexpr int32_t NoteBarHeight = 30, NoteButtonHeight = 22, DetailsWidth = 80, DismissWidth = 80;

} // namespace

void TForm1::CreateListNote()
{
    List_Note = new CPanel(this, CPanel4);
    List_Note->setGeometry(0, 0, CPanel4->width(), NoteBarHeight);
    List_Note->SetAlign(TAlign::alTop);
    // The bar stays hidden until ShowListNote gets a note that is not empty.
    List_Note->hide();
    List_NoteDismiss = StandardButton(this, List_Note, QStringLiteral("Dismiss"), DismissWidth, NoteButtonHeight);
    List_NoteDetails = StandardButton(this, List_Note, QStringLiteral("Details\u2026"), DetailsWidth, NoteButtonHeight);
    for (CButton *Button : {List_NoteDismiss, List_NoteDetails}) {
        Button->SetButtonIcon(CButtonIcon::cicNone);
        Button->UnderLine().SetEnable(false);
        SetButtonColors(Button, MenuButtonColors);
        Button->SetAlign(TAlign::alRight);
        // (30 - 22) / 2 = 4 pixels of top and bottom margin centre each button in the bar's
        // height.
        Button->SetMargins({4, (NoteBarHeight - NoteButtonHeight) / 2, 4, (NoteBarHeight - NoteButtonHeight) / 2});
        Button->SetAlignWithMargins(true);
    }
    List_NoteText = new TLabel(this, List_Note);
    List_NoteText->SetAutoSize(false);
    List_NoteText->SetFont(FontOf("Segoe UI", 13));
    List_NoteText->SetLayout(TTextLayout::tlCenter);
    List_NoteText->ShowAccelChar = false;
    List_NoteText->EllipsisPosition = TEllipsisPosition::epEndEllipsis;
    List_NoteText->setGeometry(0, 0, 300, NoteBarHeight);
    // The text fills the width the right-aligned buttons leave, and a line too long for it ends in
    // an ellipsis.
    List_NoteText->SetAlign(TAlign::alClient);
    List_NoteText->SetMargins({8, 0, 4, 0});
    List_NoteText->SetAlignWithMargins(true);
    // An empty note makes ShowListNote clear the kept note and hide the bar.
    List_NoteDismiss->OnClick = [this](CButton *) { ShowListNote(QString()); };
    List_NoteDetails->OnClick = [this](CButton *) {
        TaskDialog(QStringLiteral("What PowerShell reported"),
                   QStringLiteral("The list of packages was read whole; PowerShell reported this beside it:\n\n")
                       + ShownMessage(FListNote),
                   CMessageType::ctWarning, mbOK);
    };
}

void TForm1::ShowListNote(const QString &Note)
{
    // Trimmed, so a note of only spaces or line breaks hides the bar instead of showing an empty
    // line.
    FListNote = Note.trimmed();
    if (FListNote.isEmpty()) {
        List_Note->hide();
        return;
    }
    const QString First = ShownText(FListNote.section(QLatin1Char('\n'), 0, 0).trimmed());
    List_NoteText->SetCaption(QStringLiteral("PowerShell reported a problem beside the list: ") + First);
    List_NoteText->SetHint(ShownMessage(FListNote));
    List_Note->setAccessibleName(QStringLiteral("PowerShell reported a problem beside the list: ") + First);
    List_Note->show();
}
