#pragma once
// Reading JSON that comes from outside the program (content files, the saved record): every problem
// is a value, never an exception, and nesting is bounded before anything recursive (copying,
// printing, checking) can touch the document.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// Deeper than any authored hierarchy needs (64 object levels take about 130), far below what
// would exhaust the stack of the recursive code that walks documents.
inline constexpr int kMaxJsonDepth = 256;

struct JsonTextError {
    enum class Kind { Syntax, NumberOutOfRange, TooDeep };
    Kind kind = Kind::Syntax;
    std::size_t line = 0, column = 0;  // 1-based
    std::string field;                 // where it happened, "objects[2].transform.position"; may be empty
    std::string detail;                // the parser's reason, or the number's text

    // "malformed JSON at line 3, column 19: syntax error ...",
    // "number out of range at line 1, column 44, field 'objects[0].layer': 1e999",
    // "nested deeper than 256 levels at line 1, column 300, field 'a[0][0]...'".
    std::string Describe() const;
};

// Parses one JSON value (the whole text). nullopt with `error` filled when it is not JSON, holds a
// number no double can represent, or nests deeper than `maxDepth` arrays and objects.
std::optional<nlohmann::json> ParseJsonText(std::string_view text, JsonTextError& error,
                                            int maxDepth = kMaxJsonDepth);

// Line and column (1-based) of a byte offset in a text.
std::pair<std::size_t, std::size_t> LineColumn(std::string_view text, std::size_t byte);

}  // namespace engine
