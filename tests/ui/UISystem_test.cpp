/*
 * Checks how views are registered and how showing and hiding them raises events. UISystem walks
 * the children of its canvas when it wakes, switches each view off and files it under its exact
 * class, which is the key for Get. A repeated class ends that walk, so child order decides which
 * views can be found. The show and hide tests count events and compare them with the active state
 * of the object and its parents.
 */
#include "ui/UISystem.h"

#include <gtest/gtest.h>

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "support/Modules.h"
#include "ui/LevelTopView.h"
#include "ui/ViewScene.h"

using namespace engine;
using namespace fizz::test;

namespace {
// A view class derived from another view class: registered under its own class only.
struct SpecialFailView : LevelFailView {};

// The listeners hold a pointer to this counter, so it must stay where it is while a watched view
// can still raise events.
struct Counter {
    int shown = 0, hidden = 0;
    void Watch(AbstractView& v) {
        v.Shown.AddListener([this] { ++shown; });
        v.Hidden.AddListener([this] { ++hidden; });
    }
};
}  // namespace

TEST(UISystemRegistry, RegistersEveryViewHiddenAndFindsItByExactClass) {
    ScopedLogCapture log;
    fizz::test::HeadlessRuntime rt;
    ViewScene s;
    EXPECT_EQ(s.ui->Get<GamePlayView>(), s.hud);
    EXPECT_EQ(s.ui->Get<LevelCompleteView>(), s.win);
    EXPECT_EQ(s.ui->Get<LevelFailView>(), s.fail);
    EXPECT_EQ(s.ui->Get<CoverView>(), s.cover);
    // Nothing has called Hide yet: the views are off because registration switched them off.
    for (AbstractView* v : std::initializer_list<AbstractView*>{s.hud, s.win, s.fail, s.cover}) {
        EXPECT_FALSE(v->sceneObject().ActiveSelf()) << v->sceneObject().Name();
        EXPECT_FALSE(v->IsShown());
    }
    // No lookup by a base class, and none for a class without a view.
    EXPECT_THROW(s.ui->Get<AbstractView>(), KeyNotFoundException);
    // The class exists, but the scene holds no such view, and Get throws instead of returning
    // null.
    EXPECT_THROW(s.ui->Get<LevelTopView>(), KeyNotFoundException);
    EXPECT_THROW(s.ui->Get<SpecialFailView>(), KeyNotFoundException);
    // The failed lookups above report only by exception and leave the log empty.
    EXPECT_TRUE(log->Lines().empty());
}

TEST(UISystemRegistry, ADuplicateClassEndsThePassAndAChildWithoutViewIsLeftAlone) {
    ScopedLogCapture log;
    fizz::test::HeadlessRuntime rt;
    auto* root = SceneObject::Create("Root");
    // An inactive root delays waking until the canvas is assigned and every child is in place.
    root->SetActive(false);
    Canvas* canvas = MakeCanvas();
    canvas->sceneObject().SetParent(root, false);
    SceneObject* c = &canvas->sceneObject();
    auto* plain = SceneObject::Create("Decoration", c);
    // Children are visited in the order they are created here: Fail1, Special, Fail2, Top. Special
    // passes because its class differs from its base, and Fail2 is the one that collides.
    auto* first = SceneObject::Create("Fail1", c)->AddComponent<LevelFailView>();
    auto* special = SceneObject::Create("Special", c)->AddComponent<SpecialFailView>();
    auto* second = SceneObject::Create("Fail2", c)->AddComponent<LevelFailView>();
    auto* after = SceneObject::Create("Top", c)->AddComponent<LevelTopView>();
    auto* ui = SceneObject::Create("UISystem", root)->AddComponent<UISystem>();
    ui->_uiCanvas = canvas;
    // Registration runs inside this call. Its failure turns up in the log and not as an exception
    // here.
    root->SetActive(true);

    EXPECT_TRUE(log->AnyContaining("An item with the same key has already been added", LogLevel::Error));
    EXPECT_TRUE(plain->ActiveSelf());
    EXPECT_EQ(ui->Get<LevelFailView>(), first);
    EXPECT_EQ(ui->Get<SpecialFailView>(), special);
    // The duplicate was switched off before the failure; the views after it were never reached.
    EXPECT_FALSE(second->sceneObject().ActiveSelf());
    EXPECT_TRUE(after->sceneObject().ActiveSelf());
    EXPECT_THROW(ui->Get<LevelTopView>(), KeyNotFoundException);
}

TEST(UISystemRegistry, AMissingCanvasIsLogged) {
    ScopedLogCapture log;
    fizz::test::HeadlessRuntime rt;
    // The object is active from the start, so the component wakes while it is being added, before
    // a canvas could be assigned.
    SceneObject::Create("UISystem")->AddComponent<UISystem>();
    EXPECT_TRUE(log->AnyContaining("_uiCanvas", LogLevel::Error));
}

TEST(ViewShowHide, ShowRaisesOnlyWhenItActivatesHideRaisesEveryTime) {
    fizz::test::HeadlessRuntime rt;
    ViewScene s;
    Counter n;
    n.Watch(*s.fail);
    s.fail->Show();
    // The object is already active, so this call raises nothing. Hide has no such check, which is
    // why two calls below count twice.
    s.fail->Show();
    EXPECT_TRUE(s.fail->IsShown());
    EXPECT_EQ(n.shown, 1);
    s.fail->Hide();
    s.fail->Hide();
    EXPECT_FALSE(s.fail->IsShown());
    EXPECT_EQ(n.hidden, 2);
    // Show(bool) goes through the same pair.
    s.fail->Show(true);
    // The counts carry on from above: shown goes from 1 to 2 and hidden from 2 to 3.
    s.fail->Show(false);
    EXPECT_EQ(n.shown, 2);
    EXPECT_EQ(n.hidden, 3);
    // A disabled view component does not count as shown.
    s.fail->Show();
    s.fail->SetEnabled(false);
    EXPECT_FALSE(s.fail->IsShown());
}

TEST(ViewShowHide, UnderAnInactiveCanvasEveryShowRaisesAndNothingIsShown) {
    fizz::test::HeadlessRuntime rt;
    ViewScene s;
    Counter n;
    n.Watch(*s.fail);
    s.canvas->sceneObject().SetActive(false);
    s.fail->Show();
    // The first Show set the view's own flag, but its parent keeps it inactive in the hierarchy.
    // It therefore still counts as not shown, and the event is raised again.
    s.fail->Show();
    EXPECT_TRUE(s.fail->sceneObject().ActiveSelf());
    EXPECT_FALSE(s.fail->IsShown());
    EXPECT_EQ(n.shown, 2);
    s.canvas->sceneObject().SetActive(true);
    // No further Show is needed: the view's own flag was kept, so it appears together with the
    // canvas.
    EXPECT_TRUE(s.fail->IsShown());
}
