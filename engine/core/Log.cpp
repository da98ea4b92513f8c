/*
 * Fans each log text out to the console and to the registered sinks, all kept in one process-wide
 * state behind a mutex. A write copies the sink list and the console switch under the lock, then
 * calls the sinks after releasing it. File sinks track their size and rotate before a line would
 * pass the limit; capture sinks hold lines in memory, and a scoped capture pairs registering one
 * with silencing the console.
 */
#include "engine/core/Log.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace engine {

namespace {
// The mutex guards the sink list and the counter. The console sink holds no data, so it is used
// outside the lock.
struct LogState {
    std::mutex mutex;
    std::vector<std::shared_ptr<LogSink>> sinks;
    ConsoleLogSink console;
    // A count, not a flag, so that silencing nests: with two captures alive it is 2, and ending
    // one leaves 1, still silent.
    int consoleDisabled = 0;
};
// Built on first use, so logging from another file's static initializer finds it ready.
LogState& State() {
    static LogState state;
    return state;
}
}  // namespace

std::string_view ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "Info";
        case LogLevel::Warning: return "Warning";
        case LogLevel::Error: return "Error";
    }
    return "";
}

void Log::Write(LogLevel level, std::string_view text) {
    auto& s = State();
    std::vector<std::shared_ptr<LogSink>> sinks;
    bool console;
    {
        std::lock_guard lock(s.mutex);
        // Copying the pointers keeps each sink alive through this write even if it is removed
        // meanwhile, and lets a sink log or change the list without deadlocking on the mutex.
        sinks = s.sinks;
        console = s.consoleDisabled == 0;
    }
    if (console) s.console.Write(level, text);
    for (auto& sink : sinks) sink->Write(level, text);
}

void Log::AddSink(std::shared_ptr<LogSink> sink) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.push_back(std::move(sink));
}

void Log::RemoveSink(const std::shared_ptr<LogSink>& sink) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    std::erase(s.sinks, sink);
}

void Log::SetConsoleEnabled(bool enabled) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.consoleDisabled += enabled ? -1 : 1;
    // An enable without an earlier disable must not go negative, or the next disable would only
    // return to 0 and leave the console on.
    if (s.consoleDisabled < 0) s.consoleDisabled = 0;
}

void ConsoleLogSink::Write(LogLevel level, std::string_view text) {
    std::FILE* out = level == LogLevel::Info ? stdout : stderr;
    std::fwrite(text.data(), 1, text.size(), out);
    std::fputc('\n', out);
    std::fflush(out);
}

namespace {
// Never a FIFO or a device in the log's place: opening one would wait, writing one never ends.
std::FILE* OpenAppending(const std::string& path) {
    std::string error;
    const int fd = OpenForAppend(path, error);
    if (fd < 0) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return nullptr;
    }
    std::FILE* f = ::fdopen(fd, "a");
    // The stream owns the descriptor only once fdopen succeeds; until then it must be closed here.
    if (!f) ::close(fd);
    return f;
}
}  // namespace

FileLogSink::FileLogSink(const std::string& path, FileRotation rotation) : path_(path), rotation_(rotation) {
    std::error_code ec;
    size_ = std::filesystem::file_size(path_, ec);
    if (ec) size_ = 0;
    if (size_ >= rotation_.maxBytes) Rotate();
    // Still null when no rotation was due, or when the reopening inside it failed.
    if (!file_) file_ = OpenAppending(path_);
}

void FileLogSink::Rotate() {
    // Closed before the move, since an open stream would go on writing to the moved file.
    if (file_) std::fclose(file_);
    file_ = nullptr;
    std::string error;
    const bool moved = RotateFile(path_, rotation_.keep, error);
    file_ = OpenAppending(path_);
    // Reset even if the move failed, so the next attempt waits for another full quota instead of
    // coming with every line.
    size_ = 0;
    // Told in the new file itself: the console may not be watched.
    if (!moved && file_) std::fprintf(file_, "Warning %s\n", error.c_str());
}

FileLogSink::~FileLogSink() {
    if (file_) std::fclose(file_);
}

void FileLogSink::Write(LogLevel level, std::string_view text) {
    if (!file_) return;
    std::string_view tag = ToString(level);
    // The 2 counts the space and the newline: "Info" with a 10-byte text makes 16.
    const std::uintmax_t line = tag.size() + 2 + text.size();
    // With a limit of 100 and 90 bytes written, a 16-byte line rotates first. An empty file takes
    // even an overlong line, as rotating would gain nothing.
    if (size_ > 0 && size_ + line > rotation_.maxBytes) {
        Rotate();
        if (!file_) return;
    }
    size_ += line;
    std::fwrite(tag.data(), 1, tag.size(), file_);
    std::fputc(' ', file_);
    std::fwrite(text.data(), 1, text.size(), file_);
    std::fputc('\n', file_);
    std::fflush(file_);
}

void CaptureLogSink::Write(LogLevel level, std::string_view text) { lines_.push_back({level, std::string(text)}); }

bool CaptureLogSink::Contains(std::string_view text, LogLevel level) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const Line& l) { return l.level == level && l.text == text; });
}

bool CaptureLogSink::Contains(std::string_view text) const {
    return std::any_of(lines_.begin(), lines_.end(), [&](const Line& l) { return l.text == text; });
}

int CaptureLogSink::Count(std::string_view text) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const Line& l) { return l.text == text; }));
}

bool CaptureLogSink::AnyContaining(std::string_view fragment, LogLevel level) const {
    return std::any_of(lines_.begin(), lines_.end(), [&](const Line& l) {
        return l.level == level && l.text.find(fragment) != std::string::npos;
    });
}

ScopedLogCapture::ScopedLogCapture() : sink_(std::make_shared<CaptureLogSink>()) {
    Log::AddSink(sink_);
    Log::SetConsoleEnabled(false);
}

ScopedLogCapture::~ScopedLogCapture() {
    Log::RemoveSink(sink_);
    Log::SetConsoleEnabled(true);
}

}  // namespace engine
