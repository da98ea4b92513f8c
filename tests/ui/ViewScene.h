/*
 * Builds a complete set of views for tests that need no scene file. The constructor creates the
 * objects under an inactive root, assigns each view's fields by hand and activates the root last,
 * while the static helpers assemble the button and bar pieces it uses. Tests then drive the views
 * through the public pointers and reach the animators through the two lookups at the end. The
 * tests that use it construct a runtime first, and the scene lives inside that runtime.
 */
#pragma once
// The main scene's UI built in code the way the authored scene lays it out: a canvas whose direct
// children are the views, and UISystem on a separate object.
#include <string>

#include "engine/anim/AnimationController.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiTestScene.h"
#include "toolkit/TovaniButton.h"
#include "ui/CoverView.h"
#include "ui/FillProgressBar.h"
#include "ui/GamePlayView.h"
#include "ui/LevelCompleteView.h"
#include "ui/LevelFailView.h"
#include "ui/StarMark.h"
#include "ui/TurnHint.h"
#include "ui/UISystem.h"

namespace fizz::test {

// The pointers are plain references into the scene: the struct has no destructor and frees
// nothing, so they must not be used once the runtime or the object concerned is gone.
struct ViewScene {
    engine::Canvas* canvas = nullptr;
    UISystem* ui = nullptr;
    GamePlayView* hud = nullptr;
    LevelCompleteView* win = nullptr;
    LevelFailView* fail = nullptr;
    CoverView* cover = nullptr;
    engine::Image* fillImage = nullptr;
    engine::Image* tapImage = nullptr;
    StarMark* marks[3] = {};
    engine::TextLabel* winLevel = nullptr;
    engine::TextLabel* failReason = nullptr;

    // Canvas units from the canvas centre of the buttons, for presses.
    static constexpr engine::Vector2 kStartButton{0, -600};
    // Clear of the start button, which spans x -200 to 200 and y -700 to -500, yet inside the 1080
    // by 1920 backgrounds of the outcome views, which reach 540 across and 960 up from the centre.
    static constexpr engine::Vector2 kAnywhere{300, 300};

    // The image comes first and the button joins the same object, so the image's rectangle is the
    // area that can be pressed.
    static TovaniButton* AddButton(engine::SceneObject* parent, const char* name, engine::Vector2 at,
                                   engine::Vector2 size) {
        engine::Image* img = MakeImage(parent, name, at, size);
        return img->sceneObject().AddComponent<TovaniButton>();
    }

    // Makes a parent rectangle that carries the bar component and a child image of the same size
    // that shows the fill. The image is handed back through the last parameter, which is written
    // without a check and so must not be null.
    static Tovani::UI::FillProgressBar* AddBar(engine::SceneObject* parent, const char* name,
                                               engine::Vector2 at, engine::Image** image) {
        engine::RectTransform* rt = MakeRect(parent, name, at, {600, 40});
        *image = MakeImage(&rt->sceneObject(), "Fill", {0, 0}, {600, 40});
        (*image)->type = engine::ImageType::Filled;
        (*image)->fillMethod = engine::FillMethod::Horizontal;
        auto* bar = rt->sceneObject().AddComponent<Tovani::UI::FillProgressBar>();
        bar->_fillImage = *image;
        return bar;
    }

