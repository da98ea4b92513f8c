// Hot reload of what draws: a shader swaps in place and the next frame shows it, a shader that does
// not build keeps the old programs, a material takes its new values in place (its copies follow,
// keeping what was set on them), and the error line shows a file that does not load.
#include <gtest/gtest.h>

#include <filesystem>

#include "RenderFixture.h"
#include "engine/platform/FileWatcher.h"
#include "engine/render/ContentErrorLine.h"
#include "engine/render/Material.h"
#include "engine/render/ShaderReload.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Content.h"
#include "engine/scene/ContentReloader.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneTypes.h"
#include "engine/render/RenderTypes.h"
#include "support/TempFolder.h"

using namespace engine;
using fizz_test::kBlue;
using fizz_test::kGreen;
using fizz_test::kRed;
using fizz_test::Rgba;

namespace {

// A sprite shader in one colour, `body` its fragment's last statement.
std::string PaintShader(const std::string& body) {
    // _MatrixVP and _ObjectToWorld are used but not declared here, so the shader loader has to
    // supply them.
    return "@queue 3000\n@pass Sprite\n@tags Unlit\n@zwrite off\n@ztest lequal\n@vertex\n"
           "layout(location = 0) in vec3 _Position;\n"
           "void main() { gl_Position = _MatrixVP * _ObjectToWorld * vec4(_Position, 1.0); }\n"
           "@fragment\nuniform vec4 _Color;\nout vec4 fragColor;\nvoid main() { " +
           body + " }\n";
}

// Starts red, so that green or white later shows a change. _Gloss is there to be left out of the
// later file, which must then remove it from the material.
const char* kPaint = R"({"type": "Material", "fields": {"shader": "Test/Paint",
    "colors": [{"name": "_Color", "value": [1, 0, 0, 1]}], "floats": [{"name": "_Gloss", "value": 0.25}]}})";

class HotReloadDrawing : public fizz_test::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // Nothing can be drawn or loaded without a display, so the members below stay null.
        if (!display) return;
        RegisterSceneTypes();
        RegisterRenderTypes();
        dir_.Write("project.json", R"({"tags": ["Untagged", "MainCamera"], "layers": ["Default"]})");
        dir_.Write("shaders/Test/Paint.glsl", PaintShader("fragColor = _Color;"));
        dir_.Write("resources/Paint.json", kPaint);
        // The root comes before the load, as "Paint" is looked up below it.
        Content::SetRoot(dir_.Path());
        material_ = Resources::Load<Material>("Paint");
        ASSERT_TRUE(material_);
        sprite_ = SceneObject::Create("Sprite")->AddComponent<SpriteRenderer>();
        sprite_->size = {0.4f, 0.4f};
        sprite_->SetSharedMaterial(material_.Get());
        Frame();
        // Red has to be on screen before a test changes anything; otherwise a later check for red
        // would prove little.
        ASSERT_TRUE(Near(At(50, 100), kRed));
        // Kept to compare addresses: a reload must change this object and not make another.
        shader_ = Shader::Find("Test/Paint");
    }
    // Calls the shader kind directly, so these tests depend neither on the watcher nor on the
    // reloader's timing.
    ReloadResult ReloadShader() { return ShaderReloadKind().reload("shaders/Test/Paint.glsl"); }

    fizz::test::ScratchDir dir_;
    ScopedLogCapture log_;
    Ref<Material> material_;
    SpriteRenderer* sprite_ = nullptr;
    Shader* shader_ = nullptr;
};

TEST_F(HotReloadDrawing, AChangedShaderIsSwappedInPlaceAndTheNextFrameDrawsWithIt) {
    // Ignores _Color, which is still red in the material, so green can come only from the new
    // program.
    dir_.Write("shaders/Test/Paint.glsl", PaintShader("fragColor = vec4(0.0, 1.0, 0.0, 1.0);"));
    EXPECT_EQ(ReloadShader().status, ReloadResult::Status::Reloaded);
    EXPECT_EQ(Shader::Find("Test/Paint"), shader_);
    Frame();
    EXPECT_TRUE(Near(At(50, 100), kGreen));
}

