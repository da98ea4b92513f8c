/*
 * Keeps the table of authored types and checks and reads the JSON values written for their fields.
 * Registration fills the table through TypeRegistry::Add, and lookups by name or C++ type search
 * it in order. Values go through two passes: the Check functions add errors to the session behind
 * the CheckContext, and the Read functions then convert without checking again, so a value must
 * pass its check first. Enumerations and records are looked up in the global registry during both
 * passes, which means their types must be registered before content that uses them is checked.
 */
#include "engine/scene/TypeRegistry.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/core/Exceptions.h"
#include "engine/core/NumberText.h"
#include "engine/scene/detail/Definitions.h"

#if !defined(__GLIBCXX__)
// libc++abi (the browser build's) keeps these classes to itself (its private_typeinfo.h); their
// layout is the Itanium C++ ABI's, which is all that is read here, and their type information
// comes from libc++abi.
namespace __cxxabiv1 {
// These declarations are laid over type information that already exists in memory, so the order
// and types of the data members must match the ABI exactly.
class __class_type_info : public std::type_info {
public:
    // Declared without a body: as the first non-inline virtual function it decides where the
    // class's vtable and type information are emitted, which keeps them out of this file. The
    // dynamic_casts in DerivesFrom rely on the library's own.
    ~__class_type_info() override;
};
class __si_class_type_info : public __class_type_info {
public:
    ~__si_class_type_info() override;
    // Used for a class with exactly one base that is public and non-virtual, so there are no flags
    // to look at.
    const __class_type_info* __base_type;
};
struct __base_class_type_info {
    const __class_type_info* __base_type;
    // The low eight bits hold the flags and the bits above them the base's offset; only the public
    // flag is read here.
    long __offset_flags;
    enum __offset_flags_masks { __virtual_mask = 0x1, __public_mask = 0x2, __offset_shift = 8 };
};
class __vmi_class_type_info : public __class_type_info {
public:
    ~__vmi_class_type_info() override;
    unsigned int __flags;
    unsigned int __base_count;
    // Declared with one element, but in memory it runs on for __base_count elements, which is the
    // bound DerivesFrom uses.
    __base_class_type_info __base_info[1];
};
}  // namespace __cxxabiv1
#endif

