#pragma once
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class ChildProcess;
}

// What `fizz check-levels --level` said of one level: the proofs, each profile's shares, the
// rules it broke.
struct LevelVerdict {
    struct Run {
        std::string result;  // "won", "lost", "none" (no outcome), "error"
        int stars = 0;
        double gameSeconds = 0;
    };
    struct Profile {
        int attempts = 0;
        double stars[4] = {};  // shares of the attempts ending with 0..3 stars
        double lost = 0;
        double gameSeconds = 0;
        int errors = 0;
    };
    std::string scene;
    Run aim, spill;
    std::map<std::string, Profile> profiles;
    std::vector<std::string> problems;
    bool pass = false;
};

// Reads the checker's --json report; nullopt with the reason in `error` when it says nothing of
// `scene`.
std::optional<LevelVerdict> ReadVerdict(const nlohmann::json& report, const std::string& scene, std::string& error);

// The checker's players on one level, in a process of their own (which runs its games in
// processes of theirs), while the editor goes on. The level's files are copied first, so that
// edits made meanwhile do not reach the games being played.
class CheckRun {
public:
    ~CheckRun();
    // Starts `fizz check-levels` on `scene` of a copy of `content` in `folder`; false with the
    // reason in `error` when it cannot start.
    bool Start(const std::filesystem::path& fizz, const std::filesystem::path& content, const std::filesystem::path& folder,
               const std::string& scene, const std::vector<std::string>& players, int attempts, std::string& error);
    // Each frame: collects the verdict once the checker has ended.
    void Poll();

    bool Running() const { return process_ != nullptr; }
    double Seconds() const;  // real seconds since it started (to its end once ended)
    const std::string& Scene() const { return scene_; }
    const std::optional<LevelVerdict>& Verdict() const { return verdict_; }
    const std::string& Error() const { return error_; }  // the run failed: why

private:
    std::unique_ptr<engine::ChildProcess> process_;
    std::filesystem::path folder_;
    std::string scene_;
    std::chrono::steady_clock::time_point started_{}, ended_{};
    std::optional<LevelVerdict> verdict_;
    std::string error_;
};
