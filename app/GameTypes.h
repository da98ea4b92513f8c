#pragma once

// Registers every authored type of the platform and the game, once per process.
void RegisterAllTypes();
