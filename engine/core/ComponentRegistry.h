#pragma once
// Which live objects of a kind exist, in the order they joined. Components of a tracked type join
// when enabled and leave when disabled or destroyed (see TrackedComponent.h); other objects join
// and leave explicitly (Track/Untrack). One registry per engine::Runtime.
//
//   for (Camera* c : runtime.Tracked<Camera>()) ...
//
// Safe against changes while it is iterated: what leaves during an iteration is skipped from
// then on; what joins is appended once the outermost iteration over that kind has ended.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

namespace engine {

class Component;

namespace detail {
using TrackedKind = std::uint32_t;
TrackedKind NewTrackedKind();
// A small dense number per C++ type, for indexing per-type tables. Numbers are per process but
// name types only; they carry no run state.
template <class T>
TrackedKind KindOf() {
    static const TrackedKind kind = NewTrackedKind();
    return kind;
}
}  // namespace detail

// The objects of one kind, in joining order.
class TrackedList {
public:
    static constexpr std::int32_t kNoSlot = -1;

    // `slot`, if given, is kept up to date with the item's place so that Remove needs no search;
    // it must stay valid until the item leaves.
    void Add(void* item, std::int32_t* slot);
    // By the slot Add filled in (components), or by searching (objects added without one).
    void Remove(std::int32_t* slot);
    void Remove(void* item);

    std::size_t Count() const { return live_; }
    // Changes whenever an item joins or leaves: a cheap "did the set change" for caches.
    std::uint64_t Revision() const { return revision_; }

    // Iteration: items_ neither grows nor moves between Begin and the matching End.
    void BeginIteration() { ++iterating_; }
    void EndIteration();
    std::size_t Size() const { return items_.size(); }
    void* At(std::size_t i) const { return items_[i].item; }

private:
    struct Entry {
        void* item;
        std::int32_t* slot;
    };
    // Slots of entries still waiting in pending_ are encoded below kNoSlot.
    static std::int32_t PendingSlot(std::size_t i) { return -2 - static_cast<std::int32_t>(i); }
    void Compact();
    void MergePending();

    std::vector<Entry> items_;
    std::vector<Entry> pending_;  // joined during an iteration
    std::size_t live_ = 0;
    std::size_t holes_ = 0;
    std::uint64_t revision_ = 0;
    int iterating_ = 0;
};

// An iteration over one kind: live items in joining order, as T*.
template <class T>
class TrackedRange {
public:
    class iterator {
    public:
        using value_type = T*;
        using difference_type = std::ptrdiff_t;
        iterator(const TrackedList* list, std::size_t i) : list_(list), i_(i) { Skip(); }
        T* operator*() const { return Cast(list_->At(i_)); }
        iterator& operator++() {
            ++i_;
            Skip();
            return *this;
        }
        bool operator==(const iterator& o) const { return i_ == o.i_; }

    private:
        void Skip() {
            while (i_ < list_->Size() && !list_->At(i_)) ++i_;
        }
        const TrackedList* list_;
        std::size_t i_;
    };

    explicit TrackedRange(TrackedList& list) : list_(&list) { list_->BeginIteration(); }
    ~TrackedRange() {
        if (list_) list_->EndIteration();
    }
    TrackedRange(TrackedRange&& o) noexcept : list_(o.list_) { o.list_ = nullptr; }
    TrackedRange(const TrackedRange&) = delete;
    TrackedRange& operator=(const TrackedRange&) = delete;
    TrackedRange& operator=(TrackedRange&&) = delete;

    iterator begin() const { return {list_, 0}; }
    iterator end() const { return {list_, list_->Size()}; }
    bool empty() const { return list_->Count() == 0; }
    std::size_t size() const { return list_->Count(); }
    // A copy to sort or keep for the rest of a call (transient: do not keep across frames).
    std::vector<T*> ToVector() const {
        std::vector<T*> out;
        out.reserve(size());
        for (T* t : *this) out.push_back(t);
        return out;
    }

    static T* Cast(void* p) {
        if constexpr (std::is_base_of_v<Component, T>) {
            return static_cast<T*>(static_cast<Component*>(p));
        } else {
            return static_cast<T*>(p);
        }
    }

private:
    TrackedList* list_;
};

class ComponentRegistry {
public:
    ComponentRegistry();
    ~ComponentRegistry();
    ComponentRegistry(const ComponentRegistry&) = delete;
    ComponentRegistry& operator=(const ComponentRegistry&) = delete;

    TrackedList& List(detail::TrackedKind kind);

    template <class T>
    TrackedRange<T> All() {
        return TrackedRange<T>(List(detail::KindOf<T>()));
    }
    template <class T>
    std::size_t Count() {
        return List(detail::KindOf<T>()).Count();
    }
    template <class T>
    std::uint64_t Revision() {
        return List(detail::KindOf<T>()).Revision();
    }
    // For objects that are not components (a component joins by being enabled).
    template <class T>
    void Track(T* object) {
        static_assert(!std::is_base_of_v<Component, T>, "components join their lists when enabled");
        if (object) List(detail::KindOf<T>()).Add(object, nullptr);
    }
    template <class T>
    void Untrack(T* object) {
        static_assert(!std::is_base_of_v<Component, T>, "components leave their lists when disabled");
        if (object) List(detail::KindOf<T>()).Remove(static_cast<void*>(object));
    }

private:
    std::vector<std::unique_ptr<TrackedList>> lists_;  // by kind; addresses stay put
};

}  // namespace engine
