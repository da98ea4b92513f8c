/*
 * Turns JSON controller and clip documents into checked assets, and reports malformed content with
 * an exception that names the file and field. Loading by name builds a path, checks it and asks
 * the content service's cache; only on a miss is the file read, parsed and stored. Parsing from
 * text enters the same document parsers but leaves its own result out of the cache. References
 * between parameters, states and transitions are resolved from names to indices during the parse,
 * and a state's clip is loaded while its controller is still being built.
 */
#include "engine/anim/AnimationLibrary.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/core/ContentService.h"
#include "engine/core/JsonText.h"

namespace engine {

using nlohmann::json;

// The four words match the spellings the controller parser accepts for a parameter's type, and
// they appear in its condition errors, so both places should change together.
std::string_view ToString(AnimationParameterType type) {
    switch (type) {
        case AnimationParameterType::Float:
            return "float";
        case AnimationParameterType::Int:
            return "int";
        case AnimationParameterType::Bool:
            return "bool";
        case AnimationParameterType::Trigger:
            return "trigger";
    }
    // Reached only by a value outside the enum, such as one made by a cast.
    return "?";
}

// Linear search for an exact, case-sensitive name. The parser also calls it on the half-built
// asset, where it sees just the states added so far; that is how duplicates are caught.
int AnimationControllerAsset::FindState(std::string_view stateName) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

// Conditions keep the index returned here, so reordering or removing parameters after parsing
// would make them point at the wrong one.
int AnimationControllerAsset::FindParameter(std::string_view parameterName) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == parameterName) return static_cast<int>(i);
    return -1;
}

namespace {

// Where we are in a document, for messages: "file: states[2].clip: ...".
struct Ctx {
    // Held by reference: the file name must outlive this context and those derived from it.
    const std::string& file;
    std::string field;

    // Returns a new context and leaves this one unchanged, so sibling fields can start from the
    // same parent. From an empty root, adding "states", index 2 and "clip" gives states[2].clip;
    // the empty root adds no leading dot.
    Ctx At(std::string_view key) const {
        return {file, field.empty() ? std::string(key) : field + "." + std::string(key)};
    }
    Ctx At(std::size_t index) const { return {file, field + "[" + std::to_string(index) + "]"}; }
    // Does not return, so code after a failed check can rely on the condition without an else
    // branch.
    [[noreturn]] void Fail(const std::string& what) const {
        throw AnimationFormatException(file + ": " + (field.empty() ? "" : field + ": ") + what);
    }
};

// The phrases carry their own article so that they read well after "found" in type errors.
std::string_view KindOf(const json& j) {
    switch (j.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::object:
            return "an object";
        case json::value_t::array:
            return "an array";
        case json::value_t::string:
            return "a text";
        case json::value_t::boolean:
            return "true or false";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
        case json::value_t::number_float:
            return "a number";
        default:
            return "a value";
    }
}

// Refuses unknown keys as well as non-objects, so a misspelt optional field is reported instead of
// silently ignored. A new field in the format must also be added to the caller's list. Returns its
// argument so the check can wrap an expression.
const json& Object(const json& j, const Ctx& c, std::initializer_list<std::string_view> allowed) {
    if (!j.is_object()) c.Fail("expected an object, found " + std::string(KindOf(j)));
    for (const auto& [key, value] : j.items()) {
        (void)value;
        if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) c.At(key).Fail("unknown field");
    }
    return j;
}

// Null means the key is absent. A key present with a JSON null gives a valid pointer, which the
// typed readers then reject; exitTime is the one field whose caller accepts that null. The pointer
// is into the document and must not outlive it.
const json* Optional(const json& object, std::string_view key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// The error carries the path of the absent key itself, not just of the object that lacks it.
const json& Required(const json& object, const Ctx& c, std::string_view key) {
    auto it = object.find(key);
    if (it == object.end()) c.At(key).Fail("missing");
    return *it;
}

// The range is tested as a double before narrowing, because the largest float is about 3.4e38 and
// a bigger value would not fit. Whole JSON numbers are accepted too, so 2 reads as 2.0.
float Number(const json& j, const Ctx& c) {
    if (!j.is_number()) c.Fail("expected a number, found " + std::string(KindOf(j)));
    double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > 3.0e38) c.Fail("number out of range");
    return static_cast<float>(d);
}

