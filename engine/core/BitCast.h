#pragma once
#include <bit>
#include <type_traits>

namespace engine {

// std::bit_cast, which the browser build's standard library (clang 14's libc++) lacks; both
// compilers have the built-in it rests on.
template <class To, class From>
    requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>)
constexpr To BitCast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}

}  // namespace engine
