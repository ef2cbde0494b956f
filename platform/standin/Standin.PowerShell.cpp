#include "Standin.PowerShell.h"

#include <QRegularExpression>

#include <algorithm>
#include <climits>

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

namespace {

// White space as the command's words are separated by: blank, tab, the line and page breaks.
bool IsCommandSpace(QChar C)
{
    return C == QLatin1Char(' ') || C == QLatin1Char('\t') || C == QLatin1Char('\n') || C == QLatin1Char('\r')
           || C == QLatin1Char('\v') || C == QLatin1Char('\f');
}

// Reads a command from the left, one step at a time; every step looks at each character at most
// once, so a command of any length (a million blanks) is read in time proportional to it.
class TCommandScanner
{
public:
    explicit TCommandScanner(QStringView Text) : FText(Text) {}

    // Skips white space; true when there was some.
    bool SkipSpace()
    {
        const qsizetype From = FAt;
        while (FAt < FText.size() && IsCommandSpace(FText[FAt]))
            ++FAt;
        return FAt > From;
    }
    // The word, in any case, where the scanner stands: taken when it is there and ends there.
    bool Word(QLatin1String Expected)
    {
        if (!FText.mid(FAt).startsWith(Expected, Qt::CaseInsensitive))
            return false;
        const qsizetype End = FAt + Expected.size();
        if (End < FText.size() && !IsCommandSpace(FText[End]) && FText[End] != QLatin1Char('|') && FText[End] != QLatin1Char('>'))
            return false;
        FAt = End;
        return true;
    }
    bool Char(QChar Expected)
    {
        if (FAt >= FText.size() || FText[FAt] != Expected)
            return false;
        ++FAt;
        return true;
    }
    // The text, in any case, where the scanner stands.
    bool Text(QLatin1String Expected)
    {
        if (!FText.mid(FAt).startsWith(Expected, Qt::CaseInsensitive))
            return false;
        FAt += Expected.size();
        return true;
    }
    bool Digits()
    {
        const qsizetype From = FAt;
        while (FAt < FText.size() && FText[FAt].isDigit() && FText[FAt].unicode() < 0x80)
            ++FAt;
        return FAt > From;
    }
    bool AtEnd() const { return FAt >= FText.size(); }
    // What is left, without the white space at its end.
    QStringView Rest() const
    {
        qsizetype End = FText.size();
        while (End > FAt && IsCommandSpace(FText[End - 1]))
            --End;
        return FText.mid(FAt, End - FAt);
    }
    // An argument where the scanner stands: a single-quoted literal (quotes doubled inside it)
    // or a bare word up to white space, "|" or ">"; as written, empty when there is none.
    QStringView Argument()
    {
        const qsizetype From = FAt;
        if (FAt < FText.size() && IsSingleQuote(FText[FAt])) {
            for (++FAt; FAt < FText.size(); ++FAt) {
                if (!IsSingleQuote(FText[FAt]))
                    continue;
                if (FAt + 1 < FText.size() && IsSingleQuote(FText[FAt + 1]))
                    ++FAt;
                else
                    return FText.mid(From, ++FAt - From);
            }
            FAt = From; // never closed
            return {};
        }
        while (FAt < FText.size() && !IsCommandSpace(FText[FAt]) && FText[FAt] != QLatin1Char('|')
               && FText[FAt] != QLatin1Char('>'))
            ++FAt;
        return FText.mid(From, FAt - From);
    }
    qsizetype Position() const { return FAt; }
    void SetPosition(qsizetype At) { FAt = At; }

private:
    QStringView FText;
    qsizetype FAt = 0;
};

// An argument runs to the end of its line: one that holds a line break is not one argument.
bool IsOneLine(QStringView Argument)
{
    return !Argument.isEmpty() && !Argument.contains(QLatin1Char('\n')) && !Argument.contains(QLatin1Char('\r'));
}

// A number the scanner just read, from where it began; what does not fit is the largest there is.
int32_t NumberBetween(const TCommandScanner &Scanner, QStringView Command, qsizetype From)
{
    bool Ok = false;
    const int64_t Value = Command.mid(From, Scanner.Position() - From).toLongLong(&Ok);
    return Ok ? static_cast<int32_t>(std::clamp<int64_t>(Value, INT32_MIN, INT32_MAX)) : INT32_MAX;
}

// "$FormatEnumerationLimit = N;" where the scanner stands: the limit, the scanner after it; none,
// the scanner where it was.
std::optional<int32_t> ReadEnumerationLimit(TCommandScanner &Scanner, QStringView Command)
{
    const qsizetype Start = Scanner.Position();
    if (Scanner.Text(QLatin1String("$FormatEnumerationLimit"))) {
        Scanner.SkipSpace();
        if (Scanner.Char(QLatin1Char('='))) {
            Scanner.SkipSpace();
            const qsizetype From = Scanner.Position();
            Scanner.Char(QLatin1Char('-'));
            if (Scanner.Digits()) {
                const int32_t Limit = NumberBetween(Scanner, Command, From);
                Scanner.SkipSpace();
                if (Scanner.Char(QLatin1Char(';'))) {
                    Scanner.SkipSpace();
                    return Limit;
                }
            }
        }
    }
    Scanner.SetPosition(Start);
    return std::nullopt;
}

// ["$FormatEnumerationLimit = N;"] "Get-AppxPackage", optionally "-Name Name", optionally
// "| Out-String [-Width N]", optionally "> Target".
std::optional<TPowerShellRequest> ReadList(TCommandScanner Scanner, QStringView Command)
{
    TPowerShellRequest Request{TPowerShellRequest::TKind::List, QString()};
    if (const std::optional<int32_t> Limit = ReadEnumerationLimit(Scanner, Command))
        Request.EnumerationLimit = *Limit;
    if (!Scanner.Word(QLatin1String("Get-AppxPackage")))
        return std::nullopt;
    const bool Spaced = Scanner.SkipSpace();
    if (Spaced && Scanner.Word(QLatin1String("-Name"))) {
        if (!Scanner.SkipSpace())
            return std::nullopt;
        const std::optional<QString> Given = ParseStringArgument(Scanner.Argument().toString());
        if (!Given || Given->isEmpty())
            return std::nullopt;
        Request.Name = *Given;
        Scanner.SkipSpace();
    }
    if (Scanner.AtEnd())
        return Request;
    if (!Scanner.Char(QLatin1Char('|')))
        return std::nullopt;
    Scanner.SkipSpace();
    if (!Scanner.Word(QLatin1String("Out-String")))
        return std::nullopt;
    const qsizetype AfterOutString = Scanner.Position();
    qsizetype WidthFrom = 0;
    if (Scanner.SkipSpace() && Scanner.Word(QLatin1String("-Width")) && Scanner.SkipSpace()
        && (WidthFrom = Scanner.Position(), Scanner.Digits()))
        Request.Width = NumberBetween(Scanner, Command, WidthFrom);
    else
        Scanner.SetPosition(AfterOutString);
    Scanner.SkipSpace();
    if (Scanner.AtEnd())
        return Request;
    if (!Scanner.Char(QLatin1Char('>')))
        return std::nullopt;
    Scanner.SkipSpace();
    const QStringView Target = Scanner.Rest();
    if (!IsOneLine(Target))
        return std::nullopt;
    Request.Argument = Target.toString();
    return Request;
}

// "Remove-AppxPackage [-Package] FullName", or the same of another command that takes one package.
std::optional<QString> ReadRemoveFullName(TCommandScanner Scanner, QLatin1String Verb = QLatin1String("Remove-AppxPackage"))
{
    if (!Scanner.Word(Verb) || !Scanner.SkipSpace())
        return std::nullopt;
    const qsizetype BeforeSwitch = Scanner.Position();
    if (!(Scanner.Word(QLatin1String("-Package")) && Scanner.SkipSpace() && !Scanner.Rest().isEmpty()))
        Scanner.SetPosition(BeforeSwitch);
    const QStringView Package = Scanner.Rest();
    return IsOneLine(Package) ? std::optional<QString>(Package.toString()) : std::nullopt;
}

// "Get-AppxPackage [-Name] Name | Remove-AppxPackage": the name is all between, but for the
// white space around it.
std::optional<QString> ReadRemove(TCommandScanner Scanner, QStringView Command)
{
    static const QLatin1String Tail("Remove-AppxPackage");
    QStringView Head = Command;
    while (!Head.isEmpty() && IsCommandSpace(Head.back()))
        Head.chop(1);
    if (!Head.endsWith(Tail, Qt::CaseInsensitive))
        return std::nullopt;
    Head.chop(Tail.size());
    while (!Head.isEmpty() && IsCommandSpace(Head.back()))
        Head.chop(1);
    if (!Head.endsWith(QLatin1Char('|')))
        return std::nullopt;
    Head.chop(1);
    if (!Scanner.Word(QLatin1String("Get-AppxPackage")) || !Scanner.SkipSpace())
        return std::nullopt;
    TCommandScanner Name(Head);
    Name.SetPosition(Scanner.Position());
    const qsizetype BeforeSwitch = Name.Position();
    if (!(Name.Word(QLatin1String("-Name")) && Name.SkipSpace() && !Name.Rest().isEmpty()))
        Name.SetPosition(BeforeSwitch);
    if (Name.Position() > Head.size())
        return std::nullopt;
    const QStringView Pattern = Name.Rest();
    return IsOneLine(Pattern) ? std::optional<QString>(Pattern.toString()) : std::nullopt;
}

// "Add-AppxPackage -Register Manifest -DisableDevelopmentMode": the manifest is all between.
std::optional<QString> ReadRegister(TCommandScanner Scanner)
{
    if (!Scanner.Word(QLatin1String("Add-AppxPackage")) || !Scanner.SkipSpace() || !Scanner.Word(QLatin1String("-Register"))
        || !Scanner.SkipSpace())
        return std::nullopt;
    static const QLatin1String Tail("-DisableDevelopmentMode");
    QStringView Manifest = Scanner.Rest();
    if (!Manifest.endsWith(Tail, Qt::CaseInsensitive))
        return std::nullopt;
    Manifest.chop(Tail.size());
    if (Manifest.isEmpty() || !IsCommandSpace(Manifest.back()))
        return std::nullopt;
    while (!Manifest.isEmpty() && IsCommandSpace(Manifest.back()))
        Manifest.chop(1);
    return IsOneLine(Manifest) ? std::optional<QString>(Manifest.toString()) : std::nullopt;
}

} // namespace

TPowerShellRequest ReadPowerShellCommand(const QString &Command)
{
    const TCommandScanner Scanner(Command);
    if (const std::optional<TPowerShellRequest> List = ReadList(Scanner, Command))
        return *List;
    if (const std::optional<QString> FullName = ReadRemoveFullName(Scanner))
        return {TPowerShellRequest::TKind::RemoveFullName, *FullName};
    if (const std::optional<QString> Name = ReadRemove(Scanner, Command))
        return {TPowerShellRequest::TKind::Remove, *Name};
    if (const std::optional<QString> FullName = ReadRemoveFullName(Scanner, QLatin1String("Reset-AppxPackage")))
        return {TPowerShellRequest::TKind::Reset, *FullName};
    if (const std::optional<QString> Manifest = ReadRegister(Scanner))
        return {TPowerShellRequest::TKind::Register, *Manifest};
    return {};
}
