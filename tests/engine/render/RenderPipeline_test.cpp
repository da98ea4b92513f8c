/*
 * Runs whole frames through the render pipeline and judges them by pixels read back and by a
 * journal of hook calls. Most tests add a JournalFeature, then set a target id or an onExecute
 * callback on one of its three passes before calling Frame(). The callbacks run inside Frame(),
 * copy what they see into locals of the test, and the checks follow once the frame is done. The
 * last test needs no display: it writes a content folder and loads pipeline assets from it.
 */
#include "engine/render/RenderPipeline.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderObjects.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Content.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneTypes.h"

using namespace engine;
using fizz_test::kBlue;
using fizz_test::kGreen;
using fizz_test::kRed;

namespace {

// Shared by the feature and its passes so that their calls land in one sequence. SetUp empties it,
// because it outlives a single test.
std::vector<std::string> g_journal;

// Records its hooks; optionally allocates a named target and draws a filter into it.
class JournalPass : public RenderPass {
public:
    // The event belongs to the base class, so it is assigned in the body and not in the
    // initializer list.
    JournalPass(std::string n, RenderPassEvent e) : name(std::move(n)) { renderPassEvent = e; }
    void OnCameraSetup(CommandList& cmd, RenderingData& data) override {
        g_journal.push_back(name + ".setup");
        // The default id of -1 means no target of its own; the pass then only writes to the
        // journal and runs its callback.
        if (targetId >= 0) {
            // The target takes the camera's own descriptor, 100 x 200 pixels here. Configuring
            // target and clear at this point means that Execute already draws into it and finds it
            // transparent, with no binding in the callbacks.
            cmd.GetTemporaryRT(targetId, data.cameraData.cameraTargetDescriptor);
            ConfigureTarget(RenderTargetIdentifier::Property(targetId));
            ConfigureClear(ClearFlag::All, Color::Clear());
        }
    }
    void Execute(RenderContext& context, RenderingData& data) override {
        g_journal.push_back(name + ".execute");
        if (onExecute) onExecute(context, data);
    }
    void OnCameraCleanup(CommandList& cmd) override {
        g_journal.push_back(name + ".cleanup");
        // With releaseOnCleanup off, the target is left for the context to reclaim after the
        // camera, which ForgottenTemporaryIsReleasedAfterTheCamera relies on.
        if (targetId >= 0 && releaseOnCleanup) cmd.ReleaseTemporaryRT(targetId);
    }
    std::string name;
    int targetId = -1;
    bool releaseOnCleanup = true;
    std::function<void(RenderContext&, RenderingData&)> onExecute;
};

// Owns three journal passes at different events. Tests reach them through the public pointers,
// which are filled as soon as AddFeature returns because that call runs Create.
class JournalFeature : public RenderFeature {
public:
    void Create() override {
        g_journal.push_back("create");
        late = std::make_unique<JournalPass>("late", RenderPassEvent::AfterRenderingTransparents);
        opaque = std::make_unique<JournalPass>("after-opaques", RenderPassEvent::AfterRenderingOpaques);
        early = std::make_unique<JournalPass>("early", RenderPassEvent::BeforeRendering);
    }
    void AddRenderPasses(CameraRenderer& renderer, RenderingData&) override {
        g_journal.push_back("add");
        // Enqueued in the reverse of their running order, so a journal in event order can only
        // come from the renderer's sorting. The renderer gets plain pointers; the feature keeps
        // ownership.
        renderer.EnqueuePass(late.get());
        renderer.EnqueuePass(opaque.get());
        renderer.EnqueuePass(early.get());
    }
    std::unique_ptr<JournalPass> late, opaque, early;
};

class PipelineTest : public fizz_test::RenderTest {
protected:
    void SetUp() override {
        // A skip in the base SetUp returns from that function only, so the line after it still
        // runs; it touches no display and does no harm then.
        fizz_test::RenderTest::SetUp();
        g_journal.clear();
    }
    // Makes an object with one sprite on the given layer. The camera shows 1 x 2 units on 100 x
    // 200 pixels, so one unit is 100 pixels: the default 0.4 x 0.4 at the origin covers x 30 to 70
    // and y 80 to 120.
    SpriteRenderer* Sprite(const char* name, int layer, Color c, Vector2 size = {0.4f, 0.4f}) {
        auto* o = SceneObject::Create(name);
        o->SetLayer(layer);
        auto* s = o->AddComponent<SpriteRenderer>();
        s->size = size;
        s->color = c;
        return s;
    }
};

TEST_F(PipelineTest, HooksRunInOrderWithPassesSortedByEvent) {
    render->Pipeline().AddFeature<JournalFeature>();
    // Create has run before any frame is drawn.
    EXPECT_EQ(g_journal, std::vector<std::string>{"create"});
    Frame();
    // The hooks run in phases: the setups of the three passes come before the first execute, and
    // the executes before the first cleanup. Within a phase the passes follow their events. A pass
    // can therefore use in Execute what another one allocated in its setup.
    const std::vector<std::string> oneCamera = {"add",          "early.setup",   "after-opaques.setup",
                                                "late.setup",   "early.execute", "after-opaques.execute",
                                                "late.execute", "early.cleanup", "after-opaques.cleanup",
                                                "late.cleanup"};
    std::vector<std::string> expected = {"create"};
    expected.insert(expected.end(), oneCamera.begin(), oneCamera.end());
    EXPECT_EQ(g_journal, expected);
    // Every frame, every camera; Create only once.
    g_journal.clear();
    SceneObject::Create("Second")->AddComponent<Camera>()->depth = 1;
    Frame();
    // Two cameras give 2 x 10 entries; a repeated "create" would make it 21.
    EXPECT_EQ(g_journal.size(), 2 * oneCamera.size());
}

TEST_F(PipelineTest, PassAfterOpaquesSeesOpaquesAndTheDepthTextureButNotTransparents) {
    auto* feature = render->Pipeline().AddFeature<JournalFeature>();
    auto opaqueMesh = SceneObject::Create("Opaque");
    auto* mr = opaqueMesh->AddComponent<MeshRenderer>();
    // 20 x 20 pixels around the centre, so x 40 to 60 and y 90 to 110.
    mr->mesh = Mesh::Quad(0.2f, 0.2f);
    mr->GetMaterial()->SetColor("_Color", Color::Green());
    // Centred on pixel (50, 150) and 60 pixels wide and high, it spans y 120 to 180. Pixel (50,
    // 140) is thus in the sprite but clear of the quad, and (50, 100) is in the quad but clear of
    // the sprite.
    Sprite("Transparent", 0, Color::Red(), {0.6f, 0.6f})->transform().SetPosition({0, 0.5f, -1});
    std::vector<std::uint8_t> seen;
    Texture* depth = nullptr;
    feature->opaque->onExecute = [&](RenderContext& context, RenderingData&) {
        // Reads the camera's image halfway through the frame, which is what separates this copy
        // from the final pixels that At() looks at.
        seen = context.CameraTarget()->ReadPixels();
        depth = Shader::GetGlobalTexture(Shader::PropertyToID("_CameraDepthTexture"));
    };
    Frame();
    ASSERT_FALSE(seen.empty());
    // The rows of a texture read back are used from the bottom up, the same way At() counts y, so
    // the two take equal coordinates without a flip.
    auto at = [&](int x, int y) {
        std::size_t i = (static_cast<std::size_t>(y) * 100 + static_cast<std::size_t>(x)) * 4;
        return fizz_test::Rgba{seen[i], seen[i + 1], seen[i + 2], seen[i + 3]};
    };
    EXPECT_TRUE(Near(at(50, 100), kGreen));  // the opaque quad is there
    EXPECT_TRUE(Near(at(50, 140), kBlue));   // the sprite is not yet
    ASSERT_NE(depth, nullptr);
    EXPECT_EQ(depth->Width(), 100);
    EXPECT_TRUE(Near(At(50, 140), kRed));  // and it is in the final frame
}

// Passes that read the depth texture in one area at a resolution of their own, and a late pass
// that reads back what was copied (its red channel is the depth).
class DepthReaderFeature : public RenderFeature {
public:
    class Reader : public RenderPass {
    public:
        // The request is made in a setup hook, and setups come before any pass executes, so it is
        // known before the depth is copied. The event only has to place the pass early; its
        // Execute is empty because asking is all it does.
        explicit Reader(float r) : resolution(r) { renderPassEvent = RenderPassEvent::BeforeRendering; }
        void OnCameraSetup(CommandList&, RenderingData& data) override {
            // The area is x 30 to 70 and y 80 to 120, which leaves a margin of 10 pixels around
            // the quad that the test draws.
            data.cameraData.ReadDepthTexture({30, 80, 40, 40}, resolution);
        }
        void Execute(RenderContext&, RenderingData&) override {}
        float resolution;
    };
    class Readback : public RenderPass {
    public:
        Readback() { renderPassEvent = RenderPassEvent::AfterRenderingTransparents; }
        void Execute(RenderContext& context, RenderingData&) override {
            const int depthId = Shader::PropertyToID("_CameraDepthTexture"), copyId = Shader::PropertyToID("_DepthSeen");
            Texture* depth = Shader::GetGlobalTexture(depthId);
            // Without a depth texture width stays 0 and seen stays empty. The test asserts the
            // width before it calls Red, so the empty vector is not indexed.
            if (!depth) return;
            // The copy has the size of the depth texture and point filtering, so each pixel holds
            // one depth value and not a blend across the quad's edge. It is RGBA8, which gives the
            // four bytes per pixel that Red counts on.
            context.GetTemporary(copyId, {depth->Width(), depth->Height(), RenderTextureFormat::RGBA8, 0},
                                 FilterMode::Point);
            context.Blit(RenderTargetIdentifier::Property(depthId), RenderTargetIdentifier::Property(copyId), nullptr, 0);
            width = depth->Width();
            seen = context.TemporaryTarget(copyId)->ReadPixels();
        }
        int width = 0;
        std::vector<std::uint8_t> seen;
        // Coordinates are pixels of the copy, not of the view; at half resolution they are half as
        // large. The result is the first of the pixel's four bytes.
        int Red(int x, int y) const { return seen[(static_cast<std::size_t>(y * width + x)) * 4]; }
    };
    void Create() override {}
    void AddRenderPasses(CameraRenderer& renderer, RenderingData&) override {
        // The list is read anew at each call, so readers pushed after AddFeature still take part
        // in the next frame.
        for (auto& r : readers) renderer.EnqueuePass(r.get());
        renderer.EnqueuePass(&readback);
    }
    // Goes together with the ReadDepthTexture calls in Reader: this feature's passes name the area
    // and the resolution they need. JournalFeature leaves the base class's answer in place.
    bool SaysWhereDepthIsRead() const override { return true; }
    std::vector<std::unique_ptr<Reader>> readers;
    Readback readback;
};

TEST_F(PipelineTest, TheDepthTextureIsCopiedAtTheFinestResolutionItsReadersAskFor) {
    struct Case {
        std::vector<float> asked;
        int width;
    };
    // Width follows from the largest value asked for: 0.25 and 0.5 give 50 of 100 pixels, 0.5 and
    // 1 give 100. A value of 0 counts as full size, not as the smallest.
    for (const Case& c : {Case{{0.5f}, 50}, Case{{0.25f, 0.5f}, 50}, Case{{0.5f, 1.0f}, 100}, Case{{0.0f}, 100}}) {
        auto* feature = render->Pipeline().AddFeature<DepthReaderFeature>();
        for (float r : c.asked) feature->readers.push_back(std::make_unique<DepthReaderFeature::Reader>(r));
        auto* quad = SceneObject::Create("Opaque");  // 20 x 20 pixels at the view's centre
        quad->AddComponent<MeshRenderer>()->mesh = Mesh::Quad(0.2f, 0.2f);
        Frame();
        const DepthReaderFeature::Readback& r = feature->readback;
        ASSERT_EQ(r.width, c.width) << "asked for " << c.asked.front();
        // Converts view pixels to pixels of the copy. With a width of 50 the factor is 0.5, so the
        // centre (50, 100) is looked up at (25, 50).
        const float s = static_cast<float>(c.width) / 100.0f;
        auto red = [&](int x, int y) { return r.Red(static_cast<int>(x * s), static_cast<int>(y * s)); };
        // Inside the area read: the quad's depth at its centre, the far plane beside it.
        EXPECT_LT(red(50, 100), 250) << "asked for " << c.asked.front();
        // Both points lie inside the area asked for but outside the quad: 34 is between the area's
        // left edge at 30 and the quad's at 40, and 84 is between the bottom edges at 80 and 90.
        EXPECT_EQ(red(34, 100), 255) << "asked for " << c.asked.front();
        EXPECT_EQ(red(50, 84), 255) << "asked for " << c.asked.front();
        // The feature must go before the next case, or its readers would still ask for their
        // resolution and could raise the width of the copy.
        render->Pipeline().RemoveFeature(feature);
        DestroyImmediate(quad);
    }
}

TEST_F(PipelineTest, TemporaryTargetIsReadableByNameUntilReleased) {
    auto* feature = render->Pipeline().AddFeature<JournalFeature>();
    const int id = Shader::PropertyToID("_TestRT");
    // Only the middle pass gets a target. The late pass can still read it, since cleanup does not
    // start until the last pass has executed.
    feature->opaque->targetId = id;
    Sprite("OnlyInTarget", 7, Color::Red());
    render->Pipeline().transparentLayerMask = LayerMask{~(1u << 7)};  // the camera's own pass skips it
    std::vector<std::uint8_t> inTarget;
    Texture* byName = nullptr;
    // Draws into the target that the pass's own setup configured; the filter admits only layer 7,
    // the layer taken away from the camera's transparent step.
    feature->opaque->onExecute = [&](RenderContext& context, RenderingData& data) {
        DrawingSettings drawing;
        drawing.sorting = SortingCriteria::CommonTransparent;
        context.DrawRenderers(data, drawing,
                              FilteringSettings(RenderQueueRange::Transparent(), LayerMask::Of(7)));
    };
    feature->late->onExecute = [&](RenderContext& context, RenderingData&) {
        // Looked up while the pass runs, because the name stops resolving at cleanup.
        byName = Shader::GetGlobalTexture(id);
        ASSERT_EQ(byName, context.TemporaryTarget(id));
        inTarget = context.TemporaryTarget(id)->ReadPixels();
    };
    Frame();
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->Width(), 100);
    EXPECT_EQ(byName->Height(), 200);
    // Row 100, column 50, four bytes per pixel: the red byte of the centre is at 40200. Index 3
    // below is the alpha of the corner pixel (0, 0), which the sprite does not reach.
    const std::size_t centre = (100u * 100u + 50u) * 4u;
    EXPECT_EQ(inTarget[centre], 255);                  // red drawn into the target
    EXPECT_EQ(inTarget[3], 0);                         // cleared to transparent elsewhere
    EXPECT_TRUE(Near(At(50, 100), kBlue));             // not on the camera image
    EXPECT_EQ(Shader::GetGlobalTexture(id), nullptr);  // released at clean-up
    EXPECT_EQ(render->Context().TemporaryCount(), 0u);
}

