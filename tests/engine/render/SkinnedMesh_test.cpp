/*
 * Checks skinned vertices and bounds in world space for a four-corner quad driven by two bones.
 * The fixture binds the mesh with the bones at rest; each test then moves, destroys or removes
 * bones and asks the renderer for the resulting positions.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

using namespace engine;

namespace {

// A unit quad whose bottom edge follows one bone and whose top edge follows another; the right
// top corner is shared half and half.
class SkinnedMeshTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt.SetActiveScene(rt.CreateScene("Skin"));
        auto* body = SceneObject::Create("Body");
        skin = body->AddComponent<SkinnedMeshRenderer>();
        low = SceneObject::Create("Low", body);
        high = SceneObject::Create("High", body);
        high->transform().SetLocalPosition({0, 0.5f, 0});
        auto mesh = Mesh::Quad();  // corners (-.5,-.5) (.5,-.5) (.5,.5) (-.5,.5)
        // The default weight rests fully on the first slot, so lowW follows bone 0 as it stands
        // and highW only changes the index.
        BoneWeight lowW, highW, shared;
        highW.index = {1, 0, 0, 0};
        shared.index = {0, 1, 0, 0};
        shared.weight = {0.5f, 0.5f, 0, 0};
        mesh->boneWeights = {lowW, lowW, shared, highW};
        // Bind poses record where the bones are now, so high must already be at y 0.5; moving it
        // afterwards is what deforms the mesh.
        mesh->bindposes = {low->transform().WorldToLocalMatrix(), high->transform().WorldToLocalMatrix()};
        skin->sharedMesh = mesh;
        skin->bones = {&low->transform(), &high->transform()};
    }
    Runtime rt;
    SkinnedMeshRenderer* skin = nullptr;
    SceneObject *low = nullptr, *high = nullptr;
};

void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(SkinnedMeshTest, AtTheBindPoseTheMeshIsUnchanged) {
    auto v = skin->SkinnedVertices();
    ASSERT_EQ(v.size(), 4u);
    ExpectNear(v[0], {-0.5f, -0.5f, 0});
    ExpectNear(v[3], {-0.5f, 0.5f, 0});
}

TEST_F(SkinnedMeshTest, VerticesFollowTheirBonesByWeight) {
    high->transform().SetLocalPosition({0, 1.5f, 0});  // up by one
    auto v = skin->SkinnedVertices();
    ExpectNear(v[0], {-0.5f, -0.5f, 0});
    ExpectNear(v[3], {-0.5f, 1.5f, 0});
    // The shared corner averages both bones: 0.5 * 0.5 + 0.5 * 1.5 = 1.0.
    ExpectNear(v[2], {0.5f, 1.0f, 0});  // half way
    const Bounds b = skin->WorldBounds();
    EXPECT_NEAR(b.Max().y, 1.5f, 1e-4f);
    EXPECT_NEAR(b.Min().y, -0.5f, 1e-4f);
}

TEST_F(SkinnedMeshTest, ADestroyedBoneFallsBackToTheRenderersPlace) {
    skin->sceneObject().transform().SetPosition({2, 0, 0});
    // The renderer's bone list still has its entry for high, so skinning has to notice that the
    // bone is gone.
    DestroyImmediate(high);
    auto v = skin->SkinnedVertices();
    ExpectNear(v[3], {1.5f, 0.5f, 0});  // the plain mesh at the renderer's transform
}

TEST_F(SkinnedMeshTest, WithoutBonesItIsAPlainMeshAtItsTransform) {
    skin->bones.clear();
    skin->sceneObject().transform().SetLocalScale({2, 2, 2});
    auto v = skin->SkinnedVertices();
    ExpectNear(v[2], {1, 1, 0});
}

}  // namespace
