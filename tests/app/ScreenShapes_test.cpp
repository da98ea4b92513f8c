// The played levels on every screen shape, and the game going away and coming back in each of a
// level's states: the real main scene and level scenes, driven headless.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/GameTypes.h"
#include "app/play/Autoplay.h"
#include "engine/anim/AnimationController.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/io/KeyValueStore.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/VirtualCamera.h"
#include "engine/scene/Content.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneModule.h"
#include "engine/services/Services.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "flow/GameManager.h"
#include "flow/GameStateMachine.h"
#include "flow/LevelSystem.h"
#include "level/LevelControl.h"
#include "level/LevelFraming.h"
#include "level/LiquidSplasher.h"
#include "toolkit/Pointer.h"
#include "ui/GamePlayView.h"
#include "ui/LevelCompleteView.h"
#include "ui/SettingsView.h"
#include "ui/UISystem.h"

using namespace engine;

namespace {

// The fixed step of Frames, so frame counts below read as game time: 60 frames are one second.
constexpr float kFrame = 1.0f / 60.0f;

struct Size {
    int w, h;
};
// Width over height runs from 0.45 (1080x2400) to about 2.22 (2400x1080), so the level has to fit
// both where the width is short and where the height is.
const Size kSizes[] = {{320, 568},  {360, 640},   {390, 844},  {412, 915},   {1080, 2400},
                       {768, 1024}, {1536, 2048}, {960, 540},  {1920, 1080}, {2400, 1080}};

std::string Name(Size s) {
    return std::to_string(s.w) + "x" + std::to_string(s.h);
}

// What a level is made of, as its scene holds it.
struct Measure {
    // Place in the level list, the same number Boot saves as "level"; SampleLevels hands these on.
    int index = 0;
    std::string scene;
    float width = 0, height = 0;  // the tube's pouring place and the cup's box together
    float cupDistance = 0;        // from the tube's pouring place to the cup's centre, across
};

// Boots the real main scene on a fresh Runtime and measures what its camera and HUD show. level_
// and hud_ are plain pointers into the scenes of the current runtime, so each Boot looks them up
// again and nothing taken from them may be kept across a Boot.
class ScreenShapes : public ::testing::Test {
protected:
    void SetUp() override { RegisterAllTypes(); }

    // A fresh game at `level` (0-based), in Starting, on a screen of `screen` pixels (the phone's
    // portrait by default): the level's scene runs its intro.
    void Boot(int level, bool autoplay = false, std::optional<Size> screen = std::nullopt) {
        // The old runtime ends before the new one is made, so the two never live side by side.
        // From here until they are looked up again below, level_ and hud_ point at nothing usable.
        runtime_.reset();
        runtime_ = std::make_unique<Runtime>();
        // Set before the scene loads, so that the level comes up on this screen instead of being
        // resized to it later.
        if (screen) Screen::SetSize(screen->w, screen->h);
        auto store = std::shared_ptr<KeyValueStore>(KeyValueStore::OpenInMemory());
        // The save is what chooses the level: Boot(2) stores {"level":2,"money":0}. It has to be
        // in the player's store before the main scene loads and reads it.
        store->SetString("Save", "{\"level\":" + std::to_string(level) + ",\"money\":0}");
        PlayerStore::Set(store);
        runtime_->Install<InputModule>();
        runtime_->Install<EventSystem>();
        runtime_->Install<PhysicsWorld>();
        runtime_->Install<SceneModule>();
        runtime_->Install<AnimationModule>();
        // Without the autoplayer nothing presses the start button, and the test has the level to
        // itself.
        if (autoplay) runtime_->Install<AutoplayModule>(false);
        ASSERT_NE(SceneManager::LoadSceneNow("Main"), nullptr);
        // The level and the HUD are looked up only after these frames, once the flow has come as
        // far as Starting.
        Frames(3);
        ASSERT_EQ(GameStateMachine::CurrentState(), GameState::Starting);
        level_ = runtime_->FirstTracked<LevelControl>();
        hud_ = GameManager::Get<UISystem>()->Get<GamePlayView>();
        ASSERT_NE(level_, nullptr);
        ASSERT_NE(hud_, nullptr);
    }
    void Frames(int n) { runtime_->StepFrames(n, kFrame); }

