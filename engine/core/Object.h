#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace engine {

class Object;

namespace detail {
// Shared by an object and every Ref to it; cleared when the object goes away.
struct ObjectAnchor {
    Object* object = nullptr;
};
}  // namespace detail

// Base of everything a Ref can point at: scene objects, components, data assets.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    std::int64_t InstanceId() const { return id_; }

    const std::shared_ptr<detail::ObjectAnchor>& Anchor() const { return anchor_; }

private:
    std::string name_;
    std::int64_t id_;
    std::shared_ptr<detail::ObjectAnchor> anchor_;
};

// A handle that reads as empty once its target has been destroyed ("a live object").
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT
    Ref(T* object) {        // NOLINT: a raw pointer of the moment becomes a lasting handle
        if (object) anchor_ = static_cast<const Object*>(object)->Anchor();
    }
    template <typename U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}  // NOLINT

    T* Get() const {
        if (!anchor_ || !anchor_->object) return nullptr;
        return static_cast<T*>(anchor_->object);
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsAlive() const { return Get() != nullptr; }
    void Reset() { anchor_.reset(); }

    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const T* p) const { return Get() == p; }

private:
    std::shared_ptr<detail::ObjectAnchor> anchor_;
};

}  // namespace engine
