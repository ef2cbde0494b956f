/*
 * Declares the easing curves as static functions of one float progress, 28 in all: Linear, plus
 * the In, Out and InOut forms of nine curve families, in the order of the rows and columns of the
 * animation code's easing table.
 */
#pragma once
// The easing curves: progress in, eased value out, in single precision.

class TIntAniCollection
{
public:
    // Deleted, so the class is never instantiated; its curves are only called statically or taken
    // as plain function pointers.
    TIntAniCollection() = delete;

    static float Linear(float P);
    static float Quadratic_In(float P);
    static float Quadratic_Out(float P);
    static float Quadratic_InOut(float P);
    static float Cubic_In(float P);
    static float Cubic_Out(float P);
    static float Cubic_InOut(float P);
    static float Quartic_In(float P);
    static float Quartic_Out(float P);
    static float Quartic_InOut(float P);
    static float Quintic_In(float P);
    static float Quintic_Out(float P);
    static float Quintic_InOut(float P);
    static float Back_In(float P);
    static float Back_Out(float P);
    static float Back_InOut(float P);
    static float Bounce_In(float P);
    static float Bounce_Out(float P);
    static float Bounce_InOut(float P);
    static float Expo_In(float P);
    static float Expo_Out(float P);
    static float Expo_InOut(float P);
    static float Sine_In(float P);
    static float Sine_Out(float P);
    static float Sine_InOut(float P);
    static float Circle_In(float P);
    static float Circle_Out(float P);
    static float Circle_InOut(float P);
};