    // Boots the level and reads it in world units. With the pouring place at x = -3 and a cup
    // reaching from 1 to 4, the width is 4 - (-3) = 7, and the cup's distance, taken to its centre
    // at 2.5, is 5.5.
    Measure MeasureLevel(int index) {
        Boot(index);
        Measure m;
        m.index = index;
        m.scene = SceneManager::GetActiveScene()->Name();
        const Vector3 pour = level_->ActivePosition->Position();
        const Bounds cup = CupBounds();
        m.width = std::max(pour.x, cup.Max().x) - std::min(pour.x, cup.Min().x);
        m.height = std::max(pour.y, cup.Max().y) - std::min(pour.y, cup.Min().y);
        m.cupDistance = std::fabs(cup.center.x - pour.x);
        return m;
    }

    // The first level, and the widest, the tallest and the farthest cup of the list, by what
    // their scenes hold: the list may change, the rule stays.
    std::vector<int> SampleLevels() {
        // Every level of the list is booted once to be measured, so the cost grows with the list.
        // The last one stays loaded at the end, and the caller has to boot the level it wants.
        const int count = static_cast<int>(FindLevelCount());
        std::vector<Measure> all;
        for (int i = 0; i < count; ++i) all.push_back(MeasureLevel(i));
        // Gives the index of the level with the largest key. Of equal levels the earlier one wins,
        // and the list must hold at least one level, as the result is dereferenced.
        auto most = [&](auto key) {
            return std::max_element(all.begin(), all.end(), [&](const Measure& a, const Measure& b) {
                       return key(a) < key(b);
                   })->index;
        };
        std::vector<int> picked{0, most([](const Measure& m) { return m.width; }),
                                most([](const Measure& m) { return m.height; }),
                                most([](const Measure& m) { return m.cupDistance; })};
        // unique drops equal neighbours only, hence the sort: {0, 4, 4, 2} becomes {0, 2, 4}.
        std::sort(picked.begin(), picked.end());
        picked.erase(std::unique(picked.begin(), picked.end()), picked.end());
        return picked;
    }
    // The list is read from the running game's LevelSystem, so a level has to be booted first.
    std::size_t FindLevelCount() {
        Boot(0);
        return GameManager::Get<LevelSystem>()->scenes.size();
    }

