#pragma once
#include <optional>
#include <string>
#include <vector>

#include "app/edit/model/LevelDocument.h"

// Every change the editor makes to a document, undoable and redoable. A field set to what the
// defaults already say leaves the entry (the file lists only what differs); a field the entry
// already had keeps its place among the others, a new one goes last.
class EditHistory {
public:
    using Json = LevelDocument::Json;

    explicit EditHistory(LevelDocument& document) : document_(document) {}

    // Sets the field at `path` ("/cup/position", "/groups/1/pieces") of a level. With `continues`,
    // a change of the same field that directly follows this one joins its step (a drag is one
    // step, however many frames it takes). False when nothing changed.
    bool Set(int level, const std::string& path, const Json& value, bool continues = false);
    // Removes the field at `path` (an element of a list, or a field back to its default).
    bool Remove(int level, const std::string& path);
    // A new level entry at `at` in the list (0 first, LevelCount() last).
    void Insert(int at, Json entry);

    bool Undo();
    bool Redo();
    bool CanUndo() const { return done_ > 0; }
    bool CanRedo() const { return done_ < steps_.size(); }
    // Rises with every change, undo and redo: what shows the document compares it.
    int Revision() const { return revision_; }
    // The level the last change, undo or redo touched.
    std::optional<int> LastLevel() const { return lastLevel_; }

private:
    struct Step {
        enum class Kind { Replace, Insert } kind;
        int level;
        Json before, after;  // the entry (Insert: before is unused)
        std::string path;    // what a continued drag must match
    };
    void Push(Step step, bool continues);
    void Apply(const Step& step, bool forward);

    LevelDocument& document_;
    std::vector<Step> steps_;
    std::size_t done_ = 0;
    int revision_ = 0;
    std::optional<int> lastLevel_;
    bool lastWasChange_ = false;  // an undo or redo ends a drag's step
};

// The entry with the field at `path` set, the objects on its way made as needed; a value the
// defaults say already is left out (with the objects it leaves empty). Throws DocumentError for a path that does
// not fit the entry (a list index past its end).
LevelDocument::Json WithField(const LevelDocument::Json& entry, const LevelDocument::Json& defaults,
                              const std::string& path, const LevelDocument::Json& value);
