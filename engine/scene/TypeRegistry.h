#pragma once
// Authored types: every component, data asset, plain record and enumeration that content files may
// name, with its authored fields (by member pointer) and the methods authored events may call.
//
//   engine::TypeRegistry::Global().Component<CupBehavior>("CupBehavior")
//       .Field("fillSpeed", &CupBehavior::fillSpeed)
//       .Method("React", &CupBehavior::React);
//
// Registration is idempotent: registering a name again with the same type starts it afresh.
#include <any>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/AnimationCurve.h"
#include "engine/core/AuthoredEvent.h"
#include "engine/math/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/scene/DataAsset.h"

namespace engine {

class ObjectTemplate;
struct TypeInfo;

namespace detail {
using Json = nlohmann::json;
class CheckContext;  // validation of a value against its field type (no object exists yet)
class BindContext;   // writing a checked value into a created object
}  // namespace detail

// Decides which parts of a TypeInfo are filled in, and which codec may use it: CheckEnum refuses
// anything but Enum, CheckStruct anything but Struct.
enum class TypeKind { Component, Asset, Struct, Enum };

// The values a number field (or each part of a vector field) may hold: what the code reading it
// accepts and what plays. The loader refuses anything outside it, naming the field.
struct NumberRange {
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    bool minExcluded = false;  // "above min" rather than "at least min"
    bool Holds(double v) const { return (minExcluded ? v > min : v >= min) && v <= max; }
    std::string Describe() const;  // "from 0 to 1", "above 0 and at most 1e+06"
};

// What is wrong with a created component in its place, where its values meet its hierarchy's
// transforms (a collider scaled to nothing): the field at fault and the problem.
struct PlacementProblem {
    std::string field;
    std::string message;
};
using PlacementCheck = void (*)(const engine::Component& component, std::vector<PlacementProblem>& out);

struct FieldInfo {
    std::string name;
    std::type_index type = typeid(void);
    void (*check)(const detail::Json&, detail::CheckContext&) = nullptr;
    // `instance` points at the registered type itself (not at a base).
    std::function<void(void* instance, const detail::Json&, detail::BindContext&)> write;
    // Copies the field's value from one instance to another (both the registered type); empty for
    // a value that cannot be copied. A data asset reloaded in place takes its new values this way.
    std::function<void(void* to, const void* from)> copy;
    // Text fields that name content (a shader, a sprite, a controller): what is wrong with a value,
    // "" when nothing is. Empty for every other field.
    std::string (*problem)(const std::string& value) = nullptr;
    // Number and vector fields: the values they may take (none: any finite float).
    std::optional<NumberRange> range;
};

// A method that authored events can call by name. `params` tells which event signatures it fits,
// and `binder` holds the callable whose exact type follows from them.
struct MethodInfo {
    std::string name;
    std::vector<std::type_index> params;  // decayed parameter types
    // std::function<void(Object*)> for no parameters, else
    // std::function<void(Object*, const std::decay_t<A>&...)>.
    std::any binder;
};

struct TypeInfo {
    std::string name;
    TypeKind kind = TypeKind::Struct;
    std::type_index type = typeid(void);
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    std::vector<std::pair<std::string, std::int64_t>> enumMembers;
    // Components: adds one to an object (empty for abstract types). Returns it and its own address.
    std::function<std::pair<engine::Component*, void*>(SceneObject&)> addComponent;
    // Assets: a fresh instance and its own address.
    std::function<std::pair<std::unique_ptr<DataAsset>, void*>()> createAsset;
    // Assets: the registered type's own address of an instance of exactly that type.
    void* (*assetSelf)(DataAsset&) = nullptr;
    // Components and assets: the type's run-time type information, so that derivation can be
    // tested without an instance (records and enumerations have none).
    const std::type_info* rtti = nullptr;
    // Components: checked once a scene or template is created, before anything wakes.
    PlacementCheck placement = nullptr;
    // Components: at most this many of the type (or types inheriting this limit) in one load,
    // counted before anything is created. 0: no limit of its own.
    std::size_t maxPerLoad = 0;

