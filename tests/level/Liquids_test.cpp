// Liquid colours and splashes: the colour tables' draws, a group painted from its table, the
// splashes and the dark smoke a surface makes of the pieces that hit it, a splash's grow and fade,
// and a sprite turned to the camera.
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <tuple>
#include <type_traits>

#include "LevelScene.h"
#include "engine/audio/AudioModule.h"
#include "engine/math/Quaternion.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/fx/FxTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/scene/SceneTypes.h"
#include "engine/scene/detail/Definitions.h"
#include "level/ColorTable.h"
#include "level/LevelTypes.h"
#include "level/LiquidBehavior.h"
#include "level/LiquidSplasher.h"
#include "level/SplashAnimation.h"
#include "level/TurnSpriteToCam.h"

using namespace fizz::test;
using engine::Color;
using engine::SceneObject;
using engine::Vector3;

namespace {

const Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1};

// Names are appended (std::string("P").append(...)): g++ 12 warns falsely (-Wrestrict) on
// "P" + std::to_string(...) at -O3.

// --- colour tables -----------------------------------------------------------------------------

struct ColorTableTest : ::testing::Test {
    // Three distinct colours, so that a drawn colour identifies its place in the table. The tests
    // that compare indices look a colour up by value and would mislead if two entries were equal.
    ColorTableTest() { table._colors = {kRed, kGreen, kBlue}; }
    // Declared before the table, so it is running before the table is built and is torn down after
    // it.
    HeadlessRuntime runtime;
    ColorTable table;
};

TEST_F(ColorTableTest, EveryColourComesOnceBeforeAnyComesAgain) {
    for (std::uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
        engine::Random::InitState(static_cast<std::int32_t>(seed));
        // The used indices are static and shared by all tables. Without this, picks left by the
        // previous seed would count as taken and the first three draws would not be one full
        // cycle.
        ColorTable::lastIndex().clear();
        std::vector<Color> drawn;
        for (int i = 0; i < 4; ++i) drawn.push_back(table.GetRandomColor());
        EXPECT_TRUE(std::is_permutation(drawn.begin(), drawn.begin() + 3, table._colors.begin())) << seed;
        EXPECT_TRUE(table.Holds(drawn[3])) << "the fourth starts the next cycle";
        // Three draws use up the indices 0, 1 and 2. The fourth empties the list before it picks,
        // so its own index is the only one left in it.
        EXPECT_EQ(ColorTable::lastIndex().size(), 1u);
    }
}

TEST_F(ColorTableTest, TablesShareTheUsedIndices) {
    ColorTable other;
    // As long as the first table, so indices mean the same in both, yet with no colour in common.
    // What must differ is the index drawn, not merely the colour.
    other._colors = {Color(1, 1, 0, 1), Color(0, 1, 1, 1), Color(1, 0, 1, 1)};
    for (std::int32_t seed = 1; seed <= 5; ++seed) {
        engine::Random::InitState(seed);
        ColorTable::lastIndex().clear();
        // Two draws take two of the three shared indices. If they are 0 and 2, only 1 is free, and
        // the other table has to draw its colour at 1.
        const Color a = table.GetRandomColor(), b = table.GetRandomColor();
        const auto indexOf = [](const ColorTable& t, Color c) {
            return std::find(t._colors.begin(), t._colors.end(), c) - t._colors.begin();
        };
        const auto last = other.GetRandomColor();
        EXPECT_NE(indexOf(other, last), indexOf(table, a));
        EXPECT_NE(indexOf(other, last), indexOf(table, b)) << "the one index the first table left";
    }
}

TEST_F(ColorTableTest, ATableWhoseIndicesAreAllTakenStillDraws) {
    ColorTable two;
    two._colors = {kRed, kGreen};
    ColorTable::lastIndex() = {0, 1, 4};  // a longer table's picks: not full, yet none of two's free
    const Color c = two.GetRandomColor();
    EXPECT_TRUE(c == kRed || c == kGreen);
    // The list held three entries, among them both of this table's indices, 0 and 1. They are all
    // dropped, and the list restarts with just the index drawn here.
    EXPECT_EQ(ColorTable::lastIndex().size(), 1u) << "a new cycle began";
}

