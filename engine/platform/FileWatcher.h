#pragma once
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Tells which files below a folder changed on disk: written, created, moved in, moved out or
// removed. The platform's own notifications drive it (Linux: inotify); a platform without them
// (the browser) has none, and Open says so.
//
// One save is a burst of events (an editor truncates, writes and closes, or writes a temporary file
// and renames it over the old one): paths gather until no event has come for kQuiet, and are then
// handed out once each. Links that lead out of the folder are not followed, as the game's path rule
// reads nothing out of it; a link inside it is reported under its own path as well as its target's.
class FileWatcher {
public:
    static constexpr std::chrono::milliseconds kQuiet{100};
    // A folder that never stops changing still gets its changes this often.
    static constexpr std::chrono::milliseconds kLongest{1000};

    virtual ~FileWatcher() = default;

    // The paths that changed ('/' between parts, relative to the folder), sorted, each once; empty
    // while a burst is still coming. Never waits.
    virtual std::vector<std::string> TakeChanges() = 0;
    // Whether no event has come for kQuiet: a program that wrote files has had them all seen.
    virtual bool Idle() = 0;
    virtual const std::filesystem::path& Folder() const = 0;

    // A watcher of `folder` and everything below it; nullptr with the reason in `error` (no
    // watching on this platform, the system's limit of watches reached, a folder that cannot be read).
    static std::unique_ptr<FileWatcher> Open(const std::filesystem::path& folder, std::string& error);
};

}  // namespace engine
