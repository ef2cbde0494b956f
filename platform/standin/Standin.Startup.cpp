// The stand-in system readied before the program's first request.

#include "Platform.Process.h"
#include "Platform.Startup.h"
#include "Standin.SystemRoot.h"

QString PrepareSystem(QString &Note)
{
    Note.clear();
    if (const QString Problem = SystemRootProblem(); !Problem.isEmpty())
        return Problem;
    // An installed program makes the stand-in system from its demo the first time.
    try {
        if (SeedSystemRoot(ExecutableDir() + QStringLiteral("/../") + QLatin1String(InstalledDemoFolder)))
            Note = QStringLiteral("made the stand-in system %1 from the demo").arg(SystemRootPath());
    } catch (const Exception &E) {
        Note = E.Message;
    }
    return {};
}

void AttachParentConsole() {}
