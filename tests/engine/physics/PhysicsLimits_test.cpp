// Authored physics values Box2D cannot take, or that never let a level end: refused where they are
// read, with the same line in the game's loader and in the validator, and never passed to Box2D.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/PhysicsLimits.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Content.h"
#include "engine/scene/ContentValidator.h"
#include "engine/scene/Layers.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneModule.h"
#include "support/TempFolder.h"

using namespace engine;

namespace {

// A cup of three walls, a kinematic tube with a wall, and a piece in the tube: the shape of a level.
std::string LevelText(const std::string& piece = R"("mass": 0.01, "linearDamping": 0.4)",
                  const std::string& pieceShape = R"("radius": 0.05, "friction": 0.2)",
                  const std::string& tubeScale = "[1, 1, 1]", const std::string& wall = R"("size": [0.08, 2])",
                  int pieces = 1) {
    // Pieces lie on a grid 40 wide with 0.5 between neighbours, starting at (-10, -10) relative to
    // the tube: piece 41 lands at (-9.5, -9.5). The spacing keeps hundreds of them from
    // overlapping at the start.
    std::string children;
    for (int i = 0; i < pieces; ++i)
        children += std::string(i ? "," : "") + R"({ "name": "Piece)" + std::to_string(i) +
                    R"(", "layer": "Liquid", "transform": { "position": [)" + std::to_string(-10 + i % 40 * 0.5) + ", " +
                    std::to_string(i / 40 * 0.5 - 10) + R"(] }, "components": [ { "type": "Body", "fields": { )" + piece +
                    R"( } }, { "type": "CircleCollider", "fields": { )" + pieceShape + R"( } } ] })";
    // The arguments are pasted in as raw JSON members, so they must be valid inside an object's
    // braces. An empty argument leaves an empty fields object, and the component keeps its
    // defaults.
    return R"({ "objects": [
      { "name": "Cup", "components": [ { "type": "EdgeCollider", "fields": {
          "points": [[-1, 1], [-1, -1], [1, -1], [1, 1]] } } ] },
      { "name": "Tube", "transform": { "position": [0, 0.5], "scale": )" + tubeScale + R"( },
        "components": [ { "type": "Body", "fields": { "bodyType": "Kinematic" } } ],
        "children": [
          { "name": "Wall", "transform": { "position": [-0.3, 0] },
            "components": [ { "type": "BoxCollider", "fields": { )" + wall + R"( } } ] },
          )" + children + R"( ] } ] })";
}

// The layer list has to contain Liquid, because the pieces name it. The bounds are wide enough to
// hold the tube and the whole grid of pieces, so a refusal comes from the value under test and not
// from a start outside the world.
const char* kProject = R"({ "tags": ["Untagged"], "layers": ["Default", "UI", "Liquid"],
  "physics": { "collisions": { "UI": [] }, "worldBounds": [[-50, -50], [50, 50]] } })";

// One row of the parameterised test. The name becomes part of the test's name, so it must be
// unique and use only letters, digits and underscores.
struct BadValue {
    const char* name;
    std::string scene;
    std::string error;  // the whole line both the game and the validator give
};

