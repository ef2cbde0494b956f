#include "Standin.Registry.h"

#include "Platform.Exceptions.h"
#include "Platform.Files.h"
#include "Platform.Registry.h"
#include "Standin.SystemRoot.h"

#include <QFile>

#include <atomic>
#include <ctime>
#include <mutex>
#include <sys/stat.h>

namespace {

std::atomic<int64_t> ParseCount{0};

// The file as last parsed: what identifies its version, and when it was read.
struct TParsedFile
{
    dev_t Device = 0;
    ino_t Inode = 0;
    off_t Size = -1;
    timespec Modified{};
    int64_t ReadAtNs = 0;
    QString Path;
    std::shared_ptr<const TRegistryHive> Hive;
};

std::mutex ParsedLock;
TParsedFile Parsed;

int64_t Nanoseconds(const timespec &T) { return static_cast<int64_t>(T.tv_sec) * 1000000000 + T.tv_nsec; }

int64_t NowNs()
{
    timespec Now{};
    clock_gettime(CLOCK_REALTIME, &Now);
    return Nanoseconds(Now);
}

// An edit within this long of the last read may not have changed the file's time yet (file
// times move in coarse steps): such a file is parsed again rather than trusted.
constexpr int64_t FileTimeUncertaintyNs = 1000000000;

// The hive of the registry file now; null when there is no readable registry file.
std::shared_ptr<const TRegistryHive> CurrentHive()
{
    const QString Path = RegistryFileName();
    struct stat Info
    {
    };
    if (::stat(QFile::encodeName(Path).constData(), &Info) != 0)
        return nullptr;
    {
        std::lock_guard Guard(ParsedLock);
        const bool Same = Parsed.Hive && Parsed.Path == Path && Parsed.Device == Info.st_dev && Parsed.Inode == Info.st_ino
                          && Parsed.Size == Info.st_size && Nanoseconds(Parsed.Modified) == Nanoseconds(Info.st_mtim)
                          && Nanoseconds(Info.st_mtim) + FileTimeUncertaintyNs < Parsed.ReadAtNs;
        if (Same)
            return Parsed.Hive;
    }
    const int64_t ReadAt = NowNs();
    QStringList Lines;
    try {
        Lines = LoadStringsFromFile(Path, nullptr, MaxRegistryFileSize);
    } catch (const EInOutError &) {
        return nullptr; // unreadable or refused: every key is missing
    }
    auto Hive = std::make_shared<const TRegistryHive>(ParseRegistryText(Lines));
    ++ParseCount;
    std::lock_guard Guard(ParsedLock);
    Parsed = TParsedFile{Info.st_dev, Info.st_ino, Info.st_size, Info.st_mtim, ReadAt, Path, Hive};
    return Hive;
}

} // namespace

QString RegistryFileName() { return SystemRootPath() + QStringLiteral("/registry.reg"); }

int64_t RegistryParseCount() { return ParseCount; }

std::shared_ptr<const TRegistryKey> ReadRegistryKey(HKEY Root, const QString &Key)
{
    std::shared_ptr<const TRegistryHive> Hive = CurrentHive();
    if (!Hive)
        return nullptr; // no registry file: every key is missing
    const TRegistryKey *Found = Hive->Find(RegistryKeyPath(Root, Key));
    // The key keeps the whole hive alive while it is used.
    return Found ? std::shared_ptr<const TRegistryKey>(Hive, Found) : nullptr;
}
