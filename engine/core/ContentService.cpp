/*
 * Turns content-relative paths into text or JSON from under one root folder, and keeps what
 * callers made of them. A read passes from ReadJson to ReadText to Stat, which checks the path's
 * spelling, then what is on disk, then where its links really lead; only a regular file under the
 * root is then read, up to its folder's limit. Failed reads come back as an empty result with an
 * error text. The cache, the read hashes and the graph of uses describe one root's files, so
 * ClearCache empties them together.
 */
#include "engine/core/ContentService.h"

#include <functional>
#include <system_error>
#include <vector>

#include "engine/core/Exceptions.h"
#include "engine/core/JsonText.h"
#include "engine/core/Runtime.h"
#include "engine/core/TextFile.h"

#ifndef FIZZ_CONTENT_DIR
#define FIZZ_CONTENT_DIR "content"
#endif

namespace engine {

namespace fs = std::filesystem;

ContentService::ContentService(fs::path root) : root_(std::move(root)) {}

// Clearing here, while the members still exist, lets a cached object's destructor look into this
// service; during member destruction it could not.
ContentService::~ContentService() {
    ClearCache();
}

ContentService& ContentService::Current() {
    if (Runtime* rt = Runtime::Current()) return rt->Content();
    // A cache outside every run would carry one run's content into the next.
    throw InvalidOperationException(
        "No runtime is running: content is read through a runtime's content service (engine::Runtime)");
}

fs::path ContentService::DefaultRoot() {
    return FIZZ_CONTENT_DIR;
}

// The root changes first, so destructors run by the clearing already see the new one.
void ContentService::SetRoot(fs::path root) {
    root_ = std::move(root);
    ClearCache();
}

void ContentService::ClearCache() {
    // Moved out first: what a cached object's destructor looks up must not find half a cache.
    auto old = std::move(cache_);
    // A moved-from map is valid but not promised to be empty, so it is emptied before `old` lets
    // its objects go.
    cache_.clear();
    old.clear();
    readHashes_.clear();
    uses_.clear();
}

// The standard library promises equal results only within one run of the program, so do not store
// these. Different bytes may share a hash.
std::size_t ContentService::HashOf(std::string_view bytes) {
    return std::hash<std::string_view>{}(bytes);
}

std::optional<std::size_t> ContentService::LastReadHash(const std::string& path) const {
    auto it = readHashes_.find(path);
    if (it == readHashes_.end()) return std::nullopt;
    return it->second;
}

void ContentService::SetUses(const std::string& file, std::set<std::string> uses) {
    uses_[file] = std::move(uses);
}

// Walks the graph of uses with a stack of its own; `seen` lets each file in once, so files that
// refer to each other in a circle still end the walk. If A uses B and B uses C, Uses(A, C) visits
// A, B, then C and gives true. A file counts as using itself even when nothing is recorded for it.
bool ContentService::Uses(const std::string& file, const std::string& other) const {
    // Holds pointers to `file` and to strings inside `uses_`, which stay valid because nothing
    // here changes the map.
    std::vector<const std::string*> todo{&file};
    std::set<std::string> seen{file};
    while (!todo.empty()) {
        const std::string& at = *todo.back();
        todo.pop_back();
        if (at == other) return true;
        auto it = uses_.find(at);
        if (it == uses_.end()) continue;
        for (const std::string& next : it->second)
            if (seen.insert(next).second) todo.push_back(&next);
    }
    return false;
}

// Judges the spelling alone and never looks at the disk; links are left to LeavesRoot.
bool ContentService::IsSafeRelativePath(std::string_view relative) {
    if (relative.empty() || relative.front() == '/' || relative.find('\\') != std::string_view::npos ||
        relative.find('\0') != std::string_view::npos || relative.find(':') != std::string_view::npos)
        return false;
    std::size_t start = 0;
    // The `<=` matters for a trailing slash: in "a/" the second part starts at 2, the text's size,
    // and is refused as empty.
    while (start <= relative.size()) {
        std::size_t end = relative.find('/', start);
        if (end == std::string_view::npos) end = relative.size();
        std::string_view part = relative.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

std::string ContentService::Printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Read as unsigned, bytes from 0x80 up are not mistaken for control bytes, so UTF-8 text
    // passes unchanged.
    for (unsigned char ch : text) {
        if (ch < 0x20 || ch == 0x7f) {
            static const char* digits = "0123456789abcdef";
            // A newline, 0x0A, becomes \x0a. The array has no terminator, hence the explicit
            // length in the append.
            const char escaped[4] = {'\\', 'x', digits[ch >> 4], digits[ch & 15]};
            out.append(escaped, 4);
        } else {
            out.push_back(static_cast<char>(ch));
        }
    }
    return out;
}

std::uintmax_t ContentService::LimitFor(std::string_view relative) {
    // Without a slash the whole text counts as the folder, since substr cuts npos down to the end.
    const std::string_view folder = relative.substr(0, relative.find('/'));
    if (folder == "shaders") return FileLimits::kShader;
    if (folder == "sprites") return FileLimits::kImage;
    if (folder == "sounds") return FileLimits::kSound;
    return FileLimits::kJson;
}

std::optional<fs::path> ContentService::Resolve(std::string_view relative) const {
    if (!IsSafeRelativePath(relative)) return std::nullopt;
    return root_ / fs::path(std::string(relative));
}

ContentService::FileState ContentService::Stat(std::string_view relative, std::string* why) const {
    auto path = Resolve(relative);
    if (!path) {
        if (why) *why = "not a path inside the content folder";
        return FileState::Unreachable;
    }
    std::error_code ec;
    const fs::file_status status = fs::status(*path, ec);
    if (ec) {
        // The second code arises when a parent in the path is itself a file, as in "a.json/b":
        // nothing can be there, so it counts as missing.
        if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory)
            return FileState::Missing;
        if (why) *why = ec.message();
        return FileState::Unreachable;
    }
    if (status.type() == fs::file_type::not_found) return FileState::Missing;
    // Comes after the checks for a missing path, because LeavesRoot also gives nullopt for what
    // does not exist, and before the type check, so a folder linked from outside is reported as
    // such.
    if (auto outside = LeavesRoot(*path)) {
        if (why) *why = *outside;
        return FileState::Unreachable;
    }
    return status.type() == fs::file_type::regular ? FileState::File : FileState::NotAFile;
}

std::optional<std::string> ContentService::LeavesRoot(const fs::path& path) const {
    return LeavesRoot(root_, path);
}

// Compares the real paths part by part, not as text: with the root /content, /content2/a differs
// at its first folder name, though its text begins the same.
std::optional<std::string> ContentService::LeavesRoot(const fs::path& root, const fs::path& path) {
    std::error_code ec;
    const fs::path real = fs::canonical(path, ec);
    if (ec) return std::nullopt;  // missing or unreachable: told by whoever looks at it
    const fs::path base = fs::canonical(root, ec);
    if (ec) return std::nullopt;
    // Inside when the root is a leading part of the real path.
    auto r = base.begin(), p = real.begin();
    for (; r != base.end() && p != real.end() && *r == *p; ++r, ++p) {
    }
    if (r == base.end()) return std::nullopt;
    return "a link leads out of the content folder, to " + real.string();
}

std::optional<std::string> ContentService::ReadText(std::string_view relative, std::string& error) const {
    const std::string rel(relative);
    std::string why;
    switch (Stat(relative, &why)) {
        case FileState::File:
            break;
        case FileState::Missing:
            error = rel + ": file not found in " + root_.string();
            return std::nullopt;
        case FileState::NotAFile:
            error = rel + ": not a file";
            return std::nullopt;
        case FileState::Unreachable:
            // Unreachable stands for two cases, so the spelling is checked again to choose the
            // message; a refused path may hold control bytes and is shown through Printable.
            if (IsSafeRelativePath(relative)) {
                error = rel + ": cannot be read (" + why + ")";
            } else {
                const std::string shown = Printable(rel);
                error = "'" + shown + "': not a path inside the content folder";
            }
            return std::nullopt;
    }
    // Can be dereferenced unchecked: Stat answers File only for a path that Resolve accepted.
    const fs::path path = *Resolve(relative);
    std::optional<std::string> text = ReadFile(path, LimitFor(relative), error);
    // Named as authored: the reason follows the full path in ReadFile's words.
    if (!text && error.rfind(path.string(), 0) == 0) error = rel + error.substr(path.string().size());
    // A failed read leaves the earlier hash in place. This writes to the service even though the
    // method is const.
    if (text) readHashes_[rel] = HashOf(*text);
    return text;
}

bool ContentService::ReadJson(std::string_view relative, nlohmann::json& doc, std::string& error) const {
    std::optional<std::string> text = ReadText(relative, error);
    if (!text) return false;
    JsonTextError parseError;
    auto parsed = ParseJsonText(*text, parseError);
    if (!parsed) {
        error = std::string(relative) + ": " + parseError.Describe();
        return false;
    }
    // Assigned only once parsing has succeeded, so on failure the caller's document keeps its
    // content.
    doc = std::move(*parsed);
    return true;
}

}  // namespace engine
