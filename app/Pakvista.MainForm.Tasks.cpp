// The tasks on the package shown in the details panel, "Execute" in an application row, and
// the menu's export of the package list and its About window.

#include "Pakvista.About.h"
#include "Pakvista.MainForm.h"
#include "Pakvista.ShownText.h"

#include "Platform.Files.h"
#include "Tesk.Dialogs.h"
#include "Tesk.PackageCommands.h"
#include "Tesk.Shell.h"
#include "Toolkit.Dialogs.h"

#include <memory>

namespace {

const QString NoApplications = QStringLiteral("This package has no applications.");
// How many dependent packages the uninstall question names before it only counts the rest.
constexpr qsizetype DependentsNamed = 5;

// The extension of the file name's last part, with its point; empty when it has none.
QString ExtractFileExt(const QString &FileName)
{
    const qsizetype Dot = FileName.lastIndexOf(QLatin1Char('.'));
    const qsizetype Separator = std::max(FileName.lastIndexOf(QLatin1Char('/')), FileName.lastIndexOf(QLatin1Char('\\')));
    return Dot > Separator ? FileName.mid(Dot) : QString();
}

// The package the tasks act on: the one in the details panel.
TAppPackage SelectedPackageRecord() { return Packages[SelectedPackage]; }

// A package as the user tells it from its namesakes: name, version and architecture.
QString Identified(const TAppPackage &P)
{
    return QStringLiteral("%1 (version %2, %3)").arg(ShownText(P.Name), ShownText(P.Version), ShownText(P.Architecture));
}

// The uninstall question: what goes, and who depends on it.
QString UninstallQuestion(const TAppPackage &P)
{
    QString Text = QStringLiteral("Are you sure you wish to uninstall ") + Identified(P) + QStringLiteral("?");
    QStringList Dependents;
    for (const int32_t Dependent : PackagesDependingOn(P))
        Dependents.append(ShownText(Packages[Dependent].Name));
    if (Dependents.isEmpty())
        return Text;
    QString Named = Dependents.mid(0, DependentsNamed).join(QStringLiteral(", "));
    if (Dependents.size() > DependentsNamed)
        Named += QStringLiteral(" and %1 more").arg(Dependents.size() - DependentsNamed);
    Text += Dependents.size() == 1 ? QStringLiteral("\n\n1 installed package depends on it: ")
                                   : QStringLiteral("\n\n%1 installed packages depend on it: ").arg(Dependents.size());
    return Text + Named + QLatin1Char('.');
}

} // namespace

int32_t TaskDialog(const QString &Title, const QString &Text, CMessageType Kind, TMsgDlgButtons Buttons)
{
    return ShowMessageDialog(Title, Text, Kind, Buttons, CButtonPreset::cbprCustom, clWindow, WithFooter,
                             ButtonColorOfPreset, OwnPresetOnly);
}

void RunShellTask(const QString &Title, const QString &What, const std::function<void()> &Request)
{
    try {
        Request();
    } catch (const EOSError &E) {
        TaskDialog(Title, What + QStringLiteral(": ") + E.Message + QLatin1Char('.'), CMessageType::ctError, mbOK);
    }
}

void TForm1::CButton2Click(CButton *)
{
    const TAppPackage P = SelectedPackageRecord();
    if (P.ApplicationCount() > 0)
        RunShellTask(QStringLiteral("Unable to run application"), ShownText(P.Name) + QStringLiteral(" could not be launched"),
                     [&] { P.ExecuteApplication(0); });
    else
        TaskDialog(QStringLiteral("Unable to run application"), NoApplications, CMessageType::ctInformation, mbOK);
}

void TForm1::CButton3Click(CButton *)
{
    const TAppPackage P = SelectedPackageRecord();
    RunShellTask(QStringLiteral("Unable to open the folder"),
                 QStringLiteral("The folder of ") + ShownText(P.Name) + QStringLiteral(" could not be opened"),
                 [&] { ShellRun(P.InstallLocation, ShowTheWindow, QString(), AsTheUser, QString()); });
}

