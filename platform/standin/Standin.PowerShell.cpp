#include "Standin.PowerShell.h"

#include <QRegularExpression>

bool IsSingleQuote(QChar C)
{
    return C == QLatin1Char('\'') || C == QChar(0x2018) || C == QChar(0x2019) || C == QChar(0x201A) || C == QChar(0x201B);
}

std::optional<QString> ParseSingleQuoted(const QString &Text)
{
    if (Text.size() < 2 || !IsSingleQuote(Text.front()))
        return std::nullopt;
    QString Value;
    for (qsizetype I = 1; I < Text.size(); ++I) {
        const QChar C = Text[I];
        if (!IsSingleQuote(C)) {
            Value += C;
            continue;
        }
        if (I + 1 < Text.size() && IsSingleQuote(Text[I + 1])) {
            Value += Text[++I];
            continue;
        }
        return I == Text.size() - 1 ? std::optional<QString>(Value) : std::nullopt;
    }
    return std::nullopt; // never closed
}

std::optional<QString> ParseStringArgument(const QString &Text)
{
    static const QRegularExpression Double(QStringLiteral("^\"([^\"$`]*)\"$"));
    static const QRegularExpression Bare(QStringLiteral("^[^\\s'\"$`;|&<>(){}\u2018\u2019\u201A\u201B]+$"));
    if (!Text.isEmpty() && IsSingleQuote(Text.front()))
        return ParseSingleQuoted(Text);
    if (const auto M = Double.match(Text); M.hasMatch())
        return M.captured(1);
    if (Bare.match(Text).hasMatch())
        return Text;
    return std::nullopt;
}

std::optional<QString> CommandOfArguments(QStringList Arguments)
{
    static const QStringList CommandSwitches = {QStringLiteral("-c"), QStringLiteral("-command")};
    static const QStringList IgnoredSwitches = {QStringLiteral("-noprofile"), QStringLiteral("-noninteractive"),
                                                QStringLiteral("-nologo")};
    while (!Arguments.isEmpty() && IgnoredSwitches.contains(Arguments.first().toLower()))
        Arguments.removeFirst();
    if (Arguments.isEmpty() || !CommandSwitches.contains(Arguments.first().toLower()))
        return std::nullopt;
    Arguments.removeFirst();
    return Arguments.join(QLatin1Char(' ')).trimmed();
}

TPowerShellRequest ReadPowerShellCommand(const QString &Command)
{
    static const QRegularExpression List(QStringLiteral(
        "^Get-AppxPackage\\s*(?:\\|\\s*Out-String(?:\\s+-Width\\s+\\d+)?\\s*(?:>\\s*(?<target>.+?))?)?$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression Remove(QStringLiteral(
        "^Get-AppxPackage\\s+(?:-Name\\s+)?(?<name>.+?)\\s*\\|\\s*Remove-AppxPackage$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression RemoveFullName(QStringLiteral("^Remove-AppxPackage\\s+(?:-Package\\s+)?(?<package>.+?)$"),
                                                   QRegularExpression::CaseInsensitiveOption);
    if (const auto M = List.match(Command); M.hasMatch())
        return {TPowerShellRequest::TKind::List, M.captured(QStringLiteral("target"))};
    if (const auto M = RemoveFullName.match(Command); M.hasMatch())
        return {TPowerShellRequest::TKind::RemoveFullName, M.captured(QStringLiteral("package"))};
    if (const auto M = Remove.match(Command); M.hasMatch())
        return {TPowerShellRequest::TKind::Remove, M.captured(QStringLiteral("name"))};
    return {};
}
