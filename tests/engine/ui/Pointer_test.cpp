/*
 * Drives presses by mouse, finger and submit through the input queue and checks which buttons hear
 * them, in what order and with what look. The fixture owns a headless runtime, a canvas and one
 * shared log; its buttons write down, up and click entries there, so a test compares one ordered
 * list. Queued input takes effect only when the runtime steps, which the pointer helpers do
 * themselves and direct queue calls must do by hand. Most tests step once after building their
 * elements, because a button takes no press in the frame it appears.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/Content.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Mask.h"
#include "engine/ui/UiTestScene.h"
#include "support/Modules.h"

using namespace engine;
using namespace fizz::test;

namespace {
// Records what reaches it, on top of the standard handling.
struct RecordingButton : Button {
    // Has to point at a log before the first press, since both handlers write through it without a
    // check.
    std::vector<std::string>* log = nullptr;
    std::string id;
    void OnPointerDown(PointerEventData& e) override {
        Button::OnPointerDown(e);
        log->push_back(id + ".down");
    }
    // The base handling runs before the entry is written. As the tests expect "up" before "click",
    // the click listeners must run after this handler returns and not inside the base call.
    void OnPointerUp(PointerEventData& e) override {
        Button::OnPointerUp(e);
        log->push_back(id + ".up");
    }
};

// Members are built in the order they stand: the runtime first, because the pointer keeps a
// reference to it and the canvas is created in its scene. Moving `rt` down would break both.
struct PointerFixture : ::testing::Test {
    fizz::test::HeadlessRuntime rt;
    Pointer pointer{rt};
    std::vector<std::string> log;
    Canvas* canvas = MakeCanvas();

    RecordingButton* AddButton(SceneObject* parent, const std::string& id, Vector2 center, Vector2 size) {
        Image* img = MakeImage(parent, id, center, size);
        auto* b = img->sceneObject().AddComponent<RecordingButton>();
        b->log = &log;
        b->id = id;
        // The id is captured by copy, because the parameter is a reference that may name a
        // temporary long gone when the click comes.
        b->onClick.AddListener([this, id] { log.push_back(id + ".click"); });
        return b;
    }
    SceneObject* root() { return &canvas->sceneObject(); }
};
}  // namespace

TEST_F(PointerFixture, PressGoesToTheTopmostElementAndClickNeedsTheSameElement) {
    AddButton(root(), "back", {0, 0}, {800, 800});
    AddButton(root(), "front", {200, 0}, {200, 200});  // drawn later: on top
    rt.Step(0.016f);

    // Pixel (370, 480) lies in both buttons, as "front" spans x 100..300 and "back" spans
    // -400..400 in canvas units. The second click at -200 is over "back" alone.
    pointer.Click(ScreenOf({200, 0}));
    pointer.Click(ScreenOf({-200, 0}));
    EXPECT_EQ(log, (std::vector<std::string>{"front.down", "front.up", "front.click", "back.down", "back.up",
                                             "back.click"}));

    // Released away from the pressed element: it hears the release, nobody clicks.
    log.clear();
    pointer.MouseDown(ScreenOf({200, 0}));
    pointer.MouseUp(ScreenOf({-200, 0}));
    EXPECT_EQ(log, (std::vector<std::string>{"front.down", "front.up"}));

    // Outside every element nothing happens.
    log.clear();
    // Still on the canvas, whose upper edge is at 960, but above "back", which ends at 400.
    pointer.Click(ScreenOf({0, 900}));
    EXPECT_TRUE(log.empty());
}

TEST_F(PointerFixture, TouchesPressLikeTheMouseAndATapBetweenFramesStillCounts) {
    AddButton(root(), "b", {0, 0}, {400, 400});
    rt.Step(0.016f);
    pointer.TouchBegin(ScreenOf({0, 0}));
    EXPECT_EQ(log, (std::vector<std::string>{"b.down"}));
    pointer.TouchEnd(ScreenOf({0, 0}));
    EXPECT_EQ(log, (std::vector<std::string>{"b.down", "b.up", "b.click"}));
    log.clear();
    // Began and Ended are both queued before the first step, so the frame has to handle the two
    // events in turn; looking only at the finger's final state would miss the tap.
    pointer.QuickTouch(ScreenOf({0, 0}), 3);
    EXPECT_EQ(log, (std::vector<std::string>{"b.down", "b.up", "b.click"}));
}

TEST_F(PointerFixture, InteractableOffStillHearsThePressButNeverClicks) {
    auto* b = AddButton(root(), "b", {0, 0}, {400, 400});
    b->interactable = false;
    rt.Step(0.016f);
    pointer.Click(ScreenOf({0, 0}));
    EXPECT_EQ(log, (std::vector<std::string>{"b.down", "b.up"}));
    // A press on a button that is not interactable does not select it either.
    EXPECT_EQ(EventSystem::Find()->CurrentSelectedGameObject(), nullptr);

    // A canvas group above that is not interactable has the same effect.
    log.clear();
    // The button's own flag is on again, so the Disabled state below can only come from the group
    // on the canvas root.
    b->interactable = true;
    root()->AddComponent<CanvasGroup>()->interactable = false;
    pointer.Click(ScreenOf({0, 0}));
    EXPECT_EQ(log, (std::vector<std::string>{"b.down", "b.up"}));
    EXPECT_EQ(b->CurrentSelectionState(), SelectionState::Disabled);
}

TEST_F(PointerFixture, ElementsThatTakeNoPressesAreSeenThrough) {
    AddButton(root(), "under", {0, 0}, {800, 800});
    // Each of these covers the button and must let the press through to it.
    Image* notTarget = MakeImage(root(), "decoration", {0, 0}, {800, 800});
    notTarget->raycastTarget = false;
    Image* inactive = MakeImage(root(), "inactive", {0, 0}, {800, 800});
    inactive->sceneObject().SetActive(false);
    Image* disabled = MakeImage(root(), "disabled", {0, 0}, {800, 800});
    disabled->SetEnabled(false);
    Image* groupBlind = MakeImage(root(), "groupBlind", {0, 0}, {800, 800});
    groupBlind->sceneObject().AddComponent<CanvasGroup>()->blocksRaycasts = false;
    // A child outside its mask's rectangle is not there for presses either.
    Image* maskImg = MakeImage(root(), "mask", {0, 600}, {100, 100});
    maskImg->sceneObject().AddComponent<Mask>();
    // The position counts from the mask's centre at y 600, so the child is centred on the canvas
    // and spans y -700..700. It covers the button at the origin, yet the mask shows it only within
    // x -50..50 and y 550..650.
    MakeImage(&maskImg->sceneObject(), "clipped", {0, -600}, {800, 1400});
    rt.Step(0.016f);

    pointer.Click(ScreenOf({0, 0}));
    EXPECT_EQ(log, (std::vector<std::string>{"under.down", "under.up", "under.click"}));
    // Inside the mask the clipped child is hit and takes the press (it has no handler).
    log.clear();
    pointer.Click(ScreenOf({0, 600}));
    EXPECT_TRUE(log.empty());
    // "under" ends at y 400 and plays no part here. The hit list is ordered from the top down,
    // with a child before the parent it is drawn over.
    auto hits = EventSystem::Find()->RaycastAll(ScreenOf({0, 600}));
    ASSERT_GE(hits.size(), 2u);
    EXPECT_EQ(hits[0].gameObject->Name(), "clipped");
    EXPECT_EQ(hits[1].gameObject->Name(), "mask");
}

TEST_F(PointerFixture, PressOnAChildReachesTheButtonAbove) {
    auto* b = AddButton(root(), "b", {0, 0}, {400, 400});
    // The icon is hit first but handles no presses, so the press climbs to its parent, the button.
    MakeImage(&b->sceneObject(), "icon", {0, 0}, {100, 100});
    rt.Step(0.016f);
    pointer.Click(ScreenOf({0, 0}));
    EXPECT_EQ(log, (std::vector<std::string>{"b.down", "b.up", "b.click"}));
}

TEST_F(PointerFixture, ButtonLooksFollowPressSelectionAndInteractable) {
    auto* b = AddButton(root(), "b", {0, 0}, {400, 400});
    b->pressedColor = {0.5f, 0.5f, 0.5f, 1};
    b->selectedColor = {0.9f, 0.9f, 0.9f, 1};
    auto* img = b->GetComponent<Image>();
    img->color = {1, 0, 0, 1};
    rt.Step(0.016f);
    EXPECT_EQ(b->CurrentSelectionState(), SelectionState::Normal);
    // A move without a press has no pointer helper, so it is queued directly and needs its own
    // step.
    Input::Module().QueueMouseMove(ScreenOf({0, 0}));
    rt.Step(0.016f);
    EXPECT_EQ(b->CurrentSelectionState(), SelectionState::Highlighted);
    pointer.MouseDown(ScreenOf({0, 0}));
    EXPECT_EQ(b->CurrentSelectionState(), SelectionState::Pressed);
    // The image's colour is multiplied by the state's colour, channel by channel: red 1 x 0.5
    // gives 0.5, green and blue stay 0, alpha stays 1.
    EXPECT_EQ(img->DrawColor(), (Color{0.5f, 0, 0, 1}));
    pointer.MouseUp(ScreenOf({0, 0}));
    // The mouse still rests on the button, so being selected takes precedence over being
    // highlighted.
    EXPECT_EQ(b->CurrentSelectionState(), SelectionState::Selected);
    // Pressing empty space drops the selection.
    pointer.Click(ScreenOf({0, 900}));
    EXPECT_EQ(b->CurrentSelectionState(), SelectionState::Normal);
    b->interactable = false;
    rt.Step(0.016f);
    EXPECT_EQ(b->CurrentSelectionState(), SelectionState::Disabled);
    // The image's own alpha is 1, so the product is the disabled colour's alpha itself.
    EXPECT_FLOAT_EQ(img->DrawColor().a, b->disabledColor.a);
}

TEST_F(PointerFixture, PointerOverQueryCountsOnlyTheUiLayer) {
    Image* onUi = MakeImage(root(), "ui", {-300, 0}, {200, 200});
    Image* other = MakeImage(root(), "other", {300, 0}, {200, 200});
    // Overrides the layer 5 that the image was given when it was made.
    other->sceneObject().SetLayer(0);
    (void)onUi;
    rt.Step(0.016f);
    auto& es = *EventSystem::Find();
    es.SetUiLayer(5);  // the layer the test scene puts its elements on
    Input::Module().QueueMouseMove(ScreenOf({-300, 0}));
    rt.Step(0.016f);
    EXPECT_TRUE(es.IsPointerOverGameObject());
    Input::Module().QueueMouseMove(ScreenOf({300, 0}));
    rt.Step(0.016f);
    EXPECT_FALSE(es.IsPointerOverGameObject());
    // The layer matters only to the pointer-over query; a raycast still returns the element.
    EXPECT_EQ(es.RaycastAll(ScreenOf({300, 0})).size(), 1u);
    // The mouse stays over "other", so the query without an id turns true through the finger
    // alone. Asked by id, finger 2 is over the UI and finger 7, which never touched, is not.
    Input::Module().QueueTouch(2, TouchPhase::Began, ScreenOf({-300, 0}));
    rt.Step(0.016f);
    EXPECT_TRUE(es.IsPointerOverGameObject());
    EXPECT_TRUE(es.IsPointerOverGameObject(2));
    EXPECT_FALSE(es.IsPointerOverGameObject(7));
}

TEST_F(PointerFixture, APressedButtonSwitchedOffHearsNoRelease) {
    auto* b = AddButton(root(), "b", {0, 0}, {400, 400});
    b->onClick.AddListener([] {});
    rt.Step(0.016f);
    pointer.MouseDown(ScreenOf({0, 0}));
    // Switched off between press and release. The release must skip the inactive button, and the
    // button must not keep its pressed state for when it is shown again.
    b->sceneObject().SetActive(false);
    pointer.MouseUp(ScreenOf({0, 0}));
    EXPECT_EQ(log, (std::vector<std::string>{"b.down"}));
    EXPECT_FALSE(b->IsPressed());
}

TEST(UiLayerName, ComesFromTheProjectsLayers) {
    // Builds its own runtime instead of using the fixture, whose runtime is made without this
    // content folder and so without its layer names.
    fizz::test::HeadlessRuntime rt(std::string(FIZZ_TEST_DATA_DIR) + "/content/good");  // "UI" is layer 1 there
    EXPECT_EQ(EventSystem::Find()->UiLayer(), 1);
}

TEST_F(PointerFixture, HoverFollowsTheUiUnderAStillMouse) {
    // A bare rectangle with no image: it gives the pointer nothing to hit and serves only to move
    // the button.
    SceneObject* panel = &MakeRect(root(), "panel", {0, 0}, {1080, 1920})->sceneObject();
    auto* button = AddButton(panel, "b", {0, 0}, {200, 200});
    Input::Module().QueueMouseMove(ScreenOf({0, 0}));
    rt.Step(0.016f);
    EventSystem& es = *EventSystem::Find();
    EXPECT_EQ(es.HoveredGameObject(), &button->sceneObject());
    rt.Step(0.016f);  // nothing moved
    EXPECT_EQ(es.HoveredGameObject(), &button->sceneObject());

    button->sceneObject().SetActive(false);  // the UI changed under the pointer
    rt.Step(0.016f);
    EXPECT_EQ(es.HoveredGameObject(), nullptr);
    button->sceneObject().SetActive(true);
    rt.Step(0.016f);
    EXPECT_EQ(es.HoveredGameObject(), &button->sceneObject());

    // The button now spans x 300..500 while the mouse stays at 0, so the hover has to be worked
    // out afresh in a frame without input.
    panel->transform().SetLocalPosition({400, 0, 0});  // moved away by its parent
    rt.Step(0.016f);
    EXPECT_EQ(es.HoveredGameObject(), nullptr);
    panel->transform().SetLocalPosition({0, 0, 0});
    rt.Step(0.016f);
    EXPECT_EQ(es.HoveredGameObject(), &button->sceneObject());

    auto* cover = MakeImage(root(), "cover", {0, 0}, {600, 600});  // a new element on top
    rt.Step(0.016f);
    // The cover blocks the button but has no handler, and so is not reported as hovered itself.
    EXPECT_EQ(es.HoveredGameObject(), nullptr);
    DestroyImmediate(&cover->sceneObject());
    rt.Step(0.016f);
    EXPECT_EQ(es.HoveredGameObject(), &button->sceneObject());
}

// The keyboard's and a game controller's press: the focused button gets what a tap on it gives.
TEST_F(PointerFixture, ASubmitTapsTheSelectedButtonElseTheNewestShownThatCanBePressed) {
    RecordingButton* a = AddButton(root(), "a", {-200, 0}, {100, 100});
    RecordingButton* b = AddButton(root(), "b", {200, 0}, {100, 100});
    // Submit only asks for a press; the step carries it out. The log is cleared first, so the
    // result holds this press alone and not a click made before it.
    auto submit = [&] {
        log.clear();
        EventSystem::Find()->Submit();
        EventSystem::Find()->Submit();  // twice before one routing is one press
        rt.Step(1.0f / 60);
        return log;
    };
    using Log = std::vector<std::string>;
    rt.Step(1.0f / 60);
    EXPECT_EQ(submit(), (Log{"b.down", "b.up", "b.click"})) << "the newest screen takes the focus";
    pointer.Click(ScreenOf({-200, 0}));
    EXPECT_EQ(submit(), (Log{"a.down", "a.up", "a.click"})) << "a clicked button keeps it";
    // "a" is still the one last clicked, but it can no longer be pressed, so the choice falls back
    // to "b".
    a->interactable = false;
    EXPECT_EQ(submit(), (Log{"b.down", "b.up", "b.click"}));
    b->sceneObject().SetActive(false);
    EXPECT_EQ(submit(), Log{}) << "nothing can be pressed";
    b->sceneObject().SetActive(true);
    // Added after the listener that writes the log, and run at the click, so all three entries
    // still appear the first time.
    b->onClick.AddListener([b] { b->sceneObject().SetActive(false); });
    rt.Step(1.0f / 60);  // shown: it takes presses from its second frame on
    EXPECT_EQ(submit(), (Log{"b.down", "b.up", "b.click"}));
    EXPECT_EQ(submit(), Log{}) << "the click hid it";
}

TEST_F(PointerFixture, AButtonThatHidesItselfOnThePressGetsNoReleaseOrClickFromASubmit) {
    // Goes inactive inside its own press handler. A submit delivers down, up and click in one go,
    // so the router has to check again after the first of them.
    struct Hiding : RecordingButton {
        void OnPointerDown(PointerEventData& e) override {
            RecordingButton::OnPointerDown(e);
            EXPECT_EQ(e.pointerId, EventSystem::kSubmitPointerId);
            sceneObject().SetActive(false);
        }
    };
    // Put together by hand, because AddButton makes a plain recording button; log and id must
    // therefore be set here.
    Image* img = MakeImage(root(), "start", {0, 0}, {100, 100});
    auto* start = img->sceneObject().AddComponent<Hiding>();
    start->log = &log;
    start->id = "start";
    start->onClick.AddListener([this] { log.push_back("start.click"); });
    rt.Step(1.0f / 60);
    EventSystem::Find()->Submit();
    rt.Step(1.0f / 60);
    EXPECT_EQ(log, std::vector<std::string>{"start.down"});
}

// A button takes no press that began before it was there to be seen, whether the press lands in
// the frame it appears, is held from before and released over it, or comes from a key.
TEST_F(PointerFixture, APressFromBeforeAButtonAppearedNeverPressesIt) {
    RecordingButton* under = AddButton(root(), "under", {0, 0}, {800, 800});
    RecordingButton* card = AddButton(root(), "card", {0, 0}, {400, 400});  // on top
    card->sceneObject().SetActive(false);
    rt.Step(0.016f);

    // The press that shows it does not also press it, nor does the next frame's.
    under->onClick.AddListener([card] { card->sceneObject().SetActive(true); });
    pointer.Click(ScreenOf({0, 0}));
    // Its press comes in the first frame after the card appeared and is swallowed. The helper's
    // second step lets the card be seen, so the next tap counts.
    pointer.QuickTouch(ScreenOf({0, 0}));
    EXPECT_EQ(log, (std::vector<std::string>{"under.down", "under.up", "under.click"}))
        << "a press read before it was drawn reaches nothing, not even what is under it";
    log.clear();
    pointer.QuickTouch(ScreenOf({0, 0}));
    EXPECT_EQ(log, (std::vector<std::string>{"card.down", "card.up", "card.click"})) << "seen, then pressed";

    // Held while it appears, released over it.
    card->sceneObject().SetActive(false);
    log.clear();
    // The card reaches only 200 units from the centre and `under` reaches 400, so (300, 300) is on
    // `under` alone.
    pointer.TouchBegin(ScreenOf({300, 300}), 1);  // on `under` beside the card
    card->sceneObject().SetActive(true);
    rt.Step(0.016f);
    engine::Input::Module().QueueTouch(1, TouchPhase::Moved, ScreenOf({0, 0}));
    rt.Step(0.016f);
    // The release is over the card, so `under`, which took the press, hears the release but gets
    // no click.
    pointer.TouchEnd(ScreenOf({0, 0}), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"under.down", "under.up"})) << "the card hears none of it";
}

TEST_F(PointerFixture, AButtonWithAPressDelayTakesNoPressOrKeyUntilItHasPassed) {
    AddButton(root(), "under", {0, 0}, {800, 800});
    RecordingButton* card = AddButton(root(), "card", {0, 0}, {400, 400});
    card->pressDelay = 0.5f;
    card->sceneObject().SetActive(false);
    rt.Step(0.1f);
    card->sceneObject().SetActive(true);
    const float shownAt = Time::Seconds();
    // One round takes 2/60 + 0.016, about 0.049 seconds. A round begun just before 0.45 ends
    // before 0.4994, so no press in this loop falls after the delay of 0.5.
    while (Time::Seconds() < shownAt + 0.45f) {
        pointer.Click(ScreenOf({0, 0}));
        EventSystem::Find()->Submit();
        rt.Step(0.016f);
    }
    EXPECT_TRUE(log.empty()) << "swallowed, not passed to what is under it";
    while (Time::Seconds() < shownAt + 0.5f) rt.Step(0.016f);
    EventSystem::Find()->Submit();
    rt.Step(0.016f);
    pointer.Click(ScreenOf({0, 0}));
    // Two full presses: the first from the submit, the second from the mouse.
    EXPECT_EQ(log, (std::vector<std::string>{"card.down", "card.up", "card.click", "card.down", "card.up",
                                             "card.click"}));
}

// What a press landed on is there to read while it is held and in the frame it ends, also when it
// began and ended in one frame; a guarded button does not hide what was under the press.
TEST_F(PointerFixture, ThePressedObjectIsKnownFromThePressToTheFrameOfItsRelease) {
    AddButton(root(), "a", {0, 0}, {200, 200});
    // An image without a button: the pressed object is what the press landed on, whether or not
    // anything handles it.
    Image* plain = MakeImage(root(), "plain", {0, 500}, {200, 200});
    rt.Step(1.0f / 60);
    auto* events = EventSystem::Find();
    pointer.MouseDown(ScreenOf({0, 500}));
    // The mouse is asked for as pointer -1; ids from 0 up are fingers.
    EXPECT_EQ(events->PressedObject(-1), &plain->sceneObject());
    pointer.MouseUp(ScreenOf({0, 500}));
    EXPECT_EQ(events->PressedObject(-1), &plain->sceneObject()) << "the release's frame";
    rt.Step(1.0f / 60);
    EXPECT_EQ(events->PressedObject(-1), nullptr);
    // Both edges are queued before one step, so press and release fall in the same frame.
    Input::Module().QueueMouseButton(0, true, ScreenOf({0, 0}));
    Input::Module().QueueMouseButton(0, false, ScreenOf({0, 0}));
    rt.Step(1.0f / 60);
    ASSERT_NE(events->PressedObject(-1), nullptr);
    EXPECT_EQ(events->PressedObject(-1)->Name(), "a");
    auto* late = AddButton(root(), "late", {0, -500}, {200, 200});
    pointer.MouseDown(ScreenOf({0, -500}));  // the frame it appeared: it takes no press
    EXPECT_EQ(events->PressedObject(-1), &late->sceneObject());
    EXPECT_EQ(std::count(log.begin(), log.end(), "late.down"), 0);
    pointer.MouseUp(ScreenOf({0, -500}));
    EXPECT_EQ(events->PressedObject(0), nullptr) << "no finger pressed";
}
