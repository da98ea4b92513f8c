#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "RenderFixture.h"
#include "engine/fx/ParticleEmitter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleRenderer.h"
#include "engine/render/SpriteRenderer.h"

// Mesa's llvmpipe ends its worker threads while the leak check runs at exit; following their
// dynamic TLS then crashes the checker. Leaks are still checked, without that one root source.
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}

using namespace engine;
using fizz_test::kBlue;
using fizz_test::kGreen;
using fizz_test::kRed;
using fizz_test::Rgba;

namespace {

class SpriteRenderTest : public fizz_test::RenderTest {
protected:
    SpriteRenderer* Sprite(const char* name, Vector3 pos, Vector2 size, Color c) {
        auto* o = SceneObject::Create(name);
        o->transform().SetPosition(pos);
        auto* s = o->AddComponent<SpriteRenderer>();
        s->size = size;
        s->color = c;
        return s;
    }
};

TEST_F(SpriteRenderTest, SpriteAppearsWhereTheCameraPutsIt) {
    // x 0.25 of -0.5..0.5 is pixel 75; y 0.5 of -1..1 is pixel 150.
    Sprite("Red", {0.25f, 0.5f, 0}, {0.2f, 0.2f}, Color::Red());
    Frame();
    EXPECT_TRUE(Near(At(75, 150), kRed));
    EXPECT_EQ(Count(66, 141, 84, 159, kRed), 18 * 18);
    EXPECT_TRUE(Near(At(25, 50), kBlue));  // background elsewhere
    EXPECT_TRUE(Near(At(75, 170), kBlue));
}

TEST_F(SpriteRenderTest, MovingTheCameraMovesTheImage) {
    Sprite("Red", {0, 0, 0}, {0.2f, 0.2f}, Color::Red());
    cameraObject->transform().SetPosition({0.25f, 0, -10});
    Frame();
    EXPECT_TRUE(Near(At(25, 100), kRed));
    EXPECT_TRUE(Near(At(50, 100), kBlue));
}

TEST_F(SpriteRenderTest, HigherSortingOrderDrawsOnTop) {
    auto* a = Sprite("A", {0, 0, 0}, {0.4f, 0.4f}, Color::Red());
    auto* b = Sprite("B", {0, 0, 0}, {0.4f, 0.4f}, Color::Green());
    a->sortingOrder = 2;
    b->sortingOrder = 1;
    Frame();
    EXPECT_TRUE(Near(At(50, 100), kRed));
    a->sortingOrder = 0;
    Frame();
    EXPECT_TRUE(Near(At(50, 100), kGreen));
}

// Sprites whose every pixel is opaque are drawn without blending, which must look the same; any
// that can show what is under them still blend: by their colour, their material's, a picture or a
// shape's edge.
TEST_F(SpriteRenderTest, OnlySpritesThatHideWhatIsUnderThemSkipBlending) {
    struct Case {
        const char* name;
        float alpha, materialAlpha;
        bool picture;
        SpriteShape shape;
        Rgba centre, corner;
    };
    const Rgba mix{128, 127, 0, 255};
    const Case cases[] = {
        {"opaque", 1, 1, false, SpriteShape::Square, kGreen, kGreen},
        {"see-through colour", 0.5f, 1, false, SpriteShape::Square, mix, mix},
        {"see-through material", 1, 0.5f, false, SpriteShape::Square, mix, mix},
        {"see-through picture", 1, 1, true, SpriteShape::Square, mix, mix},
        {"disc", 1, 1, false, SpriteShape::Circle, kGreen, kRed},
    };
    auto* under = Sprite("Under", {0, 0, 1}, {1, 2}, Color::Red());
    under->sortingOrder = -1;
    auto half = std::shared_ptr<Texture>(Texture::FromPixels(1, 1, {255, 255, 255, 128}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* s = Sprite("Over", {0, 0, 0}, {0.8f, 0.8f}, {0, 1, 0, c.alpha});  // x 10..90, y 60..140
        s->shape = c.shape;
        if (c.picture) s->SetTexture(half.get());
        if (c.materialAlpha < 1) s->GetMaterial()->SetColor("_Color", {1, 1, 1, c.materialAlpha});
        Frame();
        EXPECT_TRUE(Near(At(50, 100), c.centre, 2));
        EXPECT_TRUE(Near(At(12, 62), c.corner, 2));
        if (c.shape == SpriteShape::Circle) {
            const Rgba edge = At(89, 100);  // where the disc's edge lets some red through
            EXPECT_GT(edge.r, 40);
            EXPECT_GT(edge.g, 40);
        }
        Destroy(&s->sceneObject());
        Frame();
    }
    Destroy(&under->sceneObject());
}

TEST_F(SpriteRenderTest, CircleShapeLeavesTheCornersEmpty) {
    auto* s = Sprite("Disc", {0, 0, 0}, {0.8f, 0.8f}, Color::Red());
    s->shape = SpriteShape::Circle;
    Frame();
    EXPECT_TRUE(Near(At(50, 100), kRed));
    EXPECT_TRUE(Near(At(50, 100 + 35), kRed));        // inside the radius (40 px)
    EXPECT_TRUE(Near(At(50 + 37, 100 + 37), kBlue));  // square's corner, outside the circle
}

TEST_F(SpriteRenderTest, RoundedCornersStayRoundWhenTheTransformStretches) {
    auto* s = Sprite("Tube", {0, 0, 0}, {1, 1}, Color::Red());
    s->shape = SpriteShape::RoundedSquare;
    s->cornerRadius = 0.25f;                        // of the smaller side: 10 px
    s->transform().SetLocalScale({0.4f, 0.8f, 1});  // x 30..70, y 60..140
    Frame();
    EXPECT_TRUE(Near(At(31, 61), kBlue));  // the corner is cut
    EXPECT_TRUE(Near(At(31, 70), kRed));   // a round 10 px corner ends here; a stretched one would not
    EXPECT_TRUE(Near(At(50, 100), kRed));
}

TEST_F(SpriteRenderTest, CullingMaskAndInactiveObjectsHide) {
    auto* s = Sprite("Red", {0, 0, 0}, {0.4f, 0.4f}, Color::Red());
    s->sceneObject().SetLayer(5);
    camera->cullingMask = ~(1 << 5);
    Frame();
    EXPECT_TRUE(Near(At(50, 100), kBlue));
    camera->cullingMask = -1;
    Frame();
    EXPECT_TRUE(Near(At(50, 100), kRed));
    s->sceneObject().SetActive(false);
    Frame();
    EXPECT_TRUE(Near(At(50, 100), kBlue));
}

TEST_F(SpriteRenderTest, OwnMaterialCopyLeavesTheSharedOneAlone) {
    auto shared = Material::Create("Sprite");
    auto* a = Sprite("A", {-0.25f, 0, 0}, {0.2f, 0.2f}, Color::White());
    auto* b = Sprite("B", {0.25f, 0, 0}, {0.2f, 0.2f}, Color::White());
    a->SetSharedMaterial(shared);
    b->SetSharedMaterial(shared);
    shared->SetColor("_Color", Color::Green());
    Material* own = b->GetMaterial();
    ASSERT_NE(own, shared.get());
    EXPECT_EQ(b->GetMaterial(), own);  // made once
    EXPECT_EQ(b->SharedMaterial(), own);
    own->SetColor("_Color", Color::Red());
    Frame();
    EXPECT_TRUE(Near(At(25, 100), kGreen));
    EXPECT_TRUE(Near(At(75, 100), kRed));
    EXPECT_EQ(shared->GetColor("_Color"), Color::Green());
}

TEST_F(SpriteRenderTest, OpaqueMeshIsHiddenBehindNearerOpaqueMesh) {
    auto near = SceneObject::Create("Near");
    near->transform().SetPosition({0, 0, -1});
    auto* nm = near->AddComponent<MeshRenderer>();
    nm->mesh = Mesh::Quad(0.4f, 0.4f);
    nm->GetMaterial()->SetColor("_Color", Color::Green());
    auto far = SceneObject::Create("Far");
    far->transform().SetPosition({0, 0, 1});
    auto* fm = far->AddComponent<MeshRenderer>();
    fm->mesh = Mesh::Quad(0.8f, 0.8f);
    fm->GetMaterial()->SetColor("_Color", Color::Red());
    Frame();
    EXPECT_TRUE(Near(At(50, 100), kGreen));  // depth test, whatever the drawing order
    EXPECT_TRUE(Near(At(50 + 30, 100), kRed));
}

// Depth tests are left out only while the depth holds nothing but the clear: a see-through sprite
// drawn after an opaque mesh nearer than it stays behind the mesh, and in front of a farther one.
TEST_F(SpriteRenderTest, ASeeThroughSpriteDrawnAfterAnOpaqueMeshIsTestedAgainstIt) {
    for (const float z : {-1.0f, 2.0f}) {
        SCOPED_TRACE(z);
        auto mesh = SceneObject::Create("Mesh");
        mesh->transform().SetPosition({0, 0, z});
        auto* m = mesh->AddComponent<MeshRenderer>();
        m->mesh = Mesh::Quad(0.4f, 0.4f);
        m->GetMaterial()->SetColor("_Color", Color::Green());
        auto* sprite = Sprite("Sprite", {0, 0, 1}, {0.8f, 0.8f}, Color::Red());
        Frame();
        EXPECT_TRUE(Near(At(50, 100), z < 1 ? kGreen : kRed));
        EXPECT_TRUE(Near(At(50 + 30, 100), kRed));
        Destroy(mesh);
        Destroy(&sprite->sceneObject());
        Frame();
    }
}

}  // namespace

namespace {

TEST_F(SpriteRenderTest, ParticlesAreDrawnAsDiscsInTheTransparentPass) {
    auto* o = SceneObject::Create("Sparks");
    auto* e = o->AddComponent<ParticleEmitter>();
    o->AddComponent<ParticleRenderer>();
    e->playOnAwake = false;
    e->rateOverTime = 0;
    e->startSpeed = 0;
    e->startSize = 0.3f;
    e->startColor = Color::Green();
    e->shapeRadius = 0;
    e->Emit(1);
    Frame();
    EXPECT_TRUE(Near(At(50, 100), kGreen));
    EXPECT_TRUE(Near(At(50 + 14, 100 + 14), kBlue));  // a disc, not a square (15 px radius)
    e->Clear();
    Frame();
    EXPECT_TRUE(Near(At(50, 100), kBlue));
}

TEST_F(SpriteRenderTest, ParticlesSortAndFilterLikeEveryOtherRenderer) {
    auto* o = SceneObject::Create("Sparks");
    auto* e = o->AddComponent<ParticleEmitter>();
    o->AddComponent<ParticleRenderer>();
    e->playOnAwake = false;
    e->startSpeed = 0;
    e->startSize = 0.3f;
    e->startColor = Color::Green();
    e->Emit(1);
    // A sprite in the default transparent queue, enabled later at the same depth: still under the
    // particles, whose default queue comes after it.
    auto* under = Sprite("Under", {0, 0, 0}, {0.2f, 0.2f}, Color::Red());
    Frame();
    EXPECT_TRUE(Near(At(50, 100), kGreen));
    // A material asking for a later queue draws over them.
    under->GetMaterial()->SetRenderQueue(ParticleRenderer::kDefaultQueue + 1);
    Frame();
    EXPECT_TRUE(Near(At(50, 100), kRed));
    under->SetEnabled(false);
    o->SetLayer(3);
    camera->cullingMask = ~(1 << 3);  // the camera's layers decide, as for sprites
    Frame();
    EXPECT_TRUE(Near(At(50, 100), kBlue));
}

// An opaque background over the whole view takes the place of the camera's colour clear; where it
// leaves any of the view uncovered (too small, off to a side, turned with the camera still), the
// clear still happens, so no pixel keeps the last frame's picture.
TEST_F(SpriteRenderTest, ABackgroundReplacesTheColourClearOnlyWhereItCoversTheWholeView) {
    struct Case {
        const char* name;
        Vector2 size;
        float x, turn;  // the backdrop's x, the camera's turn (degrees) with the backdrop unturned
        bool centre, corner;  // whether the backdrop shows at the view's centre, its lower left corner
    };
    const Case cases[] = {
        {"larger than the view", {3, 3}, 0, 0, true, true},
        {"smaller than the view", {0.8f, 1.6f}, 0, 0, true, false},
        {"off to the side", {3, 3}, 1.6f, 0, false, false},
        {"turned view, corners outside", {1.1f, 2.1f}, 0, 30, true, false},
        {"turned view, corners inside", {3, 3}, 0, 30, true, true},
    };
    auto backdrop = Material::Create("Level/Backdrop");
    ASSERT_TRUE(backdrop && backdrop->GetShader());
    backdrop->SetColor("_Top", Color::Green());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cameraObject->transform().SetEulerAngles({0, 0, 0});
        auto* last = Sprite("LastFrame", {0, 0, 0}, {3, 3}, Color::Red());
        Frame();
        ASSERT_TRUE(Near(At(2, 2), kRed));
        last->sceneObject().SetActive(false);
        auto* back = Sprite("Backdrop", {c.x, 0, 5}, c.size, Color::Green());
        back->SetSharedMaterial(backdrop);
        cameraObject->transform().SetEulerAngles({0, 0, c.turn});
        Frame();
        // The backdrop is green, lighter where its glow is; else the camera's clear, blue, not last frame's red.
        auto shows = [&](int x, int y, bool backdrop) {
            const Rgba p = At(x, y);
            return backdrop ? p.g > 200 && p.r < 200 : Near(p, kBlue);
        };
        EXPECT_TRUE(shows(50, 100, c.centre));
        EXPECT_TRUE(shows(2, 2, c.corner));
        Destroy(&back->sceneObject());
        Destroy(&last->sceneObject());
        Frame();
    }
}

// The backdrop's colour is worked out at the corners of its grid's cells from where they fall on the
// screen: across the whole view, portrait or landscape, every pixel is the gradient and glow that
// the view's own height and width put there (no hole, no seam, no step between cells), however
// much larger than the view the sprite is and however unevenly its cells divide it.
TEST_F(SpriteRenderTest, AGriddedBackdropShowsTheScreensGradientAndGlowOnEveryPixel) {
    struct Case {
        const char* name;
        Rect rect;  // the camera's viewport
        int x0, y0, w, h;  // the same in pixels
    };
    const Case cases[] = {
        {"portrait", {0, 0, 1, 1}, 0, 0, 100, 200},
        {"landscape", {0, 0.375f, 1, 0.25f}, 0, 75, 100, 50},
    };
    const Color bottom{0.1f, 0.5f, 0.1f, 1}, top{0.3f, 0.2f, 0.7f, 1}, glow{0.4f, 0.8f, 1.0f, 0.3f};
    const float glowAt[3] = {0.5f, 0.32f, 0.55f};
    auto backdrop = Material::Create("Level/Backdrop");
    ASSERT_TRUE(backdrop && backdrop->GetShader());
    backdrop->SetColor("_Top", top);
    backdrop->SetColor("_Glow", glow);
    backdrop->SetColor("_GlowAt", {glowAt[0], glowAt[1], glowAt[2], 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        camera->rect = {0, 0, 1, 1};
        auto* last = Sprite("LastFrame", {0, 0, 0}, {3, 3}, Color::Red());
        Frame();
        last->sceneObject().SetActive(false);
        camera->rect = c.rect;
        auto* back = Sprite("Backdrop", {0.1f, -0.05f, 5}, {5.3f, 3.1f}, bottom);
        back->gridCell = 0.13f;
        back->SetSharedMaterial(backdrop);
        Frame();
        int wrong = 0;
        for (int y = 0; y < c.h; ++y) {
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(c.h);
            const float s = v * v * (3 - 2 * v);
            for (int x = 0; x < c.w; ++x) {
                const float dx = ((static_cast<float>(x) + 0.5f) / static_cast<float>(c.w) - glowAt[0]) *
                                 static_cast<float>(c.w) / static_cast<float>(c.h) / glowAt[2];
                const float dy = (v - glowAt[1]) / glowAt[2];
                const float g = std::max(1 - dx * dx - dy * dy, 0.0f);
                auto channel = [&](float b, float t, float l) {
                    return static_cast<int>(std::lround((b + (t - b) * s + l * glow.a * g * g) * 255));
                };
                const Rgba want{channel(bottom.r, top.r, glow.r), channel(bottom.g, top.g, glow.g),
                                channel(bottom.b, top.b, glow.b), 255};
                if (!Near(At(c.x0 + x, c.y0 + y), want, 3) && ++wrong <= 3) {
                    const Rgba p = At(c.x0 + x, c.y0 + y);
                    ADD_FAILURE() << "pixel " << x << "," << y << ": " << p.r << " " << p.g << " " << p.b
                                  << ", want " << want.r << " " << want.g << " " << want.b;
                }
            }
        }
        EXPECT_EQ(wrong, 0);
        Destroy(&back->sceneObject());
        Destroy(&last->sceneObject());
    }
}

}  // namespace
