/*
 * Turns the program's arguments into a TCommandLine, read left to right, and builds the text that
 * --help prints.
 */
#include "Pakvista.CommandLine.h"

#include "Pakvista.History.h"
#include "Pakvista.Settings.h"
#include "Platform.Files.h"
#include "Platform.Startup.h"

TCommandLine ParseCommandLine(const QStringList &Arguments)
{
    TCommandLine Line;
    // Starts at 1 to skip the program's own name.
    for (qsizetype I = 1; I < Arguments.size(); ++I) {
        const QString &Argument = Arguments[I];
        if (Argument == QLatin1String("--help") || Argument == QLatin1String("-h"))
            Line.Action = TCommandLine::TAction::Help;
        else if (Argument == QLatin1String("--version"))
            Line.Action = TCommandLine::TAction::Version;
        else if (Argument == QLatin1String("--list"))
            Line.Action = TCommandLine::TAction::List;
        else if (Argument == QLatin1String("--screenshot") && I + 1 < Arguments.size())
            Line.ScreenshotFile = Arguments[++I];
        else if (Argument.startsWith(QLatin1String("--screenshot=")))
            Line.ScreenshotFile = Argument.section(QLatin1Char('='), 1);
        else {
            // The first argument not understood ends parsing, and any later ones are not looked
            // at.
            Line.Action = TCommandLine::TAction::Invalid;
            Line.Error = Argument == QLatin1String("--screenshot") ? QStringLiteral("option '--screenshot' needs a file name")
                                                                   : QStringLiteral("unknown option '%1'").arg(Argument);
            return Line;
        }
        // Help and version end the scan at once, so "--help --bogus" is Help. --list does not end
        // it, so "--list --bogus" is Invalid.
        if (Line.Action == TCommandLine::TAction::Help || Line.Action == TCommandLine::TAction::Version)
            return Line;
    }
    return Line;
}

QString UsageText()
{
    // The platform's own help text follows the options, then the two files' places in native path
    // form.
    return QStringLiteral("Usage: pakvista [--list | --screenshot FILE | --help | --version]\n"
                          "Lists the app packages installed for the current user and acts on them.\n"
                          "\n"
                          "Options:\n"
                          "  --list             print the installed packages and exit, without a window\n"
                          "  --screenshot FILE  open the window, wait until the list is loaded, save a picture\n"
                          "                     of the window as FILE (PNG) and exit; prints how many packages\n"
                          "                     the list shows\n"
                          "  -h, --help         show this help and exit\n"
                          "  --version          show the version and exit\n"
                          "\n")
           + SystemHelpText()
           + QStringLiteral("The window's arrangement is kept in %1,\nthe history in %2.\n")
                 .arg(NativePath(ArrangementFileName()), NativePath(HistoryFileName()));
}
