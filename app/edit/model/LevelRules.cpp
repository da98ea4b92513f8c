/*
 * Checks a level against fixed rules and collects a line of text for what breaks them, instead of
 * stopping at the first fault. LevelProblems lays the entry over the defaults, wraps the result in
 * a Checker and hands that to one function per part of the level; they all append to the same
 * list, so its order is the order of the calls. SaveIfValid runs this over the changed levels and
 * saves when the list stays empty.
 */
#include "app/edit/model/LevelRules.h"

#include <algorithm>
#include <cmath>

namespace {

using Json = LevelDocument::Json;

// A load holds at most this many bodies; the pieces must leave room for the cup and the tube.
constexpr int kMostPieces = 480;

// Looks fields up by JSON pointer and writes the problems down. It keeps references to both the
// level and the list, so they must outlive it.
class Checker {
public:
    Checker(const Json& level, std::vector<std::string>& problems) : level_(level), problems_(problems) {}

    // Null when the path leads nowhere, also when it runs through a number or past a list's end,
    // so callers can ask for deep paths without checking the levels above. The pointer is into the
    // level itself.
    const Json* At(const std::string& path) const {
        const Json::json_pointer p(path);
        return level_.contains(p) ? &level_[p] : nullptr;
    }
    // Drops the leading slash: "/cup/inner/0" is reported as "cup/inner/0: ...". The path must
    // therefore not be empty.
    void Fail(const std::string& path, const std::string& why) { problems_.push_back(path.substr(1) + ": " + why); }
    static std::string Shown(const Json& v) { return v.dump(); }

