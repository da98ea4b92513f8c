// Content files in three phases: parse into definition records, check every value and reference
// (following referenced assets and templates), and only then create. A faulty file creates nothing.

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/scene/Content.h"
#include "engine/scene/Layers.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/scene/detail/Definitions.h"

namespace engine::detail {

// Require also builds its parse keys from these names, so two kinds must not share one.
std::string_view ToString(FileKind kind) {
    switch (kind) {
        case FileKind::Scene:
            return "scene";
        case FileKind::Template:
            return "template";
        case FileKind::Asset:
            return "asset";
    }
    return "file";
}

// Lists the component types as a reference sees them: the template root's first, then those the
// object adds. Create fills the bind context's component lists in the same order, so an index
// means the same in both. With two from the template and one added, the added one is index 2.
std::vector<const TypeInfo*> ObjectDef::EffectiveTypes() const {
    std::vector<const TypeInfo*> out;
    if (templateDef && !templateDef->objects.empty())
        for (const auto& c : templateDef->objects.front().components) out.push_back(c.type);
    for (const auto& c : components) out.push_back(c.type);
    return out;
}

// --- contexts ---

std::string CheckContext::Location() const {
    // Builds the prefix of an error from whatever is set at the moment, for example
    // "scenes/A.json: object 'Ship', component 'Engine', field 'speed'". A component without an
    // object means the file is an asset, and it is then shown as the asset's type.
    std::string where = file_.file;
    if (object_ >= 0 && static_cast<std::size_t>(object_) < file_.objects.size()) {
        where += ": object '" + file_.objects[static_cast<std::size_t>(object_)].path + "'";
        if (component_) where += ", component '" + component_->name + "'";
    } else if (component_) {
        where += ": asset '" + component_->name + "'";
    }
    if (!path_.empty()) {
        std::string field;
        // The pushed parts are joined with nothing between them, so a nested part has to bring its
        // own dot or brackets.
        for (const auto& s : path_) field += s;
        where += (object_ >= 0 || component_) ? ", field '" + field + "'" : ": field '" + field + "'";
    }
    return where;
}

void CheckContext::Error(const std::string& message) {
    session_.errors.push_back(Location() + ": " + message);
}

// Gives -1 both for an unknown key and for one that several objects share. An ambiguous reference
// is therefore treated as unresolved instead of going to the first match.
int BindContext::ObjectIndex(const std::string& key) const {
    auto it = file_.keys.find(key);
    if (it == file_.keys.end() || it->second.size() != 1) return -1;
    return it->second.front();
}

// --- parsing ---

namespace {

// Accepts two or three finite numbers that fit a float, which lets Transform convert them without
// checking again. A value such as 1e39 is a valid double but lies above the largest float, about
// 3.4e38, and is refused.
bool IsVectorValue(const Json& v) {
    if (!v.is_array() || v.size() < 2 || v.size() > 3) return false;
    for (const auto& e : v)
        if (!e.is_number() || !std::isfinite(e.get<double>()) ||
            std::fabs(e.get<double>()) > std::numeric_limits<float>::max())
            return false;
    return true;
}

// Turns one JSON document into definition records. A fault is added to the session's errors and
// parsing goes on with what is still readable, so one pass tells as much as possible. Files named
// in the document are not opened here; that is left to the check.
class Parser {
public:
    Parser(LoadSession& session, FileDef& def) : session_(session), def_(def) {}

    void Error(const std::string& where, const std::string& message) {
        session_.errors.push_back(def_.file + (where.empty() ? "" : ": " + where) + ": " + message);
    }

    void Objects(const Json& list, int parent, const std::string& parentPath, const char* key) {
        // Deep enough for any authored hierarchy, shallow enough that a hostile file cannot
        // exhaust the stack.
        if (depth_ >= kMaxDepth) {
            Error("object '" + parentPath + "'",
                  "children nested deeper than " + std::to_string(kMaxDepth) + " levels");
            return;
        }
        ++depth_;
        ObjectList(list, parent, parentPath, key);
        --depth_;
    }

    void ObjectList(const Json& list, int parent, const std::string& parentPath, const char* key) {
        if (!list.is_array()) {
            Error(parentPath.empty() ? std::string() : "object '" + parentPath + "'",
                  std::string("\"") + key + "\" must be an array of objects");
            return;
        }
        for (std::size_t i = 0; i < list.size(); ++i) Object(list[i], parent, parentPath, i);
    }

