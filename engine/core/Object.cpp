/*
 * Gives each object an id from an atomic counter and an anchor its destructor empties.
 */
#include "engine/core/Object.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<std::int64_t> g_nextId{1};
}

Object::Object() : id_(g_nextId++), anchor_(std::make_shared<detail::ObjectAnchor>()) { anchor_->object = this; }

Object::~Object() { anchor_->object = nullptr; }

}  // namespace engine
