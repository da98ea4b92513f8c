#include "services/TovaniJSON.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "engine/core/Exceptions.h"
#include "engine/core/NumberText.h"

namespace {

using TOKEN = TovaniJSON::Parser::TOKEN;

constexpr char32_t Replacement = 0xFFFD;

// Code points from U+10000 up need two units: U+1F600 less 0x10000 is 0xF600, whose upper bits
// 0x3D give 0xD83D and whose lower ten bits 0x200 give 0xDE00.
void AppendUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
    } else {
        c -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    }
}

// Strict UTF-8: overlong forms, encoded surrogates and cut-off sequences each read as one U+FFFD
// (the longest valid start of a broken sequence is swallowed, the byte that broke it is not).
std::u16string Utf8ToUtf16(std::string_view in) {
    std::u16string out;
    // The byte count is an upper bound, since no byte yields more than one unit: even a four-byte
    // sequence gives just two.
    out.reserve(in.size());
    std::size_t i = 0;
    while (i < in.size()) {
        const unsigned b0 = static_cast<unsigned char>(in[i]);
        if (b0 < 0x80) {
            out.push_back(static_cast<char16_t>(b0));
            ++i;
            continue;
        }
        int need = 0;
        char32_t cp = 0;
        // These limits hold for the first continuation byte only; the loop widens them to the full
        // range after it.
        unsigned lo = 0x80, hi = 0xBF;
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            need = 1;
            cp = b0 & 0x1F;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            need = 2;
            cp = b0 & 0x0F;
            // After E0 a byte below A0 would be an overlong form, and after ED a byte above 9F
            // would encode a surrogate.
            if (b0 == 0xE0) lo = 0xA0;
            if (b0 == 0xED) hi = 0x9F;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            need = 3;
            cp = b0 & 0x07;
            // After F0 a byte below 90 would be an overlong form, and after F4 a byte above 8F
            // would pass U+10FFFF, the last code point.
            if (b0 == 0xF0) lo = 0x90;
            if (b0 == 0xF4) hi = 0x8F;
        } else {
            // Stray continuation bytes, C0 and C1 (which could only start overlong forms) and F5
            // upwards cannot begin a sequence.
            out.push_back(Replacement);
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        bool ok = true;
        for (int k = 0; k < need; ++k, ++j) {
            const unsigned b = j < in.size() ? static_cast<unsigned char>(in[j]) : 0u;
            if (j >= in.size() || b < lo || b > hi) {
                ok = false;
                break;
            }
            // Each byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82 and ends as 0x20AC,
            // the euro sign.
            cp = (cp << 6) | (b & 0x3F);
            lo = 0x80;
            hi = 0xBF;
        }
        // On failure j stands on the byte that broke the sequence, which is then read afresh: E2
        // 82 41 gives one U+FFFD followed by "A".
        i = j;
        AppendUtf16(out, ok ? cp : Replacement);
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view in) {
    std::string out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        const char16_t u = in[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < in.size() && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
            // The reverse of AppendUtf16: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The
            // extra step of i below skips the second half, which would otherwise come out again as
            // a lone surrogate.
            const char32_t cp = 0x10000 + ((char32_t{u} - 0xD800) << 10) + (char32_t{in[i + 1]} - 0xDC00);
            TovaniJSONDetail::AppendUtf8(out, cp);
            ++i;
        } else {
            TovaniJSONDetail::AppendUtf8(out, u);  // a lone surrogate comes out as U+FFFD
        }
    }
    return out;
}

// Number words are ASCII; anything else is kept as a byte no number can contain, so it fails.
std::string NumberWord(std::u16string_view word) {
    std::string out;
    out.reserve(word.size());
    for (char16_t u : word) out.push_back(u < 0x80 ? static_cast<char>(u) : '\x7F');
    return out;
}

// Succeeds only if the entire text is one number in range: "12x" stops short of the end and fails.
// from_chars accepts a leading minus but no plus, which is why ToInteger strips the plus from an
// exponent.
bool ParseWhole(std::string_view text, std::int64_t& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc{} && ptr == end && !text.empty();
}

