#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/RuntimeModule.h"
#include "engine/core/TrackedComponent.h"

namespace engine {

class AnimationControllerAsset;
enum class AnimationParameterType : std::uint8_t;

// Plays an authored state machine of clips on its scene object and the objects below it.
//
// Parameters (triggers, bools, integers, floats) are set by code; transitions between states test
// them. A trigger stays set until a transition that tests it is taken, or ResetTrigger. Parameters
// keep their values while the controller is off, except triggers, which are dropped when it is
// disabled or its object switched off; switching it back on restarts the default state.
//
// Time: advances in the frame's animation phase (AnimationModule, after Update and scene loading)
// by the frame's game time, so the time scale applies; a controller that has not started, a
// disabled one (SetEnabled(false)) or one on an inactive object does not advance.
class AnimationController : public TrackedComponent<AnimationController> {
public:
    AnimationController();
    ~AnimationController() override;

    // Authored: the controller's name under content/animations/ ("Cover" reads Cover.controller.json).
    // Loaded when the component wakes; empty means no controller.
    std::string controller;

    // Replaces the definition (also used by tests to build one in code); restarts the default state.
    void SetController(std::shared_ptr<const AnimationControllerAsset> asset);
    const std::shared_ptr<const AnimationControllerAsset>& Controller() const { return asset_; }

    // Setting or reading a parameter the controller does not declare, or one of another type, logs a
    // warning and does nothing (reads give false / 0). Without a controller, parameters are kept as
    // set, so that code driving a controller can be tested without authored content.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetInteger(std::string_view name, std::int32_t value);
    std::int32_t GetInteger(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    bool HasParameter(std::string_view name) const;

    // Playback speed multiplier applied on top of the game time.
    float speed = 1;

    // The state being played ("" before the first update or without a controller).
    std::string_view CurrentStateName() const;
    // Game seconds spent in the current state (times the state's speed).
    float CurrentStateTime() const;
    // Current state time / clip length; grows past 1 for a clip that has ended.
    float CurrentNormalizedTime() const;
    bool IsInTransition() const;
    // Jumps to a state by name at its start, with no transition; false if there is no such state.
    bool Play(std::string_view stateName);

    // One step of `seconds` of game time: transitions, clip time, events, then the animated values.
    // The animation module calls it with Time::DeltaTime(); tests may call it directly.
    void Advance(float seconds);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;  // shared so that a step survives an event replacing it
    std::shared_ptr<const AnimationControllerAsset> asset_;
};

// Advances every animation controller once per frame, in enabling order.
class AnimationModule : public RuntimeModule {
public:
    static constexpr Phase kPhase = Phase::Animation;
    void Run(Runtime& runtime) override;
};

}  // namespace engine
