#pragma once
#include <vector>

#include "engine/anim/AnimationController.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

// The root of a reaction object (the cup's liquid body): fires "React" on every animation
// controller below it, once; the C key fires it again whenever it is pressed.
class ReactionStarter : public engine::Component {
public:
    std::vector<engine::Ref<engine::AnimationController>> anims;  // found before the first frame
    bool reacted = false;

    // React() unless it has run already.
    void StartReaction();
    void React();

    void Start() override;
    void Update() override;
};
