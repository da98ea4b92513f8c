/*
 * Reads project.json into tables of tags and layers and answers name lookups from them. Read
 * gathers problems as texts; Project calls it on first use, logs them and caches the result in the
 * current runtime's content service, so that Layers and Tags work from one parsed copy. Other
 * layers add their own sections with RegisterProjectSection, which has to happen before the file
 * is read, or their check does not run. CachedContent and StoreContent reach the same cache for
 * scene objects.
 */
#include "engine/scene/Content.h"

#include <array>
#include <map>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/scene/Layers.h"
#include "engine/scene/detail/Definitions.h"
#include "engine/scene/detail/Project.h"

namespace engine {

namespace detail {

Object* CachedContent(const std::string& relPath) {
    return Content::Service().Find<Object>(relPath).get();
}

Object* StoreContent(const std::string& relPath, std::unique_ptr<Object> object) {
    return Content::Service().Store(relPath, std::shared_ptr<Object>(std::move(object)));
}

namespace {
// Built on first use, so that a registration made while another file's statics are being
// initialised finds the map ready.
std::map<std::string, ProjectSectionCheck>& Sections() {
    static std::map<std::string, ProjectSectionCheck> sections;
    return sections;
}
}  // namespace

void RegisterProjectSection(const std::string& key, ProjectSectionCheck check) {
    // Registering a key again replaces its earlier check.
    Sections()[key] = check;
}

// Stands in for the whole file when it cannot be read or is not an object. A file with a single
// faulty section does not fall back to this; that section just stays as far as it was read.
ProjectSettings ProjectSettings::Defaults() {
    ProjectSettings p;
    p.tags = {"Untagged", "MainCamera", "Liquid", "DarkLiquid"};
    p.layers[0] = "Default";
    p.layers[1] = "UI";
    p.layers[2] = "Liquid";
    return p;
}

ProjectSettings ProjectSettings::Read(const ContentService& content, std::vector<std::string>& errors,
                                      const std::string& file) {
    const std::string& where = file;
    std::string error;
    Json doc;
    if (!content.ReadJson(file, doc, error)) {
        errors.push_back(error);
        return Defaults();
    }
    ProjectSettings p;
    if (!doc.is_object()) {
        errors.push_back(where + ": expected an object with \"tags\" and \"layers\"");
        return Defaults();
    }
    for (auto it = doc.begin(); it != doc.end(); ++it)
        // "physics" (the layer collision matrix, ...) is read by engine/physics.
        if (it.key() != "tags" && it.key() != "layers" && !Sections().count(it.key()) && it.key() != "physics")
            errors.push_back(where + ": unknown key '" + it.key() + "'");
    const Json* tags = doc.contains("tags") ? &doc["tags"] : nullptr;
    if (!tags || !tags->is_array()) {
        errors.push_back(where + ": \"tags\" must be an array of texts");
    } else {
        for (std::size_t i = 0; i < tags->size(); ++i) {
            const Json& t = (*tags)[i];
            if (!t.is_string() || t.get<std::string>().empty()) {
                errors.push_back(where + ": tags[" + std::to_string(i) + "] must be a non-empty text");
                // A faulty tag is left out and the later ones move up: "A", 3, "B" gives the two
                // tags "A" and "B".
                continue;
            }
            p.tags.push_back(t.get<std::string>());
        }
        if (std::find(p.tags.begin(), p.tags.end(), "Untagged") == p.tags.end())
            errors.push_back(where + ": tags must include \"Untagged\", every object's default");
    }
    const Json* layers = doc.contains("layers") ? &doc["layers"] : nullptr;
    // The size limit also bounds the index into p.layers below, so a list that is too long is
    // refused whole.
    if (!layers || !layers->is_array() || layers->size() > static_cast<std::size_t>(Layers::kCount)) {
        errors.push_back(where +
                         ": \"layers\" must be an array of at most 32 texts (\"\" for an unused layer)");
    } else {
        for (std::size_t i = 0; i < layers->size(); ++i) {
            const Json& l = (*layers)[i];
            if (!l.is_string()) {
                errors.push_back(where + ": layers[" + std::to_string(i) + "] must be a text");
                // Unlike a faulty tag, a faulty layer keeps its slot, unnamed, because a layer's
                // number is its position and the later ones must not shift.
                continue;
            }
            std::string name = l.get<std::string>();
            if (!name.empty()) {
                // Only earlier entries are compared, so a repeated pair is reported once, at the
                // later index. The name is stored all the same, and NameToLayer then finds the
                // lower index.
                for (std::size_t j = 0; j < i; ++j)
                    if (p.layers[j] == name)
                        errors.push_back(where + ": layers[" + std::to_string(i) + "] repeats the name \"" +
                                         name + "\"");
            }
            p.layers[i] = std::move(name);
        }
    }
    // The sections other layers own, checked against the layer names just read.
    if (!Sections().empty()) {
        const std::string text = doc.dump();
        // Each check receives the whole document as text, not just its section, and adds to the
        // same error list.
        for (const auto& [key, check] : Sections())
            if (doc.contains(key)) check(text, p.layers, errors);
    }
    return p;
}

// The settings are cached even when they had problems, so these are logged once per load and not
// on each lookup. SetRoot and ClearCache drop the cached copy; don't keep the reference across
// them.
const ProjectSettings& Project() {
    ContentService& content = Content::Service();
    if (auto cached = content.Find<ProjectSettings>("project.json")) return *cached;
    std::vector<std::string> errors;
    auto settings = std::make_shared<ProjectSettings>(ProjectSettings::Read(content, errors));
    for (const auto& e : errors) Log::Error(e);
    return *content.Store("project.json", std::move(settings));
}

}  // namespace detail

std::vector<std::string> ProjectProblems() {
    std::vector<std::string> errors;
    // Reads the file afresh and leaves the cached settings alone, so the answer reflects the file
    // as it is now.
    detail::ProjectSettings::Read(Content::Service(), errors);
    return errors;
}

int Layers::NameToLayer(std::string_view name) {
    // An unused layer has an empty name, so without this an empty query would match the first
    // unused slot, which is layer 3 with the defaults.
    if (name.empty()) return -1;
    const auto& layers = detail::Project().layers;
    for (int i = 0; i < kCount; ++i)
        if (layers[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

std::string Layers::LayerToName(int layer) {
    // An empty result can mean a number out of range or a layer without a name.
    if (layer < 0 || layer >= kCount) return {};
    return detail::Project().layers[static_cast<std::size_t>(layer)];
}

bool Tags::Exists(std::string_view tag) {
    for (const auto& t : detail::Project().tags)
        if (t == tag) return true;
    return false;
}

std::vector<std::string> Tags::All() {
    return detail::Project().tags;
}

}  // namespace engine
