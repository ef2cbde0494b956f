// pakvista-keeper PROGRAM [ARGUMENT...]: runs PROGRAM and keeps everything it starts together, as
// a job object does on Windows. Whatever PROGRAM's processes leave behind comes back to the keeper
// (it is their subreaper), even a process that left PROGRAM's process group or session; when
// PROGRAM exits, or the keeper is asked to end (SIGTERM, which it also gets when the thread that
// started it ends), every process left below it is ended, and the keeper exits as PROGRAM did
// (ended by SIGKILL when it was asked to end). PROGRAM ends when the keeper does.
//
// The program starts PowerShell through it on Linux; it needs nothing but the C library.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int CannotRun = 127; // what a shell answers for a program it cannot run

// The processes whose parent is this one, as /proc tells.
std::vector<pid_t> Children()
{
    std::vector<pid_t> Found;
    const pid_t Self = ::getpid();
    DIR *Processes = ::opendir("/proc");
    if (!Processes)
        return Found;
    while (const dirent *Entry = ::readdir(Processes)) {
        char *End = nullptr;
        const long Pid = std::strtol(Entry->d_name, &End, 10);
        if (Pid <= 0 || *End != '\0')
            continue;
        char Path[64];
        std::snprintf(Path, sizeof Path, "/proc/%ld/stat", Pid);
        const int Stat = ::open(Path, O_RDONLY | O_CLOEXEC);
        if (Stat < 0)
            continue;
        char Text[512];
        const ssize_t Length = ::read(Stat, Text, sizeof Text - 1);
        ::close(Stat);
        if (Length <= 0)
            continue;
        Text[Length] = '\0';
        // "pid (name) state ppid ...": the name may hold anything, so the last ')' ends it.
        const char *Close = std::strrchr(Text, ')');
        char State = 0;
        long Parent = 0;
        if (Close && std::sscanf(Close + 1, " %c %ld", &State, &Parent) == 2 && Parent == Self)
            Found.push_back(static_cast<pid_t>(Pid));
    }
    ::closedir(Processes);
    return Found;
}

// Ends every process below this one. What a dying process leaves comes to this one, and is
// ended in the next round; it is over when no child is left. Program's status goes to Status
// when it is among them.
void EndEverything(pid_t Program, int &Status, bool &ProgramEnded)
{
    for (;;) {
        for (const pid_t Child : Children())
            ::kill(Child, SIGKILL);
        int Ended = 0;
        const pid_t Gone = ::waitpid(-1, &Ended, 0);
        if (Gone < 0 && errno == ECHILD)
            return;
        if (Gone == Program && !ProgramEnded) {
            Status = Ended;
            ProgramEnded = true;
        }
    }
}

// Exits as a process that ended with Status did.
[[noreturn]] void ExitAs(int Status)
{
    if (WIFEXITED(Status))
        std::_Exit(WEXITSTATUS(Status));
    const int Signal = WIFSIGNALED(Status) ? WTERMSIG(Status) : SIGKILL;
    const rlimit NoCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &NoCore);
    std::signal(Signal, SIG_DFL);
    sigset_t Only;
    sigemptyset(&Only);
    sigaddset(&Only, Signal);
    ::sigprocmask(SIG_UNBLOCK, &Only, nullptr);
    ::kill(::getpid(), Signal);
    std::_Exit(128 + Signal);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fputs("usage: pakvista-keeper PROGRAM [ARGUMENT...]\n", stderr);
        return CannotRun;
    }
    // The signals it waits for are taken when it asks, never by a handler; SIGCHLD must not be
    // ignored (then children would go unseen).
    std::signal(SIGCHLD, SIG_DFL);
    sigset_t Watched, Before;
    sigemptyset(&Watched);
    for (const int Signal : {SIGCHLD, SIGTERM, SIGHUP, SIGINT})
        sigaddset(&Watched, Signal);
    ::sigprocmask(SIG_BLOCK, &Watched, &Before);
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);

    const pid_t Keeper = ::getpid();
    const pid_t Program = ::fork();
    if (Program < 0) {
        std::fprintf(stderr, "pakvista-keeper: cannot start %s: %s\n", argv[1], std::strerror(errno));
        return CannotRun;
    }
    if (Program == 0) {
        // It ends with the keeper, whatever ends the keeper.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != Keeper)
            std::_Exit(CannotRun);
        ::sigprocmask(SIG_SETMASK, &Before, nullptr);
        ::execv(argv[1], argv + 1);
        std::fprintf(stderr, "%s: %s\n", argv[1], std::strerror(errno));
        std::_Exit(CannotRun);
    }

    // The keeper holds none of the program's streams, so their ends are seen when the program's
    // processes have gone.
    const int Nowhere = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (Nowhere >= 0)
        for (const int Stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
            ::dup2(Nowhere, Stream);

    int Status = 0;
    bool ProgramEnded = false;
    while (!ProgramEnded) {
        siginfo_t Info;
        const int Signal = ::sigwaitinfo(&Watched, &Info);
        if (Signal < 0)
            continue;
        if (Signal != SIGCHLD)
            break; // asked to end
        for (int Ended = 0;;) {
            const pid_t Gone = ::waitpid(-1, &Ended, WNOHANG);
            if (Gone <= 0)
                break;
            if (Gone == Program) {
                Status = Ended;
                ProgramEnded = true;
            }
        }
    }
    const bool Asked = !ProgramEnded;
    EndEverything(Program, Status, ProgramEnded);
    ExitAs(Asked ? W_EXITCODE(0, SIGKILL) : Status);
}
