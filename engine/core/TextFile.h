#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// The whole file as bytes, or nullopt when it cannot be opened. Callers word their own error.
std::optional<std::string> ReadTextFile(const std::filesystem::path& path);

// How a file that grows for ever (a log, a report) is kept to a size: past `maxBytes` it moves to
// "<file>.1", the older ones to ".2" ... up to ".<keep>", and the oldest is dropped.
struct FileRotation {
    std::uintmax_t maxBytes = 4u << 20;
    int keep = 3;
};

// Moves `file` aside as FileRotation says (the caller then starts a new one). False with the
// reason in `error` when a move fails; what moved stays moved.
bool RotateFile(const std::filesystem::path& file, int keep, std::string& error);

}  // namespace engine