void TForm1::CButton5Click(CButton *)
{
    const TAppPackage P = SelectedPackageRecord();
    RunShellTask(QStringLiteral("Unable to open the manifest"),
                 QStringLiteral("The manifest of ") + ShownText(P.Name) + QStringLiteral(" could not be opened"),
                 [&] { ShellRun(P.GetManifestLocation(), ShowTheWindow, QString(), AsTheUser, QString()); });
}

void TForm1::CButton9Click(CButton *)
{
    const TAppPackage P = SelectedPackageRecord();
    if (P.ApplicationCount() > 0)
        SetClipboardText(QStringLiteral("explorer.exe ") + P.GetExecuteAppParameters(0));
    else
        TaskDialog(QStringLiteral("Unable to get run command"), NoApplications, CMessageType::ctInformation, mbOK);
}

void TForm1::CButton4Click(CButton *)
{
    const TAppPackage P = SelectedPackageRecord();
    if (TaskDialog(QStringLiteral("Are you sure?"), UninstallQuestion(P), CMessageType::ctQuestion, mbYes | mbNo) != mrYes)
        return;
    RemovePackageByFullNameCommand(P.PackageFullName); // a name no package can have is refused here, before anything runs
    struct TUninstall
    {
        TPowerShellOutcome Outcome;
        bool Installed = true;
    };
    const auto Result = std::make_shared<TUninstall>();
    RunRequest(
        QStringLiteral("Uninstalling ") + ShownText(P.Name),
        [P, Result] {
            P.Uninstall(Result->Outcome);
            // Whether it went is what the system says now, not what the request returned.
            Result->Installed = IsPackageInstalled(P.PackageFullName);
        },
        [this, P, Result](const QString &Error) {
            if (!Error.isEmpty()) {
                TaskDialog(
                    QStringLiteral("Unable to check the uninstall"),
                    QStringLiteral("Whether %1 was uninstalled could not be checked. %2").arg(Identified(P), ShownMessage(Error)),
                    CMessageType::ctError, mbOK);
                return;
            }
            if (!Result->Installed)
                RemovePackageFromList(P.PackageFullName);
            if (P.NonRemovable)
                TaskDialog(QStringLiteral("This app is marked as system"),
                           QStringLiteral("Windows does not allow uninstalling this app. We tried uninstalling It anyways, but "
                                          "most likely It's still there."),
                           CMessageType::ctError, mbOK);
            else if (Result->Installed) {
                const QString Said = ShownMessage(Result->Outcome.Errors.trimmed());
                TaskDialog(QStringLiteral("Unable to uninstall"),
                           Identified(P) + QStringLiteral(" is still installed.")
                               + (Said.isEmpty() ? QString() : QStringLiteral("\n\n") + Said),
                           CMessageType::ctError, mbOK);
            }
        });
}

void TForm1::ControlListButton3Click(TControlListButton *)
{
    const TAppPackage P = SelectedPackageRecord();
    const int32_t Row = Pkg_Exec->HotItemIndex();
    RunShellTask(QStringLiteral("Unable to run application"), ShownText(P.Name) + QStringLiteral(" could not be launched"),
                 [&] { P.ExecuteApplication(Row); });
}

void TForm1::CButton8Click(CButton *)
{
    if (!SaveDialog1->Execute(this))
        return;
    QString FileName = SaveDialog1->FileName;
    if (ExtractFileExt(FileName).isEmpty() && SaveDialog1->FilterIndex == 1)
        FileName += QStringLiteral(".txt");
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
    RunRequest(
        QStringLiteral("Exporting the package list"),
        [FileName] {
            TEncoding Encoding;
            const QStringList Lines = QueryPackageList(Encoding);
            SaveStringsToFile(FileName, Lines, Encoding);
        },
        [Unable](const QString &Error) {
            if (!Error.isEmpty())
                TaskDialog(Unable, ShownMessage(Error), CMessageType::ctError, mbOK);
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
