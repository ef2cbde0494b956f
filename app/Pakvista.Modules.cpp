/*
 * Pairs each startup call with a shutdown call and undoes them in reverse order.
 */
#include "Pakvista.Modules.h"

#include "Lumo.ThemeManager.h"
#include "Tesk.Shell.h"

TProgramModules::TProgramModules()
{
    AllowDarkModeForApp();
    InitializeTheme();
}

TProgramModules::~TProgramModules()
{
    FinalizeTheme();
    ReleaseDarkModeOptIn();
}