    // Parses one object, appends its record and then goes on to its children. A parent therefore
    // has a lower index than its children, and Create depends on that to find the parent already
    // made.
    void Object(const Json& o, int parent, const std::string& parentPath, std::size_t position) {
        // Names the object by its position until its name is known: the third child of Ship is
        // "Ship/#2".
        std::string provisional =
            (parentPath.empty() ? "" : parentPath + "/") + "#" + std::to_string(position);
        if (!o.is_object()) {
            Error("object '" + provisional + "'", "expected an object");
            return;
        }
        ObjectDef od;
        od.parent = parent;
        if (o.contains("template")) {
            const Json& t = o["template"];
            if (!t.is_string() || t.get<std::string>().empty())
                Error("object '" + provisional + "'", "\"template\" must be the path of a template file");
            else
                od.templatePath = t.get<std::string>();
        }
        if (o.contains("name")) {
            if (!o["name"].is_string() || o["name"].get<std::string>().empty())
                Error("object '" + provisional + "'", "\"name\" must be a non-empty text");
            else
                od.name = o["name"].get<std::string>();
        } else if (od.templatePath.empty()) {
            Error("object '" + provisional + "'", "missing \"name\"");
        }
        std::string shown = od.name;
        if (shown.empty() && !od.templatePath.empty()) shown = od.templatePath;
        if (shown.empty()) shown = std::string("#").append(std::to_string(position));  // g++ 12 -Wrestrict
        od.path = (parentPath.empty() ? "" : parentPath + "/") + shown;
        const std::string where = "object '" + od.path + "'";

        // Unknown keys are errors, so a misspelt "childern" is reported rather than silently
        // leaving out a branch.
        static const char* kKeys[] = {"name",      "id",         "tag",      "layer",   "active",
                                      "transform", "components", "children", "template"};
        for (auto it = o.begin(); it != o.end(); ++it) {
            bool known = false;
            for (const char* k : kKeys) known = known || it.key() == k;
            if (!known) Error(where, "unknown key '" + it.key() + "'");
        }
        // References find an object by its id or, without one, by its name. Names may repeat, but
        // a repeated one can no longer be referred to, as ObjectIndex accepts a key with a single
        // owner. An id equal to another object's name makes that key ambiguous in the same way.
        od.key = od.name;
        if (o.contains("id")) {
            if (!o["id"].is_string() || o["id"].get<std::string>().empty()) {
                Error(where, "\"id\" must be a non-empty text");
            } else {
                od.key = o["id"].get<std::string>();
                // Just the explicit ids are kept in this set, so this is an error for two equal
                // ids and not for two equal names.
                if (!ids_.insert(od.key).second)
                    Error(where, "the id '" + od.key + "' is used twice in this file");
            }
        }
        // Tag, layer and active stay unset when absent or wrong. Create applies the ones that are
        // set, so an instance otherwise keeps what its template gave it.
        if (o.contains("tag")) {
            const Json& t = o["tag"];
            if (!t.is_string())
                Error(where, "field 'tag': expected a tag name");
            else if (!Tags::Exists(t.get<std::string>()))
                Error(where, "field 'tag': unknown tag \"" + t.get<std::string>() + "\" (see project.json)");
            else
                od.tag = t.get<std::string>();
        }
        if (o.contains("layer")) {
            const Json& l = o["layer"];
            // The number must be written as an integer: 31 passes, while 32, -1 and 2.0 go on to
            // the error below.
            if (l.is_number_integer() && l.get<std::int64_t>() >= 0 &&
                l.get<std::int64_t>() < Layers::kCount) {
                od.layer = static_cast<int>(l.get<std::int64_t>());
            } else if (l.is_string() && Layers::NameToLayer(l.get<std::string>()) >= 0) {
                od.layer = Layers::NameToLayer(l.get<std::string>());
            } else {
                Error(where, "field 'layer': expected a layer name of project.json or a number 0-31, got " +
                                 l.dump());
            }
        }
        if (o.contains("active")) {
            if (!o["active"].is_boolean())
                Error(where, "field 'active': expected true or false");
            else
                od.active = o["active"].get<bool>();
        }
        if (o.contains("transform")) Transform(o["transform"], where, od);
        if (o.contains("components")) {
            const Json& list = o["components"];
            if (!list.is_array()) {
                Error(where, "\"components\" must be an array");
            } else {
                for (std::size_t i = 0; i < list.size(); ++i) Component(list[i], where, i, od);
            }
        }
        // The index is the place the record is about to take. It is worked out before the push
        // because the key table and the children both need it.
        int index = static_cast<int>(def_.objects.size());
        def_.keys[od.key].push_back(index);
        // Copied because the record is moved away on the next line, while the children still need
        // the path for their own names.
        std::string path = od.path;
        def_.objects.push_back(std::move(od));
        if (o.contains("children")) Objects(o["children"], index, path, "children");
    }

