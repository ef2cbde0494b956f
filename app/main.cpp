#include "Tesk.UWP.h"

#include <cstdio>

int main()
{
    // Until the window arrives, show what the program would list.
    const QList<TAppPackage> Packages = GetAppPackages();
    std::printf("Pakvista: the main window arrives with a later step. %d packages are installed:\n",
                static_cast<int>(Packages.size()));
    for (const TAppPackage &Package : Packages)
        std::printf("  %s %s (%s)\n", qPrintable(Package.Name), qPrintable(Package.Version), qPrintable(Package.Architecture));
    return 0;
}
