// Hot reload of what the scene layer loads: scene files are checked, shared assets and templates are
// checked and then changed in place, so that every reference to them stays good.

#include "engine/scene/detail/SceneReload.h"

#include <typeinfo>

#include "engine/scene/Content.h"
#include "engine/scene/DataAsset.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/detail/Definitions.h"

namespace engine::detail {

namespace {

bool StartsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

bool Missing(const std::string& relPath) {
    return Content::Service().Stat(relPath) == ContentService::FileState::Missing;
}

std::string KindName(const FileDef& def) {
    return def.kind == FileKind::Template ? "an object template"
                                          : "a " + (def.assetType ? def.assetType->name : std::string("data asset"));
}

// The asset takes the new file's values: a fresh instance gets them as a load would write them,
// then every authored field is copied over, so that fields the file no longer sets go back to
// their defaults.
void TakeValues(DataAsset& asset, const FileDef& def, LoadSession& session) {
    const TypeInfo& type = *def.assetType;
    auto [fresh, self] = type.createAsset();
    fresh->SetPath(def.file);
    BindContext bind(session, def);
    for (auto f = def.assetFields.begin(); f != def.assetFields.end(); ++f)
        if (const FieldInfo* info = type.FindField(f.key())) info->write(self, f.value(), bind);
    void* target = type.assetSelf(asset);
    for (const FieldInfo& field : type.fields)
        if (field.copy) field.copy(target, self);
    asset.OnReloaded();
}

}  // namespace

ReloadResult ReloadSharedFile(const std::string& relPath) {
    const bool resource = StartsWith(relPath, "resources/");
    const FileKind kind = StartsWith(relPath, "templates/") ? FileKind::Template : FileKind::Asset;
    Object* held = CachedContent(relPath);
    // A file nothing has loaded may go: nothing misses it.
    if (!held && Missing(relPath)) return {};
    LoadSession session;
    std::shared_ptr<const FileDef> def = session.Require(relPath, kind, resource);
    if (!def) return ReloadResult::Failure(session.errors);
    if (!held) return {};  // sound, and nothing loaded it yet: whatever loads it takes it as it is

    if (auto* objectTemplate = dynamic_cast<ObjectTemplate*>(held)) {
        if (def->kind != FileKind::Template)
            return ReloadResult::Failure({relPath + ": it is " + KindName(*def) +
                                          " now, where the game uses it as an object template; restart the "
                                          "game to take it in"});
        session.CreateShared();
        objectTemplate->Replace(def);
        return {ReloadResult::Status::Reloaded, {}, true};
    }
    auto* asset = dynamic_cast<DataAsset*>(held);
    const TypeInfo* heldType = asset ? TypeRegistry::Global().Find(typeid(*asset)) : nullptr;
    if (!asset || !heldType || def->kind != FileKind::Asset || def->assetType != heldType)
        return ReloadResult::Failure({relPath + ": it is " + KindName(*def) + " now, where the game uses it as " +
                                      (heldType ? "a " + heldType->name : std::string("something else")) +
                                      "; restart the game to take it in"});
    session.CreateShared();
    TakeValues(*asset, *def, session);
    return {ReloadResult::Status::Reloaded, {}, !asset->ReadAtEveryUse()};
}

std::vector<std::string> SceneFileProblems(const std::string& relPath) {
    LoadSession session;
    if (session.Require(relPath, FileKind::Scene)) return {};
    if (session.errors.empty()) session.errors.push_back(relPath + ": does not load");
    return session.errors;
}

ReloadResult CheckSceneFile(const std::string& relPath) {
    // Whether a loaded scene misses it is the reloader's to see.
    if (Missing(relPath)) return {ReloadResult::Status::Checked, {}, true};
    std::vector<std::string> errors = SceneFileProblems(relPath);
    if (!errors.empty()) return ReloadResult::Failure(std::move(errors));
    return {ReloadResult::Status::Checked, {}, true};
}

}  // namespace engine::detail
