#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

// One file of the content folder: its path below the folder ('/' between parts) and a hash of
// its bytes.
struct ContentFile {
    std::string path;
    std::uint64_t hash = 0;
    bool operator==(const ContentFile&) const = default;
};

// Every regular file below `root` (links followed, as the game follows them), sorted by path.
// Throws ReplayError naming the file or folder that cannot be read.
std::vector<ContentFile> HashContentFolder(const std::filesystem::path& root);

// A short name of the whole listing: 16 hex digits.
std::string ContentId(const std::vector<ContentFile>& files);

// What sets `current` apart from `recorded`, one line per file ("scenes/Level2.json differs",
// "... is missing here", "... is not in the recording"); empty when they are the same. Markdown
// files (the folders' documentation, which the game never reads) count on neither side.
std::vector<std::string> ContentDifferences(const std::vector<ContentFile>& recorded,
                                            const std::vector<ContentFile>& current);

}  // namespace engine
