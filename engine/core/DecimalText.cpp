#include <fmt/format.h>

#include <locale.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/core/detail/DecimalText.h"

namespace engine::detail {

std::string FmtDecimals::General(double value, int digits) {
    return fmt::format("{:.{}g}", value, digits);
}

namespace {
// NumberText's buffer for a fixed-point text; longer ones are written in the general form instead.
constexpr std::size_t kFixedLimit = 512;
}  // namespace

std::string FmtDecimals::Fixed(double value, int decimals) {
    std::string text = fmt::format("{:.{}f}", value, decimals);
    return text.size() <= kFixedLimit ? text : std::string();
}

double FmtDecimals::Shortest(float value) {
    if (value == 0 || !std::isfinite(value)) return static_cast<double>(value);
    // Dragonbox's digits are the shortest that read back; the standard's plain to_chars then takes
    // the fixed form where it is no longer than the scientific one, and a whole number written in
    // fixed form is exact ("609137344", not "609137340").
    const std::string text = fmt::format("{}", std::fabs(value));
    const std::size_t e = text.find('e');
    const std::string mantissa = text.substr(0, e);
    const int exponent = e == std::string::npos ? 0 : std::stoi(text.substr(e + 1));
    const std::size_t point = mantissa.find('.');
    const std::string whole = mantissa.substr(0, point);
    std::string digits = whole + (point == std::string::npos ? "" : mantissa.substr(point + 1));
    const std::size_t first = digits.find_first_not_of('0');
    const int scientific = static_cast<int>(whole.size()) - 1 - static_cast<int>(first) + exponent;
    digits = digits.substr(first, digits.find_last_not_of('0') + 1 - first);
    const int n = static_cast<int>(digits.size());
    const int magnitude = std::abs(scientific);
    const int scientificLength = n + (n > 1 ? 1 : 0) + 2 + (magnitude >= 100 ? 3 : 2);
    const int fixedLength = scientific >= n - 1 ? scientific + 1 : scientific >= 0 ? n + 1 : 1 - scientific + n;
    if (fixedLength <= scientificLength && scientific >= n - 1) return static_cast<double>(value);
    double widened = 0;
    Parse(digits + "e" + std::to_string(scientific - (n - 1)), widened);
    return std::signbit(value) ? -widened : widened;
}

namespace {
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool NoCaseEquals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if ((a[i] | 0x20) != b[i]) return false;
    return true;
}
// The C locale's reading, whatever locale the program set: a point is the decimal separator.
locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}
}  // namespace

bool FmtDecimals::Parse(std::string_view text, double& value) {
    std::string_view rest = text;
    const bool negative = !rest.empty() && rest.front() == '-';
    if (negative) rest.remove_prefix(1);
    if (NoCaseEquals(rest, "inf") || NoCaseEquals(rest, "infinity")) {
        value = negative ? -HUGE_VAL : HUGE_VAL;
        return true;
    }
    if (NoCaseEquals(rest, "nan")) {
        value = negative ? -NAN : NAN;
        return true;
    }
    // The whole text must be a decimal number: strtod alone would take hex, spaces and a '+'.
    std::size_t i = 0, digits = 0;
    while (i < rest.size() && IsDigit(rest[i])) ++i, ++digits;
    if (i < rest.size() && rest[i] == '.')
        for (++i; i < rest.size() && IsDigit(rest[i]); ++i) ++digits;
    if (digits == 0) return false;
    if (i < rest.size() && (rest[i] == 'e' || rest[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < rest.size() && (rest[j] == '+' || rest[j] == '-')) ++j;
        const std::size_t start = j;
        while (j < rest.size() && IsDigit(rest[j])) ++j;
        if (j > start) i = j;  // an 'e' without digits is not part of the number
    }
    if (i != rest.size()) return false;
    const std::string copy(text);
    errno = 0;
    const double parsed = strtod_l(copy.c_str(), nullptr, CLocale());
    // Out of range: an overflow, or an underflow to zero of a number that is not zero.
    if (errno == ERANGE && (std::isinf(parsed) || parsed == 0)) return false;
    value = parsed;
    return true;
}

#if defined(__cpp_lib_to_chars)
std::string CharconvDecimals::General(double value, int digits) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, digits);
    return std::string(buf, res.ptr);
}

std::string CharconvDecimals::Fixed(double value, int decimals) {
    char buf[kFixedLimit];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    if (res.ec != std::errc{}) return {};
    return std::string(buf, res.ptr);
}

double CharconvDecimals::Shortest(float value) {
    char text[32];
    auto end = std::to_chars(text, text + sizeof text, value).ptr;
    double widened = 0;
    std::from_chars(text, end, widened);
    return widened;
}

bool CharconvDecimals::Parse(std::string_view text, double& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::general);
    return ec == std::errc{} && ptr == end;
}
#endif

}  // namespace engine::detail
