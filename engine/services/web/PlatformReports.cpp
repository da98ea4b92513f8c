// The browser's reports: each line to the console, and kept in the player store (there are no
// files to append to), bounded as the desktop's files are but to what a page's storage holds.
#include <emscripten/console.h>

#include <string>

#include "engine/io/KeyValueStore.h"
#include "engine/services/Services.h"

namespace engine {

namespace {
// Three SDKs, each with its lines and three old sets: under 1 MiB of the page's 5 MiB or so.
constexpr FileRotation kBrowserReports{64u << 10, 3};
}  // namespace

void Services::UsePlatformReports(const std::filesystem::path&) {
    UseStoreReports(PlayerStore::Get(), kBrowserReports, [](std::string_view line) {
        emscripten_console_log(std::string(line).c_str());
    });
}

}  // namespace engine
