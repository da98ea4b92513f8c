#pragma once
// One content file through the game's own loaders, for the fuzzer and for the replay of the inputs
// it found. The first byte picks the kind of file, the rest is its text:
//   0 a scene, 1 a template (instantiated), 2 a data asset or template under resources/,
//   3 an animation controller, 4 an animation clip, 5 a level list, 6 project.json
// (the byte is taken modulo 7). What loads runs two frames and then 300 physics steps in a world
// made from the sandbox's project.json, as the game's own. The loaders must refuse what is wrong with a message; anything else
// (a crash, a sanitizer report, an escaping exception) is a fault.
#include <cstddef>
#include <cstdint>

namespace fizz::fuzz {

inline constexpr int kContentKinds = 7;
const char* ContentKindName(int kind);

// Always returns 0. The first call copies the shipped content into a scratch folder that the
// inputs are written into.
int LoadContentText(const std::uint8_t* data, std::size_t size);

}  // namespace fizz::fuzz
