/*
 * Draws random liquid colours without repeats within a cycle, and translates colours between the
 * normal and the colour-blind list. Draws go through one index set held in the runtime's current
 * state, so a draw from one table affects the next draw from another. Lookups compare colours by
 * value, and the position found in one list is the index into the other.
 */
#include "level/ColorTable.h"

#include <cmath>
#include <string>

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"

namespace {
struct UsedIndices {
    std::set<std::int32_t> indices;
};
}  // namespace

std::set<std::int32_t>& ColorTable::lastIndex() {
    return engine::CurrentState<UsedIndices>().indices;
}

std::string ColorTable::Where() const {
    return Path().empty() ? std::string("ColorTable") : "ColorTable " + Path();
}

engine::Color ColorTable::GetRandomColor() {
    if (_colors.empty())
        throw engine::ArgumentException(Where() + ": _colors is empty, there is no colour to draw");
    std::set<std::int32_t>& used = lastIndex();
    const auto count = static_cast<std::int32_t>(_colors.size());
    // Compares sizes only, so indices from other tables count too: with three colours here and 3,
    // 4, 5 in the set, it is emptied although 0, 1 and 2 are free.
    if (used.size() == _colors.size()) used.clear();
    // Indices of a longer table can take every one of this table's while the set is not full:
    // then this table starts a new cycle too, so that the draw below ends.
    bool anyFree = false;
    for (std::int32_t i = 0; i < count && !anyFree; ++i) anyFree = !used.contains(i);
    if (!anyFree) used.clear();
    std::int32_t i = engine::Random::Range(0, count);
    while (used.contains(i)) i = engine::Random::Range(0, count);
    used.insert(i);
    return _colors[static_cast<std::size_t>(i)];
}

std::optional<std::size_t> ColorTable::IndexOf(const std::vector<engine::Color>& colors, engine::Color c) {
    // Half an 8-bit step, about 0.00196: 0.502 matches 128/255 (0.50196) but not its neighbour
    // 129/255 (0.50588).
    constexpr float kStep = 0.5f / 255.0f;
    for (std::size_t i = 0; i < colors.size(); ++i) {
        const engine::Color& t = colors[i];
        if (std::fabs(t.r - c.r) <= kStep && std::fabs(t.g - c.g) <= kStep && std::fabs(t.b - c.b) <= kStep &&
            std::fabs(t.a - c.a) <= kStep)
            return i;
    }
    return std::nullopt;
}

bool ColorTable::Holds(engine::Color c) const {
    return IndexOf(_colors, c).has_value();
}

std::optional<engine::Color> ColorTable::Counterpart(engine::Color c, bool colorBlind) const {
    const std::vector<engine::Color>& from = colorBlind ? _colors : _colorBlindColors;
    const std::vector<engine::Color>& to = colorBlind ? _colorBlindColors : _colors;
    const auto i = IndexOf(from, c);
    // A target list that is empty or shorter gives no colour here instead of a read past its end.
    if (!i || *i >= to.size()) return std::nullopt;
    return to[*i];
}

void ColorTable::OnValidate() {
    if (_colors.empty())
        engine::Log::Error(
            Where() + ": _colors is empty; a colour table needs at least one colour to paint liquid with");
    if (!_colorBlindColors.empty() && _colorBlindColors.size() != _colors.size())
        engine::Log::Error(Where() + ": _colorBlindColors has " + std::to_string(_colorBlindColors.size()) +
                           " colours for the " + std::to_string(_colors.size()) +
                           " of _colors; each colour needs its colour-blind one at its place");
}
