// Uninstalling packages, one or several, by one set of rules: one plan and one question that
// says what goes, what Windows will refuse and why, what depends on it and that its app data
// goes; the removals one after the other on a thread of their own, each written to the history
// as it finishes, with the bar showing how far the run has got; then a word, or a summary that
// counts what became of every package.

#include "Pakvista.History.h"
#include "Pakvista.MainForm.h"
#include "Pakvista.PackageTags.h"
#include "Pakvista.ShownText.h"

#include "Platform.Files.h"
#include "Platform.Process.h"
#include "Tesk.PackageCommands.h"
#include "Tesk.RemovalOrder.h"

#include <QElapsedTimer>

namespace {

// How many packages the question and the summary list before they count the rest: a screenful.
constexpr qsizetype PackagesListed = 15;
constexpr qsizetype RefusalsListed = 8;
constexpr qsizetype DependentsNamed = 5;
// How many packages a line for several not tried names before it counts the rest.
constexpr qsizetype NotTriedNamed = 5;
// Past this many, a removal asks for one more step taken on purpose: no single key starts it.
constexpr qsizetype ManyPackages = 10;
// How many packages must have gone before the bar says how long the rest will take.
constexpr qsizetype PackagesBeforeTimeLeft = 3;
// What Windows answers a removal of a package that is not installed (ERROR_NOT_FOUND's HRESULT).
constexpr const char *PackageNotFoundCode = "0x80073CF1";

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

// Lines of a list made as they are needed, the first Limit of them, then how many more there are.
QString Bulleted(qsizetype Count, qsizetype Limit, const std::function<QString(qsizetype)> &Line)
{
    QString Text;
    for (qsizetype I = 0; I < Count && I < Limit; ++I)
        Text += QStringLiteral("\u2022 ") + Line(I) + QLatin1Char('\n');
    if (Count > Limit)
        Text += QStringLiteral("\u2026and %1 more\n").arg(NumberText(Count - Limit));
    return Text;
}

// Names of packages, the first few, then how many more: "A, B and 3 more".
QString NamedFew(const QList<int32_t> &Indexes)
{
    const qsizetype Named = NamedOf(Indexes.size(), DependentsNamed);
    QStringList Names;
    for (qsizetype I = 0; I < Named; ++I)
        Names.append(ShownText(Packages[Indexes[I]].Name));
    return ListedNames(Names, Named < Indexes.size() ? NumberText(Indexes.size() - Named) + QStringLiteral(" more") : QString());
}

QString RefusalLine(const TRemovalRefusal &Refusal)
{
    return Described(Packages[Refusal.Index]) + QStringLiteral(": ") + RefusalText(Refusal, Packages, ShownName);
}

// What the question says of the app data that goes.
QString AppDataSentence(const QList<int32_t> &Going)
{
    if (Going.size() != 1)
        return QStringLiteral("Windows removes each package's app data (its settings and files) with it.");
    const int64_t Size = Packages[Going.first()].AppDataSize;
    return Size > 0 ? QStringLiteral("Windows removes its app data (%1 of settings and files) with it.").arg(SizeText(Size))
                    : QStringLiteral("Windows removes its app data (its settings and files) with it.");
}

// Whether a package can be brought back afterwards. Windows lists no more than this user's
// packages without administrator rights (nothing says whether another user has one, or whether
// it is provisioned), so it is known only once the package is gone: its files are still there
// or not. The question says so, and what follows the removal says it for each package.
QString RestoreSentence(qsizetype Going)
{
    return Going == 1
               ? QStringLiteral("Whether it can be restored afterwards is known only once it is removed: Windows keeps its "
                                "files while another user of this PC has it or it is provisioned for new users (as most "
                                "apps that come with Windows are), and History can then restore it. Otherwise it has to "
                                "be installed again.")
               : QStringLiteral("Which of them can be restored afterwards is known only once they are removed: Windows "
                                "keeps a package's files while another user of this PC has it or it is provisioned for "
                                "new users (as most apps that come with Windows are), and History can then restore it. "
                                "The others have to be installed again.");
}

struct TRemovalQuestion
{
    QString Title, Text;
    TMsgDlgButtons Buttons = mbYes | mbNo;
    CMessageType Kind = CMessageType::ctQuestion;
    int32_t Default = mrNone; // No where Windows will refuse, others depend, or many go
    QString Confirm;          // the step taken on purpose before many go
    bool NothingGoes = false; // several chosen, Windows would refuse them all: said, not asked
};

// The question of one package: the sentence every uninstall has asked first, then what Windows
// will refuse and why, what depends on it, and that its app data goes. A package Windows will
// refuse can still be tried when the user answers Yes.
TRemovalQuestion SingleQuestion(const TRemovalPlan &Plan, int32_t Index)
{
    TRemovalQuestion Q;
    Q.Title = QStringLiteral("Are you sure?");
    Q.Text = QStringLiteral("Are you sure you wish to uninstall ") + IdentifiedText(Packages[Index]) + QLatin1Char('?');
    bool DependentsSaid = false;
    for (const TRemovalRefusal &R : Plan.Refused) {
        Q.Text += QStringLiteral("\n\nWindows will refuse it: ") + RefusalText(R, Packages, ShownName);
        DependentsSaid = DependentsSaid || R.Kind == TRefusalKind::rfkNeededFramework;
    }
    if (!Plan.OutsideDependents.isEmpty() && !DependentsSaid)
        Q.Text += QStringLiteral("\n\n%1 on it: %2.")
                      .arg(Plan.OutsideDependents.size() == 1
                               ? QStringLiteral("1 installed package depends")
                               : QStringLiteral("%1 installed packages depend").arg(NumberText(Plan.OutsideDependents.size())),
                           NamedFew(Plan.OutsideDependents));
    Q.Text += QStringLiteral("\n\n") + AppDataSentence({Index}) + QStringLiteral("\n\n") + RestoreSentence(1);
    if (!Plan.Refused.isEmpty() || !Plan.OutsideDependents.isEmpty())
        Q.Default = mrNo;
    return Q;
}

// The question of several: what goes in what order, what Windows will refuse and why (those are
// left out), what stays depending on them, and that their app data goes. Only what is listed is
// described, so the question of ten thousand takes no longer than that of twenty.
TRemovalQuestion SeveralQuestion(const TRemovalPlan &Plan)
{
    TRemovalQuestion Q;
    QString Text;
    const qsizetype Going = Plan.Order.size();
    if (Going > 0)
        Text += (Going == 1 ? QStringLiteral("Uninstall this package?\n")
                            : QStringLiteral("Uninstall these %1 packages, in this order?\n").arg(NumberText(Going)))
                + Bulleted(Going, PackagesListed, [&](qsizetype I) { return Described(Packages[Plan.Order[I]]); });
    if (!Plan.Refused.isEmpty()) {
        if (!Text.isEmpty())
            Text += QLatin1Char('\n');
        Text +=
            (Plan.Refused.size() == 1
                 ? QStringLiteral("Windows will refuse this one, so it is left out:\n")
                 : QStringLiteral("Windows will refuse these %1, so they are left out:\n").arg(NumberText(Plan.Refused.size())))
            + Bulleted(Plan.Refused.size(), RefusalsListed, [&](qsizetype I) { return RefusalLine(Plan.Refused[I]); });
    }
    if (!Plan.OutsideDependents.isEmpty())
        Text += QStringLiteral("\nPackages that stay depend on what is chosen: ") + NamedFew(Plan.OutsideDependents)
                + QStringLiteral(".\n");
    if (Going > 0)
        Text += QLatin1Char('\n') + AppDataSentence(Plan.Order) + QStringLiteral("\n\n") + RestoreSentence(Going);
    Q.Text = Text.trimmed();
    if (Going == 0) {
        Q.Title = QStringLiteral("Nothing can be uninstalled");
        Q.Buttons = mbOK;
        Q.Kind = CMessageType::ctInformation;
        Q.NothingGoes = true;
        return Q;
    }
    Q.Title = QStringLiteral("Are you sure?");
    if (!Plan.Refused.isEmpty() || !Plan.OutsideDependents.isEmpty() || Going > ManyPackages)
        Q.Default = mrNo;
    if (Going > ManyPackages)
        Q.Confirm = QStringLiteral("Yes, uninstall all %1 packages").arg(NumberText(Going));
    return Q;
}

enum class TRemovalResult { rrNotTried, rrRemoved, rrRefused, rrUnknown, rrStopped, rrAlreadyGone };

struct TRemovalStep
{
    TAppPackage Package; // a copy: the work reads nothing of the window
    TRemovalResult Result = TRemovalResult::rrNotTried;
    QString Reason; // the system's reason, or why it was not tried
    qint64 At = 0;  // when it was tried (milliseconds since 1970), for the history
    // Removed, and its manifest is still where it was installed: it can be restored.
    bool FilesKept = false;
};

// Why a package the plan leaves out is not tried, in a few words, for a line about many.
QString LeftOutWhy(TRefusalKind Kind)
{
    switch (Kind) {
    case TRefusalKind::rfkSystem:
        return QStringLiteral("system packages Windows does not remove");
    case TRefusalKind::rfkNeededFramework:
        return QStringLiteral("frameworks that packages staying need");
    case TRefusalKind::rfkCircle:
        return QStringLiteral("dependencies in a circle");
    }
    return QStringLiteral("Windows would refuse them");
}

const QString Cancelled = QStringLiteral("the uninstall was cancelled");

struct TRemovalRun
{
    QList<TRemovalStep> Steps;   // in the order of removal
    QList<TRemovalStep> LeftOut; // refused by the plan before anything ran, with a word why
    QStringList LeftOutWhy;      // beside LeftOut: why, in a few words, for a line about many
    qsizetype Reached = 0;       // the steps looked at: those after it were not tried
    bool Stopped = false;        // "Cancel" (or a close) ended it before its last step
};

THistoryEntry RemovalEntry(const TRemovalStep &Step, const QString &Outcome, const QString &Detail)
{
    const TAppPackage &P = Step.Package;
    return {.Time = Step.At,
            .Action = QStringLiteral("removal"),
            .Outcome = Outcome,
            .Name = P.Name,
            .FullName = P.PackageFullName,
            .Version = P.Version,
            .Detail = Detail,
            .InstallLocation = P.InstallLocation,
            .FamilyName = P.PackageFamilyName,
            .SignatureKind = P.SignatureKind};
}

QString OutcomeWord(TRemovalResult Result)
{
    static const QHash<TRemovalResult, QString> Words = {
        {TRemovalResult::rrRemoved, QStringLiteral("removed")},
        {TRemovalResult::rrRefused, QStringLiteral("refused")},
        {TRemovalResult::rrUnknown, QStringLiteral("unknown")},
        {TRemovalResult::rrStopped, QStringLiteral("stopped")},
        {TRemovalResult::rrNotTried, QStringLiteral("not tried")},
        {TRemovalResult::rrAlreadyGone, QStringLiteral("already gone")},
    };
    return Words.value(Result);
}

// The packages of a run not tried: how many, why, and the first few by name.
QString NotTriedText(const TRemovalRun &Run)
{
    QList<const TAppPackage *> Packages;
    QStringList Why;
    QHash<QString, qsizetype> Counts;
    auto Count = [&](const TAppPackage &P, const QString &Reason) {
        Packages.append(&P);
        if (!Counts.contains(Reason))
            Why.append(Reason);
        ++Counts[Reason];
    };
    for (qsizetype I = 0; I < Run.LeftOut.size(); ++I)
        Count(Run.LeftOut[I].Package, Run.LeftOutWhy.value(I));
    for (qsizetype I = Run.Reached; I < Run.Steps.size(); ++I)
        Count(Run.Steps[I].Package, Cancelled);
    QStringList Reasons;
    for (const QString &Reason : std::as_const(Why))
        Reasons.append(QStringLiteral("%1 (%2)").arg(Reason, NumberText(Counts[Reason])));
    QStringList Names;
    for (qsizetype I = 0; I < Packages.size() && I < NotTriedNamed; ++I)
        Names.append(Packages[I]->Name);
    QString Text = CountText(Packages.size(), "package", "packages") + QStringLiteral(": ") + Reasons.join(QStringLiteral("; "))
                   + QStringLiteral(". ") + Names.join(QStringLiteral(", "));
    if (Packages.size() > NotTriedNamed)
        Text += QStringLiteral(" and %1 more").arg(NumberText(Packages.size() - NotTriedNamed));
    return Text + QLatin1Char('.');
}

// One line for the packages of a run not tried, never one each: a cancelled run of thousands
// writes a line, not thousands. A single one is recorded by name, with its own reason.
void RecordNotTried(const TRemovalRun &Run)
{
    const qsizetype Count = Run.LeftOut.size() + Run.Steps.size() - Run.Reached;
    if (Count == 0)
        return;
    if (Count == 1) {
        TRemovalStep Step = Run.LeftOut.isEmpty() ? Run.Steps.last() : Run.LeftOut.first();
        Step.At = DateTimeToUnixMSecs(Now());
        NoteHistory(RemovalEntry(Step, OutcomeWord(TRemovalResult::rrNotTried), Run.LeftOut.isEmpty() ? Cancelled : Step.Reason));
        return;
    }
    NoteHistory(
        {.Action = QStringLiteral("removal"), .Outcome = OutcomeWord(TRemovalResult::rrNotTried), .Detail = NotTriedText(Run)});
}

// "about 3 min left", once a few have gone.
QString TimeLeft(qint64 Elapsed, qsizetype Done, qsizetype Count)
{
    if (Done < PackagesBeforeTimeLeft || Done >= Count)
        return {};
    const qint64 Seconds = Elapsed * (Count - Done) / Done / 1000;
    if (Seconds < 60)
        return QStringLiteral(" \u2014 about %1 s left").arg(std::max<qint64>(Seconds, 1));
    if (Seconds < 2 * 3600)
        return QStringLiteral(" \u2014 about %1 min left").arg((Seconds + 30) / 60);
    return QStringLiteral(" \u2014 about %1 h left").arg((Seconds + 1800) / 3600);
}

// Removes one package and asks the system whether it went.
void RemoveOne(TRemovalStep &Step, TForm1::TRequestStop &Stop)
{
    TPowerShellOutcome Outcome;
    try {
        // The removal takes as long as it takes; its wait ends only when the user stops waiting
        // (or the window goes, which stops waiting too).
        const std::atomic<bool> *Own = ThreadStopFlag();
        SetThreadStopFlag(&Stop.Waiting);
        try {
            Step.Package.Uninstall(Outcome);
        } catch (...) {
            SetThreadStopFlag(Own);
            throw;
        }
        SetThreadStopFlag(Own);
        if (Outcome.Stopped && ThreadStopRequested()) {
            Step.Result = TRemovalResult::rrStopped;
            Step.Reason = QStringLiteral("Pakvista stopped waiting for it; Windows may still finish removing it.");
            return;
        }
        const bool Installed = IsPackageInstalled(Step.Package.PackageFullName);
        if (Outcome.Stopped) {
            Step.Result = Installed ? TRemovalResult::rrStopped : TRemovalResult::rrRemoved;
            if (Installed)
                Step.Reason = QStringLiteral("Pakvista stopped waiting for it; Windows may still finish removing it.");
            return;
        }
        // Not found when its turn came (another window removed it since this list was read):
        // Windows says so by its code, and it went before, not now.
        if (!Installed && !Outcome.Succeeded()
            && Outcome.Errors.contains(QLatin1String(PackageNotFoundCode), Qt::CaseInsensitive)) {
            Step.Result = TRemovalResult::rrAlreadyGone;
            Step.Reason = QStringLiteral("It was no longer installed when its turn came.");
            return;
        }
        Step.Result = Installed ? TRemovalResult::rrRefused : TRemovalResult::rrRemoved;
        Step.FilesKept = !Installed && !Step.Package.InstallLocation.isEmpty() && FileExists(Step.Package.GetManifestLocation());
        // What the system said, also of one that went (what it left behind: app data that could not all go).
        Step.Reason = Outcome.Errors.trimmed();
        if (Installed && Step.Reason.isEmpty())
            Step.Reason = Outcome.Succeeded() ? QStringLiteral("It is still installed.") : Outcome.FailureText();
    } catch (const Exception &E) {
        Step.Result = TRemovalResult::rrUnknown;
        Step.Reason = QStringLiteral("Whether it was uninstalled could not be checked. ") + E.Message;
    }
}

// Removes each package in turn, looking between them for "Cancel"; what the system says now
// decides whether one went. Each finished removal is written to the history at once, so a
// window closed (or a program ended) during the run loses none of them.
void RunRemovals(TForm1 *Form, TRemovalRun &Run, TForm1::TRequestStop &Stop)
{
    const qsizetype Count = Run.Steps.size();
    QElapsedTimer Clock;
    Clock.start();
    for (; Run.Reached < Count; ++Run.Reached) {
        if (Stop.Soon.load() || ThreadStopRequested()) {
            Run.Stopped = true;
            break;
        }
        TRemovalStep &Step = Run.Steps[Run.Reached];
        Form->ShowRequestStep(QStringLiteral("Removing %1 of %2: ").arg(NumberText(Run.Reached + 1), NumberText(Count)),
                              ShownText(Step.Package.Name), TimeLeft(Clock.elapsed(), Run.Reached, Count),
                              static_cast<int32_t>(Run.Reached * 100 / Count));
        if (TForm1::OnRemovalStepForTesting)
            TForm1::OnRemovalStepForTesting(Run.Reached);
        RemoveOne(Step, Stop);
        Step.At = DateTimeToUnixMSecs(Now());
        NoteHistory(RemovalEntry(Step, OutcomeWord(Step.Result), Step.Reason));
    }
    RecordNotTried(Run);
    Form->ShowRequestStep(QStringLiteral("Removed %1 of %1").arg(NumberText(Count)), QString(), QString(), 100);
}

// The counts first, then what went, then what Windows refused with its reasons, then the rest.
QString SummaryText(const TRemovalRun &Run)
{
    QHash<TRemovalResult, QList<const TRemovalStep *>> By;
    for (qsizetype I = 0; I < Run.Reached; ++I)
        By[Run.Steps[I].Result].append(&Run.Steps[I]);
    const qsizetype NotTried = Run.LeftOut.size() + Run.Steps.size() - Run.Reached;
    QStringList Counts = {QStringLiteral("Removed ") + NumberText(By[TRemovalResult::rrRemoved].size()),
                          QStringLiteral("refused ") + NumberText(By[TRemovalResult::rrRefused].size()),
                          QStringLiteral("not tried ") + NumberText(NotTried)};
    for (const TRemovalResult Other : {TRemovalResult::rrAlreadyGone, TRemovalResult::rrStopped, TRemovalResult::rrUnknown})
        if (!By[Other].isEmpty())
            Counts.append(OutcomeWord(Other) + QLatin1Char(' ') + NumberText(By[Other].size()));
    QString Text = Counts.join(QStringLiteral(" \u00B7 ")) + QLatin1Char('\n');

    auto Section = [&](const QString &Heading, const QList<const TRemovalStep *> &Steps, qsizetype Limit, bool WithReason) {
        if (Steps.isEmpty())
            return;
        Text += QLatin1Char('\n') + Heading + QStringLiteral(":\n") + Bulleted(Steps.size(), Limit, [&](qsizetype I) {
                    QString Line = Described(Steps[I]->Package);
                    if (Steps[I]->FilesKept)
                        Line += QStringLiteral(" \u2014 its files are kept: History can restore it");
                    if (WithReason && !Steps[I]->Reason.isEmpty())
                        Line += QStringLiteral("\n    ")
                                + ShownMessage(Steps[I]->Reason).replace(QLatin1Char('\n'), QStringLiteral("\n    "));
                    return Line;
                });
    };
    Section(QStringLiteral("Removed"), By[TRemovalResult::rrRemoved], PackagesListed, true);
    Section(QStringLiteral("Refused"), By[TRemovalResult::rrRefused], RefusalsListed, true);
    Section(QStringLiteral("Could not be checked"), By[TRemovalResult::rrUnknown], RefusalsListed, true);
    Section(QStringLiteral("Still being removed by Windows"), By[TRemovalResult::rrStopped], RefusalsListed, true);
    Section(QStringLiteral("Already gone"), By[TRemovalResult::rrAlreadyGone], PackagesListed, false);
    if (NotTried > 0)
        Text += QStringLiteral("\nNot tried: ") + NotTriedText(Run) + QLatin1Char('\n');
    return Text.trimmed();
}

} // namespace

