/*
 * Turns report calls into JSON lines and appends them to a size-limited file, or keeps them in
 * memory for tests. ReportFile::Write builds a line with ReportLine, rotates first if it would not
 * fit, then appends it in one write. Failures to open or write are logged rather than thrown, and
 * a file that is not open drops its reports. The ReportValue overloads prepare arguments so that
 * absent texts and non-finite numbers stay distinguishable in JSON.
 */
#include "engine/services/ReportSink.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <random>
#include <stdexcept>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/Runtime.h"

namespace engine {

namespace {
std::string Serialize(const nlohmann::ordered_json& value) {
    // Texts come from the game and may hold broken UTF-8; a report must not throw for that.
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}
}  // namespace

std::string ReportLine(const ReportCall& call) {
    nlohmann::ordered_json line;
    line["time"] = FormatUtcTime(std::chrono::system_clock::now());
    line["session"] = ReportSessionId();
    line["call"] = call.name;
    line["args"] = call.args;
    return Serialize(line);
}

ReportFile::ReportFile(std::filesystem::path path, FileRotation rotation)
    : path_(std::move(path)), rotation_(rotation) {
    std::error_code ec;
    if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
    if (ec) {
        Log::Error("Cannot create the report folder " + path_.parent_path().string() + ": " + ec.message());
        return;
    }
    Open();
    // A file left full by an earlier run is rotated before the first report.
    if (size_ >= rotation_.maxBytes) Rotate();
}

void ReportFile::Open() {
    // User data: readable by this user only.
    std::string error;
    fd_ = OpenForAppend(path_, error);  // never a FIFO or a device: it would hold the frame up
    if (fd_ < 0) {
        Log::Error("Cannot open the report file " + error);
        return;
    }
    // Later size checks count from what the file already holds; a failed seek counts as empty.
    const off_t end = ::lseek(fd_, 0, SEEK_END);
    size_ = end > 0 ? static_cast<std::uintmax_t>(end) : 0;
}

void ReportFile::Rotate() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    std::string error;
    if (!RotateFile(path_, rotation_.keep, error)) Log::Warning("Report file: " + error);
    // Reopens even when the rotation failed, so reports carry on in the same path.
    Open();
}

ReportFile::~ReportFile() {
    if (fd_ >= 0) ::close(fd_);
}

void ReportFile::Write(const ReportCall& call) {
    if (fd_ < 0) return;
    std::string text = ReportLine(call);
    text += '\n';
    // With a limit of 1000 and 950 bytes written, a 50-byte line still fits and a 60-byte one
    // rotates first. An empty file takes a line of any length, since rotating could not make more
    // room.
    if (size_ > 0 && size_ + text.size() > rotation_.maxBytes) {
        Rotate();
        if (fd_ < 0) return;
    }

    ssize_t written;
    // A signal that interrupts before any byte is written returns EINTR, so repeating cannot
    // duplicate text.
    do {
        written = ::write(fd_, text.data(), text.size());
    } while (written < 0 && errno == EINTR);
    if (written == static_cast<ssize_t>(text.size())) {
        size_ += text.size();
        return;
    }

    // errno is read here, before the seek and truncate below can overwrite it.
    std::string reason = written < 0 ? std::strerror(errno) : "short write";
    if (written > 0) {
        // A short append (disk full): cut it off again so the next line starts on a line of its own.
        off_t end = ::lseek(fd_, 0, SEEK_CUR);
        // If 20 of 60 bytes went in after 950, the offset is 970 and the file is cut back to 950,
        // which size_ still holds.
        bool cut = end >= written && ::ftruncate(fd_, end - written) == 0;
        if (!cut) reason += ", and the partial line could not be removed";
    }
    // One warning per ReportFile; later reports are still attempted.
    if (!warnedAboutWrite_) {
        warnedAboutWrite_ = true;
        Log::Warning("Cannot write to the report file " + path_.string() + ": " + reason);
    }
}

std::vector<std::string> ReportRecorder::Names() const {
    std::vector<std::string> names;
    names.reserve(calls_.size());
    for (const auto& call : calls_) names.push_back(call.name);
    return names;
}

const ReportCall& ReportRecorder::Last() const {
    if (calls_.empty()) throw std::out_of_range("ReportRecorder::Last: no call was recorded");
    return calls_.back();
}

std::string ReportRecorder::Dump() const {
    auto all = nlohmann::ordered_json::array();
    for (const auto& call : calls_) all.push_back({{"call", call.name}, {"args", call.args}});
    return Serialize(all);
}

namespace {
struct ReportSession {
    // Two 32-bit draws fill 64 bits, printed as 16 hex digits with leading zeros; the 17th char is
    // the terminator.
    std::string id = [] {
        std::random_device device;
        std::uint64_t bits = (static_cast<std::uint64_t>(device()) << 32) ^ device();
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(bits));
        return std::string(text);
    }();
};
}  // namespace

const std::string& ReportSessionId() {
    return CurrentState<ReportSession>().id;
}

std::string FormatUtcTime(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    // floor keeps the milliseconds within 0 to 999 before 1970 too: -1 ms becomes second -1 plus
    // 999 ms.
    auto ms = floor<milliseconds>(time);
    auto secs = floor<seconds>(ms);
    auto millis = (ms - secs).count();
    std::time_t t = system_clock::to_time_t(secs);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
    return text;
}

nlohmann::ordered_json ReportValue(const SdkText& text) {
    // Absent text becomes JSON null, while an empty one stays "".
    if (!text) return nullptr;
    return *text;
}

namespace {
nlohmann::ordered_json NonFinite(double value) {
    // JSON has no literal for these values, so they are written as strings.
    if (std::isnan(value)) return "NaN";
    return value > 0 ? "Infinity" : "-Infinity";
}
}  // namespace

nlohmann::ordered_json ReportValue(float value) {
    if (!std::isfinite(value)) return NonFinite(value);
    // Widening 0.1f to double would print 0.10000000149011612.
    return ShortestDecimal(value);
}

nlohmann::ordered_json ReportValue(double value) {
    if (!std::isfinite(value)) return NonFinite(value);
    return value;
}

nlohmann::ordered_json ReportSecretLength(const SdkText& secret) {
    // Absent gives null and empty gives 0; only the byte count leaves this function.
    if (!secret) return nullptr;
    return secret->size();
}

std::filesystem::path ReportFolder(const std::filesystem::path& dataDir) {
    return dataDir / "reports";
}

}  // namespace engine
