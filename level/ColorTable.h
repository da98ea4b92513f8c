#pragma once
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "engine/math/Color.h"
#include "engine/scene/DataAsset.h"

// The liquid colours of a family of levels. Draws hand out every colour once before any colour
// comes again; the record of indices handed out is shared by all tables (kept by the runtime), so
// consecutive groups painted from different tables still avoid each other's last picks.
class ColorTable : public engine::DataAsset {
public:
    std::vector<engine::Color> _colors;
    // The same table for colour-blind players, colour for colour; empty: the colours stand for all.
    std::vector<engine::Color> _colorBlindColors;

    // The used-index set shared by every table of the current run.
    static std::set<std::int32_t>& lastIndex();

    // A colour not handed out since the set was last emptied. Throws engine::ArgumentException
    // for a table without colours.
    engine::Color GetRandomColor();
    // Whether `c` is one of the table's colours (to 1/255 per channel, as files store them).
    bool Holds(engine::Color c) const;
    // The colour-blind colour at `c`'s place (`colorBlind`), or the other way the table's colour at
    // the place of the colour-blind `c`; none when `c` is not in the list it is looked up in or the
    // other list has no colour there.
    std::optional<engine::Color> Counterpart(engine::Color c, bool colorBlind) const;

    // A table without colours is an authoring error: nothing could be painted from it. So is a
    // colour-blind table that does not match it colour for colour.
    void OnValidate() override;

private:
    std::string Where() const;
    static std::optional<std::size_t> IndexOf(const std::vector<engine::Color>& colors, engine::Color c);
};
