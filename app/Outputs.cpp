/*
 * Checks the paths given to a run before it starts, and answers with a sentence for the user or
 * nullopt. An output is compared with the data folder's files, the inputs and the outputs before
 * it, in two ways: by resolved path, which also works for files that do not exist yet, and by
 * device and inode, which sees through hard links. The first fault found ends the check, so a
 * later output's fault shows only once the earlier one is gone.
 */
#include "app/Outputs.h"

#include <sys/stat.h>

#include <algorithm>
#include <system_error>

#include "engine/core/TextFile.h"

namespace fs = std::filesystem;

namespace {

// Names the game writes in its data folder, and what SQLite and the rotation put beside them.
const char* const kDataFileStems[] = {"fizz.sqlite3", "fizz.lock", "fizz.log", "analytics.jsonl",
                                      "attribution.jsonl", "event-tracking.jsonl"};

// Where a path leads: every link followed, also a last one that points at nothing yet (writing
// through it would create its target).
fs::path Resolved(const fs::path& path) {
    std::error_code ec;
    fs::path p = fs::absolute(path, ec);
    // The count bounds the walk: links that point at each other would otherwise keep it going
    // forever.
    for (int hops = 0; hops < 40; ++hops) {
        if (!fs::is_symlink(fs::symlink_status(p, ec))) break;
        const fs::path target = fs::read_symlink(p, ec);
        if (ec) break;
        // A relative target counts from the link's own folder: /a/link pointing at b/c leads to
        // /a/b/c.
        p = target.is_absolute() ? target : p.parent_path() / target;
    }
    const fs::path canonical = fs::weakly_canonical(p, ec);
    return ec ? p.lexically_normal() : canonical;
}

struct Identity {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    // Two missing files never compare equal. Without the exists test, two outputs not created yet
    // would both be 0/0 and pass for one file.
    bool operator==(const Identity& o) const { return exists && o.exists && dev == o.dev && ino == o.ino; }
};

Identity IdentityOf(const fs::path& path) {
    struct stat st {};
    // stat follows links, so a link takes the identity of the file it leads to.
    if (::stat(path.c_str(), &st) != 0) return {};
    return {true, st.st_dev, st.st_ino};
}

bool IsDataFileName(const std::string& name) {
    // A match at the start is enough, so fizz.log.1 and fizz.sqlite3-wal count as well as the bare
    // names.
    return std::any_of(std::begin(kDataFileStems), std::end(kDataFileStems),
                       [&](const char* stem) { return name.rfind(stem, 0) == 0; });
}

// One of the data folder's files the output would overwrite, or "".
std::string DataFileHit(const fs::path& resolved, const Identity& id, const fs::path& dataDir) {
    const fs::path folder = Resolved(dataDir);
    if (resolved.parent_path() == folder && IsDataFileName(resolved.filename().string()))
        return resolved.string();
    // A file that does not exist has no hard links, so the folder need not be listed.
    if (!id.exists) return "";
    // A hard link from elsewhere has another name and the same file.
    std::error_code ec;
    // A folder that cannot be opened sets ec and ends the loop before its first step: no hit.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (IsDataFileName(it->path().filename().string()) && IdentityOf(it->path()) == id)
            return it->path().string();
    return "";
}

}  // namespace

std::optional<std::string> OutputFault(const std::vector<OutputFile>& outputs,
                                       const std::optional<fs::path>& dataDir,
                                       const std::vector<fs::path>& inputs) {
    std::vector<std::pair<fs::path, Identity>> seen;
    for (const OutputFile& out : outputs) {
        const std::string named = out.option + " " + out.path.string();
        std::string what;
        if (engine::StatOutput(out.path, &what) == engine::OutputState::Special)
            return named + " is " + what + ", not a file the run can write";
        const fs::path resolved = Resolved(out.path);
        const Identity id = IdentityOf(out.path);
        if (dataDir) {
            const std::string hit = DataFileHit(resolved, id, *dataDir);
            if (!hit.empty()) return named + " would overwrite " + hit + ", which the game keeps in its data folder";
        }
        for (const fs::path& input : inputs)
            if (Resolved(input) == resolved || IdentityOf(input) == id)
                return named + " would overwrite " + input.string() + ", which this run reads";
        // seen[i] belongs to outputs[i], because an output either returns a fault or is added here
        // once.
        for (std::size_t i = 0; i < seen.size(); ++i)
            if (seen[i].first == resolved || seen[i].second == id)
                return named + " is the same file as " + outputs[i].option + " " + outputs[i].path.string() +
                       ": each output needs a file of its own";
        seen.emplace_back(resolved, id);
    }
    return std::nullopt;
}

std::optional<std::string> DataFolderFault(const fs::path& dataDir) {
    const fs::path resolved = Resolved(dataDir);
    if (resolved == resolved.root_path())
        return "the data folder " + dataDir.string() + " is the root of the file system; give a folder of its own";
    return std::nullopt;
}

std::optional<std::string> ContentFolderFault(const fs::path& root) {
    std::error_code ec;
    const fs::file_status status = fs::status(root, ec);
    const std::string named = "the content folder " + root.string();
    // A missing folder sets ec too; it is let through so that the next test can name it plainly.
    if (ec && ec != std::errc::no_such_file_or_directory) return named + " cannot be read (" + ec.message() + ")";
    if (!fs::exists(status)) return named + " does not exist";
    if (!fs::is_directory(status)) return named + " is not a folder";
    return std::nullopt;
}
