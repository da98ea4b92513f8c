#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

#include <nlohmann/json_fwd.hpp>

namespace engine {

// Everything authored the game reads comes through here: one root folder for scenes, templates,
// assets, resources, shaders, sprites and animations; one check that an authored path stays inside
// it; one way to read a file (errors are values naming the file, line and column, never
// exceptions); and one cache of what was made from the files, dropped as a whole when the root
// changes. Each engine::Runtime owns one, so two runtimes never share loaded content.
class ContentService {
public:
    explicit ContentService(std::filesystem::path root = DefaultRoot());
    ~ContentService();
    ContentService(const ContentService&) = delete;
    ContentService& operator=(const ContentService&) = delete;

    // The current runtime's service. Throws InvalidOperationException when no runtime runs.
    static ContentService& Current();

    // The root a runtime's service starts at unless given another: the built-in content folder.
    static std::filesystem::path DefaultRoot();

    const std::filesystem::path& Root() const { return root_; }
    // Drops the whole cache: nothing loaded from the old root stays reachable.
    void SetRoot(std::filesystem::path root);
    void ClearCache();

    // Authored paths are untrusted input: relative, '/' between parts, no empty, "." or ".." part,
    // no '\\', ':' or NUL. Anything else is refused.
    static bool IsSafeRelativePath(std::string_view relative);
    // An authored text as it may appear in a message: control bytes (a NUL...) become \xNN.
    static std::string Printable(std::string_view text);
    // The path under the root, or nullopt for a path IsSafeRelativePath refuses.
    std::optional<std::filesystem::path> Resolve(std::string_view relative) const;

    // The one rule for where content may be: a path under the root whose real place (its links
    // followed) lies outside the root is refused, by the game's reads and by every walk of the
    // folder alike. The reason ("a link leads out of the content folder, to /"), or nullopt when
    // `path` stays inside (or does not exist).
    std::optional<std::string> LeavesRoot(const std::filesystem::path& path) const;
    static std::optional<std::string> LeavesRoot(const std::filesystem::path& root, const std::filesystem::path& path);

    enum class FileState { File, Missing, NotAFile, Unreachable };
    // What is at a content path, following links. A path the system cannot look at (too long, a
    // loop of links, a folder that may not be searched) is Unreachable with the reason in `why`.
    FileState Stat(std::string_view relative, std::string* why = nullptr) const;

    // The most a content file may hold, by its folder (see FileLimits).
    static std::uintmax_t LimitFor(std::string_view relative);
    // The file's bytes, or nullopt with `error` ("scenes/A.json: not found in /content", "...: not a
    // path inside the content folder", "...: cannot be read (Permission denied)").
    std::optional<std::string> ReadText(std::string_view relative, std::string& error) const;
    // A JSON file into `doc`, depth-limited. False with `error` ("<relative>: malformed JSON at
    // line 3, column 19: ...", or one of ReadText's) when it cannot be had.
    bool ReadJson(std::string_view relative, nlohmann::json& doc, std::string& error) const;

    // The cache, by content-relative path: what one file became (an asset, a template, a shader,
    // a sprite, a controller...). Find gives nullptr when nothing of type T is stored there;
    // Contains also sees a remembered miss (a null value), so a missing file is reported once.
    template <class T>
    std::shared_ptr<T> Find(const std::string& path) const {
        auto it = cache_.find(path);
        if (it == cache_.end() || it->second.type != std::type_index(typeid(T))) return nullptr;
        return std::static_pointer_cast<T>(std::const_pointer_cast<void>(it->second.value));
    }
    bool Contains(const std::string& path) const { return cache_.count(path) != 0; }
    template <class T>
    T* Store(const std::string& path, std::shared_ptr<T> value) {
        T* raw = value.get();
        cache_[path] = Slot{std::type_index(typeid(T)), std::move(value)};
        return raw;
    }
    void Forget(const std::string& path) { cache_.erase(path); }
    std::size_t CachedCount() const { return cache_.size(); }

    // A hash of the bytes ReadText last gave for a path, so that a file written again with the
    // same bytes is known for unchanged; nullopt before the first read.
    std::optional<std::size_t> LastReadHash(const std::string& path) const;
    static std::size_t HashOf(std::string_view bytes);

    // What each loaded file refers to (a scene its templates and assets, an asset the assets it
    // names), as its last clean check found: the files a change to one of them reaches.
    void SetUses(const std::string& file, std::set<std::string> uses);
    // Whether `file` is `other` or refers to it, directly or through files in between.
    bool Uses(const std::string& file, const std::string& other) const;

private:
    struct Slot {
        std::type_index type = typeid(void);
        std::shared_ptr<const void> value;
    };

    std::filesystem::path root_;
    std::unordered_map<std::string, Slot> cache_;
    mutable std::unordered_map<std::string, std::size_t> readHashes_;  // written by the reads
    std::unordered_map<std::string, std::set<std::string>> uses_;
};

}  // namespace engine
