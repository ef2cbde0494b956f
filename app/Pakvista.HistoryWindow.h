#pragma once
// The History window: what the program removed, exported and launched, newest first, narrowed
// by a search, with "Copy" to put the lines shown on the clipboard.

#include "Lumo.Forms.h"
#include "Pakvista.History.h"
#include "Pakvista.TaskWord.h"
#include "Tesk.Visual.Button.h"
#include "Toolkit.ControlList.h"
#include "Toolkit.SearchBox.h"
#include "Toolkit.StdCtrls.h"

class THistoryWindow : public FXForm
{
public:
    // Entries: what to show, newest first (the history file's when not given).
    explicit THistoryWindow(TComponent *AOwner, QList<THistoryEntry> Entries);

    TSearchBox *History_Search;
    TLabel *History_Count;   // "12 entries", "3 of 12"
    TLabel *History_Problem; // why the history could not be read, in full; hidden when it could
    TControlList *History_List;
    TLabel *Entry_Text;      // the row template's line
    CButton *History_Copy;   // "Copy"
    CButton *History_Close;  // "Close"
    TTaskWord *History_Word; // over the list: what Copy did

    // The entries the list shows now, in order (places in Entries()).
    const QList<int32_t> &Shown() const { return FShown; }
    const QList<THistoryEntry> &Entries() const { return FEntries; }
    void SetProblem(const QString &Problem);

    void History_SearchChange(TSearchBox *Sender);
    void History_CopyClick(CButton *Sender);
    void FormThemeChange(FXForm *Sender, FXThemeType ThemeChange, bool DarkTheme, TColor Accent);

    QString ClassName() const override { return QStringLiteral("THistoryWindow"); }

private:
    void CreateParts();
    void Filter(const QString &Text);
    // An entry's line, made when it is first needed (a row drawn, a search, a copy).
    const QString &TextOf(int32_t Index);

    QList<THistoryEntry> FEntries;
    QList<QString> FTexts; // empty until made
    QList<int32_t> FShown;
    QString FProblem;
};

// Opens the History window over Owner with the history file's entries, modal.
void ShowHistoryWindow(TComponent *Owner);