    // Both finders return nullptr for an unknown name and compare names exactly, including case.
    const FieldInfo* FindField(std::string_view field) const;
    const MethodInfo* FindMethod(std::string_view method) const;
};

namespace detail {
// Whether `derived` is `base` or derives from it publicly, read from the types' run-time type
// information (no instance needed).
bool DerivesFrom(const std::type_info& derived, const std::type_info& base);
// Whether a registered type is T or derives from it publicly.
template <class T>
bool IsA(const TypeInfo& info) {
    // The null test makes this false for records and enumerations, whose rtti is never set.
    return info.rtti && DerivesFrom(*info.rtti, typeid(T));
}
}  // namespace detail

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(&info) {}

    template <class M>
    TypeBuilder& Field(std::string_view name, M T::*member);
    // A text field whose value names content that must exist (a shader, a sprite, a controller):
    // the loader refuses a file whose value `problem` finds fault with, as it refuses a wrong type.
    TypeBuilder& Field(std::string_view name, std::string T::*member,
                       std::string (*problem)(const std::string& value));
    // A number or vector field that takes only values within `range`.
    template <class M>
    TypeBuilder& Field(std::string_view name, M T::*member, NumberRange range) {
        Field(name, member);
        for (auto& f : info_->fields)
            if (f.name == name) f.range = range;
        return *this;
    }
    // The component's check in its place, and the most one load may hold (see TypeInfo).
    TypeBuilder& Placed(PlacementCheck check) {
        info_->placement = check;
        return *this;
    }
    TypeBuilder& MaxPerLoad(std::size_t count) {
        info_->maxPerLoad = count;
        return *this;
    }
    // A field declared in a base class of T.
    template <class B, class M>
    requires(std::is_base_of_v<B, T> && !std::is_same_v<B, T>) TypeBuilder& Field(std::string_view name,
                                                                                  M B::*member);

    // A method that authored events may call by name (no arguments, or the event's arguments).
    template <class... A>
    TypeBuilder& Method(std::string_view name, void (T::*method)(A...));
    template <class B, class... A>
    requires(std::is_base_of_v<B, T> && !std::is_same_v<B, T>) TypeBuilder& Method(std::string_view name,
                                                                                   void (B::*method)(A...));

    // Takes over the fields and methods registered so far for the base B (register B first).
    template <class B>
    requires(std::is_base_of_v<B, T> && !std::is_same_v<B, T>) TypeBuilder& Inherits();

    const TypeInfo& Info() const { return *info_; }

private:
    // Shared by both Field overloads: `access` maps a T* to a reference to the member, which hides
    // whether the member belongs to T or to a base.
    template <class M, class Access>
    TypeBuilder& AddField(std::string_view name, Access access);
    // Replaces a method of the same name, so overloads cannot be registered side by side under one
    // name.
    void AddMethod(MethodInfo method);

    // Not owned; the registry keeps the TypeInfo at a fixed address.
    TypeInfo* info_;
};

class TypeRegistry {
public:
    static TypeRegistry& Global();

    template <class T>
    TypeBuilder<T> Component(std::string_view name);  // T derives engine::Component
    template <class T>
    TypeBuilder<T> Asset(std::string_view name);  // T derives engine::DataAsset
    template <class T>
    TypeBuilder<T> Struct(std::string_view name);  // plain record used inside fields
    // Returns no builder, because the member list is complete in the call.
    template <class E>
    void Enum(std::string_view name, std::initializer_list<std::pair<std::string_view, E>> members);

    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(std::type_index type) const;
    // Attaches a content check (see TypeBuilder::Field) to a text field registered elsewhere: the
    // layer that knows the content checks the names (render checks the sprites UI images name).
    // False when no registered type has that field.
    bool SetFieldProblem(std::string_view type, std::string_view field,
                         std::string (*problem)(const std::string& value));
    std::vector<const TypeInfo*> Types() const;
    // The registered name of a type, or a readable C++ name when it is not registered.
    std::string NameOf(std::type_index type) const;

private:
    // Throws ArgumentException when the name is taken by another type.
    TypeInfo& Add(std::string_view name, TypeKind kind, std::type_index type);

    // Held through pointers so that growth of the vector does not move a TypeInfo that a builder
    // or a caller still refers to.
    std::vector<std::unique_ptr<TypeInfo>> types_;
};

