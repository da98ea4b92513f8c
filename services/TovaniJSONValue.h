#pragma once
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/NumberText.h"

class TovaniJSONValue;

// A JSON object as the reader builds it: members stay in the order they first appeared, and a later
// member of the same name overwrites the earlier value where it stands.
class TovaniJSONMap {
public:
    using Entry = std::pair<std::string, TovaniJSONValue>;

    TovaniJSONMap() = default;
    TovaniJSONMap(std::initializer_list<Entry> entries);

    void Set(std::string key, TovaniJSONValue value);
    const TovaniJSONValue* Find(std::string_view key) const;
    TovaniJSONValue* Find(std::string_view key);
    bool Contains(std::string_view key) const;
    // Throws engine::KeyNotFoundException naming the key.
    const TovaniJSONValue& At(std::string_view key) const;

    // Defined below the value type: a vector's members need their element type complete.
    std::size_t Size() const;
    bool Empty() const;
    std::vector<Entry>::const_iterator begin() const;
    std::vector<Entry>::const_iterator end() const;

    // Order counts: it is what the writer puts out.
    friend bool operator==(const TovaniJSONMap& a, const TovaniJSONMap& b);

private:
    std::vector<Entry> _entries;
    std::unordered_map<std::string, std::size_t> _index;  // key -> position in _entries
};

namespace TovaniJSONDetail {

// UTF-8 of one code point; surrogates and values past U+10FFFF are not characters and become U+FFFD.
void AppendUtf8(std::string& out, char32_t codePoint);

template <class T>
concept CharacterType = std::same_as<T, char> || std::same_as<T, char8_t> || std::same_as<T, char16_t> ||
    std::same_as<T, char32_t> || std::same_as<T, wchar_t>;

template <class T>
concept IntegerType = std::integral<T> && !std::same_as<T, bool> && !CharacterType<T>;

template <class T>
concept TextLike = std::convertible_to<const T&, std::string_view>;

template <class T>
concept HasFreeToString = requires(const T& t) {
    std::string(ToString(t));
};

template <class T>
concept HasMemberToString = requires(const T& t) {
    std::string(t.ToString());
};

template <class T>
concept HasTextForm = HasFreeToString<T> || HasMemberToString<T>;

template <class T>
concept MapLike = std::ranges::input_range<T> && requires {
    typename T::key_type;
    typename T::mapped_type;
};

template <class T, class... Ts>
constexpr std::size_t IndexOf(const std::variant<Ts...>*) {
    constexpr bool same[] = {std::is_same_v<T, Ts>...};
    for (std::size_t i = 0; i < sizeof...(Ts); ++i)
        if (same[i]) return i;
    return sizeof...(Ts);
}

template <class T>
concept OptionalType = requires {
    typename T::value_type;
}
&&std::same_as<T, std::optional<typename T::value_type>>;

// The one-character text of a single character. A lone byte of 0x80 or more is no character in UTF-8.
template <CharacterType C>
std::string CharacterText(C c) {
    std::string out;
    if constexpr (sizeof(C) == 1) {
        const auto unit = static_cast<unsigned char>(c);
        AppendUtf8(out, unit < 0x80 ? char32_t{unit} : char32_t{0xFFFD});
    } else {
        AppendUtf8(out, static_cast<char32_t>(c));
    }
    return out;
}

// How a map key, or any value the writer has no kind for, turns into text.
template <class T>
std::string TextForm(const T& value) {
    if constexpr (TextLike<T>) {
        return std::string(std::string_view(value));
    } else if constexpr (std::same_as<T, bool>) {
        return engine::ToText(value);
    } else if constexpr (CharacterType<T>) {
        return CharacterText(value);
    } else if constexpr (std::signed_integral<T>) {
        return engine::ToText(static_cast<std::int64_t>(value));
    } else if constexpr (std::unsigned_integral<T>) {
        return engine::ToText(static_cast<std::uint64_t>(value));
    } else if constexpr (std::same_as<T, float> || std::same_as<T, double>) {
        return engine::ToText(value);
    } else if constexpr (HasFreeToString<T>) {
        return std::string(ToString(value));
    } else {
        static_assert(HasMemberToString<T>, "a map key needs a text form");
        return std::string(value.ToString());
    }
}

}  // namespace TovaniJSONDetail

