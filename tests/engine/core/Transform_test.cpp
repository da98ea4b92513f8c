/*
 * Compares the world pose and change stamp that a transform reports with what its chain of parents
 * implies. Chain supplies root, mid and leaf in a line plus an unrelated root, and the tests
 * change one of them through setters or reparenting and then read the leaf. ChainMatrix recomputes
 * the pose from local values at each call, so ExpectPose catches a world matrix that went stale.
 * Reads are part of the test sequences, because a pose or stamp read before a change is what could
 * be wrongly kept after it.
 */
#include "engine/core/Transform.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

using namespace engine;

namespace {

// The world matrix from first principles: the product of every placement up the chain.
Matrix4x4 ChainMatrix(const Transform& t) {
    Matrix4x4 local = Matrix4x4::TRS(t.LocalPosition(), t.LocalRotation(), t.LocalScale());
    // The parent's matrix stands on the left, so a point goes through its own placement first and
    // its ancestors' after it. Swapping the factors would scale and turn in the wrong frame.
    return t.Parent() ? ChainMatrix(*t.Parent()) * local : local;
}

void ExpectPose(const Transform& t, const std::string& where) {
    const Matrix4x4 want = ChainMatrix(t);
    const Matrix4x4& got = t.LocalToWorldMatrix();
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(got.m[i], want.m[i], 1e-4) << where << " m[" << i << "]";
    const Vector3 p = t.Position();
    // The translation sits in elements 12 to 14 of the matrix, so Position() and the matrix are
    // held to the same numbers.
    EXPECT_NEAR(p.x, want.m[12], 1e-4) << where;
    EXPECT_NEAR(p.y, want.m[13], 1e-4) << where;
    EXPECT_NEAR(p.z, want.m[14], 1e-4) << where;
}

// Members are built in the order written: the runtime before the objects, and a parent before the
// child whose Create call takes it. Reordering them would pass an uninitialised parent.
struct Chain {
    Runtime rt;
    SceneObject* root = SceneObject::Create("root");
    SceneObject* mid = SceneObject::Create("mid", root);
    SceneObject* leaf = SceneObject::Create("leaf", mid);
    SceneObject* other = SceneObject::Create("other");
};

}  // namespace

TEST(TransformStamps, AdvanceForAnyChangeOnTheChainAndOnlyThen) {
    struct Case {
        const char* what;
        std::function<void(Chain&)> change;
        bool moves;  // whether the leaf's stamp must advance
    };
    const std::vector<Case> cases = {
        {"nothing", [](Chain&) {}, false},
        {"same value again",
         [](Chain& c) {
             // The same value the loop below sets before it reads the first stamp, so writing it
             // again must not count as a change.
             c.leaf->transform().SetLocalPosition({1, 2, 3});
         },
         false},
        {"own position",
         [](Chain& c) {
             c.leaf->transform().SetLocalPosition({4, 0, 0});
         },
         true},
        {"own rotation",
         [](Chain& c) {
             c.leaf->transform().SetLocalEulerAngles({0, 0, 30});
         },
         true},
        {"own scale",
         [](Chain& c) {
             c.leaf->transform().SetLocalScale({2, 2, 2});
         },
         true},
        {"parent",
         [](Chain& c) {
             c.mid->transform().SetLocalPosition({0, 1, 0});
         },
         true},
        {"root",
         [](Chain& c) {
             c.root->transform().SetLocalEulerAngles({0, 0, 90});
         },
         true},
        {"unrelated object",
         [](Chain& c) {
             c.other->transform().SetLocalPosition({9, 9, 9});
         },
         false},
        {"sibling chain",
         [](Chain& c) {
             // Adds a child to one of the leaf's ancestors. The new object is not on the leaf's
             // own chain, so neither its creation nor its scale may show in the leaf's stamp.
             SceneObject::Create("s", c.root)->transform().SetLocalScale({3, 3, 3});
         },
         false},
        {"reparented", [](Chain& c) { c.mid->SetParent(c.other, true); }, true},
        {"made a root", [](Chain& c) { c.leaf->DetachFromParent(); }, true},
    };
    for (const Case& k : cases) {
        // A new chain per case, so that no change carries over into the next one.
        Chain c;
        c.leaf->transform().SetLocalPosition({1, 2, 3});
        c.root->transform().SetLocalPosition({5, 0, 0});
        const std::uint64_t before = c.leaf->transform().ChangeStamp();
        // A stamp that has been read differs from 0, which leaves 0 free for a reader that has
        // seen nothing yet.
        EXPECT_NE(before, 0u);
        k.change(c);
        const std::uint64_t after = c.leaf->transform().ChangeStamp();
        EXPECT_EQ(after != before, k.moves) << k.what;
        EXPECT_EQ(c.leaf->transform().ChangeStamp(), after) << k.what << ": reading again is stable";
        ExpectPose(c.leaf->transform(), k.what);
    }
}

