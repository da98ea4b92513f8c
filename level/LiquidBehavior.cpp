#include "level/LiquidBehavior.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/SceneObject.h"
#include "engine/render/SpriteRenderer.h"

namespace {

std::string HexOf(engine::Color c) {
    static const char* kDigits = "0123456789ABCDEF";
    std::string out = "#";
    for (float v : {c.r, c.g, c.b, c.a}) {
        const int b = static_cast<int>(std::lround(engine::Mathf::Clamp01(v) * 255.0f));
        out += kDigits[b / 16];
        out += kDigits[b % 16];
    }
    return out;
}

}  // namespace

bool LiquidBehavior::IsPainted() const {
    const ColorTable* table = _colorTable.Get();
    const auto sprites = sceneObject().GetComponentsInChildren<engine::SpriteRenderer>(true);
    if (!table || sprites.empty()) return false;
    const engine::Color first = sprites.front()->color;
    for (const engine::SpriteRenderer* s : sprites)
        if (!(s->color == first)) return false;
    return table->Holds(first);
}

void LiquidBehavior::OnValidate() {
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
    if (sprites.empty() || IsPainted()) return;
    const engine::Color c = table->GetRandomColor();
    for (engine::SpriteRenderer* s : sprites) s->color = c;
    _painted = true;
    _paintedColor = c;
    engine::Log::Error(where + "its pieces were not painted from " + table->Path() + "; painted them " + HexOf(c) +
                       " (fizz validate --fix writes that into the scene file)");
}
