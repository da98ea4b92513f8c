#include "flow/SceneReference.h"

void SceneReference::OnBeforeSerialize() {}

void SceneReference::OnAfterDeserialize() {}