    // Sets just the parts that are given and well formed. A part left out stays unset, so an
    // instance keeps its template's value for it.
    void Transform(const Json& t, const std::string& where, ObjectDef& od) {
        if (!t.is_object()) {
            Error(where, "\"transform\" must be an object with position, rotation and scale");
            return;
        }
        for (auto it = t.begin(); it != t.end(); ++it) {
            const std::string& k = it.key();
            if (k != "position" && k != "rotation" && k != "scale") {
                Error(where, "field 'transform." + k + "': unknown (position, rotation or scale)");
                continue;
            }
            if (!IsVectorValue(it.value())) {
                Error(where,
                      "field 'transform." + k + "': expected [x, y] or [x, y, z], got " + it.value().dump());
                continue;
            }
            const Json& v = it.value();
            Vector3 value{v[0].get<float>(), v[1].get<float>(), v.size() > 2 ? v[2].get<float>() : 0.0f};
            // A missing third number means 0 for position and rotation but 1 for scale: [2, 2]
            // becomes (2, 2, 1), where a 0 would flatten the object along z.
            if (k == "scale" && v.size() == 2) value.z = 1;
            (k == "position" ? od.position : k == "rotation" ? od.rotation : od.scale) = value;
        }
    }

    // Parses one component and goes on after a fault to report the others. A wrong "enabled" is
    // reported and the record kept; an unusable type or a "fields" that is not an object drops the
    // record.
    void Component(const Json& c, const std::string& where, std::size_t index, ObjectDef& od) {
        // The position identifies the component in errors until its type has been read; after that
        // the type name does.
        std::string at = where + ", component #" + std::to_string(index);
        if (!c.is_object()) {
            Error(at, "expected an object with \"type\" and \"fields\"");
            return;
        }
        if (!c.contains("type") || !c["type"].is_string()) {
            Error(at, "missing \"type\"");
            return;
        }
        std::string type = c["type"].get<std::string>();
        at = where + ", component '" + type + "'";
        ComponentDef cd;
        const TypeInfo* info = TypeRegistry::Global().Find(type);
        bool ok = true;
        if (!info || info->kind != TypeKind::Component) {
            Error(where, "unknown component type '" + type + "'");
            ok = false;
        } else if (!info->addComponent) {
            Error(at, "the component type is abstract and cannot be placed");
            ok = false;
        }
        for (auto it = c.begin(); it != c.end(); ++it)
            if (it.key() != "type" && it.key() != "enabled" && it.key() != "fields")
                Error(at, "unknown key '" + it.key() + "' (component fields go in \"fields\")");
        if (c.contains("enabled")) {
            if (!c["enabled"].is_boolean())
                Error(at, "field 'enabled': expected true or false");
            else
                cd.enabled = c["enabled"].get<bool>();
        }
        if (c.contains("fields")) {
            if (!c["fields"].is_object()) {
                Error(at, "\"fields\" must be an object");
                ok = false;
            } else {
                cd.fields = c["fields"];
            }
        }
        // Records that are kept have a known type that can be created. The check and Create use
        // that pointer without testing it.
        if (!ok) return;
        cd.type = info;
        od.components.push_back(std::move(cd));
    }

    void Asset(const Json& doc) {
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (it.key() != "type" && it.key() != "fields") Error("", "unknown key '" + it.key() + "'");
        if (!doc.contains("type") || !doc["type"].is_string()) {
            Error("", "missing \"type\" (the asset type)");
            return;
        }
        std::string type = doc["type"].get<std::string>();
        const TypeInfo* info = TypeRegistry::Global().Find(type);
        if (!info || info->kind != TypeKind::Asset) {
            Error("", "unknown asset type '" + type + "'");
            return;
        }
        if (!info->createAsset) {
            Error("", "the asset type '" + type + "' is abstract");
            return;
        }
        // Set once the type is known and can be created. On the earlier returns it stays null,
        // which Check takes as the sign to stop.
        def_.assetType = info;
        if (doc.contains("fields")) {
            if (!doc["fields"].is_object())
                Error("asset '" + type + "'", "\"fields\" must be an object");
            else
                def_.assetFields = doc["fields"];
        }
    }

