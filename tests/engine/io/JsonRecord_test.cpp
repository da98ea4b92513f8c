/*
 * Turns plain structs into JSON text and back, and checks the text, the values and the errors. A
 * struct takes part by offering Fields(), a tuple that ties member names to member pointers;
 * Sample nests a Cup both directly and in a vector, so the same mechanism is tested recursively.
 * Filled supplies a record of awkward values that is compared with its expected text and then read
 * back. Failures are expected as JsonRecordException, carrying the path of the member at fault, or
 * an empty path when the text as a whole is unusable.
 */
#include "engine/io/JsonRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct Cup {
    int32_t stars = 1;
    std::string name = "cup";
    // The order in this tuple is the order in the written text. A member left out of it would be
    // neither written nor read, though the defaulted comparison would still look at it.
    static constexpr auto Fields() {
        return std::make_tuple(engine::Field("stars", &Cup::stars), engine::Field("name", &Cup::name));
    }
    bool operator==(const Cup&) const = default;
};

// Field order deliberately not alphabetical.
struct Sample {
    // Several defaults differ from zero and empty, so a test can tell a member that kept its
    // default from one that was reset.
    int32_t zeta = -1;
    int64_t big = 0;
    float ratio = 0.5f;
    double precise = 0;
    bool on = false;
    std::string text = "default";
    Cup cup;
    std::vector<int32_t> levels;
    std::vector<Cup> cups;
    uint8_t small = 0;
    static constexpr auto Fields() {
        return std::make_tuple(engine::Field("zeta", &Sample::zeta), engine::Field("big", &Sample::big),
                               engine::Field("ratio", &Sample::ratio),
                               engine::Field("precise", &Sample::precise), engine::Field("on", &Sample::on),
                               engine::Field("text", &Sample::text), engine::Field("cup", &Sample::cup),
                               engine::Field("levels", &Sample::levels), engine::Field("cups", &Sample::cups),
                               engine::Field("small", &Sample::small));
    }
    bool operator==(const Sample&) const = default;
};

Sample Filled() {
    Sample s;
    s.zeta = std::numeric_limits<int32_t>::min();
    // This is 2^53 + 1; a detour through double would turn it into 9007199254740992.
    s.big = 9007199254740993;  // not representable as a double: must stay an integer
    // Must be written as 0.1, not as 0.10000000149, the digits that appear when the float is
    // widened to a double.
    s.ratio = 0.1f;
    s.precise = 0.1;
    s.on = true;
    // Mixes what JSON must escape, the quotes and the newline, with a two-byte UTF-8 letter that
    // is expected to pass through unescaped.
    s.text = "say \"hi\"\n\xC3\xA9";
    s.cup = {3, "tall"};
    s.levels = {2, 0};
    s.cups = {{0, ""}};
    // uint8_t is a character type in C++, so this shows that it is written as the number 255 and
    // not as one raw byte.
    s.small = 255;
    return s;
}

TEST(JsonRecord, WritesCompactMembersInFieldOrder) {
    EXPECT_EQ(
        engine::RecordToJson(Filled()),
        R"({"zeta":-2147483648,"big":9007199254740993,"ratio":0.1,"precise":0.1,"on":true,)"
        R"("text":"say \"hi\"\n)"
        "\xC3\xA9"
        R"(","cup":{"stars":3,"name":"tall"},"levels":[2,0],"cups":[{"stars":0,"name":""}],"small":255})");
    EXPECT_EQ(engine::RecordToJson(Cup{}), R"({"stars":1,"name":"cup"})");
}

TEST(JsonRecord, ReadsBackWhatItWrites) {
    Sample original = Filled();
    EXPECT_EQ(engine::RecordFromJson<Sample>(engine::RecordToJson(original)), original);
}

TEST(JsonRecord, MissingMembersKeepDefaultsAndUnknownOnesAreIgnored) {
    // The cup is present but lacks stars, so defaults must hold inside a nested record too: stars
    // stays 1. An integer such as 2 is accepted for a float member.
    auto s = engine::RecordFromJson<Sample>(
        R"({ "unknown": [1, {"x": null}], "cup": {"name": "wide", "extra": 1}, "zeta": 7, "ratio": 2 })");
    Sample expected;
    expected.zeta = 7;
    expected.ratio = 2.0f;
    expected.cup.name = "wide";
    EXPECT_EQ(s, expected);
    EXPECT_EQ(engine::RecordFromJson<Sample>("{}"), Sample{});
}

