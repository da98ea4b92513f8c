/*
 * Checks how a reported call becomes one line of JSON: the time text, the session id, the
 * conversion of values, and the two sinks that receive calls. ReportFile is driven through real
 * files in a temporary folder, which are read back and parsed, while ReportRecorder keeps its
 * calls in memory. The session id depends on the Runtime alive at the time, so the tests that look
 * at it hold one for as long as they compare lines.
 */
#include "engine/services/ReportSink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <regex>

#include "TempFolder.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

using namespace engine;
using nlohmann::json;

namespace {
// The fraction must have exactly three digits. Matching the whole text with regex_match also
// rejects a longer fraction or a numeric offset in place of the Z.
const std::regex kIsoUtcMillis(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z)");

// Takes ordered_json, which keeps the arguments in the order they were written, so a braced list
// at the call site becomes an object with its keys in that order.
ReportCall Call(std::string name, nlohmann::ordered_json args) {
    return {std::move(name), std::move(args)};
}
}  // namespace

TEST(FormatUtcTime, WritesIsoUtcWithMilliseconds) {
    using namespace std::chrono;
    struct Case {
        std::int64_t ms;
        const char* expected;
    };
    // The third case is the last second of a leap day, with 7 ms that must be padded to "007".
    const Case cases[] = {
        {0, "1970-01-01T00:00:00.000Z"},
        {1714566896789, "2024-05-01T12:34:56.789Z"},
        {951868799000 + 7, "2000-02-29T23:59:59.007Z"},
        // Before the epoch the milliseconds count forward from the earlier second.
        {-1, "1969-12-31T23:59:59.999Z"},
    };
    for (const auto& c : cases) {
        // The tick of system_clock differs between standard libraries, so the milliseconds are
        // cast to its own duration instead of being relied on to convert implicitly.
        system_clock::time_point t{duration_cast<system_clock::duration>(milliseconds(c.ms))};
        EXPECT_EQ(FormatUtcTime(t), c.expected) << c.ms;
    }
}

TEST(ReportSessionId, IsSixteenHexDigitsStableForTheRunAndNewForTheNext) {
    // Declared outside the block so that the first run's id is still there to compare once that
    // Runtime has been destroyed and the next one exists.
    std::string id;
    {
        Runtime run;
        id = ReportSessionId();
        EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{16}"))) << id;
        EXPECT_EQ(ReportSessionId(), id);
    }
    Runtime next;
    EXPECT_NE(ReportSessionId(), id);
}

TEST(ReportValue, KeepsNumbersAndTextsAsPassed) {
    // Widening 0.1f to double would print 0.10000000149011612. The shortest text that still names
    // the same float is expected instead, and the next line narrows it back to prove nothing was
    // lost.
    EXPECT_EQ(ReportValue(0.1f).dump(), "0.1");
    EXPECT_EQ(static_cast<float>(ReportValue(0.1f).get<double>()), 0.1f);
    // A float has 24 bits of precision, so the literal 16777217 (2^24 + 1) is already rounded to
    // 16777216 before the call. The report has to show that rounded value.
    EXPECT_EQ(ReportValue(16777217.0f).get<double>(), 16777216.0);
    EXPECT_EQ(ReportValue(0.1).dump(), "0.1");
    // JSON has no number for NaN or the infinities, so they are expected as texts.
    EXPECT_EQ(ReportValue(std::nanf("")), "NaN");
    EXPECT_EQ(ReportValue(std::numeric_limits<double>::infinity()), "Infinity");
    EXPECT_EQ(ReportValue(-std::numeric_limits<float>::infinity()), "-Infinity");
    // An absent text and an empty one stay distinct: null against "". The length of a secret keeps
    // the same distinction, with null for an absent one.
    EXPECT_TRUE(ReportValue(SdkText{}).is_null());
    EXPECT_EQ(ReportValue(SdkText{""}), "");
    EXPECT_TRUE(ReportSecretLength(SdkText{}).is_null());
    EXPECT_EQ(ReportSecretLength(SdkText{"abc"}), 3);
}

