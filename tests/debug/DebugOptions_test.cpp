/*
 * Covers the debug entries from installation to use: InstallDebugOptions puts level actions into
 * the panel, BindLevelControl supplies the callbacks they act through, and Invoke runs one by
 * category and name. The options object and the entries last as long as the Runtime they were
 * installed under, so each test that uses them creates its own. The remaining tests drive the
 * panel's key through queued input and look up the registered debug types by name.
 */
#include "debug/DebugOptions.h"

#include <gtest/gtest.h>

#include "debug/DebugTypes.h"
#include "engine/core/Runtime.h"
#include "engine/debug/DebugOptionsPanel.h"
#include "engine/input/Input.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/TypeRegistry.h"
#include "toolkit/ToolkitTypes.h"

using namespace engine;

namespace {

TEST(DebugOptions, InstallRegistersTheLevelControlEntriesOnceForTheRun) {
    {
        Runtime rt;
        InstallDebugOptions();
        // A repeated install must add nothing; a second set of entries would make the size below 4
        // instead of 2.
        InstallDebugOptions();
        ASSERT_NE(DebugOptions::Current(), nullptr);
        auto byCategory = DebugOptionsPanel::ActionsByCategory();
        ASSERT_EQ(byCategory.count("Level Control"), 1u);
        const auto& entries = byCategory["Level Control"];
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[0].name, "PrevLevel");
        EXPECT_EQ(entries[1].name, "NextLevel");
    }
    // The first Runtime has ended with its block, and its entries must not carry over to the next
    // one.
    Runtime next;
    EXPECT_EQ(DebugOptions::Current(), nullptr);
    EXPECT_TRUE(DebugOptionsPanel::ActionsByCategory().empty());
}

TEST(DebugOptions, EntriesDoNothingUntilLevelControlIsBound) {
    Runtime rt;
    InstallDebugOptions();
    // The result tells whether the entry exists, not whether it did anything: with no callbacks
    // bound it is still true, and only the unknown name gives false.
    EXPECT_TRUE(DebugOptionsPanel::Invoke("Level Control", "NextLevel"));
    EXPECT_TRUE(DebugOptionsPanel::Invoke("Level Control", "PrevLevel"));
    EXPECT_FALSE(DebugOptionsPanel::Invoke("Level Control", "Missing"));

    // The callbacks capture both locals by reference, so these must stay alive for every Invoke
    // that follows.
    int level = 0;
    std::vector<int> jumps;
    DebugOptions::BindLevelControl(
        [&](int l) {
            jumps.push_back(l);
            level = l;
        },
        [&] { return level; });
    DebugOptionsPanel::Invoke("Level Control", "PrevLevel");  // already at the first level
    DebugOptionsPanel::Invoke("Level Control", "NextLevel");
    DebugOptionsPanel::Invoke("Level Control", "NextLevel");
    DebugOptionsPanel::Invoke("Level Control", "PrevLevel");
    // From level 0, PrevLevel still calls the jump, with 0 rather than -1; two NextLevel calls
    // then give 1 and 2, and the last PrevLevel gives 1.
    EXPECT_EQ(jumps, (std::vector<int>{0, 1, 2, 1}));
}

TEST(DebugOptionsPanel, ToggleKeyOpensAndClosesThePanel) {
    Runtime rt;
    rt.Install<InputModule>();
    rt.Install<GuiModule>().AddOverlay(DebugOptionsPanel::Draw);
    DebugOptionsPanel::SetOpen(false);
    Input::Module().QueueKey(DebugOptionsPanel::ToggleKey(), true);
    rt.Step(1.0f / 60);
    EXPECT_TRUE(DebugOptionsPanel::IsOpen());
    rt.Step(1.0f / 60);  // held: no change
    EXPECT_TRUE(DebugOptionsPanel::IsOpen());
    // Release and press arrive in the same step, and the press must still count as a new one.
    Input::Module().QueueKey(DebugOptionsPanel::ToggleKey(), false);
    Input::Module().QueueKey(DebugOptionsPanel::ToggleKey(), true);
    rt.Step(1.0f / 60);
    EXPECT_FALSE(DebugOptionsPanel::IsOpen());
}

TEST(DebugTypes, RegisterWithTheirAuthoredFields) {
    RegisterToolkitTypes();
    RegisterRenderTypes();
    RegisterDebugTypes();
    const TypeInfo* hud = TypeRegistry::Global().Find("HUDFPS");
    ASSERT_NE(hud, nullptr);
    EXPECT_NE(hud->FindField("startRect"), nullptr);
    EXPECT_NE(hud->FindField("nbDecimal"), nullptr);
    const TypeInfo* show = TypeRegistry::Global().Find("ShowOnButton");
    ASSERT_NE(show, nullptr);
    EXPECT_NE(show->FindField("viewsToDisable"), nullptr);
    EXPECT_NE(TypeRegistry::Global().Find("FPSDisplay"), nullptr);
}

}  // namespace