TEST(JsonRecord, IntegerLimitsAreAccepted) {
    // The lowest 64-bit value has no positive counterpart, so a reader that parsed the digits
    // first and negated them afterwards would overflow.
    auto s = engine::RecordFromJson<Sample>(R"({"zeta":2147483647,"big":-9223372036854775808,"small":0})");
    EXPECT_EQ(s.zeta, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(s.big, std::numeric_limits<int64_t>::min());
    EXPECT_EQ(s.small, 0);
}

TEST(JsonRecord, TextsThatDoNotFitAreErrorsNamingTheMember) {
    struct Case {
        const char* text;
        const char* member;
        const char* problem;
    };
    // The range cases lie one step outside the limits, such as 2147483648 for 32 bits. 1e39 fits a
    // double but not a float, whose largest value is about 3.4e38. Nested failures give the full
    // path, with an index for array elements, as in cups[1].stars.
    const Case cases[] = {
        {"", "", "not JSON"},
        {"level 3", "", "not JSON"},
        {R"({"zeta":1} trailing)", "", "not JSON"},
        {R"({"zeta":1)", "", "not JSON"},
        {"[1,2]", "", "expected a JSON object, found an array"},
        {"null", "", "expected a JSON object, found null"},
        {"\"{}\"", "", "expected a JSON object, found a string"},
        {R"({"zeta":"5"})", "zeta", "expected a 32-bit integer, found a string"},
        {R"({"zeta":3.5})", "zeta", "expected a 32-bit integer, found 3.5"},
        {R"({"zeta":true})", "zeta", "expected a 32-bit integer, found true"},
        {R"({"zeta":2147483648})", "zeta", "2147483648 is out of range for a 32-bit integer"},
        {R"({"zeta":-2147483649})", "zeta", "out of range"},
        {R"({"big":9223372036854775808})", "big", "out of range for a 64-bit integer"},
        {R"({"small":-1})", "small", "out of range for an unsigned 8-bit integer"},
        {R"({"ratio":1e39})", "ratio", "out of range"},
        {R"({"ratio":"0.5"})", "ratio", "expected a number"},
        {R"({"on":1})", "on", "expected true or false"},
        {R"({"text":null})", "text", "expected a string, found null"},
        {R"({"cup":[]})", "cup", "expected a JSON object"},
        {R"({"cup":{"stars":"x"}})", "cup.stars", "expected a 32-bit integer"},
        {R"({"levels":{}})", "levels", "expected an array, found an object"},
        {R"({"cups":[{"stars":1},{"stars":false}]})", "cups[1].stars", "expected a 32-bit integer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            engine::RecordFromJson<Sample>(c.text);
            // Reached when no exception was thrown, which means the bad text was taken as valid.
            ADD_FAILURE() << "accepted";
        } catch (const engine::JsonRecordException& e) {
            EXPECT_EQ(e.Member(), c.member);
            std::string what = e.what();
            if (*c.member) {
                // Finding the prefix at position 0 means that the message begins with it. Errors
                // about the whole text have no member to name and skip this check.
                EXPECT_EQ(what.find(std::string("member \"") + c.member + "\": "), 0u) << what;
            }
            EXPECT_NE(what.find(c.problem), std::string::npos) << what;
        }
    }
}

TEST(JsonRecord, NonFiniteNumbersAreRefusedWhenWriting) {
    Sample s;
    s.cup.stars = 2;
    // JSON has no notation for NaN or infinity, so writing one would produce text that could not
    // be read back.
    s.precise = std::nan("");
    try {
        engine::RecordToJson(s);
        ADD_FAILURE() << "wrote a NaN";
    } catch (const engine::JsonRecordException& e) {
        EXPECT_EQ(e.Member(), "precise");
    }
    // Made valid again, so that the second exception can come from ratio alone.
    s.precise = 0;
    s.ratio = std::numeric_limits<float>::infinity();
    EXPECT_THROW(engine::RecordToJson(s), engine::JsonRecordException);
}

}  // namespace
