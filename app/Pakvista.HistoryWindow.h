#pragma once
// The History window: what the program removed, exported and launched, newest first, narrowed
// by a search, with "Copy" to put the lines shown on the clipboard. A removal says whether the
// package can come back: "Restore" where Windows still keeps its files, "Find in the Store"
// where they are gone and the Microsoft Store has it.

#include "Lumo.Forms.h"
#include "Pakvista.History.h"
#include "Pakvista.RestoreState.h"
#include "Pakvista.TaskWord.h"
#include "Tesk.Visual.Button.h"
#include "Toolkit.ControlList.h"
#include "Toolkit.SearchBox.h"
#include "Toolkit.StdCtrls.h"

#include <memory>
#include <optional>

class THistoryWindow : public FXForm
{
public:
    // Entries: what to show, newest first. Installed: the full names installed now.
    THistoryWindow(TComponent *AOwner, QList<THistoryEntry> Entries, const QStringList &Installed = {});

    TSearchBox *History_Search;
    TLabel *History_Count;   // "12 entries", "3 of 12"
    TLabel *History_Problem; // why the history could not be read, in full; hidden when it could
    TControlList *History_List;
    TLabel *Entry_Text;         // the row template's line
    TLabel *Entry_State;        // beside it, for a removal: "can be restored", "cannot be restored", ...
    TLabel *History_Restorable; // what can become of the chosen row's package, in a sentence
    CButton *History_Restore;   // "Restore" or "Find in the Store", for the chosen row's package
    CButton *History_Copy;      // "Copy"
    CButton *History_Close;     // "Close"
    TTaskWord *History_Word;    // over the list: what Copy did

    // The entries the list shows now, in order (places in Entries()).
    const QList<int32_t> &Shown() const { return FShown; }
    const QList<THistoryEntry> &Entries() const { return FEntries; }
    void SetProblem(const QString &Problem);
    TRestoreState RestoreState(int32_t Index) const { return FStates->State(Index); }
    // The removal the user chose to restore (and confirmed), once the window has closed for it.
    const std::optional<THistoryEntry> &RestoreChosen() const { return FRestoreChosen; }

    void History_SearchChange(TSearchBox *Sender);
    void History_CopyClick(CButton *Sender);
    void History_RestoreClick(CButton *Sender);
    void FormThemeChange(FXForm *Sender, FXThemeType ThemeChange, bool DarkTheme, TColor Accent);

    QString ClassName() const override { return QStringLiteral("THistoryWindow"); }

private:
    void CreateParts();
    void Filter(const QString &Text);
    // An entry's line, made when it is first needed (a row drawn, a search, a copy).
    const QString &TextOf(int32_t Index);
    // The row's state worked out and what the chosen row offers, shown.
    void ShowRestore();
    // A word over the list, which fades.
    void Say(const QString &Text);

    QList<THistoryEntry> FEntries;
    QList<QString> FTexts; // empty until made
    QList<int32_t> FShown;
    QString FProblem;
    std::unique_ptr<TRestoreStates> FStates;
    std::optional<THistoryEntry> FRestoreChosen;
};

// Opens the History window over Owner with the history file's entries, modal; Installed: the
// full names installed now. The removal the user chose to restore, if any.
std::optional<THistoryEntry> ShowHistoryWindow(TComponent *Owner, const QStringList &Installed);
