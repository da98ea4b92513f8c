#include "engine/debug/DebugLines.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

struct Entry {
    LineRenderer::Line line;
    double until = 0;        // game seconds
    std::int64_t frame = 0;  // drawn in this frame: shown in it whatever the duration
};

struct KeptLines {
    std::vector<Entry> entries;
};

KeptLines* Current() {
    Runtime* rt = Runtime::Current();
    return rt ? &rt->State<KeptLines>() : nullptr;
}

// Dropped on every draw and read, so that a run drawing with nobody watching stays bounded.
void DropExpired(KeptLines& kept) {
    const double now = Time::Seconds();
    const std::int64_t frame = Time::FrameCount();
    std::erase_if(kept.entries, [&](const Entry& e) { return e.frame != frame && now >= e.until; });
}

}  // namespace

void DebugLines::Draw(Vector3 from, Vector3 to, Color color, float duration) {
    KeptLines* kept = Current();
    if (!kept) return;
    DropExpired(*kept);
    kept->entries.push_back(
        {{from, to, color}, Time::Seconds() + std::max(0.0f, duration), Time::FrameCount()});
}

std::vector<LineRenderer::Line> DebugLines::Kept() {
    std::vector<LineRenderer::Line> out;
    KeptLines* kept = Current();
    if (!kept) return out;
    DropExpired(*kept);
    out.reserve(kept->entries.size());
    for (const Entry& e : kept->entries) out.push_back(e.line);
    return out;
}

std::size_t DebugLines::Count() {
    KeptLines* kept = Current();
    if (!kept) return 0;
    DropExpired(*kept);
    return kept->entries.size();
}

}  // namespace engine