    void Template(const Json& doc) {
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (it.key() != "root")
                Error("", "unknown key '" + it.key() + "' (a template has one \"root\" object)");
        if (!doc.contains("root") || !doc["root"].is_object()) {
            Error("", "missing \"root\" (the template's root object)");
            return;
        }
        // The root goes in directly, without a list, and so becomes the first record.
        // EffectiveTypes and Create both take the front object as the template's root.
        Object(doc["root"], -1, "", 0);
    }

    void Scene(const Json& doc) {
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (it.key() != "objects") Error("", "unknown key '" + it.key() + "' (a scene has \"objects\")");
        if (!doc.contains("objects")) {
            Error("", "missing \"objects\"");
            return;
        }
        // An empty list passes, so a scene without objects is valid.
        Objects(doc["objects"], -1, "", "objects");
    }

private:
    static constexpr int kMaxDepth = 64;
    LoadSession& session_;
    FileDef& def_;
    std::set<std::string> ids_;
    // How many object lists are open at the moment; Objects raises and lowers it around each one.
    int depth_ = 0;
};

}  // namespace

// Reads and parses one file. Null means that it could not be read; a file with structural faults
// still gives a record, so the caller has to compare the error count to tell whether it is faulty.
std::shared_ptr<FileDef> LoadSession::Parse(const std::string& relPath, FileKind kind, bool resource) {
    std::string error;
    Json doc;
    if (!Content::Service().ReadJson(relPath, doc, error)) {
        errors.push_back(error);
        return nullptr;
    }
    auto def = std::make_shared<FileDef>();
    def->file = relPath;
    def->kind = kind;
    std::size_t before = errors.size();
    Parser parser(*this, *def);
    if (!doc.is_object()) {
        parser.Error("", "expected a JSON object at the top");
        return def;
    }
    // A resource does not say what it is by its folder, so the "type" key decides. One that has
    // neither "type" nor "root" is taken as a template and gets that kind's errors.
    if (resource) def->kind = doc.contains("type") ? FileKind::Asset : FileKind::Template;
    switch (def->kind) {
        case FileKind::Scene:
            parser.Scene(doc);
            break;
        case FileKind::Template:
            parser.Template(doc);
            break;
        case FileKind::Asset:
            parser.Asset(doc);
            break;
    }
    (void)before;
    // Returned even with structural errors, so that the check can report the rest of the file too.
    return def;
}

// --- checking ---

namespace {
// " (its fields: a, b, c)", to point the author at the right spelling.
std::string KnownFields(const TypeInfo& type) {
    if (type.fields.empty()) return " (it has no authored fields)";
    std::string names;
    // Lists at most 16 names to keep the line readable. A type with 20 fields shows the first 16
    // and then "...".
    for (std::size_t i = 0; i < type.fields.size() && i < 16; ++i)
        names += (i ? ", " : "") + type.fields[i].name;
    if (type.fields.size() > 16) names += ", ...";
    return " (its fields: " + names + ")";
}
}  // namespace

void LoadSession::CheckFields(const TypeInfo& type, const Json& fields, CheckContext& c) {
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        // The key is on the path while its value is checked, so an error inside names the field.
        // The Pop below must be reached for each key, or later errors would carry this one too.
        c.Push(it.key());
        if (const FieldInfo* f = type.FindField(it.key())) {
            CheckField(*f, it.value(), c);
        } else {
            c.Error("unknown field of " + type.name + KnownFields(type));
        }
        c.Pop();
    }
}

void LoadSession::CheckObjects(FileDef& def) {
    CheckContext c(*this, def);
    // Templates first: component references into an instance need its root's components.
    for (std::size_t i = 0; i < def.objects.size(); ++i) {
        ObjectDef& od = def.objects[i];
        if (od.templatePath.empty()) continue;
        c.SetObject(static_cast<int>(i));
        c.Push("template");
        // Null when the template cannot be used, with the reason already reported. The object is
        // then checked as if it had no template, so that its own components are still looked at.
        od.templateDef = RequireTemplate(od.templatePath, c);
        c.Pop();
    }
    // By now the templates of the whole file are resolved, so a field may refer to an object that
    // comes later in the list.
    for (std::size_t i = 0; i < def.objects.size(); ++i) {
        c.SetObject(static_cast<int>(i));
        for (const ComponentDef& cd : def.objects[i].components) {
            c.SetComponent(cd.type);
            CheckFields(*cd.type, cd.fields, c);
        }
    }
}

