// pakvista-demo-system demo DIR          writes the demo system root into DIR
// pakvista-demo-system synthetic DIR N   writes a store of N synthetic packages into DIR

#include "DemoPackages.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen"); // logos are drawn without a display
    QGuiApplication App(argc, argv);
    const QStringList Arguments = App.arguments();
    if (Arguments.size() == 3 && Arguments[1] == QLatin1String("demo")) {
        WriteDemoSystem(Arguments[2]);
        return 0;
    }
    bool Ok = false;
    const int Count = Arguments.size() == 4 ? Arguments[3].toInt(&Ok) : 0;
    if (Arguments.size() == 4 && Arguments[1] == QLatin1String("synthetic") && Ok && Count >= 0) {
        WriteSyntheticStore(Arguments[2], Count);
        return 0;
    }
    std::fputs("usage: pakvista-demo-system demo DIR | synthetic DIR COUNT\n", stderr);
    return 2;
}
