/*
 * Resolves a secret from an environment value first and a file in the configuration folder second,
 * and returns the trimmed text. The one-argument Load gathers the process's own sources and passes
 * them to the three-argument Load, which makes the decision and can equally be given other
 * sources. A wrong shape or a troublesome file ends in a log warning, not a failure, so callers
 * tell "not configured" only by an empty result.
 */
#include "engine/services/Secrets.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/TextFile.h"
#include "engine/io/UserData.h"

namespace engine::Secrets {

namespace {
// Without the npos check, a text of nothing but whitespace would make substr throw. For "  ab\n",
// first is 2 and last is 3, so two characters are kept.
std::string Trim(std::string_view text) {
    constexpr std::string_view space = " \t\r\n\v\f";
    auto first = text.find_first_not_of(space);
    if (first == std::string_view::npos) return {};
    auto last = text.find_last_not_of(space);
    return std::string(text.substr(first, last - first + 1));
}

// Lowers only the first letter, so that a label fits mid-sentence while a word such as "iOS"
// further in keeps its capitals.
std::string Lower(std::string_view label) {
    std::string text(label);
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = static_cast<char>(text[0] - 'A' + 'a');
    return text;
}

// Gives nullopt for a missing, irregular or unreadable file; a missing one stays quiet because a
// secret need not be configured.
std::optional<std::string> ReadSecretFile(const Secret& secret, const std::filesystem::path& file) {
    // With an error code, status does not throw; a path that is not there simply fails the exists
    // check.
    std::error_code ec;
    auto status = std::filesystem::status(file, ec);
    if (!std::filesystem::exists(status)) return std::nullopt;
    if (!std::filesystem::is_regular_file(status)) {
        Log::Warning(std::string(secret.label) + " file " + file.string() +
                     " is not a regular file; ignoring it");
        return std::nullopt;
    }
    using std::filesystem::perms;
    // This only warns and reading goes on: mode 0644 has the bit set, 0600 does not.
    if ((status.permissions() & perms::others_read) != perms::none)
        Log::Warning(std::string(secret.label) + " file " + file.string() +
                     " is readable by other users; restrict it with chmod 600");
    std::string why;
    std::optional<std::string> content = ReadFile(file, FileLimits::kKeyFile, why);
    if (!content) Log::Warning("Cannot read the " + Lower(secret.label) + " file " + why);
    return content;
}

// A secret without a checker, like the two event-tracking tokens, is accepted as it is. One with a
// checker must also set shape, because the warning joins that pointer into its text. The message
// gives the length, never the value.
void CheckWellFormed(const Secret& secret, const std::string& value, const std::string& source) {
    if (!secret.wellFormed || secret.wellFormed(value)) return;
    Log::Warning(std::string(secret.label) + " from " + source + " is not " + secret.shape + " (it has " +
                 std::to_string(value.size()) + " characters)");
}
}  // namespace

std::filesystem::path UserConfigFolder() {
    try {
        return UserData::ConfigDir();
    } catch (const StorageException&) {
        // No folder to look in is the same as no file in it: the secret is simply not configured.
        return {};
    }
}

std::string Load(const Secret& secret) {
    const char* value = std::getenv(secret.variable);
    std::optional<std::string_view> environment;
    // A string_view must not be built from a null pointer, so an unset variable stays nullopt.
    if (value) environment = value;
    return Load(secret, environment, UserConfigFolder());
}

std::string Load(const Secret& secret, std::optional<std::string_view> environmentValue,
                 const std::filesystem::path& configFolder) {
    if (environmentValue) {
        std::string value = Trim(*environmentValue);
        // An empty variable counts as unset, so that `VAR= fizz` falls back to the file.
        if (!value.empty()) {
            // A badly shaped variable still wins over the file; the check only warns.
            CheckWellFormed(secret, value, std::string("the environment variable ") + secret.variable);
            return value;
        }
    }
    // An empty folder would turn the path below into one relative to the working directory.
    if (configFolder.empty()) return {};
    auto file = configFolder / secret.file;
    auto content = ReadSecretFile(secret, file);
    if (!content) return {};
    std::string value = Trim(*content);
    if (value.empty())
        Log::Warning(std::string(secret.label) + " file " + file.string() + " is empty");
    else
        CheckWellFormed(secret, value, "the file " + file.string());
    return value;
}

std::string LoadAttributionDevKey() {
    return Load(kAttributionDevKey);
}

std::string LoadAttributionDevKey(std::optional<std::string_view> environmentValue,
                                  const std::filesystem::path& configFolder) {
    return Load(kAttributionDevKey, environmentValue, configFolder);
}

bool IsWellFormedAttributionDevKey(std::string_view key) {
    // Plain ASCII ranges keep the result independent of the locale.
    return key.size() == 21 && std::all_of(key.begin(), key.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
           });
}

}  // namespace engine::Secrets
