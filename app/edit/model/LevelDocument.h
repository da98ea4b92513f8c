#pragma once
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/edit/model/DescriptionsLayout.h"

// A descriptions file that cannot be edited: the message names the file and what is wrong.
class DocumentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The level descriptions (levels/descriptions.json) being edited: the defaults, the colour tables
// and the levels, each level holding only what differs from the defaults. Edits replace whole
// level entries (EditHistory makes them); the text written back keeps the file's layout.
class LevelDocument {
public:
    using Json = nlohmann::ordered_json;

    // Throws DocumentError.
    static LevelDocument Load(const std::filesystem::path& file);
    static LevelDocument FromText(std::string text, std::string fileName);

    const std::string& FileName() const { return fileName_; }
    const Json& Defaults() const { return root_["defaults"]; }
    const Json& ColourTables() const { return root_["colourTables"]; }
    std::vector<std::string> TableNames() const;

    int LevelCount() const { return static_cast<int>(levels_.size()); }
    std::optional<int> Find(std::string_view name) const;
    std::string Name(int level) const;
    // The entry as written: only what differs from the defaults.
    const Json& Level(int level) const { return levels_.at(static_cast<std::size_t>(level)).value; }
    // The defaults with the entry laid over them, as the generator reads it (objects merge key by
    // key, anything else replaces).
    Json Merged(int level) const;
    // A name no level has yet: "Level<n>" with the lowest n above the list's.
    std::string FreshName() const;

    // Whether the level is new or its entry differs from the one read.
    bool LevelChanged(int level) const;

    void ReplaceLevel(int level, Json entry);
    void InsertLevel(int at, Json entry);
    void RemoveLevel(int level);

    // The file as it would be written now, and whether it differs from the file read.
    std::string Text() const;
    bool Modified() const { return Text() != text_; }
    // Writes Text() in place of the file (whole or not at all); what is written becomes the text
    // the next save starts from. Throws DocumentError.
    void Save(const std::filesystem::path& file);

private:
    std::string fileName_;
    std::string text_;  // as read or last saved
    Json root_;
    std::vector<DescriptionsLayout::Entry> levels_;
};

// The defaults with `entry` laid over them, key by key for objects.
LevelDocument::Json MergeOver(const LevelDocument::Json& base, const LevelDocument::Json& entry);
