/*
 * Writes the caption, so 7 gives "LEVEL 7"; an unset label throws.
 */
#include "ui/LevelTopView.h"

#include "engine/core/NumberText.h"
#include "ui/ViewRefs.h"

void LevelTopView::SetLevel(std::int32_t i) {
    ui_detail::Require(_level, "LevelTopView", "_level")
        .SetText(engine::Format("LEVEL {0}", engine::ToText(i)));
}
