/*
 * Checks the JSON parser from both sides: texts it must refuse with an exact position and field,
 * and texts at the edge of its limits that must give the same document as nlohmann's own parser. A
 * refusal comes back as an empty result with the details in the JsonTextError passed in, and
 * Describe() turns those into the message compared here.
 */
#include "engine/core/JsonText.h"

#include <gtest/gtest.h>

#include <string>

using engine::JsonTextError;
using engine::ParseJsonText;

namespace {

// Nested(3, "1") gives [[[1]]]. With no inner text the innermost array is empty.
std::string Nested(int depth, const std::string& inner = "") {
    return std::string(static_cast<std::size_t>(depth), '[') + inner + std::string(static_cast<std::size_t>(depth), ']');
}

// The message is compared as a prefix, so a row may stop before the end of a long description.
struct BadText {
    std::string text;
    std::string message;  // Describe() of the error
};

// Texts from outside the program: each refusal says where, and none throws or recurses deeply.
TEST(JsonText, BadTextsAreRefusedWithLineColumnAndField) {
    const BadText cases[] = {
        {R"({"a": 1e999})", "number out of range at line 1, column 7, field 'a': 1e999"},
        {"{\"objects\": [{\"name\": \"A\",\n  \"layer\": -1e999}]}",
         "number out of range at line 2, column 12, field 'objects[0].layer': -1e999"},
        {"[1, 2, 1e400]", "number out of range at line 1, column 8, field '[2]': 1e400"},
        {"{\"a\": 1,\n \"b\": }", "malformed JSON at line 2, column 7: syntax error while parsing value - "
                                 "unexpected '}'; expected '[', '{', or a literal"},
        {"", "malformed JSON at line 1, column 1: syntax error while parsing value - unexpected end of input; "
             "expected '[', '{', or a literal"},
        {Nested(257), "nested deeper than 256 levels at line 1, column 257, field '" +
                          [] {
                              std::string path;
                              // The expected path stops growing once it passes 160 characters: 53
                              // pieces make 159, so a 54th is added and the path ends at 162,
                              // followed by the dots. In the bracket row after this one, the two
                              // objects already use two levels and the first bracket is at column
                              // 28, so level 257 is the 255th bracket, at column 28 + 254 = 282.
                              for (int i = 0; i < 256 && path.size() <= 160; ++i) path += "[0]";
                              return path + "...";
                          }() +
                          "'"},
        // The size that crashed the loaders: 185 KB of brackets in one value.
        {R"({"transform": {"position": )" + Nested(92500) + "}}",
         "nested deeper than 256 levels at line 1, column 282, field 'transform.position[0]"},
    };
    for (const BadText& c : cases) {
        JsonTextError error;
        EXPECT_FALSE(ParseJsonText(c.text, error)) << c.text.substr(0, 80);
        EXPECT_EQ(error.Describe().substr(0, c.message.size()), c.message) << c.text.substr(0, 80);
    }
}

TEST(JsonText, DocumentsWithinTheLimitsReadAsNlohmannReadsThem) {
    // 256 levels is the deepest nesting allowed, 1e308 still fits a double and
    // 18446744073709551615 is the largest unsigned 64-bit integer. The repeated key "a" must
    // resolve as it does in nlohmann's parser, which keeps the last value.
    const std::string texts[] = {
        Nested(256, "1"),
        R"({"a": [1, 2.5, "x", true, null, {"b": {}}], "a": 3, "big": 1e308, "u": 18446744073709551615})",
        R"("\u00e9")",
    };
    for (const std::string& text : texts) {
        JsonTextError error;
        auto doc = ParseJsonText(text, error);
        ASSERT_TRUE(doc) << error.Describe();
        EXPECT_EQ(*doc, nlohmann::json::parse(text)) << text.substr(0, 80);
    }
}

}  // namespace
