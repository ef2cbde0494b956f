// The main of test programs that use windows: an offscreen application and the toolkit's
// application object around the tests.

#include "Toolkit.Application.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // What windows remember goes to a folder of the run's own, never the user's (programs the
    // tests start inherit it).
    QTemporaryDir Configuration;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(Configuration.path()));
    // And what they record (the history of removals, exports and launches).
    QTemporaryDir Data;
    qputenv("XDG_DATA_HOME", QFile::encodeName(Data.path()));
    QApplication Qt(argc, argv);
    TApplication App;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
