#include "Pakvista.Settings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>

namespace {

const QString GeometryKey = QStringLiteral("MainWindow/Geometry");
const QString MaximizedKey = QStringLiteral("MainWindow/Maximized");
const QString DetailsWidthKey = QStringLiteral("MainWindow/DetailsWidth");
const QString HideFrameworksKey = QStringLiteral("List/HideFrameworks");
// How much of the title bar must lie on a screen for the window to count as reachable there.
constexpr int32_t ReachableTitleWidth = 100;

QSettings Store()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("pakvista"), QStringLiteral("pakvista"));
}

} // namespace

QString ArrangementFileName() { return Store().fileName(); }

std::optional<TWindowArrangement> LoadArrangement(QString *Problem)
{
    auto Refuse = [&](const QString &Why) -> std::optional<TWindowArrangement> {
        if (Problem)
            *Problem = QStringLiteral("%1 is ignored: %2.").arg(ArrangementFileName(), Why);
        return std::nullopt;
    };
    const QSettings Settings = Store();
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

void SaveArrangement(const TWindowArrangement &Arrangement)
{
    QSettings Settings = Store();
    Settings.setValue(GeometryKey, Arrangement.Geometry);
    Settings.setValue(MaximizedKey, Arrangement.Maximized);
    Settings.setValue(DetailsWidthKey, Arrangement.DetailsWidth);
}

bool LoadHideFrameworks()
{
    const QSettings Settings = Store();
    return Settings.status() == QSettings::NoError && Settings.value(HideFrameworksKey).toString().toLower() == QLatin1String("true");
}

void SaveHideFrameworks(bool Hide) { Store().setValue(HideFrameworksKey, Hide); }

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
