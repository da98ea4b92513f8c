/*
 * Checks how many threads the software rasteriser gets for a display and how that number reaches
 * LP_NUM_THREADS, the variable Mesa's llvmpipe reads. ThreadsFor is tested as plain arithmetic
 * with made-up processor counts, LimitThreads against the real environment. The environment is
 * shared by the whole process, so the fixture saves the variable before a test and restores it
 * afterwards.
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
        // Copied into a string, as the pointer from getenv may not survive a later setenv.
        if (const char* v = std::getenv("LP_NUM_THREADS")) saved_ = v;
    }
    void TearDown() override {
        // An empty optional means the variable was not set, which differs from set but empty.
        if (saved_)
            setenv("LP_NUM_THREADS", saved_->c_str(), 1);
        else
            unsetenv("LP_NUM_THREADS");
    }
    std::optional<std::string> saved_;
};

TEST_F(RasteriserThreads, OneThreadPerScreenOfPixelsUpToTheProcessorsAndTheCap) {
    struct Case {
        int processors;
        long pixels;
        int threads;
    };
    // 518,400 and 2,073,600 pixels: the phone is exactly four small screens, hence four threads.
    constexpr long kSmall = 540L * 960L, kPhone = 1080L * 1920L;
    // Part of a screen counts as a whole one, so a single pixel more gives 2. The 3840 by 2160
    // display is 16 screens and stops at the cap of 8. No pixels or no processors still give 1.
    for (const Case c : {Case{15, 0, 1}, Case{15, 100 * 200, 1}, Case{15, kSmall, 1}, Case{15, kSmall + 1, 2},
                         Case{15, kPhone, 4}, Case{2, kPhone, 2}, Case{1, kPhone, 1}, Case{0, kPhone, 1},
                         Case{15, 3840L * 2160L, 8}, Case{64, 20 * kSmall, 8}})
        EXPECT_EQ(SoftwareRasteriser::ThreadsFor(c.processors, c.pixels), c.threads)
            << c.processors << " processors, " << c.pixels << " pixels";
    EXPECT_GE(SoftwareRasteriser::UsableProcessors(), 1);
}

TEST_F(RasteriserThreads, IsSetForEachContextUnlessTheUserSetIt) {
    unsetenv("LP_NUM_THREADS");
    // Worked out from this machine's processors, so the test holds on any number of them.
    const auto chosen = [](long pixels) {
        return std::to_string(SoftwareRasteriser::ThreadsFor(SoftwareRasteriser::UsableProcessors(), pixels));
    };
    EXPECT_EQ(SoftwareRasteriser::LimitThreads(540 * 960), chosen(540 * 960));
    ASSERT_NE(std::getenv("LP_NUM_THREADS"), nullptr);
    EXPECT_EQ(std::string(std::getenv("LP_NUM_THREADS")), chosen(540 * 960));
    // A later display of another size gets its own count: the value was ours, not the user's.
    EXPECT_EQ(SoftwareRasteriser::LimitThreads(3840L * 2160L), chosen(3840L * 2160L));
    EXPECT_EQ(std::string(std::getenv("LP_NUM_THREADS")), chosen(3840L * 2160L));

    // More than the cap of 8, so it cannot be mistaken for a value LimitThreads chose itself.
    setenv("LP_NUM_THREADS", "11", 1);
    EXPECT_EQ(SoftwareRasteriser::LimitThreads(540 * 960), "11");
    EXPECT_EQ(std::string(std::getenv("LP_NUM_THREADS")), "11");
}

}  // namespace
