#include "engine/render/Shader.h"

#include <epoxy/gl.h>

#include <sstream>
#include <unordered_map>

#include "engine/core/ContentService.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

struct PropertyNames {
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names;
};
PropertyNames& Names() {
    static PropertyNames n;
    return n;
}

struct Globals {
    std::unordered_map<int, Ref<Texture>> textures;
    std::unordered_map<int, float> floats;
    std::unordered_map<int, Color> colors;
};
Globals& GlobalProps() {
    static Globals g;
    return g;
}

// Shaders are content like any other file: "Sprite" is shaders/Sprite.glsl under the content root.
std::string ShaderFile(std::string_view name) {
    return "shaders/" + std::string(name) + ".glsl";
}

const char* kPrelude =
    "#version 330 core\n"
    "uniform mat4 _ObjectToWorld;\n"
    "uniform mat4 _MatrixV;\n"
    "uniform mat4 _MatrixVP;\n"
    "uniform vec4 _ScreenParams;\n"
    "uniform vec4 _Time;\n"
    "#line 1\n";

enum class Builtin { None, ObjectToWorld, MatrixV, MatrixVP, ScreenParams, Time };

Builtin BuiltinOf(const std::string& n) {
    if (n == "_ObjectToWorld") return Builtin::ObjectToWorld;
    if (n == "_MatrixV") return Builtin::MatrixV;
    if (n == "_MatrixVP") return Builtin::MatrixVP;
    if (n == "_ScreenParams") return Builtin::ScreenParams;
    if (n == "_Time") return Builtin::Time;
    return Builtin::None;
}

BlendFactor ParseBlend(const std::string& s) {
    static const std::unordered_map<std::string, BlendFactor> m = {
        {"Zero", BlendFactor::Zero},         {"One", BlendFactor::One},
        {"SrcAlpha", BlendFactor::SrcAlpha}, {"OneMinusSrcAlpha", BlendFactor::OneMinusSrcAlpha},
        {"DstAlpha", BlendFactor::DstAlpha}, {"OneMinusDstAlpha", BlendFactor::OneMinusDstAlpha},
        {"SrcColor", BlendFactor::SrcColor}, {"DstColor", BlendFactor::DstColor}};
    auto it = m.find(s);
    if (it == m.end()) throw ArgumentException("unknown blend factor " + s);
    return it->second;
}

CompareFunction ParseCompare(const std::string& s) {
    static const std::unordered_map<std::string, CompareFunction> m = {
        {"never", CompareFunction::Never},         {"less", CompareFunction::Less},
        {"equal", CompareFunction::Equal},         {"lequal", CompareFunction::LessEqual},
        {"greater", CompareFunction::Greater},     {"notequal", CompareFunction::NotEqual},
        {"gequal", CompareFunction::GreaterEqual}, {"always", CompareFunction::Always}};
    auto it = m.find(s);
    if (it == m.end()) throw ArgumentException("unknown depth test " + s);
    return it->second;
}

unsigned Compile(GLenum stage, const std::string& source, const std::string& what) {
    unsigned s = glCreateShader(stage);
    std::string full = std::string(kPrelude) + source;
    const char* src = full.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::Error("Shader " + what + ": " + log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

bool BuildProgram(ShaderPass& p, const std::string& shaderName) {
    p.program = 0;
    p.uniforms.clear();
    p.generation = GraphicsDevice::Generation();
    const std::string what = shaderName + " pass " + p.name;
    unsigned vs = Compile(GL_VERTEX_SHADER, p.vertexSource, what + " (vertex)");
    unsigned fs = Compile(GL_FRAGMENT_SHADER, p.fragmentSource, what + " (fragment)");
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        p.failed = true;
        return false;
    }
    unsigned prog = glCreateProgram();
    glAttachShader(prog, vs);
    glAttachShader(prog, fs);
    glLinkProgram(prog);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(prog, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(prog, sizeof log, nullptr, log);
        Log::Error("Shader " + what + ": " + log);
        glDeleteProgram(prog);
        p.failed = true;
        return false;
    }
    p.program = prog;
    GLint count = 0;
    glGetProgramiv(prog, GL_ACTIVE_UNIFORMS, &count);
    int unit = 0;
    glUseProgram(prog);
    for (GLint i = 0; i < count; ++i) {
        char name[256] = {};
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(prog, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type, name);
        ShaderPass::Uniform u;
        u.location = glGetUniformLocation(prog, name);
        u.type = type;
        u.propertyId = Shader::PropertyToID(name);
        if (type == GL_SAMPLER_2D) {
            u.unit = unit++;
            glUniform1i(u.location, u.unit);
        }
        p.uniforms.push_back(u);
    }
    return true;
}

}  // namespace

