/*
 * Compares the scene, balance and level list files with levels/descriptions.json, which they are
 * generated from. CheckLevelDescriptions checks the list first, then lays each description over
 * the defaults and hands the result to CheckScene and CheckBalance. Differences and failures go
 * through one shared Drifts object, which prints a line for each and counts them; that count is
 * the result. Many lookups give a JSON null for an absent value, so it shows up as a difference
 * instead of ending the check.
 */
#include "app/check/LevelDescriptions.h"

#include <cmath>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"
#include "engine/core/TextFile.h"

namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

constexpr const char* kDescriptions = "levels/descriptions.json";
constexpr const char* kRegenerate = "; run python3 tools/authoring/levels.py";

// The generator's rule: objects merge key by key, anything else replaces.
Json Merge(Json base, const Json& extra) {
    // With defaults {"cup": {"a": 1, "b": 2}}, an extra {"cup": {"b": 3}} gives {"cup": {"a": 1,
    // "b": 3}}. Arrays are replaced whole, and a null overwrites the default rather than removing
    // the key.
    for (auto it = extra.begin(); it != extra.end(); ++it) {
        if (it->is_object() && base.contains(it.key()) && base[it.key()].is_object())
            base[it.key()] = Merge(base[it.key()], *it);
        else
            base[it.key()] = *it;
    }
    return base;
}

// Numbers as the generator writes them (rounded to 4 places), so only a real edit differs.
bool Same(const Json& a, const Json& b) {
    // Comparing as doubles makes 3 equal 3.0. Rounding to 4 places shifts a value by at most
    // 0.00005, well inside the tolerance, while 1.234 against 1.236 is a difference.
    if (a.is_number() && b.is_number()) return std::fabs(a.get<double>() - b.get<double>()) < 1e-3;
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!Same(a[i], b[i])) return false;
        return true;
    }
    // Strings, booleans, nulls and whole objects must match exactly; the tolerance does not reach
    // numbers inside objects. Two nulls are equal, so a value absent on both sides passes.
    return a == b;
}

// The first match wins. The result points into the given array, so callers keep that array in a
// local variable while they use it.
const Json* Find(const Json& objects, const std::string& name) {
    if (!objects.is_array()) return nullptr;
    for (const Json& o : objects)
        if (o.is_object() && o.value("name", "") == name) return &o;
    return nullptr;
}

const Json* Component(const Json& object, const std::string& type) {
    if (!object.contains("components")) return nullptr;
    for (const Json& c : object["components"])
        if (c.value("type", "") == type) return &c;
    return nullptr;
}

// Takes a null component so that it can be wrapped around Component() directly; a missing
// component, field list or field gives a JSON null.
Json Field(const Json* component, const std::string& name) {
    if (!component || !component->contains("fields")) return nullptr;
    return component->at("fields").value(name, Json());
}

// Drops the third coordinate, as descriptions place things in two: [1.5, 2, 0] becomes [1.5, 2].
// An absent position counts as [0, 0], and a value of another shape is returned as it is, to be
// reported by the comparison.
Json Position2(const Json& object) {
    const Json p = object.value("transform", Json::object()).value("position", Json::array({0, 0}));
    return p.is_array() && p.size() >= 2 ? Json::array({p[0], p[1]}) : p;
}

// Takes the third rotation value; a missing or differently shaped rotation counts as 0, the same
// default the description's angle has.
double Angle(const Json& object) {
    const Json r = object.value("transform", Json::object()).value("rotation", Json());
    return r.is_array() && r.size() == 3 && r[2].is_number() ? r[2].get<double>() : 0.0;
}

// Collects the outcome of the whole check. It holds a reference to the stream, which must outlive
// it.
class Drifts {
public:
    explicit Drifts(std::ostream& out) : out_(out) {}
    void Compare(const std::string& file, const std::string& what, const Json& found, const Json& described) {
        if (Same(found, described)) return;
        out_ << file << ": " << what << " is " << found.dump() << " but " << kDescriptions << " says "
             << described.dump() << kRegenerate << "\n";
        ++count_;
    }
    void Fail(const std::string& file, const std::string& why) {
        out_ << file << ": " << why << "\n";
        ++count_;
    }
    int Count() const { return count_; }

private:
    std::ostream& out_;
    int count_ = 0;
};

