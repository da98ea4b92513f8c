/*
 * Draws the banner that reports content files failing to reload. OnGUI asks the runtime's
 * ContentReloader for its errors on each call, has Text word them, and sizes the box to the
 * wrapped text. No state is kept here, so the banner goes as soon as the error list is empty.
 */
#include "engine/render/ContentErrorLine.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/render/Gui.h"
#include "engine/scene/ContentReloader.h"

namespace engine {

std::string ContentErrorLine::Text(const ContentReloader& reloader) {
    const auto& errors = reloader.Errors();
    if (errors.empty() || errors.front().lines.empty()) return {};
    std::string text = errors.front().lines.front() + " (the game keeps what it had)";
    // Two failing files add "; 1 more file fails", three add "; 2 more files fail".
    if (errors.size() > 1)
        text += "; " + std::to_string(errors.size() - 1) + (errors.size() == 2 ? " more file fails" : " more files fail");
    return text;
}

void ContentErrorLine::OnGUI() {
    Runtime* runtime = Runtime::Current();
    const ContentReloader* reloader = runtime ? runtime->Module<ContentReloader>() : nullptr;
    if (!reloader) return;
    const std::string text = Text(*reloader);
    if (text.empty()) return;
    const float scale = Gui::Scale();
    GuiStyle style = Gui::LabelStyle();
    style.fontSize = static_cast<int>(kFontSize * scale + 0.5f);
    style.textColor = Color{1.0f, 0.92f, 0.92f, 1.0f};
    style.wordWrap = true;
    const float pad = 8 * scale;
    const float width = static_cast<float>(Screen::Width());
    const float textWidth = std::max(1.0f, width - 2 * pad);
    // Allows 1.25 font sizes a line: at scale 1 the text gets at most 4 * 15 * 1.25 = 75 pixels.
    const float most = static_cast<float>(kMostLines) * static_cast<float>(style.fontSize) * 1.25f;
    const float height = std::min(Gui::LabelHeight(textWidth, text, style), most);
    const Rect banner{0, static_cast<float>(Screen::Height()) - height - 2 * pad, width, height + 2 * pad};
    Gui::Box(banner, Color{0.6f, 0.06f, 0.06f, 0.92f});
    Gui::Label({pad, banner.y + pad, textWidth, height}, text, style);
}

}  // namespace engine
