/*
 * Easing curves that map a progress P, 0 at the start and 1 at the end, to an eased fraction. Each
 * Out form mirrors its In form as 1 − In(1 − P). Each InOut form splits at P = 0.5 into an
 * In-shaped first half and an Out-shaped second half, each squeezed into half the range, so the
 * two halves meet at 0.5. The namespace constants feed the Back and Bounce curves, and Power
 * serves the polynomial ones.
 */
#include "Lumo.AnimColection.h"

#include <cmath>

namespace {

constexpr float C1 = 1.70158f;
constexpr float C2 = C1 * 1.525f;
constexpr float C3 = C1 + 1;
constexpr double Pi = 3.141592653589793;
constexpr float N1 = 7.5625f;
constexpr float D1 = 2.75f;

// Raises X to a whole power by repeated multiplication; an N of zero or below gives 1. E.g.
// Power(0.5, 3) = 0.125.
float Power(float X, int N)
{
    float Result = 1;
    while (N-- > 0)
        Result *= X;
    return Result;
}

} // namespace

float TIntAniCollection::Linear(float P) { return P; }

float TIntAniCollection::Quadratic_In(float P) { return P * P; }
float TIntAniCollection::Quadratic_Out(float P) { return 1 - Power(1 - P, 2); }
// Both halves give 0.5 at P = 0.5: 2·0.25 = 0.5 and 1 − 2·0.25 = 0.5, so the curve has no jump.
float TIntAniCollection::Quadratic_InOut(float P) { return P < 0.5f ? 2 * P * P : 1 - 2 * Power(P - 1, 2); }

float TIntAniCollection::Cubic_In(float P) { return Power(P, 3); }
float TIntAniCollection::Cubic_Out(float P) { return 1 - Power(1 - P, 3); }
float TIntAniCollection::Cubic_InOut(float P) { return P < 0.5f ? 4 * Power(P, 3) : 4 * Power(P - 1, 3) + 1; }

float TIntAniCollection::Quartic_In(float P) { return Power(P, 4); }
float TIntAniCollection::Quartic_Out(float P) { return 1 - Power(1 - P, 4); }
float TIntAniCollection::Quartic_InOut(float P) { return P < 0.5f ? 8 * Power(P, 4) : 1 - 8 * Power(P - 1, 4); }

float TIntAniCollection::Quintic_In(float P) { return Power(P, 5); }
float TIntAniCollection::Quintic_Out(float P) { return 1 - Power(1 - P, 5); }
float TIntAniCollection::Quintic_InOut(float P) { return P < 0.5f ? 16 * Power(P, 5) : 16 * Power(P - 1, 5) + 1; }

// Dips below 0 before it rises: Back_In(0.2) = 0.04·(2.70158·0.2 − 1.70158) ≈ −0.046, while
// Back_In(1) = C3 − C1 = 1.
float TIntAniCollection::Back_In(float P) { return P * P * (C3 * P - C1); }
float TIntAniCollection::Back_Out(float P) { return 1 + Power(P - 1, 2) * (C3 * (P - 1) + C1); }
// Uses C2 in place of C1. T runs 0..1 over the first half and U runs −1..0 over the second; both
// halves give 0.5 at P = 0.5.
float TIntAniCollection::Back_InOut(float P)
{
    if (P < 0.5f) {
        const float T = 2 * P;
        return T * T * ((C2 + 1) * T - C2) / 2;
    }
    const float U = 2 * P - 2;
    return U * U * ((C2 + 1) * U + C2) / 2 + 1;
}

// Four parabolic pieces split at 1/D1, 2/D1 and 2.5/D1. The first rises from 0 to 1, and each
// later piece starts and ends at 1, dipping to 0.75, 0.9375 and 0.984375. At P = 1 the last piece
// gives 7.5625·(0.125/2.75)² + 0.984375 = 0.015625 + 0.984375 = 1.
float TIntAniCollection::Bounce_Out(float P)
{
    if (P < 1 / D1)
        return N1 * P * P;
    if (P < 2 / D1)
        return N1 * Power(P - 1.5f / D1, 2) + 0.75f;
    if (P < 2.5f / D1)
        return N1 * Power(P - 2.25f / D1, 2) + 0.9375f;
    return N1 * Power(P - 2.625f / D1, 2) + 0.984375f;
}
float TIntAniCollection::Bounce_In(float P) { return 1 - Bounce_Out(1 - P); }
float TIntAniCollection::Bounce_InOut(float P)
{
    return P < 0.5f ? (1 - Bounce_Out(1 - 2 * P)) / 2 : (1 + Bounce_Out(2 * P - 1)) / 2;
}

// Never exactly 0 at the start: Expo_In(0) = 2^−10 ≈ 0.00098, and Expo_Out(1) likewise stops 2^−10
// short of 1.
float TIntAniCollection::Expo_In(float P) { return std::pow(2.0f, 10 * (P - 1)); }
float TIntAniCollection::Expo_Out(float P) { return 1 - std::pow(2.0f, -10 * P); }
float TIntAniCollection::Expo_InOut(float P)
{
    return P < 0.5f ? std::pow(2.0f, 10 * (2 * P - 1)) / 2 : (2 - std::pow(2.0f, -10 * (2 * P - 1))) / 2;
}

// Computed in double with the double Pi, then narrowed to float.
float TIntAniCollection::Sine_In(float P) { return static_cast<float>(1 - std::cos(P * Pi / 2)); }
float TIntAniCollection::Sine_Out(float P) { return static_cast<float>(std::sin(P * Pi / 2)); }
float TIntAniCollection::Sine_InOut(float P) { return static_cast<float>((1 - std::cos(Pi * P)) / 2); }

// Expects P within −1..1 (0..1 in use); outside it the square root gets a negative argument and
// yields NaN.
float TIntAniCollection::Circle_In(float P) { return 1 - std::sqrt(1 - P * P); }
float TIntAniCollection::Circle_Out(float P) { return std::sqrt(1 - Power(P - 1, 2)); }
float TIntAniCollection::Circle_InOut(float P)
{
    return P < 0.5f ? (1 - std::sqrt(1 - Power(2 * P, 2))) / 2 : (std::sqrt(1 - Power(2 * P - 2, 2)) + 1) / 2;
}
