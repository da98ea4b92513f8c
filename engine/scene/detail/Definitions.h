#pragma once
// Plain definition records that content files are parsed into before anything is created, and
// the contexts in which field values are checked and written. Internal to engine/scene.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math/Vector3.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {
class ObjectTemplate;
class Scene;
}  // namespace engine

namespace engine::detail {

enum class FileKind { Scene, Template, Asset };
std::string_view ToString(FileKind kind);

struct FileDef;

struct ComponentDef {
    const TypeInfo* type = nullptr;
    bool enabled = true;
    Json fields = Json::object();
};

struct ObjectDef {
    std::string name;  // empty for a template instance that keeps the template root's name
    std::string key;   // what references use: the "id", else the name
    std::string path;  // "Root/Child", for messages
    int parent = -1;   // index into FileDef::objects; parents come first
    std::optional<std::string> tag;
    std::optional<int> layer;
    std::optional<bool> active;
    std::optional<Vector3> position, rotation, scale;  // rotation: Euler degrees
    std::vector<ComponentDef> components;
    std::string templatePath;                             // an instance of this template when set
    std::shared_ptr<const FileDef> templateDef;           // filled in by the check
    std::vector<const TypeInfo*> EffectiveTypes() const;  // the template root's components, then ours
};

struct FileDef {
    std::string file;  // relative to the content root
    FileKind kind = FileKind::Scene;
    std::vector<ObjectDef> objects;
    std::unordered_map<std::string, std::vector<int>> keys;  // key -> objects carrying it
    const TypeInfo* assetType = nullptr;                     // assets
    Json assetFields = Json::object();
    std::size_t createdObjects = 0;  // scenes and templates: objects a load creates, templates included
    std::map<const TypeInfo*, std::size_t> limited;  // components of types with a per-load limit
};

class LoadSession;

// Where a value sits ("scenes/A.json: object 'Cup', component 'CupBehavior', field 'stars[1]'")
// and what it may refer to.
class CheckContext {
public:
    CheckContext(LoadSession& session, const FileDef& file) : session_(session), file_(file) {}

    void SetObject(int index) {
        object_ = index;
        component_ = nullptr;
        path_.clear();
    }
    void SetComponent(const TypeInfo* type) {
        component_ = type;
        path_.clear();
    }
    void Push(std::string segment) { path_.push_back(std::move(segment)); }
    void Pop() {
        if (!path_.empty()) path_.pop_back();
    }
    void Error(const std::string& message);
    std::string Location() const;

    LoadSession& Session() const { return session_; }
    const FileDef& File() const { return file_; }

private:
    LoadSession& session_;
    const FileDef& file_;
    int object_ = -1;
    const TypeInfo* component_ = nullptr;
    std::vector<std::string> path_;
};

// The objects created from one file, by definition index, for resolving references.
class BindContext {
public:
    BindContext(LoadSession& session, const FileDef& file) : session_(session), file_(file) {}
    LoadSession& Session() const { return session_; }
    const FileDef& File() const { return file_; }

    std::vector<SceneObject*> objects;                        // by definition index
    std::vector<std::vector<engine::Component*>> components;  // by definition index, effective order

    int ObjectIndex(const std::string& key) const;  // -1 when unknown or ambiguous

private:
    LoadSession& session_;
    const FileDef& file_;
};

// One load: parses files, checks them with everything they reference, and only then creates.
// Errors of every file touched are collected; nothing is created while any is faulty.
class LoadSession {
public:
    // Files that refer to files that refer to files...: deep enough for any authored chain,
    // shallow enough that checking (which recurses per file) cannot exhaust the stack.
    static constexpr int kMaxFileNesting = 32;
    // Objects one scene or template may create, its templates' objects included.
    static constexpr std::size_t kMaxObjectsPerLoad = 100000;

    std::vector<std::string> errors;

    // Parses a file into its definition; nullptr (with errors) when unreadable or malformed.
    // `resource` accepts either an asset or a template document.
    std::shared_ptr<FileDef> Parse(const std::string& relPath, FileKind kind, bool resource = false);
    // Checks every field value and reference of a parsed file (recursing into referenced files).
    void Check(FileDef& def);
    // Parse + Check, cached per path within the session. nullptr when faulty.
    std::shared_ptr<const FileDef> Require(const std::string& relPath, FileKind kind, bool resource = false);

    // For references while checking: reports at `from` and returns nullptr when missing or faulty.
    const TypeInfo* RequireAsset(const std::string& relPath, CheckContext& from);
    std::shared_ptr<const FileDef> RequireTemplate(const std::string& relPath, CheckContext& from);

    // Creation (after a clean check): the shared instance of each file.
    Object* AssetFor(const std::string& relPath);
    ObjectTemplate* TemplateFor(const std::string& relPath);
    Object* ResourceFor(const std::string& relPath);
    // Creates every asset and template this session checked, once the whole load is clean, so that
    // later instantiations find them in the cache.
    void CreateShared();

    // Creates the objects of a scene or template definition in the runtime's active scene, under
    // `parent` when given, and writes their fields. Returns the objects by definition index.
    std::vector<SceneObject*> Create(const FileDef& def, SceneObject* parent);

private:
    void CheckObjects(FileDef& def);
    void CheckFields(const TypeInfo& type, const Json& fields, CheckContext& c);
    void CountLimited(FileDef& def);

    struct Parsed {
        std::shared_ptr<FileDef> def;  // nullptr: unreadable or not JSON
        bool faulty = false;           // the parse itself found errors (reported then)
    };
    std::map<std::string, Parsed> parsed_;                      // by path and kind
    std::map<std::string, std::shared_ptr<FileDef>> checked_;  // nullptr: faulty
    std::vector<std::string> checkedOrder_;                     // sound ones, in the order checked
    std::size_t created_ = 0;                                   // of checkedOrder_, by CreateShared
    std::set<std::string> inProgress_;
    std::vector<std::string> chain_;  // files being checked, outermost first
    std::map<std::string, std::set<std::string>> uses_;  // file -> the files it refers to
    int depthFailures_ = 0, depthFailuresReported_ = 0;
};

// What the placement checks of the types (TypeInfo::placement) find in created objects, one line
// each naming `file`, the object, the component and the field.
std::vector<std::string> PlacementErrors(const std::string& file, const std::vector<SceneObject*>& roots);

// The shared instances of assets, templates and resources, by content-relative path, in the current
// runtime's content cache.
Object* CachedContent(const std::string& relPath);
Object* StoreContent(const std::string& relPath, std::unique_ptr<Object> object);

}  // namespace engine::detail
