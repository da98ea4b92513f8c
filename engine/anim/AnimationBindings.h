#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/math/Color.h"
#include "engine/core/Component.h"

namespace engine {

class SceneObject;

// How a clip curve reaches a value: finds the component on the target object and writes a float.
struct AnimationBinding {
    std::string componentType;
    std::string property;  // exact name, or a prefix ending in '.' for a family ("material.")
    bool prefix = false;
    bool discrete = false;  // on/off values: a cross-fade switches them rather than blending
    std::function<Component*(SceneObject&)> find;
    // `rest` is what follows the prefix ("_BaseColor.r"), empty for exact properties.
    std::function<void(Component&, std::string_view rest, float value)> set;
};

// The animatable properties, by component type name and property name. The folders above this one
// register theirs (ui: Image and TextLabel colours, render: sprite colour and material values) in
// their registration functions; "Transform" (localPosition/localScale/localEulerAngles .x .y .z) and
// "SceneObject" ("active", on above 0.5) are built in. Registering a name again replaces it.
class AnimationBindings {
public:
    template <typename T>
    static void Register(std::string_view componentType, std::string_view property,
                         std::function<void(T&, float)> setter, bool discrete = false) {
        AnimationBinding b;
        b.componentType = componentType;
        b.property = property;
        b.discrete = discrete;
        b.find = Finder<T>();
        b.set = [setter = std::move(setter)](Component& c, std::string_view, float v) {
            setter(static_cast<T&>(c), v);
        };
        Add(std::move(b));
    }

    // Registers `property`.r, .g, .b and .a over a colour read and written as a whole.
    template <typename T>
    static void RegisterColor(std::string_view componentType, std::string_view property,
                              std::function<Color(const T&)> get, std::function<void(T&, Color)> set) {
        static constexpr const char* kChannels[] = {"r", "g", "b", "a"};
        for (int i = 0; i < 4; ++i) {
            Register<T>(componentType, std::string(property) + "." + kChannels[i],
                        [get, set, i](T& c, float v) {
                            Color col = get(c);
                            float* channels[] = {&col.r, &col.g, &col.b, &col.a};
                            *channels[i] = v;
                            set(c, col);
                        });
        }
    }

    // A family of properties under `prefix` (which ends in '.'), such as material values by name.
    template <typename T>
    static void RegisterPrefix(std::string_view componentType, std::string_view prefix,
                               std::function<void(T&, std::string_view rest, float)> setter) {
        AnimationBinding b;
        b.componentType = componentType;
        b.property = prefix;
        b.prefix = true;
        b.find = Finder<T>();
        b.set = [setter = std::move(setter)](Component& c, std::string_view rest, float v) {
            setter(static_cast<T&>(c), rest, v);
        };
        Add(std::move(b));
    }

    // An exact property first, else the longest registered prefix; nullptr if none. `rest` receives
    // the part after the prefix. The result stays valid for the program's run.
    static const AnimationBinding* Find(std::string_view componentType, std::string_view property,
                                        std::string* rest = nullptr);

private:
    template <typename T>
    static std::function<Component*(SceneObject&)> Finder() {
        return [](SceneObject& o) -> Component* { return o.GetComponent<T>(); };
    }
    static void Add(AnimationBinding binding);
};

}  // namespace engine
