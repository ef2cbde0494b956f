#pragma once
// Background threads with a synchronous call onto the user-interface thread.

#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class TThread
{
public:
    explicit TThread(bool CreateSuspended = true);
    virtual ~TThread();
    TThread(const TThread &) = delete;
    TThread &operator=(const TThread &) = delete;

    void Start();
    // Asks the thread to stop; Execute decides whether it looks at Terminated.
    void Terminate() { FTerminated = true; }
    bool Terminated() const { return FTerminated; }
    // Waits until Execute has returned; on the user-interface thread, synchronised calls of
    // the thread keep running meanwhile.
    void WaitFor();
    bool Started() const { return FStarted; }
    bool Finished() const { return FFinished; }
    // The object deletes itself (on the user-interface thread) once Execute has returned.
    bool FreeOnTerminate = false;

    // Runs Call on the user-interface thread and waits for it; directly when already there.
    // An exception thrown by Call is raised again in the calling thread.
    static void Synchronize(const std::function<void()> &Call);
    static bool IsMainThread();

protected:
    virtual void Execute() = 0;

private:
    void Run();

    std::thread FThread;
    std::atomic<bool> FStarted{false}, FFinished{false}, FTerminated{false};
    std::mutex FLock;
    std::condition_variable FFinishedSignal;
};

// Runs the synchronised calls that are waiting; the message loop does this by itself.
void CheckSynchronize();

// Waits, serving their synchronised calls, until every started thread has ended; the
// application does this before it goes, so no thread outlives it.
void WaitForAllThreads();

// Sleeps the calling thread.
void Sleep(uint32_t Milliseconds);