// Each row spoils one thing in an otherwise sound level. Values such as 3e38 still fit in a float,
// so they are finite and only a range check stops them. A radius of 1e-30 passes "above 0" and
// fails the minimum size instead, and a scale spoils a wall whose own size is fine. An offset of
// 20 with radius 0.05 is 400 times the size, far over the 20 allowed. In the last row 501 pieces
// and the tube make 502 bodies, over the limit of 500.
std::vector<BadValue> BadValues() {
    const std::string piece = "scenes/Level.json: object 'Tube/Piece0', component ";
    const std::string wall = "scenes/Level.json: object 'Tube/Wall', component 'BoxCollider', field ";
    return {
        {"NegativeLinearDamping", LevelText(R"("linearDamping": -1)"),
         piece + "'Body', field 'linearDamping': expected a number from 0 to 100, got -1"},
        {"NegativeAngularDamping", LevelText(R"("angularDamping": -1)"),
         piece + "'Body', field 'angularDamping': expected a number from 0 to 100, got -1"},
        {"HugeMass", LevelText(R"("mass": 3e38)"),
         piece + "'Body', field 'mass': expected a number above 0 and at most 1000000, got 3E+38"},
        {"HugeGravityScale", LevelText(R"("gravityScale": 3e38)"),
         piece + "'Body', field 'gravityScale': expected a number from -100 to 100, got 3E+38"},
        {"NegativeFriction", LevelText({}, R"("radius": 0.05, "friction": -10)"),
         piece + "'CircleCollider', field 'friction': expected a number from 0 to 100, got -10"},
        {"HugeDensity", LevelText(R"("useAutoMass": true)", R"("radius": 0.05, "density": 3e38)"),
         piece + "'CircleCollider', field 'density': expected a number from 0 to 1000000, got 3E+38"},
        {"HugeBounciness", LevelText({}, R"("radius": 0.05, "bounciness": 1e6)"),
         piece + "'CircleCollider', field 'bounciness': expected a number from 0 to 1, got 1000000"},
        {"HugeRadius", LevelText({}, R"("radius": 1e30)"),
         piece + "'CircleCollider', field 'radius': expected a number above 0 and at most 41943.04, got 1E+30"},
        {"HugeOffset", LevelText({}, R"("radius": 0.05, "offset": [3e38, 3e38])"),
         piece + "'CircleCollider', field 'offset': expected numbers from -41943.04 to 41943.04, got "
                 "[3e+38,3e+38]"},
        {"TinyRadius", LevelText({}, R"("radius": 1e-30)"),
         piece + "'CircleCollider', field 'radius': is too small (or scaled to nothing): it needs at least "
                 "0.005 m"},
        {"OffsetFarForItsSize", LevelText({}, R"("radius": 0.05, "offset": [20, 0])"),
         piece + "'CircleCollider', field 'offset': places the shape too far from its body's origin for its "
                 "size (more than about 20 times it), so the body cannot turn"},
        {"ZeroSizeWall", LevelText({}, {}, "[1, 1, 1]", R"("size": [0, 0])"),
         wall + "'size': is too small (or scaled to nothing): each side needs at least 0.01 m"},
        {"HugeEdgeRadius", LevelText({}, {}, "[1, 1, 1]", R"("size": [0.08, 2], "edgeRadius": 1e30)"),
         wall + "'edgeRadius': expected a number from 0 to 41943.04, got 1E+30"},
        {"TubeScaledToNothing", LevelText({}, {}, "[0, 0, 1]"),
         wall + "'size': is too small (or scaled to nothing): each side needs at least 0.01 m"},
        {"TubeScaledPastTheReach", LevelText({}, {}, "[1e20, 1e20, 1]"),
         wall + "'size': is larger (as scaled) than the physics reaches, 41943.04 m"},
        {"TubeScaledToTheLargestFloat", LevelText({}, {}, "[3e38, 3e38, 1]"),
         wall + "'size': is larger (as scaled) than the physics reaches, 41943.04 m"},
        {"BodyOutsideTheWorld", LevelText(), ""},  // filled in below: the world bounds move instead
        {"TooManyBodies", LevelText({}, {}, "[1, 1, 1]", R"("size": [0.08, 2])", 501),
         "scenes/Level.json: would create more than 500 Body components; one load may create at most that many"},
    };
}

// Shared by the parameterised test and the plain ones below. GetParam has a value only in the
// parameterised test, so the plain ones must not call it.
class PhysicsLimitsTest : public ::testing::TestWithParam<BadValue> {
protected:
    PhysicsLimitsTest() {
        RegisterPhysicsTypes();
        Log::SetConsoleEnabled(false);
    }
    ~PhysicsLimitsTest() override { Log::SetConsoleEnabled(true); }
    // Puts both files where the game and the validator look for them, so that the two read exactly
    // the same content. Call it before creating a Runtime on the folder.
    void Write(const std::string& scene, const std::string& project = kProject) {
        dir.Write("project.json", project);
        dir.Write("scenes/Level.json", scene);
    }
    fizz::test::ScratchDir dir;
};

}  // namespace

