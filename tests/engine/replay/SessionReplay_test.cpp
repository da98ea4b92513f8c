// A small simulation recorded and played again: presses push a ball, Space reseeds the random
// generator from the wall clock, every frame draws from it. The replay runs in a fresh runtime.
#include <gtest/gtest.h>

#include <bit>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/replay/SessionRecorder.h"
#include "engine/replay/SessionReplayer.h"
#include "support/TempFolder.h"

using namespace engine;

namespace {

// Turns input and random numbers into state that the digest can compare: a press pushes the ball
// by an amount that depends on where it lands, Space ties the generator to the clock, and the draw
// taken each frame shows at once when the generator has gone another way.
class Player : public Component {
public:
    Ref<Body> ball;
    int pushes = 0;
    std::uint32_t draw = 0;

    void Update() override {
        if (Input::GetMouseButtonDown(0)) {
            ++pushes;
            ball->AddForce({(Input::MousePosition().x - 270) * 0.01f, 4}, ForceMode::Impulse);
        }
        if (Input::GetKeyDown(KeyCode::Space)) Random::InitState(Random::ClockMilliseconds());
        draw = std::bit_cast<std::uint32_t>(Random::Value());
    }
};

// Take fills the facts in the order of FactNames, since the index is what links a value to its
// name in a difference. The list is sized first because HashBodies is handed its first slot.
class PlayerDigest : public DigestSource {
public:
    Player* player = nullptr;
    std::vector<std::string> FactNames() const override { return {"bodies", "pushes", "draw"}; }
    std::string HashCovers() const override { return "the bodies"; }
    WorldDigest Take(Runtime& runtime) override {
        WorldDigest d;
        d.facts.assign(3, 0);
        d.hash = HashBodies(runtime, d.facts[0]);
        d.facts[1] = static_cast<std::uint32_t>(player->pushes);
        d.facts[2] = player->draw;
        return d;
    }
};

// One runtime with its world: a ball on a floor and the player.
struct World {
    Runtime runtime;
    InputModule& input = runtime.Install<InputModule>();
    PlayerDigest digest;

    World() {
        runtime.Install<PhysicsWorld>(PhysicsSettings{});
        auto* floor = SceneObject::Create("Floor");
        floor->transform().SetPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->size = {40, 1};
        auto* ball = SceneObject::Create("Ball");
        ball->transform().SetPosition({0, 2, 0});
        ball->AddComponent<CircleCollider>()->radius = 0.25f;
        auto* body = ball->AddComponent<Body>();
        digest.player = SceneObject::Create("Player")->AddComponent<Player>();
        digest.player->ball = body;
    }
};

// Presses fall on frames 10, 50, 90, 130, 170 and 210, six in 240 frames. Frame 30 has neither a
// press nor a release, so its Space key is the frame's only event.
constexpr int kFrames = 240;
constexpr int kSpaceFrame = 30;

float FrameSeconds(int frame) {
    // Uneven, as a window gives them: some frames run no physics step, some several.
    return 0.004f + 0.0123f * static_cast<float>((frame * 7) % 5);
}

InputEvent Press(bool down, float x) {
    InputEvent e;
    e.kind = InputEvent::Kind::MouseButton;
    e.down = down;
    e.position = {x, 400};
    return e;
}

// SetUp records a session in a world that is gone before a test body runs; the file and the push
// count are what remains of it.
class SessionReplay : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsoleEnabled(false);
        World world;
        // Seeded after the world is built, as Replay does, so both sessions start from the same
        // generator state.
        Random::InitState(header_.seed);
        header_.facts = world.digest.FactNames();
        header_.screenWidth = 540;
        header_.screenHeight = 960;
        SessionRecorder recorder(file_, header_, world.digest);
        recorder.Attach(world.input);
        for (int frame = 1; frame <= kFrames; ++frame) {
            // A scripted player queues between frames, as the autoplay module does.
            if (frame % 40 == 10) world.input.QueueEvent(Press(true, 100.5f + static_cast<float>(frame)));
            if (frame % 40 == 11) world.input.QueueEvent(Press(false, 0));
            if (frame == kSpaceFrame) world.input.QueueKey(KeyCode::Space, true);
            // The events queued above are recorded with this frame, and EndFrame gets the same
            // time that Step ran with, since that is what the replay will step by.
            world.runtime.Step(FrameSeconds(frame));
            recorder.EndFrame(world.runtime, FrameSeconds(frame));
        }
        recorder.Finish("");
        pushes_ = world.digest.player->pushes;
    }
    void TearDown() override { Log::SetConsoleEnabled(true); }

    // Plays `recording` in a fresh world while a stray live event arrives every frame.
    std::unique_ptr<SessionReplayer> Replay(const Recording& recording) {
        World world;
        Random::InitState(recording.header.seed);
        // Written again as edited, and played from the file as a replay plays it.
        const auto edited = dir_ / "edited.fizzrec";
        {
            RecordingWriter writer(edited, recording.header);
            for (const FrameRecord& frame : recording.frames) writer.WriteFrame(frame);
            writer.Finish(recording.finalSave.value_or(""));
        }
        auto replayer = std::make_unique<SessionReplayer>(RecordingReader::Open(edited), world.digest, "r.fizzrec");
        replayer->Attach(world.input);
        while (!replayer->Finished()) {
            // Were this press heard, it would push the ball with x = (500 - 270) * 0.01 = 2.3 and
            // the digest would differ.
            world.input.QueueEvent(Press(true, 500));  // the live platform: unheard
            world.runtime.Step(replayer->NextFrameSeconds());
            if (!replayer->EndFrame(world.runtime)) break;
        }
        // The world ends with this function while the replayer is returned, so it has to let go of
        // the input first.
        replayer->Detach();
        return replayer;
    }

    fizz::test::ScratchDir dir_;
    std::filesystem::path file_ = dir_ / "r.fizzrec";
    SessionHeader header_ = [] {
        SessionHeader h;
        h.seed = 99;
        return h;
    }();
    int pushes_ = 0;
};

