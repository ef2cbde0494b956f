#include "Platform.Math.h"

#include <cmath>

int64_t Round(double X)
{
    // nearbyint follows the current rounding mode, which is round-half-to-even by default
    // and never changed by this program.
    return static_cast<int64_t>(std::nearbyint(X));
}

int64_t Trunc(double X) { return static_cast<int64_t>(std::trunc(X)); }

int64_t Ceil(double X) { return static_cast<int64_t>(std::ceil(X)); }
