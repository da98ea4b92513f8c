#include "ui/Confetti.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace {
constexpr float kDegrees = 0.017453292f;
constexpr float kFadeSeconds = 0.5f;  // at the end of a piece's life
}  // namespace

void Confetti::SetColors(std::vector<engine::Color> colors) {
    if (!colors.empty()) colors_ = std::move(colors);
}

float Confetti::Random(float lo, float hi) {
    // xorshift32: enough for paper in the air, and no draw from the game's generator.
    random_ ^= random_ << 13;
    random_ ^= random_ >> 17;
    random_ ^= random_ << 5;
    return lo + (hi - lo) * static_cast<float>(random_ >> 8) / 16777216.0f;
}

engine::Vector2 Confetti::Origin(std::size_t burst) const {
    const engine::UiQuads* quads = _quads.Get();
    if (_origins.empty() || !quads || !quads->rectTransform()) return {};
    const engine::SceneObject* origin = _origins[std::min(burst, _origins.size() - 1)].Get();
    const auto* from = origin ? dynamic_cast<const engine::RectTransform*>(&origin->transform()) : nullptr;
    if (!from) return {};
    return from->CanvasRect().Center() - quads->rectTransform()->CanvasRect().Center();
}

void Confetti::Burst() {
    const engine::Vector2 from = Origin(bursts_);
    for (std::int32_t i = 0; i < _piecesPerBurst; ++i) {
        Piece p;
        const float heading = (90 + Random(-_spread, _spread)) * kDegrees;
        const float speed = _speed * Random(0.67f, 1.33f);
        p.position = from + engine::Vector2{Random(-30, 30), Random(-30, 30)};
        p.velocity = {std::cos(heading) * speed, std::sin(heading) * speed};
        p.angle = Random(0, 360);
        p.spin = Random(-540, 540);
        p.flip = Random(0, 6.2832f);
        p.flipRate = Random(5, 12);
        p.sway = Random(0, 6.2832f);
        p.scale = Random(0.75f, 1.2f);
        p.age = Random(0, 0.25f);  // not all the same life: they do not vanish at once
        // Each in one of the colours, some paler: one colour alone still looks like many papers.
        const engine::Color c = colors_[(bursts_ * 7 + static_cast<std::size_t>(i)) % colors_.size()];
        p.color = engine::Color::Lerp(c, engine::Color::White(), Random(0, 0.4f));
        p.color.a = c.a;
        pieces_.push_back(p);
    }
    ++bursts_;
    Draw();
}

void Confetti::OnEnable() {
    // Every showing starts clear; its bursts come with its stars.
    pieces_.clear();
    bursts_ = 0;
    random_ = 0x9E3779B9u ^ static_cast<std::uint32_t>(colors_.size() * 2654435761u);
    Draw();
}

void Confetti::OnDisable() {
    pieces_.clear();
    Draw();
}

void Confetti::Update() {
    if (pieces_.empty()) return;
    const float dt = engine::Time::DeltaTime();
    const float keep = std::exp(-_drag * dt);
    for (Piece& p : pieces_) {
        p.age += dt;
        p.velocity.y -= _gravity * dt;
        p.velocity = p.velocity * keep;
        p.sway += dt * 3.2f;
        // Paper sails from side to side as it falls.
        p.position += (p.velocity + engine::Vector2{std::sin(p.sway) * 90, 0}) * dt;
        p.angle += p.spin * dt;
        p.flip += p.flipRate * dt;
    }
    std::erase_if(pieces_, [this](const Piece& p) { return p.age >= _lifetime; });
    Draw();
}

void Confetti::Draw() {
    engine::UiQuads* quads = _quads.Get();
    if (!quads) return;
    quads->quads.clear();
    for (const Piece& p : pieces_) {
        // A strip turning over shows its edge, then its paler back.
        const float face = std::cos(p.flip);
        const float light = face >= 0 ? 1.0f : 0.8f;
        engine::Color c = p.color * light;
        c.a = p.color.a * std::clamp((_lifetime - p.age) / kFadeSeconds, 0.0f, 1.0f);
        const engine::Vector2 size{_size.x * p.scale, _size.y * p.scale * std::max(0.15f, std::fabs(face))};
        quads->quads.push_back({p.position, size, p.angle, c});
    }
}
