// The demo's Hello app on Windows: it greets, says where it runs from, and ends.

#include <windows.h>

#include <string>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    std::wstring Path(32768, L'\0');
    Path.resize(::GetModuleFileNameW(nullptr, Path.data(), static_cast<DWORD>(Path.size())));
    const std::wstring Text = L"Hello from Pakvista Hello, an app of the demo store.\n\nIt runs from\n" + Path;
    ::MessageBoxW(nullptr, Text.c_str(), L"Pakvista Hello", MB_OK | MB_ICONINFORMATION);
    return 0;
}