TEST_F(ColorTableTest, AnEmptyTableHasNoColourAndIsNamedWhenValidated) {
    ColorTable empty;
    empty.SetPath("assets/Colors/None.json");
    EXPECT_THROW(empty.GetRandomColor(), engine::ArgumentException);
    engine::ScopedLogCapture log;
    empty.OnValidate();
    EXPECT_TRUE(
        log->AnyContaining("ColorTable assets/Colors/None.json: _colors is empty", engine::LogLevel::Error));
}

TEST_F(ColorTableTest, AColourBlindTableMustMatchItColourForColour) {
    table.SetPath("assets/Colors/Three.json");
    // The colour-blind list is optional, so an empty one is accepted. One colour against three is
    // an error, and three against three is fine. The order of the cases matters: the last list
    // stays in the table and the lookups after the loop use it.
    for (const auto& [blind, error] :
         {std::pair{std::vector<Color>{}, false}, std::pair{std::vector<Color>{kBlue}, true},
          std::pair{std::vector<Color>{kBlue, kRed, kGreen}, false}}) {
        table._colorBlindColors = blind;
        engine::ScopedLogCapture log;
        table.OnValidate();
        // The text searched for carries the counts 1 and 3, so only the middle case can produce
        // it. In the other two the search must find nothing.
        EXPECT_EQ(log->AnyContaining(
                      "ColorTable assets/Colors/Three.json: _colorBlindColors has 1 colours for the 3",
                      engine::LogLevel::Error),
                  error)
            << blind.size() << " colour-blind colours";
    }
    // The table holds red, green, blue and the colour-blind list, left by the last pass, blue,
    // red, green. Green is at index 1 and so is the list's red, so each leads to the other. The
    // flag picks the direction: true goes from ordinary to colour-blind, false goes back.
    EXPECT_EQ(table.Counterpart(kGreen, true), kRed) << "the colour-blind colour at green's place";
    EXPECT_EQ(table.Counterpart(kRed, false), kGreen) << "and back";
    EXPECT_EQ(table.Counterpart({0.5f, 0.5f, 0.5f, 1}, true), std::nullopt) << "not a colour of the table";
}

TEST_F(ColorTableTest, AGroupIsPaintedOneColourAndConsecutiveGroupsDiffer) {
    engine::ScopedLogCapture log;
    table.SetPath("assets/Colors/Test.json");
    std::vector<LiquidBehavior*> groups;
    for (int g = 0; g < 3; ++g) {
        SceneObject* group = SceneObject::Create(std::string("Liquid").append(std::to_string(g)));
        // The pieces start white, which is not in the table, so each group counts as unpainted
        // when it is first validated and has to draw a colour.
        for (int p = 0; p < 4; ++p)
            SceneObject::Create(std::string("P").append(std::to_string(p)), group)
                ->AddComponent<engine::SpriteRenderer>()
                ->color = Color::White();
        auto* liquid = group->AddComponent<LiquidBehavior>();
        liquid->_colorTable = &table;
        groups.push_back(liquid);
    }
    std::set<std::tuple<float, float, float>> seen;
    for (LiquidBehavior* g : groups) {
        g->OnValidate();
        // The two calls answer different questions. Painted() tells whether the latest OnValidate
        // did the painting, and turns false when a second validation finds nothing to do.
        // IsPainted() looks at the colours the pieces have now.
        ASSERT_TRUE(g->Painted());
        EXPECT_TRUE(g->IsPainted());
        for (auto* s : g->sceneObject().GetComponentsInChildren<engine::SpriteRenderer>(true))
            EXPECT_EQ(s->color, g->PaintedColor());
        // Stored as a tuple of its channels because a set needs an ordering, which tuples of
        // floats have.
        seen.insert({g->PaintedColor().r, g->PaintedColor().g, g->PaintedColor().b});
    }
    EXPECT_EQ(seen.size(), 3u) << "three groups, three colours of the table";
    EXPECT_TRUE(
        log->AnyContaining("LiquidBehavior on 'Liquid0': its pieces were not painted from "
                           "assets/Colors/Test.json",
                           engine::LogLevel::Error));

    // Painted already: validating again draws nothing and changes nothing.
    const auto used = ColorTable::lastIndex();
    // Kept with the used indices from just before the second validation. A repaint would show
    // either as a changed colour or as a further index taken from the shared cycle.
    const Color kept = groups[1]->PaintedColor();
    groups[1]->OnValidate();
    EXPECT_FALSE(groups[1]->Painted());
    EXPECT_EQ(ColorTable::lastIndex(), used);
    EXPECT_EQ(groups[1]->sceneObject().GetComponentInChildren<engine::SpriteRenderer>(true)->color, kept);

    // A hand-painted piece that is not from the table makes the group unpainted again.
    groups[2]->sceneObject().Child(1)->GetComponent<engine::SpriteRenderer>()->color =
        Color(0.5f, 0.5f, 0.5f, 1);
    // One odd piece out of four is enough, and it is noticed without another OnValidate, since the
    // pieces are read at the time of the call.
    EXPECT_FALSE(groups[2]->IsPainted());
    groups[2]->_colorTable.Reset();
    groups[2]->OnValidate();
    EXPECT_TRUE(
        log->AnyContaining("LiquidBehavior on 'Liquid2': _colorTable is not set", engine::LogLevel::Error));
}

