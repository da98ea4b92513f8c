#pragma once

namespace engine {

// Registers the particle emitter and its authored fields.
void RegisterFxTypes();

}  // namespace engine
