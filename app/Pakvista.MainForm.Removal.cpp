// Uninstalling several packages at once: one question that says what goes, in what order, and
// what Windows will refuse; the removals one after the other on a thread of their own, with the
// progress bar naming each; a summary of what became of every package.

#include "Pakvista.History.h"
#include "Pakvista.MainForm.h"
#include "Pakvista.PackageTags.h"
#include "Pakvista.ShownText.h"

#include "Platform.Process.h"
#include "Tesk.PackageCommands.h"
#include "Tesk.RemovalOrder.h"

namespace {

// How many packages the question and the summary list before they count the rest: a screenful.
constexpr qsizetype PackagesListed = 15;
constexpr qsizetype RefusalsListed = 8;
constexpr qsizetype DependentsNamed = 5;

QString ShownName(const TAppPackage &P) { return ShownText(P.Name); }

// A package as the user tells it from its namesakes: name, version, architecture and size.
QString Described(const TAppPackage &P)
{
    QString Text = QStringLiteral("%1 %2 (%3)").arg(ShownText(P.Name), ShownText(P.Version), ShownText(P.Architecture));
    if (P.SizeOnDisk >= 0)
        Text += QStringLiteral(" \u2014 ") + SizeText(P.SizeOnDisk);
    if (P.AppDataSize > 0)
        Text += QStringLiteral(", app data ") + SizeText(P.AppDataSize);
    return Text;
}

// Lines of a list, the first Limit of them, then how many more there are.
QString Bulleted(const QStringList &Lines, qsizetype Limit)
{
    QString Text;
    for (qsizetype I = 0; I < Lines.size() && I < Limit; ++I)
        Text += QStringLiteral("\u2022 ") + Lines[I] + QLatin1Char('\n');
    if (Lines.size() > Limit)
        Text += QStringLiteral("\u2026and %1 more\n").arg(Lines.size() - Limit);
    return Text;
}

QString RefusalLine(const TRemovalRefusal &Refusal)
{
    return Described(Packages[Refusal.Index]) + QStringLiteral(": ") + RefusalText(Refusal, Packages, ShownName);
}

// The question before a removal of several packages.
QString RemovalQuestion(const TRemovalPlan &Plan)
{
    QString Text;
    if (!Plan.Order.isEmpty()) {
        QStringList Going;
        for (const int32_t I : Plan.Order)
            Going.append(Described(Packages[I]));
        Text += (Plan.Order.size() == 1 ? QStringLiteral("Uninstall this package?\n")
                                        : QStringLiteral("Uninstall these %1 packages, in this order?\n").arg(Plan.Order.size()))
                + Bulleted(Going, PackagesListed);
    }
    if (!Plan.Refused.isEmpty()) {
        QStringList Refused;
        for (const TRemovalRefusal &R : Plan.Refused)
            Refused.append(RefusalLine(R));
        if (!Text.isEmpty())
            Text += QLatin1Char('\n');
        Text += QStringLiteral("Windows will refuse %1, so %2 left out:\n")
                    .arg(Plan.Refused.size() == 1 ? QStringLiteral("this one") : QStringLiteral("these"),
                         Plan.Refused.size() == 1 ? QStringLiteral("it is") : QStringLiteral("they are"))
                + Bulleted(Refused, RefusalsListed);
    }
    if (!Plan.OutsideDependents.isEmpty()) {
        QStringList Names;
        for (const int32_t I : Plan.OutsideDependents)
            Names.append(ShownText(Packages[I].Name));
        QString Named = Names.mid(0, DependentsNamed).join(QStringLiteral(", "));
        if (Names.size() > DependentsNamed)
            Named += QStringLiteral(" and %1 more").arg(Names.size() - DependentsNamed);
        Text += QStringLiteral("\nPackages that stay depend on what is chosen: ") + Named + QStringLiteral(".\n");
    }
    if (!Plan.Order.isEmpty())
        Text += QStringLiteral("\nWindows removes each package's app data (its settings and files) with it.");
    return Text.trimmed();
}

enum class TRemovalResult { rrNotTried, rrRemoved, rrRefused, rrUnknown };

struct TRemovalStep
{
    TAppPackage Package; // a copy: the work reads nothing of the window
    TRemovalResult Result = TRemovalResult::rrNotTried;
    QString Reason; // the system's reason, or why it was not tried
    qint64 At = 0;  // when it was tried (milliseconds since 1970), for the history
};

struct TRemovalRun
{
    QList<TRemovalStep> Steps;   // in the order of removal
    QList<TRemovalStep> LeftOut; // refused before anything ran
    bool Stopped = false;        // "Cancel" ended it before its last step
};

QString StepCaption(qsizetype Number, qsizetype Count, const TAppPackage &P)
{
    return QStringLiteral("Removing %1 of %2: %3").arg(Number).arg(Count).arg(ShownText(P.Name));
}

// Removes each package in turn, looking between them for "Cancel"; what the system says now
// decides whether one went.
void RunRemovals(TForm1 *Form, TRemovalRun &Run, const std::atomic<bool> &StopSoon)
{
    const qsizetype Count = Run.Steps.size();
    for (qsizetype I = 0; I < Count; ++I) {
        if (StopSoon.load() || ThreadStopRequested()) {
            Run.Stopped = true;
            for (qsizetype Left = I; Left < Count; ++Left)
                Run.Steps[Left].Reason = QStringLiteral("Not tried: the uninstall was cancelled.");
            return;
        }
        TRemovalStep &Step = Run.Steps[I];
        Form->ShowRequestStep(StepCaption(I + 1, Count, Step.Package), static_cast<int32_t>(I * 100 / Count));
        TPowerShellOutcome Outcome;
        try {
            Step.Package.Uninstall(Outcome);
            const bool Installed = IsPackageInstalled(Step.Package.PackageFullName);
            Step.Result = Installed ? TRemovalResult::rrRefused : TRemovalResult::rrRemoved;
            if (Installed) {
                Step.Reason = Outcome.Errors.trimmed();
                if (Step.Reason.isEmpty())
                    Step.Reason = Outcome.Succeeded() ? QStringLiteral("It is still installed.") : Outcome.FailureText();
            }
        } catch (const Exception &E) {
            Step.Result = TRemovalResult::rrUnknown;
            Step.Reason = QStringLiteral("Whether it was uninstalled could not be checked. ") + E.Message;
        }
        Step.At = DateTimeToUnixMSecs(Now());
    }
    Form->ShowRequestStep(QStringLiteral("Removed %1 of %1").arg(Count), 100);
}

QString ResultWord(TRemovalResult Result)
{
    static const QHash<TRemovalResult, QString> Words = {
        {TRemovalResult::rrRemoved, QStringLiteral("Removed")},
        {TRemovalResult::rrRefused, QStringLiteral("Refused")},
        {TRemovalResult::rrUnknown, QStringLiteral("Unknown")},
        {TRemovalResult::rrNotTried, QStringLiteral("Not tried")},
    };
    return Words.value(Result);
}

QString SummaryLine(const TRemovalStep &Step)
{
    QString Line = ResultWord(Step.Result) + QStringLiteral(": ") + Described(Step.Package);
    if (!Step.Reason.isEmpty() && !Step.Reason.startsWith(QStringLiteral("Not tried: ")))
        Line += QStringLiteral("\n    ") + ShownMessage(Step.Reason).replace(QLatin1Char('\n'), QStringLiteral("\n    "));
    else if (!Step.Reason.isEmpty())
        Line += QStringLiteral(" \u2014 ") + Step.Reason.mid(11);
    return Line;
}

} // namespace

