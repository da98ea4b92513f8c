/*
 * Tells the engine's global type registry which toolkit types authored data may name and which of
 * their members it may fill. One function does it all in a single pass: first the enums with their
 * value names, then the plain structs, then the components. Each entry ties a text name to a C++
 * type, and each field ties a text name to a member pointer. The strings are therefore the
 * contract with authored data, while the C++ identifiers beside them can be renamed without
 * touching it. A member that is not listed here is not exposed by this function.
 */
#include "toolkit/ToolkitTypes.h"

#include "engine/input/KeyCode.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/UiTypes.h"
#include "toolkit/ButtonEventPair.h"
#include "toolkit/ButtonType.h"
#include "toolkit/CollisionEvents.h"
#include "toolkit/DestroyParticleOnEnd.h"
#include "toolkit/FingerDisplacement.h"
#include "toolkit/InvokeOnButtonPress.h"
#include "toolkit/PointerCapture.h"
#include "toolkit/PrefabPoolSystem.h"
#include "toolkit/TovaniButton.h"
#include "toolkit/WeightedRandom.h"

void RegisterToolkitTypes() {
    // Held by reference, so that every registration below lands in the shared registry and not in
    // a copy. The table that follows is the full list of key names given here: a digit of the main
    // row is written "Alpha5", not "5", and a key code without a row has no name from this
    // function.
    engine::TypeRegistry& r = engine::TypeRegistry::Global();
    // Key codes by their names, as authored data writes them ("C", "Space", "F1").
    r.Enum<engine::KeyCode>("KeyCode", {{"None", engine::KeyCode::None},
                                        {"A", engine::KeyCode::A},
                                        {"B", engine::KeyCode::B},
                                        {"C", engine::KeyCode::C},
                                        {"D", engine::KeyCode::D},
                                        {"E", engine::KeyCode::E},
                                        {"F", engine::KeyCode::F},
                                        {"G", engine::KeyCode::G},
                                        {"H", engine::KeyCode::H},
                                        {"I", engine::KeyCode::I},
                                        {"J", engine::KeyCode::J},
                                        {"K", engine::KeyCode::K},
                                        {"L", engine::KeyCode::L},
                                        {"M", engine::KeyCode::M},
                                        {"N", engine::KeyCode::N},
                                        {"O", engine::KeyCode::O},
                                        {"P", engine::KeyCode::P},
                                        {"Q", engine::KeyCode::Q},
                                        {"R", engine::KeyCode::R},
                                        {"S", engine::KeyCode::S},
                                        {"T", engine::KeyCode::T},
                                        {"U", engine::KeyCode::U},
                                        {"V", engine::KeyCode::V},
                                        {"W", engine::KeyCode::W},
                                        {"X", engine::KeyCode::X},
                                        {"Y", engine::KeyCode::Y},
                                        {"Z", engine::KeyCode::Z},
                                        {"Alpha0", engine::KeyCode::Alpha0},
                                        {"Alpha1", engine::KeyCode::Alpha1},
                                        {"Alpha2", engine::KeyCode::Alpha2},
                                        {"Alpha3", engine::KeyCode::Alpha3},
                                        {"Alpha4", engine::KeyCode::Alpha4},
                                        {"Alpha5", engine::KeyCode::Alpha5},
                                        {"Alpha6", engine::KeyCode::Alpha6},
                                        {"Alpha7", engine::KeyCode::Alpha7},
                                        {"Alpha8", engine::KeyCode::Alpha8},
                                        {"Alpha9", engine::KeyCode::Alpha9},
                                        {"Space", engine::KeyCode::Space},
                                        {"Return", engine::KeyCode::Return},
                                        {"Escape", engine::KeyCode::Escape},
                                        {"Tab", engine::KeyCode::Tab},
                                        {"Backspace", engine::KeyCode::Backspace},
                                        {"Delete", engine::KeyCode::Delete},
                                        {"LeftShift", engine::KeyCode::LeftShift},
                                        {"RightShift", engine::KeyCode::RightShift},
                                        {"LeftControl", engine::KeyCode::LeftControl},
                                        {"RightControl", engine::KeyCode::RightControl},
                                        {"LeftAlt", engine::KeyCode::LeftAlt},
                                        {"RightAlt", engine::KeyCode::RightAlt},
                                        {"UpArrow", engine::KeyCode::UpArrow},
                                        {"DownArrow", engine::KeyCode::DownArrow},
                                        {"LeftArrow", engine::KeyCode::LeftArrow},
                                        {"RightArrow", engine::KeyCode::RightArrow},
                                        {"BackQuote", engine::KeyCode::BackQuote},
                                        {"Minus", engine::KeyCode::Minus},
                                        {"Equals", engine::KeyCode::Equals},
                                        {"F1", engine::KeyCode::F1},
                                        {"F2", engine::KeyCode::F2},
                                        {"F3", engine::KeyCode::F3},
                                        {"F4", engine::KeyCode::F4},
                                        {"F5", engine::KeyCode::F5},
                                        {"F6", engine::KeyCode::F6},
                                        {"F7", engine::KeyCode::F7},
                                        {"F8", engine::KeyCode::F8},
                                        {"F9", engine::KeyCode::F9},
                                        {"F10", engine::KeyCode::F10},
                                        {"F11", engine::KeyCode::F11},
                                        {"F12", engine::KeyCode::F12}});
    // The three names are given by hand, as for the key codes, so a value added to ButtonType
    // needs a row here before authored data can name it.
    r.Enum<Tovani::ButtonType>("ButtonType", {{"Down", Tovani::ButtonType::Down},
                                              {"Hold", Tovani::ButtonType::Hold},
                                              {"Up", Tovani::ButtonType::Up}});
    // A plain value type, not a component, so it is registered as a struct. The weightCurve member
    // is optional and starts empty, and Get throws when it is still empty, so data that uses this
    // type has to supply a curve. The members min and max start at 0 and 1, which makes the
    // unscaled range the default.
    r.Struct<Tovani::WeightedRandom::WeightedRandom>("WeightedRandom")
        .Field("weightCurve", &Tovani::WeightedRandom::WeightedRandom::weightCurve)
        .Field("min", &Tovani::WeightedRandom::WeightedRandom::min)
        .Field("max", &Tovani::WeightedRandom::WeightedRandom::max);
    // Also a plain struct: the members button, type and onEvent are bound one by one under the
    // same names as in C++.
    r.Struct<Tovani::ButtonEventPair>("ButtonEventPair")
        .Field("button", &Tovani::ButtonEventPair::button)
        .Field("type", &Tovani::ButtonEventPair::type)
        .Field("onEvent", &Tovani::ButtonEventPair::onEvent);
    // The only member exposed is actions, so whatever authored data configures on this component
    // goes through that one field.
    r.Component<Tovani::InvokeOnButtonPress>("InvokeOnButtonPress")
        .Field("actions", &Tovani::InvokeOnButtonPress::actions);
    // Registered by name alone. This entry lets data name the component but binds none of its
    // members.
    r.Component<Tovani::CollisionEvents>("CollisionEvents");
    // Bound under its short name, without the Tovani::Util namespace; the other entries leave
    // their namespaces out in the same way.
    r.Component<Tovani::Util::DestroyParticleOnEnd>("DestroyParticleOnEnd");
    // Only rotationFactor is open to authored data through this entry.
    r.Component<Tovani::FingerDisplacement>("FingerDisplacement")
        .Field("rotationFactor", &Tovani::FingerDisplacement::rotationFactor);
    // No fields are bound because the class declares no instance data: its pool operations are
    // static, and an instance matters for its Awake, which starts a fresh registry. Being able to
    // name it in a scene is what allows the pool to be set up there.
    r.Component<PrefabPool::PrefabPoolSystem>("PrefabPoolSystem");
    r.Component<Tovani::PointerCapture>("PointerCapture");
    // Kept in a variable, unlike the entries above, because it has to be handed to AddButtonFields
    // before this class's own field is chained on.
    auto button = r.Component<TovaniButton>("TovaniButton");
    // TovaniButton derives from engine::Button, so the shared helper handles the button's part and
    // the result takes the one event this class adds. Dropping the helper call would leave only
    // onPointerDown bound here.
    engine::AddButtonFields(button).Field("onPointerDown", &TovaniButton::onPointerDown);
}