TEST(ReportFile, AppendsOneParsableLinePerCall) {
    Runtime run;  // whose session the lines name
    TempFolder temp;
    // The test doesn't create "nested", so opening the file has to create the missing folder as
    // well.
    auto path = temp / "nested" / "calls.jsonl";
    // Taken before the first write and again after the last, so the time on each line must fall
    // between the two.
    auto before = FormatUtcTime(std::chrono::system_clock::now());
    {
        ReportFile file(path);
        ASSERT_TRUE(file.IsOpen());
        file.Write(Call("first", {{"name", "a"}, {"value", 1.5}}));
        file.Write(Call("second", nlohmann::ordered_json::object()));
    }
    {
        // A later run adds to the file instead of replacing it.
        ReportFile again(path);
        again.Write(Call("third", {{"name", nullptr}}));
    }
    auto after = FormatUtcTime(std::chrono::system_clock::now());

    auto content = ReadFile(path);
    ASSERT_FALSE(content.empty());
    EXPECT_EQ(content.back(), '\n');
    auto lines = ReadLines(path);
    ASSERT_EQ(lines.size(), 3u);
    const char* names[] = {"first", "second", "third"};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Parsed into plain json, which sorts its keys, so the comparisons below don't depend on
        // the order in which they were written.
        json line = json::parse(lines[i]);
        EXPECT_EQ(line["call"], names[i]);
        EXPECT_EQ(line["session"], ReportSessionId());
        std::string time = line["time"];
        EXPECT_TRUE(std::regex_match(time, kIsoUtcMillis)) << time;
        // Same-format ISO times sort as text.
        EXPECT_LE(before, time);
        EXPECT_LE(time, after);
    }
    EXPECT_EQ(json::parse(lines[0])["args"], json({{"name", "a"}, {"value", 1.5}}));
    EXPECT_EQ(json::parse(lines[1])["args"], json::object());
    EXPECT_TRUE(json::parse(lines[2])["args"]["name"].is_null());
    // Compact: one line, no pretty-printing spaces.
    EXPECT_EQ(lines[1].find(": "), std::string::npos);
}

// The limit is 400 bytes with two old files kept, 1200 bytes in total. The time on a line is 24
// characters and the names around it take more, so 40 lines exceed 30 bytes each and must push the
// oldest ones out.
TEST(ReportFile, RotatesBySizeWhileRunningAndEveryFileHoldsWholeLines) {
    TempFolder dir;
    const auto path = dir / "analytics.jsonl";
    {
        ReportFile file(path, FileRotation{400, 2});
        for (int i = 0; i < 40; ++i) file.Write({"call" + std::to_string(i), {{"n", i}}});
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "analytics.jsonl.3"));
    for (const char* name : {"analytics.jsonl", "analytics.jsonl.1", "analytics.jsonl.2"}) {
        ASSERT_TRUE(std::filesystem::exists(dir / name)) << name;
        EXPECT_LE(std::filesystem::file_size(dir / name), 400u) << name;
        // A line cut in two by a rotation would fail to parse in one of the files.
        for (const auto& line : ReadLines(dir / name)) EXPECT_TRUE(nlohmann::json::accept(line)) << line;
    }
    // Rotation renames older content away, so the newest call has to be at the end of the
    // unnumbered file.
    EXPECT_EQ(nlohmann::json::parse(ReadLines(path).back())["call"], "call39");
}

TEST(ReportFile, BrokenUtf8BecomesReplacementCharactersInsteadOfThrowing) {
    TempFolder temp;
    auto path = temp / "calls.jsonl";
    ReportFile file(path);
    // The bytes FF and FE can't occur in UTF-8. Each becomes one U+FFFD, which is the three bytes
    // EF BF BD expected below.
    EXPECT_NO_THROW(file.Write(Call("bad", {{"name", std::string("ok\xff\xfe")}})));
    // The sink is still open here, so the line must have reached the file by the time Write
    // returned, not when the sink is destroyed.
    auto lines = ReadLines(path);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(json::parse(lines[0])["args"]["name"], "ok\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(ReportFile, UnopenableFileLogsItsPathOnceAndDropsCalls) {
    TempFolder temp;
    // A regular file stands where the parent folder would have to be, so neither the folder nor
    // the file can be created.
    WriteFile(temp / "blocker", "a file where the folder should be");
    auto path = temp / "blocker" / "calls.jsonl";
    // Starts before the sink is constructed, because opening may already log. The count of one
    // covers both the failed opening and the dropped call.
    ScopedLogCapture log;
    ReportFile file(path);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_NO_THROW(file.Write(Call("lost", nlohmann::ordered_json::object())));
    ASSERT_EQ(log->Lines().size(), 1u);
    EXPECT_EQ(log->Lines()[0].level, LogLevel::Error);
    EXPECT_NE(log->Lines()[0].text.find((temp / "blocker").string()), std::string::npos)
        << log->Lines()[0].text;
}

TEST(ReportRecorder, ListsNamesAndDumpsEverything) {
    ReportRecorder recorder;
    // With nothing recorded there is no last call to refer to, so Last throws instead of returning
    // a reference to nothing.
    EXPECT_THROW(recorder.Last(), std::out_of_range);
    recorder.Write(Call("initialize", nlohmann::ordered_json::object()));
    recorder.Write(Call("log", {{"methodName", "m"}, {"text", "hello"}}));
    EXPECT_EQ(recorder.Names(), (std::vector<std::string>{"initialize", "log"}));
    EXPECT_EQ(recorder.Last().args["text"], "hello");
    EXPECT_NE(recorder.Dump().find("\"hello\""), std::string::npos);
    recorder.Clear();
    EXPECT_TRUE(recorder.Calls().empty());
}
