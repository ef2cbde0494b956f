/*
 * Works out, row by row and on demand, whether each removed package can be restored.
 * RestoreStateOf decides from two facts. TRestoreStates settles in Want whatever needs no disk and
 * queues the other rows to a worker thread. The worker drains its queue in batches, checks each
 * manifest, and passes the results through Synchronize to Arrived, which stores them and calls
 * WorkedOut. The worker's queue is guarded by FLock.
 */
#include "Pakvista.RestoreState.h"

#include "Platform.Files.h"
#include "Tesk.UWP.h"
#include "Toolkit.Threads.h"

#include <condition_variable>
#include <mutex>

// The checks run in priority order: no identity, installed again, files kept, and only then the
// Store. A Store-signed package that has a family name and a kept manifest is therefore
// rsRestorable, not rsInStore.
TRestoreState RestoreStateOf(const TRemovedPackage &Package, bool Installed, bool ManifestKept)
{
    if (Package.FullName.isEmpty())
        return TRestoreState::rsNotARemoval;
    if (Installed)
        return TRestoreState::rsInstalled;
    if (ManifestKept)
        return TRestoreState::rsRestorable;
    return Package.StoreSigned && !Package.FamilyName.isEmpty() ? TRestoreState::rsInStore : TRestoreState::rsGone;
}

QString RemovedManifest(const TRemovedPackage &Package)
{
    TAppPackage P;
    P.InstallLocation = Package.InstallLocation;
    return P.GetManifestLocation();
}

// Asks the disk for the rows asked for, a batch at a time, and hands each batch's states over.
class TRestoreStates::TWorker : public TThread
{
public:
    // Created suspended; the owner calls Start only after its own lists are filled.
    explicit TWorker(TRestoreStates *Owner) : TThread(true), FOwner(Owner) {}

    void Ask(int32_t Row, TRemovedPackage Package)
    {
        {
            const std::lock_guard<std::mutex> Lock(FLock);
            FAsked.append({Row, std::move(Package)});
        }
        FWake.notify_one();
    }
    void Stop()
    {
        Terminate();
        {
            // Taking the lock between Terminate and notify means the worker has either not yet
            // checked its predicate, and will see Terminated, or is already waiting, and gets the
            // notify. So the wake-up cannot be lost.
            const std::lock_guard<std::mutex> Lock(FLock); // the worker sees it before it waits again
        }
        FWake.notify_one();
        WaitFor();
    }

protected:
    void Execute() override
    {
        while (!Terminated()) {
            QList<QPair<int32_t, TRemovedPackage>> Batch;
            {
                std::unique_lock<std::mutex> Lock(FLock);
                FWake.wait(Lock, [this] { return Terminated() || !FAsked.isEmpty(); });
                // Swapping takes the whole queue in one step under the lock, so rows asked for
                // meanwhile go into the next batch.
                Batch.swap(FAsked);
            }
            QList<QPair<int32_t, TRestoreState>> States;
            for (const auto &[Row, Package] : std::as_const(Batch)) {
                if (Terminated())
                    return;
                const bool Kept = !Package.InstallLocation.isEmpty() && FileExists(RemovedManifest(Package));
                States.append({Row, RestoreStateOf(Package, false, Kept)});
            }
            if (!Terminated() && !States.isEmpty())
                Synchronize([this, &States] { FOwner->Arrived(States); });
        }
    }

private:
    TRestoreStates *FOwner;
    std::mutex FLock;
    std::condition_variable FWake;
    QList<QPair<int32_t, TRemovedPackage>> FAsked;
};

TRestoreStates::TRestoreStates(QList<TRemovedPackage> Packages, const QStringList &Installed,
                               std::function<void(const QList<int32_t> &Rows)> WorkedOut)
    : FPackages(std::move(Packages)), FWorkedOut(std::move(WorkedOut)), FWorker(std::make_unique<TWorker>(this))
{
    // Every row starts not worked out and not asked for; a row number is an index into FPackages
    // throughout.
    FStates.fill(TRestoreState::rsNotWorkedOut, FPackages.size());
    FAsked.fill(false, FPackages.size());
    for (const QString &FullName : Installed)
        FInstalled.insert(FullName.toCaseFolded());
    FWorker->Start();
}

// Stop sets Terminated, wakes the worker and waits for it; rows still queued are never checked.
TRestoreStates::~TRestoreStates() { FWorker->Stop(); }

void TRestoreStates::Want(int32_t Row)
{
    if (Row < 0 || Row >= FPackages.size() || FAsked[Row])
        return;
    FAsked[Row] = true;
    const TRemovedPackage &Package = FPackages[Row];
    // What needs no disk is known at once.
    if (Package.FullName.isEmpty() || FInstalled.contains(Package.FullName.toCaseFolded()) || Package.InstallLocation.isEmpty()) {
        FStates[Row] = RestoreStateOf(Package, FInstalled.contains(Package.FullName.toCaseFolded()), false);
        return;
    }
    FWorker->Ask(Row, Package);
}

void TRestoreStates::SetInstalled(const QString &FullName)
{
    const QString Folded = FullName.toCaseFolded();
    FInstalled.insert(Folded);
    for (int32_t Row = 0; Row < FPackages.size(); ++Row)
        if (FPackages[Row].FullName.toCaseFolded() == Folded) {
            // Clearing FAsked lets the next Want ask again, and that Want finds the name in
            // FInstalled and sets rsInstalled at once. Any answer for this row still on its way is
            // then dropped by Arrived.
            FAsked[Row] = false;
            FStates[Row] = TRestoreState::rsNotWorkedOut;
        }
}

void TRestoreStates::Arrived(const QList<QPair<int32_t, TRestoreState>> &States)
{
    if (FWorker->Terminated())
        return; // served while the owner waits for the thread to end: nobody to tell
    QList<int32_t> Rows;
    for (const auto &[Row, State] : States)
        if (FAsked[Row] && FStates[Row] == TRestoreState::rsNotWorkedOut) {
            FStates[Row] = State;
            Rows.append(Row);
        }
    if (FWorkedOut && !Rows.isEmpty())
        FWorkedOut(Rows);
}
