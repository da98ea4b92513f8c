/*
 * Turns numbers into text and back without consulting the locale. Floats and doubles share one
 * formatter, which takes the platform's general form, trims it and rewrites the exponent;
 * infinities and not-a-number are turned into words before any digits are produced. Integers go
 * straight through to_chars.
 */
#include "engine/core/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "engine/core/detail/DecimalText.h"

namespace engine {

namespace {
std::string NonFinite(double v) {
    if (std::isnan(v)) return "NaN";
    return v > 0 ? "Infinity" : "-Infinity";
}

// %.{digits}g through to_chars, then the C#-like exponent form "1E+20".
std::string General(double v, int digits) {
    if (!std::isfinite(v)) return NonFinite(v);
    // The sign of a negative zero survives, although it compares equal to 0.
    if (v == 0) return std::signbit(v) ? "-0" : "0";
    const std::string s = detail::PlatformDecimals::General(v, digits);
    auto e = s.find('e');
    std::string mantissa = e == std::string::npos ? s : s.substr(0, e);
    // Only zeros after a point may go: "1.500" becomes "1.5" and "2.000" becomes "2", but "100"
    // must keep its zeros.
    if (mantissa.find('.') != std::string::npos) {
        while (!mantissa.empty() && mantissa.back() == '0') mantissa.pop_back();
        if (!mantissa.empty() && mantissa.back() == '.') mantissa.pop_back();
    }
    if (e == std::string::npos) return mantissa;
    std::string exp = s.substr(e + 1);
    char sign = exp[0] == '-' ? '-' : '+';
    // Skips the sign, then surplus leading zeros: "+005" ends as "05" and "+020" as "20".
    std::size_t start = (exp[0] == '-' || exp[0] == '+') ? 1 : 0;
    while (start + 2 < exp.size() && exp[start] == '0') ++start;  // at least two exponent digits
    return mantissa + "E" + sign + exp.substr(start);
}
}  // namespace

std::string ToText(float value) {
    // Round to 7 significant digits in float terms first, so 0.1f reads 0.1.
    return General(static_cast<double>(value), 7);
}

std::string ToText(double value) { return General(value, 15); }

std::string ToText(std::int64_t value) {
    // The longest 64-bit value takes 20 characters, so to_chars cannot run out of room here.
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

std::string ToText(std::uint64_t value) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

std::string ToFixed(double value, int decimals) {
    if (!std::isfinite(value)) return NonFinite(value);
    std::string text = detail::PlatformDecimals::Fixed(value, decimals);
    // An empty result from the fixed form falls back to the general form with 15 digits.
    return text.empty() ? General(value, 15) : text;
}

double ShortestDecimal(float value) {
    return detail::PlatformDecimals::Shortest(value);
}

bool ParseDecimal(std::string_view text, double& value) {
    return detail::PlatformDecimals::Parse(text, value);
}

std::string Format(std::string_view format, std::string_view arg0) {
    std::string out;
    out.reserve(format.size() + arg0.size());
    std::size_t i = 0;
    while (i < format.size()) {
        // Near the end compare sees fewer than 3 characters and simply differs. Inserted text is
        // not scanned again, so an argument containing "{0}" stays as it is.
        if (format.compare(i, 3, "{0}") == 0) {
            out.append(arg0);
            i += 3;
        } else {
            out.push_back(format[i++]);
        }
    }
    return out;
}

}  // namespace engine
