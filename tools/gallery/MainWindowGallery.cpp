// The real main window in its states (loading, loaded, a search, details, compact application
// rows), the About window and the task dialogs, in the light and the dark theme.

#include "Gallery.h"

#include "GuiTest.h"
#include "Lumo.ThemeManager.h"
#include "Pakvista.About.h"
#include "Pakvista.MainForm.h"
#include "Tesk.Dialogs.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>

#include <atomic>

namespace {

// Events are pumped first so any pending layout and painting reach the grab.
QImage Grab(QWidget *Window)
{
    Pump(80); // whatever is scheduled gets painted
    return Window->grab().toImage();
}

// True when loading has finished and none of the four panels is animating; used as the WaitUntil
// condition before each screenshot.
bool Settled(TForm1 &Form)
{
    return !Form.Loading() && !Form.CMinimisePanel1->Animating() && !Form.CMinimisePanel2->Animating()
           && !Form.CMinimisePanel3->Animating() && !Form.CMinimisePanel4->Animating();
}

// Returns the row among the currently visible packages, not the index into Packages, or -1 when
// the name is not shown, for example when a filter hides it.
int32_t RowOf(const QString &Name)
{
    for (qsizetype Row = 0; Row < VisibleIndexes.size(); ++Row)
        if (Packages[VisibleIndexes[Row]].Name == Name)
            return static_cast<int32_t>(Row);
    return -1;
}

void ShowPackage(TForm1 &Form, const QString &Name)
{
    Form.PackageList->SetItemIndex(RowOf(Name));
    // The click handler is called directly, so the details follow the new selection without a real
    // mouse click.
    Form.PackageListItemClick(Form.PackageList);
}

// The dialog a task shows, grabbed, then answered with the button of the given result.
QImage DialogOf(const std::function<void()> &Task, int32_t Answer)
{
    // The hook waits 60 ms, grabs the dialog, then clicks the first CButton whose ModalResult
    // equals Answer. It closes the form only if there is no such button. If the task shows no
    // dialog, Shot stays null; if it shows several, the last one grabbed wins.
    QImage Shot;
    CDialog::OnShowForTesting = [&Shot, Answer](CDialog *Dialog) {
        QTimer::singleShot(60, Dialog->Form(), [&Shot, Dialog, Answer] {
            Shot = Dialog->Form()->grab().toImage();
            for (QWidget *Child : Dialog->Form()->findChildren<QWidget *>())
                if (auto *Button = dynamic_cast<CButton *>(Child); Button && Button->ModalResult == Answer) {
                    Button->Click();
                    return;
                }
            Dialog->Form()->Close();
        });
    };
    Task();
    CDialog::OnShowForTesting = nullptr;
    return Shot;
}

void Shoot(const QString &Folder, bool Dark)
{
    const QString Theme = Dark ? QStringLiteral("dark") : QStringLiteral("light");
    auto Name = [&](const char *What) { return QStringLiteral("main-%1-%2.png").arg(QLatin1String(What), Theme); };
    // The theme is set before the form is built, so the window starts in that theme.
    ThemeManager->SetDarkThemeMode(Dark ? FXDarkSetting::ForceDark : FXDarkSetting::ForceLight);

    // The list query waits until the loading window has been seen.
    static std::atomic<bool> Release{false};
    // Release is static so the captureless query lambda can reach it. It is reset on every call
    // because the previous Shoot left it true. The query polls it every 5 ms.
    Release = false;
    PackageListQuery = [] {
        while (!Release)
            QThread::msleep(5);
        return GetAppPackages();
    };
    TForm1 Form;
    Form.show();
    // Taken before Release is set, so the window is guaranteed to still be loading.
    SaveShot(Grab(&Form), Folder, Name("loading"));
    Release = true;
    WaitUntil([&] { return Settled(Form); }, 20000);
    // Restores the normal query so later forms load without waiting.
    PackageListQuery = GetAppPackages;
    SaveShot(Grab(&Form), Folder, Name("loaded"));

    Form.Search_Filter->SetText(QStringLiteral("windows"));
    SaveShot(Grab(&Form), Folder, Name("search"));
    // Clearing the filter matters because RowOf searches only visible rows; the following
    // ShowPackage calls would otherwise miss packages hidden by "windows".
    Form.Search_Filter->SetText(QString());

    ShowPackage(Form, QStringLiteral("Microsoft.WindowsCalculator"));
    Form.CMinimisePanel1->ToggleMinimised();
    WaitUntil([&] { return Settled(Form); });
    SaveShot(Grab(&Form), Folder, Name("details"));

    ShowPackage(Form, QStringLiteral("Microsoft.WindowsTerminal"));
    // The first panel is toggled back and the second toggled, so this shot shows a different panel
    // than the details shot.
    Form.CMinimisePanel1->ToggleMinimised();
    Form.CMinimisePanel2->ToggleMinimised();
    WaitUntil([&] { return Settled(Form); });
    SaveShot(Grab(&Form), Folder, Name("applications"));
    Form.Pkg_MiniSize->SetChecked(true);
    // SetChecked alone does not apply the compact rows here, so the click handler is called as
    // well.
    Form.Pkg_MiniSizeClick(Form.Pkg_MiniSize);
    SaveShot(Grab(&Form), Folder, Name("compact"));

    // The About window, over the main window.
    QTimer::singleShot(150, &Form, [Folder, Theme] {
        if (!About)
            return;
        SaveShot(About->grab().toImage(), Folder, QStringLiteral("about-%1.png").arg(Theme));
        About->CButton1->Click();
    });
    Form.CButton7Click(Form.CButton7);

    // The task dialogs.
    ShowPackage(Form, QStringLiteral("Microsoft.VCLibs.140.00"));
    // Each task's dialog is grabbed and then answered with the given result, so the run continues
    // without input.
    SaveShot(DialogOf([&] { Form.CButton2Click(Form.CButton2); }, mrOk), Folder, QStringLiteral("dialog-no-applications-%1.png").arg(Theme));
    SaveShot(DialogOf([&] { Form.CButton9Click(Form.CButton9); }, mrOk), Folder, QStringLiteral("dialog-no-command-%1.png").arg(Theme));
    ShowPackage(Form, QStringLiteral("Microsoft.WindowsNotepad"));
    // The uninstall question is answered with mrNo.
    SaveShot(DialogOf([&] { Form.CButton4Click(Form.CButton4); }, mrNo), Folder, QStringLiteral("dialog-uninstall-%1.png").arg(Theme));
    ShowPackage(Form, QStringLiteral("Microsoft.SecHealthUI"));
    QImage System;
    // This hook serves two dialogs in turn. The question, recognised by its mbYes button, is
    // answered Yes without a grab. Any later dialog is grabbed into System and closed. If no
    // second dialog appears, System stays null.
    CDialog::OnShowForTesting = [&System](CDialog *Dialog) {
        QTimer::singleShot(60, Dialog->Form(), [&System, Dialog] {
            if (Dialog->Buttons & mbYes) { // the question: yes, uninstall
                for (QWidget *Child : Dialog->Form()->findChildren<QWidget *>())
                    if (auto *Button = dynamic_cast<CButton *>(Child); Button && Button->ModalResult == mrYes)
                        Button->Click();
                return;
            }
            System = Dialog->Form()->grab().toImage(); // the note after the attempt
            Dialog->Form()->Close();
        });
    };
    Form.CButton4Click(Form.CButton4);
    CDialog::OnShowForTesting = nullptr;
    SaveShot(System, Folder, QStringLiteral("dialog-system-app-%1.png").arg(Theme));
}

} // namespace

