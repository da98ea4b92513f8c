/*
 * Turns a JSON text into a tree and a list of level entries, and the list back into text. The tree
 * stays as read while edits go to the list, so comparing the two shows which levels changed.
 * Loading ends in FromText, which refuses a text without the parts the accessors index unchecked.
 * Saving writes the text and reads it back through FromText, which makes the saved state the new
 * base for comparison.
 */
#include "app/edit/model/LevelDocument.h"

#include <algorithm>

#include "engine/core/TextFile.h"

namespace {

using Json = LevelDocument::Json;

// The n of "Level<n>", or 0 for a name of another form: "Level12" gives 12, "Level" and "Level1b"
// give 0. More than six digits also give 0, which keeps std::stoi within int.
int NumberIn(const std::string& name) {
    if (name.rfind("Level", 0) != 0 || name.size() == 5) return 0;
    const std::string digits = name.substr(5);
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return 0;
    return digits.size() > 6 ? 0 : std::stoi(digits);
}

}  // namespace

// Recurses only where both sides hold an object. Base {"a":{"x":1,"y":2}} under entry
// {"a":{"y":3}} gives {"a":{"x":1,"y":3}}, while a list or a null in the entry replaces the base
// value whole.
Json MergeOver(const Json& base, const Json& entry) {
    Json out = base;
    for (const auto& [key, value] : entry.items()) {
        if (value.is_object() && out.contains(key) && out[key].is_object())
            out[key] = MergeOver(out[key], value);
        else
            out[key] = value;
    }
    return out;
}

LevelDocument LevelDocument::Load(const std::filesystem::path& file) {
    std::string error;
    auto text = engine::ReadFile(file, engine::FileLimits::kJson, error);
    if (!text) throw DocumentError(error);
    return FromText(std::move(*text), file.string());
}

LevelDocument LevelDocument::FromText(std::string text, std::string fileName) {
    LevelDocument doc;
    doc.fileName_ = std::move(fileName);
    try {
        doc.root_ = Json::parse(text);
    } catch (const Json::parse_error& e) {
        throw DocumentError(doc.fileName_ + ": not JSON: " + e.what());
    }
    // A root that is no object is reported as if the key were missing, so the lookup below runs on
    // an object that has the key.
    auto need = [&](const char* key, bool object) {
        const Json* v = doc.root_.is_object() && doc.root_.contains(key) ? &doc.root_[key] : nullptr;
        if (!v || (object ? !v->is_object() : !v->is_array()))
            throw DocumentError(doc.fileName_ + ": \"" + key + "\" must be " + (object ? "an object" : "a list"));
    };
    need("defaults", true);
    need("colourTables", true);
    need("levels", false);
    std::size_t i = 0;
    for (const Json& level : doc.root_["levels"]) {
        if (!level.is_object() || !level.contains("name") || !level["name"].is_string())
            throw DocumentError(doc.fileName_ + ": levels[" + std::to_string(i) + "] has no \"name\"");
        // The origin is the index in the text's list. It travels with the entry, so inserting or
        // removing levels leaves the comparison in LevelChanged valid.
        doc.levels_.push_back({i++, level});
    }
    try {
        DescriptionsLayout::Scan(text);
    } catch (const DescriptionsLayout::LayoutError& e) {
        throw DocumentError(doc.fileName_ + ": " + e.what());
    }
    // Moved last, as the parse and the scan above still read it.
    doc.text_ = std::move(text);
    return doc;
}

std::vector<std::string> LevelDocument::TableNames() const {
    std::vector<std::string> names;
    for (const auto& [name, colours] : ColourTables().items()) names.push_back(name);
    return names;
}

std::optional<int> LevelDocument::Find(std::string_view name) const {
    for (int i = 0; i < LevelCount(); ++i)
        if (Name(i) == name) return i;
    return std::nullopt;
}

std::string LevelDocument::Name(int level) const {
    const Json& entry = Level(level);
    return entry.contains("name") && entry["name"].is_string() ? entry["name"].get<std::string>() : std::string();
}

Json LevelDocument::Merged(int level) const { return MergeOver(Defaults(), Level(level)); }

// Names NumberIn counts as 0 can still clash: after "Level999999" the first try is "Level1000000",
// which may exist, so Find has the last word.
std::string LevelDocument::FreshName() const {
    int highest = 0;
    for (int i = 0; i < LevelCount(); ++i) highest = std::max(highest, NumberIn(Name(i)));
    for (int n = highest + 1;; ++n)
        if (!Find("Level" + std::to_string(n))) return "Level" + std::to_string(n);
}

// Compares by value, so an edit that is taken back makes the level unchanged again.
bool LevelDocument::LevelChanged(int level) const {
    const auto& entry = levels_.at(static_cast<std::size_t>(level));
    return !entry.origin || root_["levels"][*entry.origin] != entry.value;
}

void LevelDocument::ReplaceLevel(int level, Json entry) {
    levels_.at(static_cast<std::size_t>(level)).value = std::move(entry);
}

// A position outside the list is pulled to its nearer end. Without an origin the entry counts as
// changed until it is saved.
void LevelDocument::InsertLevel(int at, Json entry) {
    at = std::clamp(at, 0, LevelCount());
    levels_.insert(levels_.begin() + at, DescriptionsLayout::Entry{std::nullopt, std::move(entry)});
}

void LevelDocument::RemoveLevel(int level) { levels_.erase(levels_.begin() + level); }

std::string LevelDocument::Text() const { return DescriptionsLayout::WriteLevels(text_, levels_); }

// A failed write throws before the document is touched, so the edits stay. The file name used in
// messages stays the old one even when `file` is another.
void LevelDocument::Save(const std::filesystem::path& file) {
    const std::string text = Text();
    std::string error;
    if (!engine::WriteFileAtomically(file, text, error)) throw DocumentError(error);
    // The written text is the layout the next save keeps.
    *this = FromText(text, fileName_);
}
