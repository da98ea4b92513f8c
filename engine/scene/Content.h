#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/ContentService.h"

// The scene layer's short names for the current runtime's content service (each throws
// InvalidOperationException when no runtime runs).
namespace engine::Content {

inline ContentService& Service() {
    return ContentService::Current();
}
// The folder of authored data: the compile-time FIZZ_CONTENT_DIR unless SetRoot changed it.
inline const std::filesystem::path& Root() {
    return Service().Root();
}
// Points the current runtime at another folder (tests use tests/data/...; a runtime made with a
// root starts there). Drops everything loaded from the old one: assets, templates, resources,
// shaders, sprites, animations and the project's tags and layers.
inline void SetRoot(std::filesystem::path root) {
    Service().SetRoot(std::move(root));
}
// Forgets everything loaded without changing the root.
inline void ClearCache() {
    Service().ClearCache();
}
// A content-relative path ("assets/Balance.json") made absolute under the root; nullopt for a path
// that could leave it (see ContentService::IsSafeRelativePath).
inline std::optional<std::filesystem::path> Resolve(std::string_view relative) {
    return Service().Resolve(relative);
}
inline bool IsSafeRelativePath(std::string_view relative) {
    return ContentService::IsSafeRelativePath(relative);
}

}  // namespace engine::Content
