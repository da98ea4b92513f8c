// What the liquid renderer costs in a level frame, in one process and off-screen GL context.
//   baseline  BM_PlainSprites: the first level mid-pour (frame 150 of the seeded autoplay run) with
//             400 liquid pieces (the level's own and more heaped in the cup), the pieces drawn by the
//             camera as plain circle sprites of their look's size, the liquid renderer off.
//   measured  BM_Metaballs: the same frame with the pieces drawn through the liquid renderer: their
//             fields, the liquid's depth, the composite.
// Each side draws the whole frame (every camera and the UI) through the game's render module, then
// glFinish. Alternating rounds, median of the paired ratios of process CPU time (see RatioMain.h).
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <cstdio>
#include <vector>

#include "bench/support/PlayedFrame.h"
#include "bench/support/RatioMain.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/RenderFeature.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/SpriteRenderer.h"

namespace {

constexpr int kPieces = 400;
constexpr int kLiquidLayer = 2;
constexpr int kFrame = 150;

struct Piece {
    engine::SpriteRenderer* sprite;
    engine::Material* material;
    engine::Vector2 size;
};

class LiquidFrame {
public:
    LiquidFrame() : frame_(kFrame) {
        engine::Scene* level = frame_.Runtime().ActiveScene();
        for (engine::SceneObject* root : level->Roots())
            for (engine::SpriteRenderer* s : root->GetComponentsInChildren<engine::SpriteRenderer>(true))
                if (s->sceneObject().Layer() == kLiquidLayer) pieces_.push_back({s, s->SharedMaterial(), s->size});
        if (pieces_.empty()) return;
        // The rest heaped in the cup (its base at 0.2, -3.9, 2.6 m wide), as a pour leaves them.
        const Piece model = pieces_.front();
        for (int i = 0; static_cast<int>(pieces_.size()) < kPieces; ++i) {
            const int row = i / 20, column = i % 20;
            auto* o = engine::SceneObject::Create("BenchPiece");
            o->SetLayer(kLiquidLayer);
            o->transform().SetPosition(
                {-0.95f + 0.12f * static_cast<float>(column) + (row % 2 ? 0.06f : 0.0f), -3.75f + 0.11f * static_cast<float>(row), 0});
            auto* s = o->AddComponent<engine::SpriteRenderer>();
            s->size = model.size;
            s->color = model.sprite->color;
            s->sortingOrder = model.sprite->sortingOrder;
            s->SetSharedMaterial(model.material);
            pieces_.push_back({s, model.material, model.size});
        }
        frame_.Runtime().Step(0);  // the new renderers join
    }
    // The pieces through the liquid renderer, or as the camera's plain circles.
    void Use(bool metaballs) {
        for (engine::RenderFeature* f : frame_.Render()->Pipeline().Features()) f->isActive = metaballs;
        for (const Piece& p : pieces_) {
            p.sprite->sceneObject().SetLayer(metaballs ? kLiquidLayer : 0);
            p.sprite->SetSharedMaterial(metaballs ? p.material : nullptr);
            p.sprite->shape = metaballs ? engine::SpriteShape::Square : engine::SpriteShape::Circle;
            p.sprite->size = metaballs ? p.size : p.size * 0.5f;  // the field's quad is twice the look
        }
    }
    bool Ready() const { return frame_.Render() && static_cast<int>(pieces_.size()) >= kPieces; }
    void Draw() const { frame_.Draw(); }

private:
    bench::PlayedFrame frame_;
    std::vector<Piece> pieces_;
};

LiquidFrame* g_frame = nullptr;

void Run(benchmark::State& state, bool metaballs) {
    if (!g_frame || !g_frame->Ready()) {
        state.SkipWithError("no level frame with its pieces");
        return;
    }
    g_frame->Use(metaballs);
    for (auto _ : state) {
        g_frame->Draw();
        glFinish();
    }
}
void BM_PlainSprites(benchmark::State& state) { Run(state, false); }
void BM_Metaballs(benchmark::State& state) { Run(state, true); }

BENCHMARK(BM_PlainSprites)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK(BM_Metaballs)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

}  // namespace

int main(int argc, char** argv) {
    LiquidFrame frame;
    g_frame = &frame;
    const int code = bench::RunRatio(argc, argv, "BM_PlainSprites", "BM_Metaballs");
    g_frame = nullptr;
    return code;
}
