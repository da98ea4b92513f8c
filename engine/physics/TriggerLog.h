#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"

namespace engine {

// Logs every collider that enters its object's trigger ("Trigger 'Cup': 'Piece 3' entered (1)"),
// counting them; `tag`, when set, keeps only objects with that tag. For demos and checks by eye.
class TriggerLog : public Component {
public:
    std::string tag;
    std::int32_t Count() const { return count_; }

    void OnTriggerEnter(Collider& other) override;

private:
    std::int32_t count_ = 0;
};

}  // namespace engine
