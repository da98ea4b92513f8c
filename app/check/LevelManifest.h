#pragma once
#include <filesystem>
#include <ostream>

// The played levels are generated from levels/descriptions.json by tools/authoring/levels.py, which
// writes levels/manifest.txt: the SHA-256 of the descriptions it read and of every file it wrote.
// A file edited by hand, removed, or descriptions changed without regenerating is named here with
// what to do. Returns the number of faults; a folder without descriptions or manifest has none.
int CheckLevelManifest(const std::filesystem::path& root, std::ostream& errors);
