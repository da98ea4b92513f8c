#pragma once
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/TextFile.h"

namespace engine {

// A text handed to a reporting SDK. The game passes absent texts on as they are, so an absent text
// stays distinct from an empty one all the way into the report (JSON null versus "").
using SdkText = std::optional<std::string>;

// One call on a reporting SDK: the operation's name and its arguments as they were passed.
// Arguments keep the order of the operation's parameters.
struct ReportCall {
    std::string name;
    nlohmann::ordered_json args = nlohmann::ordered_json::object();
};

// Where the reporting back ends send their calls: a file on a desktop, memory in tests.
class ReportSink {
public:
    virtual ~ReportSink() = default;
    virtual void Write(const ReportCall& call) = 0;
};

// Drops every call: the back end installed until the application picks real ones.
class NullReportSink : public ReportSink {
public:
    void Write(const ReportCall&) override {}
};

// One call as a compact JSON line, without its line end:
//   {"time":"2024-05-01T12:34:56.789Z","session":"0123456789abcdef","call":"...","args":{...}}
std::string ReportLine(const ReportCall& call);

// Appends one compact JSON line per call (ReportLine):
//   {"time":"2024-05-01T12:34:56.789Z","session":"0123456789abcdef","call":"...","args":{...}}
// Each line goes to the kernel in a single append write, so lines of a crashed run are whole and
// nothing sits in a user-space buffer. A file that cannot be opened logs one error naming it, and
// the calls are dropped: reporting must never stop the game.
class ReportFile : public ReportSink {
public:
    // Past its size the file moves aside, also in the middle of a run (see FileRotation).
    explicit ReportFile(std::filesystem::path path, FileRotation rotation = {});
    ~ReportFile() override;
    ReportFile(const ReportFile&) = delete;
    ReportFile& operator=(const ReportFile&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    bool IsOpen() const { return fd_ >= 0; }
    void Write(const ReportCall& call) override;

private:
    void Open();
    void Rotate();

    std::filesystem::path path_;
    FileRotation rotation_;
    int fd_ = -1;
    std::uintmax_t size_ = 0;
    bool warnedAboutWrite_ = false;
};

// Keeps the calls in memory, for tests.
class ReportRecorder : public ReportSink {
public:
    void Write(const ReportCall& call) override { calls_.push_back(call); }

    const std::vector<ReportCall>& Calls() const { return calls_; }
    // The call names in order, e.g. {"initialize", "start"}: the usual first check of a test.
    std::vector<std::string> Names() const;
    // The last call; throws std::out_of_range when nothing was recorded.
    const ReportCall& Last() const;
    // Every call and argument as one JSON array, handy for "does this text appear anywhere".
    std::string Dump() const;
    void Clear() { calls_.clear(); }

private:
    std::vector<ReportCall> calls_;
};

// The id written into every report line of this run: 16 lower-case hex digits, drawn once per
// runtime so that lines of the three SDK files can be matched up.
const std::string& ReportSessionId();

// ISO-8601 in UTC with milliseconds: "2024-05-01T12:34:56.789Z".
std::string FormatUtcTime(std::chrono::system_clock::time_point time);

// JSON forms of argument values. A float is written as its shortest round-trip decimal, so 0.1f
// reads 0.1 rather than 0.10000000149011612; non-finite numbers, which JSON lacks, become the
// texts "NaN", "Infinity" and "-Infinity" instead of a silent null.
nlohmann::ordered_json ReportValue(const SdkText& text);
nlohmann::ordered_json ReportValue(float value);
nlohmann::ordered_json ReportValue(double value);
// A secret is reported by its length only (null when absent), never by its value.
nlohmann::ordered_json ReportSecretLength(const SdkText& secret);

// The folder of the desktop report files: <dataDir>/reports.
std::filesystem::path ReportFolder(const std::filesystem::path& dataDir);

}  // namespace engine