TEST_F(PipelineTest, ForgottenTemporaryIsReleasedAfterTheCamera) {
    auto* feature = render->Pipeline().AddFeature<JournalFeature>();
    feature->early->targetId = Shader::PropertyToID("_Forgotten");
    // Nothing in the pass gives the target back, so both the count and the name checked after the
    // frame depend on the context's own clean-up.
    feature->early->releaseOnCleanup = false;
    Frame();
    EXPECT_EQ(render->Context().TemporaryCount(), 0u);
    EXPECT_EQ(Shader::GetGlobalTexture(Shader::PropertyToID("_Forgotten")), nullptr);
}

TEST_F(PipelineTest, OverrideMaterialAndBlitCompositeOntoTheCamera) {
    auto* feature = render->Pipeline().AddFeature<JournalFeature>();
    const int id = Shader::PropertyToID("_Liquid");
    feature->late->targetId = id;
    // Takes layer 4 out of the camera's own transparent step, so the sprite can reach the image
    // only through the blit below.
    render->Pipeline().transparentLayerMask = LayerMask{~(1u << 4)};
    Sprite("Liquid", 4, Color::Red());
    auto green = Material::Create("Sprite");
    green->SetColor("_Color", Color::Green());
    feature->late->onExecute = [&](RenderContext& context, RenderingData& data) {
        DrawingSettings drawing;
        // Held as a plain pointer, so the material has to stay alive until the frame is done; the
        // test's local owns it.
        drawing.overrideMaterial = green.get();
        context.DrawRenderers(data, drawing,
                              FilteringSettings(RenderQueueRange::Transparent(), LayerMask::Of(4)));
        CommandList* cmd = CommandListPool::Get("composite");
        {
            // The inner block closes the scope while the list is still being recorded, before it
            // is executed and handed back to the pool.
            ProfilingScope scope(cmd, ProfilingSampler("Composite"));
            cmd->Blit(RenderTargetIdentifier::Property(id), RenderTargetIdentifier::CameraTarget(), nullptr,
                      0);
        }
        // The draw above has already filled the target when the list runs; the blit copies that
        // result to the camera.
        context.ExecuteCommandList(*cmd);
        CommandListPool::Release(cmd);
    };
    Frame();
    // The override's colour times the sprite's vertex colour (red x green) is black: the override shows.
    EXPECT_TRUE(Near(At(50, 100), fizz_test::Rgba{0, 0, 0, 255}));
    // The target was transparent here, so the blue background is gone. Near compares red, green
    // and blue but not alpha, so it is the missing blue that this detects.
    EXPECT_TRUE(Near(At(10, 10), fizz_test::Rgba{0, 0, 0, 0}, 8));  // the plain copy replaced everything
    // Would stay above zero if a list taken with Get were not returned with Release.
    EXPECT_EQ(CommandListPool::InUse(), 0u);
    bool sampled = false;
    for (const auto& s : Profiler::ThisFrame()) sampled |= s.name == "Composite";
    EXPECT_TRUE(sampled);
}

