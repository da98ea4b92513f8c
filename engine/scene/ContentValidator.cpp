/*
 * Loads a content folder in a runtime of its own, prints the faults it finds as lines of text and
 * returns how many there were. Run goes through project.json, then scenes, templates, assets and
 * resources, then the folders with a registered validator. The built-in checks share one load
 * session, whose error list grows as files are checked, so the checks of templates, assets and
 * resources report just what was added since they began. What loads is created without going live
 * and has OnValidate run on it, with the log captured so that logged errors become report lines
 * too.
 */
#include "engine/scene/ContentValidator.h"

#include <algorithm>
#include <map>
#include <set>
#include <system_error>
#include <vector>

#include "engine/core/ContentService.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/Content.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/scene/detail/Definitions.h"
#include "engine/scene/detail/Project.h"
#include "engine/scene/detail/SceneFiles.h"

namespace engine {

namespace {

// The map is built at the first call, so a validator can be registered during static
// initialisation, whatever order the source files are initialised in. Being ordered, it also makes
// Run take the folders by name, which keeps the report stable.
std::map<std::string, ContentFileValidator>& Validators() {
    static std::map<std::string, ContentFileValidator> validators;
    return validators;
}

// Climbs from the object to its root and puts each parent's name in front, so a Barrel under
// Turret under Ship gives "Ship/Turret/Barrel".
std::string ObjectPath(const SceneObject* o) {
    std::string path = o->Name();
    for (const SceneObject* p = o->Parent(); p; p = p->Parent()) path = p->Name() + "/" + path;
    return path;
}

class Validation {
public:
    Validation(const std::filesystem::path& root, std::ostream& out, ValidatedSceneHook afterScene)
        : root_(root), out_(out), afterScene_(std::move(afterScene)) {
        runtime_.Content().SetRoot(root);
    }

    int Run() {
        Project();
        for (const auto& rel : Files("scenes", false)) Scene(rel);
        for (const auto& rel : Files("templates", false)) Template(rel, false);
        for (const auto& rel : Files("assets", false)) Asset(rel, false);
        for (const auto& rel : Files("resources", false)) Resource(rel);
        for (const auto& [folder, validator] : Validators()) {
            for (const auto& rel : Files(folder, true)) {
                try {
                    // A registered validator writes its lines straight to the stream and returns
                    // their number. They bypass Report, so a repeated line is neither dropped nor
                    // counted apart here.
                    count_ += validator(root_ / rel, rel, out_);
                } catch (const std::exception& e) {
                    Report(rel + ": validation failed: " + e.what());
                }
            }
        }
        return count_;
    }

private:
    // Content-relative paths of the files under a folder (.json ones unless `anyExtension`), sorted
    // for a stable report. Links are followed, as the game follows them; what cannot be looked at
    // (a loop of links, a folder that may not be searched, a name too long) is reported.
    std::vector<std::string> Files(const std::string& folder, bool anyExtension) {
        std::vector<std::string> out;
        std::error_code ec;
        const auto dir = root_ / folder;
        const auto state = std::filesystem::status(dir, ec);
        // A folder that does not exist is no error: content may do without it, and the list comes
        // back empty.
        if (ec && ec != std::errc::no_such_file_or_directory) {
            Report(folder + "/: cannot be read (" + ec.message() + ")");
            return out;
        }
        if (std::filesystem::is_directory(state)) Walk(dir, folder, 0, anyExtension, out);
        // Directory iteration gives no particular order, so the sort is what makes two runs over
        // the same files report alike.
        std::sort(out.begin(), out.end());
        return out;
    }

