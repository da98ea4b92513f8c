#pragma once
#include <filesystem>
#include <ostream>

// `fizz validate --fix`: validates the scenes as `fizz validate` does, and writes the colours that
// LiquidBehavior paints into the scene files, for every liquid group whose pieces were not yet
// painted from its colour table. Each group painted is told on `out` ("scenes/X.json: 'Tube/Liquid0'
// painted #3A86FF from assets/Colors/Bright.json"), each that cannot be written on `errors`.
// Returns the number of groups that could not be written.
int PaintLiquidGroups(const std::filesystem::path& root, std::ostream& out, std::ostream& errors);
