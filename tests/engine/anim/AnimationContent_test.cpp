// The game's own controllers under content/animations, played on small stand-in hierarchies.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/anim/AnimationController.h"
#include "engine/anim/AnimationEvents.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/Content.h"
#include "engine/core/Time.h"
#include "tests/engine/anim/AnimTestSupport.h"

using namespace engine;
using fizz::test::FakeImage;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct ContentFixture : ::testing::Test {
    // Members are destroyed in reverse order, so lines logged while the runtime shuts down are
    // still captured.
    ScopedLogCapture log;  // outlives the runtime
    fizz::test::AnimRuntime rt;

    ContentFixture() {
        fizz::test::RegisterFakeImage();
    }
    // An object carrying the named controller, awake and started.
    AnimationController* Animated(SceneObject* obj, const char* controller) {
        // The asset is handed over directly, so the component's own controller name field stays
        // unset and a bad file throws here in the test instead of ending up as a log line.
        auto* anim = obj->AddComponent<AnimationController>();
        anim->SetController(AnimationLibrary::LoadController(controller));
        return anim;
    }
    // Stricter than looking for errors alone: a single warning fails the test too.
    void ExpectNoProblems() {
        for (const auto& line : log->Lines()) EXPECT_EQ(line.level, LogLevel::Info) << line.text;
    }
};

}  // namespace

TEST_F(ContentFixture, EveryControllerInTheContentFolderLoads) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Content::Root() / "animations")) {
        std::string file = entry.path().filename().string();
        const std::string suffix = ".controller.json";
        // The length test comes first because the subtraction below is unsigned and would wrap for
        // a short name. With <= a file called just ".controller.json" is skipped as well, since it
        // would leave an empty controller name. "Cover.controller.json" has 21 characters, 16 of
        // them suffix, which leaves "Cover".
        if (file.size() <= suffix.size() ||
            file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        ++count;
        EXPECT_NO_THROW(AnimationLibrary::LoadController(file.substr(0, file.size() - suffix.size())))
            << file;
    }
    // Without a lower bound an empty folder would pass. Four is the number of controllers the
    // other tests here play by name: Cover, LevelComplete, Cup and Reaction.
    EXPECT_GE(count, 4);
}

TEST_F(ContentFixture, CoverFadesInAndOutWithinItsTimesAndHolds) {
    auto* cover = SceneObject::Create("CoverView");
    auto* image = cover->AddComponent<FakeImage>();
    auto* anim = Animated(cover, "Cover");
    rt.Step(kFrame);
    EXPECT_FLOAT_EQ(image->color.a, 0);  // hidden until asked

    anim->SetTrigger("FadeIn");
    rt.StepFrames(9, kFrame);  // 0.15 s
    // Half of the 0.3 s fade has passed. The wide band accepts different curve shapes but neither
    // a fade that has not begun nor one that is already over.
    EXPECT_GT(image->color.a, 0.3f);
    EXPECT_LT(image->color.a, 0.7f);
    rt.StepFrames(9, kFrame);  // 0.3 s
    EXPECT_NEAR(image->color.a, 1, 1e-4f);
    // A further second shows that the end value is held and that the controller has moved on to
    // its resting state.
    rt.StepFrames(60, kFrame);
    EXPECT_FLOAT_EQ(image->color.a, 1);
    EXPECT_EQ(anim->CurrentStateName(), "Shown");

    anim->SetTrigger("FadeIn");  // shown again while shown: no dip
    rt.Step(kFrame);
    EXPECT_FLOAT_EQ(image->color.a, 1);

    anim->SetTrigger("FadeOut");
    rt.StepFrames(18, kFrame);  // 0.3 s: done well inside the half second before the view goes away
    EXPECT_NEAR(image->color.a, 0, 1e-4f);
    rt.StepFrames(60, kFrame);
    EXPECT_FLOAT_EQ(image->color.a, 0);
    EXPECT_EQ(anim->CurrentStateName(), "Hidden");
    // Both triggers must have been used up, including the FadeIn fired while the cover was already
    // shown. One left pending could bring the cover back after it was hidden.
    EXPECT_FALSE(anim->IsTriggerSet("FadeIn"));
    EXPECT_FALSE(anim->IsTriggerSet("FadeOut"));
    ExpectNoProblems();
}

