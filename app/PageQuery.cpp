/*
 * Turns a page's query into command-line arguments and lets ParseOptions read them. The text is
 * cut at each '&' and at the first '=' of a part, and only then decoded, so an encoded separator
 * stays inside its name or value. A decoded name must be in one of the fixed lists or be
 * screenshot; anything else throws a UsageError, and no arguments are returned.
 */
#include "app/PageQuery.h"

#include <algorithm>
#include <array>

namespace {

// %XX and '+' decoded; a '%' without two hex digits stays as it is.
std::string Decode(std::string_view text) {
    auto hex = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out.push_back(' ');
        } else if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
            // "%41" gives 4 * 16 + 1 = 65, the letter A. The cast lets bytes above 127 through
            // unchanged, as parts of UTF-8 text.
            out.push_back(static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

constexpr std::array<std::string_view, 4> kFlags = {"autoplay", "touch", "mute", "headless"};
constexpr std::array<std::string_view, 4> kValued = {"levels", "frames", "seed", "autoplay-style"};

template <std::size_t N>
bool OneOf(const std::array<std::string_view, N>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

std::vector<std::string> PageQueryArguments(std::string_view query) {
    if (!query.empty() && query.front() == '?') query.remove_prefix(1);
    std::vector<std::string> args;
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view part = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
        // Doubled, leading or trailing '&' leave empty parts, which mean nothing: "a&&b" reads as
        // "a&b".
        if (part.empty()) continue;
        const std::size_t eq = part.find('=');
        // Without an '=' eq is npos, and substr then takes the whole part as the name.
        const std::string name = Decode(part.substr(0, eq));
        const bool hasValue = eq != std::string_view::npos;
        const std::string value = hasValue ? Decode(part.substr(eq + 1)) : std::string();
        if (OneOf(kFlags, name) || name == "screenshot") {
            // "?autoplay=" and "?autoplay=1" read as the flag alone; any other value is a mistake.
            if (hasValue && !value.empty() && value != "1" && value != "true")
                throw UsageError("the page's option " + name + " takes no value, got '" + value + "'");
            // The screenshot's path is fixed here, so the query can ask for the picture but not
            // choose where it is written.
            args.push_back(name == "screenshot" ? "--screenshot=" + std::string(kPageScreenshot) : "--" + name);
        } else if (OneOf(kValued, name)) {
            // Both "?levels" and "?levels=" end here, since a missing value is held as an empty
            // string.
            if (value.empty()) throw UsageError("the page's option " + name + " needs a value, as in ?" + name + "=3");
            // Name and value stay one argument: a value such as "3 --mute" is not split into a
            // second option.
            args.push_back("--" + name + "=" + value);
        } else {
            throw UsageError("the page's option '" + name + (hasValue ? "=" + value : std::string()) +
                             "' is not one of autoplay, autoplay-style, levels, seed, touch, mute, frames, "
                             "headless, screenshot");
        }
    }
    return args;
}

AppOptions ParsePageQuery(std::string_view query) {
    return ParseOptions(PageQueryArguments(query));
}