TEST_P(PhysicsLimitsTest, TheGameAndTheValidatorRefuseItWithTheSameLine) {
    // A copy, because the error text is filled in below for one of the cases.
    BadValue bad = GetParam();
    std::string project = kProject;
    // This case keeps a sound scene and shrinks the world instead: the tube starts at y = 0.5,
    // above bounds that end at 0.1.
    if (bad.error.empty()) {
        project = R"({ "tags": ["Untagged"], "layers": ["Default", "UI", "Liquid"],
          "physics": { "worldBounds": [[-0.1, -0.1], [0.1, 0.1]] } })";
        bad.error = "scenes/Level.json: object 'Tube', component 'Body': starts at (0, 0.5), outside the world "
                    "bounds of project.json, where it is switched off at once";
    }
    Write(bad.scene, project);
    {
        // Declared before the runtime, so it is destroyed after it and also hears what is logged
        // during startup and teardown. The block ends both before the validator runs on the same
        // folder.
        ScopedLogCapture log;
        Runtime rt(dir.Path());
        rt.Install<SceneModule>();
        rt.Install<PhysicsWorld>();
        // The runtime may hold scenes of its own already, so the count is compared with this one
        // and not with zero.
        const std::size_t scenes = rt.Scenes().size();
        EXPECT_EQ(SceneManager::LoadSceneNow("Level"), nullptr);
        EXPECT_EQ(rt.Scenes().size(), scenes) << "nothing of it was created";
        EXPECT_TRUE(log->Contains(bad.error, LogLevel::Error)) << bad.error;
    }
    std::ostringstream errors;
    // At least one, since a spoiled value may cause more than one complaint; the next check looks
    // for the expected one.
    EXPECT_GE(ValidateContent(dir.Path(), errors), 1);
    // The added line break makes the match reach the end of the line, so a message with extra text
    // after the expected words fails.
    EXPECT_NE(errors.str().find(bad.error + "\n"), std::string::npos) << errors.str();
}

INSTANTIATE_TEST_SUITE_P(Values, PhysicsLimitsTest, ::testing::ValuesIn(BadValues()),
                         [](const auto& info) { return std::string(info.param.name); });

// The counterpart of the refusals above: values exactly on a limit must pass both the validator
// and the loader. The tube carries a Body too, so one piece fewer than the maximum fills the load
// exactly: 499 + 1 = 500.
TEST_F(PhysicsLimitsTest, ASoundLevelAtTheLimitsLoadsAndSteps) {
    // Every limit met at its edge, and as many bodies as one load may hold.
    Write(LevelText(R"("mass": 1e6, "linearDamping": 100, "angularDamping": 0, "gravityScale": -100)",
                R"("radius": 0.005, "friction": 100, "bounciness": 1, "density": 1e6)", "[1, 1, 1]",
                R"("size": [0.08, 2], "edgeRadius": 0)", static_cast<int>(PhysicsLimits::kMaxBodiesPerLoad) - 1));
    std::ostringstream errors;
    EXPECT_EQ(ValidateContent(dir.Path(), errors), 0) << errors.str();
    Runtime rt(dir.Path());
    rt.Install<SceneModule>();
    rt.Install<PhysicsWorld>();
    ASSERT_NE(SceneManager::LoadSceneNow("Level"), nullptr);
    rt.StepFrames(1, 0.02f);
    // The cup has a collider but no Body component, so it does not count toward the load limit,
    // yet it still takes a static body in the world.
    EXPECT_EQ(rt.Module<PhysicsWorld>()->BodyCount(), PhysicsLimits::kMaxBodiesPerLoad + 1) << "and the cup";
    // Gravity scaled by -100 adds 981 * 0.02 = 19.6 m/s upward per step, and damping of 100
    // divides the speed by 1 + 100 * 0.02 = 3, so it settles near 10 m/s. In 6 s that is about 59
    // m, not enough for all the pieces to get out, hence the check only asks for some.
    rt.StepFrames(299, 0.02f);  // they fly up and out of the world, switched off as they go
    EXPECT_GT(rt.Module<PhysicsWorld>()->LeftTheWorld(), 0);
}