// --- value codecs: how each supported member type is checked and written ---
namespace detail {

// A field's value: its type, then what its `problem` check finds.
void CheckField(const FieldInfo& field, const Json& v, CheckContext& c);
// Leaf checks report through the context; reads assume a checked value.
void CheckFloat(const Json& v, CheckContext& c);  // finite and within float range
void CheckDouble(const Json& v, CheckContext& c);
void CheckInt32(const Json& v, CheckContext& c);
void CheckBool(const Json& v, CheckContext& c);
void CheckText(const Json& v, CheckContext& c);
void CheckOptionalText(const Json& v, CheckContext& c);
void CheckColor(const Json& v, CheckContext& c);
void CheckVector2(const Json& v, CheckContext& c);
void CheckVector3(const Json& v, CheckContext& c);
void CheckCurve(const Json& v, CheckContext& c);
double ReadNumber(const Json& v);
std::int32_t ReadInt32(const Json& v);
bool ReadBool(const Json& v);
std::string ReadText(const Json& v);
std::optional<std::string> ReadOptionalText(const Json& v);
Color ReadColor(const Json& v);
Vector2 ReadVector2(const Json& v);
Vector3 ReadVector3(const Json& v);
AnimationCurve ReadCurve(const Json& v);

// Arrays: CheckArray reports a non-array and returns false.
bool CheckArray(const Json& v, CheckContext& c);
bool IsNull(const Json& v);
std::size_t ArraySize(const Json& v);
const Json& ArrayElement(const Json& v, std::size_t i);
// Names "[i]" in messages while checking element i.
class ElementScope {
public:
    ElementScope(CheckContext& c, std::size_t index);
    ~ElementScope();
    ElementScope(const ElementScope&) = delete;
    ElementScope& operator=(const ElementScope&) = delete;

private:
    CheckContext& c_;
};

void CheckEnum(std::type_index type, const Json& v, CheckContext& c);
// Returns the 64-bit value, which the enumeration codec casts back to its own type.
std::int64_t ReadEnum(std::type_index type, const Json& v);
void CheckStruct(std::type_index type, const Json& v, CheckContext& c);
void WriteStruct(std::type_index type, void* instance, const Json& v, BindContext& b);

// Tells CheckRef and ResolveRef what sort of thing a reference field has to point to.
enum class RefKind { Object, Transform, Component, Asset, Template };
using TypeMatch = bool (*)(const TypeInfo&);
// `match` narrows the registered type for components and assets; the codecs for objects and
// transforms pass nullptr, since the kind alone is specific enough.
void CheckRef(RefKind kind, TypeMatch match, std::type_index expected, const Json& v, CheckContext& c);
Object* ResolveRef(RefKind kind, TypeMatch match, const Json& v, BindContext& b);

using MethodMatch = bool (*)(const MethodInfo&);
void CheckListeners(MethodMatch match, const Json& v, CheckContext& c);
// One listener entry after its target and method have been looked up. Either pointer may be null,
// and the event codec skips such entries.
struct BoundListener {
    Object* target = nullptr;
    std::string method;
    const MethodInfo* info = nullptr;
};
std::vector<BoundListener> ResolveListeners(const Json& v, BindContext& b);

// The fallback for member types without a specialization below. The record is looked up when a
// value is checked, not when the field is registered, so a record may be registered after the type
// that uses it. Member types that are not classes and have no specialization fail to compile.
template <class M>
struct Codec {
    static_assert(std::is_class_v<M>, "unsupported authored field type");
    // Any other class is a registered plain record.
    static void Check(const Json& v, CheckContext& c) { CheckStruct(typeid(M), v, c); }
    static void Write(M& m, const Json& v, BindContext& b) { WriteStruct(typeid(M), &m, v, b); }
};

// ReadFn is an expression rather than a function name: it is pasted into Write and refers to that
// function's parameter `v`, which is how the float entry can wrap its read in a cast.
#define FIZZ_LEAF_CODEC(Type, CheckFn, ReadFn)                                  \
    template <>                                                                 \
    struct Codec<Type> {                                                        \
        static void Check(const Json& v, CheckContext& c) { CheckFn(v, c); }    \
        static void Write(Type& m, const Json& v, BindContext&) { m = ReadFn; } \
    };
FIZZ_LEAF_CODEC(float, CheckFloat, static_cast<float>(ReadNumber(v)))
FIZZ_LEAF_CODEC(double, CheckDouble, ReadNumber(v))
FIZZ_LEAF_CODEC(std::int32_t, CheckInt32, ReadInt32(v))
FIZZ_LEAF_CODEC(bool, CheckBool, ReadBool(v))
FIZZ_LEAF_CODEC(std::string, CheckText, ReadText(v))
FIZZ_LEAF_CODEC(std::optional<std::string>, CheckOptionalText, ReadOptionalText(v))
FIZZ_LEAF_CODEC(Color, CheckColor, ReadColor(v))
FIZZ_LEAF_CODEC(Vector2, CheckVector2, ReadVector2(v))
FIZZ_LEAF_CODEC(Vector3, CheckVector3, ReadVector3(v))
FIZZ_LEAF_CODEC(AnimationCurve, CheckCurve, ReadCurve(v))
#undef FIZZ_LEAF_CODEC

template <class E>
requires std::is_enum_v<E>
struct Codec<E> {
    static void Check(const Json& v, CheckContext& c) { CheckEnum(typeid(E), v, c); }
    // The lookup uses the registered name or number, so the enumeration's underlying type plays no
    // part until this cast.
    static void Write(E& m, const Json& v, BindContext&) { m = static_cast<E>(ReadEnum(typeid(E), v)); }
};

// Works for any element type that has a codec and a default value, including nested vectors and
// records.
template <class T>
struct Codec<std::vector<T>> {
    static void Check(const Json& v, CheckContext& c) {
        // Without an array there are no elements to check, and the error has been reported
        // already.
        if (!CheckArray(v, c)) return;
        for (std::size_t i = 0, n = ArraySize(v); i < n; ++i) {
            // Lives for one round, so the index is taken off the path before the next element is
            // checked.
            ElementScope scope(c, i);
            Codec<T>::Check(ArrayElement(v, i), c);
        }
    }
    static void Write(std::vector<T>& m, const Json& v, BindContext& b) {
        // Authored content replaces the default elements instead of adding to them.
        m.clear();
        for (std::size_t i = 0, n = ArraySize(v); i < n; ++i) {
            // A separate element starts from T's defaults, so fields a record leaves out keep
            // them. It also makes std::vector<bool> work, whose packed elements cannot bind to the
            // bool& that Write takes.
            T element{};
            Codec<T>::Write(element, ArrayElement(v, i), b);
            m.push_back(std::move(element));
        }
    }
};

// An optional value: null leaves it empty, anything else is checked and written as the value.
template <class T>
struct Codec<std::optional<T>> {
    static void Check(const Json& v, CheckContext& c) {
        if (!IsNull(v)) Codec<T>::Check(v, c);
    }
    static void Write(std::optional<T>& m, const Json& v, BindContext& b) {
        if (IsNull(v)) {
            m.reset();
            return;
        }
        T value{};
        Codec<T>::Write(value, v, b);
        m = std::move(value);
    }
};

template <>
struct Codec<Ref<SceneObject>> {
    static void Check(const Json& v, CheckContext& c) {
        CheckRef(RefKind::Object, nullptr, typeid(SceneObject), v, c);
    }
    static void Write(Ref<SceneObject>& m, const Json& v, BindContext& b) {
        // The static_cast is not verified at run time; it depends on ResolveRef returning a
        // SceneObject or null for this kind.
        m = Ref<SceneObject>(static_cast<SceneObject*>(ResolveRef(RefKind::Object, nullptr, v, b)));
    }
};

template <>
struct Codec<Ref<Transform>> {
    static void Check(const Json& v, CheckContext& c) {
        CheckRef(RefKind::Transform, nullptr, typeid(Transform), v, c);
    }
    static void Write(Ref<Transform>& m, const Json& v, BindContext& b) {
        // Anything that is not a Transform becomes an empty reference here.
        m = Ref<Transform>(dynamic_cast<Transform*>(ResolveRef(RefKind::Transform, nullptr, v, b)));
    }
};

// ObjectTemplate is only forward declared in this header, so its two functions are declared
// without a body.
template <>
struct Codec<Ref<ObjectTemplate>> {
    static void Check(const Json& v, CheckContext& c);
    static void Write(Ref<ObjectTemplate>& m, const Json& v, BindContext& b);
};

// Covers every component type except Transform, which has its own kind and its own codec above.
template <class T>
requires(std::is_base_of_v<engine::Component, T> && !std::is_same_v<T, Transform>) struct Codec<Ref<T>> {
    static void Check(const Json& v, CheckContext& c) {
        // IsA<T> is passed as a function pointer so that CheckRef, which is not a template, can
        // test for T or a type derived from it without creating an instance.
        CheckRef(RefKind::Component, &IsA<T>, typeid(T), v, c);
    }
    static void Write(Ref<T>& m, const Json& v, BindContext& b) {
        m = Ref<T>(dynamic_cast<T*>(ResolveRef(RefKind::Component, &IsA<T>, v, b)));
    }
};

template <class T>
requires std::is_base_of_v<DataAsset, T>
struct Codec<Ref<T>> {
    static void Check(const Json& v, CheckContext& c) { CheckRef(RefKind::Asset, &IsA<T>, typeid(T), v, c); }
    static void Write(Ref<T>& m, const Json& v, BindContext& b) {
        // The cast goes to the exact asset type and yields an empty reference if the resolved
        // object is of another type.
        m = Ref<T>(dynamic_cast<T*>(ResolveRef(RefKind::Asset, &IsA<T>, v, b)));
    }
};

template <class... A>
struct Codec<AuthoredEvent<A...>> {
    using NoArgs = std::function<void(Object*)>;
    using WithArgs = std::function<void(Object*, const std::decay_t<A>&...)>;

