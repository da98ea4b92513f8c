#pragma once

// Registers the game's render features (the liquid renderer) with their authored fields.
void RegisterRenderFeatureTypes();
