/*
 * Lets the content validation load the scenes and notes, through its callback, the liquid groups
 * that painted themselves, with their colour and sprite count. Only after that pass are the scene
 * files opened: a noted group is found again by its names from the root down and its colours are
 * set in the JSON. Each group is changed on a copy that replaces the original only if the whole
 * group could be painted. A file is written once, after its last group, and its success messages
 * wait for that write.
 */
#include "app/check/PaintLiquids.h"

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/JsonText.h"
#include "engine/core/TextFile.h"

#include <nlohmann/json.hpp>

#include "engine/math/Color.h"
#include "engine/math/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/ContentValidator.h"
#include "level/LiquidBehavior.h"

namespace {

using Json = nlohmann::ordered_json;

constexpr std::int32_t kPaintSeed = 20240601;

// Holds plain values and no pointers to scene objects, because the files are edited after the
// validation that supplied those objects has returned.
struct PaintedGroup {
    std::vector<std::string> path;  // object names from the scene's root down
    engine::Color color;
    // The count that PaintObject has to reach before the group may be written.
    std::size_t sprites = 0;  // in the group's hierarchy
    std::string table;
};

// Alpha is written only when it is below 1: (1, 0.5, 0) gives "#FF8000" when opaque and
// "#FF800080" at alpha 0.5. Clamping keeps b within 0..255 and so both digit indexes within the
// table.
std::string HexOf(engine::Color c) {
    static const char* kDigits = "0123456789ABCDEF";
    std::string out = "#";
    const float channels[] = {c.r, c.g, c.b, c.a};
    for (int i = 0; i < (c.a < 1 ? 4 : 3); ++i) {
        const int b = static_cast<int>(std::lround(engine::Mathf::Clamp01(channels[i]) * 255.0f));
        out += kDigits[b / 16];
        out += kDigits[b % 16];
    }
    return out;
}

std::string Joined(const std::vector<std::string>& path) {
    std::string s;
    for (const auto& p : path) s += (s.empty() ? "" : "/") + p;
    return s;
}

// One path serves the whole walk: the name is pushed on entry and popped on exit, so siblings
// start from their parent's path, and a group takes a copy. Parents are noted before their
// children; where one painted group lies inside another, the inner colour is therefore written
// last and stays.
void Collect(engine::SceneObject& o, std::vector<std::string>& path, std::vector<PaintedGroup>& out) {
    path.push_back(o.Name());
    if (const auto* liquid = o.GetComponent<LiquidBehavior>(); liquid && liquid->Painted()) {
        out.push_back({path, liquid->PaintedColor(),
                       o.GetComponentsInChildren<engine::SpriteRenderer>(true).size(),
                       liquid->_colorTable ? liquid->_colorTable->Path() : std::string()});
    }
    for (std::size_t i = 0; i < o.ChildCount(); ++i) Collect(*o.Child(i), path, out);
    path.pop_back();
}

// The one object of `list` with that name, or nullptr when none or several have it.
Json* Named(Json& list, const std::string& name) {
    if (!list.is_array()) return nullptr;
    Json* found = nullptr;
    for (Json& o : list) {
        if (!o.is_object() || !o.contains("name") || o["name"] != name) continue;
        // A second object of the same name makes the path ambiguous, so neither is painted.
        if (found) return nullptr;
        found = &o;
    }
    return found;
}

// Sets the colour of every sprite renderer written in this object and below; false (with `why`)
// for a part whose sprites come from a template, which this file does not hold.
bool PaintObject(Json& o, const std::string& hex, std::size_t& painted, std::string& why) {
    if (o.contains("template")) {
        why = "'" + o.value("name", std::string("?")) + "' takes its sprites from " +
              o["template"].get<std::string>() + "; paint them there";
        // Sprites coloured before this point stay coloured in `o`. The caller passes a copy and
        // throws it away on failure.
        return false;
    }
    if (o.contains("components") && o["components"].is_array()) {
        for (Json& c : o["components"]) {
            if (!c.is_object() || c.value("type", std::string()) != "SpriteRenderer") continue;
            // A renderer written without fields gets them here, so that its colour has a place to
            // go.
            if (!c.contains("fields") || !c["fields"].is_object()) c["fields"] = Json::object();
            c["fields"]["color"] = hex;
            ++painted;
        }
    }
    if (o.contains("children") && o["children"].is_array())
        for (Json& child : o["children"])
            if (!PaintObject(child, hex, painted, why)) return false;
    return true;
}

}  // namespace