int Shader::PropertyToID(std::string_view name) {
    auto& n = Names();
    auto it = n.ids.find(std::string(name));
    if (it != n.ids.end()) return it->second;
    int id = static_cast<int>(n.names.size());
    n.names.emplace_back(name);
    n.ids.emplace(std::string(name), id);
    return id;
}

const std::string& Shader::IdToName(int id) {
    static const std::string empty;
    auto& n = Names();
    if (id < 0 || id >= static_cast<int>(n.names.size())) return empty;
    return n.names[static_cast<std::size_t>(id)];
}

void Shader::SetGlobalTexture(int id, Texture* texture) {
    if (texture)
        GlobalProps().textures[id] = Ref<Texture>(texture);
    else
        GlobalProps().textures.erase(id);
}
Texture* Shader::GetGlobalTexture(int id) {
    auto& t = GlobalProps().textures;
    auto it = t.find(id);
    return it == t.end() ? nullptr : it->second.Get();
}
void Shader::SetGlobalFloat(int id, float value) {
    GlobalProps().floats[id] = value;
}
void Shader::SetGlobalColor(int id, Color value) {
    GlobalProps().colors[id] = value;
}
void Shader::ClearGlobals() {
    GlobalProps() = Globals{};
}

std::unique_ptr<Shader> Shader::FromSource(std::string name, std::string_view text) {
    auto shader = std::make_unique<Shader>();
    shader->SetName(name);
    std::istringstream in{std::string(text)};
    std::string line;
    enum class Section { None, Vertex, Fragment } section = Section::None;
    ShaderPass* pass = nullptr;
    int lineNo = 0;
    auto fail = [&](const std::string& why) {
        throw ArgumentException("Shader " + name + " line " + std::to_string(lineNo) + ": " + why);
    };
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line[0] == '@') {
            std::istringstream words(line.substr(1));
            std::string key;
            words >> key;
            std::vector<std::string> args;
            for (std::string a; words >> a;) args.push_back(a);
            auto needPass = [&] {
                if (!pass) fail("@" + key + " before any @pass");
            };
            if (key == "queue") {
                if (args.size() != 1) fail("@queue takes one number");
                try {
                    shader->queue_ = std::stoi(args[0]);
                } catch (const std::exception&) {
                    fail("@queue takes one number");
                }
            } else if (key == "pass") {
                shader->passes_.emplace_back();
                pass = &shader->passes_.back();
                pass->name = args.empty() ? std::to_string(shader->passes_.size() - 1) : args[0];
                section = Section::None;
            } else if (key == "tags") {
                needPass();
                if (args.size() != 1) fail("@tags takes one tag");
                pass->tag = ShaderTagId{args[0]};
            } else if (key == "blend") {
                needPass();
                if (args.size() == 1 && args[0] == "off")
                    pass->state.blend.enabled = false;
                else if (args.size() == 2) {
                    pass->state.blend.enabled = true;
                    pass->state.blend.src = ParseBlend(args[0]);
                    pass->state.blend.dst = ParseBlend(args[1]);
                } else
                    fail("@blend takes two factors or off");
            } else if (key == "zwrite") {
                needPass();
                if (args.size() != 1 || (args[0] != "on" && args[0] != "off"))
                    fail("@zwrite takes on or off");
                pass->state.depth.writeEnabled = args[0] == "on";
            } else if (key == "ztest") {
                needPass();
                if (args.size() != 1) fail("@ztest takes one function");
                pass->state.depth.compare = ParseCompare(args[0]);
            } else if (key == "colormask") {
                needPass();
                pass->state.blend.writeColor = !(args.size() == 1 && args[0] == "0");
            } else if (key == "cull") {
                needPass();
                if (args.size() != 1) fail("@cull takes off, back or front");
                pass->state.cull = args[0] == "back"    ? CullMode::Back
                                   : args[0] == "front" ? CullMode::Front
                                                        : CullMode::Off;
            } else if (key == "vertex") {
                needPass();
                section = Section::Vertex;
            } else if (key == "fragment") {
                needPass();
                section = Section::Fragment;
            } else {
                fail("unknown directive @" + key);
            }
            continue;
        }
        if (section == Section::Vertex)
            pass->vertexSource += line + "\n";
        else if (section == Section::Fragment)
            pass->fragmentSource += line + "\n";
    }
    if (shader->passes_.empty()) fail("no @pass");
    for (auto& p : shader->passes_)
        if (p.vertexSource.empty() || p.fragmentSource.empty()) fail("pass " + p.name + " lacks a stage");
    return shader;
}

