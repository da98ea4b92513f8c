#pragma once
// The platform's JSON writer and reader for plain records.
//
// A record lists its fields, in the order they are written:
//     struct Data {
//         int32_t level = 0;
//         static constexpr auto Fields() { return std::make_tuple(engine::Field("level", &Data::level)); }
//     };
// Writing gives compact JSON with the members in that order. Reading accepts any JSON object: a
// missing member keeps the record's default, an unknown member is ignored, and anything else that
// does not fit (not JSON, not an object, a member of the wrong type or out of range) throws
// JsonRecordException naming the member, leaving the decision to the caller.
// Field types: bool, integers, float, double, std::string, nested records and std::vector of these.

#include <charconv>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/JsonText.h"
#include "engine/core/NumberText.h"

namespace engine {

class JsonRecordException : public std::runtime_error {
public:
    // `member` is the path of the offending member ("level", "cup.stars[2]"), empty for the whole text.
    JsonRecordException(std::string member, const std::string& problem)
        : std::runtime_error(member.empty() ? problem : "member \"" + member + "\": " + problem),
          member_(std::move(member)) {}
    const std::string& Member() const { return member_; }

private:
    std::string member_;
};

template <class Record, class T>
struct RecordField {
    const char* name;
    T Record::*member;
};

template <class Record, class T>
constexpr RecordField<Record, T> Field(const char* name, T Record::*member) {
    return {name, member};
}

template <class T>
concept JsonRecord = std::is_class_v<T> && requires {
    T::Fields();
};

namespace json_record_detail {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class>
inline constexpr bool kUnsupported = false;

inline std::string MemberPath(const std::string& parent, const char* name) {
    return parent.empty() ? std::string(name) : parent + "." + name;
}

template <std::integral T>
std::string IntegerKind() {
    std::string kind = std::is_signed_v<T> ? "a " : "an unsigned ";
    return kind + std::to_string(sizeof(T) * 8) + "-bit integer";
}

inline std::string Found(const nlohmann::json& value) {
    if (value.is_number() || value.is_boolean() || value.is_null()) return "found " + value.dump();
    return std::string("found ") + (value.is_object() || value.is_array() ? "an " : "a ") + value.type_name();
}

template <class T>
nlohmann::ordered_json WriteValue(const T& value, const std::string& path);

template <JsonRecord R>
nlohmann::ordered_json WriteRecord(const R& record, const std::string& path) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    std::apply(
        [&](const auto&... field) {
            ((object[field.name] = WriteValue(record.*(field.member), MemberPath(path, field.name))), ...);
        },
        R::Fields());
    return object;
}

template <class T>
nlohmann::ordered_json WriteValue(const T& value, const std::string& path) {
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::string>) {
        return value;
    } else if constexpr (std::is_integral_v<T>) {
        return value;
    } else if constexpr (std::is_floating_point_v<T>) {
        // null is what non-finite numbers would become, and reading that back fails: refuse early.
        if (!std::isfinite(value)) throw JsonRecordException(path, "cannot write a non-finite number");
        if constexpr (std::is_same_v<T, float>) {
            // Through the float's shortest text, so 0.1f is written 0.1 and not 0.100000001490116.
            return ShortestDecimal(value);
        } else {
            return static_cast<double>(value);
        }
    } else if constexpr (JsonRecord<T>) {
        return WriteRecord(value, path);
    } else if constexpr (IsVector<T>::value) {
        nlohmann::ordered_json array = nlohmann::ordered_json::array();
        for (size_t i = 0; i < value.size(); ++i)
            array.push_back(WriteValue(value[i], path + "[" + std::to_string(i) + "]"));
        return array;
    } else {
        static_assert(kUnsupported<T>, "engine::Field: unsupported field type");
    }
}

template <class T>
void ReadValue(const nlohmann::json& json, T& out, const std::string& path);

template <JsonRecord R>
void ReadRecord(const nlohmann::json& json, R& record, const std::string& path) {
    if (!json.is_object()) throw JsonRecordException(path, "expected a JSON object, " + Found(json));
    std::apply(
        [&](const auto&... field) {
            (
                [&] {
                    auto it = json.find(field.name);
                    if (it != json.end())
                        ReadValue(*it, record.*(field.member), MemberPath(path, field.name));
                }(),
                ...);
        },
        R::Fields());
}

