#pragma once
// The main window: the installed packages with their logos, a search box that narrows them, a
// side panel with everything about the package clicked, and the tasks that act on it. Its
// working data lives in the module, not in the window.

#include "Lumo.Forms.h"
#include "Pakvista.History.h"
#include "Pakvista.PackageTags.h"
#include "Pakvista.SizeScan.h"
#include "Pakvista.Sorting.h"
#include "Pakvista.TaskWord.h"
#include "Tesk.Dependencies.h"
#include "Tesk.Dialogs.h"
#include "Tesk.UWP.h"
#include "Tesk.Visual.Button.h"
#include "Tesk.Visual.Image.h"
#include "Tesk.Visual.Panels.h"
#include "Tesk.Visual.Progress.h"
#include "Toolkit.ControlList.h"
#include "Toolkit.Dialogs.h"
#include "Toolkit.ExtCtrls.h"
#include "Toolkit.Pictures.h"
#include "Toolkit.SearchBox.h"
#include "Toolkit.StdCtrls.h"

#include <QPointer>
#include <QSet>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QTimer;

// One entry of the logo cache: the logo loaded for one package. The entry owns the image.
struct TCacheByName
{
    TPngImage *Logo = nullptr; // empty when no logo could be loaded, until the default is copied in
    QString PackageName;       // the package's full name, which tells it from its namesakes
    qint64 Bytes = 0;          // what the logo's own pixels take; 0 for the default picture, which is shared
};

// Logos are kept decoded at most this large, their shape kept.
constexpr int32_t LogoSide = 256;
// What the logos kept may take together; those used longest ago go first when more would be
// needed (and are read again when shown again).
constexpr qint64 LogoCacheBudget = 32LL * 1024 * 1024;
// What the logos kept take now.
qint64 LogoCacheBytes();

// ---- The module's working data, from program start to program end ----

// Every installed package of the last load, in the order of the list query.
extern QList<TAppPackage> Packages;
// What each package of Packages depends on and what depends on it, resolved once for the list as
// it stands: whatever changes Packages calls PackagesChanged.
extern TDependencyGraph PackageGraph;
void PackagesChanged();
// One entry per row of the package list: the index into Packages of the package in that row.
extern QList<int32_t> VisibleIndexes;
// Logos already loaded, keyed by package full name, the one used last at the end.
extern QList<TCacheByName> LogoCache;
// The applications of the package shown in the details panel.
extern QList<TApplicationItem> CurrentApplications;
// Index into Packages of the package shown in the details panel; -1 when none is shown.
extern int32_t SelectedPackage;
// The list query the load job runs: GetAppPackages; tests and benchmarks put their own in.
extern std::function<QList<TAppPackage>()> PackageListQuery;

// The search text as the filter compares it: lower case (as the system's locale has it) with
// blanks and the characters * _ - + & ( ) $ # @ ! ~ taken out.
QString NormalizeSearchText(const QString &S);
// True when the normalised Text occurs in the normalised PackageText; an empty one never does.
bool MatchesFilter(const QString &Text, const QString &PackageText);
// What the search compares for a package: its name, family name and full name, the name it
// shows, its publisher and the publisher's display name, then the names its applications show,
// joined.
QString SearchedText(const TAppPackage &P);
// The place in Packages of the package a name stands for, by its full name or its family name,
// ignoring case as the system compares them; -1 when no such package is listed.
int32_t IndexOfPackage(const QString &Name);
// The places in Packages of the packages that depend on P, in list order.
QList<int32_t> PackagesDependingOn(const TAppPackage &P);

// A package as a question about it names it: "Name (version 1.0.0.0, X64)".
QString IdentifiedText(const TAppPackage &P);

// A status as the details panel shows it: "Status: Modified", then what each flag means, a
// line each.
QString StatusText(const QString &Status);
// An install date as the details panel shows it ("2024-05-01 10:30", local time), or "unknown".
QString InstallDateText(TDateTime Date);

// The Tag of a label drawn in the text colour toned down towards the window's (a second line of
// a row, a name beside another).
constexpr int32_t DimmedLabelTag = 2;