    // A finite number within [low, high] (exclusive ends where asked); false after naming the fault.
    bool Number(const std::string& path, double low, double high, bool lowOpen = false, bool optional = false) {
        // `optional` only silences the report: a missing field still gives false, so a true result
        // means the value is there and can be read as a number.
        const Json* v = At(path);
        if (!v) {
            if (!optional) Fail(path, "missing");
            return false;
        }
        // NaN has to be stopped here, since both comparisons of the range test below are false for
        // it.
        if (!v->is_number() || !std::isfinite(v->get<double>())) {
            Fail(path, "must be a number, is " + Shown(*v));
            return false;
        }
        const double x = v->get<double>();
        // The high end is inclusive. With `lowOpen` and the range 0 to 1, 0 is refused and 1
        // accepted, and the message shows it as (0, 1].
        if (x < low || x > high || (lowOpen && x == low)) {
            Fail(path, Shown(*v) + " is outside " + (lowOpen ? "(" : "[") + Num(low) + ", " + Num(high) + "]");
            return false;
        }
        return true;
    }
    // Both ends of the range are inclusive and apply to x and y alike. The two numbers are checked
    // separately, so each gets its own report.
    void Pair(const std::string& path, double low, double high, bool optional = false) {
        const Json* v = At(path);
        if (!v) {
            if (!optional) Fail(path, "missing");
            return;
        }
        if (!v->is_array() || v->size() != 2) return Fail(path, "must be [x, y], is " + Shown(*v));
        Number(path + "/0", low, high);
        Number(path + "/1", low, high);
    }
    // A missing flag is accepted.
    void Bool(const std::string& path) {
        if (const Json* v = At(path); v && !v->is_boolean()) Fail(path, "must be true or false, is " + Shown(*v));
    }
    static std::string Num(double x) {
        // Whole numbers print without a fraction, 480 and not 480.0; others as JSON writes them,
        // such as 0.9. The 1e15 limit keeps the cast within long long.
        return x == std::floor(x) && std::abs(x) < 1e15 ? std::to_string(static_cast<long long>(x)) : Json(x).dump();
    }

private:
    const Json& level_;
    std::vector<std::string>& problems_;
};

// Takes "#1a2B3c" but not the short form "#abc". The cast to unsigned char is needed because
// std::isxdigit is undefined for negative char values.
bool IsColour(const Json& v) {
    if (!v.is_string()) return false;
    const std::string s = v.get<std::string>();
    return s.size() == 7 && s[0] == '#' &&
           std::all_of(s.begin() + 1, s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

bool SafeName(const std::string& name) {
    return !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
    });
}

// Reads the name from the entry itself, not from the merged level, so a name in the defaults would
// not count.
void CheckName(const LevelDocument& doc, int level, std::vector<std::string>& problems) {
    const std::string name = doc.Name(level);
    // It names the level's files: nothing that could reach outside their folders.
    if (!SafeName(name))
        problems.push_back("name: '" + name + "' must be 1-64 letters, digits, '_' or '-'");
    // One problem for each other level of the same name, with its place counted from 1: index 2 is
    // reported as level 3.
    for (int i = 0; i < doc.LevelCount(); ++i)
        if (i != level && doc.Name(i) == name) problems.push_back("name: '" + name + "' is also level " + std::to_string(i + 1));
}

// Checks the groups one by one, then their sum. A faulty group does not end the loop, so the later
// ones are still reported.
void CheckGroups(const LevelDocument& doc, const Json& level, Checker& c) {
    const Json* groups = c.At("/groups");
    if (!groups || !groups->is_array() || groups->empty()) return c.Fail("/groups", "needs at least one group");
    int pieces = 0;
    for (std::size_t i = 0; i < groups->size(); ++i) {
        const std::string at = "/groups/" + std::to_string(i);
        const Json& g = (*groups)[i];
        if (!g.is_object()) {
            c.Fail(at, "must be an object, is " + Checker::Shown(g));
            continue;
        }
        // Passing Number proves the field is there and at most kMostPieces, so reading it as int
        // fits. A value of 2.5 is reported as not whole and adds 2 to the sum.
        if (c.Number(at + "/pieces", 1, kMostPieces)) {
            if (!g["pieces"].is_number_integer()) c.Fail(at + "/pieces", "must be a whole number");
            pieces += g["pieces"].get<int>();
        }
        c.Bool(at + "/dark");
        // The level's table applies unless the group names its own, which then decides alone which
        // colours are allowed.
        std::string table = level.contains("table") && level["table"].is_string() ? level["table"].get<std::string>() : "";
        if (g.contains("table")) {
            table = g["table"].is_string() ? g["table"].get<std::string>() : std::string();
            if (!doc.ColourTables().contains(table)) c.Fail(at + "/table", Checker::Shown(g["table"]) + " is no colour table");
        }
        if (g.contains("colour")) {
            const Json& colour = g["colour"];
            // An unknown table leaves no colours to match, so a group with both a bad table and a
            // colour gets two problems. The match is exact, including upper and lower case.
            const Json* colours = doc.ColourTables().contains(table) ? &doc.ColourTables()[table] : nullptr;
            if (!colours || std::find(colours->begin(), colours->end(), colour) == colours->end())
                c.Fail(at + "/colour", Checker::Shown(colour) + " is not in the table " + table);
        }
    }
    // Groups of 300 and 200 each pass their own range, but their 500 together are too many.
    if (pieces > kMostPieces)
        c.Fail("/groups", std::to_string(pieces) + " pieces in all, over the " + std::to_string(kMostPieces) +
                              " a level can hold");
}

void CheckStars(Checker& c) {
    const Json* stars = c.At("/balance/stars");
    if (!stars || !stars->is_array() || stars->size() != 3)
        return c.Fail("/balance/stars", "must be three fill fractions");
    bool numbers = true;
    // Number stands first in the &&, so the remaining stars are still checked after one has
    // failed.
    for (int i = 0; i < 3; ++i) numbers = c.Number("/balance/stars/" + std::to_string(i), 0, 1, true) && numbers;
    // Compared only once all three are known to be numbers, as get<double> throws on other types.
    // Equal neighbours fail too: [0.5, 0.5, 0.9] does not rise.
    if (numbers && !((*stars)[0].get<double>() < (*stars)[1].get<double>() &&
                     (*stars)[1].get<double>() < (*stars)[2].get<double>()))
        c.Fail("/balance/stars", Checker::Shown(*stars) + " must rise from the first star to the third");
}

void CheckCup(Checker& c) {
    c.Pair("/cup/position", -50, 50);
    const Json* inner = c.At("/cup/inner");
    // Not done with Pair, as width and height have different lower limits.
    if (!inner || !inner->is_array() || inner->size() != 2) {
        c.Fail("/cup/inner", "must be [width, height]");
    } else {
        c.Number("/cup/inner/0", 0.9, 20);
        c.Number("/cup/inner/1", 1.2, 20);
    }
    // The tint and the final colour may be left out; the reactions below may not.
    const Json* tint = c.At("/cup/tint");
    if (tint && (!tint->is_array() || tint->size() != 3)) c.Fail("/cup/tint", "must be three weights r, g, b");
    else if (tint)
        for (int i = 0; i < 3; ++i) c.Number("/cup/tint/" + std::to_string(i), 0, 1);
    if (const Json* f = c.At("/cup/finalColour"); f && !IsColour(*f))
        c.Fail("/cup/finalColour", Checker::Shown(*f) + " is no #RRGGBB colour");
    const Json* reactions = c.At("/cup/reactions");
    if (!reactions || !reactions->is_array() || reactions->empty())
        return c.Fail("/cup/reactions", "needs at least one reaction");
    // The string test comes first because get<std::string> throws on other types. The message
    // spells the names out, so a change to ReactionNames needs one here too.
    for (const Json& r : *reactions)
        if (!r.is_string() || std::find(ReactionNames().begin(), ReactionNames().end(), r.get<std::string>()) ==
                                  ReactionNames().end())
            c.Fail("/cup/reactions", Checker::Shown(r) + " is no reaction (Rise, Burst, Fizz, Overflow)");
}

void CheckTube(Checker& c) {
    c.Pair("/tube/position", -50, 50);
    c.Pair("/tube/start", -50, 50);
    c.Pair("/tube/end", -50, 50);
    c.Number("/tube/inner/0", 0, 10, true);
    c.Number("/tube/inner/1", 0, 20, true);
    c.Number("/tube/wall", 0, 1, true);
    c.Number("/tube/introTime", 0, 30, true);
    // Remembered because the maxTilt test compares against the angle and needs it to be a valid
    // number.
    const bool angle = c.Number("/tube/angle", -180, 180);
    // An absent maxTilt skips the block. It stands before `angle` so that its own range is checked
    // even when the angle is faulty.
    if (c.Number("/tube/maxTilt", 0, 180, true, true) && angle) {
        const double tilt = c.At("/tube/maxTilt")->get<double>(), a = c.At("/tube/angle")->get<double>();
        // Number lets its high end through, so exactly 180 is caught here. With an angle of -60, a
        // maxTilt of 45 fails and 60 passes.
        if (tilt >= 180) c.Fail("/tube/maxTilt", "must stay below 180");
        else if (tilt < std::abs(a))
            c.Fail("/tube/maxTilt", Checker::Shown(*c.At("/tube/maxTilt")) + " is less than the arrival angle " +
                                        Checker::Shown(*c.At("/tube/angle")));
    }
}

void CheckSplash(Checker& c) {
    c.Bool("/splash/rim");
    c.Bool("/splash/floor");
    // Once there is a stand its height is required, while width and x may be left out.
    if (c.At("/splash/stand")) {
        c.Number("/splash/stand/height", 0, 20, true);
        c.Number("/splash/stand/width", 0, 50, true, true);
        c.Number("/splash/stand/x", -50, 50, false, true);
    }
    const Json* ledges = c.At("/splash/ledges");
    if (!ledges) return;
    if (!ledges->is_array()) return c.Fail("/splash/ledges", "must be a list");
    // An element that is no object needs no test of its own: its position and width are reported
    // as missing.
    for (std::size_t i = 0; i < ledges->size(); ++i) {
        const std::string at = "/splash/ledges/" + std::to_string(i);
        c.Pair(at + "/position", -50, 50);
        c.Number(at + "/width", 0, 50, true);
    }
}

}  // namespace