// A loosely typed JSON value. The reader produces Null, Bool, Integer, Double, Text, List and Map;
// the writer also takes Unsigned (all of the 64-bit range) and Float, which writes with 7 digits.
// A single character and any object with a text form (a free ToString found by argument-dependent
// lookup, or a ToString member) are kept as their text, which is how they are written anyway.
class TovaniJSONValue {
public:
    using List = std::vector<TovaniJSONValue>;
    using Map = TovaniJSONMap;
    using Storage = std::variant<std::monostate, bool, std::int64_t, std::uint64_t, float, double,
                                 std::string, List, Map>;
    enum class Kind { Null, Bool, Integer, Unsigned, Float, Double, Text, List, Map };

    TovaniJSONValue() = default;
    TovaniJSONValue(std::nullptr_t) {}
    TovaniJSONValue(std::nullopt_t) {}
    // A template so that pointers do not silently turn into booleans.
    template <std::same_as<bool> B>
    TovaniJSONValue(B value) : _data(value) {}
    template <TovaniJSONDetail::IntegerType T>
    TovaniJSONValue(T value) {
        if constexpr (std::signed_integral<T>) {
            _data = static_cast<std::int64_t>(value);
        } else {
            _data = static_cast<std::uint64_t>(value);
        }
    }
    TovaniJSONValue(float value) : _data(value) {}
    TovaniJSONValue(double value) : _data(value) {}
    template <TovaniJSONDetail::CharacterType C>
    TovaniJSONValue(C value) : _data(TovaniJSONDetail::CharacterText(value)) {}
    TovaniJSONValue(std::string value) : _data(std::move(value)) {}
    TovaniJSONValue(std::string_view value) : _data(std::string(value)) {}
    TovaniJSONValue(const char* value) : _data(std::string(value)) {}
    TovaniJSONValue(List value) : _data(std::move(value)) {}
    TovaniJSONValue(Map value) : _data(std::move(value)) {}

    template <TovaniJSONDetail::OptionalType O>
    TovaniJSONValue(const O& value) {
        if (value) *this = TovaniJSONValue(*value);
    }

    // Any map-like container; keys are written by their text form.
    template <TovaniJSONDetail::MapLike M>
    requires(!std::same_as<M, Map>) TovaniJSONValue(const M& map) {
        Map out;
        for (const auto& [key, value] : map) out.Set(TovaniJSONDetail::TextForm(key), TovaniJSONValue(value));
        _data = std::move(out);
    }

    // Any other list-like container, in its enumeration order.
    template <std::ranges::input_range R>
    requires(!std::same_as<std::remove_cvref_t<R>, List> && !TovaniJSONDetail::TextLike<R> &&
             !TovaniJSONDetail::MapLike<R> && !TovaniJSONDetail::OptionalType<R> &&
             !std::same_as<std::remove_cvref_t<R>, Map>) TovaniJSONValue(const R& range) {
        List out;
        for (const auto& element : range) out.emplace_back(element);
        _data = std::move(out);
    }

    // Anything else that can say what it is in text.
    template <TovaniJSONDetail::HasTextForm T>
    requires(!TovaniJSONDetail::TextLike<T> && !std::ranges::input_range<T> && !std::is_arithmetic_v<T>)
        TovaniJSONValue(const T& value)
        : _data(TovaniJSONDetail::TextForm(value)) {}

    Kind GetKind() const { return static_cast<Kind>(_data.index()); }
    bool IsNull() const { return std::holds_alternative<std::monostate>(_data); }
    template <class T>
    bool Is() const {
        return std::holds_alternative<T>(_data);
    }
    template <class T>
    const T* TryAs() const {
        return std::get_if<T>(&_data);
    }
    template <class T>
    T* TryAs() {
        return std::get_if<T>(&_data);
    }
    // Throws engine::InvalidOperationException naming both kinds when the value holds another kind.
    template <class T>
    const T& As() const {
        if (const T* p = TryAs<T>()) return *p;
        ThrowWrongKind(TovaniJSONDetail::IndexOf<T>(static_cast<const Storage*>(nullptr)));
    }
    const Storage& Data() const { return _data; }

    friend bool operator==(const TovaniJSONValue& a, const TovaniJSONValue& b) { return a._data == b._data; }

private:
    [[noreturn]] void ThrowWrongKind(std::size_t wanted) const;

    Storage _data;
};

std::string_view ToString(TovaniJSONValue::Kind kind);

inline bool TovaniJSONMap::Contains(std::string_view key) const {
    return Find(key) != nullptr;
}
inline std::size_t TovaniJSONMap::Size() const {
    return _entries.size();
}
inline bool TovaniJSONMap::Empty() const {
    return _entries.empty();
}
inline std::vector<TovaniJSONMap::Entry>::const_iterator TovaniJSONMap::begin() const {
    return _entries.begin();
}
inline std::vector<TovaniJSONMap::Entry>::const_iterator TovaniJSONMap::end() const {
    return _entries.end();
}
