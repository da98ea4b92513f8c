/*
 * Builds the handler that picks up edited shader files: one function claims paths, the other
 * re-reads a claimed file and then updates a cached shader, fills a cached miss or merely
 * test-compiles the text.
 */
#include "engine/render/ShaderReload.h"

#include <memory>

#include "engine/core/ContentService.h"
#include "engine/render/Shader.h"

namespace engine {

namespace {

constexpr std::string_view kFolder = "shaders/", kExtension = ".glsl";

// A compiler's log is several lines; each is its own line of the error, the first naming the file.
std::vector<std::string> Lines(const std::string& text, const std::string& file) {
    std::vector<std::string> lines = TextLines(text);
    // An empty log would leave front() below without an element.
    if (lines.empty()) lines.push_back("the shader does not load");
    lines.front() = file + ": " + lines.front();
    return lines;
}

}  // namespace

ReloadKind ShaderReloadKind() {
    ReloadKind kind;
    kind.owns = [](std::string_view path) {
        // The strict size test refuses an empty name, and as it runs first, the substr for the
        // extension cannot start before the path: shaders/a.glsl passes, shaders/.glsl does not.
        return path.size() > kFolder.size() + kExtension.size() && path.substr(0, kFolder.size()) == kFolder &&
               path.substr(path.size() - kExtension.size()) == kExtension;
    };
    kind.reload = [](const std::string& path) -> ReloadResult {
        ContentService& content = ContentService::Current();
        const std::string name = path.substr(kFolder.size(), path.size() - kFolder.size() - kExtension.size());
        std::shared_ptr<Shader> held = content.Find<Shader>(path);
        const bool missed = !held && content.Contains(path);  // looked up earlier and not found
        // With no shader held, a deleted file is nothing to report; with one held, the code goes
        // on to the read, whose error becomes the failure.
        if (!held && content.Stat(path) == ContentService::FileState::Missing) return {};
        std::string error;
        std::optional<std::string> text = content.ReadText(path, error);
        if (!text) return ReloadResult::Failure({error});
        if (held) {
            if (!held->Reload(*text, error)) return ReloadResult::Failure(Lines(error, path));
            return {ReloadResult::Status::Reloaded, {}, false};
        }
        try {
            std::shared_ptr<Shader> shader = Shader::FromSource(name, *text);
            // Compiling was the check; the new shader is dropped unless it replaces a recorded
            // miss.
            if (!missed) return {};
            content.Store(path, std::move(shader));
            return {ReloadResult::Status::Reloaded, {}, false};
        } catch (const std::exception& e) {
            return ReloadResult::Failure(Lines(e.what(), path));
        }
    };
    return kind;
}

}  // namespace engine
