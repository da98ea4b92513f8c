#include "engine/scene/ContentValidator.h"

#include <algorithm>
#include <map>
#include <vector>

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

std::map<std::string, ContentFileValidator>& Validators() {
    static std::map<std::string, ContentFileValidator> validators;
    return validators;
}

std::string ObjectPath(const SceneObject* o) {
    std::string path = o->Name();
    for (const SceneObject* p = o->Parent(); p; p = p->Parent()) path = p->Name() + "/" + path;
    return path;
}

// Content-relative paths of the regular .json files under a folder, sorted for a stable report.
std::vector<std::string> JsonFiles(const std::filesystem::path& root, const std::string& folder,
                                   bool anyExtension) {
    std::vector<std::string> out;
    std::error_code ec;
    const auto dir = root / folder;
    if (!std::filesystem::is_directory(dir, ec)) return out;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        if (!anyExtension && it->path().extension() != ".json") continue;
        out.push_back(std::filesystem::relative(it->path(), root, ec).generic_string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

class Validation {
public:
    Validation(const std::filesystem::path& root, std::ostream& out) : root_(root), out_(out) {}

    int Run() {
        Project();
        for (const auto& rel : JsonFiles(root_, "scenes", false)) Scene(rel);
        for (const auto& rel : JsonFiles(root_, "templates", false)) Template(rel, false);
        for (const auto& rel : JsonFiles(root_, "assets", false)) Asset(rel, false);
        for (const auto& rel : JsonFiles(root_, "resources", false)) Resource(rel);
        for (const auto& [folder, validator] : Validators()) {
            for (const auto& rel : JsonFiles(root_, folder, true)) {
                try {
                    count_ += validator(root_ / rel, rel, out_);
                } catch (const std::exception& e) {
                    Report(rel + ": validation failed: " + e.what());
                }
            }
        }
        return count_;
    }

private:
    void Report(const std::string& line) {
        out_ << line << '\n';
        ++count_;
    }
    void Report(const std::vector<std::string>& lines) {
        for (const auto& l : lines) Report(l);
    }

    // Errors logged while `f` runs (OnValidate reports through the log) become report lines.
    template <class F>
    void Capturing(const std::string& where, F&& f) {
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

    void ValidateObjects(const std::string& rel, const std::vector<SceneObject*>& roots) {
        std::vector<SceneObject*> stack(roots.rbegin(), roots.rend());
        while (!stack.empty()) {
            SceneObject* o = stack.back();
            stack.pop_back();
            for (std::size_t i = 0; i < o->ComponentCount(); ++i) {
                Component* c = o->ComponentAt(i);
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
        detail::ProjectSettings::Read(root_ / "project.json", errors);
        Report(errors);
    }

    void Scene(const std::string& rel) {
        std::filesystem::path p(rel);
        if (p.parent_path() != "scenes") {
            Report(rel + ": scenes are loaded by file name, so scene files sit directly in scenes/");
            return;
        }
        std::vector<std::string> errors;
        engine::Scene* scene = detail::BuildScene(runtime_, p.stem().string(), &errors);
        Report(errors);
        if (!scene) return;
        ValidateObjects(rel, scene->Roots());
        runtime_.DestroyScene(scene);  // never live: nothing woke, nothing to tell
    }

    void Objects(const std::string& rel, detail::LoadSession& session, const detail::FileDef& def) {
        engine::Scene* staging = runtime_.CreateScene("(validating " + rel + ")", false);
        engine::Scene* active = runtime_.ActiveScene();
        runtime_.SetActiveScene(staging);
        std::vector<SceneObject*> roots;
        try {
            auto objects = session.Create(def, nullptr);
            if (!objects.empty()) roots.push_back(objects.front());
        } catch (const std::exception& e) {
            Report(rel + ": creating it failed: " + e.what());
        }
        runtime_.SetActiveScene(active);
        ValidateObjects(rel, roots);
        runtime_.DestroyScene(staging);
    }

    void Template(const std::string& rel, bool resource) {
        detail::LoadSession session;
        auto def =
            session.Require(rel, resource ? detail::FileKind::Asset : detail::FileKind::Template, resource);
        Report(session.errors);
        if (!def) return;
        session.CreateShared();
        Objects(rel, session, *def);
    }

    void Asset(const std::string& rel, bool resource) {
        detail::LoadSession session;
        auto def = session.Require(rel, detail::FileKind::Asset, resource);
        Report(session.errors);
        if (!def) return;
        session.CreateShared();
        auto* asset = dynamic_cast<DataAsset*>(session.AssetFor(rel));
        if (!asset) return;
        Capturing(rel + ": asset '" + def->assetType->name + "'", [asset] { asset->OnValidate(); });
    }

    void Resource(const std::string& rel) {
        detail::LoadSession probe;
        auto def = probe.Parse(rel, detail::FileKind::Asset, true);
        if (def && def->kind == detail::FileKind::Template) {
            Template(rel, true);
        } else {
            Asset(rel, true);
        }
    }

    std::filesystem::path root_;
    std::ostream& out_;
    int count_ = 0;
    ScopedLogCapture capture_;  // declared before the runtime, so that it outlives it
    Runtime runtime_;
};

}  // namespace

void RegisterContentValidator(std::string folder, ContentFileValidator validator) {
    Validators()[std::move(folder)] = std::move(validator);
}

void UnregisterContentValidator(const std::string& folder) {
    Validators().erase(folder);
}

int ValidateContent(const std::filesystem::path& root, std::ostream& errors) {
    detail::ScopedContentRoot scoped(root);  // the running game's assets stay as they are
    Validation validation(root, errors);
    return validation.Run();
}

}  // namespace engine
