/*
 * Drives TIntAni animations to their end and checks the values they hand out, their defaults and
 * derived properties, and a self-freeing run. It also checks the easing curves of
 * TIntAniCollection at their edges. Animate builds one animation whose value and end callbacks
 * record into a TRun, then starts it. It waits until the end callback has run, noting whether
 * every value arrived on the main thread.
 */
#include "GuiTest.h"
#include "Lumo.AnimColection.h"
#include "Lumo.Animations.h"

#include <QList>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// What one run delivered; its fields are written only by the callbacks in Animate.
struct TRun
{
    QList<int32_t> Values;
    bool Done = false;
    bool AllOnMainThread = true;
};

// Runs an animation to its end, recording what reaches the user-interface thread.
TRun Animate(int32_t Start, int32_t Delta, uint32_t Duration, uint8_t Step)
{
    TRun Run;
    // The callbacks capture Run by reference, so the wait below must finish before Run is returned
    // and copied out.
    TIntAni Animation(false, TAniKind::akIn, TAniFunctionKind::afkLinear, Start, Delta,
                      [&](int32_t Value) {
                          Run.Values.append(Value);
                          Run.AllOnMainThread = Run.AllOnMainThread && TThread::IsMainThread();
                      },
                      [&] { Run.Done = true; });
    // Duration and Step are set before Start so this run uses them instead of the defaults.
    Animation.Duration = Duration;
    Animation.Step = Step;
    Animation.Start();
    EXPECT_TRUE(WaitUntil([&] { return Run.Done; }));
    return Run;
}

} // namespace

TEST(IntAni, HandsEachValueAndTheEndToTheUserInterfaceThread)
{
    struct Case { int32_t Start, Delta; uint32_t Duration; uint8_t Step; QList<int32_t> Values; };
    QList<int32_t> Up, Down;
    for (int I = 1; I <= 25; ++I) {
        Up.append(4 * I);
        Down.append(150 - 6 * I);
    }
    // Each expected list ends with its last value repeated once. 400 ms in 25 steps and 100 ms in
    // 25 steps reach Start + Delta (100 and 0), while 200 ms in 6 steps stops at 124, not 125.
    const Case Cases[] = {
        {0, 100, 400, 25, Up + QList<int32_t>{100}},
        {25, 100, 200, 6, {42, 58, 75, 91, 107, 124, 124}},
        {150, -150, 100, 25, Down + QList<int32_t>{0}},
    };
    for (const Case &C : Cases) {
        const TRun Run = Animate(C.Start, C.Delta, C.Duration, C.Step);
        EXPECT_EQ(Run.Values, C.Values);
        EXPECT_TRUE(Run.Done);
        EXPECT_TRUE(Run.AllOnMainThread);
    }
}

TEST(IntAni, PropertiesAndTheEndWithoutCallbacks)
{
    TIntAni Animation;
    EXPECT_EQ(Animation.Step, 25);
    EXPECT_EQ(Animation.Duration, 400u);
    EXPECT_EQ(Animation.AniKind, TAniKind::akIn);
    Animation.SetEndValue(50); // before the start value: delta 50
    Animation.StartValue = 20;
    // DeltaValue kept 50 when StartValue changed, so EndValue is 20 + 50 = 70. Setting the end
    // again recomputes the delta as 50 - 20 = 30.
    EXPECT_EQ(Animation.DeltaValue, 50);
    EXPECT_EQ(Animation.EndValue(), 70);
    Animation.SetEndValue(50);
    EXPECT_EQ(Animation.DeltaValue, 30);

    Animation.Duration = 40;
    Animation.Step = 4;
    Animation.Start();
    // A 40 ms run may already be over by this check, so either state is accepted.
    EXPECT_TRUE(Animation.Running() || Animation.Finished());
    Animation.WaitFor(); // no callbacks: it runs its time all the same
    EXPECT_FALSE(Animation.Running());
    EXPECT_EQ(Animation.CurrentValue, 50);
    EXPECT_DOUBLE_EQ(Animation.Percent(), 1.0);

    TIntAni Broken;
    // 12 lies outside the function kinds, so UpdateFunction reports failure. The run still starts
    // and waits out its time but never calls OnDone.
    Broken.AniFunctionKind = static_cast<TAniFunctionKind>(12);
    bool Called = false;
    Broken.OnDone = [&] { Called = true; };
    EXPECT_FALSE(Broken.UpdateFunction());
    Broken.Start();
    Broken.WaitFor();
    EXPECT_FALSE(Called);
}

TEST(IntAni, FreesItselfWhenAsked)
{
    bool Done = false;
    // The first argument true makes the animation delete itself after its end, so the pointer must
    // not be used after Done.
    auto *Animation = new TIntAni(true, TAniKind::akOut, TAniFunctionKind::afkBounce, 0, 10, {}, [&] { Done = true; });
    Animation->Duration = 20;
    Animation->Step = 2;
    Animation->Start();
    EXPECT_TRUE(WaitUntil([&] { return Done; }));
    Pump(50); // its deletion is posted to this thread; leak checkers see it happen
}

TEST(Easing, EdgeCases)
{
    using E = TIntAniCollection;
    EXPECT_FLOAT_EQ(E::Quartic_InOut(0.5f), 0.5f);
    // Just below 0.5 the first half follows 8t^4, and at 0.5 both halves meet at 0.5.
    EXPECT_FLOAT_EQ(E::Quartic_InOut(std::nextafter(0.5f, 0.0f)), 8 * std::pow(std::nextafter(0.5f, 0.0f), 4));
    EXPECT_FLOAT_EQ(E::Expo_InOut(0.5f), 0.5f);
    EXPECT_NEAR(E::Expo_InOut(std::nextafter(0.5f, 0.0f)), 0.5f, 1e-5);
    EXPECT_FLOAT_EQ(E::Bounce_Out(1.0f), 1.0f);
    // Back_In dips below zero before rising.
    EXPECT_NEAR(E::Back_In(0.5f), -0.0877f, 1e-4);
    // The exponential curves are not pinned to their ends: 0.000977 is about 2 to the power -10,
    // so Expo_In(0) and Expo_Out(1) miss 0 and 1 by that much.
    EXPECT_NEAR(E::Expo_In(0.0f), 0.000977f, 1e-6);
    EXPECT_NEAR(E::Expo_Out(1.0f), 1 - 0.000977f, 1e-6);
    // Bounce_Out is checked for continuity just below each of its three joins, and for never
    // exceeding 1 over a 1001-point sweep.
    for (float Edge : {1 / 2.75f, 2 / 2.75f, 2.5f / 2.75f})
        EXPECT_NEAR(E::Bounce_Out(std::nextafter(Edge, 0.0f)), E::Bounce_Out(Edge), 1e-4) << Edge;
    for (int I = 0; I <= 1000; ++I)
        EXPECT_LE(E::Bounce_Out(I / 1000.0f), 1.0f + 1e-6f);
    EXPECT_FLOAT_EQ(E::Linear(1.02f), 1.02f); // never clamped
    EXPECT_FLOAT_EQ(E::Sine_Out(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(E::Circle_InOut(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(E::Cubic_InOut(0.25f), 4 * 0.25f * 0.25f * 0.25f);
}
