#pragma once
#include <array>
#include <atomic>
#include <cstddef>
#include <type_traits>

namespace engine {

// A fixed ring of `Capacity` - 1 items between exactly one producer thread and one consumer thread.
// Neither side ever blocks, locks or allocates: Push fails when the ring is full and Pop when it is
// empty. Items must be trivially copyable, so that a pop never runs user code on the audio thread.
template <typename T, std::size_t Capacity>
class SpscRing {
    static_assert(Capacity >= 2 && (Capacity & (Capacity - 1)) == 0, "Capacity must be a power of two");
    static_assert(std::is_trivially_copyable_v<T>);

public:
    // Producer side.
    bool Push(const T& item) {
        const std::size_t head = head_.load(std::memory_order_relaxed);
        const std::size_t next = (head + 1) & kMask;
        if (next == tail_.load(std::memory_order_acquire)) return false;
        items_[head] = item;
        head_.store(next, std::memory_order_release);
        return true;
    }

    // Consumer side.
    bool Pop(T& item) {
        const std::size_t tail = tail_.load(std::memory_order_relaxed);
        if (tail == head_.load(std::memory_order_acquire)) return false;
        item = items_[tail];
        tail_.store((tail + 1) & kMask, std::memory_order_release);
        return true;
    }

    static constexpr std::size_t MaxItems() { return Capacity - 1; }

private:
    static constexpr std::size_t kMask = Capacity - 1;
    // Apart, so that the two threads do not fight over one cache line.
    alignas(64) std::atomic<std::size_t> head_{0};
    alignas(64) std::atomic<std::size_t> tail_{0};
    alignas(64) std::array<T, Capacity> items_{};
};

}  // namespace engine