    // A method without parameters suits every event. Otherwise count, order and decayed types must
    // be equal, with no conversions: an AuthoredEvent<float> accepts methods taking nothing, float
    // or const float&, but not int or two floats.
    static bool Accepts(const MethodInfo& m) {
        if (m.params.empty()) return true;
        std::vector<std::type_index> mine{std::type_index(typeid(std::decay_t<A>))...};
        return m.params == mine;
    }
    static void Check(const Json& v, CheckContext& c) { CheckListeners(&Accepts, v, c); }
    static void Write(AuthoredEvent<A...>& e, const Json& v, BindContext& b) {
        // Listeners are added to those the event already has; nothing is cleared first.
        for (const BoundListener& l : ResolveListeners(v, b)) {
            if (!l.target || !l.info) continue;
            typename AuthoredEvent<A...>::AuthoredListener entry;
            entry.target = Ref<Object>(l.target);
            entry.method = l.method;
            Object* target = l.target;  // the event checks that it is alive before each call
            if (l.info->params.empty()) {
                // The pointer form of any_cast gives nullptr on a type mismatch instead of
                // throwing, and `call` then stays empty.
                if (const auto* f = std::any_cast<NoArgs>(&l.info->binder))
                    entry.call = [f = *f, target](A...) { f(target); };
            } else if constexpr (sizeof...(A) > 0) {
                // WithArgs has to be the same std::function type that TypeBuilder::Method stored,
                // since any_cast does not convert between types.
                if (const auto* f = std::any_cast<WithArgs>(&l.info->binder))
                    entry.call = [f = *f, target](A... args) { f(target, args...); };
            }
            // Drops an entry for which no binder fitted.
            if (entry.call) e.AddAuthoredListener(std::move(entry));
        }
    }
};

}  // namespace detail

