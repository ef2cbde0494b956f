/*
 * Drives TIntAni, a thread that steps an integer from StartValue by DeltaValue along an easing
 * curve. EasingTable picks the curve by function-kind row and kind column, and UpdateFunction
 * stores it in AniFunction. Execute repeats that choice, sleeps the start delay, then for Step
 * steps computes the progress and eased value and hands it to OnSync on the user-interface thread
 * through Synchronize. It ends with one more OnSync and then OnDone.
 */
#include "Lumo.Animations.h"

#include "Lumo.AnimColection.h"
#include "Platform.Math.h"

namespace {

using TEase = float (*)(float);

// The curves by function kind; for each, its ease-in, ease-out and ease-in-out form.
constexpr TEase EasingTable[10][3] = {
    {TIntAniCollection::Linear, TIntAniCollection::Linear, TIntAniCollection::Linear},
    {TIntAniCollection::Quadratic_In, TIntAniCollection::Quadratic_Out, TIntAniCollection::Quadratic_InOut},
    {TIntAniCollection::Cubic_In, TIntAniCollection::Cubic_Out, TIntAniCollection::Cubic_InOut},
    {TIntAniCollection::Quartic_In, TIntAniCollection::Quartic_Out, TIntAniCollection::Quartic_InOut},
    {TIntAniCollection::Quintic_In, TIntAniCollection::Quintic_Out, TIntAniCollection::Quintic_InOut},
    {TIntAniCollection::Back_In, TIntAniCollection::Back_Out, TIntAniCollection::Back_InOut},
    {TIntAniCollection::Bounce_In, TIntAniCollection::Bounce_Out, TIntAniCollection::Bounce_InOut},
    {TIntAniCollection::Expo_In, TIntAniCollection::Expo_Out, TIntAniCollection::Expo_InOut},
    {TIntAniCollection::Sine_In, TIntAniCollection::Sine_Out, TIntAniCollection::Sine_InOut},
    {TIntAniCollection::Circle_In, TIntAniCollection::Circle_Out, TIntAniCollection::Circle_InOut},
};

} // namespace

// Even default construction picks a curve, so AniFunction holds Linear (the default kinds) before
// Start.
TIntAni::TIntAni() : TThread(true) { UpdateFunction(); }

TIntAni::TIntAni(bool FreeOnFinish, TAniKind aAniKind, TAniFunctionKind aAniFunctionKind, int32_t aStartValue,
                 int32_t aDeltaValue, TAniSyncProc aSyncProc, TAniDoneProc aDoneProc)
    : TThread(true), OnSync(std::move(aSyncProc)), OnDone(std::move(aDoneProc)), AniKind(aAniKind),
      AniFunctionKind(aAniFunctionKind), StartValue(aStartValue), DeltaValue(aDeltaValue)
{
    FreeOnTerminate = FreeOnFinish;
    UpdateFunction();
}

// Waits for the thread, so an animation owned by an object cannot be destroyed mid-run.
TIntAni::~TIntAni() { WaitFor(); }

bool TIntAni::UpdateFunction()
{
    const auto Kind = static_cast<uint8_t>(AniKind);
    const auto Function = static_cast<uint8_t>(AniFunctionKind);
    // The enum values index the table directly: akIn..akInOut are 0..2 and afkLinear..afkCircle
    // are 0..9, so larger values are refused rather than read past the table.
    if (Kind > 2 || Function > 9)
        return false;
    AniFunction = EasingTable[Function][Kind];
    return true;
}

void TIntAni::Execute()
{
    // Picking the curve again here lets kinds changed after construction take effect.
    if (!UpdateFunction())
        return;
    // Copies taken before the delay, so changing these fields while the thread runs does not alter
    // this run.
    const uint32_t D = Duration;
    const int32_t S = StartValue;
    const int32_t Delta = DeltaValue;
    Sleep(DelayStartTime);
    const uint8_t N = Step;
    const auto T = static_cast<uint32_t>(Round(static_cast<double>(D) / N));

    auto RunSyncCallback = [this] {
        Synchronize([this] {
            if (OnSync)
                OnSync(CurrentValue);
        });
    };
    for (uint32_t I = 1; I <= N; ++I) {
        FPercent = static_cast<double>(I * T) / D;
        // E.g. Linear, StartValue 150, DeltaValue −150, progress 0.4: 150 + round(−150·0.4) = 90.
        CurrentValue = S + static_cast<int32_t>(Round(Delta * static_cast<double>(AniFunction(static_cast<float>(FPercent.load())))));
        RunSyncCallback();
        Sleep(T);
    }
    // Hands the last value over once more, then runs OnDone; both run on the user-interface thread
    // after the loop.
    RunSyncCallback();
    Synchronize([this] {
        if (OnDone)
            OnDone();
    });
}
