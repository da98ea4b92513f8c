#include "level/ReactionEffect.h"

#include <algorithm>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/VirtualCamera.h"
#include "level/CupBehavior.h"
#include "level/CupTint.h"
#include "level/MaterialCopier.h"

ReactionEffect::Liquid ReactionEffect::Measure(const CupBehavior& cup) {
    // The liquid body is a unit quad, scaled and placed inside the reaction object, which the cup
    // scales to (its authored width, the fill): full, as the reaction has it.
    const ReactionStarter* reaction = cup.reactionStarter.Get();
    const engine::SkinnedMeshRenderer* skin = cup.skin.Get();
    if (!reaction || !skin) return {};
    const engine::Transform& body = skin->transform();
    const float sx = cup.initialScale.x != 0 ? cup.initialScale.x : 1;
    const float height = body.LocalScale().y;
    return {body.LocalScale().x * sx, body.LocalPosition().y + height / 2};
}

void ReactionEffect::Start() {
    const CupBehavior* cup = nullptr;
    for (engine::SceneObject* o = sceneObject().Parent(); o && !cup; o = o->Parent()) cup = o->GetComponent<CupBehavior>();
    if (!cup) {
        engine::Log::Error("ReactionEffect on '" + sceneObject().Name() + "': it is not inside a cup");
    } else {
        const Liquid liquid = Measure(*cup);
        if (liquid.width > 0 && liquid.top > 0) Fit(liquid);
        for (CupTint* tint : sceneObject().GetComponentsInChildren<CupTint>(true)) tint->Apply(cup->Color());
        // The effect's foam is the head now: the reaction's own flat one, and the liquid it raises
        // over the rim, would stand behind it and outlast it as a block above the glass.
        if (const ReactionStarter* reaction = cup->reactionStarter.Get()) {
            for (auto* head : reaction->sceneObject().GetComponentsInChildren<engine::SpriteRenderer>(true))
                head->SetEnabled(false);
            for (const MaterialCopier* copier : reaction->sceneObject().GetComponentsInChildren<MaterialCopier>(true))
                if (engine::SkinnedMeshRenderer* risen = copier->reactionLiquid.Get()) risen->SetEnabled(false);
        }
    }
    if (!sound.empty()) engine::Audio::Play(sound, volume);
    if (shake > 0)
        if (engine::Camera* camera = engine::Camera::Main())
            if (auto* brain = camera->GetComponent<engine::CameraBrain>()) brain->Shake(shake, shakeSeconds);
    if (lifetime > 0) engine::Destroy(&sceneObject(), lifetime);
}

void ReactionEffect::Fit(Liquid liquid) {
    // The parts sit in a holder that is stretched to the cup, so that their animations keep
    // moving them in the reference cup's metres; round things stay round.
    const float sx = liquid.width / referenceWidth, sy = liquid.top / referenceHeight;
    for (std::size_t i = 0; i < sceneObject().ChildCount(); ++i) {
        engine::Transform& holder = sceneObject().Child(i)->transform();
        const engine::Vector3 s = holder.LocalScale();
        holder.SetLocalScale({s.x * sx, s.y * sy, s.z});
        for (auto* sprite : holder.sceneObject().GetComponentsInChildren<engine::SpriteRenderer>(true))
            if (sprite->shape == engine::SpriteShape::Circle) sprite->size.y *= sx / sy;
    }
}
