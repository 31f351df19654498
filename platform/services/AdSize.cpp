/*
 * Works out a banner's size from the width on offer: 400.7 gives 400 by 60, while 320 gives 48,
 * raised to 50.
 */
#include "platform/services/AdSize.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kMinimumWidth = 32;
constexpr double kHeightShareOfWidth = 0.15;
constexpr double kMinimumHeight = 50;
constexpr double kMaximumHeight = 90;
}

AdSize AdSize::currentOrientationAnchoredAdaptiveBanner(double width)
{
    // Written as a negation so that NaN is refused too.
    if (!(width >= kMinimumWidth))
        return {};
    const double whole = std::floor(width);
    return {whole, std::round(std::clamp(whole * kHeightShareOfWidth, kMinimumHeight, kMaximumHeight))};
}