    // One box around all the renderers under the cup, hidden ones too. Without a renderer it is a
    // box of no size at the cup's position.
    Bounds CupBounds() const {
        Bounds b{level_->CupBehavior->transform().Position(), {}};
        bool first = true;
        for (const Renderer* r : level_->CupBehavior->sceneObject().GetComponentsInChildren<Renderer>(true)) {
            const Bounds rb = r->WorldBounds();
            // The first renderer's box replaces the starting value and isn't joined to it;
            // otherwise the cup's own position would stretch the box wherever it lies outside the
            // meshes.
            if (first) {
                b = rb;
                first = false;
                continue;
            }
            const Vector3 lo{std::min(b.Min().x, rb.Min().x), std::min(b.Min().y, rb.Min().y), std::min(b.Min().z, rb.Min().z)};
            const Vector3 hi{std::max(b.Max().x, rb.Max().x), std::max(b.Max().y, rb.Max().y), std::max(b.Max().z, rb.Max().z)};
            // Bounds take a centre and half sizes: a side from 1 to 4 becomes centre 2.5 and half
            // size 1.5.
            b = {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
        }
        return b;
    }

    // Every corner of `b` shows inside the viewport part `area`, at least `margin` of it from its
    // edges; a message for the first that does not.
    static std::string Outside(const Camera& camera, const Bounds& b, Rect area, float margin, const char* what) {
        const Vector3 lo = b.Min(), hi = b.Max();
        // The three low bits of i choose the far or near side on x, y and z: i = 5 (binary 101) is
        // the corner hi.x, lo.y, hi.z.
        for (int i = 0; i < 8; ++i) {
            const Vector3 corner{i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z};
            // The viewport runs from 0 to 1 across the screen and the margin is in the same unit:
            // with an area from 0 to 1 and a margin of 0.02, a corner at 0.985 is reported.
            const Vector3 v = camera.WorldToViewportPoint(corner);
            if (v.x < area.XMin() + margin || v.x > area.XMax() - margin || v.y < area.YMin() + margin ||
                v.y > area.YMax() - margin)
                return std::string(what) + " shows at viewport (" + std::to_string(v.x) + ", " + std::to_string(v.y) +
                       ")";
        }
        // Empty means that all eight corners are inside; the tests compare with "" so that a
        // failure prints the message.
        return {};
    }

    // The view the camera has for `lens`, for as long as `check` runs.
    template <typename F>
    void WithLens(Camera& camera, const CameraLens& lens, F check) {
        // The camera's position, turn and size are kept and put back after the check, so the
        // checks that follow see the level's own framing again. No frame is stepped in between,
        // and the game never runs with the borrowed view.
        Transform& t = camera.transform();
        const Vector3 p = t.Position();
        const Quaternion q = t.Rotation();
        const float size = camera.orthographicSize;
        t.SetPosition(lens.position);
        t.SetRotation(lens.rotation);
        camera.orthographicSize = lens.orthographicSize;
        check();
        t.SetPosition(p);
        t.SetRotation(q);
        camera.orthographicSize = size;
    }

    // The HUD's parts that show something (the whole-screen start button is invisible), as screen
    // rectangles with everything under them.
    std::vector<std::pair<std::string, Rect>> HudParts() const {
        std::vector<std::pair<std::string, Rect>> parts;
        const SceneObject& root = hud_->sceneObject();
        // The title dims the whole screen and the turning hint follows the tube: overlays, not bands.
        const SceneObject* title = hud_->_title.Get();
        // The turning hint may be missing; the pointer is then null and matches no child.
        const SceneObject* hint = hud_->_turnHint ? &hud_->_turnHint->sceneObject() : nullptr;
        // Only the direct children of the HUD are parts. What lies deeper is merged into its
        // part's rectangle, so overlaps inside one part aren't looked for.
        for (std::size_t i = 0; i < root.ChildCount(); ++i) {
            const SceneObject* part = root.Child(i);
            if (part == title || part == hint) continue;
            bool shows = false;
            // The limits start inside out, so the first visible graphic sets all four of them.
            float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
            for (const Graphic* g : part->GetComponentsInChildren<Graphic>(true)) {
                // A fully transparent graphic neither widens its part nor makes it count as shown.
                if (g->color.a <= 0) continue;
                shows = true;
                const Rect r = g->rectTransform()->ScreenRect();
                x0 = std::min(x0, r.XMin());
                y0 = std::min(y0, r.YMin());
                x1 = std::max(x1, r.XMax());
                y1 = std::max(y1, r.YMax());
            }
            if (shows) parts.push_back({part->Name(), {x0, y0, x1 - x0, y1 - y0}});
        }
        return parts;
    }

    // The screen rectangle of the main scene's object of that name (shown or not).
    static Rect RectOf(const std::string& name) {
        // Held in a std::function so that it can call itself. It searches depth first and gives
        // the first object of that name, without asking whether it is active.
        std::function<const SceneObject*(const SceneObject&)> find = [&](const SceneObject& o) -> const SceneObject* {
            if (o.Name() == name) return &o;
            for (std::size_t i = 0; i < o.ChildCount(); ++i)
                if (const SceneObject* f = find(*o.Child(i))) return f;
            return nullptr;
        };
        // Only the keep-alive scene is searched, so an object of a level's scene with the same
        // name can't be taken by mistake.
        for (const SceneObject* root : SceneManager::KeepAliveScene()->Roots())
            if (const SceneObject* o = find(*root))
                if (const auto* r = dynamic_cast<const RectTransform*>(&o->transform())) return r->ScreenRect();
        // The failure is noted and an empty rectangle returned, so the test runs on and can report
        // further names.
        ADD_FAILURE() << "no UI object " << name;
        return {};
    }
    // A gap along one axis is enough, and touching edges count as apart: one rectangle ending at x
    // = 100 and another starting there pass.
    static bool Apart(const Rect& r, const Rect& o) {
        return r.XMax() <= o.XMin() || o.XMax() <= r.XMin() || r.YMax() <= o.YMin() || o.YMax() <= r.YMin();
    }

    std::unique_ptr<Runtime> runtime_;
    LevelControl* level_ = nullptr;
    GamePlayView* hud_ = nullptr;
};

// Each sample level is booted once and then only the screen changes size, so the running level has
// to frame itself anew for each shape. After one frame everything is measured in place: the tube
// and its way, the cup, the splash surfaces, the closer cameras, and then the HUD, the cards and
// the settings panel.
TEST_F(ScreenShapes, EveryScreenShowsTheWholeLevelAndTheWholeHud) {
    ScopedLogCapture log;
    const std::vector<int> samples = SampleLevels();
    // A single sample would mean that the first level is the widest, the tallest and the farthest
    // at once, and the rest of the test would look at one shape only.
    ASSERT_GE(samples.size(), 2u) << "the list has levels of different shapes";
    std::string names;
    for (int index : samples) {
        Boot(index);
        const std::string scene = SceneManager::GetActiveScene()->Name();
        names += (names.empty() ? "" : ", ") + scene;
        // Recorded again for each level, the last value replacing the one before, so the report
        // names the levels reached even when an assertion ends the test early.
        RecordProperty("levels", names);
        for (Size size : kSizes) {
            Screen::SetSize(size.w, size.h);
            // The frame lets the layout and the framing take in the new size before anything is
            // measured.
            Frames(1);
            const std::string where = scene + " at " + Name(size);
            Camera* camera = Camera::Main();
            ASSERT_NE(camera, nullptr);
            // The checks below are about the pouring view, so its camera has to be the one in
            // charge.
            ASSERT_TRUE(level_->firstCamera->IsLive()) << where;
            const float margin = 0.02f;  // a viewport share: the framing keeps more
            const Rect pouring = LevelFraming::PouringArea(hud_);

            // The tube turned any way where it pours, clear of the HUD's bars.
            Transform& tube = level_->recipient->transform();
            // The intro is still moving the tube, so its place and turn are kept here, and the
            // tube is set by hand at the pouring place. No frame runs until they are put back.
            const Vector3 at = tube.Position();
            const Quaternion turned = tube.Rotation();
            tube.SetPosition(level_->ActivePosition->Position());
            // 24 turns, from 0 to 345 degrees; a tube that fits upright may still stick out when
            // it lies across.
            for (int angle = 0; angle < 360; angle += 15) {
                tube.SetRotation(Quaternion::Euler(0, 0, static_cast<float>(angle)));
                for (const Renderer* r : level_->recipient->sceneObject().GetComponentsInChildren<Renderer>(true)) {
                    const std::string out = Outside(*camera, r->WorldBounds(), pouring, margin, "the tube");
                    EXPECT_EQ(out, "") << where << ", turned " << angle;
                }
            }
            // Put back for the next size, whose frame goes on with the intro from here.
            tube.SetPosition(at);
            tube.SetRotation(turned);
            // Its way in and out, as far as the design's screen shows it.
            auto* pour = level_->firstCamera.Get();
            // An orthographic size is half the view's height, so times the aspect it is half the
            // width: a size of 8 at an aspect of 0.5 shows 4 units to each side. Points of the way
            // farther out than this are skipped below.
            const float half = pour->orthographicSize * LevelFraming::kDesignAspect;
            for (const Transform* end : {level_->InitialPoint.Get(), level_->FinalPoint.Get()})
                for (float t = 0; t <= 1; t += 0.125f) {
                    // Nine points for each end: 0.125 adds up exactly in binary, so t does reach
                    // 1.
                    const Vector3 p = Vector3::Lerp(level_->ActivePosition->Position(), end->Position(), t);
                    if (std::fabs(p.x - pour->transform().Position().x) > half) continue;
                    // A box without size puts all eight corners on the point. The way may cross
                    // the HUD, so the area is the whole viewport and there is no margin.
                    EXPECT_EQ(Outside(*camera, {p, {}}, {0, 0, 1, 1}, 0, "the tube's way"), "") << where;
                }
            // The cup, its stand and the splash surfaces (a floor where the cup stands).
            EXPECT_EQ(Outside(*camera, CupBounds(), pouring, margin, "the cup"), "") << where;
            // The splash surfaces aren't all under the cup, so the whole level scene is searched
            // for them.
            for (SceneObject* root : SceneManager::GetActiveScene()->Roots())
                for (const LiquidSplasher* s : root->GetComponentsInChildren<LiquidSplasher>(true)) {
                    const auto* box = s->GetComponent<BoxCollider>();
                    // The collider gives the width to check; a splasher without a box has none.
                    if (!box) continue;
                    const Vector3 top = s->transform().Position();
                    const float w = box->size.x;
                    // Only a line is checked, half the width to each side of the surface's
                    // position; its height and depth are left out.
                    Bounds surface{top, {w / 2, 0, 0}};
                    // Anything wider than 20 units can't be asked to fit. Only the point on the
                    // floor's height at the cup's centre has to show.
                    if (w > 20) surface = {{CupBounds().center.x, top.y, top.z}, {}};  // a floor
                    EXPECT_EQ(Outside(*camera, surface, pouring, margin, s->sceneObject().Name().c_str()), "")
                        << where;
                }
            // Tapping and the reaction close in on the cup and its stand.
            for (VirtualCamera* close : {level_->secondCamera.Get(), level_->thirdCamera.Get()})
                WithLens(*camera, close->LensFor(camera), [&] {
                    // LensFor gives the closer view at once, without playing the level that far.
                    // The free area is the tapping one here, since the camera no longer frames the
                    // pouring.
                    EXPECT_EQ(Outside(*camera, CupBounds(), LevelFraming::TappingArea(hud_), margin, "the cup"), "")
                        << where << " (" << close->sceneObject().Name() << ")";
                });

            // The HUD's parts on the screen and apart; the outcome card within the screen's width.
            const auto parts = HudParts();
            // Keeps the loops below from passing on an empty or nearly empty list.
            ASSERT_GE(parts.size(), 4u);
            const Rect screen{0, 0, static_cast<float>(size.w), static_cast<float>(size.h)};
            for (std::size_t i = 0; i < parts.size(); ++i) {
                const Rect& r = parts[i].second;
                // Half a pixel is allowed on each side for rounding in the layout.
                EXPECT_TRUE(r.XMin() >= -0.5f && r.YMin() >= -0.5f && r.XMax() <= screen.width + 0.5f &&
                            r.YMax() <= screen.height + 0.5f)
                    << where << ": " << parts[i].first << " is off the screen";
                // Starting at i + 1 takes each pair once and never a part with itself: four parts
                // make six pairs.
                for (std::size_t j = i + 1; j < parts.size(); ++j) {
                    const Rect& o = parts[j].second;
                    const bool apart = r.XMax() <= o.XMin() || o.XMax() <= r.XMin() || r.YMax() <= o.YMin() ||
                                       o.YMax() <= r.YMin();
                    EXPECT_TRUE(apart) << where << ": " << parts[i].first << " overlaps " << parts[j].first;
                }
            }
            auto* card = GameManager::Get<UISystem>()->Get<LevelCompleteView>();
            ASSERT_NE(card, nullptr);
            // The card isn't up in this state, so its graphics are asked for with the hidden ones
            // included. Only the width is held to the screen.
            for (const Graphic* g : card->sceneObject().GetComponentsInChildren<Graphic>(true)) {
                const Rect r = g->rectTransform()->ScreenRect();
                EXPECT_TRUE(r.XMin() >= -0.5f && r.XMax() <= screen.width + 0.5f)
                    << where << ": the card's " << g->sceneObject().Name() << " is wider than the screen";
            }
            // Both cards' sound and settings buttons on the screen, clear of the card.
            auto onScreen = [&](const Rect& r) {
                return r.XMin() >= -0.5f && r.YMin() >= -0.5f && r.XMax() <= screen.width + 0.5f &&
                       r.YMax() <= screen.height + 0.5f;
            };
            // Names are put together from the card and the part: "LevelComplete" gives
            // LevelCompleteCard, LevelCompleteSound and LevelCompleteGear, and "LevelFail" the
            // same three.
            for (const std::string name : {"LevelComplete", "LevelFail"}) {
                const Rect box = RectOf(name + "Card");
                for (const char* corner : {"Sound", "Gear"}) {
                    const Rect r = RectOf(name + corner);
                    EXPECT_TRUE(onScreen(r)) << where << ": " << name << corner << " is off the screen";
                    EXPECT_TRUE(Apart(r, box)) << where << ": " << name << corner << " overlaps the card";
                }
            }
            // The settings panel whole on the screen, each row's label clear of its controls.
            const auto* panel = GameManager::Get<UISystem>()->Get<SettingsView>();
            ASSERT_NE(panel, nullptr);
            for (const Graphic* g : panel->sceneObject().GetComponentsInChildren<Graphic>(true))
                EXPECT_TRUE(onScreen(g->rectTransform()->ScreenRect()))
                    << where << ": the panel's " << g->sceneObject().Name() << " is off the screen";
            // Renaming an object in the scene breaks these lookups: the row SettingsSound is found
            // as SettingsSoundLabel and SettingsSoundSwitch.
            for (const char* row : {"SettingsSound", "SettingsMusic", "SettingsHaptics", "SettingsColorBlind"})
                EXPECT_TRUE(Apart(RectOf(std::string(row) + "Label"), RectOf(std::string(row) + "Switch")))
                    << where << ": " << row;
            for (const char* row : {"SettingsVolume", "SettingsMusicVolume"})
                for (const char* part : {"Down", "Bar", "Up"})
                    EXPECT_TRUE(Apart(RectOf(std::string(row) + "Label"), RectOf(std::string(row) + part)))
                        << where << ": " << row << part;
        }
    }
}

// Whether all of `b` lies beyond one edge of the camera's view.
bool OutOfView(const Camera& camera, const Bounds& b) {
    // Each flag holds only while all the corners so far lie beyond that same edge. A box reaching
    // from x = -0.1 to 1.1 has corners off both sides but covers the view, and so counts as in
    // view.
    const Vector3 lo = b.Min(), hi = b.Max();
    bool left = true, right = true, below = true, above = true;
    for (int i = 0; i < 8; ++i) {
        const Vector3 v = camera.WorldToViewportPoint({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z});
        left = left && v.x < 0;
        right = right && v.x > 1;
        below = below && v.y < 0;
        above = above && v.y > 1;
    }
    return left || right || below || above;
}

// The autoplayer plays the first level for real on three shapes, and the tube is looked for at two
// moments: as the tapping begins and when the card comes up.
TEST_F(ScreenShapes, TheTubeIsOutOfViewWhileTheCupIsTappedAndAtTheCard) {
    ScopedLogCapture log;
    for (Size size : {Size{540, 960}, Size{1080, 2400}, Size{1920, 1080}}) {
        Boot(0, /*autoplay=*/true, size);
        const struct {
            const char* name;
            std::function<bool()> reached;
        } stages[] = {
            {"the first tap", [&] { return level_->_fsm.CurrentState() == LevelState::Tapping; }},
            {"the level-complete card", [&] { return GameStateMachine::CurrentState() == GameState::Succeeded; }},
        };
        for (const auto& stage : stages) {
            // Waits for at most 1800 frames, 30 seconds of game time; the assertion below tells a
            // stage reached from a wait run out.
            for (int i = 0; i < 60 * 30 && !stage.reached(); ++i) Frames(1);
            ASSERT_TRUE(stage.reached()) << stage.name;
            // The camera has closed in on the cup by the card: look again once it has.
            for (int frame : {0, 90}) {
                // The first look is at the very frame the stage is reached, the second 1.5 seconds
                // later.
                Frames(frame);
                const Camera* camera = Camera::Main();
                ASSERT_NE(camera, nullptr);
                for (const Renderer* r : level_->recipient->sceneObject().GetComponentsInChildren<Renderer>(true)) {
                    // A hidden renderer shows nothing wherever it stands, so its place doesn't
                    // matter.
                    if (!r->sceneObject().ActiveInHierarchy()) continue;
                    EXPECT_TRUE(OutOfView(*camera, r->WorldBounds()))
                        << Name(size) << ", " << stage.name << " + " << frame << " frames: the tube's "
                        << r->sceneObject().Name() << " shows";
                }
            }
        }
    }
}

// What a pause must leave as it was: the view, the HUD and its bars, the level and its tube.
struct Still {
    LevelState level;
    Vector3 tube, camera;
    Quaternion tubeTurn;
    float cameraSize, fill, tap, poured, time;
    // In the order in which Look fills it: the HUD itself, the stage display, the fill bar, the
    // tap bar, the tap message and the start hint.
    std::vector<bool> hud;