// The JSON number must be written as an integer: 3 passes, 3.0 is refused. It is read as 64 bits
// before the range test, so 3000000000 is reported as out of range rather than wrapped to a
// negative number.
std::int32_t Integer(const json& j, const Ctx& c) {
    if (!j.is_number_integer()) c.Fail("expected a whole number, found " + std::string(KindOf(j)));
    auto v = j.get<std::int64_t>();
    if (v < INT32_MIN || v > INT32_MAX) c.Fail("whole number out of range");
    return static_cast<std::int32_t>(v);
}

bool Boolean(const json& j, const Ctx& c) {
    if (!j.is_boolean()) c.Fail("expected true or false, found " + std::string(KindOf(j)));
    return j.get<bool>();
}

// The reference points into the document, so it is good only while that JSON value lives; callers
// that keep the text copy it.
const std::string& Text(const json& j, const Ctx& c) {
    if (!j.is_string()) c.Fail("expected a text, found " + std::string(KindOf(j)));
    return j.get_ref<const std::string&>();
}

const json& Array(const json& j, const Ctx& c) {
    if (!j.is_array()) c.Fail("expected an array, found " + std::string(KindOf(j)));
    return j;
}

// Syntax errors leave as the same exception type as content errors, so a caller needs just one
// handler for both.
json ParseJson(std::string_view text, const std::string& file) {
    JsonTextError error;
    std::optional<json> doc = ParseJsonText(text, error);
    if (!doc) throw AnimationFormatException(file + ": " + error.Describe());
    return std::move(*doc);
}

// This path is both the file that is read and the key under which the parsed controller is cached.
std::string ControllerFile(std::string_view name) {
    return "animations/" + std::string(name) + ".controller.json";
}

std::string ClipFile(std::string_view name) {
    return "animations/" + std::string(name) + ".clip.json";
}

// ---- clips ----

enum class Interp { Linear, Smooth, Flat, Constant };

// Works in two passes, because an automatic tangent can depend on the key that follows. A
// four-element key keeps its own tangents whatever the interpolation; the mode fills in just the
// two-element keys, so one curve can mix both kinds.
AnimationCurve ParseKeys(const json& keys, const Ctx& c, Interp interp) {
    Array(keys, c);
    if (keys.empty()) c.Fail("a curve needs at least one key");
    struct Raw {
        Keyframe key;
        bool explicitTangents;
    };
    std::vector<Raw> raw;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        Ctx kc = c.At(i);
        const json& k = keys[i];
        if (!k.is_array() || (k.size() != 2 && k.size() != 4))
            kc.Fail("expected [time, value] or [time, value, inTangent, outTangent]");
        // The empty braces matter: they make explicitTangents false, and it is set only for
        // four-element keys.
        Raw r{};
        r.key.time = Number(k[0], kc.At(0));
        // true becomes 1 and false 0, so on/off values can be authored as such.
        r.key.value = k[1].is_boolean() ? (k[1].get<bool>() ? 1.0f : 0.0f) : Number(k[1], kc.At(1));
        if (k.size() == 4) {
            r.key.inTangent = Number(k[2], kc.At(2));
            r.key.outTangent = Number(k[3], kc.At(3));
            r.explicitTangents = true;
        }
        if (r.key.time < 0) kc.At(0).Fail("times start at 0");
        // Equal times are allowed, which lets two keys give a sudden jump in value at one moment.
        if (!raw.empty() && r.key.time < raw.back().key.time) kc.At(0).Fail("keys must be in time order");
        raw.push_back(r);
    }
    // Change in value per unit of time between two keys. Keys (1, 2) and (3, 8) give (8 - 2) / (3
    // - 1) = 3. Keys that share a time give 0, which avoids dividing by zero.
    auto slope = [&](std::size_t a, std::size_t b) {
        float span = raw[b].key.time - raw[a].key.time;
        return span > 0 ? (raw[b].key.value - raw[a].key.value) / span : 0.0f;
    };
    std::vector<Keyframe> out;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        Keyframe k = raw[i].key;
        if (!raw[i].explicitTangents) {
            bool first = i == 0, last = i + 1 == raw.size();
            switch (interp) {
                // Each side takes the slope of its own neighbouring segment. With keys (0, 0), (1,
                // 2) and (3, 2), the middle key gets an in-tangent of 2 and an out-tangent of 0.
                // The outer sides of the end keys have no neighbour and get 0.
                case Interp::Linear:
                    k.inTangent = first ? 0 : slope(i - 1, i);
                    k.outTangent = last ? 0 : slope(i, i + 1);
                    break;
                // Both sides share the slope from the previous key to the next, so the curve has
                // no corner at the key. The same three keys give the middle one (2 - 0) / (3 - 0),
                // about 0.67; the first and last keys are flat.
                case Interp::Smooth:
                    k.inTangent = k.outTangent = (first || last) ? 0.0f : slope(i - 1, i + 1);
                    break;
                case Interp::Flat:
                    k.inTangent = k.outTangent = 0;
                    break;
                // Number refuses infinite values, so an authored four-element key cannot produce
                // these tangents; they come only from this mode.
                case Interp::Constant:
                    k.inTangent = k.outTangent = INFINITY;
                    break;
            }
        }
        out.push_back(k);
    }
    return AnimationCurve(std::move(out));
}

