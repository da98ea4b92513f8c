/*
 * Reads the physics section of project.json into the layer collision matrix, the ray-cast mask and
 * the world bounds. ReadProject fetches the text and the layer names, and Parse sends each key to
 * its own reader, which turns layer names into bit positions. Problems are gathered as messages
 * while reading goes on, and a faulty entry leaves the value it would have set unchanged.
 * FromProject reads afresh and logs the messages; Project keeps one parsed copy in the content
 * service and logs nothing.
 */
#include "engine/physics/PhysicsSettings.h"

#include <cmath>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/scene/Content.h"
#include "engine/scene/Layers.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// Guards both the array index and the bit shift made from a layer number.
bool Valid(int layer) {
    return layer >= 0 && layer < PhysicsSettings::kLayers;
}

class Reader {
public:
    Reader(const std::array<std::string, PhysicsSettings::kLayers>& names, std::vector<std::string>& errors)
        : names_(names), errors_(errors) {}

    void Error(const std::string& where, const std::string& problem) {
        errors_.push_back("project.json: physics." + where + ": " + problem);
    }

    int Layer(const Json& v, const std::string& where) {
        if (!v.is_string()) {
            Error(where, "expected a layer name");
            return -1;
        }
        const std::string name = v.get<std::string>();
        // An empty name is refused, as it would otherwise match the first layer that has no name.
        // If two layers share a name, the lower number wins.
        for (int i = 0; i < PhysicsSettings::kLayers; ++i)
            if (!name.empty() && names_[static_cast<std::size_t>(i)] == name) return i;
        Error(where, "no layer is named \"" + name + "\"");
        return -1;
    }

    // A list of layer names as a mask; false (and an error) when it is not one.
    bool Mask(const Json& v, const std::string& where, std::uint32_t& mask) {
        if (!v.is_array()) {
            Error(where, "expected an array of layer names");
            return false;
        }
        // Collected apart from the caller's mask, which changes only if the whole list is good.
        // Layers 0 and 3 give 1 | 8 = 9, and an empty list is valid and gives 0. A bad name does
        // not stop the loop, so each one is reported.
        std::uint32_t m = 0;
        bool ok = true;
        for (std::size_t i = 0; i < v.size(); ++i) {
            const int layer = Layer(v[i], where + "[" + std::to_string(i) + "]");
            if (layer < 0)
                ok = false;
            else
                m |= 1u << static_cast<unsigned>(layer);
        }
        if (ok) mask = m;
        return ok;
    }

    bool Point(const Json& v, const std::string& where, Vector2& p) {
        // The order matters: size before indexing, and type before get, which throws on a value
        // that is not a number.
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number() ||
            !std::isfinite(v[0].get<double>()) || !std::isfinite(v[1].get<double>())) {
            Error(where, "expected [x, y]");
            return false;
        }
        p = {v[0].get<float>(), v[1].get<float>()};
        return true;
    }

private:
    const std::array<std::string, PhysicsSettings::kLayers>& names_;
    std::vector<std::string>& errors_;
};

// Each key lists the layers it collides with, and a layer left out is switched off for both sides.
// Bits are only cleared here, so one side's omission is enough: with A: [B] and B: [], A and B do
// not collide. A layer must also list itself to go on colliding with its own kind.
void ReadCollisions(const Json& v, Reader& r, PhysicsSettings& s) {
    if (!v.is_object()) {
        r.Error("collisions", "expected an object of layer name: [layer names]");
        return;
    }
    for (auto it = v.begin(); it != v.end(); ++it) {
        const int layer = r.Layer(Json(it.key()), "collisions." + it.key());
        std::uint32_t mask = 0;
        // Mask runs first, so mistakes in the list are reported even when the key itself is no
        // known layer.
        if (!r.Mask(it.value(), "collisions." + it.key(), mask) || layer < 0) continue;
        for (int other = 0; other < PhysicsSettings::kLayers; ++other)
            if (!(mask & (1u << static_cast<unsigned>(other)))) s.SetCollide(layer, other, false);
    }
}

