// The tasks on the package shown in the details panel, "Execute" in an application row, and
// the export of the package list.

#include "Pakvista.MainForm.h"

#include "Platform.Files.h"
#include "Tesk.Dialogs.h"
#include "Tesk.Shell.h"
#include "Toolkit.Dialogs.h"

namespace {

const QString NoApplications = QStringLiteral("This package has no applications.");

// Every dialog of the tasks: modal, in the system window colour, with a footer.
int32_t TaskDialog(const QString &Title, const QString &Text, CMessageType Kind, TMsgDlgButtons Buttons)
{
    return ShowMessageDialog(Title, Text, Kind, Buttons, CButtonPreset::cbprCustom, clWindow, true, -1, false);
}

// The extension of the file name's last part, with its point; empty when it has none.
QString ExtractFileExt(const QString &FileName)
{
    const qsizetype Dot = FileName.lastIndexOf(QLatin1Char('.'));
    const qsizetype Separator = std::max(FileName.lastIndexOf(QLatin1Char('/')), FileName.lastIndexOf(QLatin1Char('\\')));
    return Dot > Separator ? FileName.mid(Dot) : QString();
}

// The package the tasks act on: the one in the details panel.
TAppPackage SelectedPackageRecord() { return Packages[SelectedPackage]; }

} // namespace

void TForm1::CButton2Click(CButton *)
{
    const TAppPackage P = SelectedPackageRecord();
    if (P.ApplicationCount() > 0)
        P.ExecuteApplication(0);
    else
        TaskDialog(QStringLiteral("Unable to run application"), NoApplications, CMessageType::ctInformation, mbOK);
}

void TForm1::CButton3Click(CButton *) { ShellRun(SelectedPackageRecord().InstallLocation, true, QString(), false, QString()); }

void TForm1::CButton5Click(CButton *) { ShellRun(SelectedPackageRecord().GetManifestLocation(), true, QString(), false, QString()); }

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
    if (TaskDialog(QStringLiteral("Are you sure?"), QStringLiteral("Are you sure you wish to uninstall ") + P.Name + QStringLiteral("?"),
                   CMessageType::ctQuestion, mbYes | mbNo)
        != mrYes)
        return;
    P.Uninstall();
    if (P.NonRemovable)
        TaskDialog(QStringLiteral("This app is marked as system"),
                   QStringLiteral("Windows does not allow uninstalling this app. We tried uninstalling It anyways, but most likely It's still there."),
                   CMessageType::ctError, mbOK);
}

void TForm1::ControlListButton3Click(TControlListButton *) { SelectedPackageRecord().ExecuteApplication(Pkg_Exec->HotItemIndex()); }

void TForm1::CButton8Click(CButton *)
{
    if (!SaveDialog1->Execute(this))
        return;
    QString FileName = SaveDialog1->FileName;
    if (ExtractFileExt(FileName).isEmpty() && SaveDialog1->FilterIndex == 1)
        FileName += QStringLiteral(".txt");
    TEncoding Encoding;
    const QStringList Lines = QueryPackageList(Encoding);
    SaveStringsToFile(FileName, Lines, Encoding);
}
