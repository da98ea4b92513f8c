/*
 * Steps two kinds of progress bar frame by frame and checks what they draw and what they report. A
 * new target is reported once, as a number and as percentage text, on a following frame, while the
 * drawn fill glides after it; ForceUpdate() skips the glide. Separate events mark full and empty.
 * One bar sets an image's fill amount, the other sizes a border, background and fill from a mask.
 * The percentage rounding and a radial display switched by a flag are checked beside them.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/Mask.h"
#include "engine/ui/UiTestScene.h"
#include "support/Modules.h"
#include "ui/FillProgressBar.h"
#include "ui/PercentageText.h"
#include "ui/ProgressBarBehavior.h"
#include "ui/RadialDisplay.h"

using namespace engine;
using namespace fizz::test;
using Tovani::UI::FillProgressBar;
using Tovani::UI::ProgressBarBehavior;

namespace {
constexpr float kFrame = 1.0f / 60.0f;

struct FillBarFixture : ::testing::Test {
    fizz::test::HeadlessRuntime rt;
    Canvas* canvas = MakeCanvas();
    Image* image = MakeImage(&canvas->sceneObject(), "Fill", {0, 0}, {600, 40});
    FillProgressBar* bar = image->sceneObject().AddComponent<FillProgressBar>();
    std::vector<std::string> events;
    FillBarFixture() {
        image->type = ImageType::Filled;
        image->SetFillAmount(0);
        bar->_fillImage = image;
        bar->onProgress.AddListener([this](float v) { events.push_back("progress " + std::to_string(v)); });
        bar->onPercentage.AddListener([this](const std::string& t) { events.push_back(t); });
        bar->onProgressFull.AddListener([this] { events.push_back("full"); });
        bar->onProgressEmpty.AddListener([this] { events.push_back("empty"); });
        // This first frame raises no event: the tests expect the list to be empty when they start.
        rt.Step(kFrame);
    }
};
}  // namespace

TEST(PercentageText, RoundsHalvesToTheEvenNeighbour) {
    struct Case {
        float fraction;
        const char* text;
    };
    // 0.125, 0.375 and 0.625 are exact in binary, so these are true ties: 12.5 goes to 12, 37.5 to
    // 38 and 62.5 to 62. A value too large for an int is held at 2147483647.
    const Case cases[] = {{0.125f, "12%"}, {0.375f, "38%"},  {0.625f, "62%"},       {0.6f, "60%"},
                          {0.0f, "0%"},    {1.0f, "100%"},   {1.5f, "150%"},        {-0.125f, "-12%"},
                          {0.994f, "99%"}, {0.996f, "100%"}, {1e30f, "2147483647%"}};
    for (const auto& c : cases) EXPECT_EQ(Tovani::UI::PercentageText(c.fraction), c.text) << c.fraction;
}

TEST_F(FillBarFixture, ATargetIsReportedOnTheNextFrameAndTheFillGlidesTowardIt) {
    bar->SetProgress(0.2f);
    // Two targets within one frame: the later one replaces the first, and 0.2 is not reported.
    bar->SetProgress(0.6f);
    EXPECT_TRUE(events.empty());
    rt.Step(kFrame);
    EXPECT_EQ(events, (std::vector<std::string>{"progress 0.600000", "60%"}));
    float last = image->FillAmount();
    EXPECT_GT(last, 0);
    EXPECT_LT(last, 0.6f);
    for (int i = 0; i < 120; ++i) {
        rt.Step(kFrame);
        // The fill may neither fall back nor overshoot on any of the 120 frames.
        EXPECT_GE(image->FillAmount(), last);
        EXPECT_LE(image->FillAmount(), 0.6f);
        last = image->FillAmount();
    }
    EXPECT_NEAR(last, 0.6f, 1e-3f);
    EXPECT_EQ(events.size(), 2u);  // no further reports while the target stays
}

TEST_F(FillBarFixture, FullIsRaisedOncePerRiseToOne) {
    for (int i = 0; i < 3; ++i) {
        bar->SetProgress(1);
        rt.Step(kFrame);
    }
    bar->SetProgress(0.9f);
    // Dropping to 0.9 re-arms the event even though no frame runs, and 1.2 counts as full. The
    // count is taken right after, so full is raised within SetProgress(), unlike the progress
    // reports.
    bar->SetProgress(1.2f);
    EXPECT_EQ(std::count(events.begin(), events.end(), "full"), 2);
    EXPECT_TRUE(bar->endReached);
}

TEST_F(FillBarFixture, ForceUpdateSnapsAndOnlyAZeroTargetReportsEmpty) {
    bar->SetProgress(0.5f);
    rt.StepFrames(120, kFrame);  // settled: the snap keeps the smoothing's velocity
    events.clear();
    bar->SetProgress(0);
    bar->ForceUpdate();
    // ForceUpdate() leaves empty as the only event before a frame runs; further down, a target of
    // 0.3 leaves none.
    EXPECT_EQ(events, (std::vector<std::string>{"empty"}));
    rt.Step(kFrame);
    EXPECT_NEAR(image->FillAmount(), 0, 1e-4f);  // no glide down
    events.clear();
    bar->SetProgress(0.3f);
    bar->ForceUpdate();
    EXPECT_TRUE(events.empty());
    rt.Step(kFrame);
    EXPECT_NEAR(image->FillAmount(), 0.3f, 1e-4f);
}

TEST_F(FillBarFixture, StandsStillAtTimeScaleZeroAndWhileHidden) {
    bar->SetProgress(0.8f);
    Time::SetTimeScale(0);
    rt.StepFrames(5, kFrame);
    EXPECT_FLOAT_EQ(image->FillAmount(), 0);
    // Two events for one change: the number and its percentage text. Reporting goes on at time
    // scale 0; only the glide needs time to pass.
    EXPECT_EQ(events.size(), 2u);  // the change is still reported
    Time::SetTimeScale(1);
    events.clear();
    bar->sceneObject().SetActive(false);
    bar->SetProgress(0.4f);
    rt.StepFrames(5, kFrame);
    EXPECT_TRUE(events.empty());
    bar->sceneObject().SetActive(true);
    rt.Step(kFrame);
    // The target set while hidden was kept, and is reported on the first frame after showing.
    EXPECT_EQ(events, (std::vector<std::string>{"progress 0.400000", "40%"}));
}

TEST_F(FillBarFixture, OutsidePlayTheFillFollowsAtOnce) {
    Application::SetPlaying(false);
    bar->SetProgress(0.7f);
    rt.Step(kFrame);
    // One frame is enough here, where the same change during play would only begin to glide.
    EXPECT_FLOAT_EQ(image->FillAmount(), 0.7f);
}

namespace {
struct MaskedBar {
    ProgressBarBehavior* bar = nullptr;
    Image *mask = nullptr, *border = nullptr, *bg = nullptr, *fill = nullptr;
    // The count includes the mask: 4 gives mask, border, background and fill, while 3 leaves fill
    // null.
    explicit MaskedBar(int images = 4) {
        Canvas* canvas = MakeCanvas();
        auto* o = MakeRect(&canvas->sceneObject(), "Bar", {0, 0}, {300, 40});
        // Kept inactive while being built, so that the bar's set-up runs once the mask and its
        // parts are in place.
        o->sceneObject().SetActive(false);
        mask = MakeImage(&o->sceneObject(), "Mask", {0, 0}, {300, 40});
        mask->sceneObject().AddComponent<Mask>();
        Image** rest[] = {&border, &bg, &fill};
        for (int i = 0; i < images - 1; ++i) {
            *rest[i] = MakeImage(&mask->sceneObject(), "Part", {0, 0}, {10, 10});
            (*rest[i])->rectTransform()->pivot = {0, 0.5f};
        }
        bar = o->sceneObject().AddComponent<ProgressBarBehavior>();
        bar->_width = 999;  // replaced by the mask's size
        o->sceneObject().SetActive(true);
    }
};
}  // namespace

TEST(ProgressBarBehaviorLayout, SizesAndColoursItsImagesFromTheMask) {
    fizz::test::HeadlessRuntime rt;
    MaskedBar b;
    std::vector<std::string> events;
    b.bar->onPercentage.AddListener([&](const std::string& t) { events.push_back(t); });
    EXPECT_FLOAT_EQ(b.bar->_width, 300);
    EXPECT_FLOAT_EQ(b.bar->_height, 40);
    EXPECT_EQ(b.bar->_fillImage.Get(), b.fill);
    b.bar->Progress = 0.5f;
    rt.StepFrames(120, kFrame);
    // The border is the mask's 300 by 40 with 10 added on each side. The fill is 300 * 0.5 = 150
    // wide, compared loosely because it glides there.
    EXPECT_EQ(b.border->rectTransform()->Size(), (Vector2{320, 60}));
    EXPECT_EQ(b.bg->rectTransform()->Size(), (Vector2{300, 40}));
    EXPECT_NEAR(b.fill->rectTransform()->Size().x, 150, 0.01f);
    EXPECT_FLOAT_EQ(b.fill->rectTransform()->Size().y, 40);
    EXPECT_EQ(b.fill->color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(b.bg->color, (Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(events, (std::vector<std::string>{"50%"}));

    b.bar->ChangeColor({0, 1, 0, 1});
    b.bar->Progress = 1;
    int full = 0;
    b.bar->onProgressFull.AddListener([&] { ++full; });
    // Progress was assigned before the listener joined, so the one full event counted comes from
    // ForceUpdate() or a frame after it, not from the assignment.
    b.bar->ForceUpdate();
    rt.StepFrames(3, kFrame);
    EXPECT_EQ(full, 1);
    EXPECT_FLOAT_EQ(b.fill->rectTransform()->Size().x, 300);
    EXPECT_EQ(b.fill->color, (Color{0, 1, 0, 1}));
}

TEST(ProgressBarBehaviorLayout, FewerThanFourImagesFailCreationWithAnIndexError) {
    ScopedLogCapture log;
    fizz::test::HeadlessRuntime rt;
    MaskedBar b(3);
    EXPECT_TRUE(log->AnyContaining("index out of range", LogLevel::Error));
    b.bar->Progress = 0.5f;
    int reports = 0;
    b.bar->onProgress.AddListener([&](float) { ++reports; });
    rt.StepFrames(3, kFrame);
    // With its set-up failed the bar stays silent, even though a new Progress was assigned and
    // frames ran.
    EXPECT_EQ(reports, 0);
}

TEST(RadialDisplayOnImage, FollowsTheFlagEachFrame) {
    fizz::test::HeadlessRuntime rt;
    Canvas* canvas = MakeCanvas();
    auto* d = SceneObject::Create("Radial", &canvas->sceneObject())->AddComponent<RadialDisplay>();
    Image* on = MakeImage(&d->sceneObject(), "On", {0, 0}, {10, 10});
    d->_onImage = on;
    d->on = true;
    rt.Step(kFrame);
    EXPECT_TRUE(on->sceneObject().ActiveSelf());
    d->on = false;
    rt.Step(kFrame);
    EXPECT_FALSE(on->sceneObject().ActiveSelf());
    d->_onImage = nullptr;  // an empty image is skipped
    rt.Step(kFrame);
}
