/*
 * Cuts a scene's name out of its path: the text after the last slash or backslash, up to its last
 * dot.
 */
#include "flow/SceneReference.h"

std::string SceneReference::SceneName() const {
    std::size_t slash = scenePath.find_last_of("/\\");
    std::string file = slash == std::string::npos ? scenePath : scenePath.substr(slash + 1);
    std::size_t dot = file.rfind('.');
    // A dot in first place is no extension: ".json" stays whole.
    return dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
}

void SceneReference::OnBeforeSerialize() {}

void SceneReference::OnAfterDeserialize() {}