// An integer may carry an exponent ("25e2"), as long as the result is a whole number in range.
std::int64_t ToInteger(std::string_view word) {
    std::int64_t value = 0;
    const auto e = word.find_first_of("eE");
    // A word that is no whole number, or one outside 64 bits, reads as 0.
    if (e == std::string_view::npos) return ParseWhole(word, value) ? value : 0;

    std::string_view exponentText = word.substr(e + 1);
    if (!exponentText.empty() && exponentText.front() == '+') exponentText.remove_prefix(1);
    std::int64_t exponent = 0;
    if (!ParseWhole(exponentText, exponent)) return 0;
    if (!ParseWhole(word.substr(0, e), value)) return 0;
    // Zero never trips the range or remainder tests below, so without this return a huge exponent
    // would keep the loops running for its full count.
    if (value == 0) return 0;
    for (; exponent > 0; --exponent) {
        // Tested before multiplying, because signed overflow is undefined. "25e2" goes 25, 250,
        // 2500; a nonzero value leaves the range after at most 18 rounds, however large the
        // exponent.
        if (value > std::numeric_limits<std::int64_t>::max() / 10 ||
            value < std::numeric_limits<std::int64_t>::min() / 10)
            return 0;
        value *= 10;
    }
    for (; exponent < 0; ++exponent) {
        // Only trailing zeros may be divided away: "2500e-2" gives 25, while "25e-1" would leave a
        // fraction and gives 0.
        if (value % 10 != 0) return 0;
        value /= 10;
    }
    return value;
}

double ToDouble(std::string_view word) {
    double value = 0;
    return engine::ParseDecimal(word, value) ? value : 0.0;
}

// JSON has no NaN or infinity; null keeps the output readable by any JSON reader. An exponent form
// gets a point in its mantissa ("1.0E+20"), because a word without one reads back as an integer.
template <class F>
std::string FloatingText(F value) {
    if (!std::isfinite(value)) return "null";
    std::string text = engine::ToText(value);
    const auto e = text.find('E');
    if (e != std::string::npos && text.find('.') == std::string::npos) text.insert(e, ".0");
    return text;
}

bool IsHexDigit(std::int32_t c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Expects a character that passed IsHexDigit. The tests rely on the ASCII order of digits, then
// capitals, then small letters.
int HexValue(std::int32_t c) {
    if (c <= '9') return c - '0';
    if (c <= 'F') return c - 'A' + 10;
    return c - 'a' + 10;
}

// Keeps the nesting count right on every way out of a container.
class DepthScope {
public:
    // Holds a reference to the owner's counter, and the destructor also runs when an exception
    // passes through. Copying is disabled because a copy would count down a second time.
    explicit DepthScope(int& depth) : _depth(depth) { ++_depth; }
    ~DepthScope() { --_depth; }
    DepthScope(const DepthScope&) = delete;
    DepthScope& operator=(const DepthScope&) = delete;

private:
    int& _depth;
};

}  // namespace

// ---- TovaniJSON ------------------------------------------------------------------------------

TovaniJSON::Value TovaniJSON::Deserialize(const std::optional<std::string>& json) {
    if (!json) return {};
    return Parser::Parse(*json);
}

std::string TovaniJSON::Serialize(const Value& obj) {
    return Serializer::Serialize(obj);
}

// ---- Parser ----------------------------------------------------------------------------------

TovaniJSON::Parser::Reader::Reader(std::string_view utf8) : _text(Utf8ToUtf16(utf8)) {}

TovaniJSON::Value TovaniJSON::Parser::Parse(std::string_view jsonString) {
    Parser parser(jsonString);
    try {
        return parser.ParseValue();
    } catch (const NestingTooDeep&) {
        // Half a document is worse than none: the whole text yields no value.
        return {};
    }
}

