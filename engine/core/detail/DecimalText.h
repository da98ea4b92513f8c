#pragma once
#include <string>
#include <string_view>
#include <version>

namespace engine::detail {

// The decimal forms of floating-point numbers that NumberText is built on, in two exact
// implementations that give the same texts: the standard library's <charconv>, where it converts
// floating point (the desktop's), and {fmt} (Dragonbox for the shortest round trip, exact digits
// for a set precision) with the C library's correctly rounded reading, for the browser's library,
// which has no floating-point <charconv>. A test compares the two over many values.
//
//   General(v, digits)  as std::to_chars(general, digits): printf's "%.{digits}g" in the C locale
//   Fixed(v, decimals)  as std::to_chars(fixed, decimals): "%.{decimals}f"
//   Shortest(f)         the float's shortest text that reads back as it, read as a double (0.1f: 0.1)
//   Parse(text, v)      as std::from_chars(general) over the whole text: an optional '-', digits
//                       with an optional point, an optional exponent, or "inf", "infinity", "nan";
//                       false for anything else and for a value out of a double's range
struct FmtDecimals {
    static std::string General(double value, int digits);
    static std::string Fixed(double value, int decimals);
    static double Shortest(float value);
    static bool Parse(std::string_view text, double& value);
};

#if defined(__cpp_lib_to_chars)
struct CharconvDecimals {
    static std::string General(double value, int digits);
    static std::string Fixed(double value, int decimals);
    static double Shortest(float value);
    static bool Parse(std::string_view text, double& value);
};
using PlatformDecimals = CharconvDecimals;
#else
using PlatformDecimals = FmtDecimals;
#endif

}  // namespace engine::detail
