/*
 * Turns text shader files into OpenGL programs and binds them for drawing. FromSource parses text
 * into passes without touching GL; Bind then picks a pass's keyword variant, has BuildProgram
 * compile it on first need, and feeds its uniforms from ShaderFrameState, the material and the
 * run's globals. Property ids and keyword bits come from process-wide tables shared by all
 * shaders, while global values belong to the current run. A program is valid only for the
 * GraphicsDevice generation it was built in, so variants record that number. The frame state must
 * be filled before Bind, which copies it into the uniforms at once.
 */
#include "engine/render/Shader.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <sstream>
#include <unordered_map>

#include "engine/core/ContentService.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Display.h"
#include "engine/render/FrameDigest.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

// The two tables are inverses: an id is the name's index in `names`, and `ids` maps the name back.
// Entries are never removed, so an id stays good for the life of the process and can be kept in
// static variables.
struct PropertyNames {
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names;
};
PropertyNames& Names() {
    static PropertyNames n;
    return n;
}

// Set by a run's passes for its shaders: the run's, so that none of one run's values reach the next.
struct Globals {
    std::unordered_map<int, Ref<Texture>> textures;
    std::unordered_map<int, float> floats;
    std::unordered_map<int, Color> colors;
};
Globals& GlobalProps() {
    return CurrentState<Globals>();
}

// Set once a program that reads the clock is built: from then on every frame may differ.
bool g_readsTime = false;

// Shaders are content like any other file: "Sprite" is shaders/Sprite.glsl under the content root.
std::string ShaderFile(std::string_view name) {
    return "shaders/" + std::string(name) + ".glsl";
}

// Every stage gets these declarations, whether it uses them or not. The closing #line restarts the
// numbering, so a compile error counts lines from the start of the stage's own source and not from
// the text put in front of it.
const char* kEngineUniforms =
    "uniform mat4 _ObjectToWorld;\n"
    "uniform mat4 _MatrixV;\n"
    "uniform mat4 _MatrixVP;\n"
    "uniform vec4 _ScreenParams;\n"
    "uniform vec4 _Time;\n"
    "#line 1\n";

// kNone must stay 0: it is the default of ShaderPass::Uniform::builtin and sends a uniform to the
// material and global lookup in Bind.
enum Builtin : int { kNone = 0, kObjectToWorld, kMatrixV, kMatrixVP, kScreenParams, kTime };

int BuiltinOf(const std::string& n) {
    if (n == "_ObjectToWorld") return kObjectToWorld;
    if (n == "_MatrixV") return kMatrixV;
    if (n == "_MatrixVP") return kMatrixVP;
    if (n == "_ScreenParams") return kScreenParams;
    if (n == "_Time") return kTime;
    return kNone;
}

// A keyword's position in this list is its bit number, so names may be appended but not reordered
// or removed: compiled variants and pass masks hold the bits.
struct KeywordNames {
    std::vector<std::string> names;
};
KeywordNames& Keywords() {
    static KeywordNames k;
    return k;
}

// Names must match exactly, case included; anything else throws ArgumentException, which Load and
// Reload turn into an error text.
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