// --- splashes ----------------------------------------------------------------------------------

// The shipped splash template and material, loaded as a level scene's references load them.
template <class T>
engine::Ref<T> Shipped(const std::string& path, engine::detail::FileKind kind) {
    // Loads one shipped file through a session of its own. Require comes first, then CreateShared,
    // then the lookup of the finished object. A file that fails to load is recorded as a test
    // failure with the first error, and the caller gets an empty reference; a fatal assertion
    // cannot be used in a function that returns a value.
    engine::detail::LoadSession session;
    if (!session.Require(path, kind)) {
        ADD_FAILURE() << path << ": " << (session.errors.empty() ? "" : session.errors.front());
        return {};
    }
    session.CreateShared();
    // Templates and assets come from different lookups. The asset one is cast to the wanted type,
    // so a file that holds another kind of asset gives an empty reference.
    if constexpr (std::is_same_v<T, engine::ObjectTemplate>)
        return engine::Ref<T>(session.TemplateFor(path));
    else
        return engine::Ref<T>(dynamic_cast<T*>(session.AssetFor(path)));
}

// A floor that splashes, seen by a camera pitched down as the levels' cameras are.
class SplashTest : public LevelTest {
protected:
    static constexpr float kFloorTop = -2;

    void SetUp() override {
        // What the splash and smoke files name, as the game registers it.
        engine::RegisterSceneTypes();
        engine::RegisterFxTypes();
        engine::RegisterRenderTypes();
        RegisterLevelTypes();
        root = SceneObject::Create("Level");
        // Kept inactive while the camera and the floor are put together, and switched on as the
        // last step, when the splasher has its template and material.
        root->SetActive(false);
        auto* cameraObject = SceneObject::Create("Level Camera", root);
        cameraObject->SetTag("MainCamera");
        cameraObject->transform().SetPosition({0, 3.42f, -9.4f});
        cameraObject->transform().SetRotation(engine::Quaternion::Euler(20, 0, 0));
        camera = cameraObject->AddComponent<engine::Camera>();
        camera->orthographic = true;
        floor = Surface("Floor", kFloorTop, 40);
        // Held apart from floor->mat, which the splasher replaces with a copy of its own, so a
        // test can still look at the material as it was loaded.
        authored = Shipped<engine::Material>("assets/Materials/Splash.json", engine::detail::FileKind::Asset);
        root->SetActive(true);
    }