TEST_F(PipelineTest, AViewportKeepsDrawsAndBlitsInPartOfTheTarget) {
    // A pass working at half resolution: the lower-left quarter of its camera-sized target.
    auto* feature = render->Pipeline().AddFeature<JournalFeature>();
    const int id = Shader::PropertyToID("_Half");
    feature->late->targetId = id;
    render->Pipeline().transparentLayerMask = LayerMask{~(1u << 4)};
    Sprite("Liquid", 4, Color::Red());
    const auto green = Texture::FromPixels(1, 1, {0, 255, 0, 255});
    // A blit names its source by property id, so the texture has to be published as a global
    // first.
    Shader::SetGlobalTexture("_Green", green.get());
    std::vector<std::uint8_t> inTarget;
    feature->late->onExecute = [&](RenderContext& context, RenderingData& data) {
        CommandList* cmd = CommandListPool::Get("half");
        // Recorded in the list but still in force after it has run: the DrawRenderers call below
        // is confined to the same 50 x 100 pixels.
        cmd->SetViewport({0, 0, 50, 100});
        cmd->Blit(RenderTargetIdentifier::Property(Shader::PropertyToID("_Green")),
                  RenderTargetIdentifier::Property(id));
        context.ExecuteCommandList(*cmd);
        CommandListPool::Release(cmd);
        context.DrawRenderers(data, DrawingSettings{},
                              FilteringSettings(RenderQueueRange::Transparent(), LayerMask::Of(4)));
        inTarget = context.TemporaryTarget(id)->ReadPixels();
    };
    Frame();
    // The global was given a plain pointer and does not keep the texture alive, so it is cleared
    // before the local owner goes out of scope.
    Shader::SetGlobalTexture("_Green", nullptr);
    // 80000 bytes; the assertion also guards the indexing below if the callback did not run.
    ASSERT_EQ(inTarget.size(), 100u * 200u * 4u);
    auto at = [&](int x, int y) {
        return fizz_test::Rgba{inTarget[(y * 100u + x) * 4u], inTarget[(y * 100u + x) * 4u + 1],
                               inTarget[(y * 100u + x) * 4u + 2], inTarget[(y * 100u + x) * 4u + 3]};
    };
    EXPECT_TRUE(Near(at(5, 5), kGreen));                          // the blit filled the quarter...
    EXPECT_TRUE(Near(at(70, 150), fizz_test::Rgba{0, 0, 0, 0}));  // ...and nothing beyond it
    // The view's centre (50, 100) lands at (25, 50), and the sprite shrinks from 40 to 20 pixels,
    // covering x 15 to 35 and y 40 to 60.
    EXPECT_TRUE(Near(at(25, 50), kRed));                          // the view's centre, scaled into it
    EXPECT_TRUE(Near(At(50, 100), kBlue));  // the camera's own image is whole again, without the sprite
}

