#include "engine/platform/FileWatcher.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <set>
#include <system_error>
#include <utility>

#include "engine/core/Log.h"

namespace engine {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A save ends in a close after writing or a rename into place; a removal, a move out or a new
// link is the other kind of change a file can see. Folders are watched only as themselves, never
// through a link.
constexpr std::uint32_t kMask = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE | IN_ATTRIB |
                                IN_DONT_FOLLOW | IN_ONLYDIR;

std::string Join(const std::string& folder, std::string_view name) {
    return folder.empty() ? std::string(name) : folder + "/" + std::string(name);
}

bool Below(const std::string& path, const std::string& folder) {
    return path == folder || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                              path[folder.size()] == '/');
}

class InotifyWatcher final : public FileWatcher {
public:
    InotifyWatcher(fs::path folder, int fd) : folder_(std::move(folder)), fd_(fd) {}
    ~InotifyWatcher() override { ::close(fd_); }
    InotifyWatcher(const InotifyWatcher&) = delete;
    InotifyWatcher& operator=(const InotifyWatcher&) = delete;

    bool Start(std::string& error) {
        if (::inotify_add_watch(fd_, folder_.c_str(), kMask) < 0) {
            error = "cannot watch " + folder_.string() + " (" + std::strerror(errno) + ")";
            return false;
        }
        WatchTree("", false);
        return true;
    }

    std::vector<std::string> TakeChanges() override {
        Read();
        if (pending_.empty()) return {};
        const auto now = Clock::now();
        if (now - last_ < kQuiet && now - first_ < kLongest) return {};
        std::vector<std::string> out(pending_.begin(), pending_.end());
        pending_.clear();
        return out;
    }

    bool Idle() override {
        Read();
        return Clock::now() - last_ >= kQuiet;
    }

    const fs::path& Folder() const override { return folder_; }

private:
    // Watches folder `rel` ("" for the root) and the folders below it, and learns their files;
    // `fresh` reports those files as changed (a folder created or moved in after the start).
    void WatchTree(const std::string& rel, bool fresh) {
        const fs::path dir = rel.empty() ? folder_ : folder_ / rel;
        const int wd = ::inotify_add_watch(fd_, dir.c_str(), kMask);
        if (wd < 0) {
            Log::Warning("Content watching: cannot watch " + dir.string() + " (" + std::strerror(errno) +
                         "); its changes are not seen");
            return;
        }
        dirs_[wd] = rel;
        std::error_code ec;
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = Join(rel, it->path().filename().string());
            std::error_code sec;
            const fs::file_status own = it->symlink_status(sec);
            if (fs::is_symlink(own)) {
                NoteLink(name, fresh);
            } else if (fs::is_directory(own)) {
                WatchTree(name, fresh);
            } else {
                Learn(name, fresh);
            }
        }
    }

    // A link inside the folder that leads to a place inside it is followed as the game follows it:
    // what changes there is reported under the link's path too. One that leads out is not.
    void NoteLink(const std::string& link, bool fresh) {
        Learn(link, fresh);
        std::error_code ec;
        const fs::path target = fs::canonical(folder_ / link, ec);
        if (ec) return;
        const fs::path inside = target.lexically_relative(folder_);
        const std::string rel = inside.generic_string();
        if (inside.empty() || rel == "." || rel.rfind("..", 0) == 0) return;
        aliases_.emplace_back(rel, link);
    }

    void Learn(const std::string& rel, bool fresh) {
        known_.insert(rel);
        if (fresh) Note(rel);
    }

    void Note(const std::string& rel) {
        NoteOnce(rel);
        for (const auto& [target, link] : aliases_)
            if (Below(rel, target)) NoteOnce(link + rel.substr(target.size()));
    }

    void NoteOnce(const std::string& rel) {
        const auto now = Clock::now();
        if (pending_.empty()) first_ = now;
        last_ = now;
        pending_.insert(rel);
    }

    // Every file known at or below `rel`: a folder went away with them.
    void NoteGone(const std::string& rel) {
        for (auto it = known_.begin(); it != known_.end();) {
            if (Below(*it, rel)) {
                Note(*it);
                it = known_.erase(it);
            } else {
                ++it;
            }
        }
        Note(rel);
        // Its watches would go on reporting under the old path from wherever it went.
        for (auto it = dirs_.begin(); it != dirs_.end();) {
            if (!it->second.empty() && Below(it->second, rel)) {
                ::inotify_rm_watch(fd_, it->first);
                it = dirs_.erase(it);
            } else {
                ++it;
            }
        }
        std::erase_if(aliases_, [&](const auto& a) { return Below(a.second, rel); });
    }

    // The system dropped events: everything known and everything there now may have changed.
    void Rescan() {
        for (const std::string& rel : known_) Note(rel);
        aliases_.clear();
        WatchTree("", true);
    }

    void Read() {
        alignas(inotify_event) char buffer[16 * 1024];
        for (;;) {
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n <= 0) return;  // EAGAIN: nothing more for now
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
                Handle(*e);
            }
        }
    }

    void Handle(const inotify_event& e) {
        if (e.mask & IN_Q_OVERFLOW) {
            Rescan();
            return;
        }
        auto dir = dirs_.find(e.wd);
        if (dir == dirs_.end()) return;
        if (e.mask & IN_IGNORED) {
            dirs_.erase(dir);
            return;
        }
        if (e.len == 0) return;
        const std::string rel = Join(dir->second, e.name);
        if (e.mask & (IN_DELETE | IN_MOVED_FROM)) {
            NoteGone(rel);
            return;
        }
        if (e.mask & IN_ISDIR) {
            if (e.mask & (IN_CREATE | IN_MOVED_TO)) WatchTree(rel, true);
            return;
        }
        std::error_code ec;
        if (fs::is_symlink(fs::symlink_status(folder_ / rel, ec)))
            NoteLink(rel, true);
        else
            Learn(rel, true);
    }

    fs::path folder_;
    int fd_;
    std::map<int, std::string> dirs_;  // watch descriptor -> its folder below the root
    std::set<std::string> known_;      // files below the folder, as far as seen
    std::vector<std::pair<std::string, std::string>> aliases_;  // (target, link) inside the folder
    std::set<std::string> pending_;
    Clock::time_point first_, last_;
};

}  // namespace

std::unique_ptr<FileWatcher> FileWatcher::Open(const std::filesystem::path& folder, std::string& error) {
    std::error_code ec;
    const fs::path root = fs::canonical(folder, ec);
    if (ec || !fs::is_directory(root, ec)) {
        error = "cannot watch " + folder.string() + " (" + (ec ? ec.message() : std::string("not a folder")) + ")";
        return nullptr;
    }
    const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0) {
        error = std::string("the system gives no more file watchers (") + std::strerror(errno) +
                "; see fs.inotify.max_user_instances)";
        return nullptr;
    }
    auto watcher = std::make_unique<InotifyWatcher>(root, fd);
    if (!watcher->Start(error)) return nullptr;
    return watcher;
}

}  // namespace engine

#else

namespace engine {

std::unique_ptr<FileWatcher> FileWatcher::Open(const std::filesystem::path&, std::string& error) {
    error = "this platform does not watch files";
    return nullptr;
}

}  // namespace engine

#endif