    LiquidSplasher* Surface(const char* name, float top, float width) {
        SceneObject* o = SceneObject::Create(name, root);
        o->transform().SetPosition({0, top, 0});
        auto* box = o->AddComponent<engine::BoxCollider>();
        box->size = {width, 0.4f};
        // Shifts the 0.4 high box down by half its height, so its upper edge lies exactly at the
        // object's y. For the floor at -2 the box reaches from -2.4 to -2, and the constant is the
        // height at which pieces land.
        box->offset = {0, -0.2f};
        auto* s = o->AddComponent<LiquidSplasher>();
        s->splash =
            Shipped<engine::ObjectTemplate>("templates/Splash.json", engine::detail::FileKind::Template);
        s->mat = Shipped<engine::Material>("assets/Materials/Splash.json", engine::detail::FileKind::Asset);
        return s;
    }
    SceneObject* Drop(const std::string& name, engine::Vector2 at, Color colour, bool dark = false) {
        return MakePiece(name, root, at, colour, dark);
    }
    // Splashes are found among the scene's roots, not under the level. They are returned in root
    // order, which the first splash test reads as the order they were made in.
    std::vector<SceneObject*> Splashes() const {
        std::vector<SceneObject*> out;
        for (SceneObject* r : runtime.ActiveScene()->Roots())
            if (r->GetComponent<SplashAnimation>()) out.push_back(r);
        return out;
    }
    static engine::SpriteRenderer* Look(SceneObject* o) {
        return o->GetComponentInChildren<engine::SpriteRenderer>(true);
    }

    LiquidSplasher* floor = nullptr;
    engine::Ref<engine::Material> authored;
};

TEST_F(SplashTest, OrdinaryPiecesBecomeSplashesInTheirColoursEachOverTheOneBefore) {
    std::vector<SceneObject*> pieces;
    for (int i = 0; i < 10; ++i) {
        // The index is written into both the x position and the colour, so a splash can be traced
        // back to its piece. Piece 3 falls at x = -1.5 and is coloured 0.3, 0.7, 0.5.
        const float f = static_cast<float>(i);
        // Staggered heights: one piece lands after the other.
        pieces.push_back(Drop(std::string("Drop").append(std::to_string(i)),
                              {-4.5f + f, kFloorTop + 0.3f + 0.25f * f}, Color(f / 10, 1 - f / 10, 0.5f, 1)));
    }
    runtime.StepSeconds(1.0f, kFrame);
    ASSERT_EQ(floor->splashLayer, 10);
    const auto splashes = Splashes();
    ASSERT_EQ(splashes.size(), 10u);
    for (std::size_t i = 0; i < splashes.size(); ++i) {
        SceneObject* s = splashes[i];
        const Vector3 at = s->transform().Position();
        // Undoes the spacing used for the drop: a splash at x = -1.5 gives 3. Rounding absorbs a
        // small sideways drift during the fall.
        const int piece = static_cast<int>(std::lround(at.x + 4.5f));
        ASSERT_GE(piece, 0);
        ASSERT_LT(piece, 10);
        EXPECT_FALSE(pieces[static_cast<std::size_t>(piece)]->ActiveSelf()) << "the piece is switched off";
        EXPECT_NEAR(at.y, kFloorTop + LiquidSplasher::kAboveSurface, 1e-5f)
            << "on the floor, whatever the piece's y";
        EXPECT_EQ(at.z, 0);
        // Turned about the up axis only, by whole degrees.
        const Vector3 e = s->transform().EulerAngles();
        // An angle a hair below zero may be reported just under 360. Taking the shorter way round
        // turns 359.9999 into 0.0001, so both sides of zero pass.
        EXPECT_LT(std::min(e.x, 360 - e.x), 1e-3f);
        EXPECT_LT(std::min(e.z, 360 - e.z), 1e-3f);
        EXPECT_NEAR(e.y, std::round(e.y), 2e-3f);
        engine::SpriteRenderer* look = Look(s);
        EXPECT_EQ(look->sortingOrder, static_cast<int>(i) + 1) << "the latest splash draws on top";
        const float f = static_cast<float>(piece);
        EXPECT_EQ(look->SharedMaterial()->GetColor("_Color"), Color(f / 10, 1 - f / 10, 0.5f, 1));
        EXPECT_NE(look->SharedMaterial(), floor->mat.Get()) << "each splash has its own instance";
    }
    EXPECT_NE(floor->mat.Get(), authored.Get()) << "the splasher works on its own copy";
    EXPECT_EQ(authored->GetColor("_Color"), Color::White()) << "the authored material is left alone";
}

