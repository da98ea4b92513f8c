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
    double widened = 0;
    Parse(fmt::format("{}", value), widened);
    return widened;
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
