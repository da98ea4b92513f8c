#pragma once
#include <cstdint>
#include <deque>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

namespace engine {
class Camera;
class EdgeCollider;
class Runtime;
}  // namespace engine
class CupBehavior;
class TubeBehavior;

// What a player watching the pour sees on the screen, frame by frame: the liquid inside the tube
// nearing its mouth, the pieces coming out, where they fall past the height of the cup's rim, and
// the rim itself. Everything is in screen pixels and game seconds, and kept for a few seconds, so
// that a player can act on what they saw a moment ago rather than on what is there now.
//
// A player may also read where a falling piece is heading before it gets there, from its path so
// far, once it has fallen a given share of the way down; what they see land teaches them how far
// off such readings run (the pieces slow in the air), and later readings take that into account.
class StreamWatch {
public:
    // A piece seen falling past the height of the cup's rim, or read to be going to.
    struct Landing {
        float time = 0;  // when it passed the rim's height, or was read
        float x = 0;     // where, pixels
        float left = 0;  // when it was first seen out of the tube
    };
    // The cup's opening on the screen.
    struct Rim {
        float left = 0, right = 0, y = 0;  // pixels
        float Centre() const { return (left + right) / 2; }
        float HalfWidth() const { return (right - left) / 2; }
    };

    // Forgets everything; falling pieces are read once they have fallen `readFrom` of the way from
    // the mouth to the rim (1: only landings are seen).
    void Clear(float readFrom = 1);
    // One look, at game second `now`.
    void Look(engine::Runtime& runtime, const engine::Camera& camera, const TubeBehavior& tube,
              const CupBehavior& cup, float now);

    const Rim& CupRim() const { return rim_; }
    bool SeesCup() const { return seesCup_; }
    // The last time, up to `until`, a piece was seen coming out of the tube; -1: none yet.
    float LastOutAt(float until) const;
    // How far below the tube's mouth the liquid inside it stood at `time`, pixels (negative: at or
    // past it); a large figure before anything was seen.
    float GapAt(float time) const;
    // The landings seen in [from, until] of pieces that came out at or after `outAfter`.
    std::vector<Landing> Landings(float from, float until, float outAfter) const;
    // Where the pieces falling at the last look up to `at` are read to land, of those that came out
    // at or after `outAfter`.
    std::vector<Landing> Foreseen(float at, float outAfter) const;

private:
    struct Piece {
        float left = 0;             // first seen out of the tube
        float y0 = 0;               // where, height in pixels
        float x = 0, y = 0, t = 0;  // last seen, pixels and game seconds
        float read = 0;             // where it was first read to land; valid with `wasRead`
        bool wasRead = false;
        bool landed = false;
        std::uint32_t seenAt = 0;  // the look that last saw it
    };
    struct Foresight {
        float time;
        std::vector<Landing> reads;
    };
    void Landed(Piece& piece, float x, float now);

    float readFrom_ = 1;
    float readError_ = 0;  // how far landings fell from their readings, on average, pixels
    int readsChecked_ = 0;
    std::unordered_map<std::int64_t, Piece> pieces_;  // by the piece's object id
    std::deque<float> outs_;                          // when pieces came out, oldest first
    std::deque<Landing> landings_;
    std::deque<std::pair<float, float>> gaps_;  // (time, gap)
    std::deque<Foresight> foresights_;
    engine::Ref<engine::EdgeCollider> walls_;  // the cup's, found once
    Rim rim_;
    bool seesCup_ = false;
    std::uint32_t looks_ = 0;
};
