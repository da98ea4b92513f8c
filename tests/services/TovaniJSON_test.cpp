/*
 * Pins how TovaniJSON turns text into values and values into text, including the lenient treatment
 * of malformed input. Tables of named cases drive the reading and writing tests, and separate
 * tests cover errors, the nesting limit, round trips, locales and access to the value type. Most
 * malformed documents read as null, while a bad unicode escape throws. A number that cannot be
 * read becomes zero. The locale tests change process-wide state, which their fixture saves and
 * restores around each one.
 */
#include "services/TovaniJSON.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <locale>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Exceptions.h"

using Value = TovaniJSON::Value;
using List = TovaniJSON::List;
using Map = TovaniJSON::Map;

// Readable failures: the kind, then the value as the writer would put it.
void PrintTo(const TovaniJSONValue& value, std::ostream* os) {
    *os << ToString(value.GetKind()) << " " << TovaniJSON::Serialize(value);
}

namespace {

// Nested(2) gives "[[]]". No separators are needed, as each list holds at most one inner list.
std::string Nested(int depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

// Builds the value that Nested(depth) describes. It starts with one empty list and the loop wraps
// it depth - 1 times, so depth must be at least 1 for the two to agree.
Value NestedValue(int depth) {
    Value v = List{};
    for (int i = 1; i < depth; ++i) {
        List outer;
        // Moved rather than copied, so the part already built is not duplicated at each level.
        outer.push_back(std::move(v));
        v = std::move(outer);
    }
    return v;
}

enum class Fruit { Pear };
// Sits in the namespace of the enum, where argument-dependent lookup can find it from the
// library's templates.
std::string_view ToString(Fruit) {
    return "pear";
}

// Gives its text through a member function, where Fruit uses a free one. The TextForms case checks
// that both are written as JSON texts.
struct Badge {
    std::string ToString() const { return "gold"; }
};

// ---- reading --------------------------------------------------------------------------------

struct ReadCase {
    // Becomes the last part of the test's name, so it must be unique in its suite and made of
    // letters, digits or underscores.
    const char* name;
    std::string json;
    Value expected;
};

// Shows the case by name in test listings, in place of GoogleTest's default dump of the object.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

class TovaniJSONRead : public testing::TestWithParam<ReadCase> {};

TEST_P(TovaniJSONRead, GivesExpectedValue) {
    const ReadCase& c = GetParam();
    EXPECT_EQ(TovaniJSON::Deserialize(c.json), c.expected) << "input: " << c.json;
}

// The reader's integers are 64 bits wide, so the expected values are given that type as well.
const std::int64_t I1 = 1, I2 = 2;

// A fault inside a list drops that list, but the reader goes on from where it stopped. In
// "[[1,x],2]" the inner list becomes null at x, the bracket after x then closes the outer list,
// and 2 is never read, which leaves one null. Text after a complete value is ignored. A repeated
// name takes the later value but keeps its first position.
INSTANTIATE_TEST_SUITE_P(
    Structure, TovaniJSONRead,
    testing::Values(
        ReadCase{"MixedList", R"([1,2.5,"a",true,null])", List{I1, 2.5, "a", true, nullptr}},
        ReadCase{"LaterDuplicateWins", R"({"a":1,"a":2})", Map{{"a", I2}}},
        ReadCase{"DuplicateKeepsFirstPlace", R"({"b":1,"a":2,"b":3})",
                 Map{{"b", std::int64_t{3}}, {"a", I2}}},
        ReadCase{"StrayCommasInList", "[,1,,2,]", List{I1, I2}},
        ReadCase{"StrayCommasInMap", R"({,"a":1,})", Map{{"a", I1}}}, ReadCase{"Empty", "", nullptr},
        ReadCase{"OnlyWhiteSpace", " \t\r\n", nullptr}, ReadCase{"Truncated", "[1,", nullptr},
        ReadCase{"TruncatedAfterColon", R"({"a":)", nullptr}, ReadCase{"BareWordDropsList", "[1,x]", nullptr},
        ReadCase{"OuterListMeetsInnerClose", "[[1,x],2]", List{nullptr}},
        ReadCase{"MissingColon", R"({"a" 1})", nullptr}, ReadCase{"NumberAsMemberName", "{1:2}", nullptr},
        ReadCase{"ColonOpensList", "[:1]", nullptr}, ReadCase{"ColonInList", "[1:2]", nullptr},
        ReadCase{"ColonInInnerList", "[[:],2]", List{nullptr}},
        ReadCase{"ColonAsMemberValue", R"({"a"::1})", nullptr}, ReadCase{"OnlyColon", ":", nullptr},
        ReadCase{"RestIgnored", "1 2", I1}, ReadCase{"GarbageAfterValue", "[1]}}x", List{I1}},
        ReadCase{"NestedContainers", R"({"k":[{},[]],"m":{"n":false}})",
                 Map{{"k", List{Map{}, List{}}}, {"m", Map{{"n", false}}}}},
        ReadCase{"Literals", "[true,false,null]", List{true, false, nullptr}},
        ReadCase{"LiteralsAreCaseSensitive", "True", nullptr}, ReadCase{"LiteralPrefix", "nul", nullptr},
        ReadCase{"WhiteSpaceBetweenTokens", " {\n\t\"a\" :\r [ 1 , 2 ] } ", Map{{"a", List{I1, I2}}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Bad text is repaired and not refused. Half a surrogate pair becomes U+FFFD, and so do the stray
// byte FF and the cut-off sequence E2 82, one replacement for each. A whole pair is combined: D83D
// and DE00 give U+1F600, the four bytes F0 9F 98 80. An unterminated text yields what was read so
// far.
INSTANTIATE_TEST_SUITE_P(
    Texts, TovaniJSONRead,
    testing::Values(ReadCase{"Escapes", R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t"},
                    ReadCase{"UnknownEscapeDropped", R"("\q")", ""},
                    ReadCase{"UnicodeEscape", R"("caf\u00E9")", "caf\xC3\xA9"},
                    ReadCase{"SurrogatePair", R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},
                    ReadCase{"LoneSurrogate", R"("\ud83dx")", "\xEF\xBF\xBDx"},
                    ReadCase{"RawUtf8", "\"\xC3\xA9\"", "\xC3\xA9"},
                    ReadCase{"BrokenUtf8", "\"a\xFF\xE2\x82z\"", "a\xEF\xBF\xBD\xEF\xBF\xBDz"},
                    ReadCase{"ControlCharacterKept", "\"a\x01\nb\"", "a\x01\nb"},
                    ReadCase{"Unterminated", R"("abc)", "abc"}, ReadCase{"BackslashAtEnd", R"("ab\)", "ab"},
                    ReadCase{"EscapedQuoteInName", R"({"a\"b":1})", Map{{"a\"b", I1}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A decimal point decides the kind: with one the result is a double, without one an integer, even
// if there is an exponent. So "25e2" is the integer 2500, and "15e-1" would be 1.5, which is not
// whole and gives 0. Text that starts like a number but cannot be read as one gives zero of the
// same kind, not null.
INSTANTIATE_TEST_SUITE_P(
    Numbers, TovaniJSONRead,
    testing::Values(
        ReadCase{"Negative", "-12", std::int64_t{-12}}, ReadCase{"LeadingZeros", "007", std::int64_t{7}},
        ReadCase{"NotANumber", "12abc", std::int64_t{0}}, ReadCase{"OnlyMinus", "-", std::int64_t{0}},
        ReadCase{"Int64Max", "9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        ReadCase{"Int64Min", "-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
        ReadCase{"IntegerOutOfRange", "9223372036854775808", std::int64_t{0}},
        ReadCase{"IntegerExponent", "25e2", std::int64_t{2500}},
        ReadCase{"IntegerNegativeExponent", "2500E-2", std::int64_t{25}},
        ReadCase{"IntegerExponentNotWhole", "15e-1", std::int64_t{0}},
        ReadCase{"IntegerExponentOutOfRange", "1e19", std::int64_t{0}}, ReadCase{"Double", "2.5", 2.5},
        ReadCase{"NegativeDouble", "-0.25", -0.25}, ReadCase{"DoubleExponent", "1.5e+3", 1500.0},
        ReadCase{"DoubleNegativeExponent", "1.5E-3", 0.0015}, ReadCase{"WholeDoubleStaysDouble", "3.0", 3.0},
        ReadCase{"TwoPoints", "1.2.3", 0.0}, ReadCase{"DoubleOutOfRange", "1.0e400", 0.0},
        ReadCase{"DoubleWithTail", "1.5x", 0.0}, ReadCase{"InfinityWordIsNoNumber", "-inf.", 0.0},
        ReadCase{"NumberEndsAtBracket", "[1.5]", List{1.5}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TovaniJSONReadErrors, AbsentTextGivesNoValue) {
    EXPECT_TRUE(TovaniJSON::Deserialize(std::nullopt).IsNull());
}

TEST(TovaniJSONReadErrors, BadUnicodeEscapeIsReportedWithTheEscape) {
    struct Case {
        std::string json, named;
    };
    // The last two cases have a space and a minus sign where a digit belongs. Common number
    // parsers accept both, so the digits have to be checked one by one.
    for (const Case& c :
         {Case{R"("\u12)", "\\u12\""}, Case{R"("\u)", "\\u\""}, Case{R"("ab\u12g4")", "\\u12g4"},
          Case{R"(["\u 123"])", "\\u 123"}, Case{R"("\u-123")", "\\u-123"}}) {
        try {
            TovaniJSON::Deserialize(c.json);
            // Reached when nothing was thrown. Without it a reader that accepted the escape would
            // pass.
            ADD_FAILURE() << "no error for " << c.json;
        } catch (const engine::ArgumentException& e) {
            EXPECT_THAT(e.what(), testing::HasSubstr(c.named)) << c.json;
            EXPECT_THAT(e.what(), testing::HasSubstr("four hexadecimal digits"));
        }
    }
}

// The limit itself is allowed: MaxDepth nested lists are read in full, and one more makes the
// whole result null.
TEST(TovaniJSONNesting, ReaderTakesTheLimitAndRefusesOneMore) {
    const Value deepest = TovaniJSON::Deserialize(Nested(TovaniJSON::MaxDepth));
    EXPECT_EQ(deepest, NestedValue(TovaniJSON::MaxDepth));
    EXPECT_TRUE(TovaniJSON::Deserialize(Nested(TovaniJSON::MaxDepth + 1)).IsNull());
    // Too deep anywhere drops the whole document, not just the inner part.
    EXPECT_TRUE(TovaniJSON::Deserialize("[1,{\"a\":" + Nested(TovaniJSON::MaxDepth) + "}]").IsNull());
    // A reader that recursed with no limit could exhaust the call stack on input like this.
    EXPECT_TRUE(TovaniJSON::Deserialize(std::string(200000, '[')).IsNull());
    EXPECT_TRUE(TovaniJSON::Deserialize(std::string(200000, '{') + "\"a\":").IsNull());
}

TEST(TovaniJSONNesting, WriterTakesTheLimitAndThrowsBeyond) {
    EXPECT_EQ(TovaniJSON::Serialize(NestedValue(TovaniJSON::MaxDepth)), Nested(TovaniJSON::MaxDepth));
    // The map around the lists is a level of its own, which makes MaxDepth + 1.
    Value tooDeep = Map{{"k", NestedValue(TovaniJSON::MaxDepth)}};
    // The writer throws where the reader returns null for the same excess.
    EXPECT_THROW(TovaniJSON::Serialize(tooDeep), engine::ArgumentException);
}

// ---- writing --------------------------------------------------------------------------------

struct WriteCase {
    const char* name;
    // Built from ordinary C++ values, so the table also tests the conversions into Value.
    Value value;
    std::string expected;
};

void PrintTo(const WriteCase& c, std::ostream* os) {
    *os << c.name;
}

class TovaniJSONWrite : public testing::TestWithParam<WriteCase> {};

// Compares the exact text, so spacing, escapes and number format all count.
TEST_P(TovaniJSONWrite, GivesExpectedText) {
    EXPECT_EQ(TovaniJSON::Serialize(GetParam().value), GetParam().expected);
}

// A Map keeps insertion order, while a std::map is written in its own sorted order, so key 1 comes
// before key 2 although 2 is listed first. Boolean keys are written "False" and "True", unlike the
// lower-case boolean values. An empty optional becomes null.
INSTANTIATE_TEST_SUITE_P(
    Structure, TovaniJSONWrite,
    testing::Values(WriteCase{"MapWithoutSpaces", Map{{"k", List{1, true}}}, R"({"k":[1,true]})"},
                    WriteCase{"MembersInInsertionOrder", Map{{"z", 1}, {"a", nullptr}, {"m", false}},
                              R"({"z":1,"a":null,"m":false})"},
                    WriteCase{"Empty", List{Map{}, List{}}, "[{},[]]"}, WriteCase{"Null", Value{}, "null"},
                    WriteCase{"StdMapInItsOrder", std::map<int, std::vector<float>>{{2, {1.5f}}, {1, {}}},
                              R"({"1":[],"2":[1.5]})"},
                    WriteCase{"BoolKeys", std::map<bool, int>{{false, 0}, {true, 1}},
                              R"({"False":0,"True":1})"},
                    WriteCase{"VectorOfTexts", std::vector<std::string>{"a", "b"}, R"(["a","b"])"},
                    WriteCase{"VectorOfBool", std::vector<bool>{true, false}, "[true,false]"},
                    WriteCase{"Optionals", List{std::optional<int>{3}, std::optional<int>{}}, "[3,null]"},
                    WriteCase{"TextForms", List{Fruit::Pear, Badge{}}, R"(["pear","gold"])"}),
    [](const auto& info) { return std::string(info.param.name); });

// The output is plain ASCII: control characters, DEL and everything beyond ASCII are escaped, and
// characters above U+FFFF take two escapes. The slash is left alone. The control case passes its
// length of 4 because its first byte is zero and would otherwise end the string at once.
INSTANTIATE_TEST_SUITE_P(Texts, TovaniJSONWrite,
                         testing::Values(WriteCase{"TabAccentSlash", "\t\xC3\xA9/", R"("\t\u00e9/")"},
                                         WriteCase{"Escapes", "\"\\\b\f\n\r", R"("\"\\\b\f\n\r")"},
                                         WriteCase{"ControlAndDelete", std::string("\x00\x01\x1F\x7F", 4),
                                                   R"("\u0000\u0001\u001f\u007f")"},
                                         WriteCase{"PrintableAsIs", " ~azAZ09{}", R"(" ~azAZ09{}")"},
                                         WriteCase{"AstralAsPair", "\xF0\x9F\x98\x80", R"("\ud83d\ude00")"},
                                         WriteCase{"BrokenUtf8", "a\xFF", R"("a\ufffd")"},
                                         WriteCase{"Character", 'x', R"("x")"},
                                         WriteCase{"WideCharacter", u'\u00e9', R"("\u00e9")"},
                                         WriteCase{"QuoteCharacter", '"', R"("\"")"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Floats are written with up to 7 significant digits and doubles with up to 15, so a third becomes
// 0.3333333 or 0.333333333333333. Exponent forms have a decimal point and at least two exponent
// digits, as in 1.0E-05. The 8-bit integers are written as numbers, while a char is written as a
// text. NaN and the infinities become null, since JSON has no form for them.
INSTANTIATE_TEST_SUITE_P(
    Numbers, TovaniJSONWrite,
    testing::Values(
        WriteCase{"IntegerWidths",
                  List{std::int8_t{-128}, std::uint8_t{255}, std::int16_t{-32768}, std::uint16_t{65535},
                       std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::uint32_t>::max(),
                       std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::uint64_t>::max()},
                  "[-128,255,-32768,65535,-2147483648,4294967295,-9223372036854775808,18446744073709551615]"},
        WriteCase{"WholeDouble", 1.0, "1"}, WriteCase{"NegativeZero", -0.0, "-0"},
        WriteCase{"FloatSevenDigits", 1.0f / 3.0f, "0.3333333"}, WriteCase{"FloatTenth", 0.1f, "0.1"},
        WriteCase{"DoubleFifteenDigits", 1.0 / 3.0, "0.333333333333333"},
        WriteCase{"DoubleTenth", 0.1, "0.1"}, WriteCase{"LargeDouble", 1e20, "1.0E+20"},
        WriteCase{"LargeDoubleWithFraction", -1.5e300, "-1.5E+300"},
        WriteCase{"SmallDouble", 1e-5, "1.0E-05"}, WriteCase{"LargeFloat", 3e7f, "3.0E+07"},
        WriteCase{"NotFinite",
                  List{std::nan(""), std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<float>::infinity()},
                  "[null,null,null]"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TovaniJSONRoundTrip, ValuesComeBackAsTheReaderTypesThem) {
    // The kind changes on the way: the double 1.0 is written as "1", which has no point and so
    // comes back as an integer.
    EXPECT_EQ(TovaniJSON::Deserialize(TovaniJSON::Serialize(1.0)), Value(std::int64_t{1}));
    // The point in an exponent form is what keeps these doubles from reading back as a failed integer.
    for (double d : {1e20, -2.5e300, 1.5e-7, 123456789012345.0 * 1e10}) {
        // None of these values needs more than 15 significant digits, which is all the writer
        // gives, so exact equality can be asked for.
        EXPECT_EQ(TovaniJSON::Deserialize(TovaniJSON::Serialize(d)), Value(d)) << TovaniJSON::Serialize(d);
    }
    // The only double here is 2.5, because a whole one would come back as an integer. The member
    // names include an empty one and one made of characters that need care in JSON.
    const Value document = Map{{"name", "caf\xC3\xA9 \xF0\x9F\x98\x80\n"},
                               {"list", List{std::int64_t{-3}, 2.5, true, false, nullptr, List{}, Map{}}},
                               {"", Map{{"\"\\/", std::int64_t{0}}}}};
    EXPECT_EQ(TovaniJSON::Deserialize(TovaniJSON::Serialize(document)), document);
}

// ---- locale ---------------------------------------------------------------------------------

class CommaDecimal : public std::numpunct<char> {
protected:
    // Changes the decimal point and nothing else, so a failure points straight at number
    // formatting.
    char do_decimal_point() const override { return ','; }
};

// Restores both the C and the C++ global locale, whatever the test did.
class TovaniJSONLocale : public testing::Test {
protected:
    void SetUp() override {
        // A null name only asks for the current locale. The answer is copied, because a later
        // setlocale call may overwrite the returned string.
        _cLocale = std::setlocale(LC_ALL, nullptr);
        _cppLocale = std::locale();
    }
    // Also runs after a skipped test or a failed assertion, so later tests do not inherit a comma
    // locale.
    void TearDown() override {
        std::setlocale(LC_ALL, _cLocale.c_str());
        std::locale::global(_cppLocale);
    }

    static void ExpectPointDecimals() {
        EXPECT_EQ(TovaniJSON::Serialize(1.5f), "1.5");
        EXPECT_EQ(TovaniJSON::Serialize(List{0.25, 1e-5}), "[0.25,1.0E-05]");
        // The comma has to stay a separator. A reader that followed the locale would stumble over
        // the point in 1.5.
        EXPECT_EQ(TovaniJSON::Deserialize("[1.5,2]"), Value(List{1.5, std::int64_t{2}}));
    }

private:
    std::string _cLocale;
    std::locale _cppLocale;
};

TEST_F(TovaniJSONLocale, CppGlobalLocaleWithDecimalCommaChangesNothing) {
    // The new locale takes ownership of the facet, so there is no matching delete.
    std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    ExpectPointDecimals();
}

TEST_F(TovaniJSONLocale, CLocaleWithDecimalCommaChangesNothing) {
    const char* found = nullptr;
    // Locale names differ between systems, so several spellings are tried. setlocale returns null
    // for one that is not installed and leaves the locale as it was.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "de_DE", "fr_FR"}) {
        if (std::setlocale(LC_ALL, name) != nullptr) {
            found = name;
            break;
        }
    }
    // Skipped rather than passed, since the checks would prove nothing under a locale with a
    // decimal point.
    if (found == nullptr) GTEST_SKIP() << "no decimal-comma C locale installed on this machine";
    // Confirms that the chosen locale really uses a comma before its effect is tested.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",") << found;
    ExpectPointDecimals();
}

// ---- the value type -------------------------------------------------------------------------

TEST(TovaniJSONValue, MapAndKindAccessReportTheirFaults) {
    Map map{{"a", 1}, {"b", 2}};
    // Setting a name that exists replaces its value, here even with another kind, and keeps its
    // place before "b".
    map.Set("a", "again");
    EXPECT_EQ(TovaniJSON::Serialize(map), R"({"a":"again","b":2})");
    EXPECT_EQ(map.At("a"), Value("again"));
    try {
        map.At("missing");
        ADD_FAILURE() << "no error";
    } catch (const engine::KeyNotFoundException& e) {
        // The message must quote the missing name, so a failed lookup can be traced to its key.
        EXPECT_THAT(e.what(), testing::HasSubstr("\"missing\""));
    }

    const Value number = std::int64_t{4};
    EXPECT_EQ(number.GetKind(), Value::Kind::Integer);
    // There is no conversion between kinds: asked for a double, an integer gives null.
    EXPECT_EQ(number.TryAs<double>(), nullptr);
    try {
        (void)number.As<std::string>();
        ADD_FAILURE() << "no error";
    } catch (const engine::InvalidOperationException& e) {
        // The kind that is held comes first and the one asked for second.
        EXPECT_THAT(e.what(), testing::HasSubstr("Integer, not Text"));
    }
}

}  // namespace