void ReadBounds(const Json& v, Reader& r, PhysicsSettings& s) {
    Vector2 min, max;
    if (!v.is_array() || v.size() != 2) {
        r.Error("worldBounds", "expected [[minX, minY], [maxX, maxY]]");
        return;
    }
    if (!r.Point(v[0], "worldBounds[0]", min) || !r.Point(v[1], "worldBounds[1]", max)) return;
    // The comparison is strict, so bounds without width or height are refused: corners [0, 0] and
    // [0, 10] fail on x.
    if (!(min.x < max.x && min.y < max.y)) {
        r.Error("worldBounds", "the minimum corner must lie below and left of the maximum");
        return;
    }
    s.worldMin = min;
    s.worldMax = max;
}

}  // namespace

bool PhysicsSettings::Collide(int a, int b) const {
    if (!Valid(a) || !Valid(b)) return false;
    return (collisions[static_cast<std::size_t>(a)] & (1u << static_cast<unsigned>(b))) != 0;
}

// Writes both rows to keep the matrix symmetric, so Collide needs to look at only one.
// SetCollide(1, 3, false) clears bit 3 of row 1 and bit 1 of row 3. Layers out of range are
// ignored.
void PhysicsSettings::SetCollide(int a, int b, bool collide) {
    if (!Valid(a) || !Valid(b)) return;
    auto set = [this, collide](int x, int y) {
        auto& row = collisions[static_cast<std::size_t>(x)];
        const std::uint32_t bit = 1u << static_cast<unsigned>(y);
        row = collide ? row | bit : row & ~bit;
    };
    set(a, b);
    set(b, a);
}

PhysicsSettings PhysicsSettings::Parse(std::string_view projectJson,
                                       const std::array<std::string, kLayers>& layerNames,
                                       std::vector<std::string>& errors) {
    PhysicsSettings s;
    // With exceptions turned off, broken text comes back as a discarded value instead of a throw.
    Json doc = Json::parse(projectJson, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return s;  // the project reader reports a broken file
    if (!doc.contains("physics")) return s;
    const Json& physics = doc["physics"];
    Reader r(layerNames, errors);
    if (!physics.is_object()) {
        errors.push_back("project.json: physics: expected an object");
        return s;
    }
    for (auto it = physics.begin(); it != physics.end(); ++it) {
        const std::string& key = it.key();
        if (key == "collisions") {
            ReadCollisions(it.value(), r, s);
        } else if (key == "raycastLayers") {
            r.Mask(it.value(), "raycastLayers", s.raycastLayers);
        } else if (key == "worldBounds") {
            ReadBounds(it.value(), r, s);
        } else {
            // Reported so that a misspelt key does not pass for a setting that took effect.
            errors.push_back("project.json: physics: unknown key '" + key + "'");
        }
    }
    return s;
}

namespace {
PhysicsSettings ReadProject(std::vector<std::string>& errors) {
    std::string error;
    const auto text = Content::Service().ReadText("project.json", error);
    // An unreadable file yields the default settings and adds nothing to errors.
    if (!text) return {};
    std::array<std::string, PhysicsSettings::kLayers> names;
    for (int i = 0; i < PhysicsSettings::kLayers; ++i) names[static_cast<std::size_t>(i)] = Layers::LayerToName(i);
    return PhysicsSettings::Parse(*text, names, errors);
}
}  // namespace

PhysicsSettings PhysicsSettings::FromProject() {
    std::vector<std::string> errors;
    PhysicsSettings s = ReadProject(errors);
    for (const auto& e : errors) Log::Error(e);
    return s;
}

// Parses on the first call and again whenever the cache no longer holds the entry. The result is a
// reference into the cached object, so use it at once rather than keeping it.
const PhysicsSettings& PhysicsSettings::Project() {
    static const std::string kCacheKey = "project.json (physics)";  // beside the project's own entry
    ContentService& content = Content::Service();
    if (auto cached = content.Find<PhysicsSettings>(kCacheKey)) return *cached;
    std::vector<std::string> errors;
    return *content.Store(kCacheKey, std::make_shared<PhysicsSettings>(ReadProject(errors)));
}

}  // namespace engine
