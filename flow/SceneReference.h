#pragma once
#include <string>

// Names a scene by the path of its file ("scenes/Level1.json"); the level list is made of these.
class SceneReference {
public:
    std::string scenePath;  // authored

    const std::string& ScenePath() const { return scenePath; }
    void SetScenePath(std::string path) { scenePath = std::move(path); }

    operator std::string() const { return scenePath; }  // NOLINT: converts to text like a plain path

    // The scene's name: the file name without its folders and extension ("Level1").
    std::string SceneName() const;

    // Serialisation hooks of the platform; nothing to fix up either way.
    void OnBeforeSerialize();
    void OnAfterDeserialize();
};