    // Built inactive and switched on at the end, so that authored references exist before any
    // component wakes, as with a loaded scene.
    explicit ViewScene(bool withCoverAnimator = true) {
        auto* sceneRoot = engine::SceneObject::Create("Root");
        sceneRoot->SetActive(false);
        canvas = MakeCanvas("Canvas");
        canvas->sceneObject().SetParent(sceneRoot, false);
        engine::SceneObject* c = &canvas->sceneObject();

        // HUD
        engine::RectTransform* hudRect = MakeRect(c, "GamePlayView", {0, 0}, {0, 0});
        // Anchors at opposite corners with a zero size stretch the view over the whole canvas,
        // whatever the canvas measures.
        hudRect->anchorMin = {0, 0};
        hudRect->anchorMax = {1, 1};
        engine::SceneObject* h = &hudRect->sceneObject();
        hud = h->AddComponent<GamePlayView>();
        hud->_buttonStart = AddButton(h, "StartButton", kStartButton, {400, 200});
        hud->_startHint = &MakeImage(h, "StartHint", {0, -400}, {300, 60})->sceneObject();
        // The hint is for looking at; as a raycast target its image could take presses meant for
        // what lies behind it.
        hud->_startHint->GetComponent<engine::Image>()->raycastTarget = false;
        hud->_stageRoot = &MakeImage(h, "Stage", {0, 800}, {400, 100})->sceneObject();
        hud->_uiText = MakeRect(hud->_stageRoot.Get(), "LevelText", {0, 0}, {400, 100})
                           ->sceneObject()
                           .AddComponent<engine::TextLabel>();
        hud->_tapMessage = &MakeRect(h, "TapMessage", {0, -200}, {400, 80})->sceneObject();
        hud->_tapMessage->AddComponent<engine::TextLabel>()->text = "TAP!";
        hud->_fillProgressBar = AddBar(h, "FillBar", {0, 700}, &fillImage);
        hud->_tapProgressBar = AddBar(h, "TapBar", {0, 600}, &tapImage);
        engine::SceneObject* fillBar = &hud->_fillProgressBar->sceneObject();
        // Pointers to the three separate fields let the loop below fill them by index, in step
        // with marks.
        engine::Ref<engine::SceneObject>* starRefs[3] = {&hud->_firstStart, &hud->_secondStart,
                                                         &hud->_thirdStart};
        for (int i = 0; i < 3; ++i) {
            // Marks are children of the bar, so their positions are measured from the bar's centre
            // and move with it.
            engine::Image* mark = MakeImage(fillBar, "Star" + std::to_string(i + 1), {0, 30}, {40, 40});
            marks[i] = mark->sceneObject().AddComponent<StarMark>();
            marks[i]->_sparkle = MakeImage(&mark->sceneObject(), "Sparkle", {0, 0}, {40, 40});
            // The sparkle starts switched off, so a test can tell when a star has turned it on.
            marks[i]->_sparkle->sceneObject().SetActive(false);
            *starRefs[i] = &mark->sceneObject();
        }
        hud->_title = &MakeRect(h, "Title", {0, 300}, {600, 200})->sceneObject();
        hud->_title->SetActive(false);
        engine::RectTransform* hint = MakeRect(h, "TurnHint", {0, 0}, {400, 400});
        // With both anchors in the lower-left corner, the hint's position is an offset from that
        // corner instead of from the centre of the view.
        hint->anchorMin = hint->anchorMax = {0, 0};
        hud->_turnHint = hint->sceneObject().AddComponent<TurnHint>();
        engine::RectTransform* finger = MakeRect(&hint->sceneObject(), "Finger", {0, 0}, {60, 90});
        finger->sceneObject().AddComponent<engine::Image>();
        hud->_turnHint->_finger = finger;
        // Switched off on its own account, so activating the root at the end leaves the hint
        // hidden.
        hint->sceneObject().SetActive(false);
        // The ends of the 600-unit bar, measured from its centre. A threshold of 0.1 along it
        // falls at -300 + 0.1 * 600 = -240.
        hud->_initialStarPosition = -300;
        hud->_finalStarPosition = 300;

        // Outcome views: a full-screen background button each.
        for (int i = 0; i < 2; ++i) {
            engine::RectTransform* v =
                MakeRect(c, i == 0 ? "LevelCompleteView" : "LevelFailView", {0, 0}, {0, 0});
            v->anchorMin = {0, 0};
            v->anchorMax = {1, 1};
            TovaniButton* bg = AddButton(&v->sceneObject(), "Background", {0, 0}, {1080, 1920});
            auto* label = MakeRect(&v->sceneObject(), "Text", {0, 300}, {800, 200})
                              ->sceneObject()
                              .AddComponent<engine::TextLabel>();
            if (i == 0) {
                // The win view alone gets an animator in this loop. WinAnimator() finds it on the
                // same object.
                v->sceneObject().AddComponent<engine::AnimationController>();
                win = v->sceneObject().AddComponent<LevelCompleteView>();
                win->BackgroundButton = bg;
                // One label goes to both the view and the fixture, so a test reads the very text
                // the view writes.
                win->_levelText = winLevel = label;
            } else {
                fail = v->sceneObject().AddComponent<LevelFailView>();
                fail->BackgroundButton = bg;
                fail->_reasonText = failReason = label;
            }
        }

        engine::Image* coverImg = MakeImage(c, "CoverView", {0, 0}, {1080, 1920});
        coverImg->color = engine::Color::Black();
        // Without the animator the cover still exists, which lets a test see how it behaves when
        // the component is absent; CoverAnimator() then has nothing to find.
        if (withCoverAnimator) coverImg->sceneObject().AddComponent<engine::AnimationController>();
        cover = coverImg->sceneObject().AddComponent<CoverView>();

        auto* systems = engine::SceneObject::Create("UISystem", sceneRoot);
        ui = systems->AddComponent<UISystem>();
        // Set while the root is still inactive, since UISystem finds the views through this canvas
        // and not through its own parent.
        ui->_uiCanvas = canvas;
        // Any field a component reads on waking has to be assigned above this line.
        sceneRoot->SetActive(true);
    }

    // Looked up afresh on each call, so it reflects an animator that a test has destroyed. A
    // pointer kept from an earlier call does not.
    engine::AnimationController* WinAnimator() const {
        return win->GetComponent<engine::AnimationController>();
    }
    engine::AnimationController* CoverAnimator() const {
        return cover->GetComponent<engine::AnimationController>();
    }
};

}  // namespace fizz::test