// Returns the GL shader object, which the caller must delete, or 0 on failure. A failed object is
// deleted here.
unsigned Compile(GLenum stage, const std::string& defines, const std::string& source, const std::string& what,
                 std::string& error) {
    unsigned s = glCreateShader(stage);
    // The order matters: the prelude leads because GLSL wants its #version line ahead of other
    // code, and the keyword #defines must precede the source whose #if tests read them.
    std::string full = std::string(Display::ShaderPrelude()) + defines + kEngineUniforms + source;
    const char* src = full.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        // An earlier message is kept. BuildProgram compiles both stages with the same `error`, so
        // when both fail the vertex stage's log is the one reported.
        if (error.empty()) error = "Shader " + what + ": " + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// False with the compiler's or linker's words in `error`.
bool BuildProgram(const ShaderPass& p, ShaderPass::Variant& v, const std::string& shaderName, std::string& error) {
    // The variant may be left over from an earlier GL context, so its old uniform locations must
    // go too. The generation is recorded before compiling so that a failure is remembered for this
    // context as well: Bind then does not compile the same broken source at each draw, yet tries
    // again once the generation changes.
    v.program = 0;
    v.uniforms.clear();
    v.generation = GraphicsDevice::Generation();
    std::string defines, shown;
    // Walks the pass's own keywords, so bits the pass does not declare define nothing. With
    // PICTURE at bit 1 and ROUNDED at bit 2, `keywords` = 2 defines ROUNDED alone and error
    // messages show "(ROUNDED)".
    for (const std::string& k : p.keywords)
        if (v.keywords & Shader::KeywordBit(k)) {
            defines += "#define " + k + " 1\n";
            shown += " " + k;
        }
    const std::string what = shaderName + " pass " + p.name + (shown.empty() ? "" : " (" + shown.substr(1) + ")");
    unsigned vs = Compile(GL_VERTEX_SHADER, defines, p.vertexSource, what + " (vertex)", error);
    unsigned fs = Compile(GL_FRAGMENT_SHADER, defines, p.fragmentSource, what + " (fragment)", error);
    // One stage may have compiled although the other did not, so whichever exists is deleted
    // before giving up.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        v.failed = true;
        return false;
    }
    unsigned prog = glCreateProgram();
    glAttachShader(prog, vs);
    glAttachShader(prog, fs);
    glLinkProgram(prog);
    // Linking is done, so the shader objects are no longer needed. GL only marks them while they
    // are attached and frees them together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(prog, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(prog, sizeof log, nullptr, log);
        error = "Shader " + what + ": " + log;
        glDeleteProgram(prog);
        v.failed = true;
        return false;
    }
    v.program = prog;
    GLint count = 0;
    glGetProgramiv(prog, GL_ACTIVE_UNIFORMS, &count);
    int unit = 0;
    // glUniform1i acts on the current program, so this one has to be made current before its
    // samplers are given their units. It is still current on return.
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
        u.builtin = BuiltinOf(name);
        // The linker lists active uniforms only. Each stage declares _Time through
        // kEngineUniforms, but a program whose code never uses it does not show it here and so
        // does not set the flag.
        if (u.builtin == kTime) g_readsTime = true;
        if (type == GL_SAMPLER_2D) {
            // Units are handed out in the order samplers are listed: the first gets 0, the second
            // 1. The program keeps the assignment, so Bind has only textures to bind to those
            // units.
            u.unit = unit++;
            glUniform1i(u.location, u.unit);
        }
        v.uniforms.push_back(u);
    }
    return true;
}

}  // namespace

// Looks the name up or registers it under the next free index, so asking about an unknown name
// adds it for good. The first name gets 0, which leaves -1 free to mean no property.
int Shader::PropertyToID(std::string_view name) {
    auto& n = Names();
    auto it = n.ids.find(std::string(name));
    if (it != n.ids.end()) return it->second;
    int id = static_cast<int>(n.names.size());
    n.names.emplace_back(name);
    n.ids.emplace(std::string(name), id);
    return id;
}

// An id never handed out gives the empty string. The reference points into the table, so copy the
// name if new properties may be registered while it is in use.
const std::string& Shader::IdToName(int id) {
    static const std::string empty;
    auto& n = Names();
    if (id < 0 || id >= static_cast<int>(n.names.size())) return empty;
    return n.names[static_cast<std::size_t>(id)];
}

// A null texture removes the entry instead of storing null, so GetGlobalTexture returns nullptr
// and Bind falls back to white.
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

Color Shader::ColorFor(const Material* material, int id) {
    if (const Color* c = material ? material->FindColor(id) : nullptr) return *c;
    const auto& colors = GlobalProps().colors;
    const auto it = colors.find(id);
    return it != colors.end() ? it->second : Color::White();
}
void Shader::ClearGlobals() {
    GlobalProps() = Globals{};
}

bool Shader::AnyReadsTime() {
    return g_readsTime;
}

void Shader::AddGlobalsTo(FrameDigest& digest) {
    const Globals& g = GlobalProps();
    const auto same = [](const auto& v) { return v; };
    digest.Entries(g.textures, [](const Ref<Texture>& t) { return static_cast<const Texture*>(t.Get()); });
    digest.Entries(g.floats, same);
    digest.Entries(g.colors, same);
}

