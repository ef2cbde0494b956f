// Loading: the package list query and every manifest are read on a background thread while the
// progress bar shows how far it got; the window is in its loading state until the job's
// completion step puts it back into its ready state.

#include "Pakvista.MainForm.h"

#include "Pakvista.ShownText.h"
#include "Platform.Math.h"
#include "Tesk.Dialogs.h"
#include "Toolkit.Threads.h"

#include <QLineEdit>
#include <QTimer>

#include <exception>

class TLoadJob;

namespace {

const QString ListPhaseCaption = QStringLiteral("Indexing master packages list");
const QString ManifestPhaseCaption = QStringLiteral("Loading extended package information");
const QString LoadFailedTitle = QStringLiteral("Unable to load the package list");
const QString LoadCancelledText = QStringLiteral("Loading the package list was cancelled.");

bool LoadRunning = false;
TLoadJob *RunningJob = nullptr;

} // namespace

// The job: the list query, then each package's manifest, with the window's changes handed to
// the user-interface thread one synchronous call at a time.
class TLoadJob : public TThread
{
public:
    explicit TLoadJob(TForm1 *Form) : TThread(true), FForm(Form) { FreeOnTerminate = true; }
    ~TLoadJob() override
    {
        if (RunningJob == this)
            RunningJob = nullptr;
    }

protected:
    void Execute() override
    {
        // The job fills a list of its own; the window's stays as it is until the completion
        // step hands this one over on the user-interface thread.
        try {
            FPackages = PackageListQuery();
            FNote = PackageListNote();
        } catch (const Exception &E) {
            Fail(E.Message);
            return;
        } catch (const std::exception &E) {
            Fail(QString::fromLocal8Bit(E.what()));
            return;
        }
        Progress = 0;
        Call([this] { FForm->ShowManifestPhase(); });
        const qsizetype Count = FPackages.size();
        for (qsizetype I = 0; I < Count; ++I) {
            if (Terminated())
                return;
            try {
                FPackages[I].LoadExtendedInfo();
            } catch (const Exception &) {
                // A missing or broken manifest: the package stays listed with what the list gave.
            }
            FPackages[I].InstallDate = FolderCreationTime(FPackages[I].InstallLocation).value_or(NoInstallDate);
            // Divide first, then multiply: the quotient in double precision decides the value.
            const int32_t P = Count == 1 ? 100 : static_cast<int32_t>(Trunc(static_cast<double>(I) / static_cast<double>(Count - 1) * 100));
            if (P != Progress) {
                Progress = P;
                Call([this] { FForm->ShowProgress(Progress); });
            }
        }
        Call([this] {
            FForm->CompleteLoad(std::move(FPackages));
            FForm->ShowListNote(FNote);
        });
    }

private:
    // Runs a step on the user-interface thread and waits for it; nothing more once stopped.
    void Call(const std::function<void()> &Step)
    {
        if (!Terminated())
            Synchronize(Step);
    }
    void Fail(const QString &Message)
    {
        Call([this, Message] { FForm->LoadFailed(Message); });
    }

    TForm1 *FForm;
    QList<TAppPackage> FPackages;
    QString FNote; // what PowerShell reported beside the list
    int32_t Progress = 0;
};

bool TForm1::Loading() const { return LoadRunning; }

void TForm1::CButton6Click(CButton *) { ReloadPackages(); }

