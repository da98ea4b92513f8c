/*
 * Plays the listed levels with automatic players, each run in a child process, and judges the
 * results. RunCheckLevels first has a child report the level list, then queues the runs; RunAll
 * starts them, and each child leaves its result as JSON in its own folder, where the parent picks
 * it up. Once all have ended, ProfileShares::Finish turns sums into shares, Judge looks at each
 * level alone and JudgeCurve at the list as a whole. Judge must come before JudgeCurve, since it
 * clears the problems that the other adds to. The table, JSON, plot and exit code follow from
 * those problems.
 */
#include "app/check/CheckLevels.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <system_error>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/Game.h"
#include "app/Outputs.h"
#include "app/check/CurvePlot.h"
#include "app/play/PlayerProfile.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TextFile.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "flow/GameManager.h"
#include "flow/LevelSystem.h"
#include "level/CupBehavior.h"
#include "level/LevelControl.h"
#include "level/LiquidSplasher.h"
#include "level/TubeBehavior.h"

namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

constexpr double kGameSecondsLimit = 240;  // a level that has not ended by then never will
constexpr int kThreeStars = 3;
// A run stuck inside a frame never reaches the game-time limit; the parent stops it after this.
constexpr int kRealSecondsLimit = 300;

enum class Player { Aim, Spill };
const char* NameOf(Player p) {
    return p == Player::Aim ? "aim" : "spill";
}

// --- one run, in the child -------------------------------------------------------------------------

// Watches the level being played: where it started, its stars, its pieces.
class LevelWatch {
public:
    // Called after each frame, since neither the level nor the tube need be there on the first
    // one. The level's clock starts at the frame that finds it; until then Started() is 0, and the
    // limit in PlayOne counts from time zero.
    void AfterFrame(engine::Runtime& runtime) {
        if (!level_) {
            engine::Scene* scene = runtime.ActiveScene();
            if (!scene) return;
            level_ = runtime.FirstTrackedIn<LevelControl>(scene);
            if (!level_) return;
            started_ = engine::Time::Seconds();
            scene_ = scene;
        }
        // The tube may come into the scene after the level does; its pieces are counted as it arrives.
        if (!tube_ && scene_) {
            tube_ = runtime.FirstTrackedIn<TubeBehavior>(scene_);
            // This count is the base for the spill in Sample, so it is taken once, when the tube
            // is first seen.
            if (TubeBehavior* t = tube_.Get()) ordinary_ = InTube(*t);
        }
        // Adding 0.5 before the cast rounds to the nearest star: 2.9 gives 3, 2.4 gives 2. The
        // highest count seen is kept, so a later drop does not lower it.
        if (LevelControl* l = level_.Get()) stars_ = std::max(stars_, static_cast<int>(l->LevelStars() + 0.5f));
        Sample(runtime);
    }

    // The outcome was reached now: the level's game time stops here, not when its view is tapped.
    void Ended() {
        // PlayOne calls this on every frame after the outcome; only the first call sets the time.
        if (ended_ < 0) ended_ = engine::Time::Seconds();
    }

    void Finish(LevelRun& run) const {
        run.stars = stars_;
        // A run cut off without an outcome is timed up to now.
        run.gameSeconds = (ended_ < 0 ? engine::Time::Seconds() : ended_) - started_;
        run.spilled = spilled_;
        run.caught = caught_;
        run.splashes = splashes_;
    }
    double Started() const { return started_; }
    bool Found() const { return static_cast<bool>(level_); }

private:
    // Taken each frame: the level's objects are gone once the run has ended.
    void Sample(engine::Runtime& runtime) {
        const LevelControl* l = level_.Get();
        const TubeBehavior* t = tube_.Get();
        const CupBehavior* cup = l ? l->CupBehavior.Get() : nullptr;
        // With the tube or the cup gone, the last figures stay as they were instead of dropping to
        // zero.
        if (!t || !cup) return;
        // What is neither in the tube nor in the cup counts as spilled, also while it is still
        // falling: 50 at the start, 10 in the tube and 37 in the cup give 3. The floor of 0 holds
        // when tube and cup together come to more than the first count.
        spilled_ = std::max(0, ordinary_ - InTube(*t) - cup->count);
        caught_ = cup->count;
        // Summed afresh each frame; adding to the last sum would count the same layers again.
        splashes_ = 0;
        for (const LiquidSplasher* s : runtime.Tracked<LiquidSplasher>())
            if (s->sceneObject().GetScene() == scene_) splashes_ += s->splashLayer;
    }

    // Ordinary pieces still in the tube's groups.
    static int InTube(const TubeBehavior& tube) {
        // Only direct children tagged "Liquid" count, and a group that no longer exists adds
        // nothing.
        int n = 0;
        for (const auto& group : tube._liquids)
            if (const engine::SceneObject* g = group.Get())
                for (std::size_t i = 0; i < g->ChildCount(); ++i) n += g->Child(i)->Tag() == "Liquid" ? 1 : 0;
        return n;
    }