TEST_F(SplashTest, ADarkPieceSmokesForASecondAndMakesNoSplash) {
    SceneObject* dark = Drop("Dark", {1, kFloorTop + 0.3f}, Color(0.1f, 0.1f, 0.1f), true);
    SceneObject* smoke = nullptr;
    float smokedAt = 0;
    // Advances one frame at a time, so the recorded time is that of the very frame the smoke
    // appeared in. The lifetime checks below are measured from it, and 60 frames is the limit for
    // the piece to land.
    for (int i = 0; i < 60 && !smoke; ++i) {
        Frames(1);
        for (SceneObject* r : runtime.ActiveScene()->Roots())
            if (r->Name() == "DarkSmokeFX") smoke = r;
        smokedAt = engine::Time::Seconds();
    }
    ASSERT_NE(smoke, nullptr);
    EXPECT_FALSE(dark->ActiveSelf());
    EXPECT_EQ(floor->splashLayer, 0);
    EXPECT_TRUE(Splashes().empty());
    EXPECT_NEAR(smoke->transform().Position().x, 1, 0.05f) << "where the piece hit";
    EXPECT_LT(smoke->transform().Position().y, kFloorTop + 0.1f);
    // The smoke is destroyed during this test, so the raw pointer must not be used after that. The
    // reference turns false instead, which is what the two checks rely on.
    engine::Ref<SceneObject> alive(smoke);
    // Stops 0.1 s short of the smoke's lifetime; the next step of 0.15 s ends 0.05 s past it. The
    // two checks therefore enclose the moment of removal without depending on the exact frame.
    runtime.StepSeconds(LiquidSplasher::kSmokeSeconds - 0.1f - (engine::Time::Seconds() - smokedAt), kFrame);
    EXPECT_TRUE(alive) << "still there just before its second is up";
    runtime.StepSeconds(0.15f, kFrame);
    EXPECT_FALSE(alive) << "gone a second after it was made";
}

TEST_F(SplashTest, UntaggedBodiesAreIgnored) {
    SceneObject* rock = Drop("Rock", {0, kFloorTop + 0.3f}, kRed);
    // The body, size and fall are those of an ordinary piece, so the tag alone decides that the
    // floor ignores it.
    rock->SetTag("Untagged");
    runtime.StepSeconds(0.5f, kFrame);
    EXPECT_TRUE(rock->ActiveSelf());
    EXPECT_EQ(floor->splashLayer, 0);
}

TEST_F(SplashTest, APieceTheCupSwitchedOffNeverSplashes) {
    // The cup's trigger over the floor: counted pieces go out 0.1 s after entering, before they
    // reach the floor 1.5 m below.
    root->SetActive(false);
    BuildCup();
    cup->transform().SetPosition({0, kFloorTop + 1.5f, 0});
    cup->sceneObject().GetComponentInChildren<engine::EdgeCollider>(true)->SetEnabled(
        false);  // no bottom: only the floor below
    // Far more than the single piece that falls in, so the cup cannot reach its required count
    // during the test.
    cup->RequiredLiquidCount = cup->StageLiquidCount = 10;
    root->SetActive(true);
    Frames(1);
    // Held by a reference because the cup destroys the piece it counted. The one that misses is
    // only switched off by the floor, so a plain pointer to it stays usable.
    engine::Ref<SceneObject> caught(Drop("Caught", {0, kFloorTop + 3.5f}, kBlue));
    SceneObject* missed = Drop("Missed", {4, kFloorTop + 3.5f}, kGreen);
    runtime.StepSeconds(1.5f, kFrame);
    EXPECT_EQ(cup->count, 1);
    EXPECT_FALSE(caught) << "the cup has done with it";
    EXPECT_FALSE(missed->ActiveSelf());
    ASSERT_EQ(floor->splashLayer, 1) << "only the piece beside the cup splashed";
    EXPECT_EQ(Look(Splashes().front())->SharedMaterial()->GetColor("_Color"), kGreen);
}

