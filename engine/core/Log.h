#pragma once
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/TextFile.h"

namespace engine {

enum class LogLevel { Info, Warning, Error };
std::string_view ToString(LogLevel level);

// Receives every log line. Lines are the game's own texts, without prefixes.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(LogLevel level, std::string_view text) = 0;
};

class Log {
public:
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, std::string_view text);

    static void AddSink(std::shared_ptr<LogSink> sink);
    static void RemoveSink(const std::shared_ptr<LogSink>& sink);
    // The console sink is installed from the start; headless tests may silence it.
    static void SetConsoleEnabled(bool enabled);
};

// Information to stdout, warnings and errors to stderr, one plain line each.
class ConsoleLogSink : public LogSink {
public:
    void Write(LogLevel level, std::string_view text) override;
};

// Appends "<level> <text>" lines to a file, flushed per line so that a crash loses nothing. Unlike
// the console, which tells the levels apart by its two streams, one file holds them all: the level
// word in front is what tells a warning from an information line there; the texts stay the game's.
// Past its size the file moves aside (see FileRotation), also in the middle of a run.
class FileLogSink : public LogSink {
public:
    explicit FileLogSink(const std::string& path, FileRotation rotation = {});
    ~FileLogSink() override;
    bool IsOpen() const { return file_ != nullptr; }
    void Write(LogLevel level, std::string_view text) override;

private:
    void Rotate();

    std::string path_;
    FileRotation rotation_;
    std::FILE* file_ = nullptr;
    std::uintmax_t size_ = 0;
};

// Keeps every line in memory, for tests.
class CaptureLogSink : public LogSink {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };
    void Write(LogLevel level, std::string_view text) override;
    const std::vector<Line>& Lines() const { return lines_; }
    bool Contains(std::string_view text, LogLevel level) const;
    bool Contains(std::string_view text) const;
    int Count(std::string_view text) const;
    // Whether some line of that level contains `fragment`.
    bool AnyContaining(std::string_view fragment, LogLevel level) const;
    void Clear() { lines_.clear(); }

private:
    std::vector<Line> lines_;
};

// Installs a capture sink for its lifetime and silences the console meanwhile.
class ScopedLogCapture {
public:
    ScopedLogCapture();
    ~ScopedLogCapture();
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;
    CaptureLogSink& operator*() { return *sink_; }
    CaptureLogSink* operator->() { return sink_.get(); }

private:
    std::shared_ptr<CaptureLogSink> sink_;
};

}  // namespace engine
