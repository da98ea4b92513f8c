/*
 * Start collects the animation controllers, and React sets the trigger on those that still exist.
 */
#include "level/ReactionStarter.h"

#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"

void ReactionStarter::Start() {
    anims.clear();
    for (engine::AnimationController* a :
         sceneObject().GetComponentsInChildren<engine::AnimationController>(true))
        anims.emplace_back(a);
}

void ReactionStarter::StartReaction() {
    if (!reacted) React();
}

void ReactionStarter::React() {
    reacted = true;
    for (const auto& anim : anims)
        if (engine::AnimationController* a = anim.Get()) a->SetTrigger("React");
}

void ReactionStarter::Update() {
    // Goes past the reacted check but sets the flag, so a later StartReaction does nothing.
    if (engine::Input::GetKeyDown(engine::KeyCode::C)) React();
}
