// The sound button, the settings panel and the win card's confetti in the real main scene and
// levels, driven headless through the input queue as a player's presses would come.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/GameTypes.h"
#include "app/play/Autoplay.h"
#include "engine/anim/AnimationController.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSettings.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/io/KeyValueStore.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Content.h"
#include "engine/scene/Layers.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneModule.h"
#include "engine/services/Haptics.h"
#include "engine/services/Services.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiQuads.h"
#include "flow/GameManager.h"
#include "flow/GameStateMachine.h"
#include "level/LevelControl.h"
#include "level/TubeBehavior.h"
#include "toolkit/TovaniButton.h"
#include "ui/Confetti.h"
#include "ui/GamePlayView.h"
#include "ui/LevelCompleteView.h"
#include "ui/PlayerSettings.h"
#include "ui/SettingsSwitch.h"
#include "ui/SettingsView.h"
#include "ui/SoundButton.h"
#include "ui/UISystem.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Searches depth first with the root included and gives the first match, active or not, or null.
SceneObject* Named(SceneObject& root, const std::string& name) {
    if (root.Name() == name) return &root;
    for (std::size_t i = 0; i < root.ChildCount(); ++i)
        if (SceneObject* found = Named(*root.Child(i), name)) return found;
    return nullptr;
}

// Plays the game through queued mouse and key events and finds what it presses and reads by object
// name. The store lives as long as the test while each Boot renews the runtime, so booting twice
// is the same player coming back for another run.
class SettingsPanel : public ::testing::Test {
protected:
    void SetUp() override { RegisterAllTypes(); }

    // A fresh run of the game on the kept store, in Starting: the first level runs its intro.
    void Boot(bool autoplay = false) {
        // The last run's recorders go before its runtime is replaced, and the new ones are in
        // place before a module or scene starts.
        sdk_.reset();
        runtime_ = std::make_unique<Runtime>();
        Screen::SetSize(540, 960);
        PlayerStore::Set(store_);
        sdk_.emplace();
        // Written again at each Boot, so every run starts at the first level whatever the run
        // before saved. The other keys, the settings among them, stay.
        store_->SetString("Save", R"({"level":0,"money":0})");
        runtime_->Install<InputModule>();
        runtime_->Install<EventSystem>();
        runtime_->Install<PhysicsWorld>();
        runtime_->Install<SceneModule>();
        runtime_->Install<AnimationModule>();
        AudioOptions audio;
        // The sound settings share the kept store, so they too come back in the next run.
        audio.store = store_;
        runtime_->Install<AudioModule>(std::move(audio));
        if (autoplay) runtime_->Install<AutoplayModule>(false);
        ASSERT_NE(SceneManager::LoadSceneNow("Main"), nullptr);
        Frames(3);
        ASSERT_EQ(GameStateMachine::CurrentState(), GameState::Starting);
        level_ = runtime_->FirstTracked<LevelControl>();
        hud_ = View<GamePlayView>();
        panel_ = View<SettingsView>();
        ASSERT_NE(level_, nullptr);
        ASSERT_NE(hud_, nullptr);
        ASSERT_NE(panel_, nullptr);
    }
    template <typename T>
    static T* View() {
        // Null while there is no UISystem; Boot asserts on the views it keeps.
        UISystem* ui = GameManager::Get<UISystem>();
        return ui ? ui->Get<T>() : nullptr;
    }
    void Frames(int n) { runtime_->StepFrames(n, kFrame); }
    // Gives up quietly after `most` frames, one minute of game time by default, so the caller has
    // to check the state afterwards.
    void FramesUntil(const std::function<bool()>& reached, int most = 60 * 60) {
        for (int i = 0; i < most && !reached(); ++i) Frames(1);
    }

