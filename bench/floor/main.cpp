// The least a Qt Widgets program does to show a window: bench/start-time.sh starts it beside
// Pakvista, built with the same Qt, as the floor of what a start costs on that system (under Wine,
// Wine's own part of it). With --screenshot FILE it saves the shown window and ends, as Pakvista
// does once its list is loaded.

#include <QApplication>
#include <QLabel>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication Qt(argc, argv);
    QLabel Window(QStringLiteral("Hello"));
    Window.resize(984, 661);
    Window.show();
    const QStringList Arguments = QApplication::arguments();
    const qsizetype Screenshot = Arguments.indexOf(QStringLiteral("--screenshot"));
    if (Screenshot > 0 && Screenshot + 1 < Arguments.size())
        QTimer::singleShot(0, &Window, [&] { QApplication::exit(Window.grab().save(Arguments[Screenshot + 1], "png") ? 0 : 1); });
    return QApplication::exec();
}
