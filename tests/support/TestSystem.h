#pragma once
// What tests make of the system beneath the program that only some systems have: FIFOs, Unix
// modes and owners, files their owner cannot remove, limits on a process. Each says whether it
// could, so a test that needs one can skip with the reason where it cannot.

#include <QString>
#include <QtGlobal>

#include <optional>

// Sets an environment variable of this process, and of the children it starts, to Value with every
// character kept (on Windows the wide environment; the narrow one holds only what the code page
// can); unsets it for no value.
void SetEnvironmentText(const char *Name, const std::optional<QString> &Value);

// The variable's value; none when it is not set.
std::optional<QString> EnvironmentText(const char *Name);

// A FIFO at Path (none on Windows).
bool MakeFifo(const QString &Path);

// Unblocks a reader waiting on the FIFO at Path, by opening it for writing once.
void WakeFifoReader(const QString &Path);

// A link at At to Target, as the system makes one (a symbolic link on Windows too, never a
// shortcut file).
bool MakeLink(const QString &Target, const QString &At);

// A second name At for the file at Target.
bool MakeHardLink(const QString &Target, const QString &At);

// Sets the Unix mode of Path (nothing on Windows, where an access list takes its place).
bool SetUnixMode(const QString &Path, unsigned Mode);

// The Unix mode of Path; 0 where it has none.
unsigned UnixMode(const QString &Path);

// Sets the mask of the modes new files are made without; the previous mask.
unsigned SetCreationMask(unsigned Mask);

// Gives Path to a user other than this one; needs the administrator.
bool GiveToAnotherUser(const QString &Path);

// The system's own words for a path whose folder is not there, as the program passes them on.
QString MissingFolderText();

// Whether this process runs as the administrator (root), who may remove what others may not.
bool RunsAsAdministrator();

// Makes the file at Path one its owner cannot remove (immutable on Linux, held open without
// delete sharing on Windows) or removable again.
bool SetFileStuck(const QString &Path, bool Stuck);

// Sets the length of the file at Path, making a sparse file where it grows.
bool SetFileLength(const QString &Path, qint64 Length);

// Whether the process of that number runs: one that has ended (a zombie that its parent has not
// waited for among them) does not.
bool ProcessIsRunning(qint64 Pid);

// How many handles this process holds open (file descriptors on Linux).
int OpenHandleCount();

// The most memory this process has held at once, in KiB.
long PeakMemoryKiB();

// Whether that figure says anything: under AddressSanitizer the sanitizer's shadow memory is most of it.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool MemoryIsMeasurable = false;
#else
constexpr bool MemoryIsMeasurable = true;
#endif

// A limit on this process for as long as the object lives: on the size of a file it writes, or on
// its address space. Active() says whether the system took it.
class TProcessLimit
{
public:
    enum class TKind { FileSize, AddressSpace };
    TProcessLimit(TKind Kind, qint64 Bytes);
    ~TProcessLimit();
    TProcessLimit(const TProcessLimit &) = delete;
    TProcessLimit &operator=(const TProcessLimit &) = delete;
    bool Active() const { return Applied; }

private:
    TKind Kind;
    qint64 Previous = 0;
    bool Applied = false;
};
