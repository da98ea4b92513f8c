/*
 * Checks how many threads SoftwareRasteriser picks for a processor count, and how LimitThreads
 * reconciles that with LP_NUM_THREADS. The variable belongs to the whole process, so the fixture
 * saves it before a test and puts it back afterwards.
 */
#include "engine/platform/SoftwareRasteriser.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

using engine::SoftwareRasteriser;

namespace {

// Puts LP_NUM_THREADS back as it was.
class RasteriserThreads : public ::testing::Test {
protected:
    void SetUp() override {
        // Copied into a string because a later setenv or unsetenv may invalidate the pointer from
        // getenv.
        if (const char* v = std::getenv("LP_NUM_THREADS")) saved_ = v;
    }
    void TearDown() override {
        if (saved_)
            setenv("LP_NUM_THREADS", saved_->c_str(), 1);
        else
            unsetenv("LP_NUM_THREADS");
    }
    std::optional<std::string> saved_;
};

TEST_F(RasteriserThreads, OneThreadPerUsableProcessorUpToTheCap) {
    struct Case {
        int processors, threads;
    };
    // Zero processors still give one thread, and 15 and 64 both stop at the cap of 8.
    for (const Case c : {Case{0, 1}, Case{1, 1}, Case{2, 2}, Case{8, 8}, Case{15, 8}, Case{64, 8}})
        EXPECT_EQ(SoftwareRasteriser::ThreadsFor(c.processors), c.threads) << c.processors << " processors";
    EXPECT_GE(SoftwareRasteriser::UsableProcessors(), 1);
}

TEST_F(RasteriserThreads, IsSetForTheContextUnlessTheUserSetIt) {
    // Starts from an unset variable, whatever the environment of the test run holds.
    unsetenv("LP_NUM_THREADS");
    const std::string chosen = std::to_string(SoftwareRasteriser::ThreadsFor(SoftwareRasteriser::UsableProcessors()));
    EXPECT_EQ(SoftwareRasteriser::LimitThreads(), chosen);
    ASSERT_NE(std::getenv("LP_NUM_THREADS"), nullptr);
    EXPECT_EQ(std::string(std::getenv("LP_NUM_THREADS")), chosen);

    setenv("LP_NUM_THREADS", "11", 1);
    EXPECT_EQ(SoftwareRasteriser::LimitThreads(), "11");
    EXPECT_EQ(std::string(std::getenv("LP_NUM_THREADS")), "11");
}

}  // namespace
