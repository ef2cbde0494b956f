// The registry's change notice on this system: the registry file is watched through the file
// system's own notices (inotify), so nothing runs while the file stays as it is.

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
    // is replaced or made anew shows up.
    void Follow()
    {
        const QString File = RegistryFileName();
        if (File != FFile) {
            if (!FWatcher.files().isEmpty())
                FWatcher.removePaths(FWatcher.files());
            if (!FWatcher.directories().isEmpty())
                FWatcher.removePaths(FWatcher.directories());
            FFile = File;
            const QString Folder = QFileInfo(File).absolutePath();
            if (QFileInfo(Folder).isDir())
                FWatcher.addPath(Folder);
        }
        if (!FWatcher.files().contains(FFile) && QFileInfo::exists(FFile))
            FWatcher.addPath(FFile); // also again after a replaced file dropped out of the watch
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
