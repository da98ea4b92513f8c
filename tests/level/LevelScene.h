/*
 * Gives the level tests one fixture with a scene, a mouse and a recorder. A test first adjusts the
 * balance or the group table, then calls Build(), which wires everything under an inactive root
 * and wakes it in one go. From then on time moves only through Frames(), directly or by way of
 * RunUntil() and the mouse helpers, which queue input and step the frames that consume it. The
 * probe stores what the level looked like after each physics step, so tests can look back at
 * moments that fell between frames. The scene pointers are null until the build functions fill
 * them.
 */
#pragma once
// A small level built in code as the generated scenes lay it out: a kinematic tube of liquid pieces
// over a cup, the level's points and cameras, the finger input, the HUD and the outcome views
// (under a GameManager, as in the main scene), and a mouse that circles the tube.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimTypes.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/fx/FxTypes.h"
#include "engine/fx/ParticleEmitter.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/EdgeCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/VirtualCamera.h"
#include "engine/scene/Content.h"
#include "engine/scene/SceneTypes.h"
#include "engine/services/Haptics.h"
#include "flow/GameManager.h"
#include "level/BalanceData.h"
#include "level/ColorTable.h"
#include "level/CupBehavior.h"
#include "level/LevelControl.h"
#include "level/LevelTypes.h"
#include "level/LiquidBehavior.h"
#include "level/MaterialCopier.h"
#include "level/PulseBehavior.h"
#include "level/ReactionStarter.h"
#include "level/ReactionTargetRandomizer.h"
#include "level/TubeBehavior.h"
#include "level/Unparent.h"
#include "support/Modules.h"
#include "toolkit/FingerDisplacement.h"
#include "ui/ViewScene.h"

namespace fizz::test {

// The default frame length, also used by tests as the slack for times read once a frame.
constexpr float kFrame = 1.0f / 60.0f;

// Writes down, after the level's own physics step, what that step left behind.
class StepProbe : public engine::Component {
public:
    // A snapshot by value, so it stays true after the scene has moved on.
    struct Step {
        float time;
        LevelState state;
        engine::Vector3 tube;
        float tilt;  // degrees, -180..180
        float level;
        // -1 while the tube is inactive, as during the first moments before the intro shows it.
        int inTube;
        bool cupReacted;
    };
    // level and tube must be set before the first physics step, since they are used unchecked; cup
    // may stay null and then counts as not reacted.
    LevelControl* level = nullptr;
    TubeBehavior* tube = nullptr;
    CupBehavior* cup = nullptr;
    std::vector<Step> steps;

    void FixedUpdate() override {
        // Angles above 180 are turned negative, so a small clockwise tilt of 350 is recorded as
        // -10.
        const float z = tube->transform().EulerAngles().z;
        steps.push_back({engine::Time::Seconds(), level->_fsm.CurrentState(), tube->transform().Position(),
                         z > 180 ? z - 360 : z, level->LiquidLevel(),
                         tube->sceneObject().ActiveInHierarchy() ? tube->CurrentAmountOfLiquid() : -1,
                         cup && cup->hasReacted()});
    }
    // The first step in `state`, or nullptr.
    const Step* First(LevelState state) const {
        // Steps are stored in time order, so the first match is the earliest. The pointer leads
        // into the vector and is valid only until the next physics step adds to it.
        for (const Step& s : steps)
            if (s.state == state) return &s;
        return nullptr;
    }
};

// Liquid pieces: a circle body with a coloured sprite, tagged "Liquid" or "DarkLiquid".
inline engine::SceneObject* MakePiece(const std::string& name, engine::SceneObject* parent,
                                      engine::Vector2 at, engine::Color colour, bool dark = false) {
    auto* p = engine::SceneObject::Create(name, parent);
    p->SetTag(dark ? "DarkLiquid" : "Liquid");
    p->SetLayer(2);
    p->transform().SetLocalPosition({at.x, at.y, 0});
    p->AddComponent<engine::Body>()->mass = 0.01f;
    auto* circle = p->AddComponent<engine::CircleCollider>();
    // A diameter of 0.11 fits the spacing of 0.12 by 0.116 that BuildTube uses, so neighbours
    // start without overlapping.
    circle->radius = 0.055f;
    circle->friction = 0.2f;
    auto* sprite = p->AddComponent<engine::SpriteRenderer>();
    sprite->shape = engine::SpriteShape::Circle;
    sprite->color = colour;
    return p;
}

// Members are filled in two stages: the constructor prepares the runtime and the balance, and
// Build() or BuildCup() creates the scene, so a test can change the balance in between.
class LevelTest : public ::testing::Test {
protected:
    // Sizes in world units. The inner ones are the clear space between the tube's walls, which the
    // tests also use to decide whether a piece is still inside.
    static constexpr float kInnerWidth = 0.62f, kInnerHeight = 2.8f, kWall = 0.08f;
    static constexpr float kCupWidth = 2.6f, kCupHeight = 2.3f;
    const engine::Vector3 kPour{-1.0f, 0.9f, 0}, kStart{-3.6f, 3.8f, 0}, kEnd{3.8f, 3.4f, 0};
    const engine::Vector3 kCup{0.2f, -3.9f, 0};
    const engine::Color kBlue{0.2f, 0.5f, 1.0f, 1.0f};

