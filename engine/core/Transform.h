#pragma once
// Transform, with Component and SceneObject complete.
#include "engine/core/SceneObject.h"
