#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TrackedComponent.h"
#include "engine/math/Color.h"
#include "level/Unparent.h"

// The test tube: its liquid groups (objects whose direct children are the pieces) and its mouth.
// It knows how many pieces it started with and how many have not left yet.
class TubeBehavior : public engine::TrackedComponent<TubeBehavior> {
public:
    std::vector<engine::Ref<engine::SceneObject>> _liquids;  // the liquid groups
    engine::Ref<Unparent> _unparent;                         // the mouth trigger
    std::int32_t _initalAmountOfLiquid = 0;                  // pieces in all groups at creation
    std::int32_t _childCount = 0;                            // groups at creation

    // Pieces not yet through the mouth; negative once a piece came back in and was counted again.
    std::int32_t CurrentAmountOfLiquid() const;
    bool IsEmpty() const;
    std::int32_t NumberOfLiquidGroups() const { return static_cast<std::int32_t>(_liquids.size()); }
    std::int32_t ChildCount() const { return _childCount; }
    // The colours of the groups that pour into the cup (not the dark ones), as the tube started.
    const std::vector<engine::Color>& LiquidColors() const { return _liquidColors; }
    // Paints each coloured group with its table's colour-blind colours, or back with the table's own;
    // returns how far that moved the coloured pieces' mean colour (zero when they were so already).
    engine::Color UseColorBlindColors(bool colorBlind);
    bool ColorBlind() const { return _colorBlind; }
    // Whether no piece has left through the mouth yet: the colours can still change.
    bool Unpoured() const { return _unparent.Get() && Mouth().Count() == 0; }
    void BlockLiquid();

    void Awake() override;
    void OnValidate() override;

private:
    std::vector<engine::Color> _liquidColors;
    bool _colorBlind = false;
    void ReadLiquidColors();
    void CheckPiecesAreHeld(const std::string& where) const;

    Unparent& Mouth() const;
};
