/*
 * Runs FmtDecimals and CharconvDecimals on the same input and requires the same results, with
 * CharconvDecimals as the reference. A shared set of doubles feeds the formatting test directly
 * and the parsing test as text, next to hand-picked odd spellings. The tests are compiled only
 * where the standard library defines __cpp_lib_to_chars; elsewhere there is nothing here to run.
 */
#include "engine/core/detail/DecimalText.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#if defined(__cpp_lib_to_chars)

namespace {

using engine::detail::CharconvDecimals;
using engine::detail::FmtDecimals;

// Doubles of every magnitude and pattern: random bit patterns (finite ones), and the awkward
// neighbourhoods of halves, powers of ten and the ends of the range.
std::vector<double> Values() {
    std::vector<double> values = {0.0, -0.0, 0.5, 1.5, 2.5, 0.125, 0.1, 0.3, 1e15, 1e16, 1e21, 1e22, 123456789012345678.0,
                                  5e-324, 2.2250738585072014e-308, 1.7976931348623157e308, 9.5, 0.05, 0.15, 999999.5};
    // A fixed seed gives the same values on every run, so a failure can be repeated.
    std::mt19937_64 random(20270103);
    while (values.size() < 4000) {
        const double v = std::bit_cast<double>(random());
        if (std::isfinite(v)) values.push_back(v);
        // Thousandths from -1000 to 999.999: a remainder of 1234567 becomes 234.567.
        values.push_back(static_cast<double>(random() % 2000000) / 1000.0 - 1000.0);  // game-sized
    }
    return values;
}

TEST(DecimalText, TheBrowsersFormsMatchTheDesktopsDigitForDigit) {
    for (double v : Values()) {
        for (int digits : {1, 3, 7, 9, 15, 17}) {
            ASSERT_EQ(FmtDecimals::General(v, digits), CharconvDecimals::General(v, digits)) << v << " " << digits;
        }
        for (int decimals : {0, 1, 2, 6, 20}) {
            ASSERT_EQ(FmtDecimals::Fixed(v, decimals), CharconvDecimals::Fixed(v, decimals)) << v << " " << decimals;
        }
        const float f = static_cast<float>(v);
        // A double beyond float's range becomes an infinity in the cast and is left out.
        if (std::isfinite(f)) {
            ASSERT_EQ(FmtDecimals::Shortest(f), CharconvDecimals::Shortest(f)) << v;
        }
    }
}

TEST(DecimalText, EveryKindOfFloatWidensAsOnTheDesktop) {
    std::mt19937 random(7);
    for (int i = 0; i < 200000; ++i) {
        const float f = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        if (!std::isfinite(f)) continue;
        const double a = FmtDecimals::Shortest(f), b = CharconvDecimals::Shortest(f);
        // Comparing bits tells -0.0 from 0.0, which == would not.
        ASSERT_EQ(std::bit_cast<std::uint64_t>(a), std::bit_cast<std::uint64_t>(b)) << f;
    }
    // Whole numbers past the shortest digits: the fixed form is exact where it is not longer.
    for (float f : {609137344.0f, 123456790528.0f, 16777217.0f * 2, 1e10f, 3e38f, 1e-5f, 0.001f})
        EXPECT_EQ(FmtDecimals::Shortest(f), CharconvDecimals::Shortest(f)) << f;
}

TEST(DecimalText, ReadsTheSameTextsAndRefusesTheSameOnes) {
    std::vector<std::string> texts = {"", "-", ".", "1.", ".5", "-.5", "1e", "1e+", "1e5", "1E-5", "+1", " 1", "1 ",
                                      "0x10", "1e400", "-1e400", "1e-400", "4.9e-324", "inf", "-Infinity", "INF",
                                      "nan", "NaN", "-nan", "infinit", "1,5", "1e5x", "00012.50", "1..2", "e5", "--1"};
    // Seventeen significant digits are enough to identify any double, so these texts carry every
    // value in full.
    for (double v : Values()) texts.push_back(CharconvDecimals::General(v, 17));
    for (const std::string& text : texts) {
        double fromFmt = 0, fromCharconv = 0;
        const bool a = FmtDecimals::Parse(text, fromFmt);
        const bool b = CharconvDecimals::Parse(text, fromCharconv);
        ASSERT_EQ(a, b) << "'" << text << "'";
        // Once both have refused a text there is no value to compare.
        if (!a) continue;
        // NaN is unequal even to itself and its bits may differ, so it is enough that both read
        // one.
        if (std::isnan(fromCharconv)) {
            EXPECT_TRUE(std::isnan(fromFmt)) << text;
        } else {
            EXPECT_EQ(std::bit_cast<std::uint64_t>(fromFmt), std::bit_cast<std::uint64_t>(fromCharconv)) << text;
        }
    }
}

}  // namespace

#endif
