#pragma once
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

// The descriptions file is laid out by hand: one level an entry, one field a line, small objects
// and lists on one line. Writing it back through a JSON library would reflow all of it, so a save
// keeps the file's own text and replaces only the entries that changed, and within them only the
// fields that changed: a diff then shows the edit and nothing else.
namespace DescriptionsLayout {

using Json = nlohmann::ordered_json;

struct NodeMember;

// Where a value sits in the text, and for objects where each member does (from its key's quote).
struct Node {
    using Member = NodeMember;
    std::size_t begin = 0, end = 0;  // [begin, end) of the value
    std::vector<NodeMember> members;  // objects only
    std::vector<Node> elements;       // arrays only
    bool isObject = false, isArray = false;

    const Member* Find(std::string_view key) const;
};

struct NodeMember {
    std::string key;
    std::size_t begin = 0;  // the key's opening quote
    Node value;
};

// A text that is not the JSON it should be; the message says where.
class LayoutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The spans of every value of `text`. Throws LayoutError.
Node Scan(std::string_view text);

// `value` on one line in the file's style ({"a": 1, "b": [1.0, 2]}); where `old` (its place in
// `text`) already says the same, its text is kept as written.
std::string Compact(const Json& value, std::string_view text = {}, const Node* old = nullptr);

// One level of the file as it is to be written: `origin` is its entry in the text it was read
// from (nullopt for a new level).
struct Entry {
    std::optional<std::size_t> origin;
    Json value;
};

// `text` with its "levels" list replaced by `levels`: unchanged entries and their separators as
// they were, changed ones with their unchanged fields' text kept, one field a line. Throws
// LayoutError when `text` has no "levels" list.
std::string WriteLevels(std::string_view text, const std::vector<Entry>& levels);

}  // namespace DescriptionsLayout
