#pragma once
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

namespace Tovani::Collection {

// A key mapped to a set of values. It is the map itself, so every map operation stays available.
// The sets belong to the multimap; GetValues hands out the stored set, not a copy.
template <typename TKey, typename TValue>
class Multimap : public std::unordered_map<TKey, std::unordered_set<TValue>> {
public:
    using Set = std::unordered_set<TValue>;
    using Base = std::unordered_map<TKey, Set>;

    // What GetValues gives back: the stored set (changes go into the multimap), a fresh empty set
    // that nobody else sees, or nothing. Keep it only while the multimap is left alone: a stored
    // set goes away when its key is removed.
    template <typename S>
    class ValuesHandle {
    public:
        ValuesHandle() = default;
        static ValuesHandle Stored(S& set) {
            ValuesHandle h;
            h.stored_ = &set;
            return h;
        }
        static ValuesHandle Fresh() {
            ValuesHandle h;
            h.owned_.emplace();
            return h;
        }

        bool HasValue() const { return stored_ != nullptr || owned_.has_value(); }
        explicit operator bool() const { return HasValue(); }
        // True when the set lives in the multimap.
        bool IsStored() const { return stored_ != nullptr; }

        S& operator*() const { return stored_ ? *stored_ : *owned_; }
        S* operator->() const { return &**this; }
        S* Get() const { return HasValue() ? &**this : nullptr; }

    private:
        S* stored_ = nullptr;
        mutable std::optional<std::remove_const_t<S>> owned_;
    };

    using Values = ValuesHandle<Set>;
    using ConstValues = ValuesHandle<const Set>;

    Multimap() = default;

    void Add(const TKey& key, const TValue& value) { (*this)[key].insert(value); }

    bool ContainsValue(const TKey& key, const TValue& value) const {
        auto it = this->find(key);
        return it != this->end() && it->second.contains(value);
    }

    // Never leaves a key with an empty set behind.
    void Remove(const TKey& key, const TValue& value) {
        auto it = this->find(key);
        if (it == this->end()) return;
        it->second.erase(value);
        if (it->second.empty()) this->erase(it);
    }

    // Copies the values in; nothing is shared with `toMergeWith` afterwards.
    void Merge(const Multimap* toMergeWith) {
        if (toMergeWith == nullptr || toMergeWith == this) return;
        for (const auto& [key, values] : *toMergeWith) {
            for (const auto& value : values) Add(key, value);
        }
    }

    Values GetValues(const TKey& key, bool returnEmptySet) {
        auto it = this->find(key);
        if (it != this->end()) return Values::Stored(it->second);
        return returnEmptySet ? Values::Fresh() : Values{};
    }
    ConstValues GetValues(const TKey& key, bool returnEmptySet) const {
        auto it = this->find(key);
        if (it != this->end()) return ConstValues::Stored(it->second);
        return returnEmptySet ? ConstValues::Fresh() : ConstValues{};
    }
};

}  // namespace Tovani::Collection
