#pragma once

namespace engine {

class Runtime;

// A platform service that takes part in the frame loop (input, physics, scene loading, rendering).
// Modules are called in the order they were added.
class RuntimeModule {
public:
    virtual ~RuntimeModule() = default;
    virtual void OnFrameBegin(Runtime&) {}            // read this frame's input
    virtual void OnPhysicsStep(Runtime&, float) {}    // after FixedUpdate, once per fixed step
    virtual void OnAfterUpdate(Runtime&) {}           // complete scene loads and unloads
    virtual void OnRender(Runtime&) {}                // after LateUpdate
    virtual void OnGui(Runtime&) {}                   // the immediate-mode GUI pass
    virtual void OnFrameEnd(Runtime&) {}              // after end-of-frame destruction
};

}  // namespace engine
