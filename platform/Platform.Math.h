#pragma once
// The rounding words every geometry and percentage computation uses.

#include <cstdint>

int64_t Round(double X);   // to the nearest whole number, halves to the even neighbour
int64_t Trunc(double X);   // drops the fraction, toward zero
int64_t Ceil(double X);    // up to the next whole number
constexpr int32_t Div(int32_t A, int32_t B) { return A / B; } // truncates toward zero, like C++
