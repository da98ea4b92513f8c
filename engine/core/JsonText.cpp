/*
 * Parses JSON text into a document with a limit on nesting, and turns a failure into a kind, a
 * line and column, and a reason. The SAX parser calls DomBuilder, which attaches each value to the
 * innermost open container; a callback that returns false stops the parse. ParseJsonText then
 * reads what the builder recorded to decide which error to fill in. A builder holds the state of a
 * single parse, so each call makes its own.
 */
#include "engine/core/JsonText.h"

#include <utility>
#include <vector>

namespace engine {

namespace {

using Json = nlohmann::json;

// nlohmann's message minus its own prefix ("[json.exception.parse_error.101] parse error at ...: ").
std::string ParseReason(const std::string& what) {
    std::size_t colon = what.rfind(": ");
    return colon == std::string::npos ? what : what.substr(colon + 2);
}

// Builds the document like nlohmann's own DOM parser, but refuses to nest deeper than the limit
// and remembers where in the document it is, so that an error can name the field.
class DomBuilder final : public nlohmann::json_sax<Json> {
public:
    explicit DomBuilder(int maxDepth) : maxDepth_(maxDepth) {}

    bool null() override { return Place(nullptr); }
    bool boolean(bool v) override { return Place(v); }
    bool number_integer(number_integer_t v) override { return Place(v); }
    bool number_unsigned(number_unsigned_t v) override { return Place(v); }
    bool number_float(number_float_t v, const string_t&) override { return Place(v); }
    bool string(string_t& v) override { return Place(std::move(v)); }
    bool binary(binary_t& v) override { return Place(std::move(v)); }
    bool start_object(std::size_t) override { return Open(Json::value_t::object); }
    bool key(string_t& k) override {
        // Only remembered here; Add uses it when the value arrives, and Field uses it to name the
        // place of an error.
        keys_.back() = k;
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(Json::value_t::array); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t position, const std::string& token, const Json::exception& ex) override {
        failed_ = true;
        position_ = position;
        token_ = token;
        // The parser hands over an out_of_range exception when a number such as 1e999 does not
        // fit, which separates it from a syntax error.
        outOfRange_ = dynamic_cast<const Json::out_of_range*>(&ex) != nullptr;
        reason_ = ParseReason(ex.what());
        // Taken now, while the stack still shows which containers are open.
        field_ = Field();
        return false;
    }

    Json& Root() { return root_; }
    bool TooDeep() const { return tooDeep_; }
    bool Failed() const { return failed_; }
    bool OutOfRange() const { return outOfRange_; }
    std::size_t Position() const { return position_; }
    const std::string& Token() const { return token_; }
    const std::string& Reason() const { return reason_; }
    const std::string& FieldAtError() const { return field_; }

private:
    // The path of the value being read: "objects[2].transform.position". Long paths (a hostile
    // nesting) keep their first parts only.
    std::string Field() const {
        std::string path;
        for (std::size_t i = 0; i < stack_.size(); ++i) {
            if (path.size() > 160) return path + "...";
            const Json& container = *stack_[i];
            const bool innermost = i + 1 == stack_.size();
            if (container.is_array()) {
                // In the innermost array the value being read is not stored yet, so its index is
                // the current size. In an outer array the open child is already the last element,
                // hence size - 1. An error at the third value in [[1,2,... gives "[0][2]".
                const std::size_t index = innermost ? container.size() : container.size() - 1;
                path += '[';
                path += std::to_string(index);
                path += ']';
            } else if (!keys_[i].empty() || !innermost) {
                // The dot is left out at the start of the path, so key a, array index 0 and key b
                // give "a[0].b". An innermost object whose first key has not been read adds
                // nothing.
                path += (path.empty() ? "" : ".") + keys_[i];
            }
        }
        return path;
    }

