/*
 * Tracks how much liquid a tube still holds by setting the piece total taken in Awake against the
 * count kept by the mouth trigger. Awake has to run while the pieces are still children of their
 * groups, because the total and the colours are both read from there. Repainting for colour-blind
 * mode goes through the same groups, and OnValidate logs setup mistakes that would break the
 * counting.
 */
#include "level/TubeBehavior.h"

#include <algorithm>
#include <set>
#include <string>

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Layers.h"
#include "level/LiquidBehavior.h"

void TubeBehavior::Awake() {
    for (const auto& group : _liquids) {
        if (const engine::SceneObject* g = group.Get(); g && g->ChildCount() > 0)
            _initalAmountOfLiquid += static_cast<std::int32_t>(g->ChildCount());
    }
    // Counts list entries, including unset ones, which the piece total above skips.
    _childCount = static_cast<std::int32_t>(_liquids.size());
    ReadLiquidColors();
    engine::Log::Info("Tube intial amount of liquid " + engine::ToText(_initalAmountOfLiquid));
}

void TubeBehavior::ReadLiquidColors() {
    // Read before the pour: once poured, the pieces have left their groups.
    _liquidColors.clear();
    for (const auto& group : _liquids) {
        const engine::SceneObject* g = group.Get();
        // The first child speaks for its whole group: its tag decides whether the group counts,
        // its sprite gives the colour. Equal colours are listed once, so the list can be shorter
        // than the number of groups.
        if (!g || g->ChildCount() == 0 || g->Child(0)->Tag() != "Liquid") continue;
        if (const auto* sprite = g->Child(0)->GetComponent<engine::SpriteRenderer>())
            if (std::find(_liquidColors.begin(), _liquidColors.end(), sprite->color) == _liquidColors.end())
                _liquidColors.push_back(sprite->color);
    }
}

// Meant for a tube that is still Unpoured(): groups without children are skipped here, and drop
// out of the colour list when it is read again.
engine::Color TubeBehavior::UseColorBlindColors(bool colorBlind) {
    if (_colorBlind == colorBlind) return {0, 0, 0, 0};
    _colorBlind = colorBlind;
    engine::Color moved{0, 0, 0, 0};
    std::int32_t pieces = 0;
    for (const auto& group : _liquids) {
        engine::SceneObject* g = group.Get();
        LiquidBehavior* liquid = g ? g->GetComponent<LiquidBehavior>() : nullptr;  // dark groups have none
        if (!liquid || g->ChildCount() == 0) continue;
        const auto* sprite = g->Child(0)->GetComponent<engine::SpriteRenderer>();
        if (!sprite) continue;
        // A copy, since the repaint below changes the sprite's colour and the difference needs the
        // old one.
        const engine::Color before = sprite->color;
        const auto n = static_cast<std::int32_t>(g->ChildCount());
        pieces += n;
        // Each group's shift is weighted by its pieces: 30 pieces moving 0.2 in red beside 10 that
        // don't move give 6 / 40 = 0.15.
        if (liquid->UseColorBlindColor(colorBlind))
            moved = moved + (sprite->color + before * -1.0f) * static_cast<float>(n);
    }
    ReadLiquidColors();
    return pieces > 0 ? moved * (1.0f / static_cast<float>(pieces)) : moved;
}

Unparent& TubeBehavior::Mouth() const {
    Unparent* mouth = _unparent.Get();
    if (!mouth)
        throw engine::NullReferenceException("TubeBehavior on '" + sceneObject().Name() +
                                             "': _unparent (the mouth trigger) is not set");
    return *mouth;
}

std::int32_t TubeBehavior::CurrentAmountOfLiquid() const {
    return _initalAmountOfLiquid - Mouth().Count();
}

// A tube that started with no pieces is empty at once, as 0 >= 0.
bool TubeBehavior::IsEmpty() const {
    // At or past: a piece that bounced back in through the mouth is counted again, and the tube is
    // no less empty for it.
    return Mouth().Count() >= _initalAmountOfLiquid;
}

void TubeBehavior::BlockLiquid() {
    Mouth().BlockLiquid();
}

void TubeBehavior::OnValidate() {
    const std::string where = "TubeBehavior on '" + sceneObject().Name() + "': ";
    if (!_unparent) engine::Log::Error(where + "_unparent (the mouth trigger) is not set");
    if (_liquids.empty()) engine::Log::Error(where + "_liquids lists no liquid group");
    for (std::size_t i = 0; i < _liquids.size(); ++i)
        if (!_liquids[i]) engine::Log::Error(where + "_liquids[" + std::to_string(i) + "] is not set");
    CheckPiecesAreHeld(where);
}

// Pieces whose layer meets none of the tube's walls fall out through them: none ever leaves by
// the mouth, the tube never empties and the level never ends.
void TubeBehavior::CheckPiecesAreHeld(const std::string& where) const {
    // A collider is a piece when its direct parent is one of these groups; any other solid
    // collider under the tube counts as wall.
    std::set<const engine::SceneObject*> groups;
    for (const auto& g : _liquids)
        if (g) groups.insert(g.Get());
    std::set<int> pieceLayers, wallLayers;
    for (engine::Collider* c : sceneObject().GetComponentsInChildren<engine::Collider>(true)) {
        // Triggers, such as the mouth, stop nothing and would pass for walls.
        if (c->isTrigger) continue;
        const engine::SceneObject* parent = c->sceneObject().Parent();
        (groups.count(parent) ? pieceLayers : wallLayers).insert(c->sceneObject().Layer());
    }
    // Without both kinds there is no pair of layers to test.
    if (pieceLayers.empty() || wallLayers.empty()) return;
    const engine::PhysicsSettings& physics = engine::PhysicsSettings::Project();
    for (int piece : pieceLayers) {
        // One colliding wall layer is enough for a piece layer to pass.
        const bool held = std::any_of(wallLayers.begin(), wallLayers.end(),
                                      [&](int wall) { return physics.Collide(piece, wall); });
        if (!held)
            engine::Log::Error(where + "its liquid pieces (layer '" + engine::Layers::LayerToName(piece) +
                               "') collide with none of its walls (project.json physics.collisions): they "
                               "would fall through the tube and the level would never end");
    }
}
