/*
 * Gathers the type registration of the engine and of the game's own modules behind one call,
 * engine first, so that a caller has a single thing to run before it relies on a registered type.
 */
#include "app/GameTypes.h"

#include "debug/DebugTypes.h"

#include "engine/anim/AnimTypes.h"
#include "engine/debug/DebugViewTypes.h"
#include "engine/fx/FxTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/SceneTypes.h"
#include "engine/ui/UiTypes.h"
#include "flow/FlowTypes.h"
#include "level/LevelTypes.h"
#include "liquid/RenderFeatureTypes.h"
#include "services/ServiceTypes.h"
#include "toolkit/ToolkitTypes.h"
#include "ui/ViewTypes.h"

void RegisterAllTypes() {
    // A function-local static is initialised once, even when threads arrive together, so later
    // calls return without registering again. Should a registration throw, the static stays
    // uninitialised and the next call starts the list from the top.
    static const bool registered = [] {
        engine::RegisterSceneTypes();
        engine::RegisterAnimTypes();
        engine::RegisterFxTypes();
        engine::RegisterPhysicsTypes();
        engine::RegisterUiTypes();
        engine::RegisterRenderTypes();
        engine::RegisterDebugViewTypes();
        RegisterToolkitTypes();
        RegisterViewTypes();
        RegisterServiceTypes();
        RegisterFlowTypes();
        RegisterLevelTypes();
        RegisterRenderFeatureTypes();
        RegisterDebugTypes();
        return true;
    }();
    (void)registered;
}
