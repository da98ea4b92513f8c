/*
 * Offers one panel action that switches content watching off or on, looking the reloader up
 * through the current runtime both when listing and when pressed.
 */
#include "debug/WatchOptions.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scene/ContentReloader.h"

namespace {
engine::ContentReloader* Reloader() {
    engine::Runtime* runtime = engine::Runtime::Current();
    return runtime ? runtime->Module<engine::ContentReloader>() : nullptr;
}
}  // namespace

std::vector<engine::DebugAction> WatchOptions::DebugActions() {
    engine::ContentReloader* reloader = Reloader();
    if (!reloader) return {};
    const bool watching = reloader->Watching();
    // The flag is captured with the label, so a press does what the label said: listed while
    // watching, it calls SetWatching(false).
    return {{"Content", watching ? "Stop watching" : "Watch again", [watching] {
                 if (engine::ContentReloader* r = Reloader()) {
                     r->SetWatching(!watching);
                     engine::Log::Info(watching ? "Reload: content changes wait until watching again"
                                                : "Reload: watching the content again");
                 }
             }}};
}
