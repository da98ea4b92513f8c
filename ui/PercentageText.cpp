#include "ui/PercentageText.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/NumberText.h"

namespace Tovani::UI {

std::string PercentageText(float fraction) {
    // The product is taken in single precision, as the bar holds it; the rounding in double.
    const float percent = fraction * 100.0f;
    double whole = std::isnan(percent) ? 0.0 : static_cast<double>(percent);
    double r = std::floor(whole);
    double diff = whole - r;
    if (diff > 0.5 || (diff == 0.5 && std::fmod(r, 2.0) != 0.0)) r += 1.0;
    // Out-of-range targets stay readable instead of wrapping.
    constexpr double lo = std::numeric_limits<std::int32_t>::min(),
                     hi = std::numeric_limits<std::int32_t>::max();
    if (r < lo) r = lo;
    if (r > hi) r = hi;
    return engine::Format("{0}%", engine::ToText(static_cast<std::int32_t>(r)));
}

}  // namespace Tovani::UI
