/*
 * Copies the flag to the image's object on every update.
 */
#include "ui/RadialDisplay.h"

#include "engine/core/SceneObject.h"

void RadialDisplay::Update() {
    if (engine::Image* img = _onImage.Get()) img->sceneObject().SetActive(on);
}
