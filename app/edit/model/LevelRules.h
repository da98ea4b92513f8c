#pragma once
#include <string>
#include <vector>

#include "app/edit/model/LevelDocument.h"

// What keeps a level from being saved, each naming the field and the value at fault; empty when
// the level may be saved. These are the description's own rules (types, ranges, names the game
// knows); the generator's judgement of the geometry (a cup out of view, a star out of reach) is
// added by whoever runs it.
std::vector<std::string> LevelProblems(const LevelDocument& document, int level);

// Saves the document unless a level it changed has problems: then nothing is written and the
// problems come back, each led by the level's name. Throws DocumentError when the write fails.
std::vector<std::string> SaveIfValid(LevelDocument& document, const std::filesystem::path& file);

// The cup's reaction variants the game knows.
const std::vector<std::string>& ReactionNames();