void TForm1::UninstallChosen() { UninstallPackages(ChosenPackages()); }

void TForm1::UninstallPackages(const QList<int32_t> &Chosen)
{
    if (Loading() || RequestRunning() || Chosen.isEmpty())
        return;
    const TRemovalPlan Plan = PlanRemoval(Packages, PackageGraph, Chosen);
    const bool Single = Plan.Order.size() + Plan.Refused.size() == 1;
    const TRemovalQuestion Q = Single
                                   ? SingleQuestion(Plan, Plan.Order.isEmpty() ? Plan.Refused.first().Index : Plan.Order.first())
                                   : SeveralQuestion(Plan);
    if (Q.NothingGoes) {
        TaskDialog(Q.Title, Q.Text, Q.Kind, Q.Buttons);
        return;
    }
    if (TaskDialog(Q.Title, Q.Text, Q.Kind, Q.Buttons, Q.Default, Q.Confirm) != mrYes)
        return;

    const auto Run = std::make_shared<TRemovalRun>();
    // One package is tried even where Windows will refuse it, as the user still asked for it;
    // of several, those are left out.
    const QList<int32_t> Order =
        Single ? QList<int32_t>{Plan.Order.isEmpty() ? Plan.Refused.first().Index : Plan.Order.first()} : Plan.Order;
    for (const int32_t I : Order) {
        RemovePackageByFullNameCommand(
            Packages[I].PackageFullName); // a name no package can have is refused here, before anything runs
        Run->Steps.append({Packages[I], TRemovalResult::rrNotTried, QString(), 0});
    }
    if (!Single)
        for (const TRemovalRefusal &R : Plan.Refused) {
            Run->LeftOut.append({Packages[R.Index], TRemovalResult::rrNotTried, RefusalText(R, Packages, ShownName), 0});
            Run->LeftOutWhy.append(LeftOutWhy(R.Kind));
        }
    const auto Stop = std::make_shared<TRequestStop>();
    const TAppPackage First = Run->Steps.first().Package;
    RunSteppedRequest(
        QStringLiteral("Removing %1 of %2: ").arg(1).arg(NumberText(Run->Steps.size())) + ShownText(First.Name),
        Run->Steps.size(), Stop, [this, Run, Stop] { RunRemovals(this, *Run, *Stop); },
        [this, Run, Single](const QString &Error) {
            QSet<QString> Gone;
            for (qsizetype I = 0; I < Run->Reached; ++I)
                if (const TRemovalStep &Step = Run->Steps[I];
                    Step.Result == TRemovalResult::rrRemoved || Step.Result == TRemovalResult::rrAlreadyGone)
                    Gone.insert(Step.Package.PackageFullName);
            if (Single) {
                FinishSingleRemoval(Run->Steps.first().Package, OutcomeWord(Run->Steps.first().Result), Run->Steps.first().Reason,
                                    Error, Run->Steps.first().FilesKept);
                return;
            }
            RemovePackagesFromList(Gone);
            QString Text = SummaryText(*Run);
            if (!Error.isEmpty())
                Text += QStringLiteral("\n\n") + ShownMessage(Error);
            const bool AllWent = Gone.size() == Run->Steps.size() + Run->LeftOut.size();
            TaskDialog(Run->Stopped ? QStringLiteral("Uninstall stopped") : QStringLiteral("Uninstall finished"), Text,
                       AllWent ? CMessageType::ctInformation : CMessageType::ctWarning, mbOK);
        });
}

