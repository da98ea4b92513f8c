/*
 * Carries the window's size and place from one run to the next as a small JSON record in the
 * key-value store. Write turns a place into a Kept record and stores its text; Read goes the other
 * way. Both put the place through Problem, so the same limits hold on the way in and on the way
 * out.
 */
#include "app/KeptWindow.h"

#include <cstdlib>
#include <exception>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/io/JsonRecord.h"
#include "engine/io/KeyValueStore.h"

namespace KeptWindow {

namespace {
// 65536 points either way along each axis, the limit itself included.
constexpr int kFarthest = 1 << 16;  // points from the desktop's origin

// The kept record, as the store holds it.
struct Kept {
    // A width or height still at 0 fails Problem, since 0 is under kSmallest. Write fills the
    // members by position, so their order matters.
    std::int32_t x = 0, y = 0, width = 0, height = 0;
    static constexpr auto Fields() {
        return std::make_tuple(engine::Field("x", &Kept::x), engine::Field("y", &Kept::y),
                               engine::Field("width", &Kept::width), engine::Field("height", &Kept::height));
    }
};
}  // namespace

std::string Problem(const engine::WindowPlace& place) {
    for (int side : {place.width, place.height})
        if (side < kSmallest || side > kLargest)
            return "a size of " + std::to_string(place.width) + "x" + std::to_string(place.height) + " is outside " +
                   std::to_string(kSmallest) + ".." + std::to_string(kLargest) + " points";
    if (std::abs(place.x) > kFarthest || std::abs(place.y) > kFarthest)
        return "the place " + std::to_string(place.x) + "," + std::to_string(place.y) + " is off any desktop";
    return {};
}

std::optional<engine::WindowPlace> Read(const engine::KeyValueStore& store) {
    // Declared outside the try so that the warning can quote what was read; it is still empty if
    // the store itself threw.
    std::string text;
    try {
        // Having nothing kept is an ordinary first run, so it returns without a warning.
        if (!store.HasKey(kStoreKey)) return std::nullopt;
        text = store.GetString(kStoreKey);
        const auto kept = engine::RecordFromJson<Kept>(text);
        const engine::WindowPlace place{kept.x, kept.y, kept.width, kept.height};
        // Thrown to share the catch below with unreadable JSON: either way one warning is logged
        // and the record stays in the store.
        if (const std::string why = Problem(place); !why.empty()) throw std::runtime_error(why);
        engine::Log::Info("Fizz: the window opens as it was left: " + std::to_string(place.width) + "x" +
                          std::to_string(place.height) + " at " + std::to_string(place.x) + "," +
                          std::to_string(place.y));
        return place;
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("Fizz: the kept window \"") + kStoreKey + "\" (" + text +
                             ") is not used: " + e.what() + "; the window opens at its default size");
        return std::nullopt;
    }
}

// A place that Problem refuses returns early, which leaves the previously kept record as it was.
void Write(engine::KeyValueStore& store, const engine::WindowPlace& place) {
    if (!Problem(place).empty()) return;  // a window never shown plainly has nothing to keep
    try {
        store.SetString(kStoreKey, engine::RecordToJson(Kept{place.x, place.y, place.width, place.height}));
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Fizz: cannot keep the window's size and place: ") + e.what());
    }
}

}  // namespace KeptWindow