TEST_F(PipelineTest, FilterByQueueRangeAndShaderTag) {
    auto* feature = render->Pipeline().AddFeature<JournalFeature>();
    feature->late->targetId = Shader::PropertyToID("_Filtered");
    Sprite("Sprite", 0, Color::Red());
    std::vector<std::uint8_t> withOpaqueRange, withOtherTag, withDefaults;
    auto drawInto = [&](std::vector<std::uint8_t>& out, FilteringSettings f, std::vector<ShaderTagId> tags) {
        // The filter and tags are captured by value because the callback outlives this call, while
        // out refers to a vector of the test that is still there when the frame runs.
        return [&out, f, tags](RenderContext& context, RenderingData& data) {
            // Starts from transparent, so a red byte of 0 at the centre means that nothing was
            // drawn there.
            context.Clear(ClearFlag::All, Color::Clear());
            DrawingSettings d;
            d.shaderTags = tags;
            context.DrawRenderers(data, d, f);
            out = context.TemporaryTarget(Shader::PropertyToID("_Filtered"))->ReadPixels();
        };
    };
    const std::size_t centre = (100u * 100u + 50u) * 4u;
    // The sprite is drawn in the transparent queue, so a filter for the opaque range leaves it out
    // even though the tags match.
    feature->late->onExecute =
        drawInto(withOpaqueRange, FilteringSettings(RenderQueueRange::Opaque(), LayerMask::Everything()),
                 ShaderTagId::Defaults());
    Frame();
    EXPECT_EQ(withOpaqueRange[centre], 0);
    // The filter lets the sprite through this time, but its shader has no pass with this tag.
    feature->late->onExecute = drawInto(withOtherTag, FilteringSettings(), {ShaderTagId{"Outline"}});
    Frame();
    EXPECT_EQ(withOtherTag[centre], 0);
    // The counterpart to the two empty results: with the default filter and tags the same sprite
    // does show up, so it was not simply absent.
    feature->late->onExecute = drawInto(withDefaults, FilteringSettings(), ShaderTagId::Defaults());
    Frame();
    EXPECT_EQ(withDefaults[centre], 255);
}