void TForm1::ReloadPackages()
{
    // From here to the completion step the list being replaced shows no rows and nothing acts
    // on it: the filter lists nothing while a load runs.
    LoadRunning = true;
    StopSizeScan(); // it measures the packages about to go
    FSearchHadKeyboard = FSearchHadKeyboard || Search_Filter->Editor()->hasFocus();
    // What the user had open comes back when the new list still holds it.
    FKeptPackage = !ViewBox->isHidden() && SelectedPackage >= 0 && SelectedPackage < Packages.size()
                       ? Packages[SelectedPackage].PackageFullName
                       : QString();
    FKeptSearch = Search_Filter->Text();
    CloseDetails();
    CButton6->SetEnabled(false);
    CButton8->SetEnabled(false);
    Search_Filter->SetText(QString());
    Search_Filter->SetEnabled(false);
    Filter_HideFrameworks->setEnabled(false);
    PackageList->SetItemCount(0);
    ShowCounts(QString());
    Item_Working->show();
    Item_Working->SetPosition(0);
    Item_Working->AnimateProgress().AnimationSelector = CProgressAnimTypes::atySolid;
    Item_Working->TextOverlay().SetIncludePercent(false);
    Item_Working->TextOverlay().SetCaptionText(ListPhaseCaption);
    // The same Cancel (and Escape) as the requests to PowerShell have.
    Cancel_Request->SetEnabled(true);
    Cancel_Request->show();
    Cancel_Request->raise();

    FLoadError.clear();
    ShowListNote(QString());
    RunningJob = new TLoadJob(this);
    RunningJob->Start();
}

void TForm1::ShowManifestPhase()
{
    Item_Working->AnimateProgress().AnimationSelector = CProgressAnimTypes::atyFade;
    Item_Working->TextOverlay().SetIncludePercent(true);
    Item_Working->TextOverlay().SetCaptionText(ManifestPhaseCaption);
}

void TForm1::ShowProgress(int32_t Progress) { Item_Working->SetPosition(Progress); }

void TForm1::CompleteLoad(QList<TAppPackage> Loaded)
{
    Packages = std::move(Loaded);
    PackagesChanged();
    LoadRunning = false;
    // The rows of the new list, narrowed by the search kept from before the reload, and the
    // package that was open when the new list still has it.
    SelectedPackage = FKeptPackage.isEmpty() ? -1 : IndexOfPackage(FKeptPackage);
    if (FKeptSearch.isEmpty())
        FilterPackages(QString());
    else
        Search_Filter->SetText(FKeptSearch); // its change event filters
    if (SelectedPackage >= 0)
        ShowPackage(SelectedPackage);
    FKeptPackage.clear();
    FKeptSearch.clear();
    Item_Working->hide();
    Cancel_Request->hide();
    CButton6->SetEnabled(true);
    CButton8->SetEnabled(true);
    Search_Filter->SetEnabled(true);
    Filter_HideFrameworks->setEnabled(true);
    // The keyboard goes (back) to the search, where typing narrows the list at once, unless the
    // user took it elsewhere meanwhile.
    const QWidget *Focused = focusWidget();
    if (FSearchHadKeyboard && (!Focused || Focused == PackageList))
        Search_Filter->SetFocus();
    FSearchHadKeyboard = false;
    StartSizeScan();
}

void TForm1::LoadFailed(const QString &Message)
{
    // The window becomes usable again with the list it had, and says once what went wrong.
    FLoadError = Message;
    QList<TAppPackage> Kept = Packages;
    CompleteLoad(std::move(Kept));
    QTimer::singleShot(0, this, [Message] { TaskDialog(LoadFailedTitle, ShownMessage(Message), CMessageType::ctError, mbOK); });
}

void TForm1::CancelLoad()
{
    if (!RunningJob)
        return;
    // The job's PowerShell ends at its next look at the stop; the job then leaves the window alone.
    RunningJob->Terminate();
    RunningJob->WaitFor();
    if (!LoadRunning)
        return; // it had ended meanwhile, and its end has been shown
    FLoadError = LoadCancelledText;
    QList<TAppPackage> Kept = Packages;
    CompleteLoad(std::move(Kept));
}

bool TForm1::LoadCancelled() const { return FLoadError == LoadCancelledText; }

void TForm1::StopLoad()
{
    StopSizeScan();
    if (!RunningJob)
        return;
    RunningJob->Terminate();
    hide(); // nothing to see while the job finishes the package it reads
    RunningJob->WaitFor();
    LoadRunning = false;
}