// Every dialog of the tasks: modal, in the system window colour, with a footer; DefaultResult
// names the button Enter presses where the buttons' own choice will not do. ConfirmText, when
// given, is a check box the user ticks before Yes does anything.
int32_t TaskDialog(const QString &Title, const QString &Text, CMessageType Kind, TMsgDlgButtons Buttons,
                   int32_t DefaultResult = mrNone, const QString &ConfirmText = QString());
// Runs a request to the shell; when the shell could not carry it out, the program's error dialog
// (titled Title) says what was asked (What) and the shell's reason.
// True when the shell took the request.
bool RunShellTask(const QString &Title, const QString &What, const std::function<void()> &Request);

class TRequestJob;

class TForm1 : public FXForm
{
public:
    explicit TForm1(TComponent *AOwner = nullptr);
    ~TForm1() override;

    // ---- Parts, top to bottom ----
    CPanel *CPanel3;         // header
    CImage *CImage2;         // the program's logo
    TLabel *Label5;          // "Pakvista"
    CButton *History_Open;   // "History", at the header's right
    CPanel *CPanel2;         // menu bar
    TLabel *Label3;          // "Menu"
    CButton *CButton6;       // "Reload"
    CButton *CButton8;       // "Export Package List"
    CButton *CButton7;       // "About"
    TSearchBox *Search_Filter;
    TLabel *Count_Info;                // "30 packages", "3 of 30"
    TCheckBox *Filter_HideFrameworks;  // hides frameworks and resource packages; remembered
    CButton *Sort_Order;               // "Name ↑": the list's order, chosen from a menu; remembered
    TLabel *NoMatch_Info;              // in the list's place when it is empty: no packages, or no match
    CProgress *Item_Working; // the load's progress
    CButton *Cancel_Request; // on the progress bar while a request to PowerShell runs
    TTaskWord *Task_Word;    // under the menu: what a task did, for a few seconds
    CPanel *CPanel1;         // everything below
    CPanel *ViewBox;         // the details side panel
    TSplitter *Splitter1;
    CPanel *CPanel4;
    CPanel *List_Note;         // above the list when PowerShell reported a problem beside a whole list
    TLabel *List_NoteText;     // "PowerShell reported a problem beside the list: …"
    CButton *List_NoteDetails; // "Details…": the whole text
    CButton *List_NoteDismiss; // "Dismiss"
    CPanel *Chosen_Bar;        // above the list while several packages are chosen
    TLabel *Chosen_Info;       // "3 packages chosen — 412 MB"
    CButton *Chosen_Uninstall; // "Uninstall…"
    CButton *Chosen_Clear;     // "Clear"
    TControlList *PackageList;
    CImage *Default_Picture; // the default package picture, never shown
    TSaveDialog *SaveDialog1;

    // The package list's row template.
    CImage *Image1;          // the dark tile behind the logo
    TLabel *PackDraw_Info;
    TLabel *PackDraw_Name;
    TLabel *PackDraw_Friendly;  // "— MSN Weather": the name the package shows, beside its identity name
    TPackageTags *PackDraw_Tags; // framework, resource, bundle, development, system; the size of the largest
    TControlListButton *ControlListButton1, *ControlListButton2;
    CImage *PackDraw_Logo;