TEST_F(HotReloadDrawing, AShaderThatDoesNotLoadKeepsTheOldProgramsAndSaysWhy) {
    struct Case {
        const char* what;
        std::string text;  // empty: the file is removed
        const char* error;
    };
    const std::vector<Case> cases = {
        {"GLSL the compiler refuses", PaintShader("fragColor = vec4(0.0, 1.0"), "(fragment)"},
        {"a directive the shader format does not know", "@pass P\n@vertx\nv\n@fragment\nf\n",
         "unknown directive @vertx"},
        {"the file removed", "", "shaders/Test/Paint.glsl: file not found"},
    };
    // The cases run on from each other without a good shader in between, so the first program has
    // to outlast three failures in a row.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.text.empty())
            std::filesystem::remove(dir_ / "shaders/Test/Paint.glsl");
        else
            dir_.Write("shaders/Test/Paint.glsl", c.text);
        const ReloadResult result = ReloadShader();
        ASSERT_EQ(result.status, ReloadResult::Status::Failed);
        ASSERT_FALSE(result.errors.empty());
        // rfind at position 0 asks whether the message starts with the path.
        EXPECT_EQ(result.errors.front().rfind("shaders/Test/Paint.glsl: ", 0), 0u) << result.errors.front();
        EXPECT_NE(result.errors.front().find(c.error), std::string::npos) << result.errors.front();
        Frame();
        EXPECT_TRUE(Near(At(50, 100), kRed));
    }
}

TEST_F(HotReloadDrawing, AMaterialTakesItsNewValuesInPlaceAndItsCopiesFollowButKeepTheirOwn) {
    // The copy gets two values the file never names. They must survive, while _Color and _Gloss,
    // which it did not set itself, follow the file.
    std::shared_ptr<Material> copy = material_->Clone();
    copy->SetFloat("_Own", 3);
    copy->SetColor("_Tint", Color(0, 0, 1, 1));
    // _Color turns green, and the floats are gone altogether: a value missing from the new file
    // has to vanish, not keep its old number.
    dir_.Write("resources/Paint.json", R"({"type": "Material", "fields": {"shader": "Test/Paint",
        "colors": [{"name": "_Color", "value": [0, 1, 0, 1]}]}})");
    const ReloadResult result = SceneFilesReloadKind().reload("resources/Paint.json");
    EXPECT_EQ(result.status, ReloadResult::Status::Reloaded);
    EXPECT_FALSE(result.remakeScenes) << "drawing reads the material at every draw";
    EXPECT_EQ(material_->GetColor("_Color"), Color::Green());
    EXPECT_FALSE(material_->HasFloat("_Gloss"));
    EXPECT_EQ(copy->GetColor("_Color"), Color::Green());
    EXPECT_FALSE(copy->HasFloat("_Gloss"));
    EXPECT_EQ(copy->GetFloat("_Own"), 3);
    EXPECT_EQ(copy->GetColor("_Tint"), Color(0, 0, 1, 1));
    // The sprite was given nothing new. It draws green because the material it already holds was
    // changed in place.
    Frame();
    EXPECT_TRUE(Near(At(50, 100), kGreen));
}

TEST_F(HotReloadDrawing, AMaterialsKeywordsChooseTheVariantItDrawsAndFollowAReload) {
    // GREEN and WHITE share one @keywords line, and neither may be on. Each of the three variants
    // paints its own colour, so a pixel tells which one was drawn: green, white, or the material's
    // red.
    dir_.Write("shaders/Test/Paint.glsl",
               "@queue 3000\n@pass Sprite\n@tags Unlit\n@zwrite off\n@ztest lequal\n@keywords GREEN WHITE\n@vertex\n"
               "layout(location = 0) in vec3 _Position;\n"
               "void main() { gl_Position = _MatrixVP * _ObjectToWorld * vec4(_Position, 1.0); }\n"
               "@fragment\nuniform vec4 _Color;\nout vec4 fragColor;\nvoid main() {\n"
               "#if defined(GREEN)\nfragColor = vec4(0.0, 1.0, 0.0, 1.0);\n"
               "#elif defined(WHITE)\nfragColor = vec4(1.0);\n"
               "#else\nfragColor = _Color;\n#endif\n}\n");
    // The shader must declare the keywords before a material file turns one on.
    ASSERT_EQ(ReloadShader().status, ReloadResult::Status::Reloaded);
    const Rgba kWhite{255, 255, 255, 255};
    // Writes the material with the given JSON list of keywords and reloads it. _Color stays red
    // throughout, so only the keywords change what is drawn.
    const auto reloadMaterial = [&](const char* keywords) {
        dir_.Write("resources/Paint.json", std::string(R"({"type": "Material", "fields": {"shader": "Test/Paint",
            "keywords": )") + keywords + R"(, "colors": [{"name": "_Color", "value": [1, 0, 0, 1]}]}})");
        ASSERT_EQ(SceneFilesReloadKind().reload("resources/Paint.json").status, ReloadResult::Status::Reloaded);
    };
    reloadMaterial(R"(["GREEN"])");
    EXPECT_TRUE(material_->IsKeywordEnabled("GREEN"));
    Frame();
    EXPECT_TRUE(Near(At(50, 100), kGreen));

    // A copy follows the file's keywords until code sets its own.
    auto* other = SceneObject::Create("Other")->AddComponent<SpriteRenderer>();
    // Covers x from 0.3 to 0.4 while the first sprite ends at 0.2, so each can be checked at a
    // pixel of its own.
    other->transform().SetPosition({0.35f, 0, 0});
    other->size = {0.1f, 0.1f};
    other->SetSharedMaterial(material_.Get());
    // GetMaterial gives this sprite a copy of its own, so the keyword calls below leave the shared
    // material alone.
    Material* copy = other->GetMaterial();
    reloadMaterial("[]");
    EXPECT_FALSE(copy->IsKeywordEnabled("GREEN"));
    // From here on the copy has keywords of its own, and the file's GREEN must no longer reach it.
    copy->EnableKeyword("WHITE");
    reloadMaterial(R"(["GREEN"])");
    Frame();
    EXPECT_TRUE(Near(At(50, 100), kGreen));
    EXPECT_TRUE(Near(At(85, 100), kWhite));
    // Leaves the copy with an empty set of its own, which is not the same as following the file
    // again: the shared material is green at this point and the copy draws red.
    copy->DisableKeyword("WHITE");
    Frame();
    EXPECT_TRUE(Near(At(85, 100), kRed)) << "the copy's own keywords are none, whatever the file says";
    EXPECT_TRUE(Near(At(50, 100), kGreen));
    // No keyword, GREEN and WHITE. The reloads and switches above must not have added more.
    EXPECT_EQ(shader_->VariantCount(0), 3);
}

