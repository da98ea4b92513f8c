/*
 * Keeps one map entry per sound name, holding either the loaded sound or null for a name that
 * failed. Find fills the entries on demand and hands out raw pointers, LoadAll calls it for a
 * whole folder, and Reload swaps an entry without freeing what it held. ValidateSoundFile applies
 * the same name rule and loader without a bank.
 */
#include "engine/audio/SoundBank.h"

#include <algorithm>
#include <vector>

#include "engine/audio/AudioException.h"
#include "engine/core/Log.h"

namespace engine {

bool IsSoundName(std::string_view name) {
    if (name.empty() || name.size() > 128 || name.front() == '.') return false;
    // Plain ASCII ranges do not depend on the locale. Slashes, backslashes and colons fail here,
    // so a name cannot add a folder or a drive to the path FileOf builds.
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-' || c == '.';
    });
}

SoundBank::SoundBank(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::filesystem::path SoundBank::FileOf(std::string_view name) const {
    return folder_ / (std::string(name) + ".wav");
}

const Sound* SoundBank::Find(std::string_view name) {
    if (auto it = sounds_.find(name); it != sounds_.end()) return it->second.get();
    std::unique_ptr<const Sound> sound;
    if (!IsSoundName(name)) {
        Log::Error("Audio: \"" + std::string(name) +
                   "\" is not a sound name (letters, digits, '_', '-', '.')");
    } else {
        try {
            sound = std::make_unique<const Sound>(Sound::LoadWav(FileOf(name), std::string(name)));
        } catch (const std::exception& e) {
            Log::Error("Audio: cannot play \"" + std::string(name) + "\": " + e.what());
        }
    }
    // Taken before the move below empties `sound`. A failure is stored as null too, so later calls
    // return at the lookup without touching the disk or logging again.
    const Sound* found = sound.get();
    sounds_.emplace(std::string(name), std::move(sound));
    return found;
}

SoundBank::ReloadStatus SoundBank::Reload(std::string_view name, std::string& error) {
    auto it = sounds_.find(name);
    if (it == sounds_.end()) return ReloadStatus::Unused;  // the first play reads it as it is
    // Loaded in full before the entry is touched, so a failure leaves the current sound in place.
    std::unique_ptr<const Sound> sound;
    try {
        sound = std::make_unique<const Sound>(Sound::LoadWav(FileOf(name), std::string(name)));
    } catch (const std::exception& e) {
        error = e.what();
        return ReloadStatus::Failed;
    }
    const Sound* old = it->second.get();
    // The four-iterator form also compares lengths. An entry that had failed has no old sound and
    // always counts as reloaded.
    if (old && old->SampleRate() == sound->SampleRate() &&
        std::equal(old->Samples().begin(), old->Samples().end(), sound->Samples().begin(), sound->Samples().end()))
        return ReloadStatus::Unchanged;
    // Pointers from Find may still be in use, so the old sound moves here and stays until the bank
    // is destroyed; each changed reload adds to the memory held.
    if (it->second) replaced_.push_back(std::move(it->second));
    it->second = std::move(sound);
    return ReloadStatus::Reloaded;
}

void SoundBank::LoadAll() {
    std::error_code ec;
    std::vector<std::string> names;
    // The error code keeps a missing or unreadable folder from throwing: the loop ends and the
    // names found so far are loaded.
    for (std::filesystem::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() == ".wav") names.push_back(it->path().stem().string());
    }
    // Directory order is unspecified; sorting gives the same load and log order on each run.
    std::sort(names.begin(), names.end());
    for (const auto& name : names) Find(name);
}

int ValidateSoundFile(const std::filesystem::path& file, const std::string& relPath, std::ostream& errors) {
    // Looks only at the direct parent: "sounds/ui/Drop.wav" has the parent "ui" and is refused.
    if (std::filesystem::path(relPath).parent_path().filename() != "sounds") {
        errors << relPath << ": sounds are played by file name, so sound files sit directly in sounds/\n";
        return 1;
    }
    if (file.extension() != ".wav") {
        errors << relPath << ": only .wav files are sounds; this one would never be played\n";
        return 1;
    }
    if (!IsSoundName(file.stem().string())) {
        errors << relPath << ": a sound's name has only letters, digits, '_', '-' and '.'\n";
        return 1;
    }
    try {
        // The sound is thrown away; loading it without an exception is the test.
        Sound::LoadWav(file, file.stem().string());
        return 0;
    } catch (const std::exception& e) {
        errors << relPath << ": " << e.what() << "\n";
        return 1;
    }
}

}  // namespace engine