// Reads line by line: a line with '@' in its first column is a directive, others are appended to
// the stage that is open. Lines outside a stage are dropped, which leaves room for notes between
// directives. No GL call is made, so parsing works without a context; programs come later from
// Bind or Reload.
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
            // Guards the directives that write through `pass`, which is null until the first
            // @pass. fail throws, so code after this call can rely on the pointer.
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
                // Taken anew for each pass, because growing the vector may move the earlier passes
                // and leave an old pointer dangling. An unnamed pass is named by its index: the
                // second one in the file becomes "1". No stage is open until @vertex or @fragment.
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
                else if (args.size() == 2 || args.size() == 4) {
                    pass->state.blend.enabled = true;
                    pass->state.blend.src = ParseBlend(args[0]);
                    pass->state.blend.dst = ParseBlend(args[1]);
                    // With two factors alpha uses the same ones as colour. With four, as in
                    // "SrcAlpha OneMinusSrcAlpha One Zero", the first pair blends red, green and
                    // blue and the second pair alpha.
                    pass->state.blend.separateAlpha = args.size() == 4;
                    if (args.size() == 4) {
                        pass->state.blend.srcAlpha = ParseBlend(args[2]);
                        pass->state.blend.dstAlpha = ParseBlend(args[3]);
                    }
                } else
                    fail("@blend takes two factors, four (colour, then alpha) or off");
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
            } else if (key == "keywords") {
                needPass();
                if (args.empty()) fail("@keywords takes at least one name");
                for (const std::string& k : args) {
                    // Registering the keyword here settles its bit before any program is built;
                    // BuildProgram later looks up the same bit by name. A zero bit could not
                    // select a variant, so running out of bits rejects the shader.
                    const std::uint32_t bit = KeywordBit(k);
                    if (!bit) fail("too many keywords");
                    pass->keywords.push_back(k);
                    pass->keywordMask |= bit;
                }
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
    // These checks need the whole text, so the line number they report is that of the last line
    // read.
    if (shader->passes_.empty()) fail("no @pass");
    for (auto& p : shader->passes_)
        if (p.vertexSource.empty() || p.fragmentSource.empty()) fail("pass " + p.name + " lacks a stage");
    return shader;
}

// Everything is built in `fresh` and swapped in at the end, so each early return leaves this
// shader as it was. Without a GL context only the parsing is checked, and Bind compiles the
// programs later.
bool Shader::Reload(std::string_view text, std::string& error) {
    std::unique_ptr<Shader> fresh;
    try {
        fresh = FromSource(Name(), text);
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    if (GraphicsDevice::Available()) {
        for (ShaderPass& pass : fresh->passes_) {
            // The variants drawn so far are the ones drawn next; a pass not drawn yet is built plain.
            std::vector<std::uint32_t> wanted;
            for (const ShaderPass& old : passes_)
                if (old.name == pass.name)
                    for (const auto& v : old.variants)
                        if (v.program && v.generation == GraphicsDevice::Generation())
                            wanted.push_back(v.keywords & pass.keywordMask);
            if (wanted.empty()) wanted.push_back(0);
            std::sort(wanted.begin(), wanted.end());
            wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
            for (std::uint32_t keywords : wanted) {
                pass.variants.emplace_back();
                pass.variants.back().keywords = keywords;
                // What was built so far goes with `fresh`.
                if (!BuildProgram(pass, pass.variants.back(), Name(), error)) return false;
            }
        }
    }
    // Swapping the contents keeps this object's address, so pointers held by materials stay valid.
    std::swap(passes_, fresh->passes_);
    queue_ = fresh->queue_;
    ++revision_;
    return true;  // the old programs go with `fresh`
}

// Returns the cached shader or reads, parses and stores it. Failures are reported in `error` but
// neither logged nor cached here; Find does both, and Problem passes the text on.
std::shared_ptr<Shader> Shader::Load(std::string_view name, std::string& error) {
    ContentService& content = ContentService::Current();
    const std::string file = ShaderFile(name);
    if (auto cached = content.Find<Shader>(file)) return cached;
    // An empty name needs its own test, since it would give the path "shaders/.glsl".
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

// The lookup has three outcomes: a cached shader, a recorded miss (the key is there but holds
// null), or a name not tried yet, which is loaded now. The cache shares ownership, so the raw
// pointer outlives the local shared_ptr.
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
        // A null entry marks the miss, so later calls return early without reading the file or
        // logging again. Names that do not form a safe path are not recorded.
        if (ContentService::IsSafeRelativePath(file)) content.Store<Shader>(file, nullptr);
    }
    return shader.get();
}

// Does not log or record a miss, but a shader that loads is cached, so a later Find gets it
// without reading the file again.
std::string Shader::Problem(std::string_view name) {
    std::string error;
    return Load(name, error) ? std::string() : error;
}

Shader::~Shader() {
    // The programs belong to the context they were made in; a later context never had them.
    if (!GraphicsDevice::Available()) return;
    for (const auto& p : passes_)
        for (const auto& v : p.variants)
            if (v.program && v.generation == GraphicsDevice::Generation()) glDeleteProgram(v.program);
}