    LevelTest() {
        engine::RegisterAnimTypes();
        // The reaction's effect is a template of the content: what it is made of is known by name.
        engine::RegisterSceneTypes();
        engine::RegisterFxTypes();
        engine::RegisterRenderTypes();
        RegisterLevelTypes();
        // Installed before any scene object is created, so the bodies and colliders built later
        // find a physics world.
        runtime.Install<engine::PhysicsWorld>(engine::PhysicsSettings{});
        // 20 pieces make a full stage, which puts the stars at 4, 7 and 10 pieces.
        balance._minAmoutPerTube = 20;
        balance._firstStarThreshold = 0.2f;
        balance._secondStarThreshold = 0.35f;
        balance._thirdStarThreshold = 0.5f;
    }

    // Builds the level with groups of these sizes (bottom first; a negative size is a dark group),
    // switched on at the end so that every reference exists before anything wakes.
    void Build(const std::vector<int>& groups = {60}, bool withHud = true) {
        if (withHud) {
            auto* manager = engine::SceneObject::Create("GameManager");
            manager->AddComponent<GameManager>();
            views = std::make_unique<ViewScene>();
            // The views are placed under the manager as a whole, by moving the parent of the
            // canvas.
            views->canvas->sceneObject().Parent()->SetParent(manager, false);
        }

        root = engine::SceneObject::Create("Level");
        root->SetActive(false);
        auto* cameraObject = engine::SceneObject::Create("Level Camera", root);
        cameraObject->SetTag("MainCamera");
        cameraObject->transform().SetPosition({0, 0, -10});
        camera = cameraObject->AddComponent<engine::Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 5;
        cameraObject->AddComponent<engine::CameraBrain>()->blendTime = 1;
        // The priorities fall in order of use: when the level switches off the first camera, the
        // second becomes live, and after it the third.
        first = VirtualCamera("PourCamera", 30);
        second = VirtualCamera("TapCamera", 20);
        third = VirtualCamera("ReactionCamera", 10);

        BuildTube(groups);
        BuildCup();
        auto* points = engine::SceneObject::Create("Points", root);
        auto point = [&](const char* name, engine::Vector3 at) {
            auto* o = engine::SceneObject::Create(name, points);
            o->transform().SetPosition(at);
            return &o->transform();
        };
        finger = engine::SceneObject::Create("FingerInput", root)->AddComponent<Tovani::FingerDisplacement>();

        auto* levelObject = engine::SceneObject::Create("LevelControl", root);
        level = levelObject->AddComponent<LevelControl>();
        level->InitialPoint = point("TubeStart", kStart);
        level->ActivePosition = point("TubePour", kPour);
        level->FinalPoint = point("TubeEnd", kEnd);
        level->mainCamera = camera;
        level->firstCamera = first;
        level->secondCamera = second;
        level->thirdCamera = third;
        // The level gets a pointer to the fixture's balance rather than a copy.
        level->_balanceData = &balance;
        level->CupBehavior = cup;
        level->recipient = tube;
        probe = levelObject->AddComponent<StepProbe>();
        probe->level = level;
        probe->tube = tube;
        probe->cup = cup;
        root->SetActive(true);
    }

