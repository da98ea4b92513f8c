#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

// Shows its notice while the player's progress could not be saved (a full disk, a locked file),
// and hides it once a save goes through again. It sits on an object that stays active.
class SaveNotice : public engine::Component {
public:
    engine::Ref<engine::SceneObject> notice;  // authored: switched on while a save is pending

    void Update() override;
};
