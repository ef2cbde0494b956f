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

void AttachParentConsole() {}
