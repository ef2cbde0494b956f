#pragma once
// What lives as long as the program's windows: the system's dark-mode opt-in and the theme,
// started before the first window in that order, ended after the last in the reverse order.

class TProgramModules
{
public:
    TProgramModules();
    ~TProgramModules();
    TProgramModules(const TProgramModules &) = delete;
    TProgramModules &operator=(const TProgramModules &) = delete;
};
