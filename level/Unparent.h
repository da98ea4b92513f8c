#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/BoxCollider.h"

// The tube's mouth: a box trigger that counts every liquid piece reaching it and lets the piece go
// from its group, so that it falls freely from then on. BlockLiquid closes it for good.
class Unparent : public engine::Component {
public:
    std::int32_t _count = 0;  // pieces that entered the mouth
    engine::Ref<engine::BoxCollider> boxCollider;

    std::int32_t Count() const { return _count; }
    // The mouth becomes a wall: pieces still inside stay inside and nothing more is counted.
    void BlockLiquid();

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
};
