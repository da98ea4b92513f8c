// What the liquid renderer costs, on its own, in a level frame mid-pour (frame 150 of the seeded
// autoplay run, one process and off-screen GL context): 400 liquid pieces, 300 heaped in the cup
// and a stream of 100 falling from the tube's mouth into it, moved every frame, so that a stream
// that costs more (wider areas, more of the field, a slower composite) shows. Everything else the
// frame draws (backdrop, glass, cup, the UI) is switched off on both sides: it would only add the
// same milliseconds to each and hide the liquid's share.
//   baseline  BM_PlainSprites: the pieces drawn by the camera as plain circle sprites of their
//             look's size, the liquid renderer off.
//   measured  BM_Metaballs: the same pieces through the liquid renderer: their fields, the liquid's
//             depth, the scene's depth where the liquid reads it, the composite.
// Each side draws the frame through the game's render module, then glFinish. Alternating rounds,
// median of the paired ratios of process CPU time (see RatioMain.h). Goal at most 1.3. A liquid
// 10 % slower moves the ratio by a tenth of itself (~0.12): the measured side is all liquid now.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "bench/support/PlayedFrame.h"
#include "bench/support/RatioMain.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/RenderFeature.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"

namespace {

constexpr int kPieces = 400, kStream = 100;
constexpr int kLiquidLayer = 2;
constexpr int kFrame = 150;
// The stream: from the tube's mouth (about -0.3, 0.6) down into the cup (rim at about -2.4).
constexpr float kStreamTop = 0.6f, kStreamBottom = -2.4f, kStreamX = -0.35f;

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
        // The stream is the pieces added last.
        for (int i = 0; i < kStream; ++i) stream_.push_back(pieces_[pieces_.size() - 1 - static_cast<std::size_t>(i)].sprite);
        // Only the liquid draws: the rest of the frame is the same on both sides.
        std::vector<engine::Renderer*> others;
        for (engine::Renderer* r : frame_.Runtime().Tracked<engine::Renderer>())
            if (r->sceneObject().Layer() != kLiquidLayer) others.push_back(r);
        for (engine::Renderer* r : others) r->SetEnabled(false);
        std::vector<engine::Canvas*> canvases;
        for (engine::Canvas* c : frame_.Runtime().Tracked<engine::Canvas>()) canvases.push_back(c);
        for (engine::Canvas* c : canvases) c->SetEnabled(false);
        frame_.Runtime().Step(0);  // the new renderers join
    }
    // Moves the stream one frame on: each piece falls a step, the lowest starting again at the top.
    void Flow() {
        phase_ = std::fmod(phase_ + 0.037f, 1.0f);
        const float span = kStreamTop - kStreamBottom;
        for (std::size_t i = 0; i < stream_.size(); ++i) {
            const float t = std::fmod(phase_ + static_cast<float>(i) / static_cast<float>(stream_.size()), 1.0f);
            const float wobble = 0.06f * std::sin(17.0f * t + static_cast<float>(i));
            stream_[i]->transform().SetPosition({kStreamX + wobble + 0.25f * t, kStreamTop - span * t, 0});
        }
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
    std::vector<engine::SpriteRenderer*> stream_;
    float phase_ = 0;
};

LiquidFrame* g_frame = nullptr;

void Run(benchmark::State& state, bool metaballs) {
    if (!g_frame || !g_frame->Ready()) {
        state.SkipWithError("no level frame with its pieces");
        return;
    }
    g_frame->Use(metaballs);
    for (auto _ : state) {
        g_frame->Flow();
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