    SceneObject& Object(const std::string& name) {
        // The loaded scenes are searched before the keep-alive one and the first match wins.
        // Hidden objects are found as well, which the tests need to see that a button is not
        // active.
        SceneObject* found = nullptr;
        for (auto* scene : SceneManager::LoadedScenes())
            for (auto* root : scene->Roots())
                if (!found) found = Named(*root, name);
        for (auto* root : SceneManager::KeepAliveScene()->Roots())
            if (!found) found = Named(*root, name);
        if (!found) ADD_FAILURE() << "no object " << name;
        return *found;
    }
    // For UI objects only: the cast to a reference throws when the object has no RectTransform.
    static Vector2 Where(SceneObject& o) {
        return dynamic_cast<RectTransform&>(o.transform()).ScreenRect().Center();
    }

    // The event is only queued; the frame delivers it. The button then stays down until Release,
    // however many frames run.
    void Press(Vector2 at) {
        Input::Module().QueueMouseButton(0, true, at);
        Frames(1);
    }
    void Release(Vector2 at) {
        Input::Module().QueueMouseButton(0, false, at);
        Frames(1);
    }
    // The press goes to a place on the screen and not to the object, so whatever lies on top there
    // takes it, as it would for a player. Press and release come in separate frames.
    void Click(const std::string& name) {
        const Vector2 at = Where(Object(name));
        Press(at);
        Release(at);
    }
    // Down and up in separate frames, so that each call is one whole key press.
    void Key(KeyCode key) {
        Input::Module().QueueKey(key, true);
        Frames(1);
        Input::Module().QueueKey(key, false);
        Frames(1);
    }
    // A circling drag about `centre`, as a player turning the tube would make.
    void Circle(Vector2 centre, float radius) {
        // Starts to the right of the centre and takes 40 moves of 0.1 radians, one a frame: 4
        // radians in all, about 229 degrees. The release is at the last point reached, so it adds
        // no jump.
        Press(centre + Vector2{radius, 0});
        for (int i = 1; i <= 40; ++i) {
            const float a = -0.1f * static_cast<float>(i);
            Input::Module().QueueMouseMove(centre + Vector2{radius * std::cos(a), radius * std::sin(a)});
            Frames(1);
        }
        Release(centre + Vector2{radius * std::cos(-4.0f), radius * std::sin(-4.0f)});
    }
    std::string Face(const std::string& button) {
        return Object(button).GetComponent<Image>()->sprite;
    }
    bool SwitchOn(const std::string& row) {
        return Object(row + "Switch").GetComponent<SettingsSwitch>()->IsOn();
    }

    // Members are destroyed from the last to the first, so the runtime goes while the store, the
    // recorders and the log are still there.
    ScopedLogCapture log_;
    std::optional<ScopedServiceRecorders> sdk_;
    std::shared_ptr<KeyValueStore> store_ = KeyValueStore::OpenInMemory();
    std::unique_ptr<Runtime> runtime_;
    LevelControl* level_ = nullptr;
    GamePlayView* hud_ = nullptr;
    SettingsView* panel_ = nullptr;
};

TEST_F(SettingsPanel, TheSoundButtonShowsTheSoundHoweverItIsSwitched) {
    Boot();
    Frames(2);
    EXPECT_TRUE(Object("StartSound").ActiveInHierarchy());
    EXPECT_EQ(Face("StartSound"), "SoundOn");
    // The key changes the sound without touching the button, so the button has to follow the
    // sound's state and not its own presses.
    Key(KeyCode::M);
    EXPECT_TRUE(Audio::IsMuted());
    EXPECT_EQ(Face("StartSound"), "SoundOff") << "M shows on the button";
    Click("StartSound");
    EXPECT_FALSE(Audio::IsMuted());
    EXPECT_EQ(Face("StartSound"), "SoundOn");
    // The whole text is compared, so a new field or another order of the fields fails here.
    EXPECT_EQ(store_->GetString(AudioSettings::kStoreKey),
              R"({"volume":1.0,"muted":false,"music":0.8,"musicMuted":false})");
    EXPECT_EQ(GameStateMachine::CurrentState(), GameState::Starting) << "the button is no start button";
    // The panel shows the keys' changes while it is open.
    Click("StartGear");
    ASSERT_TRUE(panel_->IsShown());
    Key(KeyCode::Minus);
    Key(KeyCode::Minus);
    // Each key press takes a tenth off: 1.0, 0.9, 0.8.
    EXPECT_FLOAT_EQ(Object("SettingsVolumeFill").GetComponent<Image>()->FillAmount(), 0.8f);
    Key(KeyCode::M);
    EXPECT_FALSE(SwitchOn("SettingsSound"));
    // The click is on the row and not on its switch: the row takes presses as well.
    Click("SettingsSound");
    EXPECT_TRUE(SwitchOn("SettingsSound"));
    EXPECT_FALSE(Audio::IsMuted());
    // Playing hides the start screen's buttons with the start button.
    Click("SettingsDone");
    EXPECT_FALSE(panel_->IsShown());
    Click("StartButton");
    EXPECT_EQ(GameStateMachine::CurrentState(), GameState::Playing);
    EXPECT_FALSE(Object("StartSound").ActiveInHierarchy());
    EXPECT_FALSE(Object("StartGear").ActiveInHierarchy());
}

