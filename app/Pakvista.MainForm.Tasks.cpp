// The tasks on the package shown in the details panel, "Execute" in an application row, and
// the menu's export of the package list and its About window.

#include "Pakvista.About.h"
#include "Pakvista.History.h"
#include "Pakvista.HistoryWindow.h"
#include "Pakvista.MainForm.h"
#include "Pakvista.PackageCsv.h"
#include "Pakvista.RestoreState.h"
#include "Pakvista.ShownText.h"

#include "Platform.Environment.h"
#include "Platform.Files.h"
#include "Tesk.Dialogs.h"
#include "Tesk.PackageCommands.h"
#include "Tesk.Shell.h"
#include "Toolkit.Dialogs.h"

#include <QDateTime>
#include <QDir>
#include <QStandardPaths>

#include <memory>

namespace {

const QString NoApplications = QStringLiteral("This package has no applications.");
const QString ManifestMissing = QStringLiteral("The manifest of this package is missing.");
const QString FolderMissing = QStringLiteral("The install folder of this package is missing.");

// Why an app cannot be reset: only an app keeps data of its own.
QString ResetWhyNot(const TAppPackage &P)
{
    if (P.IsFramework)
        return QStringLiteral("A framework keeps no app data of its own to reset.");
    if (P.IsResourcePackage)
        return QStringLiteral("A resource package keeps no app data of its own; reset the app it belongs to.");
    return {};
}

// The tasks that cannot work for some packages, and why not (empty when they can).
struct TTaskCondition
{
    CButton *TForm1::*Button;
    QString (*WhyNot)(const TAppPackage &P);
};
const TTaskCondition TaskConditions[] = {
    {&TForm1::CButton2, [](const TAppPackage &P) { return P.ApplicationCount() > 0 ? QString() : NoApplications; }},
    {&TForm1::CButton3, [](const TAppPackage &P) { return DirectoryExists(P.InstallLocation) ? QString() : FolderMissing; }},
    {&TForm1::CButton5, [](const TAppPackage &P) { return FileExists(P.GetManifestLocation()) ? QString() : ManifestMissing; }},
    {&TForm1::CButton9, [](const TAppPackage &P) { return P.ApplicationCount() > 0 ? QString() : NoApplications; }},
    {&TForm1::Task_Reset, [](const TAppPackage &P) { return ResetWhyNot(P); }},
};
// The save dialog's filter of comma-separated values, after the two of PowerShell's list.
constexpr int32_t CsvFilter = 3;

// The folder a path names a file in.
QString ExtractFileDir(const QString &FileName)
{
    const qsizetype Separator = std::max(FileName.lastIndexOf(QLatin1Char('/')), FileName.lastIndexOf(QLatin1Char('\\')));
    return Separator < 0 ? QString() : FileName.left(Separator);
}

// The user's documents folder, as the system's shell folders name it.
QString DocumentsFolder()
{
    const QString Personal = ExpandPath(QStringLiteral("shell:Personal"));
    if (!Personal.startsWith(QLatin1String("shell:")) && DirectoryExists(Personal))
        return Personal;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

// The extension of the file name's last part, with its point; empty when it has none.
QString ExtractFileExt(const QString &FileName)
{
    const qsizetype Dot = FileName.lastIndexOf(QLatin1Char('.'));
    const qsizetype Separator = std::max(FileName.lastIndexOf(QLatin1Char('/')), FileName.lastIndexOf(QLatin1Char('\\')));
    return Dot > Separator ? FileName.mid(Dot) : QString();
}

} // namespace

int32_t TaskDialog(const QString &Title, const QString &Text, CMessageType Kind, TMsgDlgButtons Buttons, int32_t DefaultResult,
                   const QString &ConfirmText)
{
    return ShowMessageDialog(Title, Text, Kind, Buttons, CButtonPreset::cbprCustom, clWindow, WithFooter, ButtonColorOfPreset,
                             OwnPresetOnly, DefaultResult, ConfirmText);
}

bool RunShellTask(const QString &Title, const QString &What, const std::function<void()> &Request)
{
    try {
        Request();
        return true;
    } catch (const EOSError &E) {
        TaskDialog(Title, What + QStringLiteral(": ") + E.Message + QLatin1Char('.'), CMessageType::ctError, mbOK);
        return false;
    }
}

namespace {

// A launch as the history keeps it.
void NoteLaunch(const TAppPackage &P, int32_t Index, bool Started)
{
    NoteHistory({.Action = QStringLiteral("launch"),
                 .Outcome = Started ? QStringLiteral("started") : QStringLiteral("failed"),
                 .Name = P.Name,
                 .FullName = P.PackageFullName,
                 .Version = P.Version,
                 .Detail = Index >= 0 && Index < P.ApplicationCount() ? P.Applications[Index].ApplicationID : QString()});
}

} // namespace

void TForm1::CButton2Click(CButton *)
{
    const TAppPackage *Shown = TaskPackage();
    if (!Shown)
        return;
    const TAppPackage P = *Shown; // a copy: the task may change the list
    if (P.ApplicationCount() > 0)
        NoteLaunch(P, 0,
                   RunShellTask(QStringLiteral("Unable to run application"),
                                ShownText(P.Name) + QStringLiteral(" could not be launched"), [&] { P.ExecuteApplication(0); }));
    else
        TaskDialog(QStringLiteral("Unable to run application"), NoApplications, CMessageType::ctInformation, mbOK);
}

void TForm1::CButton3Click(CButton *)
{
    const TAppPackage *Shown = TaskPackage();
    if (!Shown)
        return;
    const TAppPackage P = *Shown; // a copy: the task may change the list
    RunShellTask(QStringLiteral("Unable to open the folder"),
                 QStringLiteral("The folder of ") + ShownText(P.Name) + QStringLiteral(" could not be opened"),
                 [&] { ShellRun(P.InstallLocation, ShowTheWindow, QString(), AsTheUser, QString()); });
}

void TForm1::ShowTaskAvailability(const TAppPackage &P)
{
    for (const TTaskCondition &Condition : TaskConditions) {
        CButton *Task = this->*Condition.Button;
        const QString Why = Condition.WhyNot(P);
        Task->SetEnabled(Why.isEmpty());
        Task->SetHint(Why);
    }
}

void TForm1::CButton5Click(CButton *)
{
    const TAppPackage *Shown = TaskPackage();
    if (!Shown)
        return;
    const TAppPackage P = *Shown; // a copy: the task may change the list
    // Gone since the panel was filled: said, not handed to the opener.
    if (!FileExists(P.GetManifestLocation())) {
        ShowTaskAvailability(P);
        TaskDialog(QStringLiteral("Unable to open the manifest"),
                   QStringLiteral("The manifest of %1 is missing: %2")
                       .arg(ShownText(P.Name), ShownText(NativePath(P.GetManifestLocation()))),
                   CMessageType::ctError, mbOK);
        return;
    }
    RunShellTask(QStringLiteral("Unable to open the manifest"),
                 QStringLiteral("The manifest of ") + ShownText(P.Name) + QStringLiteral(" could not be opened"),
                 [&] { ShellRun(P.GetManifestLocation(), ShowTheWindow, QString(), AsTheUser, QString()); });
}

void TForm1::CButton9Click(CButton *)
{
    const TAppPackage *Shown = TaskPackage();
    if (!Shown)
        return;
    const TAppPackage P = *Shown; // a copy: the task may change the list
    if (P.ApplicationCount() > 0) {
        SetClipboardText(QStringLiteral("explorer.exe ") + P.GetExecuteAppParameters(0));
        SayDone(QStringLiteral("Launch command copied"));
    } else
        TaskDialog(QStringLiteral("Unable to get run command"), NoApplications, CMessageType::ctInformation, mbOK);
}

void TForm1::CButton4Click(CButton *)
{
    if (TaskPackage())
        UninstallPackages({SelectedPackage}); // by the same rules as several
}

namespace {

// What a reset takes, as the question says it.
QString DataThatGoes(const TAppPackage &P)
{
    if (P.AppDataSize == SizeNotMeasured)
        return QStringLiteral("all of its app data (still being measured)");
    if (P.AppDataSize == SizeUnknown)
        return QStringLiteral("all of its app data (its size could not be measured)");
    if (P.AppDataSize == 0)
        return QStringLiteral("its app data, which holds nothing now");
    return QStringLiteral("%1 of app data").arg(SizeText(P.AppDataSize));
}

} // namespace

void TForm1::Task_ResetClick(CButton *)
{
    const TAppPackage *Shown = TaskPackage();
    if (!Shown || RequestRunning())
        return;
    const TAppPackage P = *Shown; // a copy: the task may change the list
    const QString Unable = QStringLiteral("Unable to reset the app");
    if (const QString Why = ResetWhyNot(P); !Why.isEmpty()) {
        TaskDialog(Unable, Why, CMessageType::ctInformation, mbOK);
        return;
    }
    // What goes, and that the app stays; Enter answers No, as nothing brings the data back.
    if (TaskDialog(QStringLiteral("Reset the app?"),
                   QStringLiteral("Reset %1?\n\nThis clears %2: its settings, sign-ins and the files it keeps for "
                                  "itself. The app stays installed, as it was when first installed.")
                       .arg(IdentifiedText(P), DataThatGoes(P)),
                   CMessageType::ctWarning, mbYes | mbNo, mrNo)
        != mrYes)
        return;
    ResetPackageCommand(P.PackageFullName); // a name no package can have is refused here, before anything runs
    struct TReset
    {
        TPowerShellOutcome Outcome;
        int64_t DataLeft = SizeNotMeasured; // what the app's data folder holds afterwards
    };
    const auto Result = std::make_shared<TReset>();
    RunRequest(
        QStringLiteral("Resetting ") + ShownText(P.Name),
        [P, Result] {
            ResetAppPackage(P.PackageFullName, Result->Outcome);
            const QString Data = PackageDataFolder(P.PackageFamilyName);
            Result->DataLeft =
                Data.isEmpty() || EntryKind(Data) == TEntryKind::None ? 0 : FolderSizeOnDisk(Data).value_or(SizeUnknown);
        },
        [this, P, Result, Unable](const QString &Error) {
            const bool TooOld = Error.isEmpty() && NamesAnUnknownCommand(Result->Outcome.Errors);
            const bool Done = Error.isEmpty() && !TooOld && Result->Outcome.Succeeded();
            const QString Reason = !Error.isEmpty() ? Error
                                   : Done           ? QString()
                                   : TooOld         ? QStringLiteral("This version of Windows cannot reset apps from PowerShell.")
                                   : Result->Outcome.Errors.trimmed().isEmpty() ? Result->Outcome.FailureText()
                                                                                : Result->Outcome.Errors.trimmed();
            NoteHistory({0, QStringLiteral("reset"),
                         Done     ? QStringLiteral("reset")
                         : TooOld ? QStringLiteral("not available")
                                  : QStringLiteral("failed"),
                         P.Name, P.PackageFullName, P.Version, Reason});
            // The panel and the list show the data as it is now.
            if (const int32_t Index = IndexOfPackage(P.PackageFullName); Index >= 0) {
                Packages[Index].AppDataSize = Result->DataLeft;
                if (Index == SelectedPackage)
                    ShowSize(Packages[Index]);
            }
            if (TooOld)
                TaskDialog(Unable,
                           QStringLiteral("This version of Windows is too old to reset apps from here: Windows 11 brought "
                                          "the command. %1 was left as it was. Windows 10 resets many apps in Settings, "
                                          "under Apps, in the app's Advanced options.")
                               .arg(IdentifiedText(P)),
                           CMessageType::ctInformation, mbOK);
            else if (!Done)
                TaskDialog(Unable, IdentifiedText(P) + QStringLiteral(" was not reset.\n\n") + ShownMessage(Reason),
                           CMessageType::ctError, mbOK);
            else
                SayDone(QStringLiteral("Reset %1: its app data is cleared").arg(ShownText(P.Name)));
        });
}

void TForm1::ControlListButton3Click(TControlListButton *)
{
    const TAppPackage *Shown = TaskPackage();
    if (!Shown)
        return;
    const TAppPackage P = *Shown; // a copy: the task may change the list
    const int32_t Row = Pkg_Exec->HotItemIndex();
    NoteLaunch(P, Row,
               RunShellTask(QStringLiteral("Unable to run application"),
                            ShownText(P.Name) + QStringLiteral(" could not be launched"), [&] { P.ExecuteApplication(Row); }));
}

void TForm1::CButton8Click(CButton *)
{
    // It starts in the folder of the last export, else the user's documents, with a name that
    // says what and when.
    const QString Folder =
        QDir::fromNativeSeparators(SaveDialog1->FileName.isEmpty() ? DocumentsFolder() : ExtractFileDir(SaveDialog1->FileName));
    SaveDialog1->FileName = Folder + QStringLiteral("/packages-")
                            + QDateTime::fromMSecsSinceEpoch(DateTimeToUnixMSecs(Now())).toString(QStringLiteral("yyyy-MM-dd"))
                            + (SaveDialog1->FilterIndex == CsvFilter ? QStringLiteral(".csv") : QStringLiteral(".txt"));
    if (!SaveDialog1->Execute(this))
        return;
    QString FileName = SaveDialog1->FileName;
    if (ExtractFileExt(FileName).isEmpty() && SaveDialog1->FilterIndex == 1)
        FileName += QStringLiteral(".txt");
    // Beside PowerShell's list, the packages the list shows, for a spreadsheet.
    const bool Csv = SaveDialog1->FilterIndex == CsvFilter
                     || ExtractFileExt(FileName).compare(QLatin1String(".csv"), Qt::CaseInsensitive) == 0;
    if (ExtractFileExt(FileName).isEmpty() && Csv)
        FileName += QStringLiteral(".csv");
    const QString Unable = QStringLiteral("Unable to export the package list");
    // A link would take the list somewhere the name does not say.
    const TEntryKind There = EntryKind(FileName);
    if (There == TEntryKind::Link) {
        TaskDialog(
            Unable,
            QStringLiteral("\"%1\" is a link to \"%2\". The package list is not saved through a link; choose another name.")
                .arg(NativePath(FileName), LinkTarget(FileName)),
            CMessageType::ctError, mbOK);
        return;
    }
    if (There != TEntryKind::None
        && TaskDialog(QStringLiteral("Replace the file?"),
                      QStringLiteral("\"%1\" already exists. Do you want to replace it with the package list?")
                          .arg(NativePath(FileName)),
                      CMessageType::ctWarning, mbYes | mbNo)
               != mrYes)
        return;
    QStringList CsvLines;
    if (Csv) {
        QList<const TAppPackage *> Shown;
        for (const int32_t I : std::as_const(VisibleIndexes))
            Shown.append(&Packages[I]);
        CsvLines = PackageCsvLines(Shown);
    }
    const auto Saved = std::make_shared<qsizetype>(0); // how many packages the file holds
    RunRequest(
        QStringLiteral("Exporting the package list"),
        [FileName, Csv, CsvLines, Saved, Rows = VisibleIndexes.size()] {
            if (Csv) { // UTF-8 with its mark, which spreadsheets take as such
                SaveStringsToFile(FileName, CsvLines, TEncoding::UTF8);
                *Saved = Rows;
                return;
            }
            TEncoding Encoding;
            const QStringList Lines = QueryPackageList(Encoding);
            SaveStringsToFile(FileName, Lines, Encoding);
            *Saved = ParseAppPackages(Lines).size();
        },
        [this, Unable, FileName, Saved](const QString &Error) {
            NoteHistory({.Action = QStringLiteral("export"),
                         .Outcome = Error.isEmpty() ? QStringLiteral("saved") : QStringLiteral("failed"),
                         .Detail = Error.isEmpty() ? NativePath(FileName) : NativePath(FileName) + QStringLiteral(": ") + Error});
            if (!Error.isEmpty())
                TaskDialog(Unable, ShownMessage(Error), CMessageType::ctError, mbOK);
            else
                SayDone(QStringLiteral("Saved %1 to %2").arg(CountText(*Saved, "package", "packages"), NativePath(FileName)));
        });
}

void TForm1::SayDone(const QString &Text, int Lasting)
{
    Task_Word->SetColor(TTaskWord::ColorOver(Color()));
    ApplyThemeColor(Task_Word);
    Task_Word->Say(Text, Lasting);
}

void TForm1::History_OpenClick(CButton *)
{
    QStringList Installed;
    Installed.reserve(Packages.size());
    for (const TAppPackage &P : std::as_const(Packages))
        Installed.append(P.PackageFullName);
    if (const std::optional<THistoryEntry> Removed = ShowHistoryWindow(this, Installed))
        RestorePackage(*Removed);
}

void TForm1::RestorePackage(const THistoryEntry &Removed)
{
    if (RequestRunning() || Loading())
        return;
    const QString Manifest = RemovedManifest({Removed.FullName, Removed.InstallLocation, Removed.FamilyName});
    RegisterPackageCommand(Manifest); // a path that is no manifest is refused here, before anything runs
    struct TRestore
    {
        TPowerShellOutcome Outcome;
        bool Installed = false;
    };
    const auto Result = std::make_shared<TRestore>();
    RunRequest(
        QStringLiteral("Restoring ") + ShownText(Removed.Name),
        [Removed, Manifest, Result] {
            RegisterAppPackage(Manifest, Result->Outcome);
            // What Windows lists now says whether it came back, whatever PowerShell answered.
            Result->Installed = IsPackageInstalled(Removed.FullName);
        },
        [this, Removed, Result](const QString &Error) {
            const bool Restored = Error.isEmpty() && Result->Installed;
            const QString Reason = !Error.isEmpty()                              ? Error
                                   : Restored                                    ? QString()
                                   : !Result->Outcome.Errors.trimmed().isEmpty() ? Result->Outcome.Errors.trimmed()
                                   : !Result->Outcome.Succeeded()                ? Result->Outcome.FailureText()
                                                                                 : QStringLiteral("It is still not installed.");
            THistoryEntry Entry = Removed;
            Entry.Time = 0;
            Entry.Action = QStringLiteral("restore");
            Entry.Outcome = Restored ? QStringLiteral("restored") : QStringLiteral("failed");
            Entry.Detail = Reason;
            NoteHistory(Entry);
            if (!Restored) {
                TaskDialog(QStringLiteral("Unable to restore"),
                           QStringLiteral("%1 was not restored.\n\n").arg(ShownText(Removed.Name)) + ShownMessage(Reason),
                           CMessageType::ctError, mbOK);
                return;
            }
            ReloadPackages(); // the list shows it again, read as Windows lists it
            SayDone(QStringLiteral("Restored ") + ShownText(Removed.Name));
        });
}

void TForm1::CButton7Click(CButton *)
{
    // The window lives while it is shown; About names it meanwhile.
    const std::unique_ptr<TAbout> Window(new TAbout(this));
    About = Window.get();
    struct TForget
    {
        ~TForget() { About = nullptr; }
    } Forget;
    Window->ShowModal();
}
