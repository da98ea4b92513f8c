// Every recording the fuzzer (or a report) found a fault with, replayed through the same entry point
// under the test build's sanitizers: each must now play or be refused, never crash or run away.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "RecordingEntry.h"

namespace {

std::vector<std::filesystem::path> Cases() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(FIZZ_FUZZ_RECORDING_REGRESSIONS_DIR))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

class RecordingReplay : public ::testing::TestWithParam<std::filesystem::path> {};

TEST_P(RecordingReplay, PlaysOrIsRefusedWithoutAFault) {
    std::ifstream in(GetParam(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(fizz::fuzz::ReplayRecordingBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
}

INSTANTIATE_TEST_SUITE_P(Regressions, RecordingReplay, ::testing::ValuesIn(Cases()), [](const auto& info) {
    std::string name = info.param.stem().string();
    std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
});

}  // namespace
