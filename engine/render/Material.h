#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/math/Color.h"
#include "engine/render/Shader.h"
#include "engine/scene/DataAsset.h"

namespace engine {

class Texture;

struct MaterialColor {
    std::string name;
    Color value;
};
struct MaterialFloat {
    std::string name;
    float value = 0;
};

// A shader, the keywords of its variant, and its named colour, float and texture properties.
// Authored as a data asset (content/assets/...json: "shader", "renderQueue", "keywords", "colors",
// "floats") or made in code.
class Material : public DataAsset {
public:
    Material() = default;
    explicit Material(Shader* shader);
    // By shader name (see Shader::Find); an unknown name leaves the material without a shader.
    explicit Material(std::string_view shaderName);
    static std::shared_ptr<Material> Create(std::string_view shaderName) {
        return std::make_shared<Material>(shaderName);
    }
    // The current run's default material of the renderer kind `Role` (what one without a material
    // of its own draws with): made from `shaderName` and `renderQueue` (-1: the shader's) on first
    // use, and again once its shader is gone; gone with the runtime.
    template <class Role>
    static Material* RunDefault(std::string_view shaderName, int renderQueue = -1);
    // A copy with the same shader and properties (a renderer's own material). It follows what a
    // reload changes in the original, except what was set on the copy itself.
    std::shared_ptr<Material> Clone() const;

    Shader* GetShader() const;
    void SetShader(Shader* s) {
        shader_ = s;
        own_.shader = true;
    }
    // The queue set on the material, else the shader's.
    int RenderQueue() const;
    void SetRenderQueue(int queue) {
        renderQueue = queue;
        own_.queue = true;
    }

    // Keywords choose the shader's variant (its @keywords, #defined when on), so that what differs
    // between two materials of one shader is compiled out of each instead of branched on per pixel.
    // They add to what the renderer asks for; a keyword the shader does not declare does nothing.
    void EnableKeyword(std::string_view name);
    void DisableKeyword(std::string_view name);
    bool IsKeywordEnabled(std::string_view name) const;
    std::uint32_t KeywordBits() const;  // Shader::KeywordBit bits

    void SetColor(std::string_view name, Color c) { SetColor(Shader::PropertyToID(name), c); }
    void SetColor(int id, Color c);
    Color GetColor(std::string_view name) const;
    void SetFloat(std::string_view name, float v) { SetFloat(Shader::PropertyToID(name), v); }
    void SetFloat(int id, float v);
    float GetFloat(std::string_view name) const;
    void SetTexture(std::string_view name, Texture* t);
    void SetTexture(int id, Texture* t);
    Texture* GetTexture(std::string_view name) const;
    bool HasColor(std::string_view name) const { return FindColor(Shader::PropertyToID(name)) != nullptr; }
    bool HasFloat(std::string_view name) const { return FindFloat(Shader::PropertyToID(name)) != nullptr; }

    // For binding.
    const Color* FindColor(int id) const;
    const float* FindFloat(int id) const;
    Texture* FindTexture(int id) const;

    // Drawing reads the material at every draw: taken in again in place, it reaches every renderer.
    void OnReloaded() override;
    bool ReadAtEveryUse() const override { return true; }
    // Everything about the material a draw reads, into a digest of what a frame draws.
    void AddTo(FrameDigest& digest) const;
    // Reports an authored keyword that no pass of the shader declares.
    void OnValidate() override;

    // Authored fields.
    std::string shader;  // shader name
    std::int32_t renderQueue = -1;
    std::vector<std::string> keywords;
    std::vector<MaterialColor> colors;
    std::vector<MaterialFloat> floats;

private:
    void ApplyAuthored() const;
    // A copy takes in what a reload changed in its original.
    void Follow() const;
    // A shader of the content cache goes with its runtime or content root; GetShader then finds
    // the one of that name again.
    mutable Ref<Shader> shader_;
    mutable bool authoredApplied_ = false;
    mutable std::unordered_map<int, Color> colors_;
    mutable std::unordered_map<int, float> floats_;
    mutable std::uint32_t keywordBits_ = 0;
    std::unordered_map<int, Ref<Texture>> textures_;
    std::uint32_t revision_ = 0;  // reloads taken in
    // A copy's original, its revision as last followed, and what was set on the copy itself.
    Ref<Material> source_;
    mutable std::uint32_t sourceRevision_ = 0;
    struct Own {
        bool shader = false, queue = false, keywords = false;
        std::unordered_set<int> colors, floats;
    } own_;
};

namespace detail {
template <class Role>
struct RunDefaultMaterial {
    std::shared_ptr<Material> material;
};
}  // namespace detail

template <class Role>
Material* Material::RunDefault(std::string_view shaderName, int renderQueue) {
    std::shared_ptr<Material>& m = CurrentState<detail::RunDefaultMaterial<Role>>().material;
    if (!m || !m->GetShader()) {
        m = Create(shaderName);
        if (renderQueue >= 0) m->SetRenderQueue(renderQueue);
    }
    return m.get();
}

}  // namespace engine
