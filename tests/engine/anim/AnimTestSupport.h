/*
 * Lets animation tests build clips and controllers in code and play them on a runtime with the
 * scene and animation modules installed. Clip and AddCurve make the motion, ControllerBuilder
 * gathers parameters, states and transitions into one shared asset, and FakeImage gives colour
 * curves a component to write to. States and parameters have to be added before the transitions
 * and conditions that name them, because names are looked up at the moment of the call.
 */
#pragma once
// Small in-code controllers and stand-in components for the animation tests.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationBindings.h"
#include "engine/anim/AnimationController.h"
#include "engine/anim/AnimationControllerAsset.h"
#include "engine/math/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/scene/SceneModule.h"

namespace fizz::test {

// A runtime that loads scenes and plays animation, as the application installs them.
struct AnimRuntime : engine::Runtime {
    explicit AnimRuntime(std::filesystem::path contentRoot = engine::ContentService::DefaultRoot())
        : engine::Runtime(std::move(contentRoot)) {
        Install<engine::SceneModule>();
        Install<engine::AnimationModule>();
    }
};

// Stands in for the UI image: the content animates "Image" "color.*".
class FakeImage : public engine::Component {
public:
    engine::Color color = engine::Color::White();
};

inline void RegisterFakeImage() {
    // Curves name their component by this text, not by the C++ type, so those made for "Image"
    // reach FakeImage.
    engine::AnimationBindings::RegisterColor<FakeImage>(
        "Image", "color", [](const FakeImage& i) { return i.color; },
        [](FakeImage& i, engine::Color c) { i.color = c; });
}

inline std::shared_ptr<engine::AnimationClip> Clip(std::string name, float length, bool loop = false) {
    auto c = std::make_shared<engine::AnimationClip>();
    c->name = std::move(name);
    c->length = length;
    c->loop = loop;
    return c;
}

inline void AddCurve(engine::AnimationClip& clip, std::string path, std::string component,
                     std::string property, engine::AnimationCurve curve) {
    clip.curves.push_back({std::move(path), std::move(component), std::move(property), std::move(curve)});
}

struct ControllerBuilder {
    // Shared ownership lets the asset outlive the builder; later builder calls still change that
    // same asset, even after it has been handed out.
    std::shared_ptr<engine::AnimationControllerAsset> asset =
        std::make_shared<engine::AnimationControllerAsset>();

    ControllerBuilder& Param(std::string name, engine::AnimationParameterType type) {
        asset->parameters.push_back({std::move(name), type});
        return *this;
    }
    // Without a clip the state holds a null pointer, which is enough for tests that look only at
    // transitions.
    ControllerBuilder& State(std::string name, std::shared_ptr<const engine::AnimationClip> clip = nullptr,
                             float speed = 1) {
        asset->states.push_back({std::move(name), std::move(clip), speed});
        return *this;
    }
    // `from` "Any" for any state.
    engine::AnimationTransition& Transition(const std::string& from, const std::string& to) {
        // Both ends are resolved here through FindState, so a state added afterwards is not picked
        // up.
        engine::AnimationTransition t;
        t.from = from == "Any" ? engine::AnimationTransition::kAnyState : asset->FindState(from);
        t.to = asset->FindState(to);
        asset->transitions.push_back(t);
        // The reference lets the caller fill in conditions and timing in place. It points into the
        // transitions vector, so finish with it before adding another transition, which may move
        // the elements.
        return asset->transitions.back();
    }
    engine::AnimationCondition When(const std::string& parameter,
                                    engine::AnimationConditionMode mode = engine::AnimationConditionMode::If,
                                    float threshold = 0, std::int32_t value = 0) const {
        // Only builds the condition; the caller has to add it to a transition.
        return {asset->FindParameter(parameter), mode, threshold, value};
    }
};

}  // namespace fizz::test
