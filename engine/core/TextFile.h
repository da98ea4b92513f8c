#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The most a file of each kind may hold, checked before it is read: what the largest real file
// of the kind needs many times over, and far below what would exhaust memory.
namespace FileLimits {
inline constexpr std::uintmax_t kJson = 16u << 20;     // scenes, assets, lists: the largest level is 130 KB
inline constexpr std::uintmax_t kShader = 1u << 20;    // the largest shader is 5 KB
inline constexpr std::uintmax_t kImage = 64u << 20;    // sprites
inline constexpr std::uintmax_t kSound = 64u << 20;    // about 6 minutes of CD-quality stereo
inline constexpr std::uintmax_t kKeyFile = 64u << 10;  // keys and tokens
}  // namespace FileLimits

// The whole file, or nullopt with the reason in `error` (naming the file). Refuses before reading
// what is not a regular file (a FIFO, a device, a socket: reading one may wait for ever or never
// end) and what holds more than `maxBytes`.
std::optional<std::string> ReadFile(const std::filesystem::path& path, std::uintmax_t maxBytes, std::string& error);
// The same, the reason dropped: callers word their own error.
std::optional<std::string> ReadTextFile(const std::filesystem::path& path,
                                        std::uintmax_t maxBytes = FileLimits::kJson);

// A file to append to (a log, a report), opened without waiting and only when it is a regular file
// or new; -1 with the reason in `error` otherwise. The descriptor is close-on-exec.
int OpenForAppend(const std::filesystem::path& path, std::string& error);

// What is at a path a run writes to, following links: nothing yet, a regular file, or something it
// must not write to (a folder, a FIFO, a device, a socket), with a word for it in `what`.
enum class OutputState { Missing, File, Special };
OutputState StatOutput(const std::filesystem::path& path, std::string* what = nullptr);

// Writes a file whole or not at all: the bytes go to a temporary file beside the target, which
// replaces it only once every byte is written and flushed. Whatever fails leaves the target as it
// was and no temporary file behind.
class AtomicFile {
public:
    AtomicFile() = default;
    ~AtomicFile();  // without Commit: the temporary file is removed
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // False with `error` when the temporary file cannot be made.
    bool Open(const std::filesystem::path& target, std::string& error);
    bool IsOpen() const { return file_ != nullptr; }
    // For writers that stream (a WAV file): write, seek, tell.
    std::FILE* Handle() const { return file_; }
    bool Write(std::string_view bytes, std::string& error);
    // Flushes, closes and moves the file into place.
    bool Commit(std::string& error);
    // Flushes and moves the file into place, keeping it open: for a file that is complete at every
    // record from then on (a recording once its header is written).
    bool Publish(std::string& error);
    // After Publish: flushes and closes.
    bool Close(std::string& error);
    void Abandon();
    const std::filesystem::path& Target() const { return target_; }

private:
    bool MoveIntoPlace(std::string& error);

    std::filesystem::path target_, temp_;
    std::FILE* file_ = nullptr;
};

bool WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes, std::string& error);

// How a file that grows for ever (a log, a report) is kept to a size: past `maxBytes` it moves to
// "<file>.1", the older ones to ".2" ... up to ".<keep>", and the oldest is dropped.
struct FileRotation {
    std::uintmax_t maxBytes = 4u << 20;
    int keep = 3;
};

// Moves `file` aside as FileRotation says (the caller then starts a new one). False with the
// reason in `error` when a move fails; what moved stays moved.
bool RotateFile(const std::filesystem::path& file, int keep, std::string& error);

}  // namespace engine
