#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Deployment configuration that must stay out of the repository, the log and the reports.
namespace Secrets {

// 21 ASCII letters and digits.
bool IsWellFormedAttributionDevKey(std::string_view key);

// Where one secret of the deployment comes from: the environment variable first, else the file in
// the user configuration folder, trimmed. `wellFormed` (may be null) checks its shape, which
// `shape` describes in warnings.
struct Secret {
    const char* label;  // "Attribution developer key", as warnings name it
    const char* variable;
    const char* file;
    bool (*wellFormed)(std::string_view) = nullptr;
    const char* shape = nullptr;
};

inline constexpr const char* kAttributionDevKeyVariable = "FIZZ_ATTRIBUTION_DEV_KEY";
inline constexpr const char* kAttributionDevKeyFile = "attribution-dev-key";
inline constexpr Secret kAttributionDevKey{"Attribution developer key", kAttributionDevKeyVariable,
                                           kAttributionDevKeyFile, &IsWellFormedAttributionDevKey,
                                           "21 letters and digits"};
inline constexpr Secret kEventTrackingAndroidToken{
    "Event-tracking Android token", "FIZZ_EVENT_TRACKING_ANDROID_TOKEN", "event-tracking-android-token"};
inline constexpr Secret kEventTrackingIOSToken{"Event-tracking iOS token", "FIZZ_EVENT_TRACKING_IOS_TOKEN",
                                               "event-tracking-ios-token"};

// UserData::ConfigDir(): $XDG_CONFIG_HOME/fizz, else ~/.config/fizz; empty when neither variable
// locates it.
std::filesystem::path UserConfigFolder();

// The secret from the process environment, else from its file in UserConfigFolder(); empty when
// neither is there. Never logs the secret itself: a badly shaped one, a file readable by other
// users, or an unreadable file each log a warning naming the variable or file, and the secret (as
// found) is still returned. An empty variable counts as unset.
std::string Load(const Secret& secret);
// The same with its sources given: `environmentValue` stands for the variable (nullopt: unset).
std::string Load(const Secret& secret, std::optional<std::string_view> environmentValue,
                 const std::filesystem::path& configFolder);

// Load(kAttributionDevKey ...).
std::string LoadAttributionDevKey();
std::string LoadAttributionDevKey(std::optional<std::string_view> environmentValue,
                                  const std::filesystem::path& configFolder);

}  // namespace Secrets
}  // namespace engine