    template <class V>
    Json* Add(V&& value) {
        if (stack_.empty()) {
            root_ = Json(std::forward<V>(value));
            return &root_;
        }
        Json& top = *stack_.back();
        if (top.is_array()) {
            top.emplace_back(std::forward<V>(value));
            return &top.back();
        }
        // A repeated key finds the existing slot and overwrites it, so {"a":1,"a":2} ends with 2.
        Json& slot = top[keys_.back()];
        slot = Json(std::forward<V>(value));
        return &slot;
    }
    template <class V>
    bool Place(V&& value) {
        Add(std::forward<V>(value));
        return true;
    }
    bool Open(Json::value_t kind) {
        // Tested before anything is added, so exactly maxDepth containers may be open at once.
        // With a limit of 2, the third bracket of "[[[" is refused.
        if (static_cast<int>(stack_.size()) >= maxDepth_) {
            tooDeep_ = true;
            field_ = Field();
            return false;
        }
        // Given a value_t, Add creates an empty container of that type. The stored pointer stays
        // valid because only the innermost open container gains elements: growing an array can
        // move its finished children, but not an open one.
        stack_.push_back(Add(kind));
        // Arrays get an unused empty key too, so that keys_ and stack_ share the same indexes.
        keys_.emplace_back();
        return true;
    }
    bool Close() {
        stack_.pop_back();
        keys_.pop_back();
        return true;
    }

    int maxDepth_;
    Json root_;
    std::vector<Json*> stack_;       // open containers, outermost first
    std::vector<std::string> keys_;  // per open container: the key being read (objects)
    bool tooDeep_ = false, failed_ = false, outOfRange_ = false;
    std::size_t position_ = 0;
    std::string token_, reason_, field_;
};

// The offset of the bracket that opens level `depth` + 1 (outside strings), for the message.
std::size_t DeepestBracket(std::string_view text, int depth) {
    int level = 0;
    // Brackets inside strings must not count, and an escaped quote must not end the string;
    // escaped covers just the one character after a backslash.
    bool inString = false, escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (inString) {
            if (escaped)
                escaped = false;
            else if (ch == '\\')
                escaped = true;
            else if (ch == '"')
                inString = false;
        } else if (ch == '"') {
            inString = true;
        } else if (ch == '[' || ch == '{') {
            // For depth 2, "[[[" returns offset 2. Closing brackets lower the level again, so
            // siblings do not add up.
            if (++level > depth) return i;
        } else if (ch == ']' || ch == '}') {
            --level;
        }
    }
    return text.size();
}

}  // namespace

std::string JsonTextError::Describe() const {
    const std::string at = " at line " + std::to_string(line) + ", column " + std::to_string(column);
    const std::string where = field.empty() ? "" : ", field '" + field + "'";
    switch (kind) {
        case Kind::Syntax:
            return "malformed JSON" + at + ": " + detail;
        case Kind::NumberOutOfRange:
            return "number out of range" + at + where + ": " + detail;
        case Kind::TooDeep:
            return "nested deeper than " + detail + " levels" + at + where;
    }
    return detail;
}

std::pair<std::size_t, std::size_t> LineColumn(std::string_view text, std::size_t byte) {
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return {line, column};
}

std::optional<nlohmann::json> ParseJsonText(std::string_view text, JsonTextError& error, int maxDepth) {
    DomBuilder builder(maxDepth);
    bool ok = false;
    try {
        ok = Json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const Json::exception& e) {
        // The parser reports through the handler; this is only a safety net.
        error = {JsonTextError::Kind::Syntax, 1, 1, {}, ParseReason(e.what())};
        return std::nullopt;
    }
    if (ok) return std::move(builder.Root());
    if (builder.TooDeep()) {
        // The refusal in Open does not pass through parse_error, so no position was recorded and
        // the bracket is found by scanning the text again.
        auto [line, column] = LineColumn(text, DeepestBracket(text, maxDepth));
        error = {JsonTextError::Kind::TooDeep, line, column, builder.FieldAtError(), std::to_string(maxDepth)};
        return std::nullopt;
    }
    if (builder.OutOfRange()) {
        const std::size_t end = builder.Position();
        // The position lies just after the number, so its length is taken off to point at the
        // first digit or sign: 6 with a 5-byte token gives 1. The test keeps the unsigned
        // subtraction from wrapping.
        const std::size_t start = end >= builder.Token().size() ? end - builder.Token().size() : 0;
        auto [line, column] = LineColumn(text, start);
        error = {JsonTextError::Kind::NumberOutOfRange, line, column, builder.FieldAtError(), builder.Token()};
        return std::nullopt;
    }
    // The position counts bytes read, so the last one read is at position - 1; zero is kept as it
    // is to avoid wrapping.
    const std::size_t at = builder.Position() == 0 ? 0 : builder.Position() - 1;
    auto [line, column] = LineColumn(text, at);
    error = {JsonTextError::Kind::Syntax, line, column, {}, builder.Reason()};
    return std::nullopt;
}

}  // namespace engine