// Without a "length" field the clip lasts until its latest key or event: a last key at 1.5 and an
// event at 2 give 2. An authored length replaces that and is not compared with it, so it may be
// shorter than the content.
AnimationClip ParseClipJson(const json& doc, const std::string& file, std::string name) {
    Ctx root{file, ""};
    Object(doc, root, {"length", "loop", "curves", "events"});
    AnimationClip clip;
    clip.name = std::move(name);
    float lastTime = 0;
    if (const json* curves = Optional(doc, "curves")) {
        Ctx cc = root.At("curves");
        Array(*curves, cc);
        for (std::size_t i = 0; i < curves->size(); ++i) {
            Ctx c = cc.At(i);
            const json& j =
                Object((*curves)[i], c, {"path", "component", "property", "interpolation", "keys"});
            AnimationClipCurve curve;
            if (const json* p = Optional(j, "path")) curve.path = Text(*p, c.At("path"));
            curve.component = Text(Required(j, c, "component"), c.At("component"));
            curve.property = Text(Required(j, c, "property"), c.At("property"));
            if (curve.component.empty()) c.At("component").Fail("empty");
            if (curve.property.empty()) c.At("property").Fail("empty");
            Interp interp = Interp::Linear;
            if (const json* in = Optional(j, "interpolation")) {
                const std::string& s = Text(*in, c.At("interpolation"));
                if (s == "linear")
                    interp = Interp::Linear;
                else if (s == "smooth")
                    interp = Interp::Smooth;
                else if (s == "flat")
                    interp = Interp::Flat;
                else if (s == "constant")
                    interp = Interp::Constant;
                else
                    c.At("interpolation").Fail("\"" + s + "\" is not one of linear, smooth, flat, constant");
            }
            curve.curve = ParseKeys(Required(j, c, "keys"), c.At("keys"), interp);
            // ParseKeys has refused empty lists and times out of order, so a last key exists and
            // is the latest of its curve.
            lastTime = std::max(lastTime, curve.curve.Keys().back().time);
            clip.curves.push_back(std::move(curve));
        }
    }
    if (const json* events = Optional(doc, "events")) {
        Ctx ec = root.At("events");
        Array(*events, ec);
        for (std::size_t i = 0; i < events->size(); ++i) {
            Ctx c = ec.At(i);
            const json& j = Object((*events)[i], c, {"time", "function"});
            AnimationEventDef e;
            e.time = Number(Required(j, c, "time"), c.At("time"));
            if (e.time < 0) c.At("time").Fail("times start at 0");
            e.function = Text(Required(j, c, "function"), c.At("function"));
            if (e.function.empty()) c.At("function").Fail("empty");
            lastTime = std::max(lastTime, e.time);
            clip.events.push_back(std::move(e));
        }
        // Events may be authored in any order. The stable sort keeps file order among events that
        // have the same time.
        std::stable_sort(
            clip.events.begin(), clip.events.end(),
            [](const AnimationEventDef& a, const AnimationEventDef& b) { return a.time < b.time; });
    }
    clip.length = lastTime;
    if (const json* length = Optional(doc, "length")) {
        clip.length = Number(*length, root.At("length"));
        if (clip.length < 0) root.At("length").Fail("must not be negative");
    }
    // Must follow the length, which may have come from the keys or events. Looping needs a period
    // above 0, and a clip whose keys all sit at time 0 has none unless it gives a length.
    if (const json* loop = Optional(doc, "loop")) {
        clip.loop = Boolean(*loop, root.At("loop"));
        if (clip.loop && !(clip.length > 0)) root.At("loop").Fail("a looping clip needs a length above 0");
    }
    return clip;
}

// ---- controllers ----

