#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace engine {

enum class AnimationParameterType : std::uint8_t { Float, Int, Bool, Trigger };
std::string_view ToString(AnimationParameterType type);

struct AnimationParameter {
    std::string name;
    AnimationParameterType type = AnimationParameterType::Trigger;
    float defaultFloat = 0;
    std::int32_t defaultInt = 0;
    bool defaultBool = false;
};

enum class AnimationConditionMode : std::uint8_t {
    If,        // trigger set, or bool true
    IfNot,     // bool false
    Equals,    // int ==
    NotEqual,  // int !=
    Greater,   // int or float >
    Less,      // int or float <
};

struct AnimationCondition {
    int parameter = -1;  // index into the controller's parameters
    AnimationConditionMode mode = AnimationConditionMode::If;
    float threshold = 0;     // float comparisons
    std::int32_t value = 0;  // int comparisons
};

struct AnimationTransition {
    static constexpr int kAnyState = -1;
    int from = kAnyState;  // state index, or any state
    int to = 0;
    std::vector<AnimationCondition> conditions;  // all must hold
    // When set, the transition also waits until the source state's normalized time reaches it.
    std::optional<float> exitTime;
    float duration = 0;                // game seconds of cross-fade; 0 switches at once
    bool canTransitionToSelf = false;  // from any state only
};

struct AnimationState {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;  // may be empty: the state animates nothing
    float speed = 1;
};

// A controller definition: parameters, states and the transitions between them.
// Transitions from any state are tried first, then the current state's, each in authored order.
struct AnimationControllerAsset {
    std::string name;
    std::vector<AnimationParameter> parameters;
    std::vector<AnimationState> states;
    std::vector<AnimationTransition> transitions;
    int defaultState = 0;

    int FindState(std::string_view stateName) const;
    int FindParameter(std::string_view parameterName) const;
};

}  // namespace engine
