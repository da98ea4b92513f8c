#pragma once
#include <memory>
#include <string>
#include <vector>

namespace engine {

class SceneObject;

// A loaded scene: a name, a handle, and the root objects it owns. Objects of a scene that is not
// live yet (being built by a loader) are inactive in the hierarchy and get no lifecycle calls.
class Scene {
public:
    Scene(std::string name, int handle, bool live) : name_(std::move(name)), handle_(handle), live_(live) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name_; }
    int Handle() const { return handle_; }
    const std::string& Path() const { return path_; }
    void SetPath(std::string path) { path_ = std::move(path); }
    bool IsLive() const { return live_; }
    // Brings a scene built while not live to life: Awake and OnEnable run for its active objects.
    void SetLive(bool live);
    bool IsLoaded() const { return loaded_; }
    void SetLoaded(bool loaded) { loaded_ = loaded; }

    std::size_t RootCount() const { return roots_.size(); }
    SceneObject* Root(std::size_t i) const { return roots_[i].get(); }
    std::vector<SceneObject*> Roots() const;
    // Depth-first search by name over the whole scene.
    SceneObject* Find(const std::string& name) const;

private:
    friend class SceneObject;
    friend class Runtime;

    std::string name_;
    int handle_;
    bool live_;
    bool loaded_ = true;
    std::string path_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
};

}  // namespace engine