TEST_F(SettingsPanel, APressOnThePanelReachesNothingBehindIt) {
    auto& log = log_;
    Boot();
    // The level takes a drag only once it is Active. Waiting for that leaves the open panel as the
    // one thing that can keep the tube still.
    FramesUntil([&] { return level_->_fsm.CurrentState() == LevelState::Active; });
    ASSERT_EQ(level_->_fsm.CurrentState(), LevelState::Active);
    Transform& tube = level_->recipient->transform();
    // The middle of the 540x960 screen set in Boot.
    const Vector2 pivot{270, 480};
    // The angle may come back as 0.5 or as 359.5 for nearly upright, so a degree on either side of
    // the wrap counts as not turned.
    auto turned = [&] {
        return std::fabs(tube.Rotation().EulerAngles().z) > 1 &&
               std::fabs(tube.Rotation().EulerAngles().z) < 359;
    };

    Click("StartGear");
    ASSERT_TRUE(panel_->IsShown());
    Frames(2);
    // Drags across the panel, presses on its rows' gaps and on its title: nothing starts or turns.
    Circle(pivot, 150);
    Click("SettingsTitle");
    // Held for half a second and not just clicked, as a long press must do no more than a short
    // one.
    Press(Where(Object("SettingsCard")) + Vector2{0, -200});
    Frames(30);
    Release(Where(Object("SettingsCard")) + Vector2{0, -200});
    Frames(30);
    EXPECT_EQ(GameStateMachine::CurrentState(), GameState::Starting);
    EXPECT_FALSE(turned()) << "the tube turned under the panel";
    EXPECT_TRUE(panel_->IsShown());
    // A press beside the panel closes it, and only that.
    const Vector2 below{270, 930};
    Press(below);
    Release(below);
    EXPECT_FALSE(panel_->IsShown());
    EXPECT_EQ(GameStateMachine::CurrentState(), GameState::Starting);
    // The same drag with the panel closed does turn the tube: the check above could fail.
    Circle(pivot, 150);
    Frames(30);
    EXPECT_TRUE(turned());
    EXPECT_FALSE(log->AnyContaining("", LogLevel::Error));
}

