/*
 * Turns a state into its fixed text for log lines.
 */
#include "flow/GameState.h"

std::string_view ToString(GameState state) {
    switch (state) {
        case GameState::Initial:
            return "Initial";
        case GameState::Loading:
            return "Loading";
        case GameState::Starting:
            return "Starting";
        case GameState::Playing:
            return "Playing";
        case GameState::Paused:
            return "Paused";
        case GameState::Failed:
            return "Failed";
        case GameState::Succeeded:
            return "Succeeded";
    }
    // A number cast from outside the enumerators ends here and yields empty text.
    return "";
}
