#pragma once
// Timers that tick as Windows timers do: never faster than the system timer's resolution of
// about 15.6 ms, so animations designed with 1 ms timers run at their designed speed.

#include "Toolkit.Components.h"

#include <QTimer>

#include <functional>

constexpr int32_t SystemTimerResolution = 16; // milliseconds, rounded up from 15.6

class TTimer : public TComponent
{
public:
    explicit TTimer(TComponent *AOwner = nullptr);

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    uint32_t Interval() const { return FInterval; }
    void SetInterval(uint32_t Value);
    std::function<void(TTimer *Sender)> OnTimer;
    // The interval the timer really ticks at, in milliseconds; 0 when it is stopped.
    int32_t EffectiveInterval() const { return FTimer.isActive() ? FTimer.interval() : 0; }

    QString ClassName() const override { return QStringLiteral("TTimer"); }

private:
    void UpdateTimer();

    QTimer FTimer;
    bool FEnabled = true;
    uint32_t FInterval = 1000;
};
