/*
 * Reads whole files and shifts numbered backups of a growing file.
 */
#include "engine/core/TextFile.h"

#include <fstream>
#include <sstream>
#include <system_error>

namespace engine {

std::optional<std::string> ReadTextFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool RotateFile(const std::filesystem::path& file, int keep, std::string& error) {
    auto numbered = [&](int n) { return std::filesystem::path(file.string() + "." + std::to_string(n)); };
    std::error_code ec;
    if (keep < 1) {
        std::filesystem::remove(file, ec);
    } else {
        std::filesystem::remove(numbered(keep), ec);
        // Runs from the oldest down so no rename overwrites a backup still needed. With keep 3, .3
        // is deleted, .2 becomes .3, .1 becomes .2, and the file becomes .1.
        for (int n = keep - 1; n >= 1 && !ec; --n)
            if (std::filesystem::exists(numbered(n), ec)) std::filesystem::rename(numbered(n), numbered(n + 1), ec);
        if (!ec) std::filesystem::rename(file, numbered(1), ec);
    }
    // A missing file counts as success, since there is nothing to move.
    if (ec && ec != std::errc::no_such_file_or_directory) {
        error = "cannot move " + file.string() + " aside: " + ec.message();
        return false;
    }
    return true;
}

}  // namespace engine
