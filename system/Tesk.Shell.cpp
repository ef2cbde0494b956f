/*
 * Runs PowerShell requests as child processes, hands files to the shell, expands shell-folder and
 * environment-variable references in paths, and opts the process into dark mode. RunPowerShell
 * builds the command line through PowerShellCommandLine, starts the child, waits up to a time
 * limit, and records how it ended in a TPowerShellOutcome, whose FailureText turns that into a
 * sentence. The dark-mode functions share ThemeLibrary: AllowDarkModeForApp loads it,
 * ReleaseDarkModeOptIn frees it.
 */
#include "Tesk.Shell.h"

#include "Platform.Console.h"
#include "Platform.Environment.h"
#include "Platform.Exceptions.h"
#include "Platform.Files.h"
#include "Platform.Process.h"
#include "Platform.Registry.h"
#include "Platform.Shell.h"

#include <QStringDecoder>

#include <array>
#include <atomic>

namespace {

constexpr int32_t WaitStepMilliseconds = 100;
// The most bytes taken per ReadOutput call; reading repeats until a call returns nothing.
constexpr qint64 ReadBufferSize = 2400;

std::atomic<int32_t> TestingTimeLimit{0};

} // namespace

void SetPowerShellTimeLimitForTesting(int32_t Milliseconds) { TestingTimeLimit.store(Milliseconds); }

QString PowerShellCommandLine(const QString &Command)
{
    QString Changed = Command;
    // This is why PowerShellLiteral doubles double quotes too: a"b becomes 'a""b', which this
    // turns into 'a''b', an escaped single quote inside the literal, so the argument survives
    // being wrapped in double quotes below.
    Changed.replace(QLatin1Char('"'), QLatin1Char('\''));
    // Neither the user's profile scripts nor a question waiting for an answer may come between
    // the program and its request.
    return QStringLiteral("powershell -NoProfile -NonInteractive -Command \"") + Changed + QLatin1Char('"');
}

QString TPowerShellOutcome::FailureText() const
{
    if (Succeeded())
        return {};
    QString Why;
    // The first matching reason is given; the limit shows in seconds, so 60000 ms reads as 60 and
    // 2500 as 2.5.
    if (!Started)
        Why = QStringLiteral("PowerShell could not be started.");
    else if (TimedOut)
        Why = QStringLiteral("PowerShell did not finish within %1 seconds and was stopped.").arg(TimeLimit / 1000.0);
    else if (Stopped)
        Why = QStringLiteral("The request to PowerShell was stopped.");
    else if (ExitCode < 0)
        Why = QStringLiteral("PowerShell ended abnormally.");
    else
        Why = QStringLiteral("PowerShell ended with exit code %1.").arg(ExitCode);
    const QString Said = Errors.trimmed();
    return Said.isEmpty() ? Why : Why + QLatin1Char('\n') + Said;
}

QStringList RunPowerShell(const QString &Command, bool ShowWindow, bool SkipMessages, bool CaptureOutput)
{
    // The outcome is discarded, so a caller of this form sees a failed request and one that
    // printed nothing alike: both give an empty list.
    TPowerShellOutcome Outcome;
    return RunPowerShell(Command, ShowWindow, SkipMessages, CaptureOutput, Outcome);
}

QStringList RunPowerShell(const QString &Command, bool ShowWindow, bool SkipMessages, bool CaptureOutput,
                          TPowerShellOutcome &Outcome, int32_t TimeLimit)
{
    const QString CommandLine = PowerShellCommandLine(Command);

    Outcome = TPowerShellOutcome();
    // The test limit replaces only the default limit; NoPowerShellTimeLimit and any other explicit
    // limit are kept.
    if (const int32_t Testing = TestingTimeLimit.load(); Testing > 0 && TimeLimit == PowerShellTimeLimit)
        TimeLimit = Testing;
    Outcome.TimeLimit = TimeLimit;
    Outcome.Program = NativePath(ResolveProgram(QStringLiteral("powershell")));
    QStringList Result;
    TChildProcess Child;
    // On a failed start Started stays false, Errors holds the reason and the list is empty.
    if (!Child.Start(CommandLine, CaptureOutput, ShowWindow)) {
        Outcome.Errors = Child.StartProblem();
        return Result;
    }
    Outcome.Started = true;

    using TWaitResult = TChildProcess::TWaitResult;
    // With SkipMessages an empty function is passed, so nothing is pumped while waiting; otherwise
    // ProcessMessages is handed over along with WaitStepMilliseconds.
    const TWaitResult Waited =
        Child.WaitForExitWithin(TimeLimit, WaitStepMilliseconds, SkipMessages ? std::function<void()>() : &ProcessMessages);
    Outcome.TimedOut = Waited == TWaitResult::TimedOut;
    Outcome.Stopped = Waited == TWaitResult::Stopped;
    Outcome.ExitCode = Child.ExitCode();
    // In the console's code page, which on Windows is the OEM one, not the ANSI one.
    Outcome.Errors = DecodeConsoleText(Child.ErrorOutput());

    if (CaptureOutput) {
        // The console's text is in the system code page; one decoder across all reads keeps a
        // character that straddles two reads whole.
        QStringDecoder Decoder(QStringConverter::System);
        QString Text;
        for (QByteArray Chunk = Child.ReadOutput(ReadBufferSize); !Chunk.isEmpty(); Chunk = Child.ReadOutput(ReadBufferSize))
            Text += Decoder.decode(Chunk);
        Result = SplitLines(Text);
    }
    return Result;
}

