/*
 * Changes the document in steps that can be undone and redone. Set and Remove build a whole new
 * level entry beside the old one, Insert carries a new entry, and Push records the step and runs
 * it through Apply, which also serves Undo and Redo. The first done_ elements of steps_ are in
 * effect; those after them wait for Redo. WithField works on a copy of the entry and takes a field
 * out when its value is the default.
 */
#include "app/edit/model/EditHistory.h"

#include <algorithm>

namespace {

using Json = LevelDocument::Json;
using Pointer = Json::json_pointer;

Pointer PointerOf(const std::string& path) {
    try {
        return Pointer(path);
    } catch (const Json::exception& e) {
        throw DocumentError("the field path '" + path + "' is not one: " + e.what());
    }
}

// Drops `at` and the objects above it that it leaves empty (never the entry itself).
void Erase(Json& entry, Pointer at) {
    // Climbs while the removal leaves an empty object: taking /a/b from {"a": {"b": 1}, "c": 2}
    // leaves {"c": 2}. A list stays even when emptied.
    while (!at.empty() && entry.contains(at)) {
        const std::string last = at.back();
        Pointer parent = at.parent_pointer();
        Json& holder = entry[parent];
        if (holder.is_array()) {
            const std::size_t index = std::stoul(last);
            if (index < holder.size()) holder.erase(index);
        } else {
            holder.erase(last);
        }
        if (parent.empty() || !holder.is_object() || !holder.empty()) return;
        at = parent;
    }
}

std::vector<std::string> Tokens(Pointer at) {
    std::vector<std::string> tokens;
    for (; !at.empty(); at.pop_back()) tokens.insert(tokens.begin(), at.back());
    return tokens;
}

// `value` without the members the defaults say already (an object written whole keeps only what differs).
Json Differing(const Json& value, const Json& defaults) {
    // Lists and plain values are kept whole; objects are compared member by member.
    if (!value.is_object() || !defaults.is_object()) return value;
    Json out = Json::object();
    for (const auto& [key, member] : value.items()) {
        if (!defaults.contains(key)) {
            out[key] = member;
        } else if (member != defaults[key]) {
            Json inner = Differing(member, defaults[key]);
            // Against a default of {"c": 2, "d": 3}, the member {"c": 2} differs by leaving d out;
            // its difference is empty and is not stored.
            if (!(inner.is_object() && inner.empty() && member.is_object())) out[key] = std::move(inner);
        }
    }
    return out;
}

}  // namespace

Json WithField(const Json& entry, const Json& defaults, const std::string& path, const Json& given) {
    const Pointer at = PointerOf(path);
    Json out = entry;
    const Json value = defaults.contains(at) ? Differing(given, defaults[at]) : given;
    if (defaults.contains(at) && (defaults[at] == given || (value.is_object() && value.empty()))) {
        Erase(out, at);
        return out;
    }
    // A list on the way must hold the element already, or the field is the one just past its end.
    try {
        Pointer walk;
        const std::vector<std::string> tokens = Tokens(at);
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            const std::string& token = tokens[i];
            // `walk` points at the container that `token` indexes. In a list of 2, a last token of
            // 2 or "-" appends, while 3, or 2 with more tokens after it, throws.
            if (out.contains(walk) && out[walk].is_array()) {
                const bool last = i + 1 == tokens.size();
                const std::size_t size = out[walk].size();
                if (token != "-" && (token.empty() || token.find_first_not_of("0123456789") != std::string::npos))
                    throw DocumentError("the field '" + path + "' has '" + token + "' for a list index");
                const std::size_t index = token == "-" ? size : std::stoul(token);
                if (index > size || (index == size && !last))
                    throw DocumentError("the field '" + path + "' is past the end of its list of " + std::to_string(size));
            }
            walk /= token;
        }
        Pointer parent = at.parent_pointer();
        if (out.contains(parent) && out[parent].is_array()) {
            const std::string& last = at.back();
            if (last == "-" || std::stoul(last) == out[parent].size()) {
                out[parent].push_back(value);
                return out;
            }
        }
        // Objects missing on the way are created by this assignment; a plain value in the way
        // throws and is reported as a DocumentError.
        out[at] = value;
    } catch (const Json::exception& e) {
        throw DocumentError("the field '" + path + "' does not fit the level: " + e.what());
    } catch (const std::out_of_range&) {
        throw DocumentError("the field '" + path + "' has a list index too large");
    }
    return out;
}

bool EditHistory::Set(int level, const std::string& path, const Json& value, bool continues) {
    const Json& before = document_.Level(level);
    Json after = WithField(before, document_.Defaults(), path, value);
    // A change without effect records no step, so an undo does not stop on it.
    if (after == before) return false;
    Push(Step{Step::Kind::Replace, level, before, std::move(after), path}, continues);
    return true;
}

bool EditHistory::Remove(int level, const std::string& path) {
    const Json& before = document_.Level(level);
    const Pointer at = PointerOf(path);
    if (!before.contains(at) || at.empty()) return false;
    Json after = before;
    Erase(after, at);
    // The empty path keeps a later Set from merging into this step.
    Push(Step{Step::Kind::Replace, level, before, std::move(after), {}}, false);
    return true;
}

void EditHistory::Insert(int at, Json entry) {
    // LevelCount() itself is allowed and puts the entry last.
    at = std::clamp(at, 0, document_.LevelCount());
    Push(Step{Step::Kind::Insert, at, {}, std::move(entry), {}}, false);
}

void EditHistory::Push(Step step, bool continues) {
    steps_.resize(done_);  // a change after undos drops what could have been redone
    // After an undo or redo there is no step to merge into, so the next change starts its own.
    Step* last = steps_.empty() || !lastWasChange_ ? nullptr : &steps_.back();
    lastWasChange_ = true;
    if (continues && last && last->kind == Step::Kind::Replace && step.kind == Step::Kind::Replace &&
        last->level == step.level && !step.path.empty() && last->path == step.path) {
        // Merging keeps the first `before`: x going from 1 to 2 to 3 is one step from 1 to 3, and
        // one undo returns to 1.
        last->after = std::move(step.after);
        Apply(*last, true);
        return;
    }
    steps_.push_back(std::move(step));
    ++done_;
    Apply(steps_.back(), true);
}

void EditHistory::Apply(const Step& step, bool forward) {
    if (step.kind == Step::Kind::Insert) {
        if (forward) document_.InsertLevel(step.level, step.after);
        else document_.RemoveLevel(step.level);
    } else {
        document_.ReplaceLevel(step.level, forward ? step.after : step.before);
    }
    ++revision_;
    // Undoing an insert can leave its index past the end: with the last of 3 levels taken out
    // again, index 2 becomes 1.
    lastLevel_ = step.kind == Step::Kind::Insert && !forward ? std::min(step.level, document_.LevelCount() - 1)
                                                              : step.level;
}

bool EditHistory::Undo() {
    if (!CanUndo()) return false;
    lastWasChange_ = false;
    // Steps back first, so done_ indexes the step being undone, which stays in steps_. Redo
    // mirrors this by reading the step and then moving forward.
    Apply(steps_[--done_], false);
    return true;
}

bool EditHistory::Redo() {
    if (!CanRedo()) return false;
    lastWasChange_ = false;
    Apply(steps_[done_++], true);
    return true;
}
