/*
 * Keeps a material's shader, keywords and property values, taking authored data in lazily and
 * letting copies follow reloads of their original. Colour, float and keyword access goes through
 * ApplyAuthored, which first calls Follow, so both kinds of pending change arrive before a value
 * is read or set. Setters also note in own_ what was set here, and Follow leaves those entries
 * alone. The revision counter raised by OnReloaded is what tells a copy that its original changed.
 */
#include "engine/render/Material.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/FrameDigest.h"
#include "engine/render/Texture.h"

namespace engine {

Material::Material(Shader* s) : shader_(s), authoredApplied_(true) {
    // The name is kept so that GetShader can look the shader up again once the handle is empty.
    if (s) shader = s->Name();
}

Material::Material(std::string_view shaderName) : shader(shaderName), authoredApplied_(true) {
    shader_ = Shader::Find(shaderName);
    SetName(std::string(shaderName));
}

// Authored values arrive after construction, so they are taken in on first use.
void Material::ApplyAuthored() const {
    Follow();
    if (authoredApplied_) return;
    authoredApplied_ = true;
    // try_emplace keeps an entry that is already there, so the first of two authored values with
    // one name wins.
    for (const auto& c : colors) colors_.try_emplace(Shader::PropertyToID(c.name), c.value);
    for (const auto& f : floats) floats_.try_emplace(Shader::PropertyToID(f.name), f.value);
    if (!own_.keywords)
        for (const auto& k : keywords) keywordBits_ |= Shader::KeywordBit(k);
}

std::shared_ptr<Material> Material::Clone() const {
    ApplyAuthored();
    auto m = std::make_shared<Material>(GetShader());
    m->SetName(Name() + " (Instance)");
    // Written to the field directly, because SetRenderQueue would mark the queue as the copy's own
    // and stop it following the original.
    m->renderQueue = renderQueue;
    m->colors_ = colors_;
    m->floats_ = floats_;
    m->keywordBits_ = keywordBits_;
    m->textures_ = textures_;
    m->source_ = Ref<Material>(const_cast<Material*>(this));
    m->sourceRevision_ = revision_;
    return m;
}

void Material::OnReloaded() {
    // What code set on the shared material goes with the old values: the file says what it is.
    authoredApplied_ = false;
    colors_.clear();
    floats_.clear();
    keywordBits_ = 0;
    // With the handle empty, GetShader looks up the name that the reload put in the shader field.
    shader_.Reset();
    own_ = Own{};
    ++revision_;
}

// Merges a changed original into this copy. If the copy holds A=1 and its own B=5, and the
// original now holds B=3 and C=4, then A is erased, B stays 5 and C becomes 4. Textures are not
// merged. Without an original, or at an unchanged revision, nothing happens.
void Material::Follow() const {
    const Material* source = source_.Get();
    if (!source || source->revision_ == sourceRevision_) return;
    sourceRevision_ = source->revision_;
    // A reload empties the original's maps until its authored values are taken in, so that must
    // come before the merge.
    source->ApplyAuthored();
    auto take = [](auto& mine, const auto& theirs, const std::unordered_set<int>& own) {
        std::erase_if(mine, [&](const auto& entry) { return !own.count(entry.first) && !theirs.count(entry.first); });
        for (const auto& [id, value] : theirs)
            if (!own.count(id)) mine[id] = value;
    };
    take(colors_, source->colors_, own_.colors);
    take(floats_, source->floats_, own_.floats);
    if (!own_.shader) shader_ = source->GetShader();
    if (!own_.queue) const_cast<Material*>(this)->renderQueue = source->renderQueue;
    if (!own_.keywords) keywordBits_ = source->keywordBits_;
}

void Material::AddTo(FrameDigest& digest) const {
    Shader* shader = GetShader();
    digest.Value(shader);
    digest.Value(shader ? shader->Revision() : 0u);  // a shader swapped in place draws otherwise
    digest.Value(RenderQueue());
    digest.Value(KeywordBits());
    const auto same = [](const auto& v) { return v; };
    digest.Entries(colors_, same);
    digest.Entries(floats_, same);
    digest.Entries(textures_, [](const Ref<Texture>& t) { return static_cast<const Texture*>(t.Get()); });
}

void Material::OnValidate() {
    Shader* s = GetShader();
    if (!s) return;
    for (const std::string& k : keywords) {
        bool declared = false;
        for (int i = 0; i < s->PassCount() && !declared; ++i) {
            const auto& names = s->Pass(i).keywords;
            // One pass that lists the keyword is enough.
            declared = std::find(names.begin(), names.end(), k) != names.end();
        }
        if (!declared) Log::Error("keywords: shader " + s->Name() + " declares no keyword \"" + k + "\"");
    }
}

void Material::EnableKeyword(std::string_view name) {
    ApplyAuthored();
    keywordBits_ |= Shader::KeywordBit(name);
    // Keywords are owned as a whole set: after one change here, Follow no longer takes any from
    // the original.
    own_.keywords = true;
}
void Material::DisableKeyword(std::string_view name) {
    ApplyAuthored();
    keywordBits_ &= ~Shader::KnownKeywordBit(name);
    own_.keywords = true;
}
bool Material::IsKeywordEnabled(std::string_view name) const {
    const std::uint32_t bit = Shader::KnownKeywordBit(name);
    // A zero bit means the name has no known keyword, which counts as off.
    return bit && (KeywordBits() & bit);
}
std::uint32_t Material::KeywordBits() const {
    ApplyAuthored();
    return keywordBits_;
}

Shader* Material::GetShader() const {
    ApplyAuthored();
    // A lookup that finds nothing leaves the handle empty, so the next call tries again.
    if (!shader_ && !shader.empty()) shader_ = Shader::Find(shader);
    return shader_.Get();
}

int Material::RenderQueue() const {
    if (renderQueue >= 0) return renderQueue;
    Shader* s = GetShader();
    // The qualifier is needed because the member function RenderQueue hides the namespace's name
    // here.
    return s ? s->RenderQueue() : engine::RenderQueue::Geometry;
}

void Material::SetColor(int id, Color c) {
    ApplyAuthored();
    colors_[id] = c;
    own_.colors.insert(id);
}
void Material::SetFloat(int id, float v) {
    ApplyAuthored();
    floats_[id] = v;
    own_.floats.insert(id);
}

Color Material::GetColor(std::string_view name) const {
    const Color* c = FindColor(Shader::PropertyToID(name));
    // A missing colour reads as clear and a missing float as 0; HasColor and HasFloat tell a
    // missing value from a stored one.
    return c ? *c : Color::Clear();
}

float Material::GetFloat(std::string_view name) const {
    const float* f = FindFloat(Shader::PropertyToID(name));
    return f ? *f : 0.0f;
}

void Material::SetTexture(std::string_view name, Texture* t) {
    SetTexture(Shader::PropertyToID(name), t);
}
void Material::SetTexture(int id, Texture* t) {
    textures_[id] = Ref<Texture>(t);
}
Texture* Material::GetTexture(std::string_view name) const {
    return FindTexture(Shader::PropertyToID(name));
}

// The pointer refers into the map and lasts until the entry is erased, which a reload can do.
const Color* Material::FindColor(int id) const {
    ApplyAuthored();
    auto it = colors_.find(id);
    return it == colors_.end() ? nullptr : &it->second;
}
const float* Material::FindFloat(int id) const {
    ApplyAuthored();
    auto it = floats_.find(id);
    return it == floats_.end() ? nullptr : &it->second;
}
Texture* Material::FindTexture(int id) const {
    auto it = textures_.find(id);
    return it == textures_.end() ? nullptr : it->second.Get();
}

}  // namespace engine
