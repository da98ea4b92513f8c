#pragma once
#include <filesystem>
#include <ostream>

// The played levels are generated from levels/descriptions.json. A scene or balance file edited by
// hand drifts from its description and the next regeneration silently undoes the edit; this names
// each drift: the file, the object and the field, with both values. What it compares is what
// decides play: the list and its order, the balance, the tube's groups and pieces, the cup's place,
// size and reactions. Returns the number of drifts; a folder without descriptions has none.
int CheckLevelDescriptions(const std::filesystem::path& root, std::ostream& errors);
