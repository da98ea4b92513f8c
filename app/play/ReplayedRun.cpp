/*
 * Opens a recording, refuses it when the content folder differs from the recorded one, then plays
 * it through a replayer that checks each frame. The options, scene and store a replay starts with
 * come out of the recording the replayer owns. While frames run, Over says when to stop; Conclude
 * then turns the replayer's state and the final save into a log verdict and an exit status.
 */
#include "app/play/ReplayedRun.h"

#include "app/play/RecordedRun.h"
#include "engine/core/Log.h"
#include "engine/io/KeyValueStore.h"
#include "engine/replay/ContentIdentity.h"
#include "engine/scene/Content.h"

namespace {

constexpr std::size_t kDifferencesShown = 8;

std::string Frames(std::int64_t n) {
    return std::to_string(n) + (n == 1 ? " frame" : " frames");
}

void CheckContent(const engine::RecordingReader& recording, const std::string& name) {
    const auto here = engine::HashContentFolder(engine::Content::Root());
    const auto differences = engine::ContentDifferences(recording.Header().content, here);
    if (differences.empty()) return;
    std::string list;
    // With 11 differences the first eight are listed, joined by "; ", and the text ends in "; and
    // 3 more".
    for (std::size_t i = 0; i < differences.size() && i < kDifferencesShown; ++i)
        list += (i ? "; " : "") + differences[i];
    if (differences.size() > kDifferencesShown)
        list += "; and " + std::to_string(differences.size() - kDifferencesShown) + " more";
    throw engine::ReplayError(
        name + " was recorded with other content (" + engine::ContentId(recording.Header().content) +
        ") than " + engine::Content::Root().string() + " holds (" + engine::ContentId(here) + "): " + list);
}

}  // namespace

ReplayedRun::ReplayedRun(const std::string& path) : name_(path) {
    engine::RecordingReader recording = engine::RecordingReader::Open(path);
    CheckContent(recording, name_);
    engine::Log::Info("Replay: " + name_ + ", " + Frames(recording.FrameCount()) +
                      " recorded by " + recording.Header().build);
    // A cut recording is still played for the frames it has; Conclude reports the cut by returning
    // kCutShort.
    if (recording.Cut())
        engine::Log::Warning("Replay: " + name_ + " is cut short (" + recording.CutReason() + "); the " +
                             Frames(recording.FrameCount()) +
                             " before the cut are played");
    // The recording is moved from here, so the checks and log lines that read it come first; later
    // reads go through the replayer's Source().
    replayer_ = std::make_unique<engine::SessionReplayer>(std::move(recording), digest_, name_);
}

bool ReplayedRun::DemoLevels() const {
    return Header().Option("demo-levels") != nullptr;
}

std::optional<std::string> ReplayedRun::Scene() const {
    if (const std::string* scene = Header().Option("scene")) return *scene;
    return std::nullopt;
}

std::shared_ptr<engine::KeyValueStore> ReplayedRun::Store() const {
    std::shared_ptr<engine::KeyValueStore> store = engine::KeyValueStore::OpenInMemory();
    // Each call fills a new store, so what one replay writes does not reach the recorded entries.
    for (const auto& [key, value] : Header().store) store->SetString(key, value);
    return store;
}

bool ReplayedRun::Over(std::optional<int> untilFrame) const {
    // A difference ends the run even with recorded frames left; without untilFrame only the first
    // two conditions count.
    return replayer_->Finished() || replayer_->Difference() ||
           (untilFrame && replayer_->FramesPlayed() >= *untilFrame);
}

// The order of the tests matters: a run stopped by a difference has usually played fewer frames
// than were recorded, so the difference is reported before the count is looked at.
int ReplayedRun::Conclude(std::optional<int> untilFrame, const std::string& finalSave) const {
    const engine::RecordingReader& recording = replayer_->Source();
    const std::int64_t played = replayer_->FramesPlayed(), recorded = replayer_->FramesRecorded();
    if (const auto& diff = replayer_->Difference()) {
        // Frames count from 1: a difference at frame 41 means 40 frames matched before it.
        engine::Log::Error("Replay: frame " + std::to_string(diff->frame) + " of " +
                           std::to_string(recorded) + " differs from the recording " + name_ + " (the " +
                           Frames(diff->frame - 1) + " before it matched):");
        for (const std::string& line : diff->what) engine::Log::Error("  " + line);
        return kDiffers;
    }
    if (played < recorded) {
        // With 500 frames recorded and untilFrame 200, stopping at 200 gives 0 and stopping at 150
        // gives 1. The saves are not compared, since the recorded one belongs to the end of the
        // session. An untilFrame of 600 never applies: all 500 play and the checks below decide.
        if (untilFrame && played >= *untilFrame) {
            engine::Log::Info("Replay: frames 1 to " + std::to_string(played) + " of " +
                              std::to_string(recorded) + " matched the recording; stopped at frame " +
                              std::to_string(played) + " as --until-frame asked");
            return 0;
        }
        engine::Log::Error("Replay: stopped at frame " + std::to_string(played) + " of " +
                           std::to_string(recorded) +
                           " before the recording ended; the frames played matched it");
        return 1;
    }
    if (recording.Cut()) {
        engine::Log::Error("Replay: every frame up to the cut matched (" + Frames(played) + "), but " +
                           name_ + " is cut short: " + recording.CutReason() +
                           "; there is no saved record to compare");
        return kCutShort;
    }
    // Dereferenced untested: this relies on the cut check above having returned for a recording
    // without a final save.
    const std::string& recordedSave = *recording.FinalSave();
    // Compared as whole text, so even a change in formatting counts as a difference; an empty save
    // is logged as none.
    if (recordedSave != finalSave) {
        engine::Log::Error("Replay: every frame matched (" + Frames(played) +
                           "), but the saves differ: recorded " +
                           (recordedSave.empty() ? "none" : recordedSave) + ", replayed " +
                           (finalSave.empty() ? "none" : finalSave));
        return kDiffers;
    }
    engine::Log::Info("Replay: every frame matched (" + Frames(played) +
                      "); the saves are identical: " + (finalSave.empty() ? "none was stored" : finalSave));
    return 0;
}
