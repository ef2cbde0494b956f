/*
 * POSIX side of the tests' system helpers: environment variables, FIFOs, links, file modes and
 * flags, process state and resource limits. Each helper is a thin wrapper over a system call. It
 * turns success into true and failure into false, or 0, and leaves errno as the call set it. Paths
 * go through QFile::encodeName, Qt's encoding for local file names.
 */
#include "TestSystem.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray Native(const QString &Path) { return QFile::encodeName(Path); }

int LimitResource(TProcessLimit::TKind Kind) { return Kind == TProcessLimit::TKind::FileSize ? RLIMIT_FSIZE : RLIMIT_AS; }

} // namespace

// nullopt unsets the variable. A value saved by EnvironmentText can therefore be put back exactly,
// even when it was absent.
void SetEnvironmentText(const char *Name, const std::optional<QString> &Value)
{
    if (Value)
        qputenv(Name, QFile::encodeName(*Value));
    else
        qunsetenv(Name);
}

// An unset variable gives nullopt; a variable set to an empty value gives an empty string.
std::optional<QString> EnvironmentText(const char *Name)
{
    if (!qEnvironmentVariableIsSet(Name))
        return std::nullopt;
    return QFile::decodeName(qgetenv(Name));
}

bool MakeFifo(const QString &Path) { return ::mkfifo(Native(Path).constData(), 0600) == 0; }

// A non-blocking open for writing releases a reader blocked opening the FIFO, and the close then
// gives that reader end-of-file. With no reader, the open fails and nothing happens.
void WakeFifoReader(const QString &Path)
{
    const int Writer = ::open(Native(Path).constData(), O_WRONLY | O_NONBLOCK);
    if (Writer >= 0)
        ::close(Writer);
}

bool MakeLink(const QString &Target, const QString &At) { return QFile::link(Target, At); }

bool MakeHardLink(const QString &Target, const QString &At)
{
    return ::link(Native(Target).constData(), Native(At).constData()) == 0;
}

bool SetUnixMode(const QString &Path, unsigned Mode) { return ::chmod(Native(Path).constData(), Mode) == 0; }

unsigned UnixMode(const QString &Path)
{
    struct stat Info
    {
    };
    // The mask keeps the permission bits and the set-ID and sticky bits, and drops the file type.
    // A failed stat also gives 0, the same as mode 0.
    return ::stat(Native(Path).constData(), &Info) == 0 ? Info.st_mode & 07777 : 0;
}

// umask returns the previous mask, which the caller passes back in to restore it.
unsigned SetCreationMask(unsigned Mask) { return ::umask(Mask); }

bool GiveToAnotherUser(const QString &Path) { return ::chown(Native(Path).constData(), 4242, 4242) == 0; }

QString MissingFolderText() { return QString::fromLocal8Bit(std::strerror(ENOENT)); }

bool RunsAsAdministrator() { return ::geteuid() == 0; }

bool SetFileStuck(const QString &Path, bool Stuck)
{
    const int Handle = ::open(Native(Path).constData(), O_RDONLY);
    if (Handle < 0)
        return false;
    int Flags = 0;
    // The flags are read and then written back with only the immutable bit changed, so the file's
    // other flags stay.
    bool Done = ::ioctl(Handle, FS_IOC_GETFLAGS, &Flags) == 0;
    if (Done) {
        Flags = Stuck ? Flags | FS_IMMUTABLE_FL : Flags & ~FS_IMMUTABLE_FL;
        Done = ::ioctl(Handle, FS_IOC_SETFLAGS, &Flags) == 0;
    }
    ::close(Handle);
    return Done;
}

// The file is cut or grown to Length; growing fills with zero bytes.
bool SetFileLength(const QString &Path, qint64 Length) { return ::truncate(Native(Path).constData(), Length) == 0; }

bool ProcessIsRunning(qint64 Pid)
{
    QFile Stat(QStringLiteral("/proc/%1/stat").arg(Pid));
    if (Pid <= 0 || !Stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray Text = Stat.readAll();
    // The state letter follows ") " after the command name. The last ')' is used because the name
    // itself may contain one. For "12 (a)b) Z", the letter is Z, and a zombie counts as not
    // running.
    const qsizetype Close = Text.lastIndexOf(')');
    return Close >= 0 && Close + 2 < Text.size() && Text[Close + 2] != 'Z';
}

int OpenHandleCount()
{
    return static_cast<int>(
        QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size());
}

long PeakMemoryKiB()
{
    struct rusage Usage
    {
    };
    ::getrusage(RUSAGE_SELF, &Usage);
    // Linux reports ru_maxrss in kibibytes.
    return Usage.ru_maxrss;
}

TProcessLimit::TProcessLimit(TKind Kind, qint64 Bytes) : Kind(Kind)
{
    // Only the soft limit, rlim_cur, is changed; the hard limit stays. If the current limit cannot
    // be read, nothing changes.
    rlimit Limit{};
    if (::getrlimit(LimitResource(Kind), &Limit) != 0)
        return;
    Previous = static_cast<qint64>(Limit.rlim_cur);
    Limit.rlim_cur = static_cast<rlim_t>(Bytes);
    // Writing past the limit raises a signal that would end the test program; the write fails instead.
    if (Kind == TKind::FileSize)
        std::signal(SIGXFSZ, SIG_IGN);
    // setrlimit fails when Bytes is above the hard limit. Applied then stays false and the
    // destructor does nothing.
    Applied = ::setrlimit(LimitResource(Kind), &Limit) == 0;
}

TProcessLimit::~TProcessLimit()
{
    if (!Applied)
        return;
    // The hard limit is read again so that only the soft limit goes back to Previous. SIGXFSZ then
    // returns to its default action.
    rlimit Limit{};
    ::getrlimit(LimitResource(Kind), &Limit);
    Limit.rlim_cur = static_cast<rlim_t>(Previous);
    ::setrlimit(LimitResource(Kind), &Limit);
    if (Kind == TKind::FileSize)
        std::signal(SIGXFSZ, SIG_DFL);
}