AnimationCondition ParseCondition(const json& j, const Ctx& c, const AnimationControllerAsset& asset) {
    // The declared type of the parameter decides which comparison fields are valid and how the
    // value is read. The asset must therefore hold its parameters before any condition is parsed.
    Object(j, c, {"parameter", "equals", "notEquals", "greater", "less"});
    const std::string& pname = Text(Required(j, c, "parameter"), c.At("parameter"));
    int index = asset.FindParameter(pname);
    if (index < 0) c.At("parameter").Fail("no parameter named \"" + pname + "\"");
    AnimationCondition cond;
    cond.parameter = index;
    AnimationParameterType type = asset.parameters[static_cast<std::size_t>(index)].type;

    const char* modeKey = nullptr;
    // Finds the single comparison given and leaves modeKey null when there is none. Since two in
    // one condition are refused, a range such as above 1 and below 5 is written as two conditions
    // on the same parameter.
    for (const char* key : {"equals", "notEquals", "greater", "less"}) {
        if (j.contains(key)) {
            if (modeKey)
                c.At(key).Fail(std::string("only one of equals, notEquals, greater, less (") + modeKey +
                               " given)");
            modeKey = key;
        }
    }
    std::string m = modeKey ? modeKey : "";
    std::string typeName(ToString(type));
    // Called only when a comparison field is present, so m names a real field in the message.
    auto refuse = [&] { c.At(m).Fail("does not apply to the " + typeName + " parameter \"" + pname + "\""); };
    switch (type) {
        case AnimationParameterType::Trigger:
            if (modeKey) refuse();
            cond.mode = AnimationConditionMode::If;
            break;
        case AnimationParameterType::Bool:
            // Naming a bool alone is shorthand for requiring it to be true.
            if (!modeKey) {
                cond.mode = AnimationConditionMode::If;
            } else if (m == "equals" || m == "notEquals") {
                bool v = Boolean(j[m], c.At(m));
                // Four spellings reduce to two modes. "equals": true and "notEquals": false both
                // give If; "equals": false and "notEquals": true both give IfNot.
                cond.mode =
                    (v == (m == "equals")) ? AnimationConditionMode::If : AnimationConditionMode::IfNot;
            } else {
                refuse();
            }
            break;
        case AnimationParameterType::Int:
            // Unlike a bool, an int has no meaning as a condition by itself. Past this check m is
            // not empty, so the lookup of j[m] finds the field.
            if (!modeKey) c.Fail("an int condition needs one of equals, notEquals, greater, less");
            cond.value = Integer(j[m], c.At(m));
            cond.mode = m == "equals"      ? AnimationConditionMode::Equals
                        : m == "notEquals" ? AnimationConditionMode::NotEqual
                        : m == "greater"   ? AnimationConditionMode::Greater
                                           : AnimationConditionMode::Less;
            break;
        case AnimationParameterType::Float:
            if (!modeKey) c.Fail("a float condition needs greater or less");
            // Rounding makes exact equality of floats unreliable; just the two ordered comparisons
            // are accepted.
            if (m != "greater" && m != "less") refuse();
            cond.threshold = Number(j[m], c.At(m));
            cond.mode = m == "greater" ? AnimationConditionMode::Greater : AnimationConditionMode::Less;
            break;
    }
    return cond;
}

