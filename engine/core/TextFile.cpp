/*
 * Reads files whole under a size limit, opens files for appending, replaces files in one step and
 * shifts old ones to numbered names. Functions that take an `error` put a message naming the path
 * there when they fail. An AtomicFile goes through Open and Write to Commit, or to Publish,
 * further writing and Close. Its state is two fields: file_ is set while the stream is open, temp_
 * while a temporary file is still to be moved or removed.
 */
#include "engine/core/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace engine {

namespace {

const char* SpecialKind(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// Reads errno as it stands, so a message has to be built before close, unlink or Abandon can
// change it.
std::string Reason() {
    return std::strerror(errno);
}

}  // namespace

std::optional<std::string> ReadFile(const std::filesystem::path& path, std::uintmax_t maxBytes, std::string& error) {
    // Without waiting: opening a FIFO for reading blocks until a writer comes.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = path.string() + ": cannot be read (" + Reason() + ")";
        return std::nullopt;
    }
    struct stat st {};
    // Checked on the open descriptor, so the file judged is the one read even if the path is
    // replaced meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = path.string() + ": " + (S_ISREG(st.st_mode) ? "cannot be read (" + Reason() + ")"
                                                             : std::string("is ") + SpecialKind(st.st_mode) +
                                                                   ", not a file");
        ::close(fd);
        return std::nullopt;
    }
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        error = path.string() + ": is " + std::to_string(st.st_size) + " bytes, more than the " +
                std::to_string(maxBytes) + " a file of its kind may hold";
        ::close(fd);
        return std::nullopt;
    }
    std::string bytes;
    bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    // A file that grows while it is read stops at the limit all the same.
    char extra = 0;
    while (true) {
        // With the buffer full, one more byte is asked for to find the end: a 5-byte file takes a
        // read of 5, then a read of 1 that returns 0. An empty file starts with that probe.
        char* at = got < bytes.size() ? bytes.data() + got : &extra;
        const std::size_t want = got < bytes.size() ? bytes.size() - got : 1;
        const ssize_t n = ::read(fd, at, want);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = path.string() + ": cannot be read (" + Reason() + ")";
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        // `got` has not moved yet, so this still tells that the byte went to `extra`. With
        // maxBytes 5 a sixth byte is refused; below the limit it joins the text.
        if (got >= bytes.size()) {
            if (bytes.size() >= maxBytes) {
                error = path.string() + ": grew past the " + std::to_string(maxBytes) +
                        " bytes a file of its kind may hold while it was read";
                ::close(fd);
                return std::nullopt;
            }
            bytes.push_back(extra);
            ++got;
            continue;
        }
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // Drops the zero-filled tail left when the file shrank after its size was taken.
    bytes.resize(got);
    return bytes;
}

std::optional<std::string> ReadTextFile(const std::filesystem::path& path, std::uintmax_t maxBytes) {
    std::string ignored;
    return ReadFile(path, maxBytes, ignored);
}

int OpenForAppend(const std::filesystem::path& path, std::string& error) {
    struct stat before {};
    if (::stat(path.c_str(), &before) == 0 && !S_ISREG(before.st_mode)) {
        error = path.string() + ": is " + SpecialKind(before.st_mode) + ", not a file";
        return -1;
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = path.string() + ": cannot be written (" + Reason() + ")";
        return -1;
    }
    struct stat st {};
    // Asked again of the descriptor, because the path may have changed between stat and open.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = path.string() + ": is " + SpecialKind(st.st_mode) + ", not a file";
        ::close(fd);
        return -1;
    }
    // Writes to a regular file never wait; the flag only kept the open from blocking.
    ::fcntl(fd, F_SETFL, O_APPEND);
    return fd;
}

// A link that leads nowhere counts as missing, as stat follows it. `what` is written for Special
// alone.
OutputState StatOutput(const std::filesystem::path& path, std::string* what) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return OutputState::Missing;
    if (S_ISREG(st.st_mode)) return OutputState::File;
    if (what) *what = SpecialKind(st.st_mode);
    return OutputState::Special;
}

AtomicFile::~AtomicFile() {
    Abandon();
}

