// The liquid renderer as the game runs it: the content's pipeline asset, its feature and
// materials, pieces authored in a small scene beside the real content.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "LiquidScene.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/scene/Resources.h"
#include "liquid/OkLab.h"
#include "liquid/RenderMetaballsScreenSpace.h"

// Mesa's llvmpipe ends its worker threads while the leak check runs at exit; following their
// dynamic TLS then crashes the checker. Leaks are still checked, without that one root source.
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}

using namespace engine;
using fizz_test::Rgba;

namespace {

struct Piece {
    float x, y;
    const char* colour;
    float z = 0;
};

// Look 0.16 m, as the levels author them: the field quad is twice that.
std::string PieceJson(int n, const Piece& p) {
    std::ostringstream o;
    o << R"({"name": "Piece)" << n << R"(", "layer": "Liquid", "tag": "Liquid", "transform": {"position": [)"
      << p.x << ", " << p.y << ", " << p.z
      << R"(]}, "components": [{"type": "SpriteRenderer", "fields": {"color": ")" << p.colour
      << R"(", "size": [0.32, 0.32], "material": "assets/Materials/LiquidPiece.json"}}]})";
    return o.str();
}

// 100 x 200 pixels show x -0.5..0.5 and y -1..1 (RenderTest's camera): 100 pixels a metre.
class Metaballs : public fizz_test::ContentRenderTest {
protected:
    void SetUp() override {
        ContentRenderTest::SetUp();
        if (!display) return;
        auto pipeline = Resources::Load<RenderPipelineAsset>("RenderPipeline");
        ASSERT_TRUE(pipeline);
        render->Pipeline().Use(*pipeline);
        ASSERT_EQ(render->Pipeline().Features().size(), 1u);
        feature = dynamic_cast<RenderMetaballsScreenSpace*>(render->Pipeline().Features()[0]);
        ASSERT_NE(feature, nullptr);
    }
    // Loads a scene of these pieces plus the objects given as JSON.
    engine::Scene* Scene(const std::vector<Piece>& pieces, const std::vector<std::string>& others = {}) {
        std::vector<std::string> objects;
        for (std::size_t i = 0; i < pieces.size(); ++i)
            objects.push_back(PieceJson(static_cast<int>(i), pieces[i]));
        objects.insert(objects.end(), others.begin(), others.end());
        return ContentRenderTest::Scene(objects);
    }
    // Unloads a scene Scene() loaded, so that the next case starts with nothing else in view.
    void Drop(engine::Scene* scene) {
        ASSERT_TRUE(SceneManager::UnloadSceneAsync(scene));
        Frame();
    }
    // World metres to the pixel drawn there.
    Rgba Pixel(float x, float y) const {
        return At(static_cast<int>((x + 0.5f) * 100), static_cast<int>((y + 1) * 100));
    }
    RenderMetaballsScreenSpace* feature = nullptr;
};

TEST_F(Metaballs, PiecesThatTouchMergeIntoOneBlobAndPiecesApartStayTwo) {
    struct Case {
        float distance;  // between the two centres, metres
        bool merged;
    };
    engine::Scene* scene = Scene({{0, 0, "#E02020"}, {0, 0, "#20C040"}});
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->Roots().size(), 2u);
    for (const Case c : {Case{0.14f, true}, Case{0.20f, true}, Case{0.45f, false}, Case{0.8f, false}}) {
        SCOPED_TRACE("distance " + std::to_string(c.distance));
        scene->Roots()[0]->transform().SetPosition({-c.distance / 2, 0, 0});
        scene->Roots()[1]->transform().SetPosition({c.distance / 2, 0, 0});
        Frame();
        Frame();  // lying still: a piece that moves is drawn stretched along its way
        // Both pieces show, each in its own colour at its centre.
        const Rgba left = Pixel(-c.distance / 2, 0), right = Pixel(c.distance / 2, 0);
        EXPECT_GT(left.r, 150);
        EXPECT_LT(left.g, 110);
        EXPECT_GT(right.g, 130);
        EXPECT_LT(right.r, 110);
        const Rgba between = Pixel(0, 0);
        if (c.merged) {
            // One surface, its colour the two blended: red and green well above blue (the neck is
            // rim, lightened, so blue is not zero).
            EXPECT_FALSE(IsBackground(between));
            EXPECT_GT(between.r, 60);
            EXPECT_GT(between.g, 60);
            EXPECT_LT(between.b + 15, std::min(between.r, between.g))
                << between.r << " " << between.g << " " << between.b;
        } else {
            EXPECT_TRUE(IsBackground(between));
        }
        // A piece's surface sits at its look, 0.08 m out, not much more.
        EXPECT_FALSE(IsBackground(Pixel(c.distance / 2, 0.06f)));
        EXPECT_TRUE(IsBackground(Pixel(c.distance / 2, 0.11f)));
    }
}

