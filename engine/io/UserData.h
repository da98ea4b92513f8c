#pragma once
// Where the player's files live on a desktop, after the XDG base directory rules.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/io/StorageException.h"

namespace engine::UserData {

// Reads an environment variable; absent gives nullopt. Tests pass their own.
using Environment = std::function<std::optional<std::string>(const std::string& name)>;
Environment ProcessEnvironment();

inline constexpr const char* kAppFolder = "fizz";
inline constexpr const char* kDatabaseFile = "fizz.sqlite3";

// `dataDirOverride` (the --data-dir option) > $XDG_DATA_HOME/fizz > $HOME/.local/share/fizz.
// XDG variables that are empty or relative are ignored, as the XDG rules ask. The result is absolute.
// Throws StorageException when neither variable can locate the folder.
std::filesystem::path DataDir(const std::optional<std::filesystem::path>& dataDirOverride = std::nullopt,
                              const Environment& env = ProcessEnvironment());

// $XDG_CONFIG_HOME/fizz > $HOME/.config/fizz: deployment configuration such as service keys.
std::filesystem::path ConfigDir(const Environment& env = ProcessEnvironment());

// The key-value store's file inside a data folder.
std::filesystem::path DatabasePath(const std::filesystem::path& dataDir);

// Held while a copy of the game uses a data folder: a second copy on the same folder would save
// over the first one's progress. The lock is the operating system's (flock on "fizz.lock" beside the
// database), so a copy that is killed releases it at once.
class FolderLock {
public:
    static constexpr const char* kLockFile = "fizz.lock";
    // Throws StorageException naming the folder when another process (or another lock in this one)
    // holds it, or when the lock file cannot be made.
    static std::unique_ptr<FolderLock> Acquire(const std::filesystem::path& dir);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    explicit FolderLock(int fd) : fd_(fd) {}
    int fd_;
};

// Creates the folder and its parents if missing; the folder itself is made private to the user (0700),
// since it may hold keys. Throws StorageException naming the folder when it cannot be created or a
// file is in the way.
void CreateFolder(const std::filesystem::path& dir);

}  // namespace engine::UserData
