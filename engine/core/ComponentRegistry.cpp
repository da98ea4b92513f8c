/*
 * Keeps one ordered list of live objects per kind and lets it change while it is being walked. A
 * removal only blanks its entry, so the positions an iterator holds stay valid; an addition made
 * during an iteration waits in pending_ and is merged when the outermost iteration ends. The
 * caller's slot integer is rewritten whenever its entry moves, which makes removal by slot a
 * direct index.
 */
#include "engine/core/ComponentRegistry.h"

#include <algorithm>

namespace engine {

detail::TrackedKind detail::NewTrackedKind() {
    // Counts up from 0, so that List can use the number directly as an index into lists_.
    static TrackedKind next = 0;
    return next++;
}

void TrackedList::Add(void* item, std::int32_t* slot) {
    if (!item) return;
    // Only slotless items are searched for duplicates, in both lists; adding one again changes
    // neither the count nor the revision.
    if (!slot &&
        (std::any_of(items_.begin(), items_.end(), [&](const Entry& e) { return e.item == item; }) ||
         std::any_of(pending_.begin(), pending_.end(), [&](const Entry& e) { return e.item == item; })))
        return;
    ++live_;
    ++revision_;
    if (iterating_ > 0) {
        // The first waiting item gets -2, the second -3, so neither can be mistaken for kNoSlot
        // (-1) or a place in items_.
        if (slot) *slot = PendingSlot(pending_.size());
        pending_.push_back({item, slot});
        return;
    }
    if (slot) *slot = static_cast<std::int32_t>(items_.size());
    items_.push_back({item, slot});
}

void TrackedList::Remove(std::int32_t* slot) {
    if (!slot || *slot == kNoSlot) return;
    const std::int32_t s = *slot;
    *slot = kNoSlot;
    --live_;
    ++revision_;
    if (s >= 0) {
        items_[static_cast<std::size_t>(s)] = {nullptr, nullptr};
        ++holes_;
        // Order-keeping compaction is linear: do it once holes outnumber the living.
        if (iterating_ == 0 && holes_ > live_) Compact();
    } else {
        // Undoes PendingSlot: a slot of -3 gives index 1. This is no hole, because MergePending
        // drops blank entries.
        pending_[static_cast<std::size_t>(-2 - s)] = {nullptr, nullptr};
    }
}

void TrackedList::Remove(void* item) {
    if (!item) return;
    for (auto& e : items_) {
        if (e.item != item) continue;
        if (e.slot) {
            Remove(e.slot);
            return;
        }
        e = {nullptr, nullptr};
        --live_;
        ++revision_;
        ++holes_;
        // Compact shifts the entries this loop is walking, so the return must follow directly.
        if (iterating_ == 0 && holes_ > live_) Compact();
        return;
    }
    for (auto& e : pending_) {
        if (e.item != item) continue;
        if (e.slot) {
            Remove(e.slot);
            return;
        }
        e = {nullptr, nullptr};
        --live_;
        ++revision_;
        return;
    }
}

void TrackedList::EndIteration() {
    if (--iterating_ > 0) return;
    // Merging comes first: it gives waiting items real places, which Compact may then move
    // together with the rest.
    MergePending();
    if (holes_ > live_) Compact();
}

void TrackedList::MergePending() {
    if (pending_.empty()) return;
    std::vector<Entry> joined = std::move(pending_);
    pending_.clear();
    for (Entry& e : joined) {
        if (!e.item) continue;
        if (e.slot) *e.slot = static_cast<std::int32_t>(items_.size());
        items_.push_back(e);
    }
}

void TrackedList::Compact() {
    std::size_t w = 0;
    for (std::size_t r = 0; r < items_.size(); ++r) {
        if (!items_[r].item) continue;
        // w never passes r, so no unread entry is overwritten, and order is kept.
        if (items_[r].slot) *items_[r].slot = static_cast<std::int32_t>(w);
        items_[w++] = items_[r];
    }
    items_.resize(w);
    holes_ = 0;
}

ComponentRegistry::ComponentRegistry() = default;
ComponentRegistry::~ComponentRegistry() = default;

TrackedList& ComponentRegistry::List(detail::TrackedKind kind) {
    // Kinds not asked for yet stay null. Growing the vector moves only the pointers, so references
    // returned earlier remain valid.
    if (kind >= lists_.size()) lists_.resize(kind + 1);
    if (!lists_[kind]) lists_[kind] = std::make_unique<TrackedList>();
    return *lists_[kind];
}

}  // namespace engine