// Returns the same list on each call, which lets callers take begin and end from separate calls.
const std::vector<std::string>& ReactionNames() {
    static const std::vector<std::string> names{"Rise", "Burst", "Fizz", "Overflow"};
    return names;
}

std::vector<std::string> SaveIfValid(LevelDocument& document, const std::filesystem::path& file) {
    std::vector<std::string> problems;
    for (int i = 0; i < document.LevelCount(); ++i) {
        // Faults in a level left as it was read do not block saving the others.
        if (!document.LevelChanged(i)) continue;
        for (const std::string& p : LevelProblems(document, i)) problems.push_back(document.Name(i) + " " + p);
    }
    if (problems.empty()) document.Save(file);
    return problems;
}

// Throws std::out_of_range when there is no such level.
std::vector<std::string> LevelProblems(const LevelDocument& document, int level) {
    std::vector<std::string> problems;
    CheckName(document, level, problems);
    // Kept in a local because the Checker refers to it. Faults that come from the defaults are
    // reported for the level as well.
    const Json merged = document.Merged(level);
    Checker c(merged, problems);
    if (const Json* bg = c.At("/background"); !bg || !IsColour(*bg))
        c.Fail("/background", (bg ? Checker::Shown(*bg) : std::string("missing")) + " is no #RRGGBB colour");
    // The order of the tests matters: presence, then type, then the lookup, which needs a string.
    if (const Json* t = c.At("/table"); !t || !t->is_string() || !document.ColourTables().contains(t->get<std::string>()))
        c.Fail("/table", (t ? Checker::Shown(*t) : std::string("missing")) + " is no colour table");
    CheckGroups(document, merged, c);
    c.Number("/piece/radius", 0, 1, true);
    c.Number("/piece/look", 0, 2, true);
    CheckTube(c);
    CheckCup(c);
    // Zero is refused but a fraction is not, as nothing here asks for a whole number.
    c.Number("/balance/minPerGroup", 0, kMostPieces, true);
    CheckStars(c);
    c.Number("/balance/tappingDecrease", 0, 1, true);
    CheckSplash(c);
    c.Number("/camera/pitch", 0, 89);
    c.Number("/camera/size", 0, 100, true);
    c.Pair("/camera/centre", -50, 50);
    return problems;
}
