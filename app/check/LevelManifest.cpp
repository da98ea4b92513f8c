/*
 * Checks the generator's manifest line by line: first the line's form, then its path, then the
 * hash of the file it names. One Faults object writes what is wrong to the caller's stream as it
 * is found, and its count is the result. HashOf tells its own fault and returns nothing, so the
 * loop compares hashes only where there were bytes to hash. A manifest that is missing or cannot
 * be read ends the check early, while a bad line costs only itself.
 */
#include "app/check/LevelManifest.h"

#include <nettle/sha2.h>

#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/ContentService.h"
#include "engine/core/TextFile.h"

namespace {

constexpr std::string_view kManifest = "levels/manifest.txt";
constexpr std::string_view kDescriptions = "levels/descriptions.json";
constexpr std::string_view kRegenerate = "run python3 tools/authoring/levels.py";

// Lower-case hex with the high half of the byte first, so 0x3A becomes "3a". IsSha256 asks for the
// same form, which lets the two be compared as plain text.
std::string Sha256(const std::string& bytes) {
    sha256_ctx ctx;
    sha256_init(&ctx);
    sha256_update(&ctx, bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
    std::uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_digest(&ctx, sizeof digest, digest);
    std::string hex;
    for (std::uint8_t b : digest) {
        hex += "0123456789abcdef"[b >> 4];
        hex += "0123456789abcdef"[b & 15];
    }
    return hex;
}

// Upper-case digits are refused because the hashes are compared as text: "3A" would not equal the
// "3a" that Sha256 gives.
bool IsSha256(std::string_view text) {
    return text.size() == 64 && text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// Telling and counting happen in one call, so the returned number cannot part from what was
// printed. It holds a reference to the stream, which has to outlive it.
class Faults {
public:
    explicit Faults(std::ostream& out) : out_(out) {}
    void Add(std::string_view file, const std::string& why) {
        out_ << file << ": " << why << "\n";
        ++count_;
    }
    int Count() const { return count_; }

private:
    std::ostream& out_;
    int count_ = 0;
};

// The file's hash, or nullopt once its fault is told.
std::optional<std::string> HashOf(const engine::ContentService& content, std::string_view rel,
                                  Faults& faults) {
    std::string error;
    switch (content.Stat(rel)) {
        case engine::ContentService::FileState::Missing:
            faults.Add(rel, std::string("missing, though ") + std::string(kManifest) + " lists it; " +
                                std::string(kRegenerate));
            return std::nullopt;
        case engine::ContentService::FileState::NotAFile:
            // The reader's own words say what is there instead (a folder, a FIFO...).
            engine::ReadFile(*content.Resolve(rel), engine::ContentService::LimitFor(rel), error);
            // Add puts the file's name in front, so the message's own prefix, up to its first ":
            // ", is cut off to avoid naming the file twice.
            faults.Add(rel, error.substr(error.find(": ") + 2));
            return std::nullopt;
        // Any other state goes on to the read below, whose error then gives the reason.
        default:
            break;
    }
    const auto bytes = content.ReadText(rel, error);
    if (!bytes) {
        faults.Add(rel, error.substr(error.find(": ") + 2));
        return std::nullopt;
    }
    return Sha256(*bytes);
}

}  // namespace

int CheckLevelManifest(const std::filesystem::path& root, std::ostream& errors) {
    Faults faults(errors);
    const engine::ContentService content(root);
    const bool described = content.Stat(kDescriptions) == engine::ContentService::FileState::File;
    // Only the generator reads the descriptions; that they are sound JSON is all that is checked here.
    std::string error;
    // The read is tried only when the descriptions exist, since && stops at a false `described`.
    // The parsed document is dropped; a failure does not end the check.
    if (nlohmann::json doc; described && !content.ReadJson(kDescriptions, doc, error))
        faults.Add(kDescriptions, error.substr(error.find(": ") + 2));
    // Without a manifest there is nothing to compare, so the check ends here. The count may still
    // hold the JSON fault from above.
    if (content.Stat(kManifest) == engine::ContentService::FileState::Missing) {
        if (described)
            faults.Add(kManifest, std::string("missing, though ") + std::string(kDescriptions) +
                                      " describes levels; " + std::string(kRegenerate));
        return faults.Count();
    }
    const auto text = content.ReadText(kManifest, error);
    if (!text) {
        faults.Add(kManifest, error.substr(error.find(": ") + 2));
        return faults.Count();
    }
    std::istringstream lines(*text);
    std::string line;
    bool sourceSeen = false;
    // Blank and comment lines are counted too, because `continue` still runs the increment; the
    // number told is thus the line's number in an editor.
    for (int number = 1; std::getline(lines, line); ++number) {
        if (line.empty() || line.front() == '#') continue;
        // Only the first two spaces split the line, so a path may itself hold spaces: "file HASH
        // scenes/My Level.json" gives "scenes/My Level.json". With fewer than two spaces the hash
        // and path stay empty, and the test below refuses the line.
        const std::size_t a = line.find(' '), b = a == std::string::npos ? a : line.find(' ', a + 1);
        const std::string kind = line.substr(0, a);
        const std::string hash = b == std::string::npos ? std::string() : line.substr(a + 1, b - a - 1);
        const std::string rel = b == std::string::npos ? std::string() : line.substr(b + 1);
        const std::string at = std::string(kManifest) + ":" + std::to_string(number);
        if ((kind != "from" && kind != "file") || !IsSha256(hash) || rel.empty()) {
            faults.Add(at, "expected 'file SHA256 PATH' or 'from SHA256 PATH', got '" +
                               engine::ContentService::Printable(line) + "'");
            continue;
        }
        // Tested before HashOf, so a refused path is neither looked up nor read.
        if (!engine::ContentService::IsSafeRelativePath(rel)) {
            faults.Add(at, "'" + engine::ContentService::Printable(rel) +
                               "' is not a path inside the content folder");
            continue;
        }
        // Set before the hash is compared: a 'from' line whose file is missing or changed still
        // names its source, and gets its own fault instead of the one after the loop.
        sourceSeen = sourceSeen || kind == "from";
        const auto found = HashOf(content, rel, faults);
        // An empty result was already told by HashOf; going on would report the same file twice.
        if (!found || *found == hash) continue;
        if (kind == "from")
            faults.Add(rel, std::string("changed since the generator wrote the level files (") +
                                std::string(kManifest) + "); " + std::string(kRegenerate));
        else
            faults.Add(rel, std::string("differs from what the generator wrote (") + std::string(kManifest) +
                                "): a hand edit is lost at the next regeneration; change " +
                                std::string(kDescriptions) + " instead and " + std::string(kRegenerate));
    }
    // A manifest that holds nothing but comments ends up here with this single fault.
    if (!sourceSeen)
        faults.Add(kManifest,
                   std::string("names no 'from' line, so the descriptions it was made from are not known; ") +
                       std::string(kRegenerate));
    return faults.Count();
}
