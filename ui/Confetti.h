#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiQuads.h"

// A short burst of paper confetti in the level's colours. Each Burst (an event of the card's star
// clips, as a star pops) throws a handful of strips from the next star's place: they fly up and out,
// spin and flutter as they fall, and fade out; `_lifetime` game seconds after the last burst the
// air is clear. Drawn by one UiQuads in one call, over the card.
class Confetti : public engine::Component {
public:
    engine::Ref<engine::UiQuads> _quads;                      // where the pieces show
    std::vector<engine::Ref<engine::SceneObject>> _origins;  // burst k leaves from origin k (the last one after)
    std::int32_t _piecesPerBurst = 28;
    float _lifetime = 2.2f;     // game seconds a piece lives
    float _speed = 1700;        // canvas units per second a piece leaves at, give or take a third
    float _spread = 60;         // degrees either side of straight up
    float _gravity = 2000;      // canvas units per second squared
    float _drag = 2.8f;         // of the speed lost per second
    engine::Vector2 _size{46, 22};

    // The colours the pieces take, in turn; gold and white until a level gives its own.
    void SetColors(std::vector<engine::Color> colors);
    const std::vector<engine::Color>& Colors() const { return colors_; }
    void Burst();
    // Pieces in the air.
    bool IsPlaying() const { return !pieces_.empty(); }
    std::size_t PieceCount() const { return pieces_.size(); }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    struct Piece {
        engine::Vector2 position, velocity;  // canvas units from the quads' centre
        float age = 0, angle = 0, spin = 0, flip = 0, flipRate = 0, sway = 0;
        engine::Color color;
        float scale = 1;
    };
    engine::Vector2 Origin(std::size_t burst) const;
    float Random(float lo, float hi);
    void Draw();

    std::vector<engine::Color> colors_{{1.0f, 0.824f, 0.247f, 1}, {1, 1, 1, 1}};
    std::vector<Piece> pieces_;
    std::size_t bursts_ = 0;      // since it was shown
    std::uint32_t random_ = 1;    // its own generator: the game's stream stays the game's
};
