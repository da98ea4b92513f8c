#pragma once
// Component, with SceneObject and Transform complete: a component's code reaches both.
#include "engine/core/SceneObject.h"