TEST_F(PipelineTest, DepthCopiedIntoATargetHidesWhatIsBehindTheOpaqueScene) {
    // The liquid pass's way: copy "_CameraDepthTexture" into its own target through
    // "Hidden/BlitToDepth", then draw its objects depth-tested against it.
    auto* feature = render->Pipeline().AddFeature<JournalFeature>();
    const int id = Shader::PropertyToID("_DepthTested");
    // This pass runs after the opaque objects, when the depth texture already contains the wall.
    feature->opaque->targetId = id;
    render->Pipeline().transparentLayerMask = LayerMask{~(1u << 4)};
    auto wall = SceneObject::Create("Wall");
    wall->transform().SetPosition({0.25f, 0, 0});  // covers the right half of the middle
    auto* mr = wall->AddComponent<MeshRenderer>();
    // Half a unit wide around x 0.25, so pixels 50 to 100 across and 80 to 120 up.
    mr->mesh = Mesh::Quad(0.5f, 0.4f);
    // Spans x 10 to 90 and y 90 to 110. The camera is at z -10, which puts z 1 behind the wall at
    // z 0.
    Sprite("Behind", 4, Color::Red(), {0.8f, 0.2f})->transform().SetPosition({0, 0, 1});
    auto copyDepth = std::make_shared<Material>(Shader::Find("Hidden/BlitToDepth"));
    ASSERT_NE(copyDepth->GetShader(), nullptr);
    std::vector<std::uint8_t> result;
    feature->opaque->onExecute = [&](RenderContext& context, RenderingData& data) {
        CommandList* cmd = CommandListPool::Get("liquid");
        cmd->Blit(RenderTargetIdentifier::Property(Shader::PropertyToID("_CameraDepthTexture")),
                  RenderTargetIdentifier::Property(id), copyDepth.get(), 0);
        // The depth has to be in the target before the sprite is drawn, or there would be nothing
        // to test it against and it would show in front of the wall.
        context.ExecuteCommandList(*cmd);
        CommandListPool::Release(cmd);
        DrawingSettings drawing;
        drawing.sorting = SortingCriteria::CommonTransparent;
        context.DrawRenderers(data, drawing,
                              FilteringSettings(RenderQueueRange::Transparent(), LayerMask::Of(4)));
        result = context.TemporaryTarget(id)->ReadPixels();
    };
    Frame();
    ASSERT_FALSE(result.empty());
    auto red = [&](int x, int y) {
        return result[(static_cast<std::size_t>(y) * 100 + static_cast<std::size_t>(x)) * 4];
    };
    EXPECT_EQ(red(20, 100), 255);  // left of the wall: drawn
    EXPECT_EQ(red(75, 100), 0);    // behind the wall: depth-tested away
    EXPECT_EQ(red(20, 150), 0);    // outside the sprite
}

}  // namespace

