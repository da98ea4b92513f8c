// In the browser every tab of the game shares one storage: the page takes a lock of the browser's
// (navigator.locks, "fizz") before the game starts and keeps it while it lives; a tab that found
// it taken is the second copy, which must not write over the first one's progress.
#include <emscripten/emscripten.h>

#include "engine/io/UserData.h"

namespace engine::UserData {

namespace {
// 1 held by this page, 0 held by another tab, -1 the browser has no locks (nothing to go by).
EM_JS(int, fizz_tab_lock, (), {
    return Module.fizzTabLock === undefined ? -1 : Module.fizzTabLock ? 1 : 0;
});
}  // namespace

std::unique_ptr<FolderLock> FolderLock::Acquire(const std::filesystem::path& dir) {
    if (fizz_tab_lock() == 0)
        throw StorageException("Fizz is already open in another tab of this browser (its data \"" + dir.string() +
                               "\" is in use); play on there, or close it and reload this one");
    return std::unique_ptr<FolderLock>(new FolderLock(-1));
}

FolderLock::~FolderLock() = default;

}  // namespace engine::UserData