TEST_F(SettingsPanel, OnACardTheButtonsWaitOutItsPressDelayAndThePanelTakesNoTap) {
    auto& log = log_;
    Boot();
    Frames(2);
    Click("StartButton");
    // The state is set directly, so the card comes up without a level being played.
    GameStateMachine::ChangeState(GameState::Succeeded);
    ASSERT_EQ(GameStateMachine::CurrentState(), GameState::Succeeded);
    Frames(3);
    // A tap meant for the cup lands on the gear as the card comes: it opens nothing, continues nothing.
    Click("LevelCompleteGear");
    // By the end of this click only seven frames have run since the card came, about 0.12 seconds,
    // well within the delay.
    Click("LevelCompleteSound");
    EXPECT_FALSE(panel_->IsShown());
    EXPECT_FALSE(Audio::IsMuted());
    EXPECT_EQ(GameStateMachine::CurrentState(), GameState::Succeeded);
    // After this wait the same two clicks work, which shows that the delay and nothing else had
    // refused them.
    runtime_->StepSeconds(0.8f, kFrame);
    Click("LevelCompleteSound");
    EXPECT_TRUE(Audio::IsMuted());
    EXPECT_EQ(Face("LevelCompleteSound"), "SoundOff");
    Click("LevelCompleteGear");
    ASSERT_TRUE(panel_->IsShown());
    Frames(3);
    Click("SettingsTitle");
    Click("SettingsHaptics");
    EXPECT_EQ(GameStateMachine::CurrentState(), GameState::Succeeded);
    // The card's button goes away when it takes a press, as the end of the test shows, so its
    // being there still proves that the panel let nothing through.
    EXPECT_TRUE(Object("LevelCompleteButton").ActiveInHierarchy()) << "the card's button took no press";
    Key(KeyCode::Escape);
    EXPECT_FALSE(panel_->IsShown());
    // Now the card takes its tap and the game goes on.
    Click("LevelCompleteButton");
    EXPECT_FALSE(Object("LevelCompleteButton").ActiveInHierarchy());
    EXPECT_FALSE(log->AnyContaining("", LogLevel::Error));
}

// Changes settings in one run, looks for them in the next, and then boots on kept texts that are
// wrong in different ways.
TEST_F(SettingsPanel, TheSettingsAreKeptAcrossRunsAndABadValueIsIgnoredWithALogLine) {
    auto& log = log_;
    Boot();
    Frames(2);
    Click("StartGear");
    Frames(2);
    for (const char* row : {"SettingsHaptics", "SettingsColorBlind", "SettingsMusic"}) Click(row);
    Click("SettingsMusicVolumeDown");
    // The music row and its volume aren't in this text: they belong to the sound settings, which
    // have a key of their own.
    EXPECT_EQ(store_->GetString(PlayerSettings::kStoreKey), R"({"haptics":false,"colorBlind":true})");
    EXPECT_FALSE(Haptics::IsEnabled());

    Boot();
    EXPECT_FALSE(Haptics::IsEnabled()) << "applied as the run starts, before the panel is seen";
    EXPECT_FALSE(PlayerSettings::Current().haptics);
    EXPECT_TRUE(PlayerSettings::Current().colorBlind);
    Frames(2);
    Click("StartGear");
    Frames(2);
    EXPECT_FALSE(SwitchOn("SettingsHaptics"));
    EXPECT_TRUE(SwitchOn("SettingsColorBlind"));
    EXPECT_FALSE(SwitchOn("SettingsMusic"));
    EXPECT_TRUE(SwitchOn("SettingsSound"));
    // The step down from 0.8 is done in floats, so 0.7 is met only nearly.
    EXPECT_NEAR(Object("SettingsMusicVolumeFill").GetComponent<Image>()->FillAmount(), 0.7f, 1e-5f);

    // Each field falls back by itself: with colorBlind as the number 1, it takes its default,
    // false, while the kept haptics false still counts. Text that doesn't parse gives both
    // defaults, haptics on and colorBlind off.
    const struct {
        const char* kept;
        const char* said;
        bool haptics, colorBlind;
    } cases[] = {
        {R"({"haptics":"off","colorBlind":true})", "\"haptics\" keeps its default", true, true},
        {R"({"haptics":false,"colorBlind":1})", "\"colorBlind\" keeps its default", false, false},
        {"not json", "the defaults apply", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kept);
        // Cleared so that the warnings have to come from this Boot and not from the case before.
        log->Clear();
        store_->SetString(PlayerSettings::kStoreKey, c.kept);
        Boot();
        EXPECT_TRUE(log->AnyContaining("Settings: the kept setting \"PlayerSettings\"", LogLevel::Warning));
        EXPECT_TRUE(log->AnyContaining(c.said, LogLevel::Warning));
        EXPECT_EQ(PlayerSettings::Current().haptics, c.haptics);
        EXPECT_EQ(Haptics::IsEnabled(), c.haptics);
        EXPECT_EQ(PlayerSettings::Current().colorBlind, c.colorBlind);
        Frames(30);
        EXPECT_EQ(store_->GetString(PlayerSettings::kStoreKey), c.kept) << "kept as it was until changed";
    }
    // The first change writes the whole text anew. The last case left "not json" in the store, so
    // haptics comes out as its default, true, beside the colorBlind just set.
    PlayerSettings::SetColorBlind(true);
    EXPECT_EQ(store_->GetString(PlayerSettings::kStoreKey), R"({"haptics":true,"colorBlind":true})");
}