// Through the game's own bounded reader: a limit on size and nesting, no special files.
std::optional<Json> ReadJson(const fs::path& file, const std::string& rel, Drifts& drifts) {
    std::error_code ec;
    // With the error code, a path that cannot be examined is reported as missing instead of
    // throwing.
    if (!fs::exists(file, ec)) {
        drifts.Fail(rel, std::string("missing, though ") + kDescriptions + " describes it" + kRegenerate);
        return std::nullopt;
    }
    std::string error;
    const auto text = engine::ReadFile(file, engine::FileLimits::kJson, error);
    if (!text) {
        drifts.Fail(rel, error.substr(error.find(": ") + 2));
        return std::nullopt;
    }
    engine::JsonTextError parseError;
    auto doc = engine::ParseJsonText(*text, parseError);
    // Every empty result has been reported and counted by now, so callers just return.
    if (!doc) drifts.Fail(rel, parseError.Describe());
    return doc;
}

void CheckBalance(const fs::path& root, Json& level, Drifts& drifts) {
    const std::string rel = "assets/Balance/" + level["name"].get<std::string>() + ".json";
    auto asset = ReadJson(root / rel, rel, drifts);
    if (!asset) return;
    const Json fields = asset->value("fields", Json::object());
    const Json& b = level["balance"];
    const Json stars = b.value("stars", Json::array());
    drifts.Compare(rel, "_minAmoutPerTube", fields.value("_minAmoutPerTube", Json()), b.value("minPerGroup", Json()));
    const char* names[] = {"_firstStarThreshold", "_secondStarThreshold", "_thirdStarThreshold"};
    // A description with fewer than three stars gives null for the rest: with two, the third
    // threshold is a drift if the asset has one.
    for (std::size_t i = 0; i < 3; ++i)
        drifts.Compare(rel, names[i], fields.value(names[i], Json()), i < stars.size() ? stars[i] : Json());
    drifts.Compare(rel, "_tappingDicreaseFactor", fields.value("_tappingDicreaseFactor", Json()),
                   b.value("tappingDecrease", Json()));
}

// The level is not const because [] on a const JSON object needs the key to exist. Here a missing
// position is added as null to this level's merged copy and then differs from the scene's.
void CheckTube(const std::string& rel, const Json& tube, Json& level, Drifts& drifts) {
    drifts.Compare(rel, "Tube position", Position2(tube), level["tube"]["position"]);
    drifts.Compare(rel, "Tube angle", Angle(tube), level["tube"].value("angle", 0.0));
    const Json& groups = level["groups"];
    const Json children = tube.value("children", Json::array());
    for (std::size_t i = 0; i < groups.size(); ++i) {
        // Groups are matched by number, so the description's first group is Liquid0 and its order
        // matters.
        const std::string name = "Liquid" + std::to_string(i);
        const Json* group = Find(children, name);
        if (!group) {
            drifts.Fail(rel, "Tube has no group " + name + ", though " + kDescriptions + " describes " +
                                 std::to_string(groups.size()) + kRegenerate);
            continue;
        }
        const bool dark = groups[i].value("dark", false);
        const std::string tag = dark ? "DarkLiquid" : "Liquid";
        int pieces = 0, mistagged = 0;
        for (const Json& piece : group->value("children", Json::array())) {
            ++pieces;
            // Adds 1 for each piece with another tag or none, so that a group gives one message
            // with a total instead of one per piece.
            mistagged += piece.value("tag", "") != tag;
        }
        drifts.Compare(rel, "Tube/" + name + " pieces", pieces, groups[i].value("pieces", 0));
        if (mistagged > 0)
            drifts.Fail(rel, "Tube/" + name + ": " + std::to_string(mistagged) + " pieces are not tagged " + tag +
                                 " as its description's group is" + kRegenerate);
    }
    // The loop above finds missing groups; this count also finds surplus ones, such as Liquid2
    // where two groups are described. A missing group is therefore usually counted twice, once
    // there and once here.
    int written = 0;
    for (const Json& child : children) written += child.value("name", "").starts_with("Liquid");
    drifts.Compare(rel, "Tube's liquid groups", written, groups.size());
}

