/*
 * Runs the level checker as a child process on a copy of the content and reads its JSON report
 * into a verdict for one scene. Start makes the copy and launches the process; Poll has to be
 * called again and again until the process has ended, and then fills the verdict or the error. A
 * new Start kills the run before it and clears its result. The destructor kills a run still going
 * and removes the working folder.
 */
#include "app/edit/CheckRun.h"

#include "engine/core/TextFile.h"
#include "engine/platform/ChildProcess.h"

namespace fs = std::filesystem;

namespace {

// An error outweighs the other flags, and "won" counts only for a run that ended: ended without
// won gives "lost", not ended gives "none". Anything but an object yields a default Run, because
// value() throws on other types.
LevelVerdict::Run RunOf(const nlohmann::json& j) {
    LevelVerdict::Run run;
    if (!j.is_object()) return run;
    if (!j.value("error", std::string()).empty()) run.result = "error";
    else if (!j.value("ended", false)) run.result = "none";
    else run.result = j.value("won", false) ? "won" : "lost";
    run.stars = j.value("stars", 0);
    run.gameSeconds = j.value("gameSeconds", 0.0);
    return run;
}

}  // namespace

// Takes the first level whose scene matches. Missing keys fall back to defaults, but a key of the
// wrong type throws a JSON exception, which Poll catches.
std::optional<LevelVerdict> ReadVerdict(const nlohmann::json& report, const std::string& scene, std::string& error) {
    if (!report.is_object() || !report.contains("levels") || !report["levels"].is_array()) {
        error = "the checker's report has no levels";
        return std::nullopt;
    }
    for (const auto& level : report["levels"]) {
        if (!level.is_object() || level.value("scene", std::string()) != scene) continue;
        LevelVerdict v;
        v.scene = scene;
        v.aim = RunOf(level.value("aim", nlohmann::json()));
        v.spill = RunOf(level.value("spill", nlohmann::json()));
        // Kept in a named variable because items() only refers to the object it walks; called on a
        // temporary, it would be left dangling.
        const nlohmann::json profiles = level.value("profiles", nlohmann::json::object());
        for (const auto& [name, p] : profiles.items()) {
            LevelVerdict::Profile profile;
            profile.attempts = p.value("attempts", 0);
            const auto stars = p.value("stars", nlohmann::json::array());
            // Reads at most four entries; a shorter array leaves the remaining ones at their
            // defaults.
            for (std::size_t i = 0; i < 4 && i < stars.size(); ++i) profile.stars[i] = stars[i].get<double>();
            profile.lost = p.value("lost", 0.0);
            profile.gameSeconds = p.value("gameSeconds", 0.0);
            profile.errors = p.value("errors", 0);
            v.profiles[name] = profile;
        }
        v.problems = level.value("problems", std::vector<std::string>{});
        v.pass = level.value("pass", false);
        return v;
    }
    error = "the checker's report says nothing of " + scene;
    return std::nullopt;
}

CheckRun::~CheckRun() {
    // Killed before the folder goes, since the child works inside it. The error code keeps a
    // failed removal from throwing out of the destructor.
    if (process_) process_->Kill();
    std::error_code ec;
    if (!folder_.empty()) fs::remove_all(folder_, ec);
}

bool CheckRun::Start(const fs::path& fizz, const fs::path& content, const fs::path& folder, const std::string& scene,
                     const std::vector<std::string>& players, int attempts, std::string& error) {
    if (process_) process_->Kill();
    process_.reset();
    verdict_.reset();
    error_.clear();
    scene_ = scene;
    std::error_code ec;
    // Whatever the folder holds is deleted, so it must belong to this run alone. An old
    // report.json left there could be taken for the new one.
    fs::remove_all(folder, ec);
    fs::create_directories(folder, ec);
    if (!ec) fs::copy(content, folder / "content", fs::copy_options::recursive, ec);
    if (ec) {
        error = "cannot copy the level's files to " + folder.string() + ": " + ec.message();
        return false;
    }
    // Set only once the copy is complete; from here on the destructor removes the folder.
    folder_ = folder;
    std::string profiles;
    for (const std::string& p : players) profiles += (profiles.empty() ? "" : ",") + p;
    std::vector<std::string> argv{fizz.string(), "check-levels", "--content", (folder / "content").string(), "--level",
                                  scene,        "-j",           "3",         "--json", (folder / "report.json").string()};
    // Without players neither option is passed, and `attempts` then has no effect.
    if (!profiles.empty()) argv.insert(argv.end(), {"--players", profiles, "--attempts", std::to_string(attempts)});
    process_ = engine::ChildProcess::Start(argv, folder, error);
    started_ = std::chrono::steady_clock::now();
    return process_ != nullptr;
}

void CheckRun::Poll() {
    if (!process_ || !process_->Poll()) return;
    ended_ = std::chrono::steady_clock::now();
    const int status = process_->ExitStatus();
    // Status and output are fetched before the reset lets go of the process. After it, further
    // calls return at once and Seconds stands still at ended_.
    const std::string output = process_->Output();
    process_.reset();
    // Exit 1 is a level that breaks a rule: the report says which.
    if (status != 0 && status != 1) {
        error_ = "the checker ended with status " + std::to_string(status) + ": " + output.substr(0, 400);
        return;
    }
    auto text = engine::ReadTextFile(folder_ / "report.json");
    if (!text) {
        // Keeps the last 400 characters, where the reason for stopping is likeliest to be: output
        // of 1000 characters is told from 600 on.
        error_ = "the checker wrote no report: " + output.substr(output.size() > 400 ? output.size() - 400 : 0);
        return;
    }
    // Covers the parsing and also the type errors that ReadVerdict may throw on a report of
    // another shape.
    try {
        verdict_ = ReadVerdict(nlohmann::json::parse(*text), scene_, error_);
    } catch (const nlohmann::json::exception& e) {
        error_ = std::string("the checker's report is not JSON: ") + e.what();
    }
}

// Gives 0 before the first start, the time so far while the process runs, and the run's full
// length once Poll has seen it end.
double CheckRun::Seconds() const {
    if (started_ == std::chrono::steady_clock::time_point{}) return 0;
    const auto end = process_ ? std::chrono::steady_clock::now() : ended_;
    return std::chrono::duration<double>(end - started_).count();
}