TEST_F(SplashTest, SplashesAreHeardButABurstDoesNotStackVoices) {
    // The process id in the name keeps test processes that run at the same time from writing to
    // the same file.
    const std::filesystem::path wav =
        std::filesystem::temp_directory_path() /
        (std::string("fizz-splash-sound-").append(std::to_string(getpid())) + ".wav");
    engine::AudioOptions audio;
    audio.output = engine::AudioOptions::Output::File;
    audio.file = wav;
    runtime.Install<engine::AudioModule>(audio);
    // All twelve start at the same height and so land together, at x from -3 to 2.5. The late
    // piece falls at 4, clear of them.
    for (int i = 0; i < 12; ++i)  // twelve pieces landing together
        Drop(std::string("Burst").append(std::to_string(i)),
             {-3 + 0.5f * static_cast<float>(i), kFloorTop + 0.3f}, kRed);
    runtime.StepSeconds(0.5f, kFrame);
    Drop("Late", {4, kFloorTop + 0.3f}, kBlue);
    runtime.StepSeconds(0.5f, kFrame);
    // Limiting the sound must not limit the splashes: all 13 pieces make one, although only two
    // sounds are logged.
    EXPECT_EQ(floor->splashLayer, 13);
    int heard = 0;
    for (const auto& line : log->Lines()) heard += line.text.rfind("Audio: Splash", 0) == 0 ? 1 : 0;
    EXPECT_EQ(heard, 2) << "the burst as one splash, the late piece as another";
    std::filesystem::remove(wav);
}

// A lost pour: a piece on the floor every frame for three seconds. The splashes it is heard as
// come at uneven gaps, and never the same sound twice running.
TEST_F(SplashTest, ASteadySpillPattersAtUnevenGapsAndNeverRepeatsASound) {
    const std::filesystem::path wav =
        std::filesystem::temp_directory_path() /
        (std::string("fizz-spill-sound-").append(std::to_string(getpid())) + ".wav");
    engine::AudioOptions audio;
    audio.output = engine::AudioOptions::Output::File;
    audio.file = wav;
    runtime.Install<engine::AudioModule>(audio);
    // One piece a frame, each 0.08 further right. The last falls at x = 11.32, still on the floor,
    // which is 40 wide and reaches to 20.
    for (int i = 0; i < 180; ++i) {
        // Apart enough that each lands on the floor itself, never on the pieces before it.
        Drop(std::string("Spilt").append(std::to_string(i)), {-3 + 0.08f * static_cast<float>(i), kFloorTop + 0.15f},
             kRed);
        Frames(1);
    }
    std::vector<std::pair<std::string, double>> heard;
    for (const auto& line : log->Lines()) {
        // The name starts after the seven characters of "Audio: " and ends at " at "; the number
        // follows those four characters, and stod stops at the unit. "Audio: Drop at 2.717 s"
        // would give Drop and 2.717.
        const auto at = line.text.find(" at ");
        if (line.text.rfind("Audio: Splash", 0) == 0 && at != std::string::npos)
            heard.emplace_back(line.text.substr(7, at - 7), std::stod(line.text.substr(at + 4)));
    }
    ASSERT_GE(heard.size(), 15u);
    std::set<long> gaps;  // in milliseconds
    for (std::size_t i = 1; i < heard.size(); ++i) {
        EXPECT_NE(heard[i].first, heard[i - 1].first) << "at " << heard[i].second;
        const double gap = heard[i].second - heard[i - 1].second;
        // The times come from the log's text, so a gap may be off by the rounding of its digits.
        // The millisecond of slack covers that.
        EXPECT_GE(gap, LiquidSplasher::kSoundGapMin - 1e-3);
        EXPECT_LE(gap, LiquidSplasher::kSoundGapMax + 1.0 / 30);  // the gap, then the next piece's landing
        // Rounded to whole milliseconds, so gaps that differ only by tiny float errors count as
        // one. A fixed rhythm would leave very few distinct values.
        gaps.insert(std::lround(gap * 1000));
    }
    EXPECT_GE(gaps.size(), 5u) << "not a fixed rhythm";
    std::filesystem::remove(wav);
}

