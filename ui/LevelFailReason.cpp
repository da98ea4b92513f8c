/*
 * Names a fail reason by its enumerator; a number cast in from outside the three gives "?".
 */
#include "ui/LevelFailReason.h"

std::string_view ToString(LevelFailReason reason) {
    switch (reason) {
        case LevelFailReason::None:
            return "None";
        case LevelFailReason::FirstStarOutOfReach:
            return "FirstStarOutOfReach";
        case LevelFailReason::TubeEmpty:
            return "TubeEmpty";
    }
    return "?";
}