    // Compares member by member and the floats exactly: a pause has to stop everything, so even
    // the smallest drift counts, that of the game clock included.
    bool operator==(const Still&) const = default;
};

Still Look(const LevelControl& level, const GamePlayView& hud) {
    // Without a main camera its fields are zero, so a camera that vanishes during the pause shows
    // up as a difference.
    const Camera* camera = Camera::Main();
    // A missing object counts as hidden.
    auto shown = [](const SceneObject* o) { return o && o->ActiveInHierarchy(); };
    return {level._fsm.CurrentState(),
            level.recipient->transform().Position(),
            camera ? camera->transform().Position() : Vector3{},
            level.recipient->transform().Rotation(),
            camera ? camera->orthographicSize : 0,
            hud._fillProgressBar->Progress(),
            hud._tapProgressBar->Progress(),
            level._stageLiquidCount,
            Time::Seconds(),
            {hud.IsShown(), shown(hud._stageRoot.Get()), shown(&hud._fillProgressBar->sceneObject()),
             shown(&hud._tapProgressBar->sceneObject()), shown(hud._tapMessage.Get()), shown(hud._startHint.Get())}};
}

// One run through the first level, paused for two seconds at four stages. The stages have to stay
// in the order in which play reaches them, as the run never goes back.
TEST_F(ScreenShapes, GoingAwayAndComingBackInEachLevelStateLeavesEverythingAsItWas) {
    ScopedLogCapture log;
    Boot(0, /*autoplay=*/true);
    struct Stage {
        const char* name;
        std::function<bool()> reached;
    };
    // The second stage also asks for a held pointer, so that the pause falls into the middle of a
    // press.
    const Stage stages[] = {
        {"Intro", [&] { return level_->_fsm.CurrentState() == LevelState::Intro; }},
        {"Active with the pointer held",
         [&] { return level_->_fsm.CurrentState() == LevelState::Active && Tovani::Pointer::Move(); }},
        {"Tapping", [&] { return level_->_fsm.CurrentState() == LevelState::Tapping; }},
        {"the level-complete card", [&] { return GameStateMachine::CurrentState() == GameState::Succeeded; }},
    };
    for (const Stage& stage : stages) {
        for (int i = 0; i < 60 * 30 && !stage.reached(); ++i) Frames(1);
        ASSERT_TRUE(stage.reached()) << stage.name;
        // The flow and the HUD are read before the pause and have to be the same after it. Tube,
        // camera and clock are compared only from the pause frame on, because that frame may still
        // move them.
        const GameState flow = GameStateMachine::CurrentState();
        const std::vector<bool> hud = Look(*level_, *hud_).hud;
        // The pause goes through the input queue like a press, so it takes the next frame to
        // arrive.
        Input::Module().QueuePause(true);
        Frames(1);  // the frame the pause comes in
        EXPECT_FALSE(Tovani::Pointer::Move()) << stage.name << ": the press is let go";
        const Still paused = Look(*level_, *hud_);
        Frames(120);
        EXPECT_TRUE(Look(*level_, *hud_) == paused) << stage.name << ": something moved while away";
        Input::Module().QueuePause(false);
        Frames(1);
        EXPECT_EQ(GameStateMachine::CurrentState(), flow) << stage.name;
        // This includes the clock: the frame that brings the game back must not move it on yet.
        EXPECT_TRUE(Look(*level_, *hud_) == paused) << stage.name << ": the return changed something";
        EXPECT_EQ(Look(*level_, *hud_).hud, hud) << stage.name << ": the HUD is back as it was";
        // Coming back must not revive the old press; the tube may be turned again only by a new
        // one.
        EXPECT_FALSE(Tovani::Pointer::Move()) << stage.name << ": the press before the pause stays let go";
    }
    // And the game goes on to the next level.
    for (int i = 0; i < 60 * 10 && GameStateMachine::CurrentState() != GameState::Starting; ++i) Frames(1);
    // Levels count from 0, so winning the first one leads to 1. The wait above is ten seconds at
    // most.
    EXPECT_EQ(GameStateMachine::CurrentLevel(), 1);
}

}  // namespace
