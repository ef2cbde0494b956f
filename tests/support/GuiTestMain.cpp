// The main of test programs that use windows: an offscreen application and the toolkit's
// application object around the tests.

#include "Toolkit.Application.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication Qt(argc, argv);
    TApplication App;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
