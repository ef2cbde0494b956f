#include "TestSystem.h"

#include <QHash>

#include <iterator>

#include <windows.h>
// <psapi.h> needs the types <windows.h> declares first.
#include <psapi.h>

namespace {

const wchar_t *Wide(const QString &Text) { return reinterpret_cast<const wchar_t *>(Text.utf16()); }

// The handles that keep stuck files from being removed, by path.
QHash<QString, HANDLE> &StuckFiles()
{
    static QHash<QString, HANDLE> Files;
    return Files;
}

} // namespace

void SetEnvironmentText(const char *Name, const std::optional<QString> &Value)
{
    // The C library's wide environment, which Qt reads, and the process's own, which children get.
    const QString WideName = QString::fromLatin1(Name);
    _wputenv_s(Wide(WideName), Value ? Wide(*Value) : L"");
}

std::optional<QString> EnvironmentText(const char *Name)
{
    if (!qEnvironmentVariableIsSet(Name))
        return std::nullopt;
    return qEnvironmentVariable(Name);
}

// Windows has no FIFOs in its file system, no Unix modes and no owners a test can hand out.
bool MakeFifo(const QString &) { return false; }

void WakeFifoReader(const QString &) {}

bool MakeLink(const QString &Target, const QString &At)
{
    const DWORD Attributes = GetFileAttributesW(Wide(Target));
    DWORD Flags = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
    if (Attributes != INVALID_FILE_ATTRIBUTES && (Attributes & FILE_ATTRIBUTE_DIRECTORY))
        Flags |= SYMBOLIC_LINK_FLAG_DIRECTORY;
    QString NativeTarget = Target;
    NativeTarget.replace(QLatin1Char('/'), QLatin1Char('\\'));
    // Wine 8 answers success without making the link: only a reparse point found there counts.
    if (!CreateSymbolicLinkW(Wide(At), Wide(NativeTarget), Flags))
        return false;
    const DWORD Made = GetFileAttributesW(Wide(At));
    return Made != INVALID_FILE_ATTRIBUTES && (Made & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool MakeHardLink(const QString &Target, const QString &At) { return CreateHardLinkW(Wide(At), Wide(Target), nullptr); }

bool SetUnixMode(const QString &, unsigned) { return false; }

unsigned UnixMode(const QString &) { return 0; }

unsigned SetCreationMask(unsigned) { return 0; }

bool GiveToAnotherUser(const QString &) { return false; }

QString MissingFolderText()
{
    wchar_t Buffer[512] = {};
    const DWORD Length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, ERROR_PATH_NOT_FOUND,
                                        0, Buffer, DWORD(std::size(Buffer)), nullptr);
    return QString::fromWCharArray(Buffer, Length).trimmed();
}

bool RunsAsAdministrator() { return false; }

bool SetFileStuck(const QString &Path, bool Stuck)
{
    auto &Files = StuckFiles();
    if (!Stuck) {
        const HANDLE Handle = Files.take(Path);
        return Handle != nullptr && CloseHandle(Handle);
    }
    if (Files.contains(Path))
        return true;
    // Open without FILE_SHARE_DELETE: nobody can remove or rename the file while this is held.
    const HANDLE Handle = CreateFileW(Wide(Path), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (Handle == INVALID_HANDLE_VALUE)
        return false;
    Files.insert(Path, Handle);
    return true;
}

bool SetFileLength(const QString &Path, qint64 Length)
{
    const HANDLE Handle =
        CreateFileW(Wide(Path), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (Handle == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER End{};
    End.QuadPart = Length;
    const bool Done = SetFilePointerEx(Handle, End, nullptr, FILE_BEGIN) && SetEndOfFile(Handle);
    CloseHandle(Handle);
    return Done;
}

bool ProcessIsRunning(qint64 Pid)
{
    const HANDLE Process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(Pid));
    if (!Process)
        return false;
    DWORD Code = 0;
    const bool Running = GetExitCodeProcess(Process, &Code) && Code == STILL_ACTIVE;
    CloseHandle(Process);
    return Running;
}

int OpenHandleCount()
{
    DWORD Count = 0;
    return GetProcessHandleCount(GetCurrentProcess(), &Count) ? static_cast<int>(Count) : -1;
}

long PeakMemoryKiB()
{
    PROCESS_MEMORY_COUNTERS Counters{};
    Counters.cb = sizeof Counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &Counters, sizeof Counters))
        return 0;
    return static_cast<long>(Counters.PeakWorkingSetSize / 1024);
}

// Limits on a process need a job object of its own on Windows; the tests do without.
TProcessLimit::TProcessLimit(TKind Kind, qint64) : Kind(Kind) {}

TProcessLimit::~TProcessLimit() = default;