void LoadSession::Check(FileDef& def) {
    if (def.kind == FileKind::Asset) {
        // The parser has already reported why the type is missing, and without it there are no
        // fields to check against.
        if (!def.assetType) return;
        CheckContext c(*this, def);
        c.SetComponent(def.assetType);
        CheckFields(*def.assetType, def.assetFields, c);
        return;
    }
    CheckObjects(def);
    // Templates instantiating templates multiply: a few small files could ask for millions.
    std::size_t total = 0;
    for (const ObjectDef& od : def.objects) {
        // An instance counts for all the objects its template makes, a number that was worked out
        // when the template was checked. An object whose template failed counts as one.
        const std::size_t made = od.templateDef ? od.templateDef->createdObjects : 1;
        // Adds without overflowing. If the limit were 1000, 900 and 200 more would give 1001,
        // since 200 is above the 100 still free, and the total then stays at 1001. The min() keeps
        // the unsigned subtraction from wrapping once the total is past the limit.
        total = made > kMaxObjectsPerLoad - std::min(total, kMaxObjectsPerLoad) ? kMaxObjectsPerLoad + 1
                                                                                  : total + made;
    }
    // Kept with the definition, so a file that instantiates this template adds one number instead
    // of walking its objects again.
    def.createdObjects = total;
    CountLimited(def);
    if (total > kMaxObjectsPerLoad)
        errors.push_back(def.file + ": would create more than " + std::to_string(kMaxObjectsPerLoad) +
                         " objects (templates inside templates); one load may create at most that many");
}

// Sums the components of limited types, the template's totals and the object's own. Sums are
// capped at one above the limit, enough to show that it is passed without growing further. With a
// limit of 100, two instances of a template holding 60 give 60 and then 101.
void LoadSession::CountLimited(FileDef& def) {
    // Components some types allow only so many of (bodies: each costs every physics step).
    for (const ObjectDef& od : def.objects) {
        if (od.templateDef)
            for (const auto& [type, n] : od.templateDef->limited) {
                auto& total = def.limited[type];
                total = std::min(total + n, type->maxPerLoad + 1);
            }
        for (const ComponentDef& cd : od.components)
            if (cd.type->maxPerLoad) {
                auto& total = def.limited[cd.type];
                total = std::min(total + 1, cd.type->maxPerLoad + 1);
            }
    }
    for (const auto& [type, n] : def.limited)
        if (n > type->maxPerLoad)
            errors.push_back(def.file + ": would create more than " + std::to_string(type->maxPerLoad) + " " +
                             type->name + " components; one load may create at most that many");
}

namespace {
// Shortens a chain of more than six files to its first three and last three, so that both the
// start and the file that went too far stay visible. Ten files a to j read "a -> b -> c -> ... ->
// h -> i -> j".
std::string ChainText(const std::vector<std::string>& chain, const std::string& next) {
    std::vector<std::string> all = chain;
    all.push_back(next);
    std::string text;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all.size() > 6 && i == 3) {
            text += " -> ...";
            i = all.size() - 3;
        }
        text += (text.empty() ? "" : " -> ") + all[i];
    }
    return text;
}
}  // namespace

std::shared_ptr<const FileDef> LoadSession::Require(const std::string& relPath, FileKind kind,
                                                    bool resource) {
    // The first answer for a path stands, including null for a faulty file, whose errors are then
    // not repeated. The record may be of another kind than the one asked for, so callers compare
    // the kind themselves.
    if (auto it = checked_.find(relPath); it != checked_.end()) return it->second;
    // Reached by a template that leads back to itself. Nothing is said here: RequireTemplate tests
    // for this first and reports it at the reference.
    if (inProgress_.count(relPath)) return nullptr;
    if (chain_.size() >= static_cast<std::size_t>(kMaxFileNesting)) {
        // Said once, about the file the load started from: that is the one that cannot load.
        if (depthFailures_++ == depthFailuresReported_)
            errors.push_back(chain_.front() + ": files refer to one another more than " +
                             std::to_string(kMaxFileNesting) + " deep (" + ChainText(chain_, relPath) + ")");
        return nullptr;
    }
    // Errors from this point on belong to this file or to what it refers to. A faulty reference
    // therefore makes the referring file faulty as well.
    const std::size_t before = errors.size();
    const int depthFailuresBefore = depthFailures_;
    // Parsed once per session: a file checked again (too deep the first time) is not read again.
    const std::string parseKey = relPath + (resource ? "\n?" : "\n" + std::string(ToString(kind)));
    // The key holds the kind as well as the path, because the same file parsed as an asset and as
    // a template gives different records and different errors.
    auto parsed = parsed_.find(parseKey);
    if (parsed == parsed_.end()) {
        auto fresh = Parse(relPath, kind, resource);
        // Whether parsing failed is stored with the record. On a later check the parser does not
        // run again, so its errors would not show in the error count.
        parsed = parsed_.emplace(parseKey, Parsed{fresh, errors.size() != before}).first;
    }
    auto def = parsed->second.def;
    if (!def) {
        // An unreadable file is remembered as faulty, so further references neither read it nor
        // report the cause again.
        checked_[relPath] = nullptr;
        return nullptr;
    }
    // Visible while it is checked, so that assets may refer to each other in a ring.
    if (def->kind == FileKind::Asset) checked_[relPath] = def;
    inProgress_.insert(relPath);
    // The chain keeps the order of the open files, for the depth limit and its message, while the
    // set beside it answers whether a path is open. Both are undone after the check.
    chain_.push_back(relPath);
    Check(*def);
    chain_.pop_back();
    inProgress_.erase(relPath);
    if (chain_.empty()) depthFailuresReported_ = depthFailures_;
    if (depthFailures_ != depthFailuresBefore) {
        // Too deep from where this load started, not faulty in itself: not remembered, so that a
        // load starting nearer to it still can.
        checked_.erase(relPath);
        return nullptr;
    }
    // Replaces the provisional entry an asset was given above. From here on the file is either
    // usable or known to be faulty.
    checked_[relPath] = errors.size() == before && !parsed->second.faulty ? def : nullptr;
    // A file is added after the files it refers to have been, except within a ring of assets.
    // CreateShared follows this order and so meets what a file needs before the file itself.
    if (checked_[relPath]) checkedOrder_.push_back(relPath);
    return checked_[relPath];
}