bool AtomicFile::Open(const std::filesystem::path& target, std::string& error) {
    Abandon();
    target_ = target;
    // Beside the target, so that the move is a rename within one file system.
    temp_ = target;
    // Process id 1234 turns a.json into a.json.part-1234, which keeps processes writing the same
    // target apart.
    temp_ += ".part-" + std::to_string(::getpid());
    const int fd = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EEXIST) {  // left by a run of the same id that was killed
        ::unlink(temp_.c_str());
        return Open(target, error);
    }
    if (fd < 0) {
        error = "cannot write " + target.string() + ": " + Reason();
        // Nothing was created here, so the name is forgotten before Abandon could unlink a file
        // this object did not make.
        temp_.clear();
        return false;
    }
    file_ = ::fdopen(fd, "wb");
    if (!file_) {
        error = "cannot write " + target.string() + ": " + Reason();
        ::close(fd);
        ::unlink(temp_.c_str());
        temp_.clear();
        return false;
    }
    return true;
}

bool AtomicFile::Write(std::string_view bytes, std::string& error) {
    if (!file_) {
        error = "cannot write " + target_.string() + ": it is closed";
        return false;
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
        error = "cannot write " + target_.string() + ": " + Reason();
        Abandon();
        return false;
    }
    return true;
}

bool AtomicFile::Commit(std::string& error) {
    if (!file_) {
        error = "cannot write " + target_.string() + ": it is closed";
        return false;
    }
    // The bytes reach the disk before the rename; otherwise a system crash could leave the
    // target's name on incomplete content.
    const bool flushed = std::fflush(file_) == 0 && ::fsync(::fileno(file_)) == 0;
    // fclose may overwrite errno, so the flush's reason is kept for the message.
    const int reason = errno;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!flushed || !closed) {
        error = "cannot write " + target_.string() + ": " + std::strerror(flushed ? errno : reason);
        Abandon();
        return false;
    }
    return MoveIntoPlace(error);
}

bool AtomicFile::Publish(std::string& error) {
    // An empty temp_ means the file is already in place, so a second Publish is refused.
    if (!file_ || temp_.empty()) {
        error = "cannot write " + target_.string() + ": it is closed";
        return false;
    }
    if (std::fflush(file_) != 0) {
        error = "cannot write " + target_.string() + ": " + Reason();
        Abandon();
        return false;
    }
    // The open stream follows the file through the rename, so later writes land in the target.
    return MoveIntoPlace(error);
}

bool AtomicFile::MoveIntoPlace(std::string& error) {
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
        error = "cannot move the written file into place at " + target_.string() + ": " + Reason();
        Abandon();
        return false;
    }
    // With the name cleared, Abandon no longer unlinks anything, and a stream left open by Publish
    // is closed without removing the target.
    temp_.clear();
    return true;
}

bool AtomicFile::Close(std::string& error) {
    if (!file_) return true;
    const bool ok = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!ok) error = "cannot write " + target_.string() + ": " + Reason();
    return ok;
}

void AtomicFile::Abandon() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
}

bool WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes, std::string& error) {
    AtomicFile file;
    return file.Open(target, error) && file.Write(bytes, error) && file.Commit(error);
}

bool RotateFile(const std::filesystem::path& file, int keep, std::string& error) {
    auto numbered = [&](int n) { return std::filesystem::path(file.string() + "." + std::to_string(n)); };
    std::error_code ec;
    if (keep < 1) {
        std::filesystem::remove(file, ec);
    } else {
        std::filesystem::remove(numbered(keep), ec);
        // Highest number first, so no move lands on a file still to be moved: with keep 3, .3
        // goes, .2 becomes .3, .1 becomes .2, and then the file itself becomes .1. A gap in the
        // numbers is skipped.
        for (int n = keep - 1; n >= 1 && !ec; --n)
            if (std::filesystem::exists(numbered(n), ec)) std::filesystem::rename(numbered(n), numbered(n + 1), ec);
        if (!ec) std::filesystem::rename(file, numbered(1), ec);
    }
    if (ec && ec != std::errc::no_such_file_or_directory) {
        error = "cannot move " + file.string() + " aside: " + ec.message();
        return false;
    }
    return true;
}

}  // namespace engine
