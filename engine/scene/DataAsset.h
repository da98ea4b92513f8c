#pragma once
#include <string>

#include "engine/core/Object.h"

namespace engine {

// Authored data that lives outside scenes (a level's tuning, a colour table). Loaded from
// content/assets/...json, one instance per file, shared by every scene that references it.
class DataAsset : public Object {
public:
    DataAsset() = default;
    ~DataAsset() override;

    // Authoring-time check, run by the content validator; report problems with Log::Error.
    virtual void OnValidate() {}
    // Its file changed and its authored fields took the new values in place (see ContentReloader):
    // whatever was worked out from the old ones must be worked out again.
    virtual void OnReloaded() {}
    // Whether everything that uses it reads it at every use (a material, at every draw): then
    // changing it in place reaches them all, and no scene made with it needs making again.
    virtual bool ReadAtEveryUse() const { return false; }

    // The file it came from, relative to the content root ("assets/Balance/Level1.json").
    const std::string& Path() const { return path_; }
    void SetPath(std::string path) { path_ = std::move(path); }

private:
    std::string path_;
};

}  // namespace engine
