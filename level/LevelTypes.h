#pragma once

// Registers the level's components and data assets with their authored fields.
void RegisterLevelTypes();