void MainWindowGallery(const QString &Folder)
{
    Shoot(Folder, false);
    Shoot(Folder, true);
    // Returns the theme to Auto so later galleries are not left forced dark.
    ThemeManager->SetDarkThemeMode(FXDarkSetting::Auto);
}

void ScaledGallery(const QString &Folder)
{
    // The scale goes into file names as printed: a ratio of 1.5 gives "1.5", and 1 gives "1".
    const QString Scale = QString::number(qApp->primaryScreen()->devicePixelRatio());
    for (const bool Dark : {false, true}) {
        const QString Theme = Dark ? QStringLiteral("dark") : QStringLiteral("light");
        ThemeManager->SetDarkThemeMode(Dark ? FXDarkSetting::ForceDark : FXDarkSetting::ForceLight);
        TForm1 Form;
        // The form is centred before it is shown, as at a normal start.
        Form.CenterOn(nullptr);
        Form.show();
        WaitUntil([&] { return Settled(Form); }, 20000);
        ShowPackage(Form, QStringLiteral("Microsoft.WindowsCalculator"));
        Form.CMinimisePanel1->ToggleMinimised();
        WaitUntil([&] { return Settled(Form); });
        // The whole screen, so a window that reaches beyond it shows so.
        Pump(80);
        // grabWindow(0) captures the whole primary screen. Where that yields a null image, the
        // window's own grab is saved instead.
        const QImage Screen = qApp->primaryScreen()->grabWindow(0).toImage();
        SaveShot(Screen.isNull() ? Grab(&Form) : Screen, Folder, QStringLiteral("scale-%1-details-%2.png").arg(Scale, Theme));
        SaveShot(DialogOf([&] { Form.CButton4Click(Form.CButton4); }, mrNo), Folder, QStringLiteral("scale-%1-dialog-%2.png").arg(Scale, Theme));
    }
    ThemeManager->SetDarkThemeMode(FXDarkSetting::Auto);
}
