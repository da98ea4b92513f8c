/*
 * Counts tagged pieces as they enter the trigger box and cuts them loose; BlockLiquid turns the
 * box solid.
 */
#include "level/Unparent.h"

#include "engine/core/SceneObject.h"

void Unparent::Start() {
    boxCollider = GetComponent<engine::BoxCollider>();
}

void Unparent::OnTriggerEnter(engine::Collider& other) {
    engine::SceneObject& piece = other.sceneObject();
    if (piece.Tag() != "Liquid" && piece.Tag() != "DarkLiquid") return;
    // Counts entries, not distinct pieces: one that enters twice adds 2.
    ++_count;
    piece.DetachFromParent();
}

void Unparent::BlockLiquid() {
    // The level may close the mouth before this component's first frame.
    if (!boxCollider) boxCollider = GetComponent<engine::BoxCollider>();
    if (engine::BoxCollider* box = boxCollider.Get()) box->isTrigger = false;
}