template <class T>
void ReadValue(const nlohmann::json& json, T& out, const std::string& path) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!json.is_boolean()) throw JsonRecordException(path, "expected true or false, " + Found(json));
        out = json.get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
        if (!json.is_number_integer())
            throw JsonRecordException(path, "expected " + IntegerKind<T>() + ", " + Found(json));
        bool fits = json.is_number_unsigned() ? std::in_range<T>(json.get<std::uint64_t>())
                                              : std::in_range<T>(json.get<std::int64_t>());
        if (!fits) throw JsonRecordException(path, json.dump() + " is out of range for " + IntegerKind<T>());
        out = json.get<T>();
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!json.is_number()) throw JsonRecordException(path, "expected a number, " + Found(json));
        double value = json.get<double>();
        if (std::fabs(value) > static_cast<double>(std::numeric_limits<T>::max()))
            throw JsonRecordException(path, json.dump() + " is out of range");
        out = static_cast<T>(value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!json.is_string()) throw JsonRecordException(path, "expected a string, " + Found(json));
        out = json.get<std::string>();
    } else if constexpr (JsonRecord<T>) {
        ReadRecord(json, out, path);
    } else if constexpr (IsVector<T>::value) {
        if (!json.is_array()) throw JsonRecordException(path, "expected an array, " + Found(json));
        T items;
        items.reserve(json.size());
        for (size_t i = 0; i < json.size(); ++i) {
            typename T::value_type item{};
            ReadValue(json[i], item, path + "[" + std::to_string(i) + "]");
            items.push_back(std::move(item));
        }
        out = std::move(items);
    } else {
        static_assert(kUnsupported<T>, "engine::Field: unsupported field type");
    }
}

}  // namespace json_record_detail

// Compact JSON, members in field order.
template <JsonRecord R>
std::string RecordToJson(const R& record) {
    auto json = json_record_detail::WriteRecord(record, "");
    try {
        return json.dump();
    } catch (const nlohmann::json::exception& e) {
        throw JsonRecordException("", std::string("cannot write the record: ") + e.what());
    }
}

// Reads onto `record`: members that are absent keep the values `record` already holds. On an error the
// record may be partly updated; read into a copy when that matters.
template <JsonRecord R>
void RecordFromJson(std::string_view text, R& record) {
    JsonTextError error;
    std::optional<nlohmann::json> json = ParseJsonText(text, error);
    if (!json) {
        if (error.kind == JsonTextError::Kind::NumberOutOfRange)
            throw JsonRecordException(error.field, "the number " + error.detail + " is out of range");
        throw JsonRecordException("", "not JSON: " + error.Describe());
    }
    json_record_detail::ReadRecord(*json, record, "");
}

// A record with its defaults, then the members read from `text`.
template <JsonRecord R>
R RecordFromJson(std::string_view text) {
    R record{};
    RecordFromJson(text, record);
    return record;
}

// For kept preferences: reads what it can. A member that does not fit is left at the default and
// its error added to `dropped`; the others are read. Only text that is not a JSON object at all
// (an error naming no member) leaves the whole record at its defaults.
template <JsonRecord R>
R RecordFromJsonKeepingTheRest(std::string_view text, std::vector<JsonRecordException>& dropped) {
    JsonTextError error;
    std::optional<nlohmann::json> json = ParseJsonText(text, error);
    for (int tries = 0; json && json->is_object() && tries <= static_cast<int>(json->size()); ++tries) {
        R record{};
        try {
            json_record_detail::ReadRecord(*json, record, "");
            return record;
        } catch (const JsonRecordException& e) {
            dropped.push_back(e);
            // A top-level member is dropped and the rest read again; deeper faults drop their member.
            const std::string top = e.Member().substr(0, e.Member().find_first_of(".["));
            if (top.empty() || !json->contains(top)) return R{};
            json->erase(top);
        }
    }
    try {
        return RecordFromJson<R>(text);  // not an object: the error says what it is
    } catch (const JsonRecordException& e) {
        dropped.push_back(e);
    }
    return R{};
}

}  // namespace engine