void TForm1::FinishSingleRemoval(const TAppPackage &P, const QString &Outcome, const QString &Reason, const QString &Error,
                                 bool FilesKept)
{
    if (!Error.isEmpty()) {
        TaskDialog(QStringLiteral("Unable to uninstall"), IdentifiedText(P) + QStringLiteral(": ") + ShownMessage(Error),
                   CMessageType::ctError, mbOK);
        return;
    }
    if (Outcome == QLatin1String("removed") && !Reason.isEmpty()) {
        // Gone, with something left behind: said, not kept quiet.
        RemovePackageFromList(P.PackageFullName);
        TaskDialog(QStringLiteral("Uninstalled, with something left behind"),
                   IdentifiedText(P) + QStringLiteral(" was uninstalled.\n\n") + ShownMessage(Reason), CMessageType::ctWarning,
                   mbOK);
        return;
    }
    if (Outcome == QLatin1String("removed") || Outcome == QLatin1String("already gone")) {
        RemovePackageFromList(P.PackageFullName);
        SayDone(Outcome != QLatin1String("removed") ? ShownText(P.Name) + QStringLiteral(" was already uninstalled")
                : FilesKept
                    ? QStringLiteral("Removed %1; Windows keeps its files, so History can restore it").arg(ShownText(P.Name))
                    : QStringLiteral("Removed ") + ShownText(P.Name));
        return;
    }
    if (Outcome == QLatin1String("not tried")) {
        SayDone(QStringLiteral("The uninstall of %1 was cancelled").arg(ShownText(P.Name)));
        return;
    }
    if (Outcome == QLatin1String("unknown"))
        TaskDialog(
            QStringLiteral("Unable to check the uninstall"),
            QStringLiteral("Whether %1 was uninstalled could not be checked. %2").arg(IdentifiedText(P), ShownMessage(Reason)),
            CMessageType::ctError, mbOK);
    else if (Outcome == QLatin1String("stopped"))
        TaskDialog(QStringLiteral("Uninstall stopped"),
                   QStringLiteral("Pakvista stopped waiting for Windows to uninstall %1. Windows may still finish it: it is "
                                  "installed now, so it stays in the list; reload the list later to see.")
                       .arg(IdentifiedText(P)),
                   CMessageType::ctInformation, mbOK);
    // The note on a system app follows every attempt, also one whose outcome could not be checked.
    if (P.NonRemovable)
        TaskDialog(QStringLiteral("This app is marked as system"),
                   QStringLiteral("Windows does not allow uninstalling this app. We tried uninstalling It anyways, but "
                                  "most likely It's still there."),
                   CMessageType::ctError, mbOK);
    else if (Outcome == QLatin1String("refused")) {
        const QString Said = ShownMessage(Reason);
        TaskDialog(QStringLiteral("Unable to uninstall"),
                   IdentifiedText(P) + QStringLiteral(" is still installed.")
                       + (Said.isEmpty() ? QString() : QStringLiteral("\n\n") + Said),
                   CMessageType::ctError, mbOK);
    }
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

QString IdentifiedText(const TAppPackage &P)
{
    return QStringLiteral("%1 (version %2, %3)").arg(ShownText(P.Name), ShownText(P.Version), ShownText(P.Architecture));
}
