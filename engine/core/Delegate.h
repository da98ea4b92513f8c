#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

template <typename Signature>
class Delegate;

// Multicast callback: targets are called in the order added; for a result type, the last target's
// result counts. Raising is safe while targets are added or removed: a raise calls the targets that
// were present when it began.
template <typename R, typename... Args>
class Delegate<R(Args...)> {
public:
    using Function = std::function<R(Args...)>;
    using Id = std::uint64_t;

    Delegate() = default;
    template <typename F>
        requires std::is_invocable_r_v<R, F, Args...> && (!std::is_same_v<std::decay_t<F>, Delegate>)
    Delegate(F&& f) {  // NOLINT: implicit like the language's delegates
        Add(std::forward<F>(f));
    }

    Id Add(Function f) {
        Id id = ++nextId_;
        Mutable().push_back({id, std::move(f)});
        return id;
    }
    // Removes the target added with `id`; unknown ids are ignored.
    void Remove(Id id) {
        if (!targets_) return;
        auto& list = Mutable();
        std::erase_if(list, [id](const Entry& e) { return e.id == id; });
    }
    void Clear() { targets_.reset(); }
    bool Empty() const { return !targets_ || targets_->empty(); }
    explicit operator bool() const { return !Empty(); }
    std::size_t Count() const { return targets_ ? targets_->size() : 0; }

    R operator()(Args... args) const { return Invoke(args...); }
    R Invoke(Args... args) const {
        auto snapshot = targets_;
        if constexpr (std::is_void_v<R>) {
            if (!snapshot) return;
            for (const auto& e : *snapshot) e.fn(args...);
        } else {
            R result{};
            if (!snapshot) return result;
            for (const auto& e : *snapshot) result = e.fn(args...);
            return result;
        }
    }

private:
    struct Entry {
        Id id;
        Function fn;
    };
    std::vector<Entry>& Mutable() {
        // Copy on write, so that a raise in progress keeps its own list.
        if (!targets_) {
            targets_ = std::make_shared<std::vector<Entry>>();
        } else if (targets_.use_count() > 1) {
            targets_ = std::make_shared<std::vector<Entry>>(*targets_);
        }
        return *targets_;
    }

    std::shared_ptr<std::vector<Entry>> targets_;
    Id nextId_ = 0;
};

// Parameterless or typed event: a multicast delegate without a result.
template <typename... Args>
using Event = Delegate<void(Args...)>;

}  // namespace engine
