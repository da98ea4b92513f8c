#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/TempFolder.h"

using namespace engine;

namespace {

std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A long run writes far more than the limit: the file moves aside as it goes, a fixed number of
// old ones stay, and no line is cut in two.
TEST(FileLogSink, RotatesBySizeWhileRunningKeepingAFixedNumberOfOldFiles) {
    fizz::test::ScratchDir dir;
    const auto log = dir / "fizz.log";
    {
        FileLogSink sink(log.string(), FileRotation{100, 2});
        for (int i = 0; i < 50; ++i) sink.Write(i % 2 ? LogLevel::Error : LogLevel::Info, "line " + std::to_string(i));
    }
    for (const char* name : {"fizz.log", "fizz.log.1", "fizz.log.2"}) {
        ASSERT_TRUE(std::filesystem::exists(dir / name)) << name;
        EXPECT_LE(std::filesystem::file_size(dir / name), 100u) << name;
        const std::string text = Read(dir / name);
        EXPECT_EQ(text.back(), '\n') << name;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "fizz.log.3"));
    const std::string newest = Read(log);
    EXPECT_NE(newest.find("Error line 49\n"), std::string::npos) << newest;
    EXPECT_EQ(Read(dir / "fizz.log.1").find("line 49"), std::string::npos);
    // A new run appends to the file it finds, until that one is full too.
    FileLogSink again(log.string(), FileRotation{1000, 2});
    again.Write(LogLevel::Warning, "next run");
    EXPECT_EQ(Read(log).substr(0, newest.size()), newest);
}

}  // namespace
