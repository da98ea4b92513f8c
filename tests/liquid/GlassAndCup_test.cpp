// The tube's and the cup's glass and the cup's liquid body, with the content's own materials, seen
// from above at the levels' angle: the layers line up, so nothing of the glass shows above its rim,
// and the liquid body stands on the glass's floor inside its rounded corners.
#include <gtest/gtest.h>

#include <string>

#include "LiquidScene.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

using namespace engine;
using fizz_test::Rgba;

namespace {

class GlassAndCup : public fizz_test::ContentRenderTest {
protected:
    void SetUp() override {
        ContentRenderTest::SetUp();
        if (!display) return;
        LookDownAt(30);
    }
};

TEST_F(GlassAndCup, NothingOfTheGlassShowsAboveItsRim) {
    struct Kind {
        const char* name;
        float margin, back, front;  // the quad beyond the glass; the layers' z, as the levels place them
    };
    for (const Kind k : {Kind{"Tube", 0.08f, 0.05f, -0.04f}, Kind{"Cup", 0.1f, 0.1f, -0.1f}}) {
        SCOPED_TRACE(k.name);
        const std::string folder = "assets/Materials/" + std::string(k.name);
        Scene({fizz_test::SpriteJson("Back", 0, 0, k.back, 0.8f, 1.2f, folder + "GlassBack.json"),
               fizz_test::SpriteJson("Front", 0, 0, k.front, 0.8f, 1.2f, folder + "GlassFront.json")});
        Frame();
        const float rim = 0.6f - k.margin;  // the glass's top edge
        // The rim's lip is drawn just under its top edge...
        EXPECT_FALSE(IsBackground(PixelAt({0, rim - 0.02f, 0})));
        // ...and above it (past the lip's own smoothed edge, three pixels), across the whole glass
        // and a lip's reach beyond, only the background.
        for (float x = -0.35f; x <= 0.35f; x += 0.05f)
            for (float y = rim + 0.035f; y < 0.6f; y += 0.005f) {
                const Rgba p = PixelAt({x, y, 0});
                EXPECT_TRUE(IsBackground(p))
                    << "at " << x << ", " << y << ": " << p.r << " " << p.g << " " << p.b;
            }
    }
}

TEST_F(GlassAndCup, TheCupsLiquidStandsOnTheFloorInsideItsRoundedCorners) {
    // The body as the levels place it: a quad in front of the pieces' plane, its bottom on the
    // cup's floor (here y = 0), 1 m wide and 0.5 m high.
    const std::string body =
        R"({"name": "Body", "transform": {"position": [0, 0.25, -0.05], "scale": [1, 0.5, 1]}, "components": [
            {"type": "MeshRenderer", "fields": {"primitive": "Quad", "material": "assets/Materials/CupLiquid.json"}}]})";
    engine::Scene* scene = Scene({body});
    ASSERT_NE(scene, nullptr);
    auto* mesh = scene->Roots().front()->GetComponent<MeshRenderer>();
    ASSERT_NE(mesh, nullptr);
    Material* material = mesh->EffectiveMaterial();
    ASSERT_NE(material, nullptr);
    const float corner = material->GetFloat("_Corner");
    ASSERT_GT(corner, 0.1f);
    material->SetFloat("_Floor", 0);
    Frame();
    const auto liquid = [](Rgba p) { return p.r > 120 && p.g > 120; };  // white by default, over blue
    EXPECT_TRUE(liquid(PixelAt({0, 0.25f, 0})));
    // Its bottom edge is on the floor line, where the glass's floor is drawn: no gap under it.
    EXPECT_TRUE(liquid(PixelAt({0, 0.015f, 0})));
    EXPECT_FALSE(liquid(PixelAt({0, -0.015f, 0})));
    // Rounded at the bottom: the square corner is empty, the arc's inside is liquid.
    EXPECT_FALSE(liquid(PixelAt({-0.49f, 0.01f, 0})));
    EXPECT_FALSE(liquid(PixelAt({0.49f, 0.01f, 0})));
    EXPECT_TRUE(liquid(PixelAt({-0.5f + corner, 0.015f, 0})));
    EXPECT_TRUE(liquid(PixelAt({-0.485f, corner, 0})));
    // The top corners stay square.
    EXPECT_TRUE(liquid(PixelAt({-0.485f, 0.485f, 0})));
    // A copy raised off the floor (a reaction's rising liquid) keeps square corners.
    material->SetFloat("_Floor", -1);
    Frame();
    EXPECT_TRUE(liquid(PixelAt({-0.485f, 0.015f, 0})));
}

}  // namespace
