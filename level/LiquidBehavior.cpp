/*
 * Keeps a liquid group in one colour of its table. Validation compares the sprites with each other
 * and with the table, and paints them only when that test fails, leaving the outcome in _painted
 * and _paintedColor. The colour-blind switch stores nothing: it reads the current colour back from
 * the sprites, so it relies on the group already being uniform.
 */
#include "level/LiquidBehavior.h"

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/SpriteRenderer.h"

// The first sprite is the reference: the others must equal it exactly, and an empty group or a
// missing table counts as unpainted.
bool LiquidBehavior::IsPainted() const {
    const ColorTable* table = _colorTable.Get();
    const auto sprites = sceneObject().GetComponentsInChildren<engine::SpriteRenderer>(true);
    if (!table || sprites.empty()) return false;
    const engine::Color first = sprites.front()->color;
    for (const engine::SpriteRenderer* s : sprites)
        if (!(s->color == first)) return false;
    return table->Holds(first);
}

bool LiquidBehavior::UseColorBlindColor(bool colorBlind) {
    const auto sprites = sceneObject().GetComponentsInChildren<engine::SpriteRenderer>(true);
    const ColorTable* table = _colorTable.Get();
    if (sprites.empty()) return false;
    // Only the first sprite's colour is looked up, yet the result is written to all of them.
    const auto other = table ? table->Counterpart(sprites.front()->color, colorBlind) : std::nullopt;
    if (!other) {
        const std::string in = !table                  ? "it, as _colorTable is not set"
                               : table->Path().empty() ? "its colour table"
                                                       : table->Path();
        engine::Log::Warning("LiquidBehavior on '" + sceneObject().Name() + "': there is no " +
                             (colorBlind ? "colour-blind colour" : "ordinary colour") +
                             " for its colour in " + in + ", so it keeps the colour it has");
        return false;
    }
    for (engine::SpriteRenderer* s : sprites) s->color = *other;
    return true;
}

void LiquidBehavior::OnValidate() {
    // Cleared ahead of the early returns, so _paintedColor has a meaning only while _painted is
    // true.
    _painted = false;
    const std::string where = "LiquidBehavior on '" + sceneObject().Name() + "': ";
    ColorTable* table = _colorTable.Get();
    if (!table) {
        engine::Log::Error(where + "_colorTable is not set, so its pieces have no colour to be painted with");
        return;
    }
    if (table->_colors.empty()) {
        engine::Log::Error(where + "its colour table " + table->Path() + " has no colours");
        return;
    }
    const auto sprites = sceneObject().GetComponentsInChildren<engine::SpriteRenderer>(true);
    // IsPainted() is false for an empty group too; without the separate test, a group with no
    // sprites would be reported as painted.
    if (sprites.empty() || IsPainted()) return;
    const engine::Color c = table->GetRandomColor();
    for (engine::SpriteRenderer* s : sprites) s->color = c;
    _painted = true;
    _paintedColor = c;
    // Painted here for the tools that read the group back; the colour a fix writes is its own draw.
    engine::Log::Error(where + "its pieces were not painted from " + table->Path() +
                       " (fizz validate --fix paints them one of its colours, in the scene file)");
}