// Turns a fade out around halfway and follows alpha frame by frame. A fade spread evenly over 18
// frames moves about 0.056 per frame, so the limit of 0.2 leaves room for easing but catches a
// snap to either end of the range.
TEST_F(ContentFixture, CoverShownAgainDuringItsFadeOutComesBackWithoutAJump) {
    auto* cover = SceneObject::Create("CoverView");
    auto* image = cover->AddComponent<FakeImage>();
    auto* anim = Animated(cover, "Cover");
    anim->SetTrigger("FadeIn");
    rt.StepFrames(30, kFrame);
    anim->SetTrigger("FadeOut");
    rt.StepFrames(9, kFrame);
    float mid = image->color.a;
    anim->SetTrigger("FadeIn");
    float last = mid;
    for (int i = 0; i < 30; ++i) {
        rt.Step(kFrame);
        EXPECT_LT(std::fabs(image->color.a - last), 0.2f) << "frame " << i;
        last = image->color.a;
    }
    EXPECT_NEAR(image->color.a, 1, 1e-4f);
}

TEST_F(ContentFixture, CoverWithTimeScaleZeroHoldsItsFade) {
    auto* cover = SceneObject::Create("CoverView");
    auto* image = cover->AddComponent<FakeImage>();
    auto* anim = Animated(cover, "Cover");
    anim->SetTrigger("FadeIn");
    rt.StepFrames(6, kFrame);
    float held = image->color.a;
    // Frames go on being stepped, but the scaled time they add is zero, so the fade has to stand
    // still rather than finish.
    Time::SetTimeScale(0);
    rt.StepFrames(60, kFrame);
    Time::SetTimeScale(1);
    EXPECT_FLOAT_EQ(image->color.a, held);
    // Makes the check above mean something: a fade already complete after its six frames would
    // hold its value whatever the time scale.
    EXPECT_LT(held, 1.0f);
}

class StarsContent : public ContentFixture, public ::testing::WithParamInterface<int> {};

// Stands in for the card's confetti: the clips call Burst as each star pops.
struct Bursts : Component {
    int count = 0;
    void Burst() { ++count; }
};

// Shows the view twice, first with 3 - stars and then with stars. The two counts always differ
// because 3 is odd: 0 follows 3, 1 follows 2, and the reverse. Star flags or scales left over from
// the first showing would therefore be noticed in the second.
TEST_P(StarsContent, ShowsExactlyThatManyStarsEachShowing) {
    const int stars = GetParam();
    auto* view = SceneObject::Create("LevelCompleteView");
    SceneObject* star[3];
    for (int i = 0; i < 3; ++i) {
        star[i] = SceneObject::Create("Star" + std::to_string(i + 1), view);
        // Star1 and Star3 start active and Star2 inactive, so the clips have to write the flags
        // themselves and cannot lean on the starting state.
        star[i]->SetActive(i % 2 == 0);  // whatever the authored flags
    }
    AnimationEvents::RegisterMethod<Bursts>("Burst", &Bursts::Burst);
    auto* bursts = view->AddComponent<Bursts>();
    auto* anim = Animated(view, "LevelComplete");
    // Shown once with another count, then again with this one, as the view does.
    anim->SetInteger("Stars", 3 - stars);
    rt.StepFrames(60, kFrame);
    view->SetActive(false);
    // Drops the bursts of the first showing, so the count below belongs to the second alone.
    bursts->count = 0;
    // Set while the view is inactive, so the new count is already in place when activation starts
    // the next showing.
    anim->SetInteger("Stars", stars);
    view->SetActive(true);
    rt.StepFrames(60, kFrame);
    EXPECT_EQ(bursts->count, stars) << "a burst of confetti per star";
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(star[i]->ActiveSelf(), i < stars) << "Star" << i + 1;
        if (i < stars) {
            EXPECT_NEAR(star[i]->transform().LocalScale().x, 1, 1e-4f);
        }
    }
    ExpectNoProblems();
}

