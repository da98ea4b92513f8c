#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/Sound.h"

namespace engine {

// The game's sounds by name: "Drop" is <folder>/Drop.wav. A sound is read on first use (or by
// LoadAll) and kept for the bank's lifetime, so voices may play it on the audio thread. A sound
// that cannot be read is reported once, naming the file, and stays silent.
class SoundBank {
public:
    explicit SoundBank(std::filesystem::path folder);

    // Null when the name is not a plain file name or the file cannot be read.
    const Sound* Find(std::string_view name);
    // Reads every .wav file of the folder now, so that no first play waits on the disk.
    void LoadAll();

    enum class ReloadStatus { Unused, Unchanged, Reloaded, Failed };
    // Its file changed: a sound the bank knows (played, or failed) is read again, and the next
    // plays take the new one; voices still playing the old one play it to their end. A file that
    // cannot be read keeps the old sound (Failed, with the reason in `error`).
    ReloadStatus Reload(std::string_view name, std::string& error);

    const std::filesystem::path& Folder() const { return folder_; }
    std::filesystem::path FileOf(std::string_view name) const;

private:
    std::filesystem::path folder_;
    std::map<std::string, std::unique_ptr<const Sound>, std::less<>> sounds_;  // null: failed, said once
    std::vector<std::unique_ptr<const Sound>> replaced_;  // voices may still read them
};

// Letters, digits, '_', '-' and '.', not starting with '.': a name never reaches outside the folder.
bool IsSoundName(std::string_view name);

// For `fizz validate`: a file of the sounds folder must be a .wav file the game can read.
int ValidateSoundFile(const std::filesystem::path& file, const std::string& relPath, std::ostream& errors);

}  // namespace engine
