#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/core/Object.h"
#include "engine/render/RenderingTypes.h"

namespace engine {

class Texture;
class Material;

// One program of a shader file, with its tag and fixed-function state. A pass that declares
// keywords is compiled once per combination of them that is drawn with (each one #defined), so
// that a draw runs only the code it needs.
struct ShaderPass {
    std::string name;
    ShaderTagId tag = ShaderTagId::Unlit();
    RenderState state;
    std::string vertexSource, fragmentSource;
    std::vector<std::string> keywords;  // declared by @keywords
    std::uint32_t keywordMask = 0;      // their bits (Shader::KeywordBit)
    struct Uniform {
        int location = -1;
        unsigned type = 0;
        int propertyId = -1;
        int unit = -1;     // samplers
        int builtin = 0;   // which engine uniform, 0 for material and global properties
    };
    // GL programs, made on first use of each keyword combination.
    struct Variant {
        std::uint32_t keywords = 0;
        unsigned program = 0;
        std::uint32_t generation = 0;
        bool failed = false;
        std::vector<Uniform> uniforms;
    };
    std::vector<Variant> variants;
};

// A shader loaded by name from shaders/<name>.glsl under the content root ("Sprite",
// "Hidden/BlitToDepth"), kept in the content cache.
// A file holds one or more passes:
//   @queue 3000                 render queue of materials made from it (optional)
//   @pass Name                  starts a pass
//   @tags Unlit                 its pass tag
//   @blend SrcAlpha OneMinusSrcAlpha | off
//   @zwrite on|off   @ztest less|lequal|always|...   @cull off|back|front
//   @keywords PICTURE ROUNDED   variants of the pass, chosen per draw (see Bind)
//   @vertex  ... GLSL ...   @fragment  ... GLSL ...
// "#version 330 core" and the engine's uniforms (_ObjectToWorld, _MatrixV, _MatrixVP, _ScreenParams,
// _Time) are put in front of each stage.
class FrameDigest;

class Shader : public Object {
public:
    ~Shader() override;

    // Cached; nullptr (and an error logged once per content root) when missing or invalid.
    static Shader* Find(std::string_view name);
    // Why that name gives no shader ("" when it does): for checking authored names before use.
    static std::string Problem(std::string_view name);
    // Parses a shader from text (tests, built-ins). Throws ArgumentException on malformed text.
    static std::unique_ptr<Shader> FromSource(std::string name, std::string_view text);
    // Its file changed: the passes of `text` replace the old ones in place, so that every material and
    // renderer holding the shader draws with them at once. With a GL context every program the old
    // passes had made is built from the new ones first. Malformed text or a program that does not
    // build changes nothing: false, with the parser's or the compiler's words in `error`.
    bool Reload(std::string_view text, std::string& error);
    // Reloads taken in so far: what a frame drew with the shader may look different since.
    std::uint32_t Revision() const { return revision_; }

    static int PropertyToID(std::string_view name);
    static const std::string& IdToName(int id);

    // Global properties of the current run, read by every shader whose material does not set them.
    static void SetGlobalTexture(int id, Texture* texture);
    static void SetGlobalTexture(std::string_view name, Texture* texture) {
        SetGlobalTexture(PropertyToID(name), texture);
    }
    static Texture* GetGlobalTexture(int id);
    static void SetGlobalFloat(int id, float value);
    static void SetGlobalColor(int id, Color value);
    // The colour a pass reads for property `id`: the material's, else the global one, else white.
    static Color ColorFor(const Material* material, int id);
    static void ClearGlobals();
    // Whether any program built so far reads the clock (_Time): then no two frames draw alike.
    static bool AnyReadsTime();
    // The global properties, into a digest of what a frame draws.
    static void AddGlobalsTo(FrameDigest& digest);

    int RenderQueue() const { return queue_; }
    int PassCount() const { return static_cast<int>(passes_.size()); }
    ShaderPass& Pass(int index) { return passes_.at(static_cast<std::size_t>(index)); }
    // Index of the first pass with one of `tags`, or -1.
    int FindPass(const std::vector<ShaderTagId>& tags) const;

    // Makes pass `index` current with `material`'s properties (nullptr: defaults and globals only),
    // in the variant of the `keywords` bits and the material's that the pass declares (others are
    // ignored). False when the
    // program cannot be built.
    bool Bind(int index, const Material* material, const Matrix4x4& objectToWorld, std::uint32_t keywords = 0);

    // The bit of a keyword name, the same in every shader (at most 32 names in a program); 0 once
    // the names are used up (logged).
    static std::uint32_t KeywordBit(std::string_view name);
    // The bit of a keyword name already given one, else 0 (a question that takes no bit).
    static std::uint32_t KnownKeywordBit(std::string_view name);
    // Programs compiled so far for pass `index` (statistics for tests).
    int VariantCount(int index) const;

private:
    static std::shared_ptr<Shader> Load(std::string_view name, std::string& error);

    int queue_ = engine::RenderQueue::Geometry;
    std::vector<ShaderPass> passes_;
    std::uint32_t revision_ = 0;
};

// Per-view values the engine's uniforms take, set by the pipeline for each camera and target.
struct ShaderFrameState {
    Matrix4x4 view, viewProjection;
    float screenWidth = 1, screenHeight = 1;
    float time = 0;
    // Per draw: the texture bound as "_MainTex" ahead of the material's (sprites, blit sources).
    Texture* mainTexture = nullptr;
    static ShaderFrameState& Current();
};

}  // namespace engine