namespace {
// Reports at `from` why a referenced file cannot be used: missing, not a file, or out of reach.
bool FilePresent(const std::string& relPath, const char* what, CheckContext& from) {
    std::string why;
    // A state other than File is reported here at the reference, so callers just return on false.
    switch (Content::Service().Stat(relPath, &why)) {
        case ContentService::FileState::File:
            return true;
        case ContentService::FileState::Missing:
            from.Error(std::string("no ") + what + " file '" + relPath + "'");
            return false;
        case ContentService::FileState::NotAFile:
            from.Error("'" + relPath + "' is not a file");
            return false;
        case ContentService::FileState::Unreachable:
            from.Error("the " + std::string(what) + " file '" + relPath + "' cannot be read (" + why + ")");
            return false;
    }
    return false;
}
}  // namespace

const TypeInfo* LoadSession::RequireAsset(const std::string& relPath, CheckContext& from) {
    // Checked before the path is used for anything else, and shown through Printable because its
    // text comes straight from the file.
    if (!Content::IsSafeRelativePath(relPath)) {
        const std::string shown = ContentService::Printable(relPath);
        from.Error("'" + shown + "' is not a path inside the content folder");
        return nullptr;
    }
    // Noted before the cache is asked, since a reference to something already loaded is a use as
    // well. CreateShared hands these sets to the content service.
    uses_[from.File().file].insert(relPath);
    // An asset that is already loaded is taken as it is, without reading its file. Its type comes
    // from the object itself, as there may be no definition in this session.
    if (Object* cached = CachedContent(relPath)) {
        const TypeInfo* info = TypeRegistry::Global().Find(typeid(*cached));
        if (!info || info->kind != TypeKind::Asset) {
            from.Error("'" + relPath + "' is not a data asset");
            return nullptr;
        }
        return info;
    }
    if (!FilePresent(relPath, "asset", from)) return nullptr;
    // Tells the two reasons for a null apart. If the counter moved, the load went too deep and
    // that is reported for the file it started from; calling this asset faulty would blame the
    // wrong file.
    const int depthFailures = depthFailures_;
    auto def = Require(relPath, FileKind::Asset);
    if (!def) {
        if (depthFailures == depthFailures_) from.Error("the asset '" + relPath + "' is faulty");
        return nullptr;
    }
    // Possible when this session has already checked the path as something else, because Require
    // answers by path.
    if (def->kind != FileKind::Asset) {
        from.Error("'" + relPath + "' is not a data asset");
        return nullptr;
    }
    return def->assetType;
}