TEST_F(HotReloadDrawing, ValidatingAMaterialNamesAKeywordItsShaderDoesNotDeclare) {
    // The fixture's shader has no @keywords line, so any keyword is unknown to it.
    Material m("Test/Paint");
    m.keywords = {"GREEN"};
    // Cleared so that only what OnValidate logs is counted.
    log_->Clear();
    m.OnValidate();
    EXPECT_TRUE(log_->AnyContaining("keywords: shader Test/Paint declares no keyword \"GREEN\"", LogLevel::Error));
    m.keywords = {};
    log_->Clear();
    m.OnValidate();
    EXPECT_TRUE(log_->Lines().empty());
    // Asking about, or turning off, a keyword no shader has named takes none of the 32 bits.
    m.DisableKeyword("NEVER_DECLARED");
    EXPECT_FALSE(m.IsKeywordEnabled("NEVER_DECLARED"));
    EXPECT_EQ(Shader::KnownKeywordBit("NEVER_DECLARED"), 0u);
}

// The reloader's errors as a window shows them: a red banner along the bottom, gone once the file loads.
class ScriptedWatcher : public FileWatcher {
public:
    // Reports nothing by itself, so a file is reloaded only when the test asks for it.
    std::vector<std::string> TakeChanges() override { return {}; }
    bool Idle() override { return true; }
    const std::filesystem::path& Folder() const override { return folder_; }

private:
    std::filesystem::path folder_;
};

TEST_F(HotReloadDrawing, TheErrorLineShowsWhileAFileDoesNotLoad) {
    // The reloader takes ownership of the watcher, and the runtime keeps the reloader; the test
    // holds just a reference.
    auto& reloader = runtime->Install<ContentReloader>(std::make_unique<ScriptedWatcher>());
    reloader.AddKind(ShaderReloadKind());
    SceneObject::Create("Errors")->AddComponent<ContentErrorLine>();
    // The blue background shows through at 8%: 0.08 * 255 is about 20 of the 34 in the blue
    // channel.
    const Rgba banner{141, 14, 34, 255};  // the banner's red, 92% over the blue background

    // A pass without any stages, which the shader format refuses.
    dir_.Write("shaders/Test/Paint.glsl", "@pass P\n");
    reloader.Reload({"shaders/Test/Paint.glsl"});
    Frame();  // taken in
    Frame();  // drawn
    EXPECT_NE(ContentErrorLine::Text(reloader).find("shaders/Test/Paint.glsl: Shader Test/Paint line 1"),
              std::string::npos)
        << ContentErrorLine::Text(reloader);
    // Two pixels from the bottom, inside the banner. The tolerance of 16 allows for rounding in
    // the blend.
    EXPECT_TRUE(Near(At(50, 2), banner, 16));
    EXPECT_TRUE(Near(At(50, 100), kRed));  // the old shader still draws

    dir_.Write("shaders/Test/Paint.glsl", PaintShader("fragColor = _Color;"));
    reloader.Reload({"shaders/Test/Paint.glsl"});
    Frame();
    Frame();
    EXPECT_EQ(ContentErrorLine::Text(reloader), "");
    // With the banner gone the plain background is back at the same pixel.
    EXPECT_TRUE(Near(At(50, 2), kBlue));
}

}  // namespace
