// References in field values: to objects, transforms and components of the same file, to data
// assets and templates by path, and the listeners of authored events.
#include "engine/scene/ObjectTemplate.h"
#include "engine/scene/detail/Definitions.h"

namespace engine::detail {

namespace {

// Checks and resolves the references that field values hold, in two passes with matching rules.
// CheckRef and CheckListeners work on raw JSON through a CheckContext, report what is wrong at the
// current field, and create nothing. ResolveRef and ResolveListeners run later through a
// BindContext, once the file's objects and components exist, and turn the same JSON into pointers.
// The resolving side reads strings without testing their type, so it relies on the check having
// passed first. Both sides choose components with the same search over ObjectDef::EffectiveTypes,
// which makes an index found in the definitions valid for the created components too.
std::string Quote(const std::string& s) {
    return "'" + s + "'";
}

// The one object a key names; reports and returns -1 otherwise.
int FindObject(const Json& key, CheckContext& c) {
    // The result is an index into the file's object definitions. The key table maps one key to a
    // list of indices, so two objects called "Door" are no error until something refers to "Door".
    if (!key.is_string()) {
        c.Error("expected the name or id of an object of this file, got " + key.dump());
        return -1;
    }
    std::string k = key.get<std::string>();
    auto it = c.File().keys.find(k);
    if (it == c.File().keys.end()) {
        c.Error("refers to no object: nothing in this file is called " + Quote(k));
        return -1;
    }
    if (it->second.size() > 1) {
        c.Error("the reference " + Quote(k) + " is ambiguous: " + std::to_string(it->second.size()) +
                " objects are called so; give the one meant an \"id\"");
        return -1;
    }
    return it->second.front();
}

bool SceneSide(CheckContext& c) {
    // Reports the error itself, so callers just stop when this returns false.
    if (c.File().kind == FileKind::Asset) {
        c.Error("a data asset cannot refer to scene objects");
        return false;
    }
    return true;
}

// The index, among an object's effective components, of the one a reference means.
int PickComponent(const std::vector<const TypeInfo*>& types, const TypeInfo* named, TypeMatch match) {
    for (std::size_t i = 0; i < types.size(); ++i) {
        // With a named type the comparison is exact, so a derived type does not count. Without
        // one, the first type the matcher accepts wins. In [Collider, Mover, Mover] the name Mover
        // gives 1, and the second Mover cannot be reached by a reference. A null `named` together
        // with a null matcher finds nothing.
        if (named ? types[i] == named : (match && match(*types[i]))) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

// Accepts exactly the JSON shapes ResolveRef later reads without testing. A new reference form has
// to be added to both functions.
void CheckRef(RefKind kind, TypeMatch match, std::type_index expected, const Json& v, CheckContext& c) {
    if (v.is_null()) return;  // an empty reference is allowed; the code states what it needs
    const std::string wanted = TypeRegistry::Global().NameOf(expected);
    switch (kind) {
        case RefKind::Object:
        case RefKind::Transform:
            if (SceneSide(c)) FindObject(v, c);
            return;
        case RefKind::Component: {
            if (!SceneSide(c)) return;
            const Json* key = &v;
            const TypeInfo* named = nullptr;
            // A component reference has two forms: a plain key such as "Door", where the expected
            // type picks the component, or {"object": "Door", "component": "Mover"}, which names
            // the type as well.
            if (v.is_object()) {
                for (auto it = v.begin(); it != v.end(); ++it)
                    if (it.key() != "object" && it.key() != "component")
                        c.Error("unknown key " + Quote(it.key()) + " in a component reference");
                if (!v.contains("object")) {
                    c.Error("a component reference needs \"object\"");
                    return;
                }
                key = &v["object"];
                if (v.contains("component")) {
                    const Json& t = v["component"];
                    named = t.is_string() ? TypeRegistry::Global().Find(t.get<std::string>()) : nullptr;
                    if (!named || named->kind != TypeKind::Component) {
                        c.Error("unknown component type " + t.dump());
                        return;
                    }
                    // The named type must also suit the field. Otherwise ResolveRef would return a
                    // component of a type the field cannot hold.
                    if (!match || !match(*named)) {
                        c.Error(named->name + " is not a " + wanted);
                        return;
                    }
                }
            }
            int index = FindObject(*key, c);
            if (index < 0) return;
            // EffectiveTypes includes components that come from the object's template, which works
            // here because CheckObjects fills in the template definitions before it checks any
            // field.
            const ObjectDef& od = c.File().objects[static_cast<std::size_t>(index)];
            if (PickComponent(od.EffectiveTypes(), named, match) < 0)
                c.Error("the object " + Quote(od.path) + " has no " + (named ? named->name : wanted) +
                        " component");
            return;
        }
        case RefKind::Asset: {
            if (!v.is_string()) {
                c.Error("expected the path of a " + wanted + " asset, got " + v.dump());
                return;
            }
            // RequireAsset reports its own failures, so a null type needs no second message here.
            // Checking the asset also follows the references inside it.
            const TypeInfo* type = c.Session().RequireAsset(v.get<std::string>(), c);
            if (type && match && !match(*type))
                c.Error("the asset '" + v.get<std::string>() + "' is a " + type->name + ", not a " + wanted);
            return;
        }
        case RefKind::Template:
            if (!v.is_string()) {
                c.Error("expected the path of an object template, got " + v.dump());
                return;
            }
            c.Session().RequireTemplate(v.get<std::string>(), c);
            return;
    }
}

// Runs on values CheckRef has accepted. It reports nothing: what cannot be resolved becomes a null
// pointer.
Object* ResolveRef(RefKind kind, TypeMatch match, const Json& v, BindContext& b) {
    if (v.is_null()) return nullptr;
    switch (kind) {
        case RefKind::Object:
        case RefKind::Transform: {
            int index = b.ObjectIndex(v.get<std::string>());
            if (index < 0) return nullptr;
            SceneObject* o = b.objects[static_cast<std::size_t>(index)];
            return kind == RefKind::Object ? static_cast<Object*>(o) : &o->transform();
        }
        case RefKind::Component: {
            const Json& key = v.is_object() ? v["object"] : v;
            const TypeInfo* named = nullptr;
            if (v.is_object() && v.contains("component"))
                named = TypeRegistry::Global().Find(v["component"].get<std::string>());
            int index = b.ObjectIndex(key.get<std::string>());
            if (index < 0) return nullptr;
            // The definitions choose the position and the created list supplies the pointer. This
            // holds as long as LoadSession::Create fills b.components in the order of
            // EffectiveTypes; the bounds test covers a created list that is shorter.
            const auto types = b.File().objects[static_cast<std::size_t>(index)].EffectiveTypes();
            int pick = PickComponent(types, named, match);
            const auto& created = b.components[static_cast<std::size_t>(index)];
            if (pick < 0 || static_cast<std::size_t>(pick) >= created.size()) return nullptr;
            return created[static_cast<std::size_t>(pick)];
        }
        case RefKind::Asset:
            // The asset is created here if it is not loaded yet, so the order in which files are
            // created does not matter to references.
            return b.Session().AssetFor(v.get<std::string>());
        case RefKind::Template:
            return b.Session().TemplateFor(v.get<std::string>());
    }
    return nullptr;
}

// Unlike a single reference, null is not accepted: an event without listeners is an empty array. A
// faulty listener does not stop the check of those after it.
void CheckListeners(MethodMatch match, const Json& v, CheckContext& c) {
    if (!v.is_array()) {
        c.Error("expected an array of listeners {\"target\", \"component\", \"method\"}, got " + v.dump());
        return;
    }
    for (std::size_t i = 0; i < v.size(); ++i) {
        ElementScope scope(c, i);
        const Json& l = v[i];
        if (!l.is_object() || !l.contains("target") || !l.contains("method") || !l["method"].is_string()) {
            c.Error("a listener needs \"target\" (an object) and \"method\" (a registered method name)");
            continue;
        }
        for (auto it = l.begin(); it != l.end(); ++it)
            if (it.key() != "target" && it.key() != "component" && it.key() != "method")
                c.Error("unknown key " + Quote(it.key()) + " in a listener");
        // Returns instead of continuing, because the objection concerns the whole file and would
        // be repeated for each further listener.
        if (!SceneSide(c)) return;
        int index = FindObject(l["target"], c);
        if (index < 0) continue;
        const ObjectDef& od = c.File().objects[static_cast<std::size_t>(index)];
        const std::string method = l["method"].get<std::string>();
        const auto types = od.EffectiveTypes();
        const TypeInfo* type = nullptr;
        if (l.contains("component")) {
            const Json& t = l["component"];
            type = t.is_string() ? TypeRegistry::Global().Find(t.get<std::string>()) : nullptr;
            if (!type || type->kind != TypeKind::Component) {
                c.Error("unknown component type " + t.dump());
                continue;
            }
            if (PickComponent(types, type, nullptr) < 0) {
                c.Error("the object " + Quote(od.path) + " has no " + type->name + " component");
                continue;
            }
        } else {
            // Without a "component", the first component with a method of that name is taken,
            // whatever its arguments. If the first has Open(int) and the second Open(), the first
            // is chosen and its signature is the one compared with the event.
            for (const TypeInfo* t : types)
                if (t->FindMethod(method)) {
                    type = t;
                    break;
                }
            if (!type) {
                c.Error("no component of " + Quote(od.path) + " has a registered method " + Quote(method));
                continue;
            }
        }
        const MethodInfo* info = type->FindMethod(method);
        if (!info) {
            c.Error(type->name + " has no registered method " + Quote(method));
        } else if (!match(*info)) {
            c.Error("the method " + type->name + "." + method +
                    " takes other arguments than the event passes");
        }
    }
}

// Repeats the choice CheckListeners made, so both must search in the same order. Entries that do
// not resolve are left out, which means the result can be shorter than the array and its positions
// need not match.
std::vector<BoundListener> ResolveListeners(const Json& v, BindContext& b) {
    std::vector<BoundListener> out;
    for (const Json& l : v) {
        int index = b.ObjectIndex(l["target"].get<std::string>());
        if (index < 0) continue;
        const std::string method = l["method"].get<std::string>();
        const auto types = b.File().objects[static_cast<std::size_t>(index)].EffectiveTypes();
        int pick = -1;
        if (l.contains("component")) {
            pick =
                PickComponent(types, TypeRegistry::Global().Find(l["component"].get<std::string>()), nullptr);
        } else {
            for (std::size_t i = 0; i < types.size() && pick < 0; ++i)
                if (types[i]->FindMethod(method)) pick = static_cast<int>(i);
        }
        const auto& created = b.components[static_cast<std::size_t>(index)];
        if (pick < 0 || static_cast<std::size_t>(pick) >= created.size()) continue;
        // The method is looked up on the type at the picked position, the same type whose
        // signature was checked.
        out.push_back({created[static_cast<std::size_t>(pick)], method,
                       types[static_cast<std::size_t>(pick)]->FindMethod(method)});
    }
    return out;
}

void Codec<Ref<ObjectTemplate>>::Check(const Json& v, CheckContext& c) {
    // No matcher is needed, since the Template branch of CheckRef does not consult one.
    CheckRef(RefKind::Template, nullptr, typeid(ObjectTemplate), v, c);
}

void Codec<Ref<ObjectTemplate>>::Write(Ref<ObjectTemplate>& m, const Json& v, BindContext& b) {
    // The static_cast holds because ResolveRef answers this kind with TemplateFor, which returns
    // an ObjectTemplate or null.
    m = Ref<ObjectTemplate>(static_cast<ObjectTemplate*>(ResolveRef(RefKind::Template, nullptr, v, b)));
}

}  // namespace engine::detail
