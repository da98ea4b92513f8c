/*
 * Corrects and reports a level's star thresholds when the asset is validated: each is first
 * clamped to 0..1, then the order first, second, third is enforced from the top down. Each
 * correction is logged with the old and new value, under the asset's path if it has one.
 */
#include "level/BalanceData.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/core/NumberText.h"

namespace {

// Where the report points: the asset's file once it has one.
std::string Where(const BalanceData& data) {
    return data.Path().empty() ? std::string("BalanceData") : data.Path();
}

void Report(const BalanceData& data, const char* field, float was, float now, const char* why) {
    engine::Log::Error(Where(data) + ": " + field + " " + engine::ToText(was) + " " + why + "; lowered to " +
                       engine::ToText(now));
}

}  // namespace

void BalanceData::OnValidate() {
    // The thresholds are authored on 0..1 sliders.
    struct Slider {
        float* value;
        const char* name;
    };
    for (Slider s : {Slider{&_firstStarThreshold, "_firstStarThreshold"},
                     Slider{&_secondStarThreshold, "_secondStarThreshold"},
                     Slider{&_thirdStarThreshold, "_thirdStarThreshold"}}) {
        const float clamped = engine::Mathf::Clamp01(*s.value);
        if (clamped == *s.value) continue;
        engine::Log::Error(Where(*this) + ": " + s.name + " " + engine::ToText(*s.value) +
                           " is outside 0 to 1; set to " + engine::ToText(clamped));
        *s.value = clamped;
    }
    // The third threshold is the anchor, so the second must be settled before the first is
    // compared with it. With 0.9, 0.7, 0.5 the second drops to 0.5, then the first to 0.5; in the
    // other order the first would stop at 0.7, above the second.
    if (_secondStarThreshold > _thirdStarThreshold) {
        Report(*this, "_secondStarThreshold", _secondStarThreshold, _thirdStarThreshold,
               "is above _thirdStarThreshold");
        _secondStarThreshold = _thirdStarThreshold;
    }
    if (_secondStarThreshold < _firstStarThreshold) {
        Report(*this, "_firstStarThreshold", _firstStarThreshold, _secondStarThreshold,
               "is above _secondStarThreshold");
        _firstStarThreshold = _secondStarThreshold;
    }
}
