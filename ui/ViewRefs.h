#pragma once
#include <string>

#include "engine/core/Exceptions.h"
#include "engine/core/Object.h"

namespace ui_detail {

// A missing authored reference ends the step that needs it, with the field named in the log.
template <typename T>
T& Require(const engine::Ref<T>& ref, const char* owner, const char* field) {
    T* p = ref.Get();
    if (!p) throw engine::NullReferenceException(std::string(owner) + ": " + field + " is not set");
    return *p;
}

}  // namespace ui_detail