void CheckCup(const std::string& rel, const Json& cup, Json& level, Drifts& drifts) {
    drifts.Compare(rel, "Cup position", Position2(cup), level["cup"]["position"]);
    Json reactions = Json::array();
    // A described "A" stands for "ReactionA" in the scene. The order counts too, since arrays are
    // compared element by element.
    for (const Json& r : level["cup"].value("reactions", Json::array()))
        reactions.push_back("Reaction" + r.get<std::string>());
    drifts.Compare(rel, "Cup reactions", Field(Component(cup, "CupBehavior"), "reactions"), reactions);
    const Json children = cup.value("children", Json::array());
    const Json* walls = Find(children, "CupWalls");
    const Json points = Field(walls ? Component(*walls, "EdgeCollider") : nullptr, "points");
    // Width is the distance between the rims and height is the left rim's y. Points (-1, 2),
    // (-0.8, 0), (0.8, 0), (1, 2) give [2, 2]. An edge of another shape leaves this null, which
    // then differs from the described size.
    Json inner;  // the walls' edge runs from the left rim down, across and up to the right rim
    if (points.is_array() && points.size() == 4 && points[0].size() == 2 && points[3].size() == 2 &&
        points[0][0].is_number() && points[3][0].is_number() && points[0][1].is_number())
        inner = Json::array({points[3][0].get<double>() - points[0][0].get<double>(), points[0][1]});
    drifts.Compare(rel, "Cup inner size", inner, level["cup"]["inner"]);
}

void CheckScene(const fs::path& root, Json& level, Drifts& drifts) {
    const std::string rel = "scenes/" + level["name"].get<std::string>() + ".json";
    auto scene = ReadJson(root / rel, rel, drifts);
    if (!scene) return;
    const Json objects = scene->value("objects", Json::array());
    // Tube and Cup are looked up among the scene's top-level objects and checked independently, so
    // a missing one does not hide drifts in the other.
    if (const Json* tube = Find(objects, "Tube"))
        CheckTube(rel, *tube, level, drifts);
    else
        drifts.Fail(rel, std::string("has no Tube object") + kRegenerate);
    if (const Json* cup = Find(objects, "Cup"))
        CheckCup(rel, *cup, level, drifts);
    else
        drifts.Fail(rel, std::string("has no Cup object") + kRegenerate);
}

// Needs "levels" to be present, which the caller checks first. Scene paths are compared in order,
// so swapping two levels in the list is a drift.
void CheckList(const fs::path& root, const Json& descriptions, Drifts& drifts) {
    const Json list = descriptions.value("list", Json::object());
    const std::string rel = list.value("file", "levels/main.json");
    auto written = ReadJson(root / rel, rel, drifts);
    if (!written) return;
    Json scenes = Json::array();
    for (const Json& level : descriptions["levels"]) scenes.push_back("scenes/" + level.value("name", "") + ".json");
    drifts.Compare(rel, "levelScenes", written->value("levelScenes", Json()), scenes);
    for (const char* key : {"loop", "loopBackIndex", "progressOnLose"})
        drifts.Compare(rel, key, written->value(key, Json()), list.value(key, Json()));
}

}  // namespace

int CheckLevelDescriptions(const fs::path& root, std::ostream& errors) {
    Drifts drifts(errors);
    std::error_code ec;
    // A project without descriptions has nothing to compare and passes with 0.
    if (!fs::exists(root / kDescriptions, ec)) return 0;
    auto descriptions = ReadJson(root / kDescriptions, kDescriptions, drifts);
    if (!descriptions) return drifts.Count();
    const Json defaults = descriptions->value("defaults", Json::object());
    const Json levels = descriptions->value("levels", Json());
    if (!levels.is_array()) {
        drifts.Fail(kDescriptions, "levels: needs an array of level descriptions");
        return drifts.Count();
    }
    CheckList(root, *descriptions, drifts);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        Json level = Merge(defaults, levels[i]);
        // The checks below read these keys without testing for them, and the handler's message
        // needs the name to be a string. A description that falls short is reported and the next
        // one still gets its turn.
        const bool sound = level.contains("name") && level["name"].is_string() && level.contains("groups") &&
                           level["groups"].is_array() && level.contains("tube") && level.contains("cup") &&
                           level.contains("balance");
        if (!sound) {
            drifts.Fail(kDescriptions, "levels[" + std::to_string(i) +
                                           "]: needs a name, groups, tube, cup and balance (with the defaults)");
            continue;
        }
        try {
            CheckScene(root, level, drifts);
            CheckBalance(root, level, drifts);
        } catch (const nlohmann::json::exception& e) {
            drifts.Fail(kDescriptions, "levels[" + std::to_string(i) + "] (" + level["name"].get<std::string>() +
                                           "): a field of the wrong kind: " + e.what());
        }
    }
    return drifts.Count();
}
