#include "engine/scene/Content.h"

#include <array>
#include <map>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/TextFile.h"
#include "engine/scene/Layers.h"
#include "engine/scene/detail/Definitions.h"
#include "engine/scene/detail/Project.h"

#ifndef FIZZ_CONTENT_DIR
#define FIZZ_CONTENT_DIR "content"
#endif

namespace engine {

namespace {

std::filesystem::path& RootPath() {
    static std::filesystem::path root = FIZZ_CONTENT_DIR;
    return root;
}

std::map<std::string, std::unique_ptr<Object>>& Cache() {
    static std::map<std::string, std::unique_ptr<Object>> cache;
    return cache;
}

std::unique_ptr<detail::ProjectSettings>& ProjectSlot() {
    static std::unique_ptr<detail::ProjectSettings> project;
    return project;
}

}  // namespace

namespace Content {

const std::filesystem::path& Root() {
    return RootPath();
}

void SetRoot(std::filesystem::path root) {
    RootPath() = std::move(root);
    ClearCache();
    ProjectSlot().reset();
}

void ClearCache() {
    detail::ClearContentCache();
}

bool IsSafeRelativePath(std::string_view relative) {
    if (relative.empty() || relative.front() == '/' || relative.find('\\') != std::string_view::npos ||
        relative.find('\0') != std::string_view::npos || relative.find(':') != std::string_view::npos)
        return false;
    std::size_t start = 0;
    while (start <= relative.size()) {
        std::size_t end = relative.find('/', start);
        if (end == std::string_view::npos) end = relative.size();
        std::string_view part = relative.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

std::optional<std::filesystem::path> Resolve(std::string_view relative) {
    if (!IsSafeRelativePath(relative)) return std::nullopt;
    return Root() / std::filesystem::path(std::string(relative));
}

}  // namespace Content

namespace detail {

Object* CachedContent(const std::string& relPath) {
    auto it = Cache().find(relPath);
    return it == Cache().end() ? nullptr : it->second.get();
}

Object* StoreContent(const std::string& relPath, std::unique_ptr<Object> object) {
    auto& slot = Cache()[relPath];
    slot = std::move(object);
    return slot.get();
}

void ClearContentCache() {
    Cache().clear();
}

struct ScopedContentRoot::Saved {
    std::filesystem::path root;
    std::map<std::string, std::unique_ptr<Object>> cache;
    std::unique_ptr<ProjectSettings> project;
};

ScopedContentRoot::ScopedContentRoot(const std::filesystem::path& root) : saved_(std::make_unique<Saved>()) {
    saved_->root = RootPath();
    saved_->cache = std::move(Cache());
    Cache().clear();
    saved_->project = std::move(ProjectSlot());
    RootPath() = root;
}

ScopedContentRoot::~ScopedContentRoot() {
    Cache().clear();
    Cache() = std::move(saved_->cache);
    ProjectSlot() = std::move(saved_->project);
    RootPath() = saved_->root;
}

std::pair<std::size_t, std::size_t> LineColumn(const std::string& text, std::size_t byte) {
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return {line, column};
}

ProjectSettings ProjectSettings::Defaults() {
    ProjectSettings p;
    p.tags = {"Untagged", "MainCamera", "Liquid", "DarkLiquid"};
    p.layers[0] = "Default";
    p.layers[1] = "UI";
    p.layers[2] = "Liquid";
    return p;
}

ProjectSettings ProjectSettings::Read(const std::filesystem::path& file, std::vector<std::string>& errors) {
    const std::string where = "project.json";
    std::optional<std::string> read = ReadTextFile(file);
    if (!read) {
        errors.push_back(where + ": missing (expected at " + file.string() + ")");
        return Defaults();
    }
    std::string text = std::move(*read);
    Json doc;
    try {
        doc = Json::parse(text);
    } catch (const Json::parse_error& e) {
        auto [line, column] = LineColumn(text, e.byte == 0 ? 0 : e.byte - 1);
        errors.push_back(where + ": malformed JSON at line " + std::to_string(line) + ", column " +
                         std::to_string(column));
        return Defaults();
    }
    ProjectSettings p;
    if (!doc.is_object()) {
        errors.push_back(where + ": expected an object with \"tags\" and \"layers\"");
        return Defaults();
    }
    for (auto it = doc.begin(); it != doc.end(); ++it)
        // "physics" (the layer collision matrix, ...) is read by engine/physics.
        if (it.key() != "tags" && it.key() != "layers" && it.key() != "physics")
            errors.push_back(where + ": unknown key '" + it.key() + "'");
    const Json* tags = doc.contains("tags") ? &doc["tags"] : nullptr;
    if (!tags || !tags->is_array()) {
        errors.push_back(where + ": \"tags\" must be an array of texts");
    } else {
        for (std::size_t i = 0; i < tags->size(); ++i) {
            const Json& t = (*tags)[i];
            if (!t.is_string() || t.get<std::string>().empty()) {
                errors.push_back(where + ": tags[" + std::to_string(i) + "] must be a non-empty text");
                continue;
            }
            p.tags.push_back(t.get<std::string>());
        }
        if (std::find(p.tags.begin(), p.tags.end(), "Untagged") == p.tags.end())
            errors.push_back(where + ": tags must include \"Untagged\", every object's default");
    }
    const Json* layers = doc.contains("layers") ? &doc["layers"] : nullptr;
    if (!layers || !layers->is_array() || layers->size() > static_cast<std::size_t>(Layers::kCount)) {
        errors.push_back(where +
                         ": \"layers\" must be an array of at most 32 texts (\"\" for an unused layer)");
    } else {
        for (std::size_t i = 0; i < layers->size(); ++i) {
            const Json& l = (*layers)[i];
            if (!l.is_string()) {
                errors.push_back(where + ": layers[" + std::to_string(i) + "] must be a text");
                continue;
            }
            std::string name = l.get<std::string>();
            if (!name.empty()) {
                for (std::size_t j = 0; j < i; ++j)
                    if (p.layers[j] == name)
                        errors.push_back(where + ": layers[" + std::to_string(i) + "] repeats the name \"" +
                                         name + "\"");
            }
            p.layers[i] = std::move(name);
        }
    }
    return p;
}

const ProjectSettings& Project() {
    auto& slot = ProjectSlot();
    if (!slot) {
        std::vector<std::string> errors;
        slot = std::make_unique<ProjectSettings>(
            ProjectSettings::Read(Content::Root() / "project.json", errors));
        for (const auto& e : errors) Log::Error(e);
    }
    return *slot;
}

}  // namespace detail

int Layers::NameToLayer(std::string_view name) {
    if (name.empty()) return -1;
    const auto& layers = detail::Project().layers;
    for (int i = 0; i < kCount; ++i)
        if (layers[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

std::string Layers::LayerToName(int layer) {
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