    // Shares its name with the engine's type, so inside this class the type has to be written
    // engine::VirtualCamera.
    engine::VirtualCamera* VirtualCamera(const char* name, int priority) {
        auto* o = engine::SceneObject::Create(name, root);
        o->transform().SetPosition({0, 0, -10});
        auto* v = o->AddComponent<engine::VirtualCamera>();
        v->priority = priority;
        return v;
    }

    // Centre and size are in the parent's space, so the tube's walls move and turn with it.
    engine::BoxCollider* Wall(engine::SceneObject* parent, const char* name, engine::Vector2 centre,
                              engine::Vector2 size) {
        auto* o = engine::SceneObject::Create(name, parent);
        o->transform().SetLocalPosition({centre.x, centre.y, 0});
        auto* box = o->AddComponent<engine::BoxCollider>();
        box->size = size;
        box->friction = 0.25f;
        return box;
    }

    // Set before Build: the coloured groups are painted from it, group g with its colour g (cycling).
    ColorTable* groupTable = nullptr;

    void BuildTube(const std::vector<int>& groups) {
        auto* t = engine::SceneObject::Create("Tube", root);
        // The tube stays switched off even when the root wakes; the intro brings it in.
        t->SetActive(false);
        t->transform().SetPosition(kPour);
        // Kinematic, so the pieces' weight and collisions can't push the tube away from where the
        // level puts it.
        t->AddComponent<engine::Body>()->bodyType = engine::BodyType::Kinematic;
        tube = t->AddComponent<TubeBehavior>();
        const float w = kInnerWidth, h = kInnerHeight;
        // The centre at -0.31 - 0.04 = -0.35 puts the inner face at -0.31. The extra height and
        // the shift down by half a wall make the sides reach past the bottom plate to -1.48 while
        // ending level with the rim at 1.4.
        Wall(t, "LeftWall", {-w / 2 - kWall / 2, -kWall / 2}, {kWall, h + kWall});
        Wall(t, "RightWall", {w / 2 + kWall / 2, -kWall / 2}, {kWall, h + kWall});
        Wall(t, "Bottom", {0, -h / 2 - kWall / 2}, {w + 2 * kWall, kWall});
        // Covers the top 0.3 of the tube, from 1.1 to 1.4. As a trigger it lets pieces through;
        // the level makes it solid after the pour.
        mouthBox = Wall(t, "Mouth", {0, h / 2 - 0.15f}, {w, 0.3f});
        mouthBox->isTrigger = true;
        mouth = mouthBox->sceneObject().AddComponent<Unparent>();
        tube->_unparent = mouth;
        // Counts pieces across all the groups, not rows, so that each group is stacked on the one
        // below it.
        int row = 0;
        for (std::size_t g = 0; g < groups.size(); ++g) {
            // Names appended rather than "G" + ...: g++ 12 warns falsely (-Wrestrict) on that form at -O3.
            auto* group = engine::SceneObject::Create(std::string("Liquid").append(std::to_string(g)), t);
            tube->_liquids.emplace_back(group);
            const bool dark = groups[g] < 0;
            engine::Color colour = dark ? engine::Color(0.1f, 0.1f, 0.1f) : kBlue;
            if (groupTable && !dark) {
                group->AddComponent<LiquidBehavior>()->_colorTable = groupTable;
                // The pieces start in the table's own colour for this group, which LiquidBehavior
                // can then look up and replace.
                colour = groupTable->_colors[g % groupTable->_colors.size()];
            }
            for (int n = 0; n < std::abs(groups[g]); ++n, ++row) {
                // Five pieces to a row, odd and even rows shifted by 0.004 either way so that they
                // don't stand exactly above one another. Piece 7 is in row 1, column 2: x = -0.24
                // + 0.24 + 0.004, y = -1.4 + 0.061 + 0.116 = -1.223.
                const int r = row / 5, c = row % 5;
                std::string name = "G";
                name.append(std::to_string(g)).append("P").append(std::to_string(n));
                MakePiece(name, group,
                          {-0.24f + 0.12f * static_cast<float>(c) + (r % 2 ? 0.004f : -0.004f),
                           -h / 2 + 0.061f + 0.116f * static_cast<float>(r)},
                          colour, dark);
            }
        }
    }

