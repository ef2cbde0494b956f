/*
 * Wraps a QTimer whose ticks run OnTimer through Dispatch. Enabled and Interval both restart it
 * through UpdateTimer, which raises short intervals to SystemTimerResolution.
 */
#include "Toolkit.Timers.h"

#include "Toolkit.Application.h"

#include <algorithm>

TTimer::TTimer(TComponent *AOwner) : TComponent(AOwner)
{
    FTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&FTimer, &QTimer::timeout, [this] {
        if (OnTimer)
            Dispatch([this] { OnTimer(this); });
    });
    UpdateTimer();
}

void TTimer::SetEnabled(bool Value)
{
    if (Value == FEnabled)
        return;
    FEnabled = Value;
    UpdateTimer();
}

void TTimer::SetInterval(uint32_t Value)
{
    if (Value == FInterval)
        return;
    FInterval = Value;
    UpdateTimer();
}

void TTimer::UpdateTimer()
{
    FTimer.stop();
    // An interval of 1 ticks every 16 ms; an interval of 0 leaves the timer stopped even while
    // Enabled is true.
    if (FEnabled && FInterval > 0)
        FTimer.start(std::max<int>(static_cast<int>(FInterval), SystemTimerResolution));
}