namespace {

TEST_F(PipelineTest, AnAuthoredFeatureDrawsWhatItsFilterPicksThroughItsOverrideMaterial) {
    // What a pipeline asset describes, made in code: the pipeline's own opaque step leaves layer 4
    // to the feature, which draws it in green instead of its own red.
    auto green = Material::Create("Unlit/Color");
    green->SetColor("_Color", Color::Green());
    RenderObjects feature;
    feature.name = "Highlights";
    feature.event = RenderPassEvent::AfterRenderingOpaques;
    feature.filterSettings.layerMask = 1 << 4;
    feature.overrideMaterial = green.get();
    RenderPipelineAsset asset;
    // The complement of the feature's mask, so layer 4 is drawn by the feature or not at all.
    asset.opaqueLayerMask = ~(1 << 4);
    asset.features.emplace_back(&feature);
    render->Pipeline().Use(asset);

    auto* o = SceneObject::Create("Highlighted");
    o->SetLayer(4);
    auto* mesh = o->AddComponent<MeshRenderer>();
    mesh->mesh = Mesh::Quad(0.4f, 0.4f);
    // Red of its own, so a green pixel proves that the override material was used.
    mesh->GetMaterial()->SetColor("_Color", Color::Red());
    Frame();
    EXPECT_TRUE(Near(At(50, 100), kGreen));
    const auto& samples = Profiler::ThisFrame();
    // The feature's name also appears as the name of its profiling sample.
    EXPECT_TRUE(std::any_of(samples.begin(), samples.end(),
                            [](const ProfileSample& p) { return p.name == "Highlights"; }));
    // Changed without calling Use again: the pipeline picks up the feature's fields at the next
    // frame.
    feature.isActive = false;  // the pipeline's own step does not draw layer 4
    Frame();
    EXPECT_TRUE(Near(At(50, 100), kBlue));
    feature.isActive = true;
    feature.filterSettings.renderQueueType = RenderQueueType::Transparent;  // an opaque mesh is not picked
    Frame();
    EXPECT_TRUE(Near(At(50, 100), kBlue));
}

}  // namespace