// Plays the level to the win twice. The run with haptics on shows that the recorder does hear
// them; without it, silence in the other run would prove nothing.
TEST_F(SettingsPanel, WithHapticsOffALevelPlaysNoHapticsAndWithThemOnItDoes) {
    for (bool on : {false, true}) {
        SCOPED_TRACE(on ? "on" : "off");
        // Kept before Boot, because the setting is applied as the run starts.
        store_->SetString(PlayerSettings::kStoreKey, on ? R"({"haptics":true})" : R"({"haptics":false})");
        Boot(/*autoplay=*/true);
        // Listening in place of a controller; the run's own switch stays as the player left it.
        auto recorder = std::make_shared<HapticsRecorder>();
        // The test holds on to the recorder as well, so what was played can still be read once
        // Haptics has let go of it.
        Haptics::SetBackend(recorder);
        FramesUntil([] { return GameStateMachine::CurrentState() == GameState::Succeeded; });
        // Taken out before the assertion, which may leave the test: the recorder must not stay
        // behind in Haptics.
        Haptics::SetBackend(nullptr);
        ASSERT_EQ(GameStateMachine::CurrentState(), GameState::Succeeded);
        if (on)
            EXPECT_GT(recorder->Played().size(), 3u) << "a tick per landing piece, the win's thud";
        else
            EXPECT_TRUE(recorder->Played().empty());
    }
}

TEST_F(SettingsPanel, TheWinCardThrowsConfettiInTheLevelsColoursAndClearsTheAir) {
    Boot(/*autoplay=*/true);
    // The player reads the card for a while: the autoplayer's taps on it go nowhere.
    Object("LevelCompleteButton").GetComponent<TovaniButton>()->pressDelay = 1000;
    // Taken as the level begins; the card's confetti is compared with this list after the win.
    const std::vector<Color> colours = level_->recipient->LiquidColors();
    ASSERT_FALSE(colours.empty());
    FramesUntil([] { return GameStateMachine::CurrentState() == GameState::Succeeded; });
    ASSERT_EQ(GameStateMachine::CurrentState(), GameState::Succeeded);
    auto* confetti = View<LevelCompleteView>()->GetComponent<Confetti>();
    ASSERT_NE(confetti, nullptr);
    UiQuads* quads = confetti->_quads.Get();
    ASSERT_NE(quads, nullptr);
    EXPECT_EQ(confetti->Colors(), colours);
    runtime_->StepSeconds(0.7f, kFrame);  // the three stars have popped
    ASSERT_TRUE(confetti->IsPlaying());
    // One burst for each star, with all the pieces still in the air: bursts of 20 would make 60
    // quads.
    EXPECT_EQ(quads->quads.size(), 3u * static_cast<std::size_t>(confetti->_piecesPerBurst));
    // Drawn by the UI over the card, after its dim: the level's layers hold none of it.
    EXPECT_EQ(quads->sceneObject().Layer(), Layers::NameToLayer("UI"));
    // The last burst was thrown before this point, so one more lifetime outlasts every piece. The
    // list has to be emptied by then and not merely left undrawn.
    runtime_->StepSeconds(confetti->_lifetime, kFrame);
    EXPECT_FALSE(confetti->IsPlaying());
    EXPECT_TRUE(quads->quads.empty());
}

}  // namespace
