#pragma once
#include <string>
#include <vector>

struct LevelCheck;
struct CurveRules;

// The difficulty curve as a chart: per level the share of attempts each profile made three stars
// in and the share it lost, one colour per profile, over the bands the curve rules set. False with
// the reason when the picture cannot be written.
bool WriteCurvePlot(const std::vector<LevelCheck>& levels, const CurveRules& rules, const std::string& file,
                    std::string& why);
