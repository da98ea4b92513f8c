/*
 * Start() gathers the animation controllers, and React() triggers them and swaps in a new effect;
 * StartReaction() is held to one run by the reacted flag, while the C key calls React() directly
 * and so can repeat it.
 */
#include "level/ReactionStarter.h"

#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/scene/Resources.h"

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
    // The reference is emptied as well, so that a failed load below doesn't leave it on the
    // destroyed effect.
    if (engine::SceneObject* old = effect.Get()) engine::Destroy(old);
    effect = {};
    const auto made = engine::Resources::Load<engine::ObjectTemplate>(sceneObject().Name() + kEffectSuffix);
    if (!made) return;  // the loader said what is missing
    // Beside the reaction object, so that it shakes and wobbles with the cup.
    engine::SceneObject* parent = sceneObject().Parent();
    // With no parent, the effect goes under the reaction object itself.
    effect = engine::Instantiate(made, parent ? parent : &sceneObject());
}

void ReactionStarter::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::C)) React();
}
