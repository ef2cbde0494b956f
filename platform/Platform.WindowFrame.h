#pragma once
// The frame the system draws around a top-level window.

#include <QtGlobal>

// Asks the system for a dark (or light) title bar and frame on the window with this native
// handle (Windows 10 1809 and later, through DWM); nothing on systems without one.
void UseDarkWindowFrame(quintptr WindowHandle, bool Dark);
