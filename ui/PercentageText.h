#pragma once
#include <string>

namespace Tovani::UI {

// "{0}%" of a fraction, rounded to the nearest whole percent, halves to the even neighbour.
std::string PercentageText(float fraction);

}  // namespace Tovani::UI
