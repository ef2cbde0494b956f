#pragma once
// How the stand-in PowerShell reads the commands it is sent: which request a command is, and
// string arguments as PowerShell reads them.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// The four characters PowerShell takes as a single quote: ' and the typographic ones.
bool IsSingleQuote(QChar C);

// A single-quoted literal as PowerShell reads it: any single quote opens and closes it, and
// two in a row (of any kind) stand for the second one. Empty optional when Text is not exactly
// one such literal.
std::optional<QString> ParseSingleQuoted(const QString &Text);

// A string argument: 'single-quoted', "double-quoted" without expansions, or a bare word.
// Empty optional when it is none of these.
std::optional<QString> ParseStringArgument(const QString &Text);

// The command given with -c (or -command), from the arguments PowerShell was started with:
// the words after it joined by blanks. Empty optional when there is no such switch.
std::optional<QString> CommandOfArguments(QStringList Arguments);

// The requests the stand-in carries out, with their argument as written: the redirection target
// of a list (empty for none); the name (a wildcard pattern) of a removal by name
// ("Get-AppxPackage Name | Remove-AppxPackage"); the full name of the one package a removal by
// full name takes ("Remove-AppxPackage -Package FullName"); the full name of the package whose
// data a reset clears ("Reset-AppxPackage -Package FullName"); the manifest a registration takes
// the package from ("Add-AppxPackage -Register Manifest -DisableDevelopmentMode").
// A list may come after "$FormatEnumerationLimit = N;" (how many items of a list property it
// prints; -1 for all) and give Out-String a width ("-Width N"; 0 when it gives none).
struct TPowerShellRequest
{
    enum class TKind { Unknown, List, Remove, RemoveFullName, Reset, Register } Kind = TKind::Unknown;
    QString Argument;
    // The name (a wildcard pattern) a list asks for ("Get-AppxPackage -Name Name"), as read;
    // empty: every package.
    QString Name{};
    int32_t EnumerationLimit = 4, Width = 0;
};
TPowerShellRequest ReadPowerShellCommand(const QString &Command);