// Covers both ends of the range: with 0 all three stars must be hidden and no burst called, with 3
// all must be shown.
INSTANTIATE_TEST_SUITE_P(Counts, StarsContent, ::testing::Values(0, 1, 2, 3));

TEST_F(ContentFixture, CupShakesPerTriggerThenRestsAndReactsOnTheBool) {
    auto* cup = SceneObject::Create("Cup");
    auto* anim = Animated(cup, "Cup");
    rt.Step(kFrame);
    EXPECT_EQ(anim->CurrentStateName(), "Idle");

    anim->SetTrigger("Shake");
    rt.StepFrames(3, kFrame);  // the first swing's peak
    EXPECT_EQ(anim->CurrentStateName(), "Shake");
    float z = cup->transform().LocalEulerAngles().z;
    // Angles are read in the range 0 to 360, so a swing of -5 degrees appears as 355. The
    // condition asks for more than one degree of tilt in either direction.
    EXPECT_TRUE(z > 1 && z < 359) << z;
    anim->SetTrigger("Shake");  // a tap while shaking starts the shake again
    rt.Step(kFrame);
    // Three frames of shaking came before this one, so a state time below two frames is possible
    // only if the state was entered again.
    EXPECT_LT(anim->CurrentStateTime(), 2 * kFrame);
    rt.StepFrames(30, kFrame);
    EXPECT_EQ(anim->CurrentStateName(), "Idle");
    // Maps the angle to -180..180 before comparing, so a tiny negative rest angle is not taken for
    // a full turn: 359.9995 becomes 539.9995, then 179.9995, and ends at -0.0005.
    EXPECT_NEAR(std::fmod(cup->transform().LocalEulerAngles().z + 180, 360) - 180, 0, 1e-3f);

    anim->SetBool("React", true);
    rt.Step(kFrame);
    EXPECT_EQ(anim->CurrentStateName(), "React");
    // While the bool is set, a shake must not pull the cup out of React, even a second later.
    anim->SetTrigger("Shake");
    rt.StepFrames(60, kFrame);
    EXPECT_EQ(anim->CurrentStateName(), "React");
    ExpectNoProblems();
}

namespace {
class ReactionReceiver : public Component {
public:
    int materialCopies = 0, targets = 0;
    void GetMaterial() { ++materialCopies; }
    void SetTarget() { ++targets; }
};
}  // namespace

// Runs the reaction twice on the same object and counts the event calls, which must grow by
// exactly one for each trigger.
TEST_F(ContentFixture, ReactionTriggerPlaysOnceAndCallsItsMethodsEachTime) {
    AnimationEvents::RegisterMethod<ReactionReceiver>("GetMaterial", &ReactionReceiver::GetMaterial);
    AnimationEvents::RegisterMethod<ReactionReceiver>("SetTarget", &ReactionReceiver::SetTarget);
    auto* reaction = SceneObject::Create("Reaction");
    auto* liquid = SceneObject::Create("ReactionLiquid", reaction);
    // Starts hidden, so finding it active later proves that the clip switched it on.
    liquid->SetActive(false);
    auto* receiver = reaction->AddComponent<ReactionReceiver>();
    auto* anim = Animated(reaction, "Reaction");
    // Half a second without a trigger: the controller's starting state must neither reveal the
    // liquid nor call the methods.
    rt.StepFrames(30, kFrame);
    EXPECT_FALSE(liquid->ActiveSelf());
    EXPECT_EQ(receiver->targets, 0);

    anim->SetTrigger("React");
    // Two seconds give the clip time to finish, and counts still at 1 show that it does not repeat
    // by itself.
    rt.StepFrames(120, kFrame);
    EXPECT_TRUE(liquid->ActiveSelf());
    EXPECT_NEAR(liquid->transform().LocalScale().y, 1, 1e-4f);
    EXPECT_EQ(receiver->materialCopies, 1);
    EXPECT_EQ(receiver->targets, 1);

    anim->SetTrigger("React");  // the keyboard shortcut fires it again
    rt.StepFrames(30, kFrame);
    EXPECT_EQ(receiver->materialCopies, 2);
    EXPECT_EQ(receiver->targets, 2);
    ExpectNoProblems();
}
