#pragma once
// The shell's execute function: open a file, folder or address, or start a program.

#include <QString>

#include <cstdint>

constexpr int32_t SW_HIDE = 0;
constexpr int32_t SW_SHOWNORMAL = 1;

// Hands the request to the shell and returns at once. Empty when the shell took it on, else why it
// could not carry it out (as the error code of Windows' ShellExecute tells).
QString ShellExecute(const QString &Operation, const QString &FileName, const QString &Parameters,
                     const QString &Directory, int32_t ShowCmd);
