// The C library's fsync, fdatasync and write, with the test program's definitions in front: the
// platform's code, linked into the test program, calls these, which pass each call on to the
// library's own (the next definition of the name) unless a watch of this thread bends it.

#include "FileCallWatch.h"

#include <QFile>

#include <cerrno>
#include <dlfcn.h>
#include <string>
#include <unistd.h>

namespace {

thread_local TFileCallWatch *Watching = nullptr;

template <typename TFunction>
TFunction Next(const char *Name)
{
    return reinterpret_cast<TFunction>(::dlsym(RTLD_NEXT, Name));
}

void NoteFlushed(int Handle)
{
    if (!Watching)
        return;
    char Path[4096];
    const ssize_t Length = ::readlink(("/proc/self/fd/" + std::to_string(Handle)).c_str(), Path, sizeof Path);
    Watching->NoteFlushed(Length > 0 ? QFile::decodeName(QByteArray(Path, static_cast<qsizetype>(Length))) : QString());
}

} // namespace

TFileCallWatch::TFileCallWatch() { Watching = this; }

TFileCallWatch::~TFileCallWatch() { Watching = nullptr; }

extern "C" int fsync(int Handle)
{
    static const auto System = Next<int (*)(int)>("fsync");
    NoteFlushed(Handle);
    return System(Handle);
}

extern "C" int fdatasync(int Handle)
{
    static const auto System = Next<int (*)(int)>("fdatasync");
    NoteFlushed(Handle);
    return System(Handle);
}

extern "C" ssize_t write(int Handle, const void *Bytes, size_t Count)
{
    static const auto System = Next<ssize_t (*)(int, const void *, size_t)>("write");
    bool Fail = false;
    if (Watching && Watching->TakeNothing(Fail))
        return 0;
    if (Fail) {
        errno = EIO;
        return -1;
    }
    return System(Handle, Bytes, Count);
}