// --- TypeBuilder ---

template <class T>
template <class M, class Access>
TypeBuilder<T>& TypeBuilder<T>::AddField(std::string_view name, Access access) {
    FieldInfo f;
    f.name = std::string(name);
    f.type = typeid(M);
    f.check = &detail::Codec<M>::Check;
    f.write = [access](void* instance, const detail::Json& v, detail::BindContext& b) {
        detail::Codec<M>::Write(access(static_cast<T*>(instance)), v, b);
    };
    if constexpr (std::is_copy_assignable_v<M>)
        f.copy = [access](void* to, const void* from) {
            access(static_cast<T*>(to)) = access(static_cast<T*>(const_cast<void*>(from)));
        };
    for (auto& existing : info_->fields) {
        if (existing.name == f.name) {
            existing = std::move(f);
            return *this;
        }
    }
    info_->fields.push_back(std::move(f));
    return *this;
}

template <class T>
template <class M>
TypeBuilder<T>& TypeBuilder<T>::Field(std::string_view name, M T::*member) {
    // M is given explicitly because AddField cannot deduce it from the lambda.
    return AddField<M>(name, [member](T* t) -> M& { return t->*member; });
}

template <class T>
TypeBuilder<T>& TypeBuilder<T>::Field(std::string_view name, std::string T::*member,
                                      std::string (*problem)(const std::string& value)) {
    Field(name, member);
    for (auto& f : info_->fields)
        if (f.name == name) f.problem = problem;
    return *this;
}

