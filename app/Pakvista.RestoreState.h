#pragma once
// Whether a removed package can be brought back, worked out for the rows of the History window as
// they are shown: the disk is asked (is the package's manifest still in its install folder?) on a
// thread of its own, and only for the rows that are seen, never for a whole long history at once.

#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

// A removal as the history keeps it: what came back needs its identity and where its files were.
struct TRemovedPackage
{
    QString FullName, InstallLocation, FamilyName; // FullName empty: no removal that went
    bool StoreSigned = false;                      // from the Microsoft Store, which has a page for it
};

enum class TRestoreState {
    rsNotWorkedOut, // not asked for yet, or on its way
    rsNotARemoval,  // nothing to bring back
    rsInstalled,    // installed again since
    rsRestorable,   // Windows still keeps its files (another user has it, or it is provisioned)
    rsInStore,      // its files are gone; the Microsoft Store has it
    rsGone          // its files are gone, and no Store page is known
};

// The state of one removed package, from whether it is installed now and whether its manifest is
// still where it was installed.
TRestoreState RestoreStateOf(const TRemovedPackage &Package, bool Installed, bool ManifestKept);

// The manifest a removed package is registered again from.
QString RemovedManifest(const TRemovedPackage &Package);

class TRestoreStates
{
public:
    // Packages: one per row of the history. Installed: the full names installed now. WorkedOut
    // runs on the user-interface thread with the rows whose states came in.
    TRestoreStates(QList<TRemovedPackage> Packages, const QStringList &Installed,
                   std::function<void(const QList<int32_t> &Rows)> WorkedOut);
    ~TRestoreStates(); // waits for the disk's answer under way, if any, and drops the rest
    TRestoreStates(const TRestoreStates &) = delete;
    TRestoreStates &operator=(const TRestoreStates &) = delete;

    const TRemovedPackage &Package(int32_t Row) const { return FPackages[Row]; }
    TRestoreState State(int32_t Row) const { return FStates[Row]; }
    // Asks for a row's state: at once where no disk is needed, else on the thread.
    void Want(int32_t Row);
    // A package installed again (restored): its rows are worked out anew when wanted.
    void SetInstalled(const QString &FullName);

private:
    class TWorker;
    void Arrived(const QList<QPair<int32_t, TRestoreState>> &States);

    QList<TRemovedPackage> FPackages;
    QList<TRestoreState> FStates;
    QList<bool> FAsked;
    QSet<QString> FInstalled; // case-folded, as Windows compares identities
    std::function<void(const QList<int32_t> &)> FWorkedOut;
    std::unique_ptr<TWorker> FWorker;
};