// The order of sections in the file does not matter, but the order of the blocks here does: states
// and parameters must be complete before transitions look them up. A failure throws before the
// return, so a caller does not receive a partly built controller.
AnimationControllerAsset ParseControllerJson(const json& doc, const std::string& file, std::string name) {
    Ctx root{file, ""};
    Object(doc, root, {"parameters", "states", "defaultState", "transitions"});
    AnimationControllerAsset asset;
    asset.name = std::move(name);

    if (const json* params = Optional(doc, "parameters")) {
        Ctx pc = root.At("parameters");
        Array(*params, pc);
        for (std::size_t i = 0; i < params->size(); ++i) {
            Ctx c = pc.At(i);
            const json& j = Object((*params)[i], c, {"name", "type", "default"});
            AnimationParameter p;
            p.name = Text(Required(j, c, "name"), c.At("name"));
            if (p.name.empty()) c.At("name").Fail("empty");
            // The new parameter is not in the list yet, so a match can only be an earlier one.
            if (asset.FindParameter(p.name) >= 0)
                c.At("name").Fail("a second parameter named \"" + p.name + "\"");
            const std::string& type = Text(Required(j, c, "type"), c.At("type"));
            if (type == "trigger")
                p.type = AnimationParameterType::Trigger;
            else if (type == "bool")
                p.type = AnimationParameterType::Bool;
            else if (type == "int")
                p.type = AnimationParameterType::Int;
            else if (type == "float")
                p.type = AnimationParameterType::Float;
            else
                c.At("type").Fail("\"" + type + "\" is not one of trigger, bool, int, float");
            // Read according to the type settled just above, filling only that type's field; the
            // other two keep their zero or false.
            if (const json* d = Optional(j, "default")) {
                Ctx dc = c.At("default");
                switch (p.type) {
                    case AnimationParameterType::Trigger:
                        dc.Fail("a trigger has no default");
                        break;
                    case AnimationParameterType::Bool:
                        p.defaultBool = Boolean(*d, dc);
                        break;
                    case AnimationParameterType::Int:
                        p.defaultInt = Integer(*d, dc);
                        break;
                    case AnimationParameterType::Float:
                        p.defaultFloat = Number(*d, dc);
                        break;
                }
            }
            asset.parameters.push_back(std::move(p));
        }
    }

    Ctx sc = root.At("states");
    const json& states = Array(Required(doc, root, "states"), sc);
    if (states.empty()) sc.Fail("a controller needs at least one state");
    for (std::size_t i = 0; i < states.size(); ++i) {
        Ctx c = sc.At(i);
        const json& j = Object(states[i], c, {"name", "clip", "speed"});
        AnimationState s;
        s.name = Text(Required(j, c, "name"), c.At("name"));
        if (s.name.empty()) c.At("name").Fail("empty");
        // Transitions test for this word before they search the states, so a state with this name
        // could never be picked as a source.
        if (s.name == "Any") c.At("name").Fail("\"Any\" stands for any state in transitions");
        if (asset.FindState(s.name) >= 0) c.At("name").Fail("a second state named \"" + s.name + "\"");
        if (const json* clip = Optional(j, "clip")) {
            const std::string& clipName = Text(*clip, c.At("clip"));
            // The path and the file's existence are checked here, ahead of LoadClip, so that the
            // error names this controller and its clip field.
            if (!ContentService::IsSafeRelativePath(ClipFile(clipName)))
                c.At("clip").Fail("\"" + clipName + "\" is not a clip name");
            // Only a definite Missing stops here; for other results LoadClip does the reading and
            // reports what goes wrong.
            if (ContentService::Current().Stat(ClipFile(clipName)) == ContentService::FileState::Missing)
                c.At("clip").Fail("no clip file " + ClipFile(clipName));
            // Goes through the cache, so states that name the same clip can share one read-only
            // object. Errors inside the clip carry the clip's file name, not the controller's.
            s.clip = AnimationLibrary::LoadClip(clipName);
        }
        if (const json* speed = Optional(j, "speed")) {
            s.speed = Number(*speed, c.At("speed"));
            if (s.speed < 0) c.At("speed").Fail("must not be negative");
        }
        asset.states.push_back(std::move(s));
    }

    // When omitted, the default stays at index 0, the first state authored, which exists because
    // an empty list was refused above.
    if (const json* def = Optional(doc, "defaultState")) {
        const std::string& n = Text(*def, root.At("defaultState"));
        asset.defaultState = asset.FindState(n);
        if (asset.defaultState < 0) root.At("defaultState").Fail("no state named \"" + n + "\"");
    }

    if (const json* transitions = Optional(doc, "transitions")) {
        Ctx tc = root.At("transitions");
        Array(*transitions, tc);
        for (std::size_t i = 0; i < transitions->size(); ++i) {
            Ctx c = tc.At(i);
            const json& j =
                Object((*transitions)[i], c,
                       {"from", "to", "conditions", "exitTime", "duration", "canTransitionToSelf"});
            AnimationTransition t;
            const std::string& from = Text(Required(j, c, "from"), c.At("from"));
            if (from == "Any") {
                t.from = AnimationTransition::kAnyState;
            } else {
                t.from = asset.FindState(from);
                if (t.from < 0) c.At("from").Fail("no state named \"" + from + "\"");
            }
            const std::string& to = Text(Required(j, c, "to"), c.At("to"));
            t.to = asset.FindState(to);
            if (t.to < 0) c.At("to").Fail("no state named \"" + to + "\"");
            // An empty array is accepted here and counts as no conditions, so such a transition
            // still needs an exitTime to pass the final check.
            if (const json* conds = Optional(j, "conditions")) {
                Ctx cc = c.At("conditions");
                Array(*conds, cc);
                for (std::size_t k = 0; k < conds->size(); ++k)
                    t.conditions.push_back(ParseCondition((*conds)[k], cc.At(k), asset));
            }
            // A null means the same as leaving the field out. An exitTime of 0 is kept as a value
            // and counts as present in the final check.
            if (const json* exit = Optional(j, "exitTime"); exit && !exit->is_null()) {
                t.exitTime = Number(*exit, c.At("exitTime"));
                if (*t.exitTime < 0) c.At("exitTime").Fail("must not be negative");
            }
            if (const json* d = Optional(j, "duration")) {
                t.duration = Number(*d, c.At("duration"));
                if (t.duration < 0) c.At("duration").Fail("must not be negative");
            }
            if (const json* self = Optional(j, "canTransitionToSelf")) {
                // An explicit false is accepted on any transition; just true is tied to "Any".
                t.canTransitionToSelf = Boolean(*self, c.At("canTransitionToSelf"));
                if (t.canTransitionToSelf && t.from != AnimationTransition::kAnyState)
                    c.At("canTransitionToSelf").Fail("only for transitions from \"Any\"");
            }
            if (t.conditions.empty() && !t.exitTime)
                c.Fail("a transition needs conditions or an exitTime, or it would fire every frame");
            asset.transitions.push_back(std::move(t));
        }
    }
    return asset;
}

