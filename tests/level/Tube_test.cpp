// The tube's counts and its mouth: what passes, what is let go, and the mouth closed for good.
#include "LevelScene.h"

using namespace fizz::test;

namespace {

// Checks how the tube's amount and its mouth's count move together as pieces leave. The first test
// hands pieces straight to the mouth's trigger handler, so no physics is involved; the second
// turns the tube over and lets them fall. A piece that passes is detached from its group, so
// PieceOf, which looks up the children a group has now, finds a different piece at the same index
// afterwards.
class TubeTest : public LevelTest {
protected:
    void Enter(engine::SceneObject* piece) {
        mouth->OnTriggerEnter(*piece->GetComponent<engine::Collider>());
    }
    engine::SceneObject* PieceOf(int group, int index) const {
        return tube->_liquids[static_cast<std::size_t>(group)]->Child(static_cast<std::size_t>(index));
    }
};

}  // namespace

TEST_F(TubeTest, DarkPiecesCountLikeOthersAndAnEmptyGroupIsStillAGroup) {
    root = engine::SceneObject::Create("Level");
    BuildTube({3, 0, -2});  // three ordinary pieces, an empty group, two dark pieces
    tube->sceneObject().SetActive(true);
    EXPECT_TRUE(log->Contains("Tube intial amount of liquid 5"));
    EXPECT_EQ(tube->NumberOfLiquidGroups(), 3);
    EXPECT_EQ(tube->ChildCount(), 3);
    EXPECT_EQ(tube->CurrentAmountOfLiquid(), 5);

    engine::SceneObject* dark = PieceOf(2, 0);
    const engine::Vector3 at = dark->transform().Position();
    Enter(dark);
    EXPECT_EQ(mouth->Count(), 1);
    EXPECT_EQ(dark->Parent(), nullptr) << "let go of its group";
    EXPECT_NEAR(engine::Vector3::Distance(dark->transform().Position(), at), 0, 1e-5f) << "where it was";

    auto* stranger = MakePiece("Stranger", root, {0, 0}, kBlue);
    stranger->SetTag("Untagged");
    Enter(stranger);
    EXPECT_EQ(mouth->Count(), 1) << "only liquid counts";

    Enter(PieceOf(2, 0));
    for (int i = 2; i >= 0; --i) Enter(PieceOf(0, i));
    EXPECT_EQ(tube->CurrentAmountOfLiquid(), 0);
    EXPECT_TRUE(tube->IsEmpty());

    Enter(dark);  // back in through the mouth
    EXPECT_EQ(mouth->Count(), 6);
    EXPECT_EQ(tube->CurrentAmountOfLiquid(), -1);
    EXPECT_TRUE(tube->IsEmpty()) << "counted past its pieces is still empty";
}

TEST_F(TubeTest, APieceCountedTwiceAtTheMouthStillEndsThePour) {
    balance._thirdStarThreshold = 0.9f;  // out of reach: only the empty tube ends this pour
    Build({10});
    ASSERT_TRUE(RunUntil(LevelState::Active, 2));
    for (int i = 0; i < 5; ++i) level->LiquidEntered();  // a quarter of the stage: one star
    std::vector<engine::SceneObject*> pieces;
    for (std::size_t i = 0; i < tube->_liquids[0]->ChildCount(); ++i)
        pieces.push_back(tube->_liquids[0]->Child(i));
    for (engine::SceneObject* piece : pieces) Enter(piece);
    Enter(pieces.front());  // bounced back in and out again
    ASSERT_EQ(mouth->Count(), 11);
    EXPECT_TRUE(RunUntil(LevelState::Outro, 0.1f)) << "the pour ends instead of waiting for ever";
}

TEST_F(TubeTest, AClosedMouthHoldsPiecesBackAndCountsNoMore) {
    root = engine::SceneObject::Create("Level");
    BuildTube({2});
    tube->sceneObject().SetActive(true);
    // Upside down: the pieces fall toward the mouth.
    tube->transform().SetEulerAngles({0, 0, 180});
    Frames(60);
    EXPECT_EQ(mouth->Count(), 2);

    tube->transform().SetEulerAngles({0, 0, 0});
    root->SetActive(false);
    // A fresh tube replaces the emptied one in the fixture's pointers; the old level is switched
    // off so that its pieces stay out of the way.
    root = engine::SceneObject::Create("Again");
    BuildTube({2});
    tube->sceneObject().SetActive(true);
    Frames(2);
    tube->BlockLiquid();
    tube->BlockLiquid();  // again changes nothing
    EXPECT_FALSE(mouthBox->isTrigger);
    tube->transform().SetEulerAngles({0, 0, 180});
    Frames(60);
    EXPECT_EQ(mouth->Count(), 0);
    for (std::size_t i = 0; i < 2; ++i) {
        // Measured in the tube's own space, where the mouth stays at the +y end although the tube
        // is upside down.
        const engine::Vector3 p =
            tube->transform().InverseTransformPoint(tube->_liquids[0]->Child(i)->transform().Position());
        EXPECT_LT(p.y, kInnerHeight / 2) << "held inside by the closed mouth";
    }
}
