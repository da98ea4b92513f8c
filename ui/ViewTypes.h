#pragma once

// Registers the views, the view registry and the progress bars with their authored fields, and the
// methods authored events may call on them (a HUD's ShowHint, a view's Show and Hide, ...).
void RegisterViewTypes();