    // Adds the matching files under `dir` to `out`, depth first. The starting folder is depth 0,
    // so folders down to depth 16 are listed and one at depth 17 is reported instead.
    void Walk(const std::filesystem::path& dir, const std::string& rel, int depth, bool anyExtension,
              std::vector<std::string>& out) {
        // Deeper than any authored layout: a link pointing back up would otherwise never end.
        if (depth > 16) {
            Report(rel + "/: folders nested deeper than 16 levels (a link to a folder above it?)");
            return;
        }
        std::error_code ec;
        std::filesystem::directory_iterator it(dir, ec), end;
        if (ec) {
            Report(rel + "/: cannot be read (" + ec.message() + ")");
            return;
        }
        std::vector<std::pair<std::filesystem::path, std::string>> entries;
        // A failed increment turns the iterator into the end one, so the loop can also stop on an
        // error. That is why `ec` is looked at again below; the entries read until then are still
        // checked.
        for (; it != end; it.increment(ec)) {
            if (ec) break;
            entries.emplace_back(it->path(), rel + "/" + it->path().filename().string());
        }
        if (ec) Report(rel + "/: cannot be read completely (" + ec.message() + ")");
        for (const auto& [path, entryRel] : entries) {
            std::error_code sec;
            // The game's own rule: nothing outside the content folder is read, nor walked into.
            if (std::filesystem::is_symlink(std::filesystem::symlink_status(path, sec)))
                if (auto outside = ContentService::LeavesRoot(root_, path)) {
                    Report(entryRel + ": " + *outside + "; the game reads nothing outside it");
                    continue;
                }
            const auto state = std::filesystem::status(path, sec);
            if (sec) {
                // In a folder where just .json files count, an entry that cannot be looked at is
                // passed over unless it has that extension.
                const bool wanted = anyExtension || path.extension() == ".json";
                if (wanted) Report(entryRel + ": cannot be read (" + sec.message() + ")");
                continue;
            }
            if (std::filesystem::is_directory(state)) {
                Walk(path, entryRel, depth + 1, anyExtension, out);
            } else if (std::filesystem::is_regular_file(state) && (anyExtension || path.extension() == ".json")) {
                out.push_back(entryRel);
            }
        }
    }

    void Report(const std::string& line) {
        // A file checked again from another start (it was too deep the first time) finds its own
        // faults again: each is told once.
        if (!reported_.insert(line).second) return;
        out_ << line << '\n';
        ++count_;
    }
    void Report(const std::vector<std::string>& lines) {
        for (const auto& l : lines) Report(l);
    }

    // Errors logged while `f` runs (OnValidate reports through the log) become report lines.
    template <class F>
    void Capturing(const std::string& where, F&& f) {
        // The capture holds the log of the whole run, so the mark taken here separates what `f`
        // logs from earlier lines. The lines are read after the catch, so errors logged before an
        // exception are reported as well.
        std::size_t before = capture_->Lines().size();
        try {
            f();
        } catch (const std::exception& e) {
            Report(where + ": OnValidate failed: " + e.what());
        }
        const auto& lines = capture_->Lines();
        for (std::size_t i = before; i < lines.size(); ++i)
            if (lines[i].level == LogLevel::Error) Report(where + ": " + lines[i].text);
    }

    // Visits each object before its children, in authored order. The stack hands back the last
    // entry first, hence the reversed pushes: roots A and B, with C and D under A, are visited as
    // A, C, D, B.
    void ValidateObjects(const std::string& rel, const std::vector<SceneObject*>& roots) {
        std::vector<SceneObject*> stack(roots.rbegin(), roots.rend());
        while (!stack.empty()) {
            SceneObject* o = stack.back();
            stack.pop_back();
            for (std::size_t i = 0; i < o->ComponentCount(); ++i) {
                Component* c = o->ComponentAt(i);
                // A plain transform that is not a registered type is skipped. A specialised
                // transform that is registered gets its OnValidate like other components.
                if (c == &o->transform() && TypeRegistry::Global().Find(typeid(*c)) == nullptr) continue;
                std::string where = rel + ": object '" + ObjectPath(o) + "', component '" +
                                    TypeRegistry::Global().NameOf(typeid(*c)) + "'";
                Capturing(where, [c] { c->OnValidate(); });
            }
            for (std::size_t i = o->ChildCount(); i-- > 0;) stack.push_back(o->Child(i));
        }
    }

    void Project() {
        std::vector<std::string> errors;
        detail::ProjectSettings::Read(runtime_.Content(), errors);
        Report(errors);
    }

    void Scene(const std::string& rel) {
        std::filesystem::path p(rel);
        // The loader is given the bare stem, "Level1" for scenes/Level1.json, which could not tell
        // a file in a subfolder from one directly in scenes/.
        if (p.parent_path() != "scenes") {
            Report(rel + ": scenes are loaded by file name, so scene files sit directly in scenes/");
            return;
        }
        std::vector<std::string> errors;
        // The type is written with its namespace because the method named Scene hides it inside
        // this class.
        engine::Scene* scene = detail::BuildScene(runtime_, p.stem().string(), session_, &errors);
        Report(errors);
        if (!scene) return;
        ValidateObjects(rel, scene->Roots());
        if (afterScene_) {
            try {
                afterScene_(rel, scene->Roots());
            } catch (const std::exception& e) {
                Report(rel + ": " + e.what());
            }
        }
        runtime_.DestroyScene(scene);  // never live: nothing woke, nothing to tell
    }