    // The details panel.
    CImage *Pkg_Image;
    TLabel *Pkg_Name;
    CButton *CButton1;       // closes the panel
    CButton *Pkg_Back;       // back to the package a link was followed from (Alt+Left); shown while there is one
    TScrollBox *PropsContainer;
    CMinimisePanel *CMinimisePanel1; // "Package Information"
    TLabel *Label8, *Pkg_DisplayName, *Pkg_Arhitect, *Pkg_Version, *Pkg_FamilyName, *Pkg_FullName, *Pkg_InstallLocation,
        *Pkg_Size, *Pkg_InstallDate, *Pkg_AppData, *Pkg_Status;
    CMinimisePanel *CMinimisePanel4; // "Advanced Information"
    TLabel *Label4, *Pgk_Publisher, *Pgk_ResourceID, *Pgk_PublisherID, *Pgk_Framework, *Pgk_ResourcePackage, *Pgk_Bundle,
        *Pgk_NonRemoveable, *Pgk_SignatureKind, *Pgk_PartiallyStaged, *Pgk_PublisherDisplayName, *Pgk_Logo, *Pgk_Dependencies;
    CMinimisePanel *CMinimisePanel5; // "Dependencies"
    TLabel *Label6, *Dep_DependsOn, *Dep_UsedBy;
    CPanel *Dep_DependsOnLinks, *Dep_UsedByLinks; // a link (or, when not installed, a line) per package
    CMinimisePanel *CMinimisePanel2; // "Included Applications"
    TLabel *Label1;
    TCheckBox *Pkg_MiniSize;         // "Compact"
    TControlList *Pkg_Exec;
    TLabel *Exec_Info;
    TControlListButton *ControlListButton3; // "Execute"
    CMinimisePanel *CMinimisePanel3; // "Common Tasks"
    TLabel *Label2;
    CButton *CButton2; // "Launch Default"
    CButton *CButton3; // "Browse Location"
    CButton *CButton5; // "Open Manifest"
    CButton *CButton9; // "Copy execute command"
    CButton *Task_Reset; // "Reset": clears the app's data, as Settings' Reset does
    CButton *CButton4; // "Uninstall"

    // ---- Start, theme and close ----
    void FormCreate(TForm *Sender);
    bool FormCloseQuery(TForm *Sender);
    void FormThemeChange(FXForm *Sender, FXThemeType ThemeChange, bool DarkTheme, TColor Accent);
    void ApplyThemeColors(TComponent *Root);
    // A label's text colour in the theme: the window's text, toned down (DimmedLabelTag) or a link's.
    void ApplyThemeColor(TLabel *Label) const;
    void ReleasePackageData();
    void CloseDetails();
    // The window as the user left it at the last close (size, place, maximised, the details
    // panel's width) when that still fits a screen there is; centred on the screen otherwise.
    void RestoreArrangement();
    void SaveArrangement() const;
    // Takes an uninstalled package out of the list: its row goes, the details panel closes, the
    // search and the rest of the list stay as they are.
    void RemovePackageFromList(const QString &PackageFullName);

    // The least width the package list keeps beside the details panel: a logo and a name of
    // some thirty characters.
    static constexpr int32_t ListMinWidth = 340;
    // The details panel's width as the user gave it (by its splitter, or as the window was
    // left); it shows narrower while the window leaves less beside the list.
    int32_t WantedDetailsWidth() const { return FDetailsWidth; }
    void SetDetailsWidth(int32_t Value);

    // ---- Loading ----
    void ReloadPackages();
    void CButton6Click(CButton *Sender);
    // True while a load runs (from ReloadPackages to its completion step).
    bool Loading() const;
    // Why the last load failed; empty when it succeeded (or runs).
    QString LoadError() const { return FLoadError; }
    // Stops the running load, as Cancel on the progress bar (or Escape) does: its PowerShell and
    // all it started end, and the window is ready again with the list it had.
    void CancelLoad();
    // Whether the last load was cancelled (LoadError says so then).
    bool LoadCancelled() const;
    // What PowerShell reported beside the last list it wrote whole: shown above the list until
    // dismissed or the next load; empty hides it.
    void ShowListNote(const QString &Note);
    QString ListNote() const { return FListNote; }

    // ---- Package list, logos and search ----
    void PackageListBeforeDrawItem(TControlList *Sender, int32_t AIndex, TCanvas &ACanvas, const TRect &ARect, TOwnerDrawState AState);
    TPngImage *LoadPackageLogo(int32_t Index);
    TPngImage *GetPackageLogo(int32_t Index);
    void Search_FilterChange(TSearchBox *Sender);
    // Down or Page Down in the search box goes on into the list, to its first row.
    void Search_FilterKeyDown(TSearchBox *Sender, int Key, Qt::KeyboardModifiers Shift, bool &Handled);
    void FilterPackages(const QString &Text);
    void Filter_HideFrameworksClick(TCheckBox *Sender);
    // The list's order: shown on the sort button, kept in the settings, the rows sorted anew.
    TSortOrder SortOrder() const { return FSortOrder; }
    void SetSortOrder(const TSortOrder &Value);
    void Sort_OrderClick(CButton *Sender);
    // The count in the menu bar and the line in an empty list's place, after the rows changed.
    void ShowCounts(const QString &Text);

