// Pakvista: the opt-ins and the theme before any window, then the application object, the main
// window and the message loop.

#include "Pakvista.CommandLine.h"
#include "Pakvista.MainForm.h"
#include "Pakvista.Modules.h"
#include "Pakvista.ShownText.h"
#include "Platform.Startup.h"
#include "Tesk.Dialogs.h"
#include "Toolkit.Application.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>

#include <cstdio>

namespace {

int PrintList()
{
    QList<TAppPackage> List;
    try {
        List = GetAppPackages();
    } catch (const Exception &E) {
        std::fprintf(stderr, "pakvista: %s\n", qPrintable(ShownOnTerminal(E.Message)));
        return 1;
    }
    // What PowerShell reported beside a whole list is told, the list printed all the same.
    if (const QString Note = PackageListNote(); !Note.isEmpty())
        std::fprintf(stderr, "pakvista: PowerShell reported beside the list: %s\n", qPrintable(ShownOnTerminal(Note)));
    if (List.isEmpty()) {
        std::printf("No packages are installed for this user.\n");
        return 0;
    }
    if (List.size() == 1)
        std::printf("1 package is installed:\n");
    else
        std::printf("%d packages are installed:\n", static_cast<int>(List.size()));
    for (const TAppPackage &Package : List)
        std::printf("  %s %s (%s)\n", qPrintable(ShownText(Package.Name)), qPrintable(ShownText(Package.Version)),
                    qPrintable(ShownText(Package.Architecture)));
    return 0;
}

// Waits for the load and the sections' first animation, then saves the window as a picture. The
// program fails when the picture could not be saved or the load failed (the picture is saved
// all the same, showing what the user would see).
void TakeScreenshotWhenLoaded(TForm1 *Form, const QString &FileName)
{
    auto *Poll = new QTimer(Form);
    QObject::connect(Poll, &QTimer::timeout, Form, [Form, FileName, Poll] {
        const bool Settled = !Form->Loading() && !Form->CMinimisePanel1->Animating() && !Form->CMinimisePanel2->Animating()
                             && !Form->CMinimisePanel4->Animating();
        if (!Settled)
            return;
        Poll->stop();
        const bool Saved = Form->grab().save(FileName, "png");
        std::printf("%s %s\npackages: %d\n", Saved ? "screenshot written:" : "could not write screenshot", qPrintable(FileName),
                    Form->PackageList->ItemCount());
        std::fflush(stdout);
        if (!Form->LoadError().isEmpty())
            std::fprintf(stderr, "pakvista: %s\n", qPrintable(ShownOnTerminal(Form->LoadError())));
        QApplication::closeAllWindows(); // a dialog on screen ends its own loop
        QApplication::exit(Saved && Form->LoadError().isEmpty() ? 0 : 1);
    });
    Poll->start(100);
}

} // namespace

int main(int argc, char *argv[])
{
    const TCommandLine Line = ParseCommandLine(ProgramArguments(argc, argv));
    if (Line.Action != TCommandLine::TAction::Run)
        AttachParentConsole();
    switch (Line.Action) {
    case TCommandLine::TAction::Help:
        std::fputs(qPrintable(UsageText()), stdout);
        return 0;
    case TCommandLine::TAction::Version:
        std::printf("pakvista %s\n", PAKVISTA_VERSION);
        return 0;
    case TCommandLine::TAction::Invalid:
        std::fprintf(stderr, "pakvista: %s\nTry 'pakvista --help' for more information.\n",
                     qPrintable(ShownOnTerminal(Line.Error)));
        return 2;
    case TCommandLine::TAction::List:
    case TCommandLine::TAction::Run:
        break;
    }

    // The list needs no window: it prints also where there is no display.
    if (Line.Action == TCommandLine::TAction::List && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication Qt(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pakvista"));
    QApplication::setApplicationVersion(QStringLiteral(PAKVISTA_VERSION));
    QApplication::setDesktopFileName(QStringLiteral(PAKVISTA_APP_ID));

    const TProgramModules Modules;
    TApplication Application;
    QString Note;
    const QString Problem = PrepareSystem(Note);
    if (!Note.isEmpty())
        std::fprintf(stderr, "pakvista: %s\n", qPrintable(ShownOnTerminal(Note)));
    if (!Problem.isEmpty()) {
        std::fprintf(stderr, "pakvista: %s\n", qPrintable(ShownOnTerminal(Problem)));
        if (Line.Action == TCommandLine::TAction::Run && Line.ScreenshotFile.isEmpty())
            ShowMessageDialog(QStringLiteral("Unable to start"), ShownMessage(Problem), CMessageType::ctError, mbOK);
        return 1;
    }
    if (Line.Action == TCommandLine::TAction::List)
        return PrintList();

    Application.MainFormOnTaskBar = true;
    Form1 = new TForm1();
    Application.CreateForm(Form1);
    Form1->RestoreArrangement();
    if (!Line.ScreenshotFile.isEmpty())
        TakeScreenshotWhenLoaded(Form1, Line.ScreenshotFile);
    const int ExitCode = Application.Run();
    delete Form1;
    return ExitCode;
}