    // Needs only root, so it also serves tests without a tube or a level.
    void BuildCup() {
        auto* c = engine::SceneObject::Create("Cup", root);
        c->transform().SetPosition(kCup);
        const float w = kCupWidth, h = kCupHeight;
        auto* trigger = c->AddComponent<engine::BoxCollider>();
        trigger->isTrigger = true;
        // With the offset the trigger covers 0.05 to 1.75 above the floor, while the walls reach
        // 2.3: a piece counts once it is well below the rim, not when it touches the edge.
        trigger->size = {w - 0.1f, h - 0.6f};
        trigger->offset = {0, 0.05f + (h - 0.6f) / 2};
        cup = c->AddComponent<CupBehavior>();
        cup->_realFinalColor = kBlue;
        auto* pulse = c->AddComponent<PulseBehavior>();
        pulse->_duration = 0.15f;
        pulse->_scalar = 0.04f;
        auto* walls = engine::SceneObject::Create("CupWalls", c);
        // One open line, down the left side, along the floor and up the right, leaving the top
        // free for the pieces.
        walls->AddComponent<engine::EdgeCollider>()->points = {
            {-w / 2, h}, {-w / 2, 0}, {w / 2, 0}, {w / 2, h}};

        auto* visual = engine::SceneObject::Create("CupVisual", c);
        pulse->_object = &visual->transform();
        visual->AddComponent<engine::AnimationController>()->controller = "Cup";
        auto* body = engine::SceneObject::Create("ReactionRise", visual);
        reaction = body->AddComponent<ReactionStarter>();
        body->AddComponent<engine::AnimationController>()->controller = "Reaction";
        auto* liquid = engine::SceneObject::Create("RiseLiquid", body);
        // Half the cup's height above the body's origin, which lies on the cup's floor, so scaling
        // the body's height from 0 upward makes the liquid rise from the floor.
        liquid->transform().SetLocalPosition({0, h / 2, 0});
        liquid->transform().SetLocalScale({w, h, 1});
        liquidMesh = liquid->AddComponent<engine::SkinnedMeshRenderer>();
        // Kept by the fixture as well, so a test can check that the shared material stays as it
        // was.
        liquidMaterial = std::make_shared<engine::Material>();
        liquidMesh->SetSharedMaterial(liquidMaterial);
        cup->reactions.emplace_back(reaction);

        auto* bubbles = engine::SceneObject::Create("Bubbles", visual);
        cup->bubbleFX = bubbles->AddComponent<engine::ParticleEmitter>();
        // Emits nothing until a tap raises the rate.
        cup->bubbleFX->rateOverTime = 0;
        auto* fx = engine::SceneObject::Create("ReactionFX", visual);
        fx->SetActive(false);
        cup->reactionStartFX = fx;
    }

    // --- the mouse ------------------------------------------------------------------------------

