// The registry's change notice on Windows: RegNotifyChangeKeyValue on the keys of the settings
// the program follows, each signalling an event that Qt's event loop waits on. Nothing runs, no
// thread and no timer, while they stay as they are.

#include "Platform.Registry.h"
#include "Windows.RegistryApi.h"

#include <QCoreApplication>
#include <QMap>
#include <QPointer>
#include <QTimer>
#include <QWinEventNotifier>

#include <memory>
#include <vector>

namespace {

// The keys whose values the program follows while it runs: the light or dark app setting, the
// accent colour.
const QString WatchedKeys[] = {
    QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize"),
    QStringLiteral("Software\\Microsoft\\Windows\\DWM"),
};

// Settings are often written several at once: the listeners hear of a burst once, when it has
// been quiet this long.
constexpr int32_t QuietTime = 30;

class TRegistryWatch : public QObject
{
public:
    TRegistryWatch()
    {
        FQuiet.setSingleShot(true);
        FQuiet.setInterval(QuietTime);
        connect(&FQuiet, &QTimer::timeout, this, &TRegistryWatch::Notify);
        for (const QString &Key : WatchedKeys) {
            TKeyWatch &Entry = FKeys.emplace_back();
            Entry.Notice = std::make_unique<TRawRegistryNotice>(Key);
            if (!Entry.Notice->Event())
                continue;
            Entry.Notifier = std::make_unique<QWinEventNotifier>(Entry.Notice->Event());
            connect(Entry.Notifier.get(), &QWinEventNotifier::activated, this, [this, Notice = Entry.Notice.get()] {
                Notice->Arm();
                FQuiet.start();
            });
        }
    }

    int32_t Add(std::function<void()> Listener)
    {
        FListeners.insert(++FLastId, std::move(Listener));
        return FLastId;
    }
    void Remove(int32_t Id) { FListeners.remove(Id); }

private:
    void Notify()
    {
        for (const auto &Listener : QMap<int32_t, std::function<void()>>(FListeners))
            Listener();
    }

    struct TKeyWatch
    {
        std::unique_ptr<TRawRegistryNotice> Notice;
        std::unique_ptr<QWinEventNotifier> Notifier; // goes first: it waits on the notice's event
    };
    std::vector<TKeyWatch> FKeys;
    QTimer FQuiet;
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
