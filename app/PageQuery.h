#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "app/Options.h"

// The page's query ("?autoplay&levels=3&seed=7") as the game's options. It is outside input: only
// the options a player of the page may set are taken, each value is handed on as one argument
// (never split or read as another option), and anything else is a UsageError that names the
// option and its value, as a bad command-line option is.
//
//   autoplay, touch, mute, headless (fixed 1/60 s frames)   no value
//   levels=N, frames=N, seed=N, autoplay-style=aim|spill     a value
//   screenshot                                              the last frame to kPageScreenshot
inline constexpr const char* kPageScreenshot = "/screenshot.png";

// The command line the query stands for, program name excluded. Throws UsageError.
std::vector<std::string> PageQueryArguments(std::string_view query);
// ParseOptions(PageQueryArguments(query)).
AppOptions ParsePageQuery(std::string_view query);
