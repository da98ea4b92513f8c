/*
 * Connects a changed content path to the running game's sound bank. `owns` decides whether a path
 * is a sound, and `reload` cuts the name out of such a path and translates the bank's status into
 * a ReloadResult.
 */
#include "engine/audio/SoundReload.h"

#include <filesystem>

#include "engine/audio/AudioModule.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Content.h"

namespace engine {

namespace {
constexpr std::string_view kFolder = "sounds/", kExtension = ".wav";
}

ReloadKind SoundReloadKind() {
    ReloadKind kind;
    kind.owns = [](std::string_view path) {
        // The length test comes first so that the prefix and suffix cannot overlap and a name
        // remains: "sounds/.wav" has 11 characters, 7 + 4, and is refused.
        if (path.size() <= kFolder.size() + kExtension.size() || path.substr(0, kFolder.size()) != kFolder ||
            path.substr(path.size() - kExtension.size()) != kExtension)
            return false;
        // A nested path such as "sounds/ui/Drop.wav" leaves "ui/Drop", which fails on the slash.
        return IsSoundName(path.substr(kFolder.size(), path.size() - kFolder.size() - kExtension.size()));
    };
    kind.reload = [](const std::string& path) -> ReloadResult {
        Runtime* runtime = Runtime::Current();
        AudioModule* audio = runtime ? runtime->Module<AudioModule>() : nullptr;
        // A bank that plays from another folder than the content's has nothing of this file.
        std::error_code ec;
        // With an error code, a folder that does not exist gives the empty result instead of an
        // exception.
        if (!audio || !std::filesystem::equivalent(audio->Sounds().Folder(), Content::Root() / "sounds", ec)) return {};
        // Unchecked arithmetic: it relies on `owns` having accepted the path.
        const std::string name = path.substr(kFolder.size(), path.size() - kFolder.size() - kExtension.size());
        std::string error;
        switch (audio->Sounds().Reload(name, error)) {
            case SoundBank::ReloadStatus::Reloaded:
                return {ReloadResult::Status::Reloaded, {}, false};
            case SoundBank::ReloadStatus::Failed:
                return ReloadResult::Failure({path + ": " + error});
            case SoundBank::ReloadStatus::Unchanged:
                return {ReloadResult::Status::Unchanged, {}, false};
            case SoundBank::ReloadStatus::Unused:
                break;
        }
        return {};
    };
    return kind;
}

}  // namespace engine
