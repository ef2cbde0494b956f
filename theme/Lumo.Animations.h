#pragma once
// An integer animated from a start value by a delta over a time, on a thread of its own; each
// value and the end are handed to the user-interface thread, which the thread waits for.

#include "Toolkit.Threads.h"

#include <cstdint>
#include <functional>

enum class TAniKind : uint8_t { akIn = 0, akOut = 1, akInOut = 2 };
enum class TAniFunctionKind : uint8_t {
    afkLinear = 0, afkQuadratic, afkCubic, afkQuartic, afkQuintic, afkBack, afkBounce, afkExpo, afkSine, afkCircle
};

using TAniFunction = std::function<float(float P)>;
using TAniSyncProc = std::function<void(int32_t Value)>;
using TAniDoneProc = std::function<void()>;

class TIntAni : public TThread
{
public:
    TIntAni();
    TIntAni(bool FreeOnFinish, TAniKind aAniKind, TAniFunctionKind aAniFunctionKind, int32_t aStartValue,
            int32_t aDeltaValue, TAniSyncProc aSyncProc, TAniDoneProc aDoneProc);
    ~TIntAni() override;

    std::atomic<int32_t> CurrentValue{0};
    TAniFunction AniFunction;

    TAniSyncProc OnSync;
    TAniDoneProc OnDone;
    bool Running() const { return Started() && !Finished(); }

    uint8_t Step = 25;
    TAniKind AniKind = TAniKind::akIn;
    TAniFunctionKind AniFunctionKind = TAniFunctionKind::afkLinear;
    uint32_t DelayStartTime = 0;
    uint32_t Duration = 400;
    int32_t StartValue = 0;
    int32_t DeltaValue = 0;
    int32_t EndValue() const { return StartValue + DeltaValue; }
    void SetEndValue(int32_t Value) { DeltaValue = Value - StartValue; }
    double Percent() const { return FPercent; }

    // Picks the easing function from AniKind and AniFunctionKind; false when either is out of range.
    bool UpdateFunction();

protected:
    void Execute() override;

private:
    std::atomic<double> FPercent{0};
};
