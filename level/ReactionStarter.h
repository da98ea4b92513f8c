#pragma once
#include <vector>

#include "engine/anim/AnimationController.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

// The root of a reaction object (the cup's liquid body): fires "React" on every animation
// controller below it, once; the C key fires it again whenever it is pressed. Each time it also
// makes its variant's effect (the resource named after its object and "FX", a ReactionEffect)
// beside itself, in place of the one before.
class ReactionStarter : public engine::Component {
public:
    static constexpr const char* kEffectSuffix = "FX";

    std::vector<engine::Ref<engine::AnimationController>> anims;  // found before the first frame
    bool reacted = false;
    engine::Ref<engine::SceneObject> effect;  // the last effect made, while it lasts

    // React() unless it has run already.
    void StartReaction();
    void React();

    void Start() override;
    void Update() override;
};