// Needed because &T::member has the type M B::* when the member is declared in base B, and
// template deduction does not convert it to M T::*.
template <class T>
template <class B, class M>
requires(std::is_base_of_v<B, T> && !std::is_same_v<B, T>) TypeBuilder<T>
&TypeBuilder<T>::Field(std::string_view name, M B::*member) {
    return AddField<M>(name, [member](T* t) -> M& { return static_cast<B*>(t)->*member; });
}

template <class T>
void TypeBuilder<T>::AddMethod(MethodInfo method) {
    // Same rule as for fields: the latest registration under a name wins and stays at the old
    // position.
    for (auto& existing : info_->methods) {
        if (existing.name == method.name) {
            existing = std::move(method);
            return;
        }
    }
    info_->methods.push_back(std::move(method));
}

template <class T>
template <class... A>
TypeBuilder<T>& TypeBuilder<T>::Method(std::string_view name, void (T::*method)(A...)) {
    // Arguments reach the method as const references, so a parameter of type int& could not bind;
    // the assertion turns that into a readable message.
    static_assert(((!std::is_lvalue_reference_v<A> || std::is_const_v<std::remove_reference_t<A>>)&&...),
                  "authored events pass their arguments by value or const reference");
    MethodInfo m;
    m.name = std::string(name);
    // Decaying lets const std::string& and std::string count as the same parameter type when
    // events are matched.
    m.params = {std::type_index(typeid(std::decay_t<A>))...};
    if constexpr (sizeof...(A) == 0) {
        // The std::function type is spelled out because std::any remembers the exact stored type;
        // storing the bare lambda would make the event codec's any_cast fail.
        m.binder = std::function<void(Object*)>([method](Object* o) {
            // A null target, or one that is not a T, makes the call do nothing.
            if (auto* t = dynamic_cast<T*>(o)) (t->*method)();
        });
    } else {
        m.binder = std::function<void(Object*, const std::decay_t<A>&...)>(
            [method](Object* o, const std::decay_t<A>&... args) {
                // Each argument is passed as a const reference, and a by-value parameter makes its
                // own copy at this point.
                if (auto* t = dynamic_cast<T*>(o)) (t->*method)(args...);
            });
    }
    AddMethod(std::move(m));
    return *this;
}

template <class T>
template <class B, class... A>
requires(std::is_base_of_v<B, T> && !std::is_same_v<B, T>) TypeBuilder<T>
&TypeBuilder<T>::Method(std::string_view name, void (B::*method)(A...)) {
    static_assert(((!std::is_lvalue_reference_v<A> || std::is_const_v<std::remove_reference_t<A>>)&&...),
                  "authored events pass their arguments by value or const reference");
    MethodInfo m;
    m.name = std::string(name);
    m.params = {std::type_index(typeid(std::decay_t<A>))...};
    if constexpr (sizeof...(A) == 0) {
        m.binder = std::function<void(Object*)>([method](Object* o) {
            // The target must be a T although the method belongs to B, so this entry does not act
            // on other classes derived from B.
            if (auto* t = dynamic_cast<T*>(o)) (static_cast<B*>(t)->*method)();
        });
    } else {
        m.binder = std::function<void(Object*, const std::decay_t<A>&...)>(
            [method](Object* o, const std::decay_t<A>&... args) {
                if (auto* t = dynamic_cast<T*>(o)) (static_cast<B*>(t)->*method)(args...);
            });
    }
    AddMethod(std::move(m));
    return *this;
}