// The document of a content file, or AnimationFormatException with the reason.
json ReadDocument(const std::string& file) {
    std::string error;
    json doc;
    // The service's error text is passed on unchanged, without the file prefix that ParseJson adds
    // to its own.
    if (!ContentService::Current().ReadJson(file, doc, error)) throw AnimationFormatException(error);
    return doc;
}

// The folder and suffix keep the path from being empty even when the name is, so the name itself
// is tested too. The rejected name reaches the message only through Printable.
void CheckName(const std::string& file, std::string_view name, std::string_view what) {
    if (name.empty() || !ContentService::IsSafeRelativePath(file)) {
        const std::string shown = ContentService::Printable(name);
        throw AnimationFormatException("\"" + shown + "\" is not a " + std::string(what) + " name");
    }
}

}  // namespace

// The name is checked before the cache is asked. Storing comes after a successful parse, so a
// failure leaves no controller cached and the next call tries again; clips loaded along the way
// may already be stored.
std::shared_ptr<const AnimationControllerAsset> AnimationLibrary::LoadController(std::string_view name) {
    const std::string file = ControllerFile(name);
    CheckName(file, name, "controller");
    ContentService& content = ContentService::Current();
    if (auto cached = content.Find<const AnimationControllerAsset>(file)) return cached;
    auto asset = std::make_shared<const AnimationControllerAsset>(
        ParseControllerJson(ReadDocument(file), file, std::string(name)));
    content.Store(file, asset);
    return asset;
}

// Follows the same steps as LoadController. The different suffix in the key keeps a clip and a
// controller of the same name apart in the cache.
std::shared_ptr<const AnimationClip> AnimationLibrary::LoadClip(std::string_view name) {
    const std::string file = ClipFile(name);
    CheckName(file, name, "clip");
    ContentService& content = ContentService::Current();
    if (auto cached = content.Find<const AnimationClip>(file)) return cached;
    auto clip = std::make_shared<const AnimationClip>(ParseClipJson(ReadDocument(file), file, std::string(name)));
    content.Store(file, clip);
    return clip;
}

// Really loads the controller, so a successful check also loads its clips and fills the cache.
// Only format errors become text; other exceptions pass through to the caller.
std::string AnimationLibrary::ControllerProblem(std::string_view name) {
    try {
        LoadController(name);
        return {};
    } catch (const AnimationFormatException& e) {
        return e.what();
    }
}

// Although the text is supplied, states that name a clip still reach the content service, so it
// must be ready for such controllers.
AnimationControllerAsset AnimationLibrary::ParseController(std::string_view text, const std::string& file,
                                                           std::string name) {
    return ParseControllerJson(ParseJson(text, file), file, std::move(name));
}

// Unlike a controller, a clip refers to no other content file, so this loads nothing beyond the
// given text.
AnimationClip AnimationLibrary::ParseClip(std::string_view text, const std::string& file, std::string name) {
    return ParseClipJson(ParseJson(text, file), file, std::move(name));
}

}  // namespace engine