    // ---- Sizes on disk ----
    // Measures every install folder in the background; a running measurement stops first.
    void StartSizeScan();
    void StopSizeScan();
    bool SizeScanRunning() const;
    void ApplySizes(const QList<TMeasuredSize> &Batch);

    // ---- Details panel ----
    // How long the list's current row rests before the open panel follows it (milliseconds):
    // longer than a held key takes to repeat, short enough to seem at once.
    static constexpr int FollowDelay = 150;
    void PackageListItemClick(TControlList *Sender);
    // The user moved the list's current row: the open panel follows once the keys rest.
    void PackageListItemIndexChange(TControlList *Sender);
    // Shows the package of the list's current row in the open panel, at once.
    void FollowCurrentRow();
    // Fills the details panel with package Index of Packages and shows it.
    void ShowPackage(int32_t Index);
    // The package the tasks act on: the one in the details panel; null when none is shown.
    const TAppPackage *ShownPackage() const;
    // The package a task acts on: the panel's, once it has caught up with the current row.
    const TAppPackage *TaskPackage();
    void CButton1Click(CButton *Sender);
    // Shows the package a dependency link names, as a browser follows a link: Back returns.
    void FollowLink(const QString &PackageFullName);
    // Back to the package the last link was followed from; false when there is none.
    bool GoBack();
    void Pkg_BackClick(CButton *Sender);
    void Pkg_ExecBeforeDrawItem(TControlList *Sender, int32_t AIndex, TCanvas &ACanvas, const TRect &ARect, TOwnerDrawState AState);
    void Pkg_ExecMouseWheelDown(TControlList *Sender, Qt::KeyboardModifiers Shift, const QPoint &MousePos, bool &Handled);
    void Pkg_ExecMouseWheelUp(TControlList *Sender, Qt::KeyboardModifiers Shift, const QPoint &MousePos, bool &Handled);
    void Pkg_MiniSizeClick(TCheckBox *Sender);
    // The application rows as tall as the shown package's tallest application needs (never
    // below the height compact or full rows start from), one line each when compact.
    void SizeApplicationRows();
    void PropsContainerResize(TScrollBox *Sender);

    // ---- Tasks and export ----
    // Turns off the tasks that cannot work for the package (no applications, a missing manifest
    // or folder), each with the reason as its hint, and on the others.
    void ShowTaskAvailability(const TAppPackage &P);
    void CButton2Click(CButton *Sender);
    void CButton3Click(CButton *Sender);
    void CButton5Click(CButton *Sender);
    void CButton9Click(CButton *Sender);
    // Asks, saying how much data goes, then resets the app on a thread of its own; the outcome is
    // shown and kept in the history.
    void Task_ResetClick(CButton *Sender);
    void CButton4Click(CButton *Sender);
    void ControlListButton3Click(TControlListButton *Sender);
    void CButton8Click(CButton *Sender);

    // ---- Several packages chosen ----
    // The places in Packages of the chosen rows' packages, in row order.
    QList<int32_t> ChosenPackages() const;
    // The full names of the chosen rows' packages; valid while the rows show the list as it is.
    QSet<QString> ChosenFullNames() const;
    // Chooses the rows of the packages of these full names that the list shows.
    void ChooseByFullNames(const QSet<QString> &FullNames);
    void PackageListChosenChange(TControlList *Sender);
    // The bar above the list: shown while two or more packages are chosen, with their count and size.
    void ShowChosen();
    void Chosen_UninstallClick(CButton *Sender);
    void Chosen_ClearClick(CButton *Sender);
    void PackageListContextPopup(TControlList *Sender, const QPoint &At);
    // What the rows' menu offers for the chosen rows: the details panel's tasks for one, the
    // uninstall for several.
    struct TRowTask
    {
        QString Caption;
        bool Enabled;
        std::function<void()> Run;
    };
    QList<TRowTask> RowTasks();
    // Asks once to uninstall the packages (places in Packages), then removes them in a safe order
    // while the progress bar says which goes and how far the run has got. One package or
    // several, the rules are the same: one plan, one question (No is its default where Windows
    // will refuse, others depend, or many would go; many also ask for a box to be ticked). One
    // package ends with a word under the menu, or a dialog that says why it stayed; several
    // with a summary that counts what became of each.
    void UninstallPackages(const QList<int32_t> &Chosen);
    void UninstallChosen();
    // Takes the packages of these full names out of the list at once; the rest stay as they are,
    // the choice among them too.
    void RemovePackagesFromList(const QSet<QString> &FullNames);

