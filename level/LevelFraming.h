#pragma once
#include "engine/core/Component.h"
#include "engine/math/Rect.h"
#include "engine/render/Renderer.h"

class LevelControl;
class GamePlayView;

// Keeps the level's virtual cameras on the whole level, whatever the screen's shape: the pouring
// view on the tube (where it pours, turned any way), the cup with its stand and the splash
// surfaces; the tapping and reaction views on the
// cup and its stand. Each stays clear of the HUD's bars and keeps at least the design's width.
// Worked out from what the scene holds when the level starts; the authored views stay the
// design's (a 9:16 portrait screen), and on that screen they are what shows.
// The level adds it beside itself.
class LevelFraming : public engine::Component {
public:
    static constexpr float kMargin = 0.04f;  // kept clear all round, in parts of the view's shorter side
    static constexpr float kDesignAspect = 9.0f / 16.0f;  // the screen the levels are authored on

    // World boxes, once the level has started: what the pouring view keeps clear of the HUD (the
    // tube pouring, the cup, its stand, the splash surfaces), and the cup with its stand for the
    // tapping and reaction views.
    const engine::Bounds& PourSubject() const { return pour_; }
    const engine::Bounds& CupSubject() const { return cup_; }
    // The viewport parts clear of the HUD: while pouring (the level label and the fill bar above,
    // the start hint below) and while tapping (the tap message and its bar too).
    static engine::Rect PouringArea(const GamePlayView* hud);
    static engine::Rect TappingArea(const GamePlayView* hud);

    // Where the tube leaving along `from` -> `towards` is out of every view of the level (pouring,
    // tapping, reaction, and the blends between them) turned any way: `towards` itself if it is
    // out already, otherwise the first point beyond it on that line that is. The level files only
    // say which way the tube leaves; how far is this screen's business.
    engine::Vector3 TubeExit(const LevelControl& level, engine::Vector3 from, engine::Vector3 towards) const;

    void Start() override;
    // The HUD's bars take another share of a screen of another shape.
    void Update() override;

private:
    void MeasureScene(const LevelControl& level);
    void Frame(const LevelControl& level) const;

    engine::Bounds pour_, cup_;
    float tubeReach_ = 0;  // metres from the tube's position to the farthest thing it draws, turned any way
    bool measured_ = false;
};
