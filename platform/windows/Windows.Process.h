#pragma once
// What the Windows face's child processes take from the system that tests put something else in
// place of.

#include "Windows.Win32.h"

// The step that puts a child, started held, into its job object: the system's
// AssignProcessToJobObject; tests put one in its place that fails as the system can.
using TJoinJobObject = BOOL(WINAPI *)(HANDLE Job, HANDLE Process);
extern TJoinJobObject JoinJobObject;
