#pragma once
#include <string>
#include <string_view>

#include "engine/core/Object.h"

namespace engine {

namespace detail {
// Loads content/resources/<name>.json (an asset or a template), once per name; nullptr after
// logging the errors when it is missing or faulty.
Object* LoadResource(std::string_view name);
void ReportResourceKind(std::string_view name, const Object& found, const char* wanted);
}  // namespace detail

// Objects loaded by name from content/resources/: data assets ("Settings") and object templates
// ("DarkSmokeFX"). The same name gives the same object for the whole run.
class Resources {
public:
    // Empty (and an error logged) when the resource is missing, faulty or of another type.
    template <class T>
    static Ref<T> Load(std::string_view name) {
        Object* found = detail::LoadResource(name);
        if (!found) return {};
        T* typed = dynamic_cast<T*>(found);
        if (!typed) detail::ReportResourceKind(name, *found, typeid(T).name());
        return Ref<T>(typed);
    }
};

}  // namespace engine
