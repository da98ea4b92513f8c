#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "services/TovaniJSONValue.h"

// The SDK's small, lenient JSON reader and writer for loosely typed data. Texts come in and go out as
// UTF-8; inside, the reader works on UTF-16 code units, so a \u escape adds one code unit. A
// surrogate half that ends up unpaired, and bytes that are not UTF-8, read as U+FFFD. The writer's
// output is plain ASCII: every code unit outside 32..126 is escaped.
class TovaniJSON {
public:
    using Value = TovaniJSONValue;
    using List = TovaniJSONValue::List;
    using Map = TovaniJSONMap;

    // Containers nested deeper than this are refused, so hostile input cannot run the stack dry.
    static constexpr int MaxDepth = 512;

    // No text, or text that holds no well-formed value, gives the null value. Throws
    // engine::ArgumentException for a \u escape without four hexadecimal digits.
    static Value Deserialize(const std::optional<std::string>& json);
    // Throws engine::ArgumentException for a value nested deeper than MaxDepth.
    static std::string Serialize(const Value& obj);

    class Parser {
    public:
        enum class TOKEN : std::int32_t {
            NONE = 0,
            CURLY_OPEN = 1,
            CURLY_CLOSE = 2,
            SQUARED_OPEN = 3,
            SQUARED_CLOSE = 4,
            COLON = 5,
            COMMA = 6,
            STRING = 7,
            NUMBER = 8,
            TRUE = 9,
            FALSE = 10,
            NULL_ = 11,  // NULL itself is the C library's macro
        };

        static constexpr std::u16string_view WHITE_SPACE = u" \t\n\r";
        static constexpr std::u16string_view WORD_BREAK = u" \t\n\r{}[],:\"";

        static Value Parse(std::string_view jsonString);

    private:
        // Reads UTF-16 code units; both calls give End once the text is used up.
        class Reader {
        public:
            static constexpr std::int32_t End = -1;
            explicit Reader(std::string_view utf8);
            std::int32_t Peek() const { return _pos < _text.size() ? _text[_pos] : End; }
            std::int32_t Read() { return _pos < _text.size() ? _text[_pos++] : End; }
            std::size_t Position() const { return _pos; }

        private:
            std::u16string _text;
            std::size_t _pos = 0;
        };

        struct NestingTooDeep {};

        explicit Parser(std::string_view jsonString) : json(jsonString) {}

        Value ParseValue();
        Value ParseByToken(TOKEN token);
        Value ParseObject();
        Value ParseArray();
        Value ParseString();
        Value ParseNumber();
        void EatWhitespace();
        std::int32_t PeekChar() const { return json.Peek(); }
        std::int32_t NextChar() { return json.Read(); }
        std::u16string NextWord();
        TOKEN NextToken();
        char16_t ReadUnicodeEscape();
        void Enter();

        Reader json;
        int _depth = 0;
    };

    class Serializer {
    public:
        static std::string Serialize(const Value& obj);

    private:
        Serializer() = default;

        void SerializeValue(const Value& value);
        void SerializeObject(const Map& obj);
        void SerializeArray(const List& anArray);
        void SerializeString(std::string_view str);
        void SerializeOther(const Value& value);

        std::string builder;
        int _depth = 0;
    };
};
