// A package name on its way into the removal command: whatever the name check lets through must
// reach the stand-in PowerShell, over the command line, as a command that names exactly that
// package and nothing else; whatever it refuses raises and runs nothing.

#include "FuzzSupport.h"
#include "Platform.Exceptions.h"
#include "Platform.Process.h"
#include "Standin.PackageStore.h"
#include "Standin.PowerShell.h"
#include "Tesk.PackageCommands.h"
#include "Tesk.Shell.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    const QString Name = QString::fromUtf8(InputBytes(Data, Size));
    // Any text at all survives the quoting: what PowerShell reads is the text, but for the double
    // quotes that the runner turns into single ones.
    const std::optional<QString> Literal = ParseSingleQuoted(QString(PowerShellLiteral(Name)).replace(QLatin1Char('"'), QLatin1Char('\'')));
    Check(Literal && *Literal == QString(Name).replace(QLatin1Char('"'), QLatin1Char('\'')), "a literal reads back as its text");

    QString Command;
    try {
        Command = RemovePackageCommand(Name);
    } catch (const Exception &) {
        Check(!IsValidPackageName(Name), "a valid name makes a command");
        return 0;
    }
    Check(IsValidPackageName(Name), "only a valid name makes a command");
    QStringList Arguments = SplitCommandLine(PowerShellCommandLine(Command));
    Check(!Arguments.isEmpty(), "the command line names a program");
    Arguments.removeFirst();
    const std::optional<QString> Received = CommandOfArguments(Arguments);
    Check(Received.has_value(), "PowerShell receives a command");
    const TPowerShellRequest Request = ReadPowerShellCommand(*Received);
    Check(Request.Kind == TPowerShellRequest::TKind::Remove, "the command is a removal");
    const std::optional<QString> Target = ParseStringArgument(Request.Argument);
    Check(Target.has_value() && *Target == Name, "the removal names exactly the package");
    Check(MatchesWildcard(Name, *Target) && !MatchesWildcard(Name + QLatin1Char('x'), *Target), "the name selects only itself");

    return 0;
}
