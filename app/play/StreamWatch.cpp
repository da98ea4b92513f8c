#include "app/play/StreamWatch.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Body.h"
#include "engine/physics/EdgeCollider.h"
#include "engine/render/Camera.h"
#include "level/CupBehavior.h"
#include "level/TubeBehavior.h"
#include "level/Unparent.h"

namespace {
constexpr float kKeepSeconds = 6;  // no player acts on what they saw longer ago
constexpr float kGravity = 9.81f;  // metres per second squared: how a person expects things to fall
constexpr int kReadsToTrust = 3;   // landings compared with their readings before these are corrected
constexpr float kReadLearning = 0.2f;

bool IsPiece(const engine::SceneObject& o) {
    return o.Tag() == "Liquid" || o.Tag() == "DarkLiquid";
}

template <class T>
void Forget(std::deque<T>& seen, float before, float T::*time) {
    while (!seen.empty() && seen.front().*time < before) seen.pop_front();
}
}  // namespace

void StreamWatch::Clear(float readFrom) {
    readFrom_ = readFrom;
    readError_ = 0;
    readsChecked_ = 0;
    pieces_.clear();
    outs_.clear();
    gaps_.clear();
    foresights_.clear();
    landings_.clear();
    walls_.Reset();
    seesCup_ = false;
}

void StreamWatch::Landed(Piece& p, float x, float now) {
    p.landed = true;
    landings_.push_back({now, x, p.left});
    if (!p.wasRead) return;
    readError_ += (x - p.read - readError_) * (readsChecked_ < kReadsToTrust ? 1.0f / static_cast<float>(readsChecked_ + 1)
                                                                             : kReadLearning);
    ++readsChecked_;
}

void StreamWatch::Look(engine::Runtime& runtime, const engine::Camera& camera, const TubeBehavior& tube,
                       const CupBehavior& cup, float now) {
    ++looks_;
    // The cup's opening: the tops of the walls that are drawn, where its edge runs highest.
    seesCup_ = false;
    if (!walls_) walls_ = cup.sceneObject().GetComponentInChildren<engine::EdgeCollider>();
    if (const engine::EdgeCollider* walls = walls_.Get(); walls && !walls->points.empty()) {
        float top = -std::numeric_limits<float>::max();
        for (const auto& p : walls->points) top = std::max(top, p.y);
        float lo = std::numeric_limits<float>::max(), hi = -lo;
        for (const auto& p : walls->points)
            if (p.y >= top - 1e-3f) {
                lo = std::min(lo, p.x);
                hi = std::max(hi, p.x);
            }
        const engine::Transform& t = walls->transform();
        const engine::Vector3 a = camera.WorldToScreenPoint(t.TransformPoint({lo, top, 0}));
        const engine::Vector3 b = camera.WorldToScreenPoint(t.TransformPoint({hi, top, 0}));
        if (b.x - a.x > 1) {
            rim_ = {a.x, b.x, (a.y + b.y) / 2};
            seesCup_ = true;
        }
    }
    // How fast things fall on this screen, pixels per second squared, where the stream falls.
    const engine::Vector3 at = cup.transform().Position();
    const float fall =
        kGravity * (camera.WorldToScreenPoint(at).y - camera.WorldToScreenPoint(at - engine::Vector3{0, 1, 0}).y);
    Foresight ahead{now, {}};
    // The pieces out of the tube are the ones no longer inside its groups: loose in the scene.
    float highest = -std::numeric_limits<float>::max();
    for (engine::Body* body : runtime.Tracked<engine::Body>()) {
        const engine::SceneObject& o = body->sceneObject();
        if (!IsPiece(o)) continue;
        const engine::Vector3 s = camera.WorldToScreenPoint(o.transform().Position());
        if (o.Parent() != nullptr) {
            highest = std::max(highest, s.y);
            continue;
        }
        auto [it, first] = pieces_.try_emplace(o.InstanceId());
        Piece& p = it->second;
        if (first) {
            p.left = now;
            p.y0 = s.y;
            outs_.push_back(now);
        } else if (seesCup_ && !p.landed && p.y >= rim_.y && s.y < rim_.y) {
            Landed(p, s.x, now);
        } else if (seesCup_ && !p.landed && s.y > rim_.y && now > p.t && fall > 0 && p.y0 > rim_.y &&
                   (p.y0 - s.y) >= readFrom_ * (p.y0 - rim_.y)) {
            // Falling, far enough down to read: where its path so far carries it.
            const float vx = (s.x - p.x) / (now - p.t), vy = (s.y - p.y) / (now - p.t);
            if (vy < 0) {
                const float t = (vy + std::sqrt(vy * vy + 2 * fall * (s.y - rim_.y))) / fall;
                const float x = s.x + vx * t;
                if (!p.wasRead) {
                    p.read = x;
                    p.wasRead = true;
                }
                ahead.reads.push_back({now, x + readError_, p.left});
            }
        }
        p.x = s.x;
        p.y = s.y;
        p.t = now;
        p.seenAt = looks_;
    }
    if (const Unparent* mouth = tube._unparent.Get(); mouth && highest > -std::numeric_limits<float>::max())
        gaps_.emplace_back(now, camera.WorldToScreenPoint(mouth->transform().Position()).y - highest);
    foresights_.push_back(std::move(ahead));
    const float before = now - kKeepSeconds;
    Forget(foresights_, before, &Foresight::time);
    Forget(landings_, before, &Landing::time);
    while (!gaps_.empty() && gaps_.front().first < before) gaps_.pop_front();
    while (!outs_.empty() && outs_.front() < before) outs_.pop_front();
    // Pieces gone from sight are forgotten; one that vanished on its way down splashed where it was
    // last seen, on the rim or whatever it hit.
    for (auto it = pieces_.begin(); it != pieces_.end();) {
        Piece& p = it->second;
        if (p.seenAt == looks_) {
            ++it;
            continue;
        }
        if (!p.landed && seesCup_) Landed(p, p.x, now);
        it = pieces_.erase(it);
    }
}

float StreamWatch::GapAt(float time) const {
    for (auto it = gaps_.rbegin(); it != gaps_.rend(); ++it)
        if (it->first <= time) return it->second;
    return std::numeric_limits<float>::max();
}

float StreamWatch::LastOutAt(float until) const {
    for (auto it = outs_.rbegin(); it != outs_.rend(); ++it)
        if (*it <= until) return *it;
    return -1;
}

std::vector<StreamWatch::Landing> StreamWatch::Landings(float from, float until, float outAfter) const {
    std::vector<Landing> out;
    for (const Landing& l : landings_)
        if (l.time >= from && l.time <= until && l.left >= outAfter) out.push_back(l);
    return out;
}

std::vector<StreamWatch::Landing> StreamWatch::Foreseen(float at, float outAfter) const {
    std::vector<Landing> out;
    if (readsChecked_ < kReadsToTrust) return out;  // no reading is trusted before some were seen to land
    for (auto it = foresights_.rbegin(); it != foresights_.rend(); ++it) {
        if (it->time > at) continue;
        for (const Landing& l : it->reads)
            if (l.left >= outAfter) out.push_back(l);
        break;
    }
    return out;
}

