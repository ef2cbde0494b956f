#include "Pakvista.Settings.h"

#include "Platform.Files.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

namespace {

const QString GeometryKey = QStringLiteral("MainWindow/Geometry");
const QString MaximizedKey = QStringLiteral("MainWindow/Maximized");
const QString DetailsWidthKey = QStringLiteral("MainWindow/DetailsWidth");
const QString HideFrameworksKey = QStringLiteral("List/HideFrameworks");
const QString SortKeyKey = QStringLiteral("List/SortBy");
const QString SortDescendingKey = QStringLiteral("List/SortDescending");
// How much of the title bar must lie on a screen for the window to count as reachable there.
constexpr int32_t ReachableTitleWidth = 100;

// A settings file holds a few short lines; anything much larger is not one.
constexpr qint64 MaxSettingsFileSize = 1024 * 1024;

// The settings the file holds, in a copy of their own that QSettings reads and writes: QSettings
// would open the file itself, and a FIFO in its place would hold the start for good, a link
// there would be followed. Only a regular file (or none) is read, and only then written back,
// as a file made anew in its place.
class TSettingsFile
{
public:
    TSettingsFile()
    {
        const QString File = ArrangementFileName();
        QByteArray Bytes;
        switch (EntryKind(File)) {
        case TEntryKind::None:
            break;
        case TEntryKind::File:
            try {
                Bytes = ReadFileBytes(File, -1, MaxSettingsFileSize, TLinks::Refuse);
            } catch (const EInOutError &E) {
                Refused = E.Message;
            }
            break;
        case TEntryKind::Link:
            Refused = QStringLiteral("it is a link, and settings are kept only in a file of their own");
            break;
        case TEntryKind::Folder:
        case TEntryKind::Other:
            Refused = QStringLiteral("it is not a regular file");
            break;
        }
        const QString Copy = FFolder.filePath(QStringLiteral("pakvista.ini"));
        QFile Out(Copy);
        if (Out.open(QIODevice::WriteOnly))
            Out.write(Bytes);
        Out.close();
        FSettings = std::make_unique<QSettings>(Copy, QSettings::IniFormat);
    }

    QSettings &Settings() { return *FSettings; }
    // Why the file is not read (nor written); empty when it is.
    QString Refused;

    // Puts the settings in the file's place; says why not when it cannot.
    void Save(QString *Problem)
    {
        const QString File = ArrangementFileName();
        auto Say = [&](const QString &Why) {
            if (Problem)
                *Problem = QStringLiteral("%1 is not written: %2.").arg(File, Why);
        };
        if (!Refused.isEmpty())
            return Say(Refused);
        FSettings->sync();
        QFile Copy(FSettings->fileName());
        if (!Copy.open(QIODevice::ReadOnly))
            return Say(Copy.errorString());
        const QByteArray Bytes = Copy.readAll();
        QDir().mkpath(QFileInfo(File).absolutePath());
        try {
            WriteFileAnew(File, Bytes, TFileAccess::Private);
        } catch (const EInOutError &E) {
            Say(E.Message);
        }
    }

private:
    QTemporaryDir FFolder; // the user's own
    std::unique_ptr<QSettings> FSettings;
};

} // namespace

QString ArrangementFileName()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/pakvista/pakvista.ini");
}

std::optional<TWindowArrangement> LoadArrangement(QString *Problem)
{
    auto Refuse = [&](const QString &Why) -> std::optional<TWindowArrangement> {
        if (Problem)
            *Problem = QStringLiteral("%1 is ignored: %2.").arg(ArrangementFileName(), Why);
        return std::nullopt;
    };
    TSettingsFile File;
    if (!File.Refused.isEmpty())
        return Refuse(File.Refused);
    const QSettings &Settings = File.Settings();
    if (Settings.status() != QSettings::NoError)
        return Refuse(QStringLiteral("it cannot be read as settings"));
    if (!Settings.contains(GeometryKey))
        return std::nullopt; // nothing saved yet: nothing to say
    const QVariant Geometry = Settings.value(GeometryKey), Maximized = Settings.value(MaximizedKey, false),
                   Width = Settings.value(DetailsWidthKey, 0);
    bool WidthIsNumber = false;
    TWindowArrangement Arrangement;
    Arrangement.Geometry = Geometry.toRect();
    Arrangement.DetailsWidth = Width.toInt(&WidthIsNumber);
    const QString Flag = Maximized.toString().toLower();
    if (Geometry.typeId() != QMetaType::QRect || Arrangement.Geometry.width() <= 0 || Arrangement.Geometry.height() <= 0
        || !WidthIsNumber || Arrangement.DetailsWidth < 0 || (Flag != QLatin1String("true") && Flag != QLatin1String("false")))
        return Refuse(QStringLiteral("its window settings are not of their kinds"));
    Arrangement.Maximized = Flag == QLatin1String("true");
    return Arrangement;
}

void SaveArrangement(const TWindowArrangement &Arrangement, QString *Problem)
{
    TSettingsFile File;
    File.Settings().setValue(GeometryKey, Arrangement.Geometry);
    File.Settings().setValue(MaximizedKey, Arrangement.Maximized);
    File.Settings().setValue(DetailsWidthKey, Arrangement.DetailsWidth);
    File.Save(Problem);
}

bool LoadHideFrameworks()
{
    TSettingsFile File;
    return File.Refused.isEmpty() && File.Settings().status() == QSettings::NoError
           && File.Settings().value(HideFrameworksKey).toString().toLower() == QLatin1String("true");
}

void SaveHideFrameworks(bool Hide, QString *Problem)
{
    TSettingsFile File;
    File.Settings().setValue(HideFrameworksKey, Hide);
    File.Save(Problem);
}

TSortOrder LoadSortOrder()
{
    TSettingsFile File;
    TSortOrder Order;
    if (!File.Refused.isEmpty() || File.Settings().status() != QSettings::NoError)
        return Order;
    const QString Name = File.Settings().value(SortKeyKey).toString();
    for (const TSortKeyInfo &Info : SortKeys)
        if (Name == QLatin1String(Info.SettingName))
            Order.Key = Info.Key;
    Order.Descending = File.Settings().value(SortDescendingKey).toString().toLower() == QLatin1String("true");
    return Order;
}

void SaveSortOrder(const TSortOrder &Order, QString *Problem)
{
    TSettingsFile File;
    File.Settings().setValue(SortKeyKey, QLatin1String(SortKeyInfo(Order.Key).SettingName));
    File.Settings().setValue(SortDescendingKey, Order.Descending);
    File.Save(Problem);
}

bool IsOnAScreen(const QRect &Geometry, int32_t TitleBarHeight)
{
    const QRect TitleBar(Geometry.topLeft(), QSize(Geometry.width(), std::max(TitleBarHeight, 1)));
    for (const QScreen *Screen : QGuiApplication::screens()) {
        const QRect Shown = TitleBar.intersected(Screen->availableGeometry());
        if (Shown.width() >= std::min(ReachableTitleWidth, TitleBar.width()) && Shown.height() > 0)
            return true;
    }
    return false;
}
