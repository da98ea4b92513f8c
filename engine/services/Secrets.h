#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Deployment configuration that must stay out of the repository, the log and the reports.
namespace Secrets {

inline constexpr const char* kAttributionDevKeyVariable = "FIZZ_ATTRIBUTION_DEV_KEY";
inline constexpr const char* kAttributionDevKeyFile = "attribution-dev-key";

// UserData::ConfigDir(): $XDG_CONFIG_HOME/fizz, else ~/.config/fizz; empty when neither variable
// locates it.
std::filesystem::path UserConfigFolder();

// The attribution developer key: $FIZZ_ATTRIBUTION_DEV_KEY, else the file attribution-dev-key in
// UserConfigFolder(), trimmed; empty when neither is there. Never logs the key itself: a key that
// is not 21 letters and digits, a file readable by other users, or an unreadable file each log a
// warning naming the variable or file, and the key (as found) is still returned.
std::string LoadAttributionDevKey();
// The same with its sources given: `environmentValue` stands for the variable (nullopt: unset).
std::string LoadAttributionDevKey(std::optional<std::string_view> environmentValue,
                                  const std::filesystem::path& configFolder);

// 21 ASCII letters and digits.
bool IsWellFormedAttributionDevKey(std::string_view key);

}  // namespace Secrets
}  // namespace engine
