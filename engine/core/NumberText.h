#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// The one way numbers become text: locale-independent, a point as decimal separator, no trailing
// zeros, an integral value without a point, exponent form for very large or small magnitudes.
// Floats keep at most 7 significant digits, doubles at most 15.
std::string ToText(float value);
std::string ToText(double value);
std::string ToText(std::int64_t value);
std::string ToText(std::uint64_t value);
inline std::string ToText(std::int32_t value) { return ToText(static_cast<std::int64_t>(value)); }
inline std::string ToText(std::uint32_t value) { return ToText(static_cast<std::uint64_t>(value)); }
inline std::string ToText(std::int16_t value) { return ToText(static_cast<std::int64_t>(value)); }
inline std::string ToText(std::uint16_t value) { return ToText(static_cast<std::uint64_t>(value)); }
inline std::string ToText(std::int8_t value) { return ToText(static_cast<std::int64_t>(value)); }
inline std::string ToText(std::uint8_t value) { return ToText(static_cast<std::uint64_t>(value)); }
inline std::string ToText(const std::string& value) { return value; }
inline std::string ToText(const char* value) { return value; }
inline std::string ToText(bool value) { return value ? "True" : "False"; }

// Fixed-point with `decimals` digits after the point ("59.8"); not-a-number reads "NaN".
std::string ToFixed(double value, int decimals);

// The float's shortest text that reads back as it, read as a double: 0.1f gives 0.1, not
// 0.10000000149011612 (for JSON, which has doubles only).
double ShortestDecimal(float value);
// A decimal number over the whole of `text`, as std::from_chars reads one in its general format;
// false, and `value` untouched, for anything else or a value out of a double's range.
bool ParseDecimal(std::string_view text, double& value);

// "{0}"-style formats are filled by plain substitution of every "{0}".
std::string Format(std::string_view format, std::string_view arg0);

}  // namespace engine
