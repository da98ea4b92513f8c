#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine::Content {

// The folder of authored data: the compile-time FIZZ_CONTENT_DIR unless SetRoot changed it.
const std::filesystem::path& Root();
// Points every loader at another folder (tests use tests/data/...). Drops every cached asset,
// template, resource and the project's tags and layers, so nothing of the old root leaks through.
void SetRoot(std::filesystem::path root);
// Forgets the loaded assets, templates and resources without changing the root.
void ClearCache();

// A content-relative path ("assets/Balance.json") made absolute under the root. Authored paths are
// untrusted input: absolute paths, "..", backslashes and empty parts are refused (nullopt).
std::optional<std::filesystem::path> Resolve(std::string_view relative);
// Whether `relative` is a path Resolve accepts.
bool IsSafeRelativePath(std::string_view relative);

}  // namespace engine::Content