    // ---- Requests to PowerShell other than the load ----
    // What a request of several steps is asked to stop: Soon, before its next step; Waiting, the
    // wait for the step that runs (its PowerShell ends; Windows may still finish what it does).
    // Both are set when the window goes.
    struct TRequestStop
    {
        std::atomic<bool> Soon{false}, Waiting{false};
    };
    // Runs Work on a thread of its own while the progress bar says Caption and "Cancel" can stop
    // it, then Done on the user-interface thread with the message of an error Work raised (empty
    // when none); Done does not run when the request was cancelled or the window closed.
    void RunRequest(const QString &Caption, std::function<void()> Work, std::function<void(const QString &Error)> Done);
    // The same for a request of Steps steps, whose work looks at Stop: for several, "Cancel"
    // sets Stop.Soon, and pressed again Stop.Waiting; for one, Stop.Waiting at once. Done still
    // runs. Closing the window asks whether to stop after the step that runs, and closes when
    // it has; closed again, or for one step, the request ends at once.
    void RunSteppedRequest(const QString &Caption, qsizetype Steps, std::shared_ptr<TRequestStop> Stop,
                           std::function<void()> Work, std::function<void(const QString &Error)> Done);
    // What a stepped request says while it runs, from any thread: Before, a name (shortened in
    // its middle where the bar has no room for it whole), After; and the bar's share done.
    void ShowRequestStep(const QString &Before, const QString &Name, const QString &After, int32_t Position);
    bool RequestRunning() const;
    void Cancel_RequestClick(CButton *Sender);
    // Called on the removal's thread as each package of a run is about to go (its place in the
    // run), so a test can act at a known step.
    static inline std::function<void(qsizetype Step)> OnRemovalStepForTesting;

    // ---- A word after a task ----
    // Says briefly under the menu what a task did ("Removed Microsoft.BingWeather"), without a
    // dialog; it fades after a few seconds and screen readers hear it. Lasting: how long it
    // stays before it fades (TTaskWord::ShowTime, or longer for a warning).
    void SayDone(const QString &Text, int Lasting = TTaskWord::ShowTime);

    // ---- About and History ----
    void CButton7Click(CButton *Sender);
    void History_OpenClick(CButton *Sender);
    // Registers again, for this user, a removed package whose files Windows still keeps (a
    // removal the history holds), off the window's thread with the bar and Cancel; listing it
    // again says whether it came back, the history keeps the outcome, and the list shows it.
    void RestorePackage(const THistoryEntry &Removed);

