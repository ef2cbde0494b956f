#pragma once
// One clock for the whole program, replaceable so that tests can move time.

#include <QtGlobal>

#include <functional>

using TDateTime = double; // days since 1899-12-30, the fraction is the time of day

constexpr double OneSecond = 1.0 / 86400.0;
constexpr double OneMillisecond = OneSecond / 1000.0;

TDateTime Now();

// A moment given in milliseconds since 1970 (UTC) as a local date-time, and back.
TDateTime DateTimeFromUnixMSecs(qint64 MSecs);
qint64 DateTimeToUnixMSecs(TDateTime Value);

// Replaces the clock; an empty function restores the system clock.
void SetClock(std::function<TDateTime()> AClock);
