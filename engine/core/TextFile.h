#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// The whole file as bytes, or nullopt when it cannot be opened. Callers word their own error.
std::optional<std::string> ReadTextFile(const std::filesystem::path& path);

}  // namespace engine
