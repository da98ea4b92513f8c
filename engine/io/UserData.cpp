/*
 * Works out where the player's files go, creates folders for them and keeps a second copy of the
 * game out of a data folder. The lookup creates nothing: it reads variables through the
 * Environment it is given, trying the XDG one before HOME. CreateFolder has to come before
 * FolderLock::Acquire when the folder may be missing, since opening the lock file makes no
 * folders. Failures are thrown as StorageException.
 */
#include "engine/io/UserData.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace engine::UserData {

namespace fs = std::filesystem;

namespace {

// XDG: a relative path in these variables is invalid and must be ignored.
std::optional<fs::path> AbsoluteVariable(const Environment& env, const std::string& name) {
    auto value = env(name);
    if (!value || value->empty()) return std::nullopt;
    fs::path path(*value);
    if (!path.is_absolute()) return std::nullopt;
    return path;
}

fs::path BaseDir(const Environment& env, const std::string& xdgVariable, const fs::path& homeRelative,
                 const char* what) {
    if (auto xdg = AbsoluteVariable(env, xdgVariable)) return xdg->lexically_normal() / kAppFolder;
    if (auto home = AbsoluteVariable(env, "HOME"))
        return (*home / homeRelative).lexically_normal() / kAppFolder;
    throw StorageException(std::string("Cannot locate the user ") + what + " folder: neither " + xdgVariable +
                           " nor HOME is set to an absolute path");
}

}  // namespace

Environment ProcessEnvironment() {
    return [](const std::string& name) -> std::optional<std::string> {
        const char* value = std::getenv(name.c_str());
        if (!value) return std::nullopt;
        return std::string(value);
    };
}

fs::path DataDir(const std::optional<fs::path>& dataDirOverride, const Environment& env) {
    if (dataDirOverride) {
        if (dataDirOverride->empty())
            throw StorageException("The data folder given with --data-dir is empty");
        // A relative override is taken from the working directory: "saves" run from /home/p gives
        // /home/p/saves. Unlike the BaseDir results, it gets no app folder appended.
        std::error_code ec;
        fs::path full = fs::absolute(*dataDirOverride, ec);
        if (ec)
            throw StorageException("Cannot use the data folder \"" + dataDirOverride->string() +
                                   "\": " + ec.message());
        return full.lexically_normal();
    }
    return BaseDir(env, "XDG_DATA_HOME", fs::path(".local") / "share", "data");
}

fs::path ConfigDir(const Environment& env) {
    return BaseDir(env, "XDG_CONFIG_HOME", ".config", "configuration");
}

fs::path DatabasePath(const fs::path& dataDir) {
    return dataDir / kDatabaseFile;
}

#if !defined(__EMSCRIPTEN__)
// The browser's lock is the page's (engine/io/web/FolderLock.cpp): tabs share one storage.
std::unique_ptr<FolderLock> FolderLock::Acquire(const fs::path& dir) {
    const fs::path file = dir / kLockFile;
    // O_CLOEXEC matters because a flock belongs to the open file: a program started by the game
    // would otherwise inherit the descriptor and hold the lock after the game exits.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        throw StorageException("Cannot lock the data folder \"" + dir.string() + "\": " + std::strerror(errno));
    int rc;
    do {
        // LOCK_NB makes a held lock fail at once with EWOULDBLOCK instead of hanging at start;
        // only an interrupted call is repeated.
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        // Saved first because close may change errno.
        const int reason = errno;
        ::close(fd);
        if (reason == EWOULDBLOCK)
            throw StorageException("Another copy of Fizz is using the data folder \"" + dir.string() +
                                   "\"; close it first, or give this one another folder with --data-dir");
        throw StorageException("Cannot lock the data folder \"" + dir.string() + "\": " + std::strerror(reason));
    }
    // Who holds it, for a person looking at the folder; the lock itself is what counts.
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Done only once the lock is held, so a refused copy cannot erase the holder's pid. Without
    // truncating, 99 written over 12345 would leave a stray 45 on the next line.
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] ssize_t written = ::write(fd, pid.data(), pid.size());
    }
    return std::unique_ptr<FolderLock>(new FolderLock(fd));
}

// The file itself stays in the folder: deleting it could let two copies lock different files under
// the same name.
FolderLock::~FolderLock() {
    ::close(fd_);  // releases the lock
}
#endif

void CreateFolder(const fs::path& dir) {
    std::error_code ec;
    bool created = fs::create_directories(dir, ec);
    if (ec) throw StorageException("Cannot create the folder \"" + dir.string() + "\": " + ec.message());
    if (!fs::is_directory(dir, ec))
        throw StorageException("Cannot use the folder \"" + dir.string() + "\": it is not a folder");
    // A folder that already existed keeps its permissions, and newly made parents keep their
    // default ones; only the last level becomes private.
    if (created) {
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace, ec);
        if (ec)
            throw StorageException("Cannot make the folder \"" + dir.string() +
                                   "\" private: " + ec.message());
    }
}

}  // namespace engine::UserData
