#pragma once
#include <string>
#include <vector>

#include "app/edit/model/LevelDocument.h"

// Where the parts of a level lie, in world metres, worked out from its description the way the
// generator places them: what the editor outlines and lets the designer drag.
struct LevelShape {
    std::string name;                           // "Tube", "Cup", "Stand", "Ledge 1", ...
    std::vector<std::pair<double, double>> outline;  // a closed polygon
    std::string path;                           // the field a drag sets
    LevelDocument::Json value;                  // its value now
    bool stand = false;                         // a drag moves the stand's x and its bottom (height)
    double x = 0, height = 0;                   // the stand's, defaults included
};

// Outlines of the tube (turned by its angle), its start and end points, the cup, the stand, the
// ledges and the floor line, from the defaults-merged description `level`.
std::vector<LevelShape> LevelShapes(const LevelDocument::Json& level);

// The value of `shape`'s field after a drag of (dx, dy) metres, rounded to centimetres.
LevelDocument::Json Dragged(const LevelShape& shape, double dx, double dy);