    // Creates a template's objects in a throwaway scene. That scene is active just while they are
    // created without a parent; the exception is caught before the active scene is put back, so a
    // failed creation restores it too.
    void Objects(const std::string& rel, detail::LoadSession& session, const detail::FileDef& def) {
        engine::Scene* staging = runtime_.CreateScene("(validating " + rel + ")", false);
        engine::Scene* active = runtime_.ActiveScene();
        runtime_.SetActiveScene(staging);
        std::vector<SceneObject*> roots;
        try {
            auto objects = session.Create(def, nullptr);
            // The parser stores the root ahead of its children, so the first object is the root
            // and the walks below reach the rest from it.
            if (!objects.empty()) roots.push_back(objects.front());
        } catch (const std::exception& e) {
            Report(rel + ": creating it failed: " + e.what());
        }
        runtime_.SetActiveScene(active);
        Report(detail::PlacementErrors(rel, roots));
        ValidateObjects(rel, roots);
        runtime_.DestroyScene(staging);
    }

    // Errors the shared session collected while `f` ran: each file is checked once, and its errors
    // are reported with the load that first reached it.
    template <class F>
    auto Checking(F&& f) {
        // The session's list is never cleared here. With 3 errors before and 5 after, entries 3
        // and 4 are the ones reported.
        const std::size_t before = session_.errors.size();
        auto result = f();
        for (std::size_t i = before; i < session_.errors.size(); ++i) Report(session_.errors[i]);
        return result;
    }

    void Template(const std::string& rel, bool resource) {
        auto def = Checking([&] {
            // For a resource the kind passed has no say, since Parse picks it from the file's
            // keys. Asset() passes the same arguments, so its call is answered from the session.
            return session_.Require(rel, resource ? detail::FileKind::Asset : detail::FileKind::Template,
                                    resource);
        });
        // A resource that turned out to be an asset stops here and is left to Asset().
        if (!def || def->kind != detail::FileKind::Template) return;
        // Puts the checked assets and templates in the content cache before an instance that may
        // refer to them is created.
        session_.CreateShared();
        Objects(rel, session_, *def);
    }

    void Asset(const std::string& rel, bool resource) {
        auto def = Checking([&] { return session_.Require(rel, detail::FileKind::Asset, resource); });
        if (!def || def->kind != detail::FileKind::Asset) return;
        session_.CreateShared();
        auto* asset = dynamic_cast<DataAsset*>(session_.AssetFor(rel));
        if (!asset) return;
        Capturing(rel + ": asset '" + def->assetType->name + "'", [asset] { asset->OnValidate(); });
    }

    // A resource is an asset or a template, told apart by its "type" key.
    void Resource(const std::string& rel) {
        Template(rel, true);  // the first one checks it; the other finds it done
        Asset(rel, true);
    }

    std::filesystem::path root_;
    std::ostream& out_;
    ValidatedSceneHook afterScene_;
    int count_ = 0;
    std::set<std::string> reported_;
    ScopedLogCapture capture_;  // declared before the runtime, so that it outlives it
    Runtime runtime_;           // its own: its content root and cache are the validated folder's
    // Serves the loads of the whole run, so what one load has checked is known to the next.
    // Declared last, it is destroyed before the runtime it works with.
    detail::LoadSession session_;
};

}  // namespace

// The folder is given without a slash at its end, as the walk adds one: "shaders" gives paths such
// as "shaders/x.frag".
void RegisterContentValidator(std::string folder, ContentFileValidator validator) {
    Validators()[std::move(folder)] = std::move(validator);
}

void UnregisterContentValidator(const std::string& folder) {
    Validators().erase(folder);
}

int ValidateContent(const std::filesystem::path& root, std::ostream& errors) {
    // The empty hook is tested before it would be called, so scenes are then checked without one.
    return ValidateContent(root, errors, {});
}

int ValidateContent(const std::filesystem::path& root, std::ostream& errors, const ValidatedSceneHook& afterScene) {
    Validation validation(root, errors, afterScene);
    return validation.Run();
}

}  // namespace engine
