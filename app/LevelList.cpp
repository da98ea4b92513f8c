/*
 * Turns a JSON level list into a LevelList, throwing at the first thing that does not fit.
 * LevelList::Read loads and parses the text, then takes the four members in a fixed order, with
 * Member and Bool doing the lookups and Faulty wording the errors. Members with other names are
 * ignored.
 */
#include "app/LevelList.h"

#include <cstdint>

#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"
#include "engine/core/TextFile.h"

namespace {

[[noreturn]] void Faulty(const std::filesystem::path& file, const std::string& what) {
    throw std::runtime_error("the level list " + file.string() + " is faulty: " + what);
}

// Returns a reference into `doc`, which must outlive its use.
const nlohmann::json& Member(const nlohmann::json& doc, const char* name, const std::filesystem::path& file) {
    auto it = doc.find(name);
    if (it == doc.end()) Faulty(file, std::string("\"") + name + "\" is missing");
    return *it;
}

// Nothing is converted: 0, 1 or "true" in quotes is refused.
bool Bool(const nlohmann::json& doc, const char* name, const std::filesystem::path& file) {
    const auto& v = Member(doc, name, file);
    if (!v.is_boolean()) Faulty(file, std::string("\"") + name + "\" must be true or false");
    return v.get<bool>();
}

}  // namespace

LevelList LevelList::Read(const std::filesystem::path& file) {
    std::string why;
    const auto text = engine::ReadFile(file, engine::FileLimits::kJson, why);
    if (!text) throw std::runtime_error("cannot read the level list " + why);
    engine::JsonTextError error;
    const auto doc = engine::ParseJsonText(*text, error);
    if (!doc) Faulty(file, error.Describe());
    if (!doc->is_object()) Faulty(file, "expected an object with levelScenes, loop, loopBackIndex, progressOnLose");
    LevelList list;
    const auto& scenes = Member(*doc, "levelScenes", file);
    if (!scenes.is_array()) Faulty(file, "\"levelScenes\" must be an array of scene paths");
    // An empty array passes and gives an empty list. Positions in messages count from 0.
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        if (!scenes[i].is_string()) Faulty(file, "levelScenes[" + std::to_string(i) + "] must be a scene path");
        list.levelScenes.push_back(SceneReference{scenes[i].get<std::string>()});
    }
    list.loop = Bool(*doc, "loop", file);
    // The parser stores 5 as unsigned and -1 as signed, hence two range tests. Read as signed
    // straight away, 18446744073709551615 would turn into -1 and pass.
    const auto& loopBack = Member(*doc, "loopBackIndex", file);
    // Checked before converting: a number beyond 32 bits (or a fraction) has no index.
    if (!loopBack.is_number_integer() || (loopBack.is_number_unsigned() && loopBack.get<std::uint64_t>() > INT32_MAX) ||
        (!loopBack.is_number_unsigned() &&
         (loopBack.get<std::int64_t>() < INT32_MIN || loopBack.get<std::int64_t>() > INT32_MAX)))
        Faulty(file, "\"loopBackIndex\" must be a 32-bit whole number, got " + loopBack.dump());
    list.loopBackIndex = static_cast<std::int32_t>(loopBack.get<std::int64_t>());
    list.progressOnLose = Bool(*doc, "progressOnLose", file);
    return list;
}
