#pragma once

class EditorApp;

// The editor's GUI, drawn in the GUI pass over the running level: the panel of the level's fields
// on the left, the outlines, handles and screen-shape frames over the view. Keeps no state of its
// own: every value is read from the document each frame.
void DrawEditor(EditorApp& app);

// The panel alone, and the view's overlay alone.
void DrawEditorPanel(EditorApp& app);
void DrawEditorViewport(EditorApp& app);