std::shared_ptr<const FileDef> LoadSession::RequireTemplate(const std::string& relPath, CheckContext& from) {
    if (!Content::IsSafeRelativePath(relPath)) {
        const std::string shown = ContentService::Printable(relPath);
        from.Error("'" + shown + "' is not a path inside the content folder");
        return nullptr;
    }
    uses_[from.File().file].insert(relPath);
    if (Object* cached = CachedContent(relPath)) {
        auto* t = dynamic_cast<ObjectTemplate*>(cached);
        if (!t) {
            from.Error("'" + relPath + "' is not an object template");
            return nullptr;
        }
        // A loaded template still carries its checked definition, with the object count and
        // component totals that Check adds up for the referring file.
        return t->DefinitionPtr();
    }
    // Has to come before Require, which gives a bare null for a file still being checked; the
    // message would then just call the template faulty. Instantiating such a template would never
    // end.
    if (inProgress_.count(relPath)) {
        from.Error("the template '" + relPath + "' contains an instance of itself");
        return nullptr;
    }
    if (!FilePresent(relPath, "template", from)) return nullptr;
    const int depthFailures = depthFailures_;
    auto def = Require(relPath, FileKind::Template);
    if (!def) {
        if (depthFailures == depthFailures_) from.Error("the template '" + relPath + "' is faulty");
        return nullptr;
    }
    if (def->kind != FileKind::Template) {
        // Checked earlier in this load as an asset: instantiating it would create nothing.
        from.Error("'" + relPath + "' is not an object template");
        return nullptr;
    }
    return def;
}

// --- creation ---

Object* LoadSession::AssetFor(const std::string& relPath) {
    // Gives the one shared instance of an asset, making it on first use. Null means that the path
    // was not checked, was found faulty or is not an asset, so checking has to come first.
    if (Object* cached = CachedContent(relPath)) return cached;
    auto it = checked_.find(relPath);
    if (it == checked_.end() || !it->second || it->second->kind != FileKind::Asset) return nullptr;
    const FileDef& def = *it->second;
    // The first value owns the asset and the second is the plain pointer the field writers take.
    // Ownership moves to the cache below, but the object stays where it is, so `self` can still be
    // written through.
    auto [asset, self] = def.assetType->createAsset();
    asset->SetPath(relPath);
    asset->SetName(std::filesystem::path(relPath).stem().string());
    Object* stored = StoreContent(relPath, std::move(asset));  // first, so that a ring finds it
    BindContext b(*this, def);
    for (auto f = def.assetFields.begin(); f != def.assetFields.end(); ++f)
        if (const FieldInfo* info = def.assetType->FindField(f.key())) info->write(self, f.value(), b);
    return stored;
}

ObjectTemplate* LoadSession::TemplateFor(const std::string& relPath) {
    if (Object* cached = CachedContent(relPath)) return dynamic_cast<ObjectTemplate*>(cached);
    auto it = checked_.find(relPath);
    if (it == checked_.end() || !it->second || it->second->kind != FileKind::Template) return nullptr;
    // The template shares the checked definition instead of copying it. No scene objects are made
    // here; those come with each instance.
    auto t = std::make_unique<ObjectTemplate>(it->second);
    t->SetName(std::filesystem::path(relPath).stem().string());
    return static_cast<ObjectTemplate*>(StoreContent(relPath, std::move(t)));
}

Object* LoadSession::ResourceFor(const std::string& relPath) {
    if (Object* cached = CachedContent(relPath)) return cached;
    auto it = checked_.find(relPath);
    if (it == checked_.end() || !it->second) return nullptr;
    // The file's own kind decides, as the path of a resource does not tell whether it is an asset
    // or a template.
    return it->second->kind == FileKind::Asset ? AssetFor(relPath) : TemplateFor(relPath);
}

void LoadSession::CreateShared() {
    // Only what was checked since the last call: a session may serve many loads (the validator).
    // What these files refer to is known now for certain: a change to any of it reaches them.
    for (std::size_t i = created_; i < checkedOrder_.size(); ++i)
        Content::Service().SetUses(checkedOrder_[i], uses_[checkedOrder_[i]]);
    for (; created_ < checkedOrder_.size(); ++created_) {
        const std::string& path = checkedOrder_[created_];
        auto it = checked_.find(path);
        if (it == checked_.end() || !it->second) continue;
        // A definition of another kind, such as a scene, falls through both tests, as there is
        // nothing to share.
        if (it->second->kind == FileKind::Asset) AssetFor(path);
        if (it->second->kind == FileKind::Template) TemplateFor(path);
    }
}

