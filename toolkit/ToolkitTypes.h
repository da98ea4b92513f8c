#pragma once

// Registers the toolkit's authored types: key-press events, the pointer-down button, contact
// forwarding, particle clean-up, finger gestures, the object pool, and the key codes they name.
void RegisterToolkitTypes();