    engine::Ref<LevelControl> level_;
    engine::Ref<TubeBehavior> tube_;
    engine::Scene* scene_ = nullptr;  // the level's scene: it stays loaded until the run ends
    double started_ = 0;
    double ended_ = -1;
    int ordinary_ = 0;
    int stars_ = 0;
    int spilled_ = 0;
    int caught_ = 0;
    int splashes_ = 0;
};

// What the child writes and RunFromJson reads back, so the keys of the two must stay the same.
// Times are cut to two decimals (12.3456 becomes 12.35), and the parent's averages are built from
// these rounded values.
Json RunToJson(const LevelRun& r) {
    Json j;
    j["ended"] = r.ended;
    j["won"] = r.won;
    j["stars"] = r.stars;
    j["gameSeconds"] = std::round(r.gameSeconds * 100) / 100;
    j["spilled"] = r.spilled;
    j["caught"] = r.caught;
    j["splashes"] = r.splashes;
    j["leftTheWorld"] = r.leftTheWorld;
    j["maxFrameMs"] = std::round(r.maxFrameMs * 100) / 100;
    if (!r.error.empty()) j["error"] = r.error;
    return j;
}

// A missing key falls back to its default. For "error", which is written only when there is one,
// that means no error.
LevelRun RunFromJson(const Json& j) {
    LevelRun r;
    r.ended = j.value("ended", false);
    r.won = j.value("won", false);
    r.stars = j.value("stars", 0);
    r.gameSeconds = j.value("gameSeconds", 0.0);
    r.spilled = j.value("spilled", 0);
    r.caught = j.value("caught", 0);
    r.splashes = j.value("splashes", 0);
    // The default's type decides the type read, so LL keeps a large count from being narrowed to
    // int.
    r.leftTheWorld = j.value("leftTheWorld", 0LL);
    r.maxFrameMs = j.value("maxFrameMs", 0.0);
    r.error = j.value("error", std::string());
    return r;
}

// Starts from fresh options and takes only the content folder and the seed from the command, so
// its other settings do not reach the runs. Each run has its own data folder, which keeps runs
// going at once out of each other's files. Without a seed, 1 is used, so that repeated checks
// start alike.
AppOptions ChildOptions(const AppOptions& command, const fs::path& dir) {
    AppOptions o;
    o.headless = true;
    o.mute = true;
    o.dataDir = dir.string();
    o.contentDir = command.contentDir;
    o.seed = command.seed.value_or(1);
    o.watch = false;  // the checker plays what the folder holds when it starts
    return o;
}

// Plays `level` with `player` (or attempt `attempt` of `profile`) and returns what happened.
LevelRun PlayOne(const AppOptions& command, const fs::path& dir, int level, Player player, const std::string& profile,
                 int attempt) {
    LevelRun run;
    AppOptions o = ChildOptions(command, dir);
    o.autoplay = true;
    o.autoplayStyle = player == Player::Aim ? AppOptions::AutoplayStyle::Aim : AppOptions::AutoplayStyle::Spill;
    if (!profile.empty()) {
        o.player = profile;
        // The attempt is part of the seed along with profile and level. Apart from its folder,
        // nothing else in the options tells one attempt from the next.
        o.playerSeed = PlayerDice::SeedFor(o.seed.value_or(1), profile, level, attempt);
    }
    o.levels = 1;
    o.startLevel = level;
    Game game(o);
    try {
        // A game that cannot start is reported as this run's error, and the loop and Shutdown are
        // skipped.
        game.Start();
    } catch (const StartupError& e) {
        run.error = e.what();
        return run;
    }
    LevelWatch watch;
    engine::Runtime* runtime = engine::Runtime::Current();
    for (;;) {
        // Only RunFrame is timed, not the watching after it. The call that ends the loop is not
        // counted.
        const auto t0 = std::chrono::steady_clock::now();
        if (!game.RunFrame()) break;
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        run.maxFrameMs = std::max(run.maxFrameMs, ms);
        watch.AfterFrame(*runtime);
        if (game.Summary().outcomes > 0) watch.Ended();
        // Leaving here keeps run.ended false only if no outcome was reached; one reached earlier
        // still counts, even if the game never closed its view.
        if (engine::Time::Seconds() - watch.Started() > kGameSecondsLimit) break;
    }
    const RunSummary& summary = game.Summary();
    run.ended = summary.outcomes > 0;
    run.won = summary.succeeded > 0;
    // The results are collected while the game is still up, ahead of Shutdown.
    watch.Finish(run);
    if (!watch.Found()) run.error = "no level with a LevelControl was played";
    if (const engine::PhysicsWorld* world = engine::PhysicsWorld::Current()) run.leftTheWorld = world->LeftTheWorld();
    game.Shutdown();
    return run;
}

