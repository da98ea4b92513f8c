// Hot reload's switch in the debug options panel.
#include "debug/WatchOptions.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/FileWatcher.h"
#include "engine/scene/ContentReloader.h"

using namespace engine;

namespace {

TEST(WatchOptions, TheContentEntryStopsAndResumesWatchingAndIsAbsentWithoutAWatchingGame) {
    ScopedLogCapture log;
    // Declared ahead of both runtimes so that it outlives them, since the panel receives its
    // address.
    WatchOptions options;
    {
        Runtime rt;
        DebugOptionsPanel::AddOptionsContainer(&options);
        EXPECT_TRUE(DebugOptionsPanel::ActionsByCategory().empty());
    }
    Runtime rt;
    // With a reloader installed, the same container now yields entries, where the runtime above
    // had none.
    auto& reloader = rt.Install<ContentReloader>(nullptr);
    DebugOptionsPanel::AddOptionsContainer(&options);
    ASSERT_TRUE(DebugOptionsPanel::Invoke("Content", "Stop watching"));
    EXPECT_FALSE(reloader.Watching());
    // The entries follow the watching state: once stopped, "Stop watching" can no longer be found
    // and "Watch again" can be invoked.
    EXPECT_FALSE(DebugOptionsPanel::Invoke("Content", "Stop watching"));
    ASSERT_TRUE(DebugOptionsPanel::Invoke("Content", "Watch again"));
    EXPECT_TRUE(reloader.Watching());
    EXPECT_TRUE(log->Contains("Reload: content changes wait until watching again", LogLevel::Info));
}

}  // namespace