TEST(PipelineAsset, FeaturesAndTheirFieldsComeFromContentAndAWrongKindIsRefused) {
    RegisterSceneTypes();
    RegisterRenderTypes();
    const auto root =
        std::filesystem::temp_directory_path() / ("fizz_pipeline_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "resources");
    std::filesystem::create_directories(root / "assets");
    // Shaders come from the content root like everything else: the material needs its shader there.
    std::filesystem::copy(std::filesystem::path(FIZZ_CONTENT_DIR) / "shaders", root / "shaders",
                          std::filesystem::copy_options::recursive);
    std::ofstream(root / "project.json") << R"({ "tags": ["Untagged"], "layers": ["Default"] })";
    std::ofstream(root / "assets" / "Green.json")
        << R"({ "type": "Material", "fields": { "shader": "Unlit/Color" } })";
    // The mask 16 is 1 << 4. The material is referred to by its path below the content root, not
    // by its bare name.
    std::ofstream(root / "assets" / "Highlights.json") << R"({ "type": "RenderObjects", "fields": {
        "name": "Highlights", "event": "AfterRenderingTransparents",
        "filterSettings": { "renderQueueType": "Transparent", "layerMask": 16, "passNames": ["Glow"] },
        "overrideMaterial": "assets/Green.json", "overrideMaterialPassIndex": 0 } })";
    // The mask -17 is ~16, that is every layer but 4, matching the layer that the feature selects.
    std::ofstream(root / "resources" / "Pipe.json") << R"({ "type": "RenderPipelineAsset", "fields": {
        "features": ["assets/Highlights.json"], "opaqueLayerMask": -17, "requireDepthTexture": true } })";
    // Well-formed JSON that points to an existing asset, but a Material stands where a render
    // feature is required, so the kind is the only thing wrong.
    std::ofstream(root / "resources" / "Wrong.json")
        << R"({ "type": "RenderPipelineAsset", "fields": { "features": ["assets/Green.json"] } })";
    Runtime rt(root);
    struct Restore {
        std::filesystem::path root;
        ~Restore() {
            std::filesystem::remove_all(root);
        }
    } restore{root};

    Ref<RenderPipelineAsset> pipe = Resources::Load<RenderPipelineAsset>("Pipe");
    ASSERT_TRUE(pipe);
    EXPECT_EQ(pipe->opaqueLayerMask, -17);
    EXPECT_TRUE(pipe->requireDepthTexture);
    ASSERT_EQ(pipe->features.size(), 1u);
    // The list holds features by their base type; the cast checks that the "type" in the file
    // produced the right class and gives access to its own fields.
    auto* feature = dynamic_cast<RenderObjects*>(pipe->features[0].Get());
    ASSERT_NE(feature, nullptr);
    EXPECT_EQ(feature->name, "Highlights");
    EXPECT_EQ(feature->event, RenderPassEvent::AfterRenderingTransparents);
    EXPECT_EQ(feature->filterSettings.renderQueueType, RenderQueueType::Transparent);
    EXPECT_EQ(feature->filterSettings.layerMask, 16);
    EXPECT_EQ(feature->filterSettings.passNames, std::vector<std::string>{"Glow"});
    ASSERT_TRUE(feature->overrideMaterial);
    EXPECT_EQ(feature->overrideMaterial->Path(), "assets/Green.json");

    // Opened after the good asset has loaded, so an error that mentions "features" can only stem
    // from the load of "Wrong".
    ScopedLogCapture log;
    EXPECT_FALSE(Resources::Load<RenderPipelineAsset>("Wrong"));
    EXPECT_TRUE(log->AnyContaining("features", LogLevel::Error));
}
