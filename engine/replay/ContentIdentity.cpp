/*
 * Lists the content files below a folder with a 64-bit XXH3 hash of each, so that a recording can
 * name the content it was made with. The walk recurses through folders and links and the result is
 * sorted by path, since ContentId hashes the listing in the order it is given. ContentDifferences
 * matches two such listings by path and reports the mismatches as text. A file or folder that
 * cannot be read ends the walk with a ReplayError, so no partial listing is returned.
 */
#include "engine/replay/ContentIdentity.h"

#include <xxhash.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <system_error>

#include "engine/core/ContentService.h"
#include "engine/core/TextFile.h"
#include "engine/replay/ReplayError.h"

namespace engine {

namespace {

constexpr int kMaxDepth = 16;  // as the validator walks: a link loop must not walk forever

// Fills from the last digit back, four bits at a time, so leading zeros stay: Hex(0x2f, 4) gives
// "002f".
std::string Hex(std::uint64_t value, int digits) {
    std::string out(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, value >>= 4)
        out[static_cast<std::size_t>(i)] = "0123456789abcdef"[value & 15];
    return out;
}

std::uint64_t HashFile(const std::filesystem::path& file, const std::string& name) {
    // Bounded as every content read: the largest kind of content file.
    std::string error;
    const auto bytes = ReadFile(file, FileLimits::kImage, error);
    if (!bytes)
        throw ReplayError("cannot read the content file " + name + " to identify the content (" +
                          error.substr(error.find(": ") + 2) + ")");
    return XXH3_64bits(bytes->data(), bytes->size());
}

void Walk(const std::filesystem::path& root, const std::filesystem::path& folder, const std::string& prefix,
          int depth, std::vector<ContentFile>& out) {
    // The root is depth 0, so sixteen levels of folders below it pass and the seventeenth throws.
    if (depth > kMaxDepth)
        throw ReplayError("the content folder nests deeper than " + std::to_string(kMaxDepth) +
                          " folders at " + prefix);
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec), end;
    if (ec)
        throw ReplayError("cannot read the content folder " + folder.string() + " (" + ec.message() + ")");
    for (; it != end; it.increment(ec)) {
        const auto& entry = *it;
        const std::string name = prefix + entry.path().filename().string();
        std::error_code statError;
        // Checked before the link is followed, so a link that leads out of the root throws before
        // its target is hashed.
        if (entry.is_symlink(statError))
            if (auto outside = ContentService::LeavesRoot(root, entry.path()))
                throw ReplayError("the content file " + name + " cannot be part of a recording: " + *outside);
        const auto status = std::filesystem::status(entry.path(), statError);  // follows links
        if (statError)
            throw ReplayError("cannot read the content file " + name + " (" + statError.message() + ")");
        // What is neither a folder nor a regular file, such as a pipe, is left out of the listing.
        if (std::filesystem::is_directory(status))
            Walk(root, entry.path(), name + "/", depth + 1, out);
        else if (std::filesystem::is_regular_file(status))
            out.push_back({name, HashFile(entry.path(), name)});
    }
    // A failed increment turns the iterator into the end iterator, so the loop stops as if the
    // folder were finished; this check tells the two apart.
    if (ec)
        throw ReplayError("cannot read the content folder " + folder.string() + " (" + ec.message() + ")");
}

}  // namespace

std::vector<ContentFile> HashContentFolder(const std::filesystem::path& root) {
    std::vector<ContentFile> files;
    Walk(root, root, "", 0, files);
    std::sort(files.begin(), files.end(),
              [](const ContentFile& a, const ContentFile& b) { return a.path < b.path; });
    return files;
}

std::string ContentId(const std::vector<ContentFile>& files) {
    XXH3_state_t* state = XXH3_createState();
    XXH3_64bits_reset(state);
    for (const ContentFile& f : files) {
        XXH3_64bits_update(state, f.path.data(), f.path.size() + 1);  // with its terminator: paths stay apart
        unsigned char bytes[8];
        // Low byte first whatever the machine's byte order, so the same listing gives the same id
        // on every platform.
        for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(f.hash >> (8 * i));
        XXH3_64bits_update(state, bytes, sizeof bytes);
    }
    const std::uint64_t id = XXH3_64bits_digest(state);
    XXH3_freeState(state);
    return Hex(id, 16);
}

std::vector<std::string> ContentDifferences(const std::vector<ContentFile>& recorded,
                                            const std::vector<ContentFile>& current) {
    // The folders' documentation is not read by the game: a README written since keeps a recording
    // playable.
    auto documentation = [](const std::string& path) { return path.ends_with(".md"); };
    // Starts with all current files that count; the loop below takes out those the recording
    // knows, so what is left was added since.
    std::map<std::string, std::uint64_t> here;
    for (const ContentFile& f : current)
        if (!documentation(f.path)) here[f.path] = f.hash;
    std::vector<std::string> lines;
    for (const ContentFile& f : recorded) {
        if (documentation(f.path)) continue;
        auto it = here.find(f.path);
        if (it == here.end())
            lines.push_back(f.path + " is missing here");
        else if (it->second != f.hash)
            lines.push_back(f.path + " differs");
        if (it != here.end()) here.erase(it);
    }
    for (const auto& [path, hash] : here) lines.push_back(path + " is not in the recording");
    // Added files were appended after the others; sorting brings the lines into path order.
    std::sort(lines.begin(), lines.end());
    return lines;
}

}  // namespace engine
