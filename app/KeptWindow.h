#pragma once
#include <optional>
#include <string>

#include "engine/platform/Display.h"

namespace engine {
class KeyValueStore;
}

// The game window's size and place, kept in the store between runs under one key, e.g.
// {"x":120,"y":80,"width":540,"height":960}.
namespace KeptWindow {

constexpr const char* kStoreKey = "Window";
constexpr int kSmallest = 160;    // points, each way: a window any smaller shows nothing playable
constexpr int kLargest = 16384;

// The kept place, or nothing (none kept, or one that cannot be used: logged and left alone).
std::optional<engine::WindowPlace> Read(const engine::KeyValueStore& store);
// Keeps `place`; a store that refuses is logged.
void Write(engine::KeyValueStore& store, const engine::WindowPlace& place);
// Why `place` cannot be used, or empty.
std::string Problem(const engine::WindowPlace& place);

}  // namespace KeptWindow