    engine::Vector2 ScreenOf(engine::Vector3 world) const {
        const engine::Vector3 s = camera->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    // 0 degrees is to the right of the tube and angles grow counter-clockwise. The centre is the
    // pouring place, not the tube's present position, so the circle stays put while the tube
    // slides.
    engine::Vector2 OnCircle(float degrees) const {
        const engine::Vector2 c = ScreenOf(kPour);
        const float a = degrees * engine::Mathf::Deg2Rad;
        return {c.x + kRadius * std::cos(a), c.y + kRadius * std::sin(a)};
    }
    // Presses beside the tube and circles it by `degrees` (clockwise negative) over `frames` frames,
    // keeping the button down.
    void Circle(float degrees, int frames) {
        auto& input = engine::Input::Module();
        input.QueueMouseButton(0, true, OnCircle(0));
        // The press gets a frame of its own, so the turn is measured from a known start; the whole
        // gesture takes frames + 1 frames.
        Frames(1);
        for (int i = 1; i <= frames; ++i) {
            // Spreads the turn evenly: -90 degrees over 20 frames moves 4.5 degrees a frame.
            input.QueueMouseMove(OnCircle(degrees * static_cast<float>(i) / static_cast<float>(frames)));
            Frames(1);
        }
    }
    void Release() {
        engine::Input::Module().QueueMouseButton(0, false, OnCircle(0));
        Frames(1);
    }
    // A press and, next frame, its release, at the cup.
    void Tap() {
        // Uses the camera, so it works only after Build(). Each call lasts two frames, during
        // which the shake already drains.
        auto& input = engine::Input::Module();
        input.QueueMouseButton(0, true, ScreenOf(kCup));
        Frames(1);
        input.QueueMouseButton(0, false, ScreenOf(kCup));
        Frames(1);
    }

    void Frames(int n) { runtime.StepFrames(n, frame); }
    // Frames until the level is in `state` (at most `limit` seconds); false if it never got there.
    bool RunUntil(LevelState state, float limit = 15) {
        // The limit is in game time, so a test that changes frame changes the number of frames but
        // not the wait. The state is checked before stepping, so being there already costs no
        // frame.
        const float until = engine::Time::Seconds() + limit;
        while (engine::Time::Seconds() < until) {
            if (level->_fsm.CurrentState() == state) return true;
            Frames(1);
        }
        // Looks once more, because the last frame may have brought the state. A state entered and
        // left within one frame goes unseen here; the probe's steps can still hold it.
        return level->_fsm.CurrentState() == state;
    }
    // A level that earns three stars without a pour: every threshold at 0.
    void BuildFreeLevel() {
        // Must come before the build: an empty cup then already meets the third threshold, so the
        // pour ends as soon as it starts.
        balance._firstStarThreshold = balance._secondStarThreshold = balance._thirdStarThreshold = 0;
        Build({10});
    }

    static constexpr float kRadius = 150;  // pixels: the finger's circle about the tube
    float frame = kFrame;                  // real seconds of each frame Frames() steps

    // Members are destroyed in reverse order, so the capture, declared before the runtime, is
    // still there for messages logged while the runtime shuts down.
    engine::ScopedLogCapture log;
    HeadlessRuntime runtime;
    engine::ScopedHapticsRecorder haptics;
    BalanceData balance;
    std::unique_ptr<ViewScene> views;
    // The raw pointers below refer to objects of the scene and do not own them; a test that has an
    // object destroyed must not use its pointer afterwards.
    engine::SceneObject* root = nullptr;
    engine::Camera* camera = nullptr;
    engine::VirtualCamera *first = nullptr, *second = nullptr, *third = nullptr;
    TubeBehavior* tube = nullptr;
    Unparent* mouth = nullptr;
    engine::BoxCollider* mouthBox = nullptr;
    CupBehavior* cup = nullptr;
    ReactionStarter* reaction = nullptr;
    engine::SkinnedMeshRenderer* liquidMesh = nullptr;
    std::shared_ptr<engine::Material> liquidMaterial;
    Tovani::FingerDisplacement* finger = nullptr;
    LevelControl* level = nullptr;
    StepProbe* probe = nullptr;
};

}  // namespace fizz::test