// Called before the DepthScope is made, so a refused container never changes the count. MaxDepth
// open containers are allowed and the next one throws.
void TovaniJSON::Parser::Enter() {
    if (_depth >= MaxDepth) throw NestingTooDeep{};
}

TovaniJSON::Value TovaniJSON::Parser::ParseValue() {
    return ParseByToken(NextToken());
}

TovaniJSON::Value TovaniJSON::Parser::ParseByToken(TOKEN token) {
    switch (token) {
        case TOKEN::STRING:
            return ParseString();
        case TOKEN::NUMBER:
            return ParseNumber();
        case TOKEN::CURLY_OPEN:
            return ParseObject();
        case TOKEN::SQUARED_OPEN:
            return ParseArray();
        case TOKEN::TRUE:
            return true;
        case TOKEN::FALSE:
            return false;
        // A null literal and a token that cannot start a value end up the same here, so callers
        // cannot tell them apart.
        default:
            return {};
    }
}

TovaniJSON::Value TovaniJSON::Parser::ParseObject() {
    Enter();
    DepthScope scope(_depth);
    Map table;
    NextChar();  // {
    while (true) {
        switch (NextToken()) {
            case TOKEN::NONE:
                // The text ended or an unknown bare word stands where a name belongs: the members
                // read so far are dropped. An enclosing container stores this as null and reads on
                // from here.
                return {};
            case TOKEN::COMMA:
                // Commas are merely skipped, so extra ones do no harm: {"a":1,,"b":2,} has two
                // members.
                continue;
            case TOKEN::CURLY_CLOSE:
                // NextToken has already consumed the closing brace.
                return table;
            default: {
                // Whatever stands here is taken as the name's opening quote.
                std::string name = std::move(*ParseString().TryAs<std::string>());
                // The colon is only peeked by NextToken, hence the separate NextChar after the
                // check.
                if (NextToken() != TOKEN::COLON) return {};
                NextChar();  // :
                table.Set(std::move(name), ParseValue());
            }
        }
    }
}

TovaniJSON::Value TovaniJSON::Parser::ParseArray() {
    Enter();
    DepthScope scope(_depth);
    List array;
    NextChar();  // [
    while (true) {
        // The token is kept and passed on to ParseByToken, because NextToken has already consumed
        // words such as true; asking again would return the token after it.
        const TOKEN token = NextToken();
        switch (token) {
            case TOKEN::NONE:
                return {};
            case TOKEN::COMMA:
                continue;
            case TOKEN::SQUARED_CLOSE:
                return array;
            case TOKEN::COLON:
                // The tokenizer leaves a colon in the input; taken as a bad element, like a bare
                // word, it is eaten and the list dropped, which also keeps this loop moving.
                NextChar();
                return {};
            default:
                array.push_back(ParseByToken(token));
        }
    }
}

char16_t TovaniJSON::Parser::ReadUnicodeEscape() {
    // Offsets in the messages count UTF-16 units of the converted text, not bytes of the input.
    const std::size_t at = json.Position() - 2;  // the backslash
    std::u16string digits;
    // All four characters are collected before any is checked, so that the message can quote the
    // escape in full.
    for (int i = 0; i < 4; ++i) {
        const std::int32_t c = NextChar();
        if (c == Reader::End) {
            throw engine::ArgumentException("TovaniJSON: the \\u escape at offset " + std::to_string(at) +
                                            " needs four hexadecimal digits, but the text ends after \"\\u" +
                                            Utf16ToUtf8(digits) + "\"");
        }
        digits.push_back(static_cast<char16_t>(c));
    }
    int value = 0;
    for (char16_t c : digits) {
        if (!IsHexDigit(c)) {
            throw engine::ArgumentException("TovaniJSON: the \\u escape at offset " + std::to_string(at) +
                                            " needs four hexadecimal digits, not \"\\u" +
                                            Utf16ToUtf8(digits) + "\"");
        }
        // "00e9" runs through 0, 0, 14 and 14 * 16 + 9 = 233, which is U+00E9.
        value = value * 16 + HexValue(c);
    }
    return static_cast<char16_t>(value);
}

