/*
 * Gathers what a run starts from into a session header, hands it with the world digest to a
 * recorder hooked to the input, and at the end closes the recording with the save text read from
 * the store.
 */
#include "app/play/RecordedRun.h"

#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/io/KeyValueStore.h"
#include "engine/scene/Content.h"
#include "flow/SaveLoadSystem.h"

#ifndef FIZZ_VERSION
#define FIZZ_VERSION "?"
#endif
#ifndef FIZZ_BUILD_TYPE
#define FIZZ_BUILD_TYPE "?"
#endif

std::string RecordedRun::BuildName() {
    return std::string("fizz ") + FIZZ_VERSION + " (" + FIZZ_BUILD_TYPE + ", g++ " + __VERSION__ + ")";
}

RecordedRun::RecordedRun(const AppOptions& options, std::int32_t seed, engine::InputModule& input) {
    engine::SessionHeader header;
    header.build = BuildName();
    header.content = engine::HashContentFolder(engine::Content::Root());
    header.seed = seed;
    // An option left out was not chosen: the replay looks only for this name and ignores the "1".
    if (options.demoLevels) header.options.emplace_back("demo-levels", "1");
    if (options.scene) header.options.emplace_back("scene", *options.scene);
    header.screenWidth = engine::Screen::Width();
    header.screenHeight = engine::Screen::Height();
    header.touchMode = input.TouchMode();
    // Read before play can write to the store, because a replay builds its own store from these
    // entries.
    header.store = engine::PlayerStore::Get()->Entries();
    header.facts = digest_.FactNames();
    recorder_ = std::make_unique<engine::SessionRecorder>(*options.record, header, digest_);
    recorder_->Attach(input);
}

void RecordedRun::Finish() {
    using Tovani::SaveLoadSystem::SaveLoadSystem;
    recorder_->Finish(engine::PlayerStore::Get()->GetString(SaveLoadSystem::kSaveKey));
}