TEST_F(Metaballs, PiecesScatteredOverTheViewAllShowAndTheGapsBetweenThemStayEmpty) {
    // Apart in both directions, so that the liquid's rectangle holds several rows of cells with no
    // piece: each piece still shows whole, and nothing is drawn between them.
    const std::vector<Piece> pieces{{-0.3f, -0.7f, "#E02020"},
                                    {0.25f, -0.2f, "#E02020"},
                                    {-0.2f, 0.35f, "#E02020"},
                                    {0.3f, 0.75f, "#E02020"}};
    Scene(pieces);
    Frame();
    for (const Piece& p : pieces) {
        SCOPED_TRACE("piece at " + std::to_string(p.x) + ", " + std::to_string(p.y));
        for (const auto& [dx, dy] :
             {std::pair{0.0f, 0.0f}, {0.06f, 0.0f}, {-0.06f, 0.0f}, {0.0f, 0.06f}, {0.0f, -0.06f}})
            EXPECT_GT(Pixel(p.x + dx, p.y + dy).r, 150) << dx << " " << dy;
    }
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i)
        EXPECT_TRUE(
            IsBackground(Pixel((pieces[i].x + pieces[i + 1].x) / 2, (pieces[i].y + pieces[i + 1].y) / 2)));
}

TEST_F(Metaballs, LiquidGoesBehindWhatStandsInFrontAndStaysInFrontOfWhatIsBehind) {
    // An opaque green wall in front of the left piece; a translucent white pane behind the right one,
    // drawn after the liquid as glass is.
    const std::string wall =
        R"({"name": "Wall", "transform": {"position": [-0.3, 0, -1], "scale": [0.4, 1, 1]}, "components": [{"type": "MeshRenderer",
            "fields": {"primitive": "Quad"}}], "children": []})";
    const std::string pane =
        R"({"name": "Pane", "transform": {"position": [0.25, 0.3, 1]}, "components": [{"type": "SpriteRenderer",
            "fields": {"color": "#FFFFFF80", "size": [0.5, 1.0]}}]})";
    Scene({{-0.3f, 0, "#E02020"}, {0.25f, 0, "#E02020"}}, {wall, pane});
    Frame();
    // The wall, 0.4 x 1 m and white by default, hides the left piece entirely.
    const Rgba hidden = Pixel(-0.3f, 0);
    EXPECT_TRUE(Near(hidden, Rgba{255, 255, 255, 255}, 10)) << hidden.r << " " << hidden.g << " " << hidden.b;
    // The right piece is in front of the pane: red, not washed out by the white drawn after it.
    const Rgba shown = Pixel(0.25f, 0);
    EXPECT_GT(shown.r, 150);
    EXPECT_LT(shown.g, 90);
    // Where no liquid is, the pane shows over the background.
    const Rgba glass = Pixel(0.25f, 0.6f);
    EXPECT_GT(glass.r, 100);
    EXPECT_GT(glass.b, 200);
}

// Looks at the pipeline's temporaries late in the camera, after the liquid's passes.
class Probe : public RenderPass {
public:
    Probe() { renderPassEvent = RenderPassEvent::AfterRenderingTransparents; }
    void Execute(RenderContext& context, RenderingData&) override {
        seen.clear();
        for (const char* name : {"_MetaballRT", "_MetaballRT2", "_MetaballDepthRT"}) {
            RenderTexture* t = context.TemporaryTarget(Shader::PropertyToID(name));
            seen.push_back(t && t->Width() == 100 && t->Height() == 200 &&
                           Shader::GetGlobalTexture(Shader::PropertyToID(name)) == t);
        }
    }
    std::vector<bool> seen;
};
class ProbeFeature : public RenderFeature {
public:
    void Create() override {}
    void AddRenderPasses(CameraRenderer& renderer, RenderingData&) override { renderer.EnqueuePass(&probe); }
    Probe probe;
};