template <class T>
template <class B>
requires(std::is_base_of_v<B, T> && !std::is_same_v<B, T>) TypeBuilder<T>
&TypeBuilder<T>::Inherits() {
    const TypeInfo* base = TypeRegistry::Global().Find(typeid(B));
    if (!base) return *this;
    for (const FieldInfo& f : base->fields) {
        FieldInfo copy = f;
        copy.write = [w = f.write](void* instance, const detail::Json& v, detail::BindContext& b) {
            w(static_cast<B*>(static_cast<T*>(instance)), v, b);
        };
        if (f.copy)
            copy.copy = [c = f.copy](void* to, const void* from) {
                c(static_cast<B*>(static_cast<T*>(to)), static_cast<const B*>(static_cast<const T*>(from)));
            };
        bool replaced = false;
        for (auto& existing : info_->fields)
            if (existing.name == copy.name) {
                existing = copy;
                replaced = true;
            }
        if (!replaced) info_->fields.push_back(std::move(copy));
    }
    for (const MethodInfo& m : base->methods) AddMethod(m);  // binders cast the target themselves
    if (!info_->placement) info_->placement = base->placement;
    if (!info_->maxPerLoad) info_->maxPerLoad = base->maxPerLoad;
    return *this;
}

// --- TypeRegistry ---

template <class T>
TypeBuilder<T> TypeRegistry::Component(std::string_view name) {
    static_assert(std::is_base_of_v<engine::Component, T>, "components derive from engine::Component");
    TypeInfo& info = Add(name, TypeKind::Component, typeid(T));
    // typeid objects have static storage duration, so keeping a bare pointer is fine.
    info.rtti = &typeid(T);
    // An abstract type still gets registered, so that others can inherit its fields and references
    // can name it, but addComponent stays empty and must be tested before use.
    if constexpr (!std::is_abstract_v<T>) {
        info.addComponent = [](SceneObject& o) -> std::pair<engine::Component*, void*> {
            T* t = o.AddComponent<T>();
            // The same object twice: first converted to Component*, then as the untyped T address
            // that field writers need. The two can differ when Component is not T's first base.
            return {t, t};
        };
    }
    return TypeBuilder<T>(info);
}

template <class T>
TypeBuilder<T> TypeRegistry::Asset(std::string_view name) {
    static_assert(std::is_base_of_v<DataAsset, T>, "data assets derive from engine::DataAsset");
    TypeInfo& info = Add(name, TypeKind::Asset, typeid(T));
    info.rtti = &typeid(T);
    info.assetSelf = [](DataAsset& asset) -> void* { return static_cast<T*>(&asset); };
    if constexpr (!std::is_abstract_v<T>) {
        info.createAsset = []() -> std::pair<std::unique_ptr<DataAsset>, void*> {
            auto t = std::make_unique<T>();
            void* self = t.get();
            return {std::move(t), self};
        };
    }
    return TypeBuilder<T>(info);
}

template <class T>
TypeBuilder<T> TypeRegistry::Struct(std::string_view name) {
    // Vector fields create each record element from its default value before writing into it.
    static_assert(std::is_default_constructible_v<T>, "plain records need a default value");
    TypeInfo& info = Add(name, TypeKind::Struct, typeid(T));
    return TypeBuilder<T>(info);
}

template <class E>
void TypeRegistry::Enum(std::string_view name,
                        std::initializer_list<std::pair<std::string_view, E>> members) {
    static_assert(std::is_enum_v<E>, "Enum registers enumerations");
    TypeInfo& info = Add(name, TypeKind::Enum, typeid(E));
    // The names become owned strings, so the caller's views need not outlive the call;
    // LoadSceneMode::Additive is stored as "Additive" with 1.
    for (const auto& [member, value] : members)
        info.enumMembers.emplace_back(std::string(member), static_cast<std::int64_t>(value));
}

}  // namespace engine
