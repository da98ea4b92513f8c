/*
 * Rewrites the "levels" list of a JSON text while keeping the bytes of what did not change.
 * Scanner walks the text and records the byte span of each value in a tree of nodes. WriteLevels
 * pairs the new entries with their old nodes and hands both down through EntryText, MemberTexts
 * and Compact. On the way Says compares the old span with the new value: on a match the old text
 * is copied, otherwise the value is taken apart or dumped. Spans are offsets into the scanned
 * text, so a node must be passed together with that same text.
 */
#include "app/edit/model/DescriptionsLayout.h"

#include <cctype>

namespace DescriptionsLayout {

namespace {

class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    // Recursive descent that leaves pos_ just past the value, so `end` excludes the space that
    // follows. Words and numbers are gathered by their characters without checking their form; a
    // bad one makes the parse in Says fail later.
    Node Value() {
        SkipSpace();
        Node node;
        node.begin = pos_;
        if (pos_ >= text_.size()) Fail("a value");
        const char c = text_[pos_];
        if (c == '{') {
            node.isObject = true;
            ++pos_;
            // The empty object is settled first, so a member must follow each comma and {"a": 1,}
            // fails.
            if (!Take('}')) {
                do {
                    SkipSpace();
                    Node::Member m;
                    m.begin = pos_;
                    m.key = String();
                    if (!Take(':')) Fail("':'");
                    m.value = Value();
                    node.members.push_back(std::move(m));
                } while (Take(','));
                if (!Take('}')) Fail("',' or '}'");
            }
        } else if (c == '[') {
            node.isArray = true;
            ++pos_;
            if (!Take(']')) {
                do node.elements.push_back(Value());
                while (Take(','));
                if (!Take(']')) Fail("',' or ']'");
            }
        } else if (c == '"') {
            String();
        } else {
            while (pos_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[pos_])) ||
                                           text_[pos_] == '-' || text_[pos_] == '+' || text_[pos_] == '.'))
                ++pos_;
            if (pos_ == node.begin) Fail("a value");
        }
        node.end = pos_;
        return node;
    }

    void End() {
        SkipSpace();
        if (pos_ != text_.size()) Fail("the end of the text");
    }

private:
    std::string String() {
        if (pos_ >= text_.size() || text_[pos_] != '"') Fail("a string");
        // An escape is skipped as two bytes, so an escaped quote does not end the string. That
        // jump can pass the end of the text, hence the >= below.
        const std::size_t from = pos_++;
        while (pos_ < text_.size() && text_[pos_] != '"') pos_ += text_[pos_] == '\\' ? 2 : 1;
        if (pos_ >= text_.size()) Fail("the end of a string");
        ++pos_;
        // The span includes both quotes, so the library can decode the escapes and keys compare by
        // their decoded form.
        return Json::parse(text_.substr(from, pos_ - from)).get<std::string>();
    }
    // Skips space even when it returns false, so a failure is reported at the next real character.
    bool Take(char c) {
        SkipSpace();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    void SkipSpace() {
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    }
    [[noreturn]] void Fail(const char* wanted) const {
        throw LayoutError("expected " + std::string(wanted) + " at byte " + std::to_string(pos_));
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

std::string_view Slice(std::string_view text, std::size_t begin, std::size_t end) {
    return text.substr(begin, end - begin);
}

// Compares values, not spelling: the text 1.50 says 1.5 and stays as written. A missing node,
// empty text or failed parse counts as different, and the value is then written anew.
bool Says(const Json& value, std::string_view text, const Node* old) {
    if (!old || text.empty()) return false;
    try {
        return Json::parse(Slice(text, old->begin, old->end)) == value;
    } catch (const Json::exception&) {
        return false;
    }
}

std::string Key(const std::string& key) { return Json(key).dump() + ": "; }

// The members of a changed object, each as written where it did not change.
std::vector<std::string> MemberTexts(const Json& value, std::string_view text, const Node* old) {
    std::vector<std::string> out;
    for (const auto& [key, member] : value.items()) {
        // Matched by key, so fields may change places; the order is that of `value`, and a field
        // it lacks is dropped.
        const Node::Member* was = old && old->isObject ? old->Find(key) : nullptr;
        if (was && Says(member, text, &was->value))
            out.emplace_back(Slice(text, was->begin, was->value.end));
        else
            out.push_back(Key(key) + Compact(member, text, was ? &was->value : nullptr));
    }
    return out;
}

std::string Join(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out += separator;
        out += parts[i];
    }
    return out;
}

// An entry one field a line, as the file lays its levels out.
std::string EntryText(const Json& value, std::string_view text, const Node* old, std::string_view fieldSeparator) {
    if (Says(value, text, old)) return std::string(Slice(text, old->begin, old->end));
    if (!value.is_object()) return Compact(value, text, old);
    std::string separator(fieldSeparator);
    // Copies the entry's own text between its first two fields, comma and line break included.
    // With fewer than two fields the caller's separator stands in.
    if (old && old->isObject && old->members.size() > 1)
        separator = Slice(text, old->members[0].value.end, old->members[1].begin);
    return "{" + Join(MemberTexts(value, text, old), separator) + "}";
}

}  // namespace