TEST_F(Metaballs, ItsThreeTargetsLiveDuringTheCameraAndTheLiquidShowsOnlyThroughIt) {
    auto* probe = render->Pipeline().AddFeature<ProbeFeature>();
    Scene({{0, 0, "#E02020"}});
    Frame();
    EXPECT_EQ(probe->probe.seen, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(render->Context().TemporaryCount(), 0u);
    for (const char* name : {"_MetaballRT", "_MetaballRT2", "_MetaballDepthRT"})
        EXPECT_EQ(Shader::GetGlobalTexture(Shader::PropertyToID(name)), nullptr) << name;
    EXPECT_GT(Pixel(0, 0).r, 150);
    bool sampled = false;
    for (const ProfileSample& s : Profiler::ThisFrame()) sampled |= s.name == "RenderMetaballsScreenSpace";
    EXPECT_TRUE(sampled);
    // The camera's own steps leave the liquid layer alone: without the feature it is not drawn.
    feature->isActive = false;
    Frame();
    EXPECT_TRUE(IsBackground(Pixel(0, 0)));
}

OkLab Lab(Rgba p) {
    return OkLab::FromSrgb({p.r / 255.0f, p.g / 255.0f, p.b / 255.0f});
}

TEST_F(Metaballs, WhereTwoColoursMeetTheirBlendIsNoDarkerThanEitherAndKeepsItsColour) {
    struct Case {
        const char *left, *right;
        bool vivid;  // hues near enough that their blend has a hue of its own (not across the wheel)
    };
    for (const Case c : {Case{"#E02020", "#20C040", true}, Case{"#9040D0", "#3060F0", true},
                         Case{"#FFB3BA", "#BAE1FF", true}, Case{"#F0D020", "#2040E0", false}}) {
        SCOPED_TRACE(std::string(c.left) + " and " + c.right);
        engine::Scene* scene =
            Scene({{-0.15f, 0, c.left}, {-0.05f, 0, c.left}, {0.05f, 0, c.right}, {0.15f, 0, c.right}});
        Frame();
        Frame();
        const OkLab left = Lab(Pixel(-0.15f, 0)), right = Lab(Pixel(0.15f, 0)), middle = Lab(Pixel(0, 0));
        // Averaged as sRGB numbers, red and green meet as a dark olive, well below either.
        EXPECT_GE(middle.L, std::min(left.L, right.L) - 0.02f) << left.L << " " << middle.L << " " << right.L;
        if (c.vivid) {
            EXPECT_GE(middle.Chroma(), 0.75f * std::min(left.Chroma(), right.Chroma()))
                << left.Chroma() << " " << middle.Chroma() << " " << right.Chroma();
        }
        Drop(scene);
    }
}

TEST_F(Metaballs, TheSurfacesEdgeIsAPixelWideAtEveryScale) {
    // The fields are drawn at a third of the resolution; their edge must not be: from the piece's
    // middle outward, at most one pixel lies between the background and the liquid's own colour
    // (an edge smoothed over the fields' texels has two or more).
    for (const float size : {0.5f, 1.0f, 1.5f}) {
        SCOPED_TRACE("orthographic size " + std::to_string(size));
        camera->orthographicSize = size;
        engine::Scene* scene = Scene({{0, 0, "#E0E020"}});
        Frame();
        const Vector3 centre = camera->WorldToScreenPoint({0, 0, 0});
        const Rgba bg = fizz_test::kBlue;
        const auto away = [&](Rgba p) {
            return std::hypot(float(p.r - bg.r), float(p.g - bg.g), float(p.b - bg.b));
        };
        for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}}) {
            std::vector<Rgba> ray;
            for (int i = 0; i < 60; ++i) {
                const int x = int(centre.x) + i * dx, y = int(centre.y) + i * dy;
                if (x < 0 || y < 0 || x >= display->DrawableWidth() || y >= display->DrawableHeight()) break;
                ray.push_back(At(x, y));
            }
            const auto out = std::find_if(ray.begin(), ray.end(), [](Rgba p) { return IsBackground(p); });
            ASSERT_NE(out, ray.end());
            ASSERT_GT(out - ray.begin(), 3);
            const float full = away(*(out - 3));
            int between = 0;
            for (auto p = ray.begin(); p != out; ++p) between += away(*p) < 0.85f * full ? 1 : 0;
            EXPECT_LE(between, 1) << dx << " " << dy;
        }
        Drop(scene);
    }
}