TovaniJSON::Value TovaniJSON::Parser::ParseString() {
    std::u16string s;
    NextChar();  // the opening quote
    while (true) {
        const std::int32_t c = NextChar();
        // A missing closing quote is no error: the string runs to the end of the text and keeps
        // what was read.
        if (c == Reader::End || c == '"') break;
        if (c != '\\') {
            s.push_back(static_cast<char16_t>(c));
            continue;
        }
        const std::int32_t escaped = NextChar();
        if (escaped == Reader::End) break;
        switch (escaped) {
            case '"':
            case '\\':
            case '/':
                s.push_back(static_cast<char16_t>(escaped));
                break;
            case 'b':
                s.push_back(u'\b');
                break;
            case 'f':
                s.push_back(u'\f');
                break;
            case 'n':
                s.push_back(u'\n');
                break;
            case 'r':
                s.push_back(u'\r');
                break;
            case 't':
                s.push_back(u'\t');
                break;
            case 'u':
                s.push_back(ReadUnicodeEscape());
                break;
            default:
                break;  // an unknown escape drops out entirely
        }
    }
    return Utf16ToUtf8(s);
}

TovaniJSON::Value TovaniJSON::Parser::ParseNumber() {
    const std::string word = NumberWord(NextWord());
    // The point alone decides the type: "2.0" becomes a double and "2" an integer. FloatingText
    // depends on this when it adds a point to exponent forms.
    if (word.find('.') != std::string::npos) return ToDouble(word);
    return ToInteger(word);
}

void TovaniJSON::Parser::EatWhitespace() {
    // End is tested before the cast, which would turn it into an ordinary character.
    while (PeekChar() != Reader::End &&
           WHITE_SPACE.find(static_cast<char16_t>(PeekChar())) != WHITE_SPACE.npos)
        NextChar();
}

// Stops in front of the first break character and leaves it unread, so the next token starts
// there.
std::u16string TovaniJSON::Parser::NextWord() {
    std::u16string word;
    while (PeekChar() != Reader::End && WORD_BREAK.find(static_cast<char16_t>(PeekChar())) == WORD_BREAK.npos)
        word.push_back(static_cast<char16_t>(NextChar()));
    return word;
}

TOKEN TovaniJSON::Parser::NextToken() {
    EatWhitespace();
    const std::int32_t c = PeekChar();
    if (c == Reader::End) return TOKEN::NONE;
    // Opening brackets, quotes and colons are only peeked, since the parse methods consume them
    // with their own NextChar. Closing brackets and commas are consumed here because no method
    // follows up on them.
    switch (c) {
        case '{':
            return TOKEN::CURLY_OPEN;
        case '[':
            return TOKEN::SQUARED_OPEN;
        case '"':
            return TOKEN::STRING;
        case ':':
            return TOKEN::COLON;
        case '}':
            NextChar();
            return TOKEN::CURLY_CLOSE;
        case ']':
            NextChar();
            return TOKEN::SQUARED_CLOSE;
        case ',':
            NextChar();
            return TOKEN::COMMA;
        default:
            break;
    }
    // The first character stays unread for ParseNumber. A leading plus or point is not taken as a
    // number and falls through to the words below.
    if (c == '-' || (c >= '0' && c <= '9')) return TOKEN::NUMBER;
    const std::u16string word = NextWord();
    if (word == u"true") return TOKEN::TRUE;
    if (word == u"false") return TOKEN::FALSE;
    if (word == u"null") return TOKEN::NULL_;
    // An unknown word has been consumed by now and is reported just like the end of the text.
    return TOKEN::NONE;
}

// ---- Serializer ------------------------------------------------------------------------------

std::string TovaniJSON::Serializer::Serialize(const Value& obj) {
    // A new instance per call starts with an empty builder and a depth of zero.
    Serializer instance;
    instance.SerializeValue(obj);
    // The explicit move is needed because a member of a local object would otherwise be copied on
    // return.
    return std::move(instance.builder);
}