// Creates the objects of a checked definition under `parent` and returns them in the order of its
// records. The first pass makes the objects and their components, the second writes the authored
// fields; in one pass, a reference to a later object would find nothing.
std::vector<SceneObject*> LoadSession::Create(const FileDef& def, SceneObject* parent) {
    BindContext b(*this, def);
    const std::size_t n = def.objects.size();
    b.objects.assign(n, nullptr);
    b.components.assign(n, {});
    std::vector<std::vector<void*>> selves(n);
    for (std::size_t i = 0; i < n; ++i) {
        const ObjectDef& od = def.objects[i];
        // Parents come before their children in the records, so the parent's slot is filled by
        // now. Objects at the top of the file go under the `parent` passed in.
        SceneObject* under = od.parent >= 0 ? b.objects[static_cast<std::size_t>(od.parent)] : parent;
        SceneObject* o = nullptr;
        if (od.templateDef) {
            // Builds the whole instance, with its fields written, before anything below is
            // applied. The instance's name, tag, layer and placement therefore override the
            // template's.
            o = Create(*od.templateDef, under).front();
            // Line the root's components up with the template's definitions, as references see them.
            std::vector<bool> taken(o->ComponentCount(), false);
            for (const ComponentDef& tcd : od.templateDef->objects.front().components) {
                for (std::size_t k = 0; k < o->ComponentCount(); ++k) {
                    engine::Component* c = o->ComponentAt(k);
                    // Matches by exact type, and a component is taken once: with two of the same
                    // type, the first definition gets the first one and the second the next.
                    // Components the definitions do not list, such as a plain transform, are
                    // passed over.
                    if (taken[k] || std::type_index(typeid(*c)) != tcd.type->type) continue;
                    taken[k] = true;
                    b.components[i].push_back(c);
                    break;
                }
            }
            if (!od.name.empty()) o->SetName(od.name);
        } else {
            o = SceneObject::Create(od.name, under);
        }
        b.objects[i] = o;
        if (od.tag) o->SetTag(*od.tag);
        if (od.layer) o->SetLayer(*od.layer);
        if (od.active) o->SetActive(*od.active);
        for (const ComponentDef& cd : od.components) {
            auto [c, self] = cd.type->addComponent(*o);
            if (!cd.enabled) c->SetEnabled(false);
            // Goes after the template's components, the order EffectiveTypes gives.
            b.components[i].push_back(c);
            selves[i].push_back(self);
        }
        // After the components: a specialised transform among them takes the placement over.
        if (od.position) o->transform().SetLocalPosition(*od.position);
        if (od.rotation) o->transform().SetLocalEulerAngles(*od.rotation);
        if (od.scale) o->transform().SetLocalScale(*od.scale);
    }
    // Every object exists now, so references can be resolved.
    for (std::size_t i = 0; i < n; ++i) {
        const ObjectDef& od = def.objects[i];
        for (std::size_t k = 0; k < od.components.size(); ++k) {
            const ComponentDef& cd = od.components[k];
            // Just the components added in this file are written, as the inner Create has written
            // the template's own. `selves` holds the added ones alone and so shares the index `k`
            // with the definitions, while the context's list starts with the template's components
            // and would be off by their number.
            for (auto f = cd.fields.begin(); f != cd.fields.end(); ++f)
                if (const FieldInfo* info = cd.type->FindField(f.key()))
                    info->write(selves[i][k], f.value(), b);
        }
    }
    return b.objects;
}

// Runs the placement checks of the component types that have one over whole hierarchies and
// returns one line per problem. It needs created objects, so the definitions alone are not enough.
std::vector<std::string> PlacementErrors(const std::string& file, const std::vector<SceneObject*>& roots) {
    std::vector<std::string> out;
    std::vector<PlacementProblem> problems;
    std::vector<std::pair<SceneObject*, std::string>> stack;
    // Each entry carries its path, so names are joined on the way down instead of climbing the
    // parents for each problem. Pushing in reverse makes the first root come out first.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.emplace_back(*it, (*it)->Name());
    while (!stack.empty()) {
        // Taken as a copy, since the entry is removed from the stack on the next line.
        auto [o, path] = stack.back();
        stack.pop_back();
        for (std::size_t i = 0; i < o->ComponentCount(); ++i) {
            engine::Component* c = o->ComponentAt(i);
            const TypeInfo* type = TypeRegistry::Global().Find(typeid(*c));
            if (!type || !type->placement) continue;
            // One list is reused for all components, so it is emptied first; otherwise an earlier
            // component's problems would be reported again under this one's name.
            problems.clear();
            type->placement(*c, problems);
            for (const PlacementProblem& p : problems)
                out.push_back(file + ": object '" + path + "', component '" + type->name + "'" +
                              (p.field.empty() ? "" : ", field '" + p.field + "'") + ": " + p.message);
        }
        // The last child is pushed first, so children are reported in their authored order, right
        // after their parent.
        for (std::size_t i = o->ChildCount(); i-- > 0;)
            stack.emplace_back(o->Child(i), path + "/" + o->Child(i)->Name());
    }
    return out;
}

}  // namespace engine::detail
