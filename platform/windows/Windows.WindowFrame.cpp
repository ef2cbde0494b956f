// Dark window frames on Windows, through the desktop window manager.

#include "Platform.WindowFrame.h"
#include "Windows.Win32.h"

#include <dwmapi.h>

namespace {

// DWMWA_USE_IMMERSIVE_DARK_MODE: 20 from Windows 10 20H1 on, 19 on the builds before it.
constexpr DWORD DarkModeAttribute = 20, EarlyDarkModeAttribute = 19;

} // namespace

void UseDarkWindowFrame(quintptr WindowHandle, bool Dark)
{
    const HWND Window = reinterpret_cast<HWND>(WindowHandle);
    const BOOL Value = Dark;
    if (FAILED(::DwmSetWindowAttribute(Window, DarkModeAttribute, &Value, sizeof(Value))))
        ::DwmSetWindowAttribute(Window, EarlyDarkModeAttribute, &Value, sizeof(Value));
}