void TovaniJSON::Serializer::SerializeValue(const Value& value) {
    switch (value.GetKind()) {
        case Value::Kind::Null:
            builder += "null";
            break;
        case Value::Kind::Text:
            SerializeString(value.As<std::string>());
            break;
        case Value::Kind::Bool:
            builder += value.As<bool>() ? "true" : "false";
            break;
        case Value::Kind::List:
            SerializeArray(value.As<List>());
            break;
        case Value::Kind::Map:
            SerializeObject(value.As<Map>());
            break;
        default:
            SerializeOther(value);
            break;
    }
}

void TovaniJSON::Serializer::SerializeObject(const Map& obj) {
    // Unlike the parser, which turns excessive nesting into null, writing throws to the caller,
    // and the text built so far is lost. The check precedes the scope, as in Enter.
    if (_depth >= MaxDepth) {
        throw engine::ArgumentException("TovaniJSON: cannot write a value nested deeper than " +
                                        std::to_string(MaxDepth) + " levels");
    }
    DepthScope scope(_depth);
    builder += '{';
    bool first = true;
    for (const auto& [key, value] : obj) {
        // The comma goes before every member but the first, so none trails and an empty map comes
        // out as {}.
        if (!first) builder += ',';
        first = false;
        // Names get the same escaping as text values.
        SerializeString(key);
        builder += ':';
        SerializeValue(value);
    }
    builder += '}';
}

void TovaniJSON::Serializer::SerializeArray(const List& anArray) {
    if (_depth >= MaxDepth) {
        throw engine::ArgumentException("TovaniJSON: cannot write a value nested deeper than " +
                                        std::to_string(MaxDepth) + " levels");
    }
    // Lists and maps share one counter, so a list inside a map counts as two levels.
    DepthScope scope(_depth);
    builder += '[';
    bool first = true;
    for (const Value& element : anArray) {
        if (!first) builder += ',';
        first = false;
        SerializeValue(element);
    }
    builder += ']';
}

void TovaniJSON::Serializer::SerializeString(std::string_view str) {
    static constexpr char Hex[] = "0123456789abcdef";
    builder += '"';
    for (char16_t c : Utf8ToUtf16(str)) {
        switch (c) {
            case u'"':
                builder += "\\\"";
                break;
            case u'\\':
                builder += "\\\\";
                break;
            case u'\b':
                builder += "\\b";
                break;
            case u'\f':
                builder += "\\f";
                break;
            case u'\n':
                builder += "\\n";
                break;
            case u'\r':
                builder += "\\r";
                break;
            case u'\t':
                builder += "\\t";
                break;
            default:
                // Only printable ASCII is copied as it stands; control characters, 127 and
                // everything above are escaped.
                if (c >= 32 && c <= 126) {
                    builder += static_cast<char>(c);
                } else {
                    builder += "\\u";
                    // Takes four bits at a time from the top, which always gives four digits:
                    // 0x00E9 is written as 00e9.
                    for (int shift = 12; shift >= 0; shift -= 4) builder += Hex[(c >> shift) & 0xF];
                }
        }
    }
    builder += '"';
}

void TovaniJSON::Serializer::SerializeOther(const Value& value) {
    switch (value.GetKind()) {
        case Value::Kind::Float:
            // Formatted as a float, not widened first: as a double, 0.1f is about 0.10000000149,
            // and those extra digits would show in the text.
            builder += FloatingText(value.As<float>());
            break;
        case Value::Kind::Integer:
            builder += engine::ToText(value.As<std::int64_t>());
            break;
        case Value::Kind::Double:
            builder += FloatingText(value.As<double>());
            break;
        case Value::Kind::Unsigned:
            builder += engine::ToText(value.As<std::uint64_t>());
            break;
        default:
            builder += "null";
            break;  // every other kind is written before it gets here
    }
}
