// The registry's change notice on this system: the registry file is watched through the file
// system's own notices (inotify), so nothing runs while the file stays as it is; a system root
// made after the watch began is found when it appears.

#include "Platform.Registry.h"
#include "Standin.Registry.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QMap>
#include <QPointer>
#include <QTimer>

namespace {

// Editors and scripts write a file in several steps (truncate, write, rename into place): the
// listeners hear of a burst once, when it has been quiet this long.
constexpr int32_t QuietTime = 30;

class TRegistryWatch : public QObject
{
public:
    TRegistryWatch()
    {
        FQuiet.setSingleShot(true);
        FQuiet.setInterval(QuietTime);
        connect(&FWatcher, &QFileSystemWatcher::fileChanged, this, &TRegistryWatch::Changed);
        connect(&FWatcher, &QFileSystemWatcher::directoryChanged, this, &TRegistryWatch::Changed);
        connect(&FQuiet, &QTimer::timeout, this, &TRegistryWatch::Notify);
    }

    int32_t Add(std::function<void()> Listener)
    {
        Follow();
        FListeners.insert(++FLastId, std::move(Listener));
        return FLastId;
    }
    void Remove(int32_t Id) { FListeners.remove(Id); }

private:
    // Watches the registry file of the system root in force, and its folder, where a file that
    // is replaced or made anew shows up. Where that folder is not there yet (a first start makes
    // the system root later), the nearest folder above it that is, to see it made; each change
    // there follows it one step further down.
    void Follow()
    {
        FFile = RegistryFileName();
        QString Folder = QFileInfo(FFile).absolutePath();
        while (!QFileInfo(Folder).isDir()) {
            const QString Above = QFileInfo(Folder).absolutePath();
            if (Above == Folder)
                break;
            Folder = Above;
        }
        QStringList Wanted{Folder};
        if (QFileInfo::exists(FFile))
            Wanted.append(FFile); // also again after a replaced file dropped out of the watch
        QStringList Gone;
        for (const QString &Watched : FWatcher.files() + FWatcher.directories())
            if (!Wanted.contains(Watched))
                Gone.append(Watched);
        if (!Gone.isEmpty())
            FWatcher.removePaths(Gone);
        for (const QString &Path : Wanted)
            if (!FWatcher.files().contains(Path) && !FWatcher.directories().contains(Path) && QFileInfo::exists(Path))
                FWatcher.addPath(Path);
    }

    void Changed()
    {
        Follow();
        FQuiet.start();
    }

    void Notify()
    {
        for (const auto &Listener : QMap<int32_t, std::function<void()>>(FListeners))
            Listener();
    }

    QFileSystemWatcher FWatcher;
    QTimer FQuiet;
    QString FFile;
    QMap<int32_t, std::function<void()>> FListeners;
    int32_t FLastId = 0;
};

// The one watch, made on first use and gone with the application object.
TRegistryWatch &Watch()
{
    static QPointer<TRegistryWatch> Instance;
    if (!Instance) {
        Instance = new TRegistryWatch;
        Instance->setParent(QCoreApplication::instance());
    }
    return *Instance;
}

} // namespace

int32_t AddRegistryChangeListener(std::function<void()> Listener) { return Watch().Add(std::move(Listener)); }

void RemoveRegistryChangeListener(int32_t Id) { Watch().Remove(Id); }
