#include "engine/services/Secrets.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/io/UserData.h"

namespace engine::Secrets {

namespace {
std::string Trim(std::string_view text) {
    constexpr std::string_view space = " \t\r\n\v\f";
    auto first = text.find_first_not_of(space);
    if (first == std::string_view::npos) return {};
    auto last = text.find_last_not_of(space);
    return std::string(text.substr(first, last - first + 1));
}

std::optional<std::string> ReadKeyFile(const std::filesystem::path& file) {
    std::error_code ec;
    auto status = std::filesystem::status(file, ec);
    if (!std::filesystem::exists(status)) return std::nullopt;
    if (!std::filesystem::is_regular_file(status)) {
        Log::Warning("Attribution developer key file " + file.string() +
                     " is not a regular file; ignoring it");
        return std::nullopt;
    }
    using std::filesystem::perms;
    if ((status.permissions() & perms::others_read) != perms::none)
        Log::Warning("Attribution developer key file " + file.string() +
                     " is readable by other users; restrict it with chmod 600");
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Warning("Cannot read the attribution developer key file " + file.string());
        return std::nullopt;
    }
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void CheckWellFormed(const std::string& key, const std::string& source) {
    if (IsWellFormedAttributionDevKey(key)) return;
    Log::Warning("Attribution developer key from " + source + " is not 21 letters and digits (it has " +
                 std::to_string(key.size()) + " characters)");
}
}  // namespace

std::filesystem::path UserConfigFolder() {
    try {
        return UserData::ConfigDir();
    } catch (const StorageException&) {
        // No folder to look in is the same as no file in it: the key is simply not configured.
        return {};
    }
}

std::string LoadAttributionDevKey() {
    const char* value = std::getenv(kAttributionDevKeyVariable);
    std::optional<std::string_view> environment;
    if (value) environment = value;
    return LoadAttributionDevKey(environment, UserConfigFolder());
}

std::string LoadAttributionDevKey(std::optional<std::string_view> environmentValue,
                                  const std::filesystem::path& configFolder) {
    if (environmentValue) {
        std::string key = Trim(*environmentValue);
        // An empty variable counts as unset, so that `VAR= fizz` falls back to the file.
        if (!key.empty()) {
            CheckWellFormed(key, std::string("the environment variable ") + kAttributionDevKeyVariable);
            return key;
        }
    }
    if (configFolder.empty()) return {};
    auto file = configFolder / kAttributionDevKeyFile;
    auto content = ReadKeyFile(file);
    if (!content) return {};
    std::string key = Trim(*content);
    if (key.empty())
        Log::Warning("Attribution developer key file " + file.string() + " is empty");
    else
        CheckWellFormed(key, "the file " + file.string());
    return key;
}

bool IsWellFormedAttributionDevKey(std::string_view key) {
    return key.size() == 21 && std::all_of(key.begin(), key.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
           });
}

}  // namespace engine::Secrets
