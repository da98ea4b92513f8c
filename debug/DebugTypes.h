#pragma once

// Registers HUDFPS, FPSDisplay and ShowOnButton with their authored fields. Needs the toolkit's
// KeyCode enumeration and the engine's render types (the Rect record) registered too.
void RegisterDebugTypes();
