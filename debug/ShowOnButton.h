#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/input/KeyCode.h"

// On a key press switches some scene objects off and one on; its own children start switched off.
class ShowOnButton : public engine::Component {
public:
    engine::KeyCode myKey = engine::KeyCode::None;
    engine::Ref<engine::SceneObject> viewsToEnable;
    std::vector<engine::Ref<engine::SceneObject>> viewsToDisable;

    void Start() override;
    void Update() override;
};