namespace engine {

DataAsset::~DataAsset() = default;

// The pointer leads into the fields list and stays good only while that list is unchanged. An
// unknown name gives nullptr, which CheckStruct reports as an error and WriteStruct skips.
const FieldInfo* TypeInfo::FindField(std::string_view field) const {
    for (const auto& f : fields)
        if (f.name == field) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view method) const {
    for (const auto& m : methods)
        if (m.name == method) return &m;
    return nullptr;
}

// Climbs from the derived class through its direct bases, one level per call, until the wanted
// type turns up. A class without bases matches neither cast and ends the climb with false. A type
// counts as deriving from itself.
bool detail::DerivesFrom(const std::type_info& derived, const std::type_info& base) {
    // The Itanium C++ ABI's class type information lists each class's direct bases.
    if (derived == base) return true;
    if (const auto* single = dynamic_cast<const abi::__si_class_type_info*>(&derived))
        return DerivesFrom(*single->__base_type, base);
    if (const auto* multiple = dynamic_cast<const abi::__vmi_class_type_info*>(&derived)) {
        for (unsigned i = 0; i < multiple->__base_count; ++i) {
            const abi::__base_class_type_info& b = multiple->__base_info[i];
            // A base that is not public does not count, so a class reached only through private or
            // protected inheritance gives false.
            if (!(b.__offset_flags & abi::__base_class_type_info::__public_mask)) continue;
            if (DerivesFrom(*b.__base_type, base)) return true;
        }
    }
    return false;
}

// Built on the first call, so registration code that runs during static initialisation finds a
// ready registry whatever the order of the source files.
TypeRegistry& TypeRegistry::Global() {
    static TypeRegistry registry;
    return registry;
}

// Keeps names and C++ types paired one to one: a name taken by another type or kind throws, and so
// does a type already known under another name. The same name, type and kind again reuses the
// existing entry, so pointers to that TypeInfo stay good, but its fields, methods and enum members
// have to be added anew.
TypeInfo& TypeRegistry::Add(std::string_view name, TypeKind kind, std::type_index type) {
    if (name.empty()) throw ArgumentException("A registered type needs a name");
    for (auto& t : types_) {
        if (t->name == name) {
            if (t->type != type || t->kind != kind)
                throw ArgumentException("The type name '" + std::string(name) +
                                        "' is already registered for another type");
            // Registering again starts afresh, so that a registration function may run twice.
            *t = TypeInfo{};
            t->name = std::string(name);
            t->kind = kind;
            t->type = type;
            return *t;
        }
    }
    for (auto& t : types_)
        if (t->type == type)
            throw ArgumentException("'" + std::string(name) + "' is already registered as '" + t->name + "'");
    // Each TypeInfo is allocated on its own, so the returned reference and the pointers from Find
    // survive growth of the list.
    auto info = std::make_unique<TypeInfo>();
    info->name = std::string(name);
    info->kind = kind;
    info->type = type;
    types_.push_back(std::move(info));
    return *types_.back();
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    for (auto& t : types_)
        if (t->name == name) return t.get();
    return nullptr;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    for (auto& t : types_)
        if (t->type == type) return t.get();
    return nullptr;
}

// Attaches an extra check to a text field that is registered already; CheckField runs it. The
// result is false when the type or field is unknown or the field is not a std::string. Registering
// the type again through Add drops the check, so it has to be set again afterwards.
bool TypeRegistry::SetFieldProblem(std::string_view type, std::string_view field,
                                   std::string (*problem)(const std::string& value)) {
    for (auto& t : types_) {
        if (t->name != type) continue;
        for (auto& f : t->fields)
            if (f.name == field && f.type == std::type_index(typeid(std::string))) {
                f.problem = problem;
                return true;
            }
    }
    return false;
}

// The pointers come in registration order and remain the registry's property.
std::vector<const TypeInfo*> TypeRegistry::Types() const {
    std::vector<const TypeInfo*> out;
    for (auto& t : types_) out.push_back(t.get());
    return out;
}

// Gives a name fit for error messages even for a type nobody registered: the demangled C++ name,
// or the raw one when demangling fails.
std::string TypeRegistry::NameOf(std::type_index type) const {
    if (const TypeInfo* t = Find(type)) return t->name;
    int status = 0;
    // __cxa_demangle returns a buffer from malloc, so it has to be released with free and not with
    // delete.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    // Only a leading "engine::", eight characters long, is cut: "engine::Color" becomes "Color",
    // while a namespace inside template arguments stays.
    if (name.rfind("engine::", 0) == 0) name = name.substr(8);
    return name;
}

// Words the limits so that they follow "expected a number". Limits 0 and 5 read as from 0 to 5;
// with the minimum excluded they read as above 0 and at most 5. An infinite limit is left out, and
// with both infinite the text is empty.
std::string NumberRange::Describe() const {
    // Limits are float fields' limits: shown with a float's digits.
    auto ToText = [](double v) { return engine::ToText(static_cast<float>(v)); };
    const bool low = std::isfinite(min), high = std::isfinite(max);
    if (low && high && !minExcluded) return "from " + ToText(min) + " to " + ToText(max);
    std::string s = low ? (minExcluded ? "above " : "of at least ") + ToText(min) : "";
    if (high) s += (low ? " and at most " : "of at most ") + ToText(max);
    return s;
}

namespace detail {

namespace {

std::string Describe(const Json& v) {
    switch (v.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return v.get<bool>() ? "true" : "false";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            return "the number " + v.dump();
        case Json::value_t::string: {
            std::string s = v.dump();
            // The dump includes the quotes. Anything over 40 characters keeps its first 37 plus
            // three dots, so the result is 40 long.
            if (s.size() > 40) s = s.substr(0, 37) + "...";
            return "the text " + s;
        }
        case Json::value_t::array:
            return "an array of " + std::to_string(v.size());
        case Json::value_t::object:
            return "an object";
        default:
            return "an unreadable value";
    }
}

void Expected(const char* what, const Json& v, CheckContext& c) {
    c.Error(std::string("expected ") + what + ", got " + Describe(v));
}

bool IsFiniteNumber(const Json& v) {
    return v.is_number() && std::isfinite(v.get<double>());
}

// Colours, vectors and curve keys are floats: a larger double would not convert.
bool IsFloatNumber(const Json& v) {
    return IsFiniteNumber(v) && std::fabs(v.get<double>()) <= std::numeric_limits<float>::max();
}

// Reports at most one error for the whole array, showing all of it, however many elements are
// wrong.
bool CheckNumbers(const Json& v, std::size_t minCount, std::size_t maxCount, const char* what,
                  CheckContext& c) {
    if (!v.is_array() || v.size() < minCount || v.size() > maxCount) {
        Expected(what, v, c);
        return false;
    }
    for (const auto& e : v)
        if (!IsFloatNumber(e)) {
            Expected(what, v, c);
            return false;
        }
    return true;
}

int HexDigit(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

// Turns two hex digits per channel into 0 to 1: "#FF8000" gives 255/255, 128/255 and 0/255, and
// alpha keeps its preset 1. On false, out is left as it was.
bool ParseHexColor(const std::string& s, Color& out) {
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    float parts[4] = {0, 0, 0, 1};
    // Seven characters give three rounds and nine give four, so the fourth part is overwritten
    // only when the text carries an alpha.
    for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
        int hi = HexDigit(s[1 + i * 2]), lo = HexDigit(s[2 + i * 2]);
        if (hi < 0 || lo < 0) return false;
        parts[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = Color(parts[0], parts[1], parts[2], parts[3]);
    return true;
}

std::string Shortened(std::string s) {
    if (s.size() > 60) s = s.substr(0, 57) + "...";
    return s;
}

// Every number of a value (the parts of a vector, the points of a list), to a shallow depth.
bool RangeHolds(const NumberRange& r, const Json& v, int depth) {
    if (v.is_number()) return r.Holds(v.get<double>());
    // Texts, such as the "inf" tangents of a curve, pass because a range speaks only of numbers.
    // Arrays nested more than three deep pass without being looked at.
    if (!v.is_array() || depth > 2) return true;
    return std::all_of(v.begin(), v.end(), [&](const Json& e) { return RangeHolds(r, e, depth + 1); });
}

}  // namespace

// Runs up to three checks in turn: the type's own, the range, then the field's extra text check.
// Each later one runs only if the earlier ones added no error, so one fault is reported once and
// the later checks can count on a value of the right type.
void CheckField(const FieldInfo& field, const Json& v, CheckContext& c) {
    // The checks return nothing, so a growing error count is how a failure is noticed.
    const std::size_t before = c.Session().errors.size();
    field.check(v, c);
    if (field.range && c.Session().errors.size() == before) {
        const NumberRange& r = *field.range;
        if (!RangeHolds(r, v, 0))
            c.Error(std::string(v.is_number() ? "expected a number " : "expected numbers ") + r.Describe() +
                    ", got " + (v.is_number() ? ToText(v.get<double>()) : Shortened(v.dump())));
    }
    if (!field.problem || c.Session().errors.size() != before || !v.is_string()) return;
    // An empty string means that the value is fine; otherwise the text itself becomes the error.
    const std::string problem = field.problem(v.get<std::string>());
    if (!problem.empty()) c.Error(problem);
}

// Tells two cases apart: a text is not a number at all, while 1e39 is a valid double but exceeds
// the largest float, about 3.4e38.
void CheckFloat(const Json& v, CheckContext& c) {
    if (!IsFiniteNumber(v)) {
        Expected("a number", v, c);
    } else if (std::fabs(v.get<double>()) > std::numeric_limits<float>::max()) {
        Expected("a number within the range of a float", v, c);
    }
}

void CheckDouble(const Json& v, CheckContext& c) {
    if (!IsFiniteNumber(v)) Expected("a number", v, c);
}

void CheckInt32(const Json& v, CheckContext& c) {
    if (v.is_number_integer()) {
        auto i = v.get<std::int64_t>();
        // Must come before the signed test: 18446744073709551615 converted to int64 becomes -1,
        // which would pass as a 32-bit number.
        if (v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(INT32_MAX))
            Expected("a 32-bit whole number", v, c);
        else if (i < std::numeric_limits<std::int32_t>::min() || i > std::numeric_limits<std::int32_t>::max())
            Expected("a 32-bit whole number", v, c);
        return;
    }
    // Numbers written with a fraction land here, even 3.0, because JSON parsing stores them as
    // floating point.
    Expected("a whole number", v, c);
}

void CheckBool(const Json& v, CheckContext& c) {
    if (!v.is_boolean()) Expected("true or false", v, c);
}

void CheckText(const Json& v, CheckContext& c) {
    if (!v.is_string()) Expected("a text", v, c);
}

void CheckOptionalText(const Json& v, CheckContext& c) {
    if (!v.is_string() && !v.is_null()) Expected("a text or null", v, c);
}

void CheckColor(const Json& v, CheckContext& c) {
    Color ignored;
    if (v.is_string()) {
        if (!ParseHexColor(v.get<std::string>(), ignored))
            Expected("a colour \"#RRGGBB\" or \"#RRGGBBAA\"", v, c);
        return;
    }
    // Parts are held to the size of a float only, not to 0 to 1; a narrower limit has to come from
    // the field's range.
    CheckNumbers(v, 3, 4, "a colour [r, g, b] or [r, g, b, a]", c);
}

void CheckVector2(const Json& v, CheckContext& c) {
    CheckNumbers(v, 2, 2, "a vector [x, y]", c);
}

void CheckVector3(const Json& v, CheckContext& c) {
    // Two parts are accepted as well; ReadVector3 then sets z to 0.
    CheckNumbers(v, 2, 3, "a vector [x, y, z]", c);
}

void CheckCurve(const Json& v, CheckContext& c) {
    // [[time, value], [time, value, inTangent, outTangent], ...]; "inf" makes a step.
    if (!v.is_array()) {
        Expected("a curve (an array of keys [time, value, inTangent, outTangent])", v, c);
        return;
    }
    for (std::size_t i = 0; i < v.size(); ++i) {
        // Puts the key's index into the error's place for this round and takes it out again at the
        // end of the round.
        ElementScope scope(c, i);
        const Json& key = v[i];
        bool ok = key.is_array() && (key.size() == 2 || key.size() == 4);
        for (std::size_t k = 0; ok && k < key.size(); ++k) {
            const Json& n = key[k];
            // Infinity is allowed only for the tangents, at positions 2 and 3. So [0, 1, "inf", 0]
            // passes, while ["inf", 1] fails because a time must be finite.
            ok = IsFloatNumber(n) || (k >= 2 && n.is_string() && (n == "inf" || n == "-inf"));
        }
        if (!ok) Expected("a key [time, value] or [time, value, inTangent, outTangent]", key, c);
    }
}

double ReadNumber(const Json& v) {
    return v.get<double>();
}
std::int32_t ReadInt32(const Json& v) {
    // The narrowing loses nothing, since CheckInt32 refuses values outside 32 bits.
    return static_cast<std::int32_t>(v.get<std::int64_t>());
}
bool ReadBool(const Json& v) {
    return v.get<bool>();
}
std::string ReadText(const Json& v) {
    return v.get<std::string>();
}
std::optional<std::string> ReadOptionalText(const Json& v) {
    if (v.is_null()) return std::nullopt;
    return v.get<std::string>();
}
Color ReadColor(const Json& v) {
    Color out;
    if (v.is_string()) {
        ParseHexColor(v.get<std::string>(), out);
        return out;
    }
    // Indexing does not test the bounds; it relies on CheckColor having required three or four
    // parts.
    out.r = v[0].get<float>();
    out.g = v[1].get<float>();
    out.b = v[2].get<float>();
    out.a = v.size() > 3 ? v[3].get<float>() : 1.0f;
    return out;
}
Vector2 ReadVector2(const Json& v) {
    return {v[0].get<float>(), v[1].get<float>()};
}
Vector3 ReadVector3(const Json& v) {
    return {v[0].get<float>(), v[1].get<float>(), v.size() > 2 ? v[2].get<float>() : 0.0f};
}
AnimationCurve ReadCurve(const Json& v) {
    auto tangent = [](const Json& n) {
        // Any text other than "inf" is taken as minus infinity, which holds because CheckCurve
        // lets only "inf" and "-inf" through.
        if (n.is_string())
            return n == "inf" ? std::numeric_limits<float>::infinity()
                              : -std::numeric_limits<float>::infinity();
        return n.get<float>();
    };
    std::vector<Keyframe> keys;
    for (const auto& key : v) {
        Keyframe k(key[0].get<float>(), key[1].get<float>());
        // A key with two numbers keeps the tangents that the Keyframe constructor gave it.
        if (key.size() == 4) {
            k.inTangent = tangent(key[2]);
            k.outTangent = tangent(key[3]);
        }
        keys.push_back(k);
    }
    return AnimationCurve(std::move(keys));
}

bool IsNull(const Json& v) {
    return v.is_null();
}

// The result tells the caller whether there are elements to go on with; the error has been added
// by then.
bool CheckArray(const Json& v, CheckContext& c) {
    if (v.is_array()) return true;
    Expected("an array", v, c);
    return false;
}
std::size_t ArraySize(const Json& v) {
    // Anything but an array counts as empty, so a loop over the elements does nothing for it.
    return v.is_array() ? v.size() : 0;
}
const Json& ArrayElement(const Json& v, std::size_t i) {
    return v[i];
}

ElementScope::ElementScope(CheckContext& c, std::size_t index) : c_(c) {
    // Appended rather than "[" + ...: g++ 12 warns falsely (-Wrestrict) on that form at -O2.
    std::string name = "[";
    name += std::to_string(index);
    name += ']';
    // The fourth element adds "[3]" to the place that errors name. The destructor removes it, so
    // the path stays balanced even when a check returns early.
    c_.Push(name);
}
ElementScope::~ElementScope() {
    c_.Pop();
}

// Accepts a member by its exact name or by its number. With members Off = 0 and On = 1, both "On"
// and 1 pass, while 2 gets an error that lists Off and On.
void CheckEnum(std::type_index type, const Json& v, CheckContext& c) {
    const TypeInfo* info = TypeRegistry::Global().Find(type);
    if (!info || info->kind != TypeKind::Enum) {
        c.Error("the enumeration " + TypeRegistry::Global().NameOf(type) + " is not registered");
        return;
    }
    std::string names;
    for (const auto& [name, value] : info->enumMembers) {
        if (v.is_string() && v.get<std::string>() == name) return;
        if (v.is_number_integer() && v.get<std::int64_t>() == value) return;
        names += (names.empty() ? "" : ", ") + name;
    }
    c.Error("expected one of " + info->name + " (" + names + "), got " + Describe(v));
}

std::int64_t ReadEnum(std::type_index type, const Json& v) {
    if (v.is_number_integer()) return v.get<std::int64_t>();
    const TypeInfo* info = TypeRegistry::Global().Find(type);
    for (const auto& [name, value] : info->enumMembers)
        if (v.get<std::string>() == name) return value;
    // Reached only for a name that is no member, which CheckEnum refuses beforehand.
    return 0;
}

// Checks the keys that are present, so a field left out is no error. Every bad key is reported,
// not just the first.
void CheckStruct(std::type_index type, const Json& v, CheckContext& c) {
    const TypeInfo* info = TypeRegistry::Global().Find(type);
    if (!info || info->kind != TypeKind::Struct) {
        c.Error("the record type " + TypeRegistry::Global().NameOf(type) + " is not registered");
        return;
    }
    if (!v.is_object()) {
        Expected(("a " + info->name + " object").c_str(), v, c);
        return;
    }
    for (auto it = v.begin(); it != v.end(); ++it) {
        const FieldInfo* f = info->FindField(it.key());
        // Pushed before the field is judged, so that an unknown key is reported at its own place
        // too.
        c.Push("." + it.key());
        if (!f) {
            c.Error("unknown field of " + info->name);
        } else {
            CheckField(*f, it.value(), c);
        }
        c.Pop();
    }
}

// Writes only the fields the JSON names; the others keep what the instance already holds. Unknown
// keys are skipped silently, as CheckStruct is where they become errors.
void WriteStruct(std::type_index type, void* instance, const Json& v, BindContext& b) {
    const TypeInfo* info = TypeRegistry::Global().Find(type);
    if (!info) return;
    for (auto it = v.begin(); it != v.end(); ++it)
        if (const FieldInfo* f = info->FindField(it.key())) f->write(instance, it.value(), b);
}

}  // namespace detail
}  // namespace engine