const Node::Member* Node::Find(std::string_view key) const {
    for (const Member& m : members)
        if (m.key == key) return &m;
    return nullptr;
}

Node Scan(std::string_view text) {
    Scanner scanner(text);
    Node root = scanner.Value();
    scanner.End();
    return root;
}

std::string Compact(const Json& value, std::string_view text, const Node* old) {
    if (Says(value, text, old)) return std::string(Slice(text, old->begin, old->end));
    if (value.is_object()) return "{" + Join(MemberTexts(value, text, old), ", ") + "}";
    if (value.is_array()) {
        std::vector<std::string> parts;
        for (std::size_t i = 0; i < value.size(); ++i) {
            // Elements pair up by position: when [1.0, 2] becomes [1.0, 3], the text 1.0 is kept
            // and 3 is dumped.
            const Node* was = old && old->isArray && i < old->elements.size() ? &old->elements[i] : nullptr;
            parts.push_back(Compact(value[i], text, was));
        }
        return "[" + Join(parts, ", ") + "]";
    }
    return value.dump();
}

std::string WriteLevels(std::string_view text, const std::vector<Entry>& levels) {
    const Node root = Scan(text);
    const Node::Member* list = root.Find("levels");
    if (!list || !list->value.isArray) throw LayoutError("the file has no \"levels\" list");
    const Node& array = list->value;
    const auto& old = array.elements;

    // What the file puts between entries and between an entry's fields, for the entries it gains.
    std::string entrySeparator = ",\n    ", fieldSeparator = ",\n     ";
    if (old.size() > 1) entrySeparator = Slice(text, old[0].end, old[1].begin);
    for (const Node& e : old)
        if (e.isObject && e.members.size() > 1) {
            fieldSeparator = Slice(text, e.members[0].value.end, e.members[1].begin);
            break;
        }

    // Keeps everything up to the first old entry, or through the opening bracket of an empty list.
    // The last Slice below resumes after the last old entry, or at the closing bracket.
    std::string out(Slice(text, 0, old.empty() ? array.begin + 1 : old.front().begin));
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const Entry& entry = levels[i];
        if (i) {
            // Kept in place: the separator the file had there.
            const bool inPlace = i < old.size() && entry.origin == i && levels[i - 1].origin == i - 1;
            out += inPlace ? std::string(Slice(text, old[i - 1].end, old[i].begin)) : entrySeparator;
        }
        // A new entry has no old text to draw on and is written out in full.
        const Node* was = entry.origin && *entry.origin < old.size() ? &old[*entry.origin] : nullptr;
        out += EntryText(entry.value, text, was, fieldSeparator);
    }
    out += Slice(text, old.empty() ? array.end - 1 : old.back().end, text.size());
    return out;
}

}  // namespace DescriptionsLayout