// The name at index i has bit 1 << i, so the third keyword registered gives 4.
std::uint32_t Shader::KnownKeywordBit(std::string_view name) {
    const auto& k = Keywords().names;
    for (std::size_t i = 0; i < k.size(); ++i)
        if (k[i] == name) return 1u << i;
    return 0;
}

std::uint32_t Shader::KeywordBit(std::string_view name) {
    if (const std::uint32_t known = KnownKeywordBit(name)) return known;
    auto& k = Keywords().names;
    // Bits live in a 32-bit mask; a 33rd name would need a shift by 32, which is undefined.
    if (k.size() >= 32) {
        Log::Error("Shader keyword " + std::string(name) + ": no bit left (32 keywords are in use)");
        return 0;
    }
    k.emplace_back(name);
    return 1u << (k.size() - 1);
}

int Shader::VariantCount(int index) const {
    if (index < 0 || index >= PassCount()) return 0;
    int n = 0;
    // A variant whose build failed stays in the list with program 0 and is not counted.
    for (const auto& v : passes_[static_cast<std::size_t>(index)].variants) n += v.program ? 1 : 0;
    return n;
}

// Pass order decides, not tag order: for tags {Unlit, Forward} and a file whose passes are tagged
// Forward, then Unlit, the result is 0.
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

// Selects or creates the variant, builds it if this context has no program for it, then writes the
// uniforms. A false return means the requested pass was not made ready, so the caller must not
// draw with it.
bool Shader::Bind(int index, const Material* material, const Matrix4x4& objectToWorld, std::uint32_t keywords) {
    if (index < 0 || index >= PassCount() || !GraphicsDevice::Available()) return false;
    ShaderPass& p = passes_[static_cast<std::size_t>(index)];
    // Draw and material bits are joined, then cut to the pass's own. Draw bits 5 and material bits
    // 2 make 7; a mask of 3 leaves 3. Without the mask, keywords foreign to the pass would compile
    // identical programs again.
    if (material) keywords |= material->KeywordBits();
    keywords &= p.keywordMask;
    ShaderPass::Variant* v = nullptr;
    for (auto& candidate : p.variants)
        if (candidate.keywords == keywords) v = &candidate;
    if (!v) {
        p.variants.emplace_back();
        v = &p.variants.back();
        v->keywords = keywords;
    }
    // The old program name means nothing in the new context, so it is forgotten without a delete
    // call. A past failure is forgiven too, as the new context may compile the source.
    if (v->generation != GraphicsDevice::Generation()) {
        v->program = 0;
        v->failed = false;
    }
    if (!v->program) {
        // The failure was logged when it happened; later draws fail quietly.
        if (v->failed) return false;
        std::string error;
        if (!BuildProgram(p, *v, Name(), error)) {
            Log::Error(error);
            return false;
        }
    }
    glUseProgram(v->program);
    const auto& fs = ShaderFrameState::Current();
    const auto& g = GlobalProps();
    // Uniform values persist in a program between draws, so defaults are written as well;
    // otherwise a property missing from this material would keep the value of the previous one.
    for (const auto& u : v->uniforms) {
        switch (u.builtin) {
            case kObjectToWorld:
                glUniformMatrix4fv(u.location, 1, GL_FALSE, objectToWorld.m);
                continue;
            case kMatrixV:
                glUniformMatrix4fv(u.location, 1, GL_FALSE, fs.view.m);
                continue;
            case kMatrixVP:
                glUniformMatrix4fv(u.location, 1, GL_FALSE, fs.viewProjection.m);
                continue;
            case kScreenParams:
                // The last two components are 1 plus the size of a pixel: a width of 800 gives
                // 1.00125 in z.
                glUniform4f(u.location, fs.screenWidth, fs.screenHeight, 1.0f + 1.0f / fs.screenWidth,
                            1.0f + 1.0f / fs.screenHeight);
                continue;
            case kTime:
                // Time at several speeds: 10 gives (0.5, 10, 20, 30).
                glUniform4f(u.location, fs.time / 20, fs.time, fs.time * 2, fs.time * 3);
                continue;
            default:
                break;
        }
        if (u.type == GL_SAMPLER_2D) {
            static const int mainTex = PropertyToID("_MainTex");
            // The per-draw texture wins for _MainTex; after it come the material's, the global one
            // and white, which leaves a colour multiplied by it unchanged.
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
            const Color v = ColorFor(material, u.propertyId);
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
    // Puts unit 0 back as the active one, since the loop may end on a higher unit and later
    // glBindTexture calls act on whichever is active.
    glActiveTexture(GL_TEXTURE0);
    return true;
}

}  // namespace engine