int PaintLiquidGroups(const std::filesystem::path& root, std::ostream& out, std::ostream& errors) {
    std::map<std::string, std::vector<PaintedGroup>> byFile;
    // The same content gets the same colours on every run, so that a run whose write failed and
    // the one after it agree.
    engine::Random::InitState(kPaintSeed);
    std::ostringstream unused;  // the validation that follows reports the content's state
    engine::ValidateContent(root, unused,
                            [&](const std::string& rel, const std::vector<engine::SceneObject*>& roots) {
                                std::vector<PaintedGroup> groups;
                                std::vector<std::string> path;
                                for (engine::SceneObject* r : roots) Collect(*r, path, groups);
                                // A scene without painted groups gets no entry, so its file is not
                                // opened below.
                                if (!groups.empty()) byFile[rel] = std::move(groups);
                            });
    int failures = 0;
    for (const auto& [rel, groups] : byFile) {
        const std::filesystem::path file = root / rel;
        Json scene;
        std::string why;
        engine::JsonTextError parseError;
        const auto text = engine::ReadFile(file, engine::FileLimits::kJson, why);
        // Checked by the bounded reader first, then read again keeping the authored key order.
        if (!text || !engine::ParseJsonText(*text, parseError)) {
            errors << rel << ": cannot be read to paint it: " << (text ? parseError.Describe() : why) << "\n";
            // The result counts groups and not files, so an unreadable file with three groups adds
            // three.
            failures += static_cast<int>(groups.size());
            continue;
        }
        scene = Json::parse(*text);
        int written = 0;
        std::ostringstream said;  // told once the file holds it
        for (const PaintedGroup& g : groups) {
            Json* node = nullptr;
            Json* list = scene.contains("objects") ? &scene["objects"] : nullptr;
            // The first name is looked up among the scene's "objects", each further one among the
            // "children" of the object just found. For Tube/Liquid0, Tube comes from the top list
            // and Liquid0 from Tube's children; a name that is not found leaves `node` null.
            for (const std::string& name : g.path) {
                node = list ? Named(*list, name) : nullptr;
                if (!node) break;
                list = node->contains("children") ? &(*node)["children"] : nullptr;
            }
            std::string why;
            std::size_t painted = 0;
            if (!node) {
                why = "no single object of that name path in the file";
            } else {
                Json copy = *node;  // the group is painted whole or not at all
                // Equal counts mean that the loaded group's sprites are all written under this
                // node. If 3 of 4 are found, `why` is filled and the file's group keeps its old
                // colours.
                if (PaintObject(copy, HexOf(g.color), painted, why) && painted != g.sprites)
                    why = "only " + std::to_string(painted) + " of its " + std::to_string(g.sprites) +
                          " sprites are written in the file";
                if (why.empty()) *node = std::move(copy);
            }
            if (!why.empty()) {
                errors << rel << ": '" << Joined(g.path) << "': cannot paint it: " << why << "\n";
                ++failures;
                continue;
            }
            said << rel << ": '" << Joined(g.path) << "' painted " << HexOf(g.color) << " from " << g.table
                 << "\n";
            ++written;
        }
        // With no group changed the file is left untouched; its failures have already been counted
        // one by one.
        if (written == 0) continue;
        why.clear();
        // The whole file is laid out anew with two-space indents and a final newline, while the
        // keys keep their order.
        if (!engine::WriteFileAtomically(file, scene.dump(2) + "\n", why)) {
            errors << rel << ": " << why << "\n";
            // These groups were painted in memory only, so a failed write turns them all into
            // failures, and their messages in `said` are dropped.
            failures += written;
            continue;
        }
        out << said.str();
    }
    return failures;
}