TEST_F(SplashTest, ASplashGrowsInTwentyFramesAndFadesTwentyFramesAfterOneAndAHalfSeconds) {
    Drop("Drop", {0, kFloorTop + 0.2f}, kRed);
    SplashAnimation* anim = nullptr;
    while (!anim && engine::Time::Seconds() < 1) {
        Frames(1);
        if (!Splashes().empty()) anim = Splashes().front()->GetComponent<SplashAnimation>();
    }
    ASSERT_NE(anim, nullptr);
    const float born = engine::Time::Seconds();
    EXPECT_EQ(anim->transform().LocalScale().x, 0) << "made flat";
    Frames(10);
    EXPECT_NEAR(anim->transform().LocalScale().x, 0.5f, 1e-5f) << "0.05 a frame, whatever the frame time";
    // With the ten before, 21 frames: one more than the twenty steps of 0.05 that lead from 0 to
    // 1. The scale must then be exactly 1, not merely close, and must not have grown past it.
    Frames(11);
    EXPECT_EQ(anim->transform().LocalScale(), Vector3(1, 1, 1));
    // Remembered before the fade starts, so that the check further down can show the fade works on
    // this same instance and not on a new copy.
    engine::Material* own = Look(&anim->sceneObject())->SharedMaterial();
    EXPECT_FALSE(anim->isFading);
    // Takes off the time already spent growing and stops 0.05 s before the fade is due. After 21
    // frames, about 0.35 s, that leaves roughly 1.1 s of the 1.5. The following 0.1 s step crosses
    // the moment.
    runtime.StepSeconds(SplashAnimation::kFadeAfter - (engine::Time::Seconds() - born) - 0.05f, kFrame);
    EXPECT_FALSE(anim->isFading);
    EXPECT_EQ(own->GetColor("_Color").a, 1);
    runtime.StepSeconds(0.1f, kFrame);
    ASSERT_TRUE(anim->isFading);
    EXPECT_EQ(anim->mat.Get(), own) << "it fades the splash's own material";
    // The fade is already under way here, so twenty more frames take it to its end or beyond. The
    // alpha has to stop at 0 and not run below it.
    Frames(20);
    EXPECT_NEAR(own->GetColor("_Color").a, 0, 1e-5f);
    EXPECT_EQ(own->GetColor("_Color").r, 1) << "only the alpha fades";
    EXPECT_EQ(floor->mat->GetColor("_Color").a, 1) << "the splasher's material is untouched";
    EXPECT_TRUE(anim->sceneObject().ActiveSelf()) << "faded, it stays until the level goes";
}

TEST_F(SplashTest, ASpriteTurnedToTheCameraFacesItWithTheUpHintDown) {
    SceneObject* puff = SceneObject::Create("Puff", root);
    puff->transform().SetPosition({2, -1, 0});
    puff->AddComponent<TurnSpriteToCam>();
    Frames(1);
    const Vector3 toCamera = (camera->transform().Position() - Vector3{2, -1, 0}).Normalized();
    const Vector3 forward = puff->transform().Rotation() * Vector3{0, 0, 1};
    // Both vectors have length one, so a dot product of 1 means that the sprite's local z axis
    // points straight at the camera.
    EXPECT_NEAR(Vector3::Dot(forward, toCamera), 1, 1e-5f);
    const Vector3 up = puff->transform().Rotation() * Vector3{0, 1, 0};
    EXPECT_LT(up.y, 0) << "the up hint points down";
    EXPECT_NEAR(Vector3::Dot(up, forward), 0, 1e-5f);
    // Moves the camera sideways only. The sprite turns during a frame, so one has to run before
    // its new direction can be checked.
    camera->transform().SetPosition({-5, 3.42f, -9.4f});
    Frames(1);
    EXPECT_NEAR(Vector3::Dot(puff->transform().Rotation() * Vector3{0, 0, 1},
                             (camera->transform().Position() - Vector3{2, -1, 0}).Normalized()),
                1, 1e-5f)
        << "it follows the camera";
}

}  // namespace
