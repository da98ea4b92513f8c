#pragma once
#include "engine/scene/DataAsset.h"

// A level's tuning: how many pieces per liquid group make a full cup, the fill fractions that earn
// one, two and three stars, and how fast the tapping shake drains.
class BalanceData : public engine::DataAsset {
public:
    // Liquid
    float _minAmoutPerTube = 80;    // pieces per liquid group of the tube for a full cup
    float _firstStarThreshold = 0;  // fill fractions, 0 to 1
    float _secondStarThreshold = 0;
    float _thirdStarThreshold = 0;  // also ends the pour
    // Tapping
    float _tappingDicreaseFactor = 0.0005f;  // shake lost per frame

    // Keeps the thresholds within 0..1 and in order, by lowering, never raising; each change is
    // reported, since the file itself keeps the values it had.
    void OnValidate() override;
};