TEST_F(Metaballs, PiecesFallingOneAfterAnotherPourAsOneRopeAndDropsFarApartStayApart) {
    struct Case {
        float gap;  // between centres, one above the other, metres
        bool joined;
    };
    for (const Case c : {Case{0.3f, true}, Case{0.8f, false}}) {
        SCOPED_TRACE("gap " + std::to_string(c.gap));
        engine::Scene* scene = Scene({{0, 0.6f, "#E02020"}, {0, 0.6f - c.gap, "#E02020"}});
        Frame();
        const float mid = 0.6f - c.gap / 2;
        EXPECT_TRUE(IsBackground(Pixel(0, mid))) << "apart while they lie still";
        // Falling at 3 m/s, as a pour leaves the tube's mouth.
        for (int f = 0; f < 6; ++f) {
            for (engine::SceneObject* o : scene->Roots())
                o->transform().SetPosition(o->transform().Position() - Vector3{0, 3.0f / 60, 0});
            Frame();
        }
        const float drop = 6 * 3.0f / 60;
        EXPECT_EQ(!IsBackground(Pixel(0, mid - drop)), c.joined);
        EXPECT_FALSE(IsBackground(Pixel(0, 0.6f - drop)));
        EXPECT_FALSE(IsBackground(Pixel(0, 0.6f - c.gap - drop)));
        Drop(scene);
    }
}

TEST_F(Metaballs, ARaggedPileLyingStillShowsALevelTop) {
    // Two full rows and a top row with every other piece missing: drawn piece by piece its top would
    // rise and fall by most of a piece.
    std::vector<Piece> pile;
    for (int row = 0; row < 3; ++row)
        for (int i = 0; i < 8; ++i)
            if (row < 2 || i % 2 == 0)
                pile.push_back({-0.35f + 0.1f * float(i) + (row % 2 ? 0.05f : 0.0f), -0.5f + 0.09f * float(row), "#30A0E0"});
    Scene(pile);
    for (int f = 0; f < 20; ++f) Frame();
    // The top's height in pixels over the middle of the pile.
    std::vector<int> tops;
    for (int x = 25; x <= 75; x += 5) {
        int y = 199;
        while (y > 0 && IsBackground(At(x, y))) --y;
        tops.push_back(y);
    }
    const auto [low, high] = std::minmax_element(tops.begin(), tops.end());
    EXPECT_LE(*high - *low, 2) << *low << " .. " << *high;
    EXPECT_GT(*low, 50);  // above the lower rows: the pile fills to a level, it is not cut to its base
}

TEST(MetaballFeature, CreateBuildsBothPassesFromTheAuthoredFilter) {
    engine::Runtime rt;  // whose content holds the passes' shaders
    RenderMetaballsScreenSpace f;
    EXPECT_EQ(f.PassTag, "RenderMetaballsScreenSpace");
    EXPECT_EQ(static_cast<int>(f.Event), 300);
    f.FilterSettings.renderQueueType = RenderQueueType::Transparent;
    f.FilterSettings.layerMask = 4;
    f.Create();
    const RenderMetaballsDepthPass& depth = *f._renderMetaballsDepthPass;
    const RenderMetaballsScreenSpacePass& screen = *f._scriptableMetaballsScreenSpacePass;
    EXPECT_EQ(depth._filteringSettings.renderQueueRange.lowerBound,
              RenderQueueRange::Transparent().lowerBound);
    EXPECT_EQ(screen._filteringSettings.layerMask.value, 4u);
    EXPECT_EQ(depth._shaderTagIdList, ShaderTagId::Defaults());  // no pass names: the four defaults
    EXPECT_EQ(screen._profilingSampler.Name(), "RenderMetaballsScreenSpace");
    EXPECT_EQ(screen.profilingName, "RenderObjectsPass");
    EXPECT_EQ(screen._renderStateBlock.mask, RenderStateBlock::Nothing);
    f.FilterSettings.renderQueueType = RenderQueueType::Opaque;
    f.FilterSettings.passNames = {"Liquid"};
    f.Create();
    EXPECT_EQ(f._scriptableMetaballsScreenSpacePass->_filteringSettings.renderQueueRange.upperBound,
              RenderQueueRange::Opaque().upperBound);
    EXPECT_EQ(f._scriptableMetaballsScreenSpacePass->ShaderTagIdList, std::vector<ShaderTagId>{{"Liquid"}});
}

}  // namespace
