/*
 * Finds a named resource and returns one shared object for it. LoadResource checks the name, then
 * the cache, then the state of the file, and only after that opens a LoadSession to parse and
 * create. ReportResourceKind words the error for a resource that exists but has another type than
 * the caller asked for.
 */
#include "engine/scene/Resources.h"

#include <cxxabi.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <typeinfo>

#include "engine/core/Log.h"
#include "engine/scene/Content.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/scene/detail/Definitions.h"

namespace engine::detail {

namespace {
// Demangles a type name and drops a leading "engine::", so "engine::Settings" reads "Settings". If
// demangling fails, the mangled name is used as it is. The demangler allocates its result with
// malloc, hence std::free as the deleter.
std::string Readable(const char* mangled) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                             std::free);
    std::string name = status == 0 && d ? d.get() : mangled;
    if (name.rfind("engine::", 0) == 0) name = name.substr(8);
    return name;
}
}  // namespace

Object* LoadResource(std::string_view name) {
    const std::string n(name);
    const std::string rel = "resources/" + n + ".json";
    // An empty name is tested by itself because it would still form a path, "resources/.json".
    if (n.empty() || !Content::IsSafeRelativePath(rel)) {
        Log::Error("Resource name '" + n + "' is not a plain name under resources/");
        return nullptr;
    }
    // A hit returns before the file is looked at, so a file that has since gone missing doesn't
    // affect a resource already loaded.
    if (Object* cached = CachedContent(rel)) return cached;
    std::string why;
    switch (Content::Service().Stat(rel, &why)) {
        case ContentService::FileState::File:
            break;
        case ContentService::FileState::Missing:
        case ContentService::FileState::NotAFile:
            Log::Error("Resource '" + n + "' not found: there is no " + rel + " in " + Content::Root().string());
            return nullptr;
        case ContentService::FileState::Unreachable:
            Log::Error("Resource '" + n + "' cannot be read: " + rel + " in " + Content::Root().string() +
                       " is out of reach (" + why + ")");
            return nullptr;
    }
    LoadSession session;
    if (!session.Require(rel, FileKind::Asset, true)) {
        Log::Error("Resource '" + n + "' couldn't be loaded:");
        for (const auto& e : session.errors) Log::Error(e);
        return nullptr;
    }
    session.CreateShared();
    return session.ResourceFor(rel);
}

// `wanted` is a raw typeid name. `found` is a reference to a polymorphic object, so typeid gives
// its actual class, not Object.
void ReportResourceKind(std::string_view name, const Object& found, const char* wanted) {
    std::string kind =
        dynamic_cast<const ObjectTemplate*>(&found) ? "an object template" : Readable(typeid(found).name());
    Log::Error("Resource '" + std::string(name) + "' is " + kind + ", not a " + Readable(wanted));
}

}  // namespace engine::detail
