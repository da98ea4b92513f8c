/*
 * Backs the JSON value type: an insertion-ordered map, a UTF-8 encoder and the error for a value
 * of the wrong kind. The map keeps its members in a vector and, beside it, a hash index from key
 * to position; Set is what writes to both, and lookups go through the index into the vector.
 * Members are never removed, so a stored position stays right for the map's lifetime.
 */
#include "services/TovaniJSONValue.h"

#include "engine/core/Exceptions.h"

TovaniJSONMap::TovaniJSONMap(std::initializer_list<Entry> entries) {
    for (const auto& [key, value] : entries) Set(key, value);
}

void TovaniJSONMap::Set(std::string key, TovaniJSONValue value) {
    // The index takes a copy of the key because the vector gets the original by move below. The
    // size before the append is the new member's position. Setting a=1, b=2, a=3 leaves a=3 at 0
    // and b=2 at 1.
    auto [it, added] = _index.try_emplace(key, _entries.size());
    if (added) {
        _entries.emplace_back(std::move(key), std::move(value));
    } else {
        _entries[it->second].second = std::move(value);
    }
}

const TovaniJSONValue* TovaniJSONMap::Find(std::string_view key) const {
    auto it = _index.find(std::string(key));
    // The pointer leads into the vector, so a later Set that adds a member can leave it dangling.
    return it == _index.end() ? nullptr : &_entries[it->second].second;
}

TovaniJSONValue* TovaniJSONMap::Find(std::string_view key) {
    auto it = _index.find(std::string(key));
    return it == _index.end() ? nullptr : &_entries[it->second].second;
}

const TovaniJSONValue& TovaniJSONMap::At(std::string_view key) const {
    if (const TovaniJSONValue* value = Find(key)) return *value;
    throw engine::KeyNotFoundException("TovaniJSON: the map has no member \"" + std::string(key) + "\"");
}

bool operator==(const TovaniJSONMap& a, const TovaniJSONMap& b) {
    // The index follows from the entries, so comparing those is enough: {a, b} and {b, a} differ.
    return a._entries == b._entries;
}

void TovaniJSONDetail::AppendUtf8(std::string& out, char32_t c) {
    // Replacing first keeps the branches below within what UTF-8 can encode.
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = 0xFFFD;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        // U+20AC, for example, becomes E2 82 AC: its top 4 bits, then two groups of 6.
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string_view ToString(TovaniJSONValue::Kind kind) {
    switch (kind) {
        case TovaniJSONValue::Kind::Null:
            return "Null";
        case TovaniJSONValue::Kind::Bool:
            return "Bool";
        case TovaniJSONValue::Kind::Integer:
            return "Integer";
        case TovaniJSONValue::Kind::Unsigned:
            return "Unsigned";
        case TovaniJSONValue::Kind::Float:
            return "Float";
        case TovaniJSONValue::Kind::Double:
            return "Double";
        case TovaniJSONValue::Kind::Text:
            return "Text";
        case TovaniJSONValue::Kind::List:
            return "List";
        case TovaniJSONValue::Kind::Map:
            return "Map";
    }
    return "Unknown";
}

void TovaniJSONValue::ThrowWrongKind(std::size_t wanted) const {
    // The cast relies on Kind listing its names in the order of Storage's alternatives, so index 6
    // reads as Text. A change to one list has to be made in the other.
    throw engine::InvalidOperationException("TovaniJSON: the value is " + std::string(ToString(GetKind())) +
                                            ", not " + std::string(ToString(static_cast<Kind>(wanted))));
}
