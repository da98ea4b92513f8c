// The liquid renderer as the game runs it: the content's pipeline asset, its feature and
// materials, pieces authored in a small scene beside the real content.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/RenderFixture.h"
#include "engine/render/RenderObjects.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/scene/Content.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneTypes.h"
#include "liquid/RenderFeatureTypes.h"
#include "liquid/RenderMetaballsScreenSpace.h"

// Mesa's llvmpipe ends its worker threads while the leak check runs at exit; following their
// dynamic TLS then crashes the checker. Leaks are still checked, without that one root source.
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}

using namespace engine;
using fizz_test::Rgba;

namespace {

namespace fs = std::filesystem;

// The real content, copied once per test program, so that a test can add its own scene to it.
const fs::path& ContentCopy() {
    static const fs::path root = [] {
        fs::path r = fs::temp_directory_path() / ("fizz-metaballs-" + std::to_string(::getpid()));
        fs::remove_all(r);
        fs::copy(FIZZ_CONTENT_DIR, r, fs::copy_options::recursive);
        return r;
    }();
    return root;
}

struct Piece {
    float x, y;
    const char* colour;
    float z = 0;
};

// Look 0.16 m, as the levels author them: the field quad is twice that.
std::string PieceJson(int n, const Piece& p) {
    std::ostringstream o;
    o << R"({"name": "Piece)" << n << R"(", "layer": "Liquid", "tag": "Liquid", "transform": {"position": [)" << p.x
      << ", " << p.y << ", " << p.z << R"(]}, "components": [{"type": "SpriteRenderer", "fields": {"color": ")"
      << p.colour << R"(", "size": [0.32, 0.32], "material": "assets/Materials/LiquidPiece.json"}}]})";
    return o.str();
}

// 100 x 200 pixels show x -0.5..0.5 and y -1..1 (RenderTest's camera): 100 pixels a metre.
class Metaballs : public fizz_test::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        if (!display) return;
        RegisterSceneTypes();
        RegisterRenderTypes();
        RegisterRenderFeatureTypes();
        Content::SetRoot(ContentCopy());
        auto pipeline = Resources::Load<RenderPipelineAsset>("RenderPipeline");
        ASSERT_TRUE(pipeline);
        render->Pipeline().Use(*pipeline);
        ASSERT_EQ(render->Pipeline().Features().size(), 1u);
        feature = dynamic_cast<RenderMetaballsScreenSpace*>(render->Pipeline().Features()[0]);
        ASSERT_NE(feature, nullptr);
    }
    // Loads a scene of these pieces plus the objects given as JSON.
    engine::Scene* Scene(const std::vector<Piece>& pieces, const std::vector<std::string>& others = {}) {
        std::string objects;
        for (std::size_t i = 0; i < pieces.size(); ++i)
            objects += (objects.empty() ? "" : ",\n") + PieceJson(static_cast<int>(i), pieces[i]);
        for (const std::string& o : others) objects += (objects.empty() ? "" : ",\n") + o;
        std::ofstream(ContentCopy() / "scenes" / "MetaballTest.json") << R"({"objects": [)" << objects << "]}";
        engine::Scene* scene = SceneManager::LoadSceneNow("MetaballTest");
        EXPECT_NE(scene, nullptr);
        return scene;
    }
    // World metres to the pixel drawn there.
    Rgba Pixel(float x, float y) const {
        return At(static_cast<int>((x + 0.5f) * 100), static_cast<int>((y + 1) * 100));
    }
    static bool IsBackground(Rgba p) { return Near(p, fizz_test::kBlue, 10); }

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
            EXPECT_LT(between.b + 15, std::min(between.r, between.g)) << between.r << " " << between.g << " " << between.b;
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
    const std::vector<Piece> pieces{{-0.3f, -0.7f, "#E02020"}, {0.25f, -0.2f, "#E02020"},
                                    {-0.2f, 0.35f, "#E02020"}, {0.3f, 0.75f, "#E02020"}};
    Scene(pieces);
    Frame();
    for (const Piece& p : pieces) {
        SCOPED_TRACE("piece at " + std::to_string(p.x) + ", " + std::to_string(p.y));
        for (const auto& [dx, dy] : {std::pair{0.0f, 0.0f}, {0.06f, 0.0f}, {-0.06f, 0.0f}, {0.0f, 0.06f}, {0.0f, -0.06f}})
            EXPECT_GT(Pixel(p.x + dx, p.y + dy).r, 150) << dx << " " << dy;
    }
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i)
        EXPECT_TRUE(IsBackground(Pixel((pieces[i].x + pieces[i + 1].x) / 2, (pieces[i].y + pieces[i + 1].y) / 2)));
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
        for (const char* name : {"_MetaballRT", "_MetaballDepthRT"}) {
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

TEST_F(Metaballs, ItsTwoTargetsLiveDuringTheCameraAndTheLiquidShowsOnlyThroughIt) {
    auto* probe = render->Pipeline().AddFeature<ProbeFeature>();
    Scene({{0, 0, "#E02020"}});
    Frame();
    EXPECT_EQ(probe->probe.seen, (std::vector<bool>{true, true}));
    EXPECT_EQ(render->Context().TemporaryCount(), 0u);
    for (const char* name : {"_MetaballRT", "_MetaballDepthRT"})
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
    EXPECT_EQ(depth._filteringSettings.renderQueueRange.lowerBound, RenderQueueRange::Transparent().lowerBound);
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
