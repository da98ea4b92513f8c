/*
 * Checks that cached shaders and sprites belong to the current content root and to the runtime
 * that loaded them. The fixture writes two folders holding the same names with different contents,
 * so a value read back tells which folder it came from. One test switches the root within a
 * runtime, another ends the runtime while references are still held. The last gives names that
 * could lead out of the content folder and expects them to be refused.
 */
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/scene/Content.h"
#include "support/TempFolder.h"

using namespace engine;

namespace {

// Two content folders with a shader and a sprite of the same names that differ.
struct TwoRoots : ::testing::Test {
    fizz::test::ScratchDir a, b;
    ScopedLogCapture log;

    TwoRoots() {
        WriteRoot(a, 2001, 1, 1);
        WriteRoot(b, 2002, 2, 3);
    }

    static void WriteRoot(const fizz::test::ScratchDir& dir, int queue, int width, int height) {
        // The stages hold only "v" and "f", which is not GLSL: finding a shader and reading its
        // queue must work without compiling it.
        dir.Write("shaders/Test/Tint.glsl",
                  "@queue " + std::to_string(queue) + "\n@pass P\n@vertex\nv\n@fragment\nf\n");
        std::vector<unsigned char> pixels(static_cast<std::size_t>(width * height * 4), 255);
        // Creates the sprites folder, which stbi_write_png does not do; the image then replaces
        // the empty file.
        dir.Write("sprites/Dot.png", "");
        stbi_write_png((dir / "sprites/Dot.png").c_str(), width, height, 4, pixels.data(), width * 4);
    }
};

TEST_F(TwoRoots, ShadersAndSpritesComeFromTheCurrentRoot) {
    Runtime rt;
    Content::SetRoot(a.Path());
    ASSERT_NE(Shader::Find("Test/Tint"), nullptr) << (log->Lines().empty() ? "" : log->Lines()[0].text);
    EXPECT_EQ(Shader::Find("Test/Tint")->RenderQueue(), 2001);
    ASSERT_NE(Texture::LoadSprite("Dot"), nullptr);
    EXPECT_EQ(Texture::LoadSprite("Dot")->Width(), 1);

    // The names are already loaded from the first folder, so a cache that ignored the root would
    // answer with queue 2001.
    Content::SetRoot(b.Path());
    ASSERT_NE(Shader::Find("Test/Tint"), nullptr);
    EXPECT_EQ(Shader::Find("Test/Tint")->RenderQueue(), 2002);
    ASSERT_NE(Texture::LoadSprite("Dot"), nullptr);
    EXPECT_EQ(Texture::LoadSprite("Dot")->Height(), 3);
    // The shipped shaders are not looked for elsewhere.
    EXPECT_EQ(Shader::Find("Sprite"), nullptr);
    EXPECT_EQ(Shader::Find("Sprite"), nullptr);
    EXPECT_EQ(log->Count("Shader not found: \"Sprite\" (shaders/Sprite.glsl: file not found in " + b.Path().string() + ")"), 1)
        << "a miss is logged once";
}

TEST_F(TwoRoots, ARuntimeKeepsItsOwnShadersAndSprites) {
    // Declared outside the block so that they are still there when its runtime ends, and can show
    // that they have become empty.
    Ref<Shader> first;
    Ref<Texture> firstSprite;
    {
        Runtime one(a.Path());
        first = Shader::Find("Test/Tint");
        firstSprite = Texture::LoadSprite("Dot");
        ASSERT_TRUE(first && firstSprite);
    }
    EXPECT_FALSE(first) << "a shader outlived the runtime that loaded it";
    EXPECT_FALSE(firstSprite);
    Runtime two(a.Path());
    EXPECT_NE(Shader::Find("Test/Tint"), nullptr);
}

TEST(ContentNames, UnsafeShaderAndSpriteNamesAreRefused) {
    Runtime rt;
    // The length of 15 keeps what follows the zero byte. Without it the string would end at
    // "Sprite", which is a good name.
    for (const std::string& name : {std::string("../Sprite"), std::string("/etc/passwd"),
                                   std::string("Sprite\0/../../x", 15), std::string("C:Sprite")}) {
        EXPECT_NE(Shader::Problem(name), "") << name;
        EXPECT_NE(Texture::SpriteProblem(name), "") << name;
    }
    EXPECT_EQ(Shader::Problem(std::string("Sprite\0x", 8)), "\"Sprite\\x00x\" is not a shader name");
    EXPECT_EQ(Shader::Problem("Sprite"), "");
}

}  // namespace