std::shared_ptr<Shader> Shader::Load(std::string_view name, std::string& error) {
    ContentService& content = ContentService::Current();
    const std::string file = ShaderFile(name);
    if (auto cached = content.Find<Shader>(file)) return cached;
    if (name.empty() || !ContentService::IsSafeRelativePath(file)) {
        const std::string shown = ContentService::Printable(name);
        error = "\"" + shown + "\" is not a shader name";
        return nullptr;
    }
    std::optional<std::string> source = content.ReadText(file, error);
    if (!source) return nullptr;
    try {
        std::shared_ptr<Shader> shader = FromSource(std::string(name), *source);
        content.Store(file, shader);
        return shader;
    } catch (const std::exception& e) {
        error = std::string(e.what()) + " (" + file + ")";
        return nullptr;
    }
}

Shader* Shader::Find(std::string_view name) {
    ContentService& content = ContentService::Current();
    const std::string file = ShaderFile(name);
    if (auto cached = content.Find<Shader>(file)) return cached.get();
    if (content.Contains(file)) return nullptr;  // a miss, logged once per content root
    std::string error;
    std::shared_ptr<Shader> shader = Load(name, error);
    if (!shader) {
        const std::string shown = ContentService::Printable(name);
        Log::Error("Shader not found: \"" + shown + "\" (" + error + ")");
        if (ContentService::IsSafeRelativePath(file)) content.Store<Shader>(file, nullptr);
    }
    return shader.get();
}

std::string Shader::Problem(std::string_view name) {
    std::string error;
    return Load(name, error) ? std::string() : error;
}

Shader::~Shader() {
    // The programs belong to the context they were made in; a later context never had them.
    if (!GraphicsDevice::Available()) return;
    for (const auto& p : passes_)
        if (p.program && p.generation == GraphicsDevice::Generation()) glDeleteProgram(p.program);
}

int Shader::FindPass(const std::vector<ShaderTagId>& tags) const {
    for (std::size_t i = 0; i < passes_.size(); ++i)
        for (const auto& t : tags)
            if (passes_[i].tag == t) return static_cast<int>(i);
    return -1;
}

ShaderFrameState& ShaderFrameState::Current() {
    static ShaderFrameState s;
    return s;
}

bool Shader::Bind(int index, const Material* material, const Matrix4x4& objectToWorld) {
    if (index < 0 || index >= PassCount() || !GraphicsDevice::Available()) return false;
    ShaderPass& p = passes_[static_cast<std::size_t>(index)];
    if (p.generation != GraphicsDevice::Generation()) {
        p.program = 0;
        p.failed = false;
    }
    if (!p.program) {
        if (p.failed) return false;
        if (!BuildProgram(p, Name())) return false;
    }
    glUseProgram(p.program);
    const auto& fs = ShaderFrameState::Current();
    const auto& g = GlobalProps();
    for (const auto& u : p.uniforms) {
        switch (BuiltinOf(IdToName(u.propertyId))) {
            case Builtin::ObjectToWorld:
                glUniformMatrix4fv(u.location, 1, GL_FALSE, objectToWorld.m);
                continue;
            case Builtin::MatrixV:
                glUniformMatrix4fv(u.location, 1, GL_FALSE, fs.view.m);
                continue;
            case Builtin::MatrixVP:
                glUniformMatrix4fv(u.location, 1, GL_FALSE, fs.viewProjection.m);
                continue;
            case Builtin::ScreenParams:
                glUniform4f(u.location, fs.screenWidth, fs.screenHeight, 1.0f + 1.0f / fs.screenWidth,
                            1.0f + 1.0f / fs.screenHeight);
                continue;
            case Builtin::Time:
                glUniform4f(u.location, fs.time / 20, fs.time, fs.time * 2, fs.time * 3);
                continue;
            case Builtin::None:
                break;
        }
        if (u.type == GL_SAMPLER_2D) {
            static const int mainTex = PropertyToID("_MainTex");
            Texture* t = u.propertyId == mainTex ? fs.mainTexture : nullptr;
            if (!t && material) t = material->FindTexture(u.propertyId);
            if (!t) {
                auto it = g.textures.find(u.propertyId);
                if (it != g.textures.end()) t = it->second.Get();
            }
            if (!t) t = &GraphicsDevice::WhiteTexture();
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u.unit));
            glBindTexture(GL_TEXTURE_2D, t->Handle());
        } else if (u.type == GL_FLOAT_VEC4) {
            const Color* c = material ? material->FindColor(u.propertyId) : nullptr;
            if (!c) {
                auto it = g.colors.find(u.propertyId);
                if (it != g.colors.end()) c = &it->second;
            }
            Color v = c ? *c : Color::White();
            glUniform4f(u.location, v.r, v.g, v.b, v.a);
        } else if (u.type == GL_FLOAT) {
            const float* f = material ? material->FindFloat(u.propertyId) : nullptr;
            if (!f) {
                auto it = g.floats.find(u.propertyId);
                if (it != g.floats.end()) f = &it->second;
            }
            glUniform1f(u.location, f ? *f : 0.0f);
        }
    }
    glActiveTexture(GL_TEXTURE0);
    return true;
}

}  // namespace engine
