#include "Toolkit.Threads.h"

#include "Platform.Process.h"

#include <QCoreApplication>
#include <QThread>

#include <chrono>
#include <deque>
#include <exception>

namespace {

struct TSyncCall
{
    const std::function<void()> *Call;
    std::exception_ptr Error;
    bool Done = false;
};

// Wakes the user-interface thread for the waiting calls. The event goes ahead of the events
// already queued (paints, timers): another thread is waiting on it.
class TSyncWaker : public QObject
{
public:
    static constexpr QEvent::Type WakeEvent = QEvent::Type(QEvent::User + 0x5359);
    bool event(QEvent *Event) override
    {
        if (Event->type() != WakeEvent)
            return QObject::event(Event);
        CheckSynchronize();
        return true;
    }
};

void WakeUserInterfaceThread()
{
    static TSyncWaker *Waker = [] {
        auto *W = new TSyncWaker;
        W->moveToThread(QCoreApplication::instance()->thread());
        return W;
    }();
    QCoreApplication::postEvent(Waker, new QEvent(TSyncWaker::WakeEvent), Qt::HighEventPriority);
}

std::mutex SyncLock;
std::condition_variable SyncDone;
std::deque<TSyncCall *> SyncQueue;
std::atomic<int> RunningThreads{0};

} // namespace

bool TThread::IsMainThread()
{
    const QCoreApplication *App = QCoreApplication::instance();
    return !App || QThread::currentThread() == App->thread();
}

void CheckSynchronize()
{
    for (;;) {
        TSyncCall *Next = nullptr;
        {
            std::lock_guard Guard(SyncLock);
            if (SyncQueue.empty())
                return;
            Next = SyncQueue.front();
            SyncQueue.pop_front();
        }
        try {
            (*Next->Call)();
        } catch (...) {
            Next->Error = std::current_exception();
        }
        {
            std::lock_guard Guard(SyncLock);
            Next->Done = true;
        }
        SyncDone.notify_all();
    }
}

void TThread::Synchronize(const std::function<void()> &Call)
{
    if (IsMainThread()) {
        Call();
        return;
    }
    TSyncCall Pending{&Call, nullptr, false};
    {
        std::lock_guard Guard(SyncLock);
        SyncQueue.push_back(&Pending);
    }
    WakeUserInterfaceThread();
    std::unique_lock Guard(SyncLock);
    SyncDone.wait(Guard, [&] { return Pending.Done; });
    if (Pending.Error)
        std::rethrow_exception(Pending.Error);
}

void WaitForAllThreads()
{
    while (RunningThreads > 0) {
        CheckSynchronize();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    QCoreApplication::sendPostedEvents(); // threads that free themselves do it now
    CheckSynchronize();
}

void Sleep(uint32_t Milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(Milliseconds)); }

TThread::TThread(bool CreateSuspended)
{
    if (!CreateSuspended)
        Start();
}

TThread::~TThread()
{
    if (FThread.joinable()) {
        if (std::this_thread::get_id() == FThread.get_id())
            FThread.detach();
        else
            FThread.join();
    }
}

void TThread::Start()
{
    if (FStarted.exchange(true))
        return;
    ++RunningThreads;
    FThread = std::thread([this] { Run(); });
}

void TThread::Run()
{
    SetThreadStopFlag(&FTerminated); // a child process the thread waits on ends when it is stopped
    try {
        Execute();
    } catch (...) {
        // An error that ends the thread has nobody to go to; the thread just ends.
    }
    const bool FreeMe = FreeOnTerminate;
    {
        std::lock_guard Guard(FLock);
        FFinished = true;
    }
    FFinishedSignal.notify_all();
    if (FreeMe)
        QMetaObject::invokeMethod(QCoreApplication::instance(), [this] { delete this; }, Qt::QueuedConnection);
    --RunningThreads; // after the deletion is queued, so waiting for all threads sees it

}

void TThread::WaitFor()
{
    if (!FStarted)
        return;
    if (IsMainThread()) {
        // The thread may be waiting for a synchronised call: keep serving them.
        for (;;) {
            CheckSynchronize();
            std::unique_lock Guard(FLock);
            if (FFinishedSignal.wait_for(Guard, std::chrono::milliseconds(2), [this] { return FFinished.load(); }))
                break;
        }
    } else {
        std::unique_lock Guard(FLock);
        FFinishedSignal.wait(Guard, [this] { return FFinished.load(); });
    }
    if (FThread.joinable())
        FThread.join();
}