TEST(TransformStamps, AStampSeenOnceIsNeverHandedOutAgain) {
    // A mirror that remembers the stamp it saw must notice every later change, however the
    // changes and reads interleave along the chain.
    Chain c;
    std::vector<std::uint64_t> seen{c.leaf->transform().ChangeStamp()};
    c.root->transform().SetLocalPosition({1, 0, 0});
    c.root->transform().SetLocalPosition({2, 0, 0});  // twice before anyone reads below
    seen.push_back(c.leaf->transform().ChangeStamp());
    c.mid->transform().SetLocalScale({2, 1, 1});
    (void)c.mid->transform().ChangeStamp();  // the parent refreshed, the leaf not yet
    // The leaf now has two unseen changes above it, and mid has already taken in the first. Its
    // stamp must still grow, although its parent was read in between.
    c.root->transform().SetLocalEulerAngles({0, 0, 45});
    seen.push_back(c.leaf->transform().ChangeStamp());
    // Strict growth from one to the next means that no two of the stamps are equal, not just
    // neighbours.
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]);
    ExpectPose(c.leaf->transform(), "after interleaved reads");
}

TEST(TransformCache, WorldPoseFollowsEveryChangeUpTheChain) {
    Chain c;
    Transform& leaf = c.leaf->transform();
    leaf.SetLocalPosition({1, 0, 0});
    c.mid->transform().SetLocalScale({2, 2, 2});
    ExpectPose(leaf, "scaled parent");
    c.root->transform().SetLocalEulerAngles({0, 0, 90});
    ExpectPose(leaf, "turned root");
    // (1,0,0) is doubled by mid to (2,0,0), and root's turn of 90 about z takes it to (0,2,0).
    EXPECT_NEAR(leaf.Position().y, 2, 1e-5);
    leaf.SetPosition({0, 0, 0});  // through the parents' inverse
    ExpectPose(leaf, "world position set");
    EXPECT_NEAR(leaf.Position().x, 0, 1e-5);
    // The leaf loses root's turn but keeps mid's scale, so its world x becomes twice its local x.
    c.mid->SetParent(nullptr, false);  // local values kept, so the world pose jumps
    ExpectPose(leaf, "parent detached without keeping its place");
    c.mid->SetParent(c.other, true);
    c.other->transform().SetLocalPosition({0, 0, 7});
    ExpectPose(leaf, "moved with its new grandparent");
}

TEST(TransformCache, ASpecialisedTransformTakingOverKeepsTheChildrenInStep) {
    Chain c;
    c.leaf->transform().SetLocalPosition({1, 0, 0});
    (void)c.leaf->transform().Position();
    struct Wide : Transform {};
    // The new component replaces mid's transform while the leaf has already been read under the
    // old one. The leaf must follow the replacement, or the scale set next would pass it by.
    auto* wide = c.mid->AddComponent<Wide>();
    wide->SetLocalScale({3, 3, 3});
    EXPECT_EQ(&c.mid->transform(), wide);
    ExpectPose(c.leaf->transform(), "under the new transform");
    // Root and mid sit at the origin unturned, so the leaf's 1 times the new scale of 3 is its
    // world x.
    EXPECT_NEAR(c.leaf->transform().Position().x, 3, 1e-5);
}
