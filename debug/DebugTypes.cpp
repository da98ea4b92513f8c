/*
 * Gives the global type registry a text name for each of three debug components and their fields,
 * with a member pointer to reach each field.
 */
#include "debug/DebugTypes.h"

#include "debug/FPSDisplay.h"
#include "debug/HUDFPS.h"
#include "debug/ShowOnButton.h"
#include "engine/scene/TypeRegistry.h"

void RegisterDebugTypes() {
    auto& r = engine::TypeRegistry::Global();
    r.Component<HUDFPS>("HUDFPS")
        .Field("startRect", &HUDFPS::startRect)
        .Field("screenAnchor", &HUDFPS::screenAnchor)
        .Field("updateColor", &HUDFPS::updateColor)
        .Field("allowDrag", &HUDFPS::allowDrag)
        .Field("frequency", &HUDFPS::frequency)
        .Field("nbDecimal", &HUDFPS::nbDecimal);
    // Registered by its bare name, without the namespace. The strings are independent of the C++
    // names, so renaming a member need not change the name it is registered under.
    r.Component<Tovani::Debugging::FPSDisplay>("FPSDisplay")
        .Field("_fontSize", &Tovani::Debugging::FPSDisplay::_fontSize)
        .Field("_textColor", &Tovani::Debugging::FPSDisplay::_textColor)
        .Field("_textRect", &Tovani::Debugging::FPSDisplay::_textRect);
    r.Component<ShowOnButton>("ShowOnButton")
        .Field("myKey", &ShowOnButton::myKey)
        .Field("viewsToEnable", &ShowOnButton::viewsToEnable)
        .Field("viewsToDisable", &ShowOnButton::viewsToDisable);
}