void ShellRun(const QString &FileName, bool ShowWindow, const QString &Parameters, bool Elevated,
              const QString &Directory)
{
    // The "runas" verb asks for elevation; a non-empty reply from ShellExecute is its refusal,
    // raised with code 0.
    const QString Refused = ShellExecute(Elevated ? QStringLiteral("runas") : QStringLiteral("open"), FileName, Parameters,
                                         Directory, ShowWindow ? SW_SHOWNORMAL : SW_HIDE);
    if (!Refused.isEmpty())
        throw EOSError(Refused, 0);
}

// Shell folders are expanded first, so text they put in is then searched for %NAME% references
// too.
QString ExpandPath(const QString &Path) { return ExpandEnvironmentVars(ExpandShellFolders(Path)); }

QString ExpandShellFolders(const QString &Path)
{
    const QString Prefix = QStringLiteral("shell:");
    if (!Path.contains(Prefix))
        return Path;

    QString Result = Path;
    const std::array<std::pair<HKEY, QString>, 2> Keys = {{
        {HKEY::HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders\\")},
        {HKEY::HKEY_CURRENT_USER, QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders\\")},
    }};
    // The machine key is read before the user key, so when both have a name, the machine's value
    // is the one put in; once replaced, the prefix no longer matches for the user key.
    for (const auto &[Root, Key] : Keys) {
        TRegistry Registry;
        Registry.RootKey = Root;
        if (!Registry.OpenKeyReadOnly(Key))
            continue;
        for (const QString &Name : Registry.GetValueNames()) {
            const QString Lower = Name.toLower();
            if (Result.toLower().contains(Prefix + Lower))
                Result.replace(Prefix + Lower, Registry.ReadString(Lower), Qt::CaseInsensitive);
        }
    }
    return Result;
}

QString ExpandEnvironmentVars(const QString &S)
{
    QString R = S;
    qsizetype Start = 0;
    for (;;) {
        // Tokens are looked for in the unchanged S, so a value put into R is never scanned again;
        // a lone % ends the loop with R as it is.
        const qsizetype I = S.indexOf(QLatin1Char('%'), Start);
        const qsizetype J = I < 0 ? -1 : S.indexOf(QLatin1Char('%'), I + 1);
        if (J < 0)
            return R;
        const QString Token = S.mid(I, J - I + 1);
        const QString Name = Token.mid(1, Token.size() - 2);
        const QString Value = GetEnvironmentVariable(Name);
        // An unset or empty variable leaves its token in place; otherwise the token's first
        // case-insensitive occurrence in R is replaced, so "%TEMP%\x" with TEMP set gives its
        // value followed by \x.
        if (!Value.isEmpty()) {
            const qsizetype At = R.indexOf(Token, 0, Qt::CaseInsensitive);
            if (At >= 0)
                R.replace(At, Token.size(), Value);
        }
        Start = J; // the closing sign of one token may open the next
    }
}

namespace {

// Non-null from a successful load in AllowDarkModeForApp until ReleaseDarkModeOptIn;
// DarkModeOptInHeld reports exactly that.
void *ThemeLibrary = nullptr;

} // namespace

TDarkModeOptIn AllowDarkModeForApp()
{
    const TWindowsVersion Version = GetWindowsVersion();
    if (!IsDarkModeCapableBuild(Version))
        return TDarkModeOptIn::dmoWindowsTooOld;

    ThemeLibrary = LoadSystemLibrary(QStringLiteral("uxtheme.dll"));
    if (!ThemeLibrary)
        return TDarkModeOptIn::dmoNoThemeLibrary;

    constexpr uint16_t RefreshImmersiveColorPolicyState = 104;
    constexpr uint16_t SetPreferredAppMode = 135;
    void *Refresh = GetProcAddressByOrdinal(ThemeLibrary, RefreshImmersiveColorPolicyState);
    void *SetMode = GetProcAddressByOrdinal(ThemeLibrary, SetPreferredAppMode);
    bool AllFound = Refresh && SetMode;
    // Three further ordinals must also resolve; if any is missing, nothing is called.
    for (uint16_t Ordinal : {132, 133, 137})
        AllFound = AllFound && GetProcAddressByOrdinal(ThemeLibrary, Ordinal);
    if (!AllFound)
        return TDarkModeOptIn::dmoEntryPointsMissing;

    // Below build 18362 ordinal 135 takes a Boolean "allow"; from then on a mode, 1 = allow dark.
    constexpr uint32_t FirstPreferredModeBuild = 18362;
    if (Version.Build < FirstPreferredModeBuild)
        reinterpret_cast<bool (*)(bool)>(SetMode)(true);
    else
        reinterpret_cast<int (*)(int)>(SetMode)(1);
    reinterpret_cast<void (*)()>(Refresh)();
    return TDarkModeOptIn::dmoApplied;
}

void ReleaseDarkModeOptIn()
{
    if (ThemeLibrary)
        FreeSystemLibrary(ThemeLibrary);
    ThemeLibrary = nullptr;
}

bool DarkModeOptInHeld() { return ThemeLibrary != nullptr; }
