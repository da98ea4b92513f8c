/*
 * Gives a level stage its name as text; a value outside the five stages, such as 5 cast to
 * LevelState, gives an empty text.
 */
#include "level/LevelState.h"

std::string_view ToString(LevelState state) {
    switch (state) {
        case LevelState::Intro:
            return "Intro";
        case LevelState::Active:
            return "Active";
        case LevelState::Outro:
            return "Outro";
        case LevelState::Tapping:
            return "Tapping";
        case LevelState::Reaction:
            return "Reaction";
    }
    return "";
}