void TForm1::UninstallChosen()
{
    if (Loading() || RequestRunning())
        return;
    const QList<int32_t> Chosen = ChosenPackages();
    if (Chosen.isEmpty())
        return;
    const TRemovalPlan Plan = PlanRemoval(Packages, PackageGraph, Chosen);
    const QString Question = RemovalQuestion(Plan);
    if (Plan.Order.isEmpty()) {
        TaskDialog(QStringLiteral("Nothing can be uninstalled"), Question, CMessageType::ctInformation, mbOK);
        return;
    }
    // While packages that stay depend on what goes, Enter answers No.
    if (TaskDialog(QStringLiteral("Are you sure?"), Question, CMessageType::ctQuestion, mbYes | mbNo,
                   Plan.OutsideDependents.isEmpty() ? mrNone : mrNo)
        != mrYes)
        return;

    const auto Run = std::make_shared<TRemovalRun>();
    for (const int32_t I : Plan.Order)
        Run->Steps.append({Packages[I], TRemovalResult::rrNotTried, QString()});
    for (const TRemovalRefusal &R : Plan.Refused)
        Run->LeftOut.append(
            {Packages[R.Index], TRemovalResult::rrNotTried, QStringLiteral("Not tried: ") + RefusalText(R, Packages, ShownName)});
    const auto StopSoon = std::make_shared<std::atomic<bool>>(false);
    RunSteppedRequest(
        StepCaption(1, Run->Steps.size(), Run->Steps.first().Package), StopSoon,
        [this, Run, StopSoon] { RunRemovals(this, *Run, *StopSoon); },
        [this, Run](const QString &Error) {
            // What did not go comes first, so a long summary never hides it below "and N more".
            QSet<QString> Removed;
            QStringList Lines, RemovedLines;
            for (const QList<TRemovalStep> *Part : {&Run->Steps, &Run->LeftOut})
                for (const TRemovalStep &Step : *Part) {
                    if (Step.Result == TRemovalResult::rrRemoved) {
                        Removed.insert(Step.Package.PackageFullName);
                        RemovedLines.append(SummaryLine(Step));
                    } else
                        Lines.append(SummaryLine(Step));
                }
            const bool AllWent = Lines.isEmpty();
            Lines += RemovedLines;
            for (const QList<TRemovalStep> *Part : {&Run->Steps, &Run->LeftOut})
                for (const TRemovalStep &Step : *Part)
                    NoteHistory({Step.At, QStringLiteral("removal"), ResultWord(Step.Result).toLower(), Step.Package.Name,
                                 Step.Package.PackageFullName, Step.Package.Version,
                                 Step.Reason.startsWith(QStringLiteral("Not tried: ")) ? Step.Reason.mid(11) : Step.Reason});
            RemovePackagesFromList(Removed);
            QString Text = Lines.mid(0, PackagesListed).join(QLatin1Char('\n'));
            if (Lines.size() > PackagesListed)
                Text += QStringLiteral("\n\u2026and %1 more").arg(Lines.size() - PackagesListed);
            if (!Error.isEmpty())
                Text += QStringLiteral("\n\n") + ShownMessage(Error);
            TaskDialog(Run->Stopped ? QStringLiteral("Uninstall stopped") : QStringLiteral("Uninstall finished"), Text,
                       AllWent ? CMessageType::ctInformation : CMessageType::ctWarning, mbOK);
        });
}

