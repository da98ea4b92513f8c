#pragma once
// Scenes for the liquid's and the glass's looks: the real content (its pipeline, materials and
// shaders), copied once per test program so that a test can add a scene of its own beside it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/RenderFixture.h"
#include "engine/render/RenderObjects.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/Content.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneTypes.h"
#include "liquid/RenderFeatureTypes.h"

namespace fizz_test {

inline const std::filesystem::path& ContentCopy() {
    namespace fs = std::filesystem;
    // Gone when the program ends: every test runs in a program of its own, and a copy left behind by
    // each would fill the temporary folder.
    struct Copy {
        fs::path root = fs::temp_directory_path() / ("fizz-liquid-" + std::to_string(::getpid()));
        Copy() {
            fs::remove_all(root);
            fs::copy(FIZZ_CONTENT_DIR, root, fs::copy_options::recursive);
        }
        ~Copy() {
            std::error_code ignored;
            fs::remove_all(root, ignored);
        }
    };
    static const Copy copy;
    return copy.root;
}

// A sprite object as the level files write it.
inline std::string SpriteJson(const std::string& name, float x, float y, float z, float w, float h,
                              const std::string& material, const std::string& extra = "") {
    std::ostringstream o;
    o << R"({"name": ")" << name << R"(", )" << extra << R"("transform": {"position": [)" << x << ", " << y
      << ", " << z << R"(]}, "components": [{"type": "SpriteRenderer", "fields": {"size": [)" << w << ", "
      << h << R"(], "material": ")" << material << R"("}}]})";
    return o.str();
}

// RenderTest on the content copy (its runtime's content root): 100 x 200 pixels, 100 pixels a metre.
class ContentRenderTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        if (!display) return;
        engine::RegisterSceneTypes();
        engine::RegisterRenderTypes();
        RegisterRenderFeatureTypes();
        engine::Content::SetRoot(ContentCopy());
    }
    // Loads a scene of these objects (JSON, as the scene files write them).
    engine::Scene* Scene(const std::vector<std::string>& objects) {
        std::string all;
        for (const std::string& o : objects) all += (all.empty() ? "" : ",\n") + o;
        std::ofstream(ContentCopy() / "scenes" / "LookTest.json") << R"({"objects": [)" << all << "]}";
        engine::Scene* scene = engine::SceneManager::LoadSceneNow("LookTest");
        EXPECT_NE(scene, nullptr);
        return scene;
    }
    // Looks down at the origin from above, as the level cameras do.
    void LookDownAt(float degrees) {
        const float a = degrees * 3.14159265f / 180;
        cameraObject->transform().SetPosition({0, 10 * std::sin(a), -10 * std::cos(a)});
        cameraObject->transform().SetEulerAngles({degrees, 0, 0});
    }
    // The pixel drawn at a world point (rounded to the pixel it falls in).
    Rgba PixelAt(engine::Vector3 world) const {
        const engine::Vector3 s = camera->WorldToScreenPoint(world);
        return At(std::clamp(static_cast<int>(s.x), 0, display->DrawableWidth() - 1),
                  std::clamp(static_cast<int>(s.y), 0, display->DrawableHeight() - 1));
    }
    static bool IsBackground(Rgba p) { return Near(p, kBlue, 10); }
};

}  // namespace fizz_test
