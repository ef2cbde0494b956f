// What the Windows face does at the program's start, against the system's own objects (under Wine
// here). Apart from the registry's tests: <windows.h> cannot stand beside the registry's header.

#include "Platform.Startup.h"
#include "Windows.Win32.h"

#include <gtest/gtest.h>

TEST(WindowsStartup, ARunningProgramCanBeToldByItsMutex)
{
    // The installer and the uninstaller ask for Pakvista to be closed while this mutex exists.
    QString Note;
    EXPECT_EQ(PrepareSystem(Note), QString());
    const THandle Found(::OpenMutexW(SYNCHRONIZE, FALSE, RunningMutexName));
    EXPECT_TRUE(Found.Valid()) << "nothing tells the installer that the program runs";
}
