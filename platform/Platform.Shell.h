#pragma once
// The shell's execute function: open a file, folder or address, or start a program.

#include <QString>

#include <cstdint>

constexpr int32_t SW_HIDE = 0;
constexpr int32_t SW_SHOWNORMAL = 1;

// Hands the request to the shell and returns at once; the outcome is not reported.
void ShellExecute(const QString &Operation, const QString &FileName, const QString &Parameters,
                  const QString &Directory, int32_t ShowCmd);
