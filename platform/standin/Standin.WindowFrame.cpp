// The stand-in system leaves a window's frame to the window manager.

#include "Platform.WindowFrame.h"

void UseDarkWindowFrame(quintptr, bool) {}
