// A package full name on its way into the removal command: whatever the check lets through must
// reach the stand-in PowerShell, over the command line, as a removal of exactly that one package;
// whatever it refuses raises and runs nothing. Any text at all survives the quoting.

#include "FuzzSupport.h"
#include "Platform.Exceptions.h"
#include "Platform.Process.h"
#include "Standin.PowerShell.h"
#include "Tesk.PackageCommands.h"
#include "Tesk.Shell.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    const QString FullName = QString::fromUtf8(InputBytes(Data, Size));
    // What PowerShell reads is the text, but for the double quotes that the runner turns into
    // single ones.
    const std::optional<QString> Literal =
        ParseSingleQuoted(QString(PowerShellLiteral(FullName)).replace(QLatin1Char('"'), QLatin1Char('\'')));
    Check(Literal && *Literal == QString(FullName).replace(QLatin1Char('"'), QLatin1Char('\'')),
          "a literal reads back as its text");

    QString Command;
    try {
        Command = RemovePackageByFullNameCommand(FullName);
    } catch (const Exception &) {
        Check(!IsValidPackageFullName(FullName), "a valid full name makes a command");
        return 0;
    }
    Check(IsValidPackageFullName(FullName), "only a valid full name makes a command");
    QStringList Arguments = SplitCommandLine(PowerShellCommandLine(Command));
    Check(!Arguments.isEmpty() && Arguments.first() == QLatin1String("powershell"), "the command line names PowerShell");
    Arguments.removeFirst();
    const std::optional<QString> Received = CommandOfArguments(Arguments);
    Check(Received.has_value() && *Received == Command, "PowerShell receives the command as it was made");
    const TPowerShellRequest Request = ReadPowerShellCommand(*Received);
    Check(Request.Kind == TPowerShellRequest::TKind::RemoveFullName, "the command is a removal by full name");
    const std::optional<QString> Target = ParseStringArgument(Request.Argument);
    Check(Target.has_value() && *Target == FullName, "the removal names exactly the package");

    // The command read anywhere else in a request takes nothing: no list, no other removal.
    const TPowerShellRequest Appended = ReadPowerShellCommand(*Received + QStringLiteral("; Remove-Item x"));
    Check(Appended.Kind != TPowerShellRequest::TKind::RemoveFullName || !ParseStringArgument(Appended.Argument),
          "a command with more after it removes nothing");
    return 0;
}
