/*
 * Checks the sink that keeps report lines in a key-value store, where rotation moves whole sets of
 * lines between numbered keys instead of files. Calls carry a rising number, so the numbers read
 * back show which lines were kept and whether one is missing.
 */
#include "engine/services/StoreReportSink.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

#include "engine/io/KeyValueStore.h"

namespace {

using engine::KeyValueStore;
using engine::ReportCall;
using engine::StoreReportSink;

// Gives the number from each line in stored order. A torn line makes the parser throw, which fails
// the test.
std::vector<int> Counts(const std::string& lines) {
    std::vector<int> counts;
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);) counts.push_back(nlohmann::json::parse(line)["args"]["n"]);
    return counts;
}

TEST(StoreReportSink, KeepsTheLinesBoundedAndRotatedWithNoneLostOrTorn) {
    std::shared_ptr<KeyValueStore> store = KeyValueStore::OpenInMemory();
    std::vector<std::string> echoed;
    // At most 300 bytes in each key and two older sets. The callback refers to the vector declared
    // above, which therefore outlives the sink.
    StoreReportSink sink(store, "Reports/analytics.jsonl", {300, 2},
                         [&](std::string_view line) { echoed.emplace_back(line); });
    for (int n = 0; n < 40; ++n) sink.Write({"levelStart", {{"n", n}}});

    ASSERT_EQ(echoed.size(), 40u);  // the console sees every call
    // The echoed text has no line break, while the stored lines end in one.
    EXPECT_EQ(echoed.front().find('\n'), std::string::npos);
    // Newest in the key itself, then ".1", ".2"; nothing older is kept.
    std::vector<int> kept;
    // Read from the oldest set to the newest, so the numbers should rise across the keys.
    for (const char* key : {"Reports/analytics.jsonl.2", "Reports/analytics.jsonl.1", "Reports/analytics.jsonl"}) {
        ASSERT_TRUE(store->HasKey(key)) << key;
        const std::string lines = store->GetString(key);
        EXPECT_LE(lines.size(), 300u) << key;
        EXPECT_EQ(lines.back(), '\n') << key;
        for (int n : Counts(lines)) kept.push_back(n);
    }
    EXPECT_FALSE(store->HasKey("Reports/analytics.jsonl.3"));
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(kept.back(), 39);
    // Rotation may drop the oldest numbers, so the first one kept is left open. From there on no
    // number may be missing.
    for (std::size_t i = 1; i < kept.size(); ++i) EXPECT_EQ(kept[i], kept[i - 1] + 1) << "a line was lost";
}

TEST(StoreReportSink, WithNoOldSetsToKeepStartsAfreshAndALongLineStillLands) {
    std::shared_ptr<KeyValueStore> store = KeyValueStore::OpenInMemory();
    // With zero old sets a full key is started again instead of being moved to "r.1".
    StoreReportSink sink(store, "r", {120, 0});
    for (int n = 0; n < 10; ++n) sink.Write({"call", {{"n", n}}});
    EXPECT_FALSE(store->HasKey("r.1"));
    EXPECT_EQ(Counts(store->GetString("r")).back(), 9);

    // A line longer than the bound is kept alone rather than dropped.
    sink.Write({"call", {{"n", 10}, {"text", std::string(500, 'x')}}});
    // The text alone is 500 characters against a bound of 120. The earlier lines make way, and the
    // long one stands by itself.
    EXPECT_EQ(Counts(store->GetString("r")), std::vector<int>{10});
}

}  // namespace