    QString ClassName() const override { return QStringLiteral("TForm1"); }

protected:
    void keyPressEvent(QKeyEvent *Event) override;
    void Resized() override;

private:
    // The window's parts and their settings, as the window is defined.
    void CreateParts();
    void CreateHeaderAndMenu();
    void CreatePackageList();
    void CreateDetailsPanel();
    CMinimisePanel *NewSection(const QString &HandleText, const QString &IconName, TLabel *&Heading);
    TLabel *NewPropertyLabel(CMinimisePanel *Section, const QString &Placeholder);
    CPanel *NewLinkBox(CMinimisePanel *Section);
    TLinkLabel *NewLink(CPanel *Box, const QString &Text);
    TLabel *NewLinkLine(CPanel *Box, const QString &Text);
    // Fills the dependencies section: what the package depends on, what depends on it.
    void FillDependencies(int32_t Index);
    void ShowSize(const TAppPackage &P);
    // Shows a package in the details panel with its row selected, whatever hid the row.
    void OpenPackage(const QString &PackageFullName);
    // Whether a package's size is among the five largest measured, which its tags show.
    bool IsAmongTheLargest(const TAppPackage &P) const;
    void CreateTaskButtons();
    void CreateChosenBar();
    void CreateListNote();
    void SetTabOrder();
    // The least size at which every part stays usable.
    void SetSizeLimits();
    // The menu bar's parts in rows of its height: "Menu" and the buttons from the left; from
    // the right, each where it fits beside what stands there, the search box, the count and the
    // filter. What does not fit on a row starts the next, so nothing overlaps at any width.
    struct TMenuPlace
    {
        QWidget *Part;
        QRect Bounds;
    };
    QList<TMenuPlace> MenuBarPlaces(int32_t Width, int32_t &Rows) const;
    void LayoutMenuBar();
    // Gives the details panel the width the user gave it, as far as the list keeps its least.
    void FitDetailsPanel();
    // The panel resized by its splitter (or by anyone but FitDetailsPanel): the width it takes,
    // within what the list leaves, is the width wanted from now on.
    void TakeDetailsWidth();
    int32_t FDetailsWidth = 0, FFittedDetailsWidth = 0;
    bool FFittingDetails = false;
    static constexpr int32_t MenuRowHeight = 28;
    // Ends a running load: the job stops after the package it reads and the window waits for it,
    // so it never touches released data.
    void StopLoad();
    // The load job's steps that run on the user-interface thread.
    friend class TLoadJob;
    void ShowManifestPhase();
    void ShowProgress(int32_t Progress);
    // Takes over the list the job built: from here on the window reads only it.
    void CompleteLoad(QList<TAppPackage> Loaded);
    void LoadFailed(const QString &Message);
    // A request's steps on the user-interface thread: its end, and the window's ready state again.
    friend class TRequestJob;
    void FinishRequest(quint64 Number);
    void StopRequest();
    void EndRequest();
    // What the window says when a removal of one package has ended: a word, or why it stayed.
    // FilesKept: it went, and Windows keeps its files (History can restore it).
    void FinishSingleRemoval(const TAppPackage &P, const QString &Outcome, const QString &Reason, const QString &Error,
                             bool FilesKept);
    // Asked while a request of several steps runs: whether to stop after the step that runs and
    // then close. False: the window stays open for now.
    bool CloseAfterRequest();

    QString FLoadError;
    QString FListNote;
    // The least height of an application row: what the list was made with, then compact's or
    // full's; 0 until the list is made.
    int32_t FApplicationRowFloor = 0;
    // The packages links were followed from (full names), the last one left last; showing a
    // package any other way starts anew.
    QStringList FBackTrail;
    bool FFollowingLink = false; // while a link or Back shows a package
    void ShowBack();
    TSortOrder FSortOrder;
    // The size the window was left at, when it came back smaller to fit a screen too small for it
    // (a higher DPI, another screen), and the size it came back at: while it keeps that size the
    // user's own is what is kept for the next start, never the fitted one.
    std::optional<std::pair<QSize, QSize>> FFittedFrom;
    QString FKeptPackage, FKeptSearch;         // what a reload brings back: the open package (full name), the search
    bool FSearchHadKeyboard = true;            // where the keyboard goes when a load ends: the first goes to the search
    int64_t FSmallestOfTheLargest = INT64_MAX; // the fifth largest size measured: packages this large show it
    QTimer *FFollowTimer;                      // the rest the current row takes before the panel follows it
    std::unique_ptr<TSizeScan> FSizeScan;
    TRequestJob *FRequest = nullptr; // the request running, owned here
    quint64 FRequestNumber = 0;
    std::function<void(const QString &)> FRequestDone;
    std::shared_ptr<TRequestStop> FRequestStop; // set for a request of steps
    qsizetype FRequestSteps = 0;
    bool FCloseAfterRequest = false; // the window closes once the request has stopped
    QPointer<QWidget> FRequestHadKeyboard;
};

extern TForm1 *Form1;
