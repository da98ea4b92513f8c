#include "app/LevelList.h"

#include <nlohmann/json.hpp>

#include "engine/core/TextFile.h"

LevelList LevelList::Read(const std::filesystem::path& file) {
    const auto text = engine::ReadTextFile(file);
    if (!text) throw std::runtime_error("cannot read the level list " + file.string());
    try {
        const auto json = nlohmann::json::parse(*text);
        LevelList list;
        for (const auto& entry : json.at("levelScenes")) {
            SceneReference ref;
            ref.scenePath = entry.get<std::string>();
            list.levelScenes.push_back(std::move(ref));
        }
        list.loop = json.at("loop").get<bool>();
        list.loopBackIndex = json.at("loopBackIndex").get<std::int32_t>();
        list.progressOnLose = json.at("progressOnLose").get<bool>();
        return list;
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error("the level list " + file.string() + " is faulty: " + e.what());
    }
}
