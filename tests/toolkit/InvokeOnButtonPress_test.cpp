/*
 * Checks which key entries of the component fire in a frame, and in what order. The fixture fills
 * the component's `actions` array with entries that write their name into a shared journal, then
 * queues key changes and steps the runtime. The journal is not cleared between frames, so a test
 * clears it before looking at the next ones.
 */
#include "toolkit/InvokeOnButtonPress.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "support/Modules.h"

using namespace engine;
using Tovani::ButtonType;
using Tovani::InvokeOnButtonPress;

namespace {
// The runtime has to be declared before `keys`, whose initialiser already creates a scene object.
struct KeyFixture : ::testing::Test {
    fizz::test::HeadlessRuntime rt;
    InvokeOnButtonPress* keys = SceneObject::Create("keys")->AddComponent<InvokeOnButtonPress>();
    std::vector<std::string> raised;

    void Add(KeyCode key, ButtonType type, std::string name) {
        Tovani::ButtonEventPair pair;
        pair.button = key;
        pair.type = type;
        // The name is captured by copy because the listener runs long after this parameter is
        // gone.
        pair.onEvent.AddListener([this, name] { raised.push_back(name); });
        keys->actions.push_back(std::move(pair));
    }
    // With no value for `down`, nothing is queued and the key keeps its state, so a held key stays
    // held.
    void Frame(KeyCode key, std::optional<bool> down) {
        if (down) Input::Module().QueueKey(key, *down);
        rt.Step(1.0f / 60.0f);
    }
};
}  // namespace

// Hold is added before Down on purpose: both match the press frame, and the journal shows them in
// array order.
TEST_F(KeyFixture, DownHoldAndUpMatchTheirFramesInArrayOrder) {
    Add(KeyCode::C, ButtonType::Hold, "C hold");
    Add(KeyCode::C, ButtonType::Down, "C down");
    Add(KeyCode::C, ButtonType::Up, "C up");
    Add(KeyCode::Space, ButtonType::Down, "Space down");
    Frame(KeyCode::C, true);
    EXPECT_EQ(raised, (std::vector<std::string>{"C hold", "C down"}));
    raised.clear();
    Frame(KeyCode::C, std::nullopt);
    Frame(KeyCode::C, std::nullopt);
    EXPECT_EQ(raised, (std::vector<std::string>{"C hold", "C hold"}));
    raised.clear();
    Frame(KeyCode::C, false);
    EXPECT_EQ(raised, (std::vector<std::string>{"C up"}));
    raised.clear();
    Frame(KeyCode::C, std::nullopt);
    EXPECT_TRUE(raised.empty());
}

// Values outside either enumeration are skipped, and the valid entry behind them is still reached.
TEST_F(KeyFixture, UnknownTypesAndKeysNeverMatch) {
    Add(KeyCode::A, static_cast<ButtonType>(7), "bad type");
    Add(static_cast<KeyCode>(-3), ButtonType::Hold, "bad key");
    Add(KeyCode::Count, ButtonType::Hold, "past the keys");
    Add(KeyCode::A, ButtonType::Down, "A down");
    Frame(KeyCode::A, true);
    EXPECT_EQ(raised, (std::vector<std::string>{"A down"}));
}

TEST_F(KeyFixture, AListenerThatAddsEntriesDoesNotGetThemRaisedThisFrame) {
    Tovani::ButtonEventPair pair;
    pair.button = KeyCode::B;
    pair.type = ButtonType::Hold;
    pair.onEvent.AddListener([this] {
        raised.push_back("first");
        // This grows the array while the component is going through it, which may also move its
        // elements in memory. B is held, so the new entry would match if it were visited in this
        // frame.
        Add(KeyCode::B, ButtonType::Hold, "added");
    });
    keys->actions.push_back(std::move(pair));
    Frame(KeyCode::B, true);
    EXPECT_EQ(raised, (std::vector<std::string>{"first"}));
}