// The main scene's level list, as the game reads it.
Json ProbeList(const AppOptions& command, const fs::path& dir) {
    // Holds either "scenes" with "loopBackIndex" or an "error"; RunCheckLevels tells the two apart
    // by the keys. The list is read straight after Start, without running a frame.
    Json j;
    AppOptions o = ChildOptions(command, dir);
    o.frames = 1;
    Game game(o);
    try {
        game.Start();
    } catch (const StartupError& e) {
        j["error"] = e.what();
        return j;
    }
    if (const LevelSystem* levels = GameManager::Get<LevelSystem>()) {
        j["scenes"] = levels->scenes;
        j["loopBackIndex"] = levels->loopBackIndex;
    } else {
        j["error"] = "the main scene has no LevelSystem";
    }
    game.Shutdown();
    return j;
}

// --- the jobs, in the parent --------------------------------------------------------------------

struct Job {
    int level = -1;  // -1: the probe
    Player player = Player::Aim;
    // The run's data folder, which also takes its result and its console output, so no two jobs
    // may share one.
    fs::path dir;
    // Set in the parent by Start; 0 until then.
    pid_t pid = 0;
    std::chrono::steady_clock::time_point started{};
    bool overdue = false;  // stopped by the parent: it ran past the real-time limit
    std::string profile = {};  // set: an attempt of this profile, which aims
    int attempt = 0;
};

fs::path ResultFile(const Job& job) {
    return job.dir / "check-result.json";
}

void WriteResult(const Job& job, const Json& result) {
    // The stream is a temporary that closes at the end of the statement. The file is therefore
    // complete before the child leaves through _exit, which would not flush it.
    std::ofstream(ResultFile(job), std::ios::trunc) << result.dump() << "\n";
}

