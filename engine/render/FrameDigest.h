#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <algorithm>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

class Camera;
struct UiDrawItem;

// A digest of what is drawn, taken from the scene rather than from pixels: two frames with the
// same digest draw the same picture. What the cameras draw (their views, every visible renderer's
// vertices, mesh, material and texture, the shaders' clock where a shader reads it) and what the
// given UI items paint over them.
class FrameDigest {
public:
    FrameDigest();
    ~FrameDigest();
    FrameDigest(const FrameDigest&) = delete;
    FrameDigest& operator=(const FrameDigest&) = delete;

    void Bytes(const void* data, std::size_t size);
    template <class T>
        requires std::is_trivially_copyable_v<T>
    void Value(const T& v) {
        Bytes(&v, sizeof v);
    }
    template <class T>
        requires std::is_trivially_copyable_v<T>
    void Values(const std::vector<T>& v) {
        Value(v.size());
        if (!v.empty()) Bytes(v.data(), v.size() * sizeof(T));
    }
    // A map's entries by key, each key and `value(entry)` on its own (no padding between them
    // counts): the map's own order does not.
    template <class K, class V, class Project>
    void Entries(const std::unordered_map<K, V>& map, Project value) {
        std::vector<const std::pair<const K, V>*> entries;
        entries.reserve(map.size());
        for (const auto& e : map) entries.push_back(&e);
        std::sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return a->first < b->first; });
        Value(entries.size());
        for (const auto* e : entries) {
            Value(e->first);
            Value(value(e->second));
        }
    }
    void Text(std::string_view s) {
        Value(s.size());
        Bytes(s.data(), s.size());
    }
    std::uint64_t Result() const;

    // The frame `cameras` draw, with `ui` over them.
    static std::uint64_t OfFrame(const std::vector<Camera*>& cameras, std::span<const UiDrawItem> ui);

private:
    void* state_;
};

}  // namespace engine
