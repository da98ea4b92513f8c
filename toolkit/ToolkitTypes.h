#pragma once

// Registers the toolkit's authored types: key-press events, the pointer-down button, contact
// forwarding, particle clean-up, and the key codes they name.
void RegisterToolkitTypes();