void TForm1::RemovePackagesFromList(const QSet<QString> &FullNames)
{
    if (FullNames.isEmpty())
        return;
    // What stays chosen is kept by name: the places in the list move.
    QSet<QString> Kept = ChosenFullNames();
    Kept.subtract(FullNames);
    const bool PanelsPackageGoes = SelectedPackage >= 0 && SelectedPackage < Packages.size()
                                   && FullNames.contains(Packages[SelectedPackage].PackageFullName);
    const QString Shown =
        SelectedPackage >= 0 && SelectedPackage < Packages.size() ? Packages[SelectedPackage].PackageFullName : QString();
    PackageList->SetChosenItems({});
    if (PanelsPackageGoes)
        CloseDetails();
    Packages.removeIf([&](const TAppPackage &P) { return FullNames.contains(P.PackageFullName); });
    PackagesChanged();
    if (!PanelsPackageGoes && !Shown.isEmpty())
        SelectedPackage = IndexOfPackage(Shown);
    if (SizeScanRunning())
        StartSizeScan(); // the places it hands its sizes to have moved
    FilterPackages(Search_Filter->Text());
    ChooseByFullNames(Kept);
    // The first of those that stay is in sight, the keyboard on it.
    if (const QList<int32_t> Rows = PackageList->ChosenItems(); !Kept.isEmpty() && !Rows.isEmpty()) {
        PackageList->SetItemIndex(Rows.first());
        PackageList->SetChosenItems(Rows);
        PackageList->ScrollToItem(Rows.first());
    }
    PackageList->setFocus(Qt::OtherFocusReason);
}
