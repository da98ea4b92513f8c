/*
 * Keeps the installed store as a shared pointer in the current runtime's state, so setting,
 * getting and testing all work on one slot reached through Installed(). A scoped store swaps
 * itself into that slot and puts the former one back on destruction, so nested scopes must end in
 * reverse order.
 */
#include <utility>

#include "engine/core/Exceptions.h"
#include "engine/core/Runtime.h"
#include "engine/io/KeyValueStore.h"

namespace engine {

namespace {
struct PlayerStoreState {
    std::shared_ptr<KeyValueStore> store;
};
std::shared_ptr<KeyValueStore>& Installed() {
    return CurrentState<PlayerStoreState>().store;
}
}  // namespace

void PlayerStore::Set(std::shared_ptr<KeyValueStore> store) {
    Installed() = std::move(store);
}

std::shared_ptr<KeyValueStore> PlayerStore::Get() {
    const std::shared_ptr<KeyValueStore>& store = Installed();
    if (!store)
        throw InvalidOperationException(
            "No player store is installed: the app must call engine::PlayerStore::Set at start-up");
    // The caller gets its own share of ownership, so a later Set cannot destroy the store while
    // this pointer is held.
    return store;
}

bool PlayerStore::IsSet() {
    return Installed() != nullptr;
}

ScopedPlayerStore::ScopedPlayerStore() : ScopedPlayerStore(KeyValueStore::OpenInMemory()) {}

ScopedPlayerStore::ScopedPlayerStore(std::shared_ptr<KeyValueStore> store) : store_(std::move(store)) {
    Runtime::RequireCurrent("ScopedPlayerStore");
    previous_ = std::exchange(Installed(), store_);
}

ScopedPlayerStore::~ScopedPlayerStore() {
    PlayerStore::Set(std::move(previous_));
}

}  // namespace engine