// Starts the job in a child process of its own; the child never returns.
bool Start(Job& job, const AppOptions& command) {
    std::error_code ec;
    // Anything left from before goes first: an old result file could otherwise be taken for this
    // run's if the child dies early.
    fs::remove_all(job.dir, ec);
    fs::create_directories(job.dir, ec);
    if (ec) return false;
    // fork copies unwritten buffers too, and the child would print the parent's pending text a
    // second time.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid > 0) {
        job.pid = pid;
        job.started = std::chrono::steady_clock::now();
        return true;
    }
    // The child: its console goes to a file beside its log.
    const int console = open((job.dir / "console.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // If the file cannot be opened, the child goes on with the parent's console.
    if (console >= 0) {
        dup2(console, STDOUT_FILENO);
        dup2(console, STDERR_FILENO);
        close(console);
    }
    int code = 0;
    // No exception may get past this block: the child would unwind into the parent's code and
    // carry on with its jobs. A failed probe is covered as well, since its result then holds the
    // "error" key that the parent looks for.
    try {
        if (job.level < 0)
            WriteResult(job, ProbeList(command, job.dir));
        else
            WriteResult(job, RunToJson(PlayOne(command, job.dir, job.level, job.player, job.profile, job.attempt)));
    } catch (const std::exception& e) {
        LevelRun failed;
        failed.error = std::string("the run failed: ") + e.what();
        WriteResult(job, RunToJson(failed));
        code = 1;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    // _exit skips the exit handlers and static destructors inherited from the parent. It does not
    // flush stdio either, hence the two calls above.
    _exit(code);
}

std::optional<Json> ReadResult(const Job& job, int status, std::string& why) {
    // Asked first, because a run stopped by the parent also ends by a signal and would be reported
    // as a crash.
    if (job.overdue) {
        why = "the run was stopped after " + std::to_string(kRealSecondsLimit) + " s of real time; see " +
              job.dir.string();
        return std::nullopt;
    }
    if (WIFSIGNALED(status)) {
        why = "the run crashed (signal " + std::to_string(WTERMSIG(status)) + "); see " + job.dir.string();
        return std::nullopt;
    }
    std::ifstream in(ResultFile(job));
    try {
        // A missing, empty or cut-off file makes the parser throw. A readable result is accepted
        // whatever the exit status, so the error text written by a failing child gets through.
        return Json::parse(in);
    } catch (const std::exception&) {
        why = "the run left no result (exit status " + std::to_string(WEXITSTATUS(status)) + "); see " +
              job.dir.string();
        return std::nullopt;
    }
}

// Runs the jobs, at most `parallel` at once; calls `done` in the parent for each as it ends.
template <class Done>
void RunAll(std::vector<Job>& jobs, int parallel, const AppOptions& command, Done done) {
    // From a child's pid to its job's place in jobs.
    std::map<pid_t, std::size_t> running;
    std::size_t next = 0;
    while (next < jobs.size() || !running.empty()) {
        while (next < jobs.size() && static_cast<int>(running.size()) < parallel) {
            Job& job = jobs[next];
            if (Start(job, command)) {
                running[job.pid] = next;
            } else {
                // A job that cannot start is reported at once and takes up no slot.
                done(job, std::optional<Json>{}, "cannot start a run in " + job.dir.string());
            }
            ++next;
        }
        // When none of the last jobs could start there is no child to wait for, and the outer
        // condition decides whether to stop.
        if (running.empty()) continue;
        int status = 0;
        // WNOHANG returns 0 while all the children are still busy, which leaves room to look for
        // overdue runs; a blocking wait would hang along with a stuck run.
        const pid_t pid = waitpid(-1, &status, WNOHANG);
        if (pid < 0) break;
        if (pid == 0) {
            const auto now = std::chrono::steady_clock::now();
            for (auto& [child, index] : running) {
                Job& job = jobs[index];
                if (!job.overdue && now - job.started > std::chrono::seconds(kRealSecondsLimit)) {
                    // The job stays in running after the kill: a later waitpid collects the child
                    // and ReadResult gives the reason. The flag also keeps it from being killed
                    // twice.
                    job.overdue = true;
                    kill(child, SIGKILL);
                }
            }
            // A short rest, so that waiting does not keep a processor busy.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        auto it = running.find(pid);
        if (it == running.end()) continue;
        Job& job = jobs[it->second];
        // Frees the slot. The job itself lives in jobs, so the reference still holds.
        running.erase(it);
        std::string why;
        auto result = ReadResult(job, status, why);
        done(job, result, why);
    }
}

std::string Fixed(double v, int decimals) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// Whole percents are for reading only: 0.996 shows as 100%, while the rules compare the exact
// share.
std::string Percent(double share) {
    return Fixed(100 * share, 0) + "%";
}

// With 4 decimals, 0.66667 becomes 6666.7, then 6667, then 0.6667.
double Rounded(double v, int decimals) {
    const double scale = std::pow(10.0, decimals);
    return std::round(v * scale) / scale;
}

// Null both for a profile the level does not have and for one whose attempts all failed, so
// callers do not take its zero shares for a result.
const ProfileShares* Played(const LevelCheck& level, const std::string& profile) {
    auto it = level.profiles.find(profile);
    return it == level.profiles.end() || it->second.attempts == 0 ? nullptr : &it->second;
}

// The profiles' table: per level and profile the shares of 0-3 stars and of losses, the mean game
// time and spill.
void ProfileTable(std::ostream& out, const std::vector<LevelCheck>& levels) {
    // Collected over all levels in the order first met, so that every row gets the same columns
    // even if a level lacks a profile.
    std::vector<std::string> names;
    for (const LevelCheck& l : levels)
        for (const auto& [name, shares] : l.profiles)
            if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    if (names.empty()) return;
    char cell[160];
    out << "\n  #  scene     ";
    for (const std::string& n : names) {
        std::snprintf(cell, sizeof cell, " | %-8s %4s %4s %4s %4s %5s %6s %7s", n.c_str(), "0*", "1*", "2*", "3*",
                      "lost", "game s", "spilled");
        out << cell;
    }
    out << "\n";
    for (const LevelCheck& l : levels) {
        std::snprintf(cell, sizeof cell, "%3d  %-10s", l.index + 1, l.scene.c_str());
        out << cell;
        for (const std::string& n : names) {
            const ProfileShares* p = Played(l, n);
            if (!p) {
                // The same widths as in the filled cell below, or the columns after this one would
                // shift.
                std::snprintf(cell, sizeof cell, " | %-8s %4s %4s %4s %4s %5s %6s %7s", "-", "", "", "", "", "", "", "");
            } else {
                std::snprintf(cell, sizeof cell, " | %8d %4s %4s %4s %4s %5s %6s %7s", p->attempts,
                              Percent(p->stars[0]).c_str(), Percent(p->stars[1]).c_str(), Percent(p->stars[2]).c_str(),
                              Percent(p->stars[3]).c_str(), Percent(p->lost).c_str(), Fixed(p->gameSeconds, 2).c_str(),
                              Fixed(p->spilled, 1).c_str());
            }
            out << cell;
        }
        out << "\n";
    }
}

}  // namespace

// Takes in one attempt. Until Finish is called, stars and lost hold counts, not shares.
void ProfileShares::Add(const LevelRun& run, int attempt) {
    const auto at = static_cast<std::size_t>(attempt);
    // Attempts arrive in the order they end. If the fifth (attempt 4) comes first, the lists grow
    // to five entries and the four before it read -1 in caught and seconds_ until they are filled.
    if (at >= caught.size()) {
        caught.resize(at + 1, -1);
        seconds_.resize(at + 1, -1);
        spilled_.resize(at + 1, 0);
    }
    // An attempt without an outcome is counted in errors alone: it enters neither attempts nor the
    // shares, and its place keeps the -1.
    if (!run.error.empty() || !run.ended) {
        if (firstError.empty()) firstError = run.error.empty() ? "no outcome within the game-time limit" : run.error;
        ++errors;
        return;
    }
    ++attempts;
    // The clamp keeps the index within the four counters. A lost run is counted under its stars
    // too, so the four shares add up to 1 with losses included.
    stars[static_cast<std::size_t>(std::clamp(run.stars, 0, 3))] += 1;
    lost += run.won ? 0 : 1;
    caught[at] = run.caught;
    seconds_[at] = run.gameSeconds;
    spilled_[at] = run.spilled;
}

// Divides in place, so it may run only once for each set of attempts; a second call would divide
// the shares again.
void ProfileShares::Finish() {
    // With no attempt counted there is nothing to average, and dividing by zero is avoided.
    if (attempts == 0) return;
    const double n = attempts;
    for (double& s : stars) s /= n;
    lost /= n;
    // Summed in the attempts' order, not the order the runs ended in: the same seed, the same figures.
    gameSeconds = spilled = 0;
    for (std::size_t i = 0; i < seconds_.size(); ++i)
        if (seconds_[i] >= 0) {
            // Entries still at -1 had no outcome. They are missing from attempts as well, so the
            // sum and its divisor cover the same runs.
            gameSeconds += seconds_[i];
            spilled += spilled_[i];
        }
    gameSeconds /= n;
    spilled /= n;
}

// Needs the whole list with each level at the place its index says, and finished shares. Problems
// are added to those already there.
void JudgeCurve(std::vector<LevelCheck>& levels, const CurveRules& rules) {
    const int count = static_cast<int>(levels.size());
    // With 20 levels, 5 easy and 5 late ones, the late part starts at index 15. With 8 levels it
    // would start at 3, inside the easy ones, and is moved to 5, so that no level falls under both
    // rules.
    const int lateFrom = std::max(rules.easyLevels, count - rules.lateLevels);
    for (LevelCheck& l : levels) {
        auto& p = l.problems;
        for (const auto& [name, shares] : l.profiles)
            if (shares.errors > 0)
                p.push_back(name + ": " + std::to_string(shares.errors) + " attempts could not be played (" +
                            shares.firstError + ")");
        // A profile that did not play the level is not judged by its rules.
        if (const ProfileShares* s = Played(l, "skilled"); s && s->stars[3] < rules.skilledThreeStars)
            p.push_back("skilled: three stars on " + Percent(s->stars[3]) + " of its attempts, under " +
                        Percent(rules.skilledThreeStars));
        const ProfileShares* c = Played(l, "casual");
        if (!c) continue;
        if (l.index < rules.easyLevels && c->stars[3] < rules.casualEasyThreeStars)
            p.push_back("casual: three stars on " + Percent(c->stars[3]) + " of its attempts, under the " +
                        Percent(rules.casualEasyThreeStars) + " of the first " + std::to_string(rules.easyLevels) +
                        " levels");
        // Both ends of the range are allowed. Too many three-star runs are a problem here just as
        // too few are: the late levels should be neither too hard nor too easy.
        if (l.index >= lateFrom &&
            (c->stars[3] < rules.casualLateThreeStars[0] || c->stars[3] > rules.casualLateThreeStars[1]))
            p.push_back("casual: three stars on " + Percent(c->stars[3]) + " of its attempts, outside the " +
                        Percent(rules.casualLateThreeStars[0]) + "-" + Percent(rules.casualLateThreeStars[1]) +
                        " of the last " + std::to_string(rules.lateLevels) + " levels");
        if (c->lost > rules.casualLostAtMost)
            p.push_back("casual: lost " + Percent(c->lost) + " of its attempts, over " + Percent(rules.casualLostAtMost));
    }
    // The losses rise along the list: block by block (the last takes what is left over), never
    // falling by more than the noise of a few attempts, and ending above where they began.
    std::vector<std::pair<int, int>> blocks;  // first, past-the-end
    // The step must be above 0 for the loop to end. 23 levels in blocks of 5 give 0-5, 5-10,
    // 10-15, 15-20 and 20-23.
    for (int from = 0; from < count; from += rules.lossBlock) blocks.emplace_back(from, std::min(count, from + rules.lossBlock));
    // A short last block would swing on a few levels, so it joins the one before: in the example
    // 15-20 becomes 15-23. A list with a single short block keeps it.
    if (blocks.size() > 1 && blocks.back().second - blocks.back().first < rules.lossBlock) {
        blocks[blocks.size() - 2].second = count;
        blocks.pop_back();
    }
    std::vector<double> mean;
    for (auto [from, to] : blocks) {
        double sum = 0;
        int n = 0;
        // Levels that casual did not play are left out of the average, not counted as zero losses.
        for (int i = from; i < to; ++i)
            if (const ProfileShares* c = Played(levels[static_cast<std::size_t>(i)], "casual")) {
                sum += c->lost;
                ++n;
            }
        if (n == 0) return;  // casual did not play the list
        mean.push_back(sum / n);
    }
    auto span = [&](std::size_t b) {
        // The first index goes up by one for the reader, and the past-the-end index already is the
        // last level's number: 15 and 23 read "levels 16-23".
        return "levels " + std::to_string(blocks[b].first + 1) + "-" + std::to_string(blocks[b].second);
    };
    // Each block is compared with the one just before it. With 0.05 allowed, a fall from 0.20 to
    // 0.16 passes and one to 0.12 is reported. The problem goes to the block's first level, which
    // then shows as failed.
    for (std::size_t b = 1; b < blocks.size(); ++b)
        if (mean[b] < mean[b - 1] - rules.lossFallAllowed)
            levels[static_cast<std::size_t>(blocks[b].first)].problems.push_back(
                "casual: its losses over " + span(b) + " average " + Percent(mean[b]) + ", down from " +
                Percent(mean[b - 1]) + " over " + span(b - 1) + ": they must rise along the list");
    // Small falls can each pass the test above and still add up, so the ends are compared as well.
    // Equal averages fail too; a single block has nothing to rise from.
    if (blocks.size() > 1 && !(mean.back() > mean.front()))
        levels[static_cast<std::size_t>(blocks.back().first)].problems.push_back(
            "casual: its losses over " + span(blocks.size() - 1) + " average " + Percent(mean.back()) +
            ", not above the " + Percent(mean.front()) + " over " + span(0) + ": they must rise along the list");
}

void Judge(LevelCheck& level) {
    auto& p = level.problems;
    // Starts afresh, which also removes anything JudgeCurve has added.
    p.clear();
    for (const auto& [run, name] : {std::pair{&level.aim, "aim"}, std::pair{&level.spill, "spill"}}) {
        // After an error the other figures are only defaults, and judging them would add
        // misleading problems.
        if (!run->error.empty()) {
            p.push_back(std::string(name) + ": " + run->error);
            continue;
        }
        if (!run->ended)
            p.push_back(std::string(name) + ": no outcome within " + Fixed(kGameSecondsLimit, 0) + " game seconds");
        if (run->leftTheWorld != 0)
            p.push_back(std::string(name) + ": " + std::to_string(run->leftTheWorld) + " pieces left the world");
    }
    // Asks for an outcome first, since an error or a missing outcome has already been reported
    // above. Winning alone is not enough: it takes three stars as well.
    if (level.aim.error.empty() && level.aim.ended && (!level.aim.won || level.aim.stars < kThreeStars))
        p.push_back("aim: " + std::string(level.aim.won ? "won" : "lost") + " with " +
                    std::to_string(level.aim.stars) + " stars, not three");
    if (level.spill.error.empty() && level.spill.ended && level.spill.won)
        p.push_back("spill: won with " + std::to_string(level.spill.stars) + " stars; it must be losable");
}

std::string CheckTable(const std::vector<LevelCheck>& levels) {
    std::ostringstream out;
    char line[256];
    // The widths repeat those of the row format below; change both together to keep the columns in
    // line.
    std::snprintf(line, sizeof line, "%3s  %-10s | %-5s %5s %7s %7s %3s %8s | %-5s %5s %7s %7s %3s %8s | %s\n", "#",
                  "scene", "aim", "stars", "game s", "spilled", "out", "frame ms", "spill", "stars", "game s",
                  "spilled", "out", "frame ms", "verdict");
    out << line;
    int failed = 0;
    for (const LevelCheck& l : levels) {
        // The order matters: a run with an error or without an outcome has won false, and would
        // otherwise be shown as lost.
        auto result = [](const LevelRun& r) {
            if (!r.error.empty()) return std::string("error");
            if (!r.ended) return std::string("none");
            return std::string(r.won ? "won" : "lost");
        };
        std::snprintf(line, sizeof line, "%3d  %-10s | %-5s %5d %7s %7d %3lld %8s | %-5s %5d %7s %7d %3lld %8s | %s\n",
                      l.index + 1, l.scene.c_str(), result(l.aim).c_str(), l.aim.stars,
                      Fixed(l.aim.gameSeconds, 2).c_str(), l.aim.spilled, l.aim.leftTheWorld,
                      Fixed(l.aim.maxFrameMs, 1).c_str(), result(l.spill).c_str(), l.spill.stars,
                      Fixed(l.spill.gameSeconds, 2).c_str(), l.spill.spilled, l.spill.leftTheWorld,
                      Fixed(l.spill.maxFrameMs, 1).c_str(), l.problems.empty() ? "ok" : "FAIL");
        out << line;
        // Counts levels, not problems: a level with three problems adds one.
        if (!l.problems.empty()) ++failed;
    }
    ProfileTable(out, levels);
    for (const LevelCheck& l : levels)
        for (const std::string& p : l.problems) out << "level " << (l.index + 1) << " (" << l.scene << "): " << p << "\n";
    const bool profiles = std::any_of(levels.begin(), levels.end(), [](const LevelCheck& l) { return !l.profiles.empty(); });
    if (failed == 0)
        out << "all " << levels.size() << " levels won with three stars by the aiming player, lost by the spilling "
               "one, no piece out of the world" << (profiles ? "; the profiles follow the difficulty curve" : "") << "\n";
    else
        out << failed << " of " << levels.size() << " levels fail\n";
    return out.str();
}

// The keys come out in the order they are set here, because Json is the ordered kind.
std::string CheckJson(const std::vector<LevelCheck>& levels) {
    Json all = Json::array();
    bool pass = true;
    for (const LevelCheck& l : levels) {
        Json j;
        j["index"] = l.index;
        j["scene"] = l.scene;
        j["aim"] = RunToJson(l.aim);
        j["spill"] = RunToJson(l.spill);
        if (!l.profiles.empty()) {
            Json profiles = Json::object();
            for (const auto& [name, p] : l.profiles) {
                Json stars = Json::array();
                for (double s : p.stars) stars.push_back(Rounded(s, 4));
                // "caught" has a place for each attempt by number, with -1 where the attempt had
                // no outcome; the other figures cover only attempts that had one.
                profiles[name] = {{"attempts", p.attempts},         {"stars", stars},
                                  {"lost", Rounded(p.lost, 4)},     {"gameSeconds", Rounded(p.gameSeconds, 2)},
                                  {"spilled", Rounded(p.spilled, 1)}, {"errors", p.errors},
                                  {"caught", p.caught}};
            }
            j["profiles"] = std::move(profiles);
        }
        j["pass"] = l.problems.empty();
        j["problems"] = l.problems;
        pass = pass && l.problems.empty();
        all.push_back(std::move(j));
    }
    Json doc;
    doc["levels"] = std::move(all);
    doc["pass"] = pass;
    return doc.dump(2) + "\n";
}

// Returns 0 when the levels shown have no problems and the requested files were written, else 1.
int RunCheckLevels(const AppOptions& options) {
    const auto wallStart = std::chrono::steady_clock::now();
    // Before minutes of play: a FIFO or a folder there would only fail (or hang) at the end.
    std::vector<OutputFile> outputs;
    if (options.json) outputs.push_back({"--json", *options.json});
    if (options.plot) outputs.push_back({"--plot", *options.plot});
    // No data folder is passed: the runs keep theirs under the temporary folder made below.
    if (auto fault = OutputFault(outputs, {})) {
        std::fprintf(stderr, "fizz check-levels: %s\n", fault->c_str());
        return 1;
    }
    // The process id keeps two checks going at the same time out of each other's folders.
    const fs::path base = fs::temp_directory_path() / ("fizz-check-levels-" + std::to_string(getpid()));
    // The list is read through RunAll as well, so a crash or a hang while loading ends in a
    // message and the parent never starts a Game itself.
    std::vector<Job> probe{Job{-1, Player::Aim, base / "list", 0}};
    Json list;
    std::string probeError;
    RunAll(probe, 1, options, [&](const Job&, const std::optional<Json>& result, const std::string& why) {
        if (!result) probeError = why;
        else list = *result;
    });
    // The child may have delivered a result that itself reports an error; this is told apart from
    // a child that delivered none.
    if (probeError.empty() && list.contains("error")) probeError = list["error"].get<std::string>();
    if (probeError.empty() && !list.contains("scenes")) probeError = "the level list could not be read";
    if (!probeError.empty()) {
        std::fprintf(stderr, "fizz check-levels: %s\n", probeError.c_str());
        return 1;
    }
    const auto scenes = list["scenes"].get<std::vector<std::string>>();
    // One entry for each scene, even with --level, so that index and place agree when JudgeCurve
    // runs.
    std::vector<LevelCheck> levels(scenes.size());
    std::optional<std::size_t> only;  // --level: its place in the list, where the curve judges it
    if (options.level) {
        const auto at = std::find(scenes.begin(), scenes.end(), *options.level);
        if (at == scenes.end()) {
            std::fprintf(stderr, "fizz check-levels: --level %s is not in the level list (%zu levels)\n",
                         options.level->c_str(), scenes.size());
            return 1;
        }
        only = static_cast<std::size_t>(at - scenes.begin());
    }
    std::vector<Job> jobs;
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        levels[i].index = static_cast<int>(i);
        levels[i].scene = scenes[i];
        if (only && i != *only) continue;
        for (Player p : {Player::Aim, Player::Spill})
            jobs.push_back(Job{static_cast<int>(i), p, base / (std::to_string(i + 1) + "-" + NameOf(p)), 0});
        for (const std::string& profile : options.players)
            for (int a = 0; a < options.attempts; ++a) {
                // The attempt is counted from 1 in the folder's name and from 0 in the job: the
                // third level's second casual attempt is in "3-casual-2" and has attempt 1.
                Job job{static_cast<int>(i), Player::Aim,
                        base / (std::to_string(i + 1) + "-" + profile + "-" + std::to_string(a + 1)), 0};
                job.profile = profile;
                job.attempt = a;
                jobs.push_back(std::move(job));
            }
    }
    std::string players;
    for (const std::string& p : options.players) players += ", " + p;
    if (!options.players.empty())
        players = " and " + std::to_string(options.attempts) + " times by each profile (" + players.substr(2) + ")";
    std::printf("fizz check-levels: %zu levels, each played by the aiming and the spilling player%s, %d at once\n",
                only ? std::size_t{1} : scenes.size(), players.c_str(), options.jobs);
    std::fflush(stdout);
    std::vector<fs::path> keep;  // folders of runs that went wrong, for their logs
    // Called in the parent for one run after another, so levels and keep need no lock.
    RunAll(jobs, options.jobs, options, [&](const Job& job, const std::optional<Json>& result, const std::string& why) {
        LevelRun run = result ? RunFromJson(*result) : LevelRun{};
        if (!result) run.error = why;
        LevelCheck& l = levels[static_cast<std::size_t>(job.level)];
        if (!job.profile.empty()) {
            l.profiles[job.profile].Add(run, job.attempt);
            // A profile may lose: that belongs in its shares. Only an attempt that could not be
            // played or had no outcome keeps its folder.
            if (!run.error.empty() || !run.ended) keep.push_back(job.dir);
            return;
        }
        (job.player == Player::Aim ? l.aim : l.spill) = run;
        // The same conditions under which Judge finds a problem with a single run; a new rule
        // there needs its place here, or the log of the failing run is deleted.
        const bool bad = !run.error.empty() || !run.ended || run.leftTheWorld != 0 ||
                         (job.player == Player::Aim ? !(run.won && run.stars >= kThreeStars) : run.won);
        if (bad) keep.push_back(job.dir);
    });
    for (LevelCheck& l : levels) {
        for (auto& [name, shares] : l.profiles) shares.Finish();
        // With --level the entries not played get problems here too, for want of an outcome; they
        // are dropped below.
        Judge(l);
    }
    const CurveRules rules;
    // Comes before the list is cut down to one level, because the easy and late rules depend on
    // the level's place and on the length of the full list.
    JudgeCurve(levels, rules);
    if (only) levels = {levels[*only]};  // the others were not played: nothing to say of them
    std::fputs(CheckTable(levels).c_str(), stdout);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    std::printf("checked in %s s of real time\n", Fixed(wall, 1).c_str());
    int code = 0;
    // Once 1, the code stays 1, whatever the levels after it say.
    for (const LevelCheck& l : levels) code = l.problems.empty() ? code : 1;
    if (options.json) {
        std::string error;
        if (!engine::WriteFileAtomically(*options.json, CheckJson(levels), error)) {
            std::fprintf(stderr, "fizz check-levels: %s\n", error.c_str());
            // A failed write does not stop the rest: the plot is still tried and the folders are
            // still cleared.
            code = 1;
        }
    }
    if (options.plot) {
        std::string why;
        if (!WriteCurvePlot(levels, rules, *options.plot, why)) {
            std::fprintf(stderr, "fizz check-levels: cannot draw the curve to %s: %s\n", options.plot->c_str(), why.c_str());
            code = 1;
        }
    }
    // What passed leaves nothing behind; what failed keeps its log for a look.
    std::error_code ec;
    // Cleared run by run, so that the folders of good runs go even when others are kept.
    for (const Job& job : jobs)
        if (std::find(keep.begin(), keep.end(), job.dir) == keep.end()) fs::remove_all(job.dir, ec);
    fs::remove_all(base / "list", ec);
    // The shared folder goes only when no run needs its log.
    if (keep.empty()) fs::remove_all(base, ec);
    else std::printf("the logs of the runs that went wrong are in %s\n", base.c_str());
    return code;
}
