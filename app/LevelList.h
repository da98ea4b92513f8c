#pragma once
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "flow/SceneReference.h"

// A level list file (content/levels/*.json): the level system's authored fields, kept apart so
// that an option can select it.
struct LevelList {
    std::vector<SceneReference> levelScenes;
    bool loop = false;
    std::int32_t loopBackIndex = 0;
    bool progressOnLose = false;

    // Throws std::runtime_error naming the file and what is wrong with it.
    static LevelList Read(const std::filesystem::path& file);
};
