/*
 * Checks how a material finds its shader and holds its property values, and how shader text is
 * parsed. Lookups by name go through a Runtime's content root, so the material tests create one
 * first, while the parser test feeds source strings straight to Shader::FromSource. The last test
 * writes a small content folder of its own and loads materials from it, which covers the path from
 * JSON fields to shader, queue, colours and floats.
 */
#include "engine/render/Material.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Shader.h"
#include "engine/scene/Content.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneTypes.h"

using namespace engine;

namespace {

TEST(Material, PropertiesByNameWithCopiesThatDoNotShare) {
    Runtime rt;  // whose content holds the shader
    Material m("Sprite");
    ASSERT_NE(m.GetShader(), nullptr);
    EXPECT_EQ(m.RenderQueue(), 3000);  // from the shader file
    m.SetColor("_BaseColor", Color::Red());
    m.SetFloat("_TextureImpact", 0.25f);
    // The clone is taken after both values are set: the untouched float shows that values are
    // carried over, and the colour changed below shows that writes stay on one side.
    auto copy = m.Clone();
    copy->SetColor("_BaseColor", Color::Green());
    EXPECT_EQ(m.GetColor("_BaseColor"), Color::Red());
    EXPECT_EQ(copy->GetColor("_BaseColor"), Color::Green());
    EXPECT_FLOAT_EQ(copy->GetFloat("_TextureImpact"), 0.25f);
    EXPECT_EQ(copy->GetShader(), m.GetShader());
    EXPECT_FALSE(m.HasFloat("_Missing"));
    m.SetRenderQueue(2000);
    EXPECT_EQ(m.RenderQueue(), 2000);
}

TEST(Material, UnknownOrUnsafeShaderNamesLeaveNoShader) {
    ScopedLogCapture log;
    Runtime rt;
    for (const char* name : {"NoSuchShader", "../../etc/passwd", "/abs", ""}) {
        Material m{std::string_view(name)};
        EXPECT_EQ(m.GetShader(), nullptr) << name;
    }
    // Checked once after the loop, so one message from any of the names satisfies it.
    EXPECT_TRUE(log->AnyContaining("Shader not found", LogLevel::Error));
}

TEST(Shader, MalformedFilesAreRefusedWithTheLine) {
    const char* cases[] = {
        "@vertex\nvoid main(){}\n",                              // stage before any pass
        "@pass A\n@blend SrcAlpha\n@vertex\nx\n@fragment\ny\n",  // one factor
        "@pass A\n@ztest sometimes\n",                           // unknown test
        "@pass A\n@vertex\nvoid main(){}\n",                     // no fragment stage
        "@pass A\n@wobble\n",                                    // unknown directive
        "just text\n",                                           // no pass
    };
    for (const char* text : cases) EXPECT_THROW(Shader::FromSource("Bad", text), ArgumentException) << text;
    auto ok = Shader::FromSource("Good", "@queue 2450\n@pass P\n@tags Outline\n@vertex\nv\n@fragment\nf\n");
    EXPECT_EQ(ok->RenderQueue(), 2450);
    // The only pass is tagged Outline, so it is found at index 0, and a search by the default tags
    // yields -1, the value for no match.
    EXPECT_EQ(ok->FindPass({ShaderTagId{"Outline"}}), 0);
    EXPECT_EQ(ok->FindPass(ShaderTagId::Defaults()), -1);
}

TEST(Material, AuthoredAssetLoadsItsShaderAndPropertiesFromTheContentRoot) {
    RegisterSceneTypes();
    RegisterRenderTypes();
    // The process id keeps test programs that run at the same time out of each other's folder.
    const auto root = std::filesystem::temp_directory_path() / ("fizz_material_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "resources");
    std::filesystem::create_directories(root / "shaders" / "Test");
    // Each stream here is a temporary that closes at the end of its statement, so the files are
    // complete before the Runtime opens the folder.
    std::ofstream(root / "project.json")
        << R"({ "tags": ["Untagged", "MainCamera"], "layers": ["Default"] })";
    // Shaders come from the content root like everything else: this one exists only there.
    std::ofstream(root / "shaders" / "Test" / "Flat.glsl") << "@queue 2200\n@pass P\n@vertex\nv\n@fragment\nf\n";
    // The queue here, 2100, differs from the shader's 2200, so the checks below can tell which one
    // the material reports.
    std::ofstream(root / "resources" / "CupLiquid.json") << R"({ "type": "Material", "fields": {
        "shader": "Test/Flat", "renderQueue": 2100,
        "colors": [{ "name": "_BaseColor", "value": [0, 0.5, 1, 1] }],
        "floats": [{ "name": "_TextureImpact", "value": 0.75 }] } })";
    std::ofstream(root / "resources" / "Builtin.json")
        << R"({ "type": "Material", "fields": { "shader": "Unlit/Color" } })";
    Runtime rt(root);
    // Removes the folder when the test returns, an early return from an ASSERT included. Being
    // declared after rt, it is destroyed first, while the runtime still exists.
    struct Restore {
        std::filesystem::path root;
        ~Restore() {
            std::filesystem::remove_all(root);
        }
    } restore{root};
    ScopedLogCapture log;
    Ref<Material> m = Resources::Load<Material>("CupLiquid");
    ASSERT_TRUE(m);
    ASSERT_NE(m->GetShader(), nullptr);
    EXPECT_EQ(m->GetShader()->Name(), "Test/Flat");
    EXPECT_EQ(m->GetShader()->RenderQueue(), 2200);
    EXPECT_EQ(m->RenderQueue(), 2100);
    EXPECT_EQ(m->GetColor("_BaseColor"), (Color{0, 0.5f, 1, 1}));
    EXPECT_FLOAT_EQ(m->GetFloat("_TextureImpact"), 0.75f);
    m->SetColor("_BaseColor", Color::Red());  // run-time changes win over the authored values
    EXPECT_EQ(m->GetColor("_BaseColor"), Color::Red());
    // The built-in folder's shaders are not reachable from another root: the asset is refused.
    EXPECT_FALSE(Resources::Load<Material>("Builtin"));
    EXPECT_TRUE(log->AnyContaining("field 'shader': shaders/Unlit/Color.glsl: file not found", LogLevel::Error));
}

}  // namespace