TEST_F(SessionReplay, AFreshRuntimeReachesTheRecordedWorldAtEveryFrame) {
    ASSERT_EQ(pushes_, 6);
    const auto replayer = Replay(ReadRecording(file_));
    // The streamed text is evaluated only if the check fails, which is when there is a difference
    // to read.
    EXPECT_FALSE(replayer->Difference()) << replayer->Difference()->what.front();
    EXPECT_EQ(replayer->FramesPlayed(), kFrames);
}

TEST_F(SessionReplay, AMovedPressIsFoundAtTheFrameItWasIn) {
    Recording rec = ReadRecording(file_);
    auto& events = rec.frames[49].events;  // frame 50: the second press
    ASSERT_EQ(events.size(), 1u);
    // The push changes from -1.195 to -1.165 in x. It still counts as one push and takes no random
    // number, so the hash of the bodies is the one thing that differs.
    events[0].position.x += 3;
    const auto replayer = Replay(rec);
    ASSERT_TRUE(replayer->Difference());
    EXPECT_EQ(replayer->Difference()->frame, 50);
    ASSERT_EQ(replayer->Difference()->what.size(), 1u);
    EXPECT_EQ(replayer->Difference()->what[0].rfind("the bodies differ (hash recorded ", 0), 0u)
        << replayer->Difference()->what[0];
}

TEST_F(SessionReplay, AKeyPressLeftOutShowsAsAClockReadingNotTaken) {
    Recording rec = ReadRecording(file_);
    ASSERT_EQ(rec.frames[kSpaceFrame - 1].clock.size(), 1u);
    // Without the key the generator is not reseeded: the recorded clock reading goes unused and
    // the draw differs. Neither touches the ball, so no line about the bodies follows.
    rec.frames[kSpaceFrame - 1].events.clear();
    const auto replayer = Replay(rec);
    ASSERT_TRUE(replayer->Difference());
    EXPECT_EQ(replayer->Difference()->frame, kSpaceFrame);
    const auto& what = replayer->Difference()->what;
    ASSERT_EQ(what.size(), 2u);
    EXPECT_EQ(what[0], "the wall clock was read 0 times, in the recording once");
    EXPECT_EQ(what[1].rfind("draw: recorded ", 0), 0u) << what[1];
}

}  // namespace
