// The stand-in system readied before the program's first request.

#include "Platform.Process.h"
#include "Platform.Startup.h"
#include "Standin.SystemRoot.h"

QString PrepareSystem(QString &Note)
{
    Note.clear();
    if (const QString Problem = SystemRootProblem(); !Problem.isEmpty())
        return Problem;
    // Every start (the window, the list, the screenshot) makes the stand-in system from the demo
    // while it has no package store: the first, and any after one that found no demo.
    try {
        if (SeedSystemRoot(ExecutableDir() + QStringLiteral("/../") + QLatin1String(InstalledDemoFolder)))
            Note = QStringLiteral("made the stand-in system %1 from the demo").arg(SystemRootPath());
    } catch (const Exception &E) {
        Note = E.Message;
    }
    return {};
}

QString PowerShellAdvice()
{
    return QStringLiteral("Pakvista lists the packages through the stand-in powershell, which comes with it "
                          "(beside the program, or in its libexec/pakvista folder): install Pakvista again.");
}

QString SystemHelpText()
{
    return QStringLiteral("The stand-in Windows is the folder $PAKVISTA_SYSTEM_ROOT\n"
                          "(default ${XDG_DATA_HOME:-~/.local/share}/pakvista/system); its stand-in powershell\n"
                          "lists and removes the packages of its store.\n");
}

void AttachParentConsole() {}

QStringList ProgramArguments(int argc, char *argv[])
{
    QStringList Arguments;
    for (int I = 0; I < argc; ++I)
        Arguments.append(QString::fromLocal8Bit(argv[I]));
    return Arguments;
}

void WriteStandardOutputAsIs() {}