// No scene file is involved here, so the loader's checks do not apply; the fields are set directly
// and the physics has to check them when it takes them over.
TEST_F(PhysicsLimitsTest, ValuesAScriptSetsOutsideTheLimitsNeverReachBox2D) {
    ScopedLogCapture log;
    Runtime rt;
    rt.Install<PhysicsWorld>(PhysicsSettings{});
    auto* floor = SceneObject::Create("Floor");
    // With no Body above it this box is static, and its top is at y = 0.1.
    floor->AddComponent<BoxCollider>()->size = {10, 0.2f};
    auto* piece = SceneObject::Create("Piece");
    piece->transform().SetPosition({0, 1, 0});
    auto* body = piece->AddComponent<Body>();
    auto* shape = piece->AddComponent<CircleCollider>();
    body->linearDamping = -1;
    body->angularDamping = -1;
    body->mass = 3e38f;
    shape->friction = -10;
    shape->bounciness = -1;
    shape->radius = 0.05f;
    rt.StepFrames(100, 0.02f);
    EXPECT_TRUE(log->Contains("object 'Piece', component 'Body', field 'linearDamping': -1 is outside from 0 to "
                              "100; the physics uses 0",
                              LogLevel::Error));
    EXPECT_TRUE(log->AnyContaining("component 'Body', field 'mass': 3E+38 is outside", LogLevel::Error));
    EXPECT_TRUE(log->AnyContaining("component 'CircleCollider', field 'friction': -10 is outside", LogLevel::Error));
    // Half the floor's height plus the radius: 0.1 + 0.05 = 0.15. Reaching it shows that the piece
    // was still simulated normally despite the refused values.
    EXPECT_NEAR(piece->transform().Position().y, 0.15f, 0.02f) << "it fell and rests on the floor";

    shape->offset = {3e38f, 3e38f};  // a change rebuilds the collider: refused, the body stays
    rt.StepFrames(2, 0.02f);
    EXPECT_TRUE(log->Contains("object 'Piece', component 'CircleCollider', field 'offset': places the shape "
                              "farther than the physics reaches from its body; the collider is left out of the "
                              "simulation",
                              LogLevel::Error));
    // Only the shape drops out of the simulation; the component stays on its object.
    EXPECT_FALSE(shape->IsSimulated());
}

TEST_F(PhysicsLimitsTest, FaultyPhysicsSettingsFailTheValidatorAsTheyFailTheGame) {
    // In turn: world bounds with the corners swapped, collisions given as a list where an object
    // is expected, and a layer given as a number where the project uses names.
    for (const char* physics : {R"("worldBounds": [[50, 50], [-50, -50]])", R"("collisions": [1, 2])",
                                R"("raycastLayers": [99])"}) {
        Write(LevelText(), std::string(R"({ "tags": ["Untagged"], "layers": ["Default", "UI", "Liquid"], "physics": {)") +
                           physics + "} }");
        std::ostringstream errors;
        // Exactly one, because the level itself is sound and the setting is the only fault.
        EXPECT_EQ(ValidateContent(dir.Path(), errors), 1) << physics << ": " << errors.str();
        // Searching backwards from position 0 can match only at the very start, so this checks
        // that the output begins with the project file and the physics section.
        EXPECT_EQ(errors.str().rfind("project.json: physics.", 0), 0u) << errors.str();
        Runtime rt(dir.Path());
        // Read after the runtime has been created on the folder. The count stays at one on each
        // pass, so problems from the previous project must not pile up.
        EXPECT_EQ(ProjectProblems().size(), 1u) << "the game refuses to start on it: " << physics;
    }
}
