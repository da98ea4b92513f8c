#!/usr/bin/env python3
"""Writes content/scenes/Main.json, the main scene (with the played levels of levels/main.json), and the
demo level scenes of levels/demo.json.

The UI layout is easier to keep consistent in code than by hand: rerun after changing it.
  python3 tools/authoring/main_scene.py
"""
import json
import pathlib

import scenekit

CONTENT = pathlib.Path(__file__).resolve().parents[2] / "content"


def rect(amin=(0.5, 0.5), amax=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=None):
    fields = {"anchorMin": list(amin), "anchorMax": list(amax), "anchoredPosition": list(pos), "sizeDelta": list(size)}
    if pivot:
        fields["pivot"] = list(pivot)
    return {"type": "RectTransform", "fields": fields}


def full():
    return rect((0, 0), (1, 1), (0, 0), (0, 0))


def image(color, shape="Rectangle", radius=0, raycast=False, **extra):
    fields = {"color": color, "shape": shape, "raycastTarget": raycast}
    if radius:
        fields["cornerRadius"] = radius
    fields.update(extra)
    return {"type": "Image", "fields": fields}


# Titles, buttons and numbers take the rounded display face; running text stays in the default one.
DISPLAY = "Display"


def text(value, size, color="#FFFFFF", font=None, align="Center"):
    fields = {"text": value, "fontSize": size, "color": color, "alignment": align, "raycastTarget": False}
    if font:
        fields["font"] = font
    return {"type": "TextLabel", "fields": fields}


def title_text(value, size, color="#FFFFFF", align="Center"):
    return text(value, size, color, DISPLAY, align)


def button(press_delay=0):
    # The look stays put: these buttons are whole screens or invisible areas.
    fields = {"normalColor": "#FFFFFF", "pressedColor": "#FFFFFF", "highlightedColor": "#FFFFFF",
              "selectedColor": "#FFFFFF"}
    if press_delay:
        fields["pressDelay"] = press_delay
    return {"type": "TovaniButton", "fields": fields}


def call(target, component, method):
    return [{"target": target, "component": component, "method": method}]


def pressable(on_click, press_delay=0, pressed="#C8C8D8"):
    # A button that shows it is pressed and acts on the click (the release over it).
    fields = {"normalColor": "#FFFFFF", "pressedColor": pressed, "highlightedColor": "#F0F0F8",
              "selectedColor": "#FFFFFF", "onClick": on_click}
    if press_delay:
        fields["pressDelay"] = press_delay
    return {"type": "Button", "fields": fields}


# Presses on these are the UI's alone: they never reach the game's pointer behind them.
CAPTURE = {"type": "PointerCapture"}


def obj(name, components, children=None, active=True, layer="UI", **extra):
    return scenekit.obj(name, components, children or (), always_components=True, layer=layer,
                        **extra, **scenekit.inactive(active))


def bar(name, y, color, marks, height=56):
    children = [obj(name + "Fill", [full(), image(color, "RoundedRectangle", height // 2, type="Filled",
                                                  fillMethod="Horizontal", fillAmount=0)])]
    if marks:
        # Star marks: the HUD moves them along x to the level's thresholds. Each is an empty socket
        # until its star is reached, then the gold star pops in with a sparkle.
        children += [obj(mark, [rect(pos=(x, 0), size=(88, 88)), image("#FFFFFF", sprite="StarMarkSlot"),
                                {"type": "StarMark", "fields": {"_sparkle": mark + "Sparkle"}},
                                {"type": "PulseBehavior", "fields": {"_object": mark, "_duration": 0.35,
                                                                     "_scalar": 0.7}}],
                         [obj(mark + "Sparkle", [rect(size=(88, 88)), image("#FFFFFF", sprite="Sparkle")],
                              active=False)])
                     for mark, x in (("FirstMark", -160), ("SecondMark", 120), ("ThirdMark", 400))]
    return obj(name, [rect((0.5, 1), (0.5, 1), (0, y), (800, height)),
                      image("#00000066", "RoundedRectangle", height // 2),
                      {"type": "FillProgressBar", "fields": {"_fillImage": name + "Fill", "_smoothTime": 0.25}}],
               children, active=False)


# Top of the screen, in canvas units from the top edge: the level label, under it the fill bar, and
# while the cup is tapped the tap message and its bar below the fill bar (both bars show then).
LABEL_Y, FILL_Y, TAP_BAR_Y, TAP_MESSAGE_Y = -150, -290, -400, -530


# The first level's lesson: a finger circling the tube clockwise, as far as the arrow, and holding.
TURN_RADIUS = 230


def title():
    # The run's first start screen: the level dimmed behind the game's name.
    return obj("Title", [full(), image("#0B0920C0")], [
        obj("TitleShadow", [rect((0.5, 1), (0.5, 1), (10, -722), (1000, 300)), title_text("FIZZ", 250, "#2B1D5A")]),
        obj("TitleText", [rect((0.5, 1), (0.5, 1), (0, -710), (1000, 300)), title_text("FIZZ", 250, "#FFD23F")]),
        obj("TitleTagline", [rect((0.5, 1), (0.5, 1), (0, -900), (1000, 100)),
                             text("Tip the tube, fill the cup", 56, "#FFFFFFEE")]),
    ], active=False)


def turn_hint():
    arrow = 2 * TURN_RADIUS / 0.86  # the picture's circle is at 0.86 of its half size
    return obj("TurnHint", [rect((0, 0), (0, 0), (0, 0), (arrow, arrow)),
                            {"type": "TurnHint", "fields": {"_finger": "TurnFinger", "_radius": TURN_RADIUS}}], [
        obj("TurnArrow", [full(), image("#FFFFFFCC", sprite="TurnArrow")]),
        obj("TurnFinger", [rect(size=(150, 225), pivot=(0.5, 0.68)), image("#FFFFFF", sprite="Finger")]),
        obj("TurnCaption", [rect(pos=(0, -TURN_RADIUS - 110), size=(760, 150)),
                            image("#0B0920AA", "RoundedRectangle", 40)],
            [obj("TurnCaptionText", [full(), text("Turn the tube to the cup:\ncircle clockwise, then hold", 46)])]),
    ], active=False)


def hud():
    return obj("HUD", [full(), {"type": "GamePlayView", "fields": {
        "_buttonStart": "StartButton", "_startHint": "StartHint", "_uiText": "LevelText",
        "_stageRoot": "StageRoot", "_tapMessage": "TapMessage", "_tapProgressBar": "TapBar",
        "_fillProgressBar": "FillBar", "_firstStart": "FirstMark", "_secondStart": "SecondMark",
        "_thirdStart": "ThirdMark", "_initialStarPosition": -400, "_finalStarPosition": 400,
        "FirstStarTriggered": [{"target": "FirstMark", "component": "PulseBehavior", "method": "Pulse"}],
        "SecondStarTriggered": [{"target": "SecondMark", "component": "PulseBehavior", "method": "Pulse"}],
        "ThirdStarTriggered": [{"target": "ThirdMark", "component": "PulseBehavior", "method": "Pulse"}],
        "_title": "Title", "_turnHint": "TurnHint", "_startControls": ["StartSound", "StartGear"]}}], [
        title(),
        obj("StageRoot", [rect((0.5, 1), (0.5, 1), (0, LABEL_Y), (600, 130)),
                          image("#00000055", "RoundedRectangle", 65)],
            [obj("LevelText", [full(), title_text("Level 1", 72)])]),
        bar("FillBar", FILL_Y, "#5BD66B", True),
        bar("TapBar", TAP_BAR_Y, "#FF8A3D", False, height=40),
        obj("TapMessage", [rect((0.5, 1), (0.5, 1), (0, TAP_MESSAGE_Y), (900, 160)), title_text("TAP!", 110, "#FFD23F")],
            active=False),
        turn_hint(),
        # The whole lower screen starts the level; the hint shows where.
        obj("StartButton", [rect((0, 0), (1, 0.8), (0, 0), (0, 0)), image("#FFFFFF00", raycast=True), button()]),
        # On the table below the cup, clear of the glass.
        obj("StartHint", [rect((0.5, 0), (0.5, 0), (0, 125), (700, 130)), image("#FFFFFFDD", "RoundedRectangle", 65)],
            [obj("StartHintText", [full(), title_text("TOUCH TO START", 58, "#2B2D42")])]),
    ] + corner_buttons("Start"))


# Seconds an outcome card takes no press: its stars pop in, and taps meant for the cup land on nothing.
CARD_PRESS_DELAY = 0.8
# The outcome card, in canvas units about the screen's centre: the header inside its top edge, the
# level under it, the button inside its bottom edge.
CARD_W, CARD_H, CARD_MARGIN = 840, 780, 40
HEADER_Y = CARD_H // 2 - CARD_MARGIN - 80
LEVEL_Y = HEADER_Y - 140
HINT_Y = -CARD_H // 2 + CARD_MARGIN + 60


def outcome(name, view, title, hint, ribbon, extra=(), children=(), fields=None, overlay=()):
    # The button is a child covering the view: a tap switches it off, not the view, which stays
    # until the cover has faded in over it. The level stays visible, dimmed, behind a card.
    view_fields = {"BackgroundButton": name + "Button"}
    view_fields.update(fields or {})
    components = [full(), image("#0B0920B8"), {"type": view, "fields": view_fields}]
    # The card holds its header, its lines and its button with an even margin all round; what it
    # holds fills it, top to bottom.
    return obj(name, components + list(extra), [
        obj(name + "Button", [full(), image("#FFFFFF00", raycast=True), button(CARD_PRESS_DELAY)]),
        obj(name + "Card", [rect(pos=(0, 0), size=(CARD_W, CARD_H)), image("#2E2868", "RoundedRectangle", 70)]),
        obj(name + "Ribbon", [rect(pos=(0, HEADER_Y), size=(CARD_W - 2 * CARD_MARGIN, 160)),
                              image(ribbon, "RoundedRectangle", 80)]),
        obj(name + "Title", [rect(pos=(0, HEADER_Y), size=(CARD_W - 2 * CARD_MARGIN, 160)), title_text(title, 76)]),
        obj(name + "Level", [rect(pos=(0, LEVEL_Y), size=(CARD_W, 90)), title_text("Level 1", 60, "#FFFFFFDD")]),
    ] + list(children) + [
        obj(name + "HintPill", [rect(pos=(0, HINT_Y), size=(560, 120)), image("#FFD23F", "RoundedRectangle", 60)]),
        obj(name + "Hint", [rect(pos=(0, HINT_Y), size=(CARD_W, 120)), title_text(hint, 54, "#2B2D42")]),
    ] + list(overlay))


# The sound button and the gear that opens the settings, in the top corners beside the level label,
# on the start screen and on both cards (where they wait out the card's press delay, as it does).
CORNER_SIZE, CORNER_INSET = 130, 40


def corner_buttons(prefix, press_delay=0):
    # Each face is one picture, disc and icon: one draw a button over the card.
    x = CORNER_INSET + CORNER_SIZE // 2
    size = (CORNER_SIZE, CORNER_SIZE)
    sound = obj(prefix + "Sound", [rect((0, 1), (0, 1), (x, LABEL_Y), size),
                                   image("#FFFFFF", sprite="SoundOn", raycast=True),
                                   pressable(call(prefix + "Sound", "SoundButton", "Toggle"), press_delay),
                                   {"type": "SoundButton", "fields": {"_icon": prefix + "Sound"}}, CAPTURE])
    gear = obj(prefix + "Gear", [rect((1, 1), (1, 1), (-x, LABEL_Y), size), image("#FFFFFF", sprite="Gear", raycast=True),
                                 pressable(call("Settings", "SettingsView", "Show"), press_delay), CAPTURE])
    return [sound, gear]


# The settings panel, in canvas units about the screen's centre.
PANEL_W, PANEL_H = 880, 1240
PANEL_TOP = PANEL_H // 2
ROW_W = PANEL_W - 2 * CARD_MARGIN


def switch_row(name, label, y, method, label_size=50):
    # The whole row is the button; the switch shows the state.
    return obj(name, [rect(pos=(0, y), size=(ROW_W, 120)), image("#FFFFFF12", "RoundedRectangle", 36, raycast=True),
                      pressable(call("Settings", "SettingsView", method))], [
        obj(name + "Label", [rect(pos=(-110, 0), size=(ROW_W - 260, 120)), title_text(label, label_size, align="Left")]),
        obj(name + "Switch", [rect(pos=(ROW_W // 2 - 110, 0), size=(150, 80)),
                              image("#737094", "RoundedRectangle", 40),
                              {"type": "SettingsSwitch", "fields": {"_track": name + "Switch", "_knob": name + "Knob"}}],
            [obj(name + "Knob", [rect(pos=(-35, 0), size=(64, 64)), image("#FFFFFF", "RoundedRectangle", 32)])]),
    ])


def step_button(name, label, x, method):
    return obj(name, [rect(pos=(x, 0), size=(96, 96)), image("#FFFFFF26", "RoundedRectangle", 48, raycast=True),
                      pressable(call("Settings", "SettingsView", method))],
               [obj(name + "Text", [full(), title_text(label, 64)])])


def volume_row(name, label, y, down, up):
    # Softer than the switch it belongs to: a volume, tenths down and up, its bar between.
    return obj(name, [rect(pos=(0, y), size=(ROW_W, 110))], [
        obj(name + "Label", [rect(pos=(-215, 0), size=(330, 110)), text(label, 42, "#FFFFFFBB", align="Left")]),
        step_button(name + "Down", "-", 0, down),
        obj(name + "Bar", [rect(pos=(175, 0), size=(220, 32)), image("#00000066", "RoundedRectangle", 16)],
            [obj(name + "Fill", [full(), image("#FFD23F", "RoundedRectangle", 16, type="Filled",
                                                fillMethod="Horizontal", fillAmount=1)])]),
        step_button(name + "Up", "+", 340, up),
    ])


def settings():
    header_y = PANEL_TOP - CARD_MARGIN - 80
    rows = [switch_row("SettingsSound", "Sound", 330, "ToggleSound"),
            volume_row("SettingsVolume", "Volume", 200, "VolumeDown", "VolumeUp"),
            switch_row("SettingsMusic", "Music", 60, "ToggleMusic"),
            volume_row("SettingsMusicVolume", "Music volume", -70, "MusicDown", "MusicUp"),
            switch_row("SettingsHaptics", "Vibration", -210, "ToggleHaptics"),
            # Kept now; the colour tables it picks come with their own change.
            switch_row("SettingsColorBlind", "Colour-blind colours", -350, "ToggleColorBlind", label_size=44)]
    done_y = -PANEL_TOP + CARD_MARGIN + 60
    return obj("Settings", [full(), image("#0B0920C8"), {"type": "SettingsView", "fields": {
        "_sound": "SettingsSoundSwitch", "_music": "SettingsMusicSwitch", "_haptics": "SettingsHapticsSwitch",
        "_colorBlind": "SettingsColorBlindSwitch", "_volume": "SettingsVolumeFill",
        "_musicVolume": "SettingsMusicVolumeFill", "_closeButton": "SettingsDone"}}, CAPTURE], [
        # A press beside the panel closes it; one on the panel between its rows does nothing.
        obj("SettingsBackdrop", [full(), image("#FFFFFF00", raycast=True),
                                 pressable(call("Settings", "SettingsView", "Close"))]),
        obj("SettingsCard", [rect(size=(PANEL_W, PANEL_H)), image("#2E2868", "RoundedRectangle", 70, raycast=True)]),
        obj("SettingsRibbon", [rect(pos=(0, header_y), size=(ROW_W, 160)), image("#5B4BC4", "RoundedRectangle", 80)]),
        obj("SettingsTitle", [rect(pos=(0, header_y), size=(ROW_W, 160)), title_text("SETTINGS", 76)]),
    ] + rows + [
        obj("SettingsDone", [rect(pos=(0, done_y), size=(480, 120)), image("#FFD23F", "RoundedRectangle", 60, raycast=True),
                             pressable(call("Settings", "SettingsView", "Close"), pressed="#D8B030")],
            [obj("SettingsDoneText", [full(), title_text("DONE", 58, "#2B2D42")])]),
    ])


def canvas():
    # Empty slots always show; the level's stars pop into them (the Stars clips scale them in).
    places = ((1, -270, -100), (2, 0, -45), (3, 270, -100))
    slots = [obj("StarSlot%d" % i, [rect(pos=(x, y), size=(250, 250)), image("#FFFFFF", sprite="StarSlot")])
             for i, x, y in places]
    stars = [obj("Star%d" % i, [rect(pos=(x, y), size=(250, 250)), image("#FFFFFF", sprite="Star")], active=False)
             for i, x, y in places]
    # Confetti in the level's colours over the card, a burst from each star as it pops (the Stars clips
    # call Burst); drawn above the card's dim, as the card is.
    confetti = obj("LevelCompleteConfetti", [full(), {"type": "UiQuads", "fields": {"sprite": "Confetti"}}])
    win = outcome("LevelComplete", "LevelCompleteView", "LEVEL COMPLETE!", "Tap to continue", "#1BB38F",
                  extra=[{"type": "AnimationController", "fields": {"controller": "LevelComplete"}},
                         {"type": "Confetti", "fields": {"_quads": "LevelCompleteConfetti",
                                                         "_origins": ["Star1", "Star2", "Star3"]}}],
                  children=slots + stars, fields={"_levelText": "LevelCompleteLevel"},
                  overlay=[confetti] + corner_buttons("LevelComplete", CARD_PRESS_DELAY))
    # The face says why the level was lost; "Try again!" when nobody told it.
    fail = outcome("LevelFail", "LevelFailView", "LEVEL FAILED", "Tap to continue", "#D9534F",
                   children=[obj("LevelFailFace", [rect(pos=(0, -40), size=(CARD_W, 300)), text("Try again!", 58, "#FFFFFFDD")])],
                   fields={"_reasonText": "LevelFailFace", "_levelText": "LevelFailLevel"},
                   overlay=corner_buttons("LevelFail", CARD_PRESS_DELAY))
    cover = obj("Cover", [full(), image("#101018", raycast=True), {"type": "CoverView"},
                          {"type": "AnimationController", "fields": {"controller": "Cover"}}])
    # Over everything, taking no press: shown while the progress could not be saved.
    notice = obj("SaveNoticeBanner", [rect((0.5, 1), (0.5, 1), (0, -42), (1000, 60)),
                                      image("#C0392BDD", "RoundedRectangle", 30)],
                 [obj("SaveNoticeText", [full(), text("PROGRESS NOT SAVED - RETRYING", 34)])], active=False)
    return obj("Canvas", [{"type": "RectTransform", "fields": {}},
                          # Expand: the whole 1080 x 1920 layout fits any screen; the anchors spread it.
                          {"type": "Canvas", "fields": {"scaleMode": "ScaleWithScreenSize",
                                                        "referenceResolution": [1080, 1920],
                                                        "screenMatchMode": "Expand"}},
                          {"type": "SaveNotice", "fields": {"notice": "SaveNoticeBanner"}}],
               [hud(), win, fail, settings(), cover, notice])


def camera(name, background, tag=None, active=True):
    return scenekit.obj(name, [{"type": "Camera", "fields": {"orthographic": True, "orthographicSize": 5,
                                                              "backgroundColor": background}}],
                        layer="Default", **({"tag": tag} if tag else {}), **scenekit.inactive(active),
                        transform={"position": [0, 0, -10]})


def main_scene(levels):
    return {"objects": [
        obj("GameManager", [{"type": "GameManager"}], [
            obj("LevelSystem", [{"type": "LevelSystem", "fields": {
                "levelScenes": [{"scenePath": p} for p in levels["levelScenes"]],
                "loop": levels["loop"], "loopBackIndex": levels["loopBackIndex"],
                "progressOnLose": levels["progressOnLose"]}}], layer="Default"),
            obj("UISystem", [{"type": "UISystem", "fields": {"_uiCanvas": "Canvas"}}], layer="Default"),
            obj("TimeScaleSystem", [{"type": "TimeScaleSystem"}], layer="Default"),
            # Under everything for the whole run; the effects duck it, the settings switch it.
            obj("Music", [{"type": "BackgroundMusic", "fields": {"sound": "Music", "volume": 0.55}}], layer="Default"),
            canvas()], layer="Default"),
        # The HUD hides its start button when play begins; every new level brings it back.
        obj("GameStateMachine", [{"type": "GameStateMachine", "fields": {
            "LevelStart": [{"target": "HUD", "component": "GamePlayView", "method": "ShowHint"}]}}],
            layer="Default"),
        obj("TovaniSDK", [{"type": "TovaniSDK"}], layer="Default"),
        # Debug displays: F2 shows and hides the frame rate in the top-left corner (as text alone, so
        # it never takes a press from the game); the debug options panel opens with F1.
        obj("Debug", [], [
            obj("FrameRateKey", [{"type": "ShowOnButton", "fields": {
                "myKey": "F2", "viewsToEnable": "FrameRate", "viewsToDisable": ["FrameRateKey"]}}], layer="Default"),
            obj("FrameRate", [
                {"type": "HUDFPS", "fields": {"startRect": {"x": 8, "y": 8, "width": 230, "height": 60},
                                              "screenAnchor": [0, 0], "allowDrag": False}},
                {"type": "ShowOnButton", "fields": {
                    "myKey": "F2", "viewsToEnable": "FrameRateKey", "viewsToDisable": ["FrameRate"]}}],
                active=False, layer="Default"),
        ], layer="Default"),
        camera("Main Camera", "#2B2D42", tag="MainCamera"),
    ]}


DEMO_COLOURS = ["#3A86FF", "#8338EC", "#FF006E", "#FB5607", "#FFBE0B", "#06D6A0"]


def sprite(name, colour, position, scale, order, shape="RoundedSquare", rotation=0, radius=0.2):
    fields = {"color": colour, "sortingOrder": order, "shape": shape}
    if shape == "RoundedSquare":
        fields["cornerRadius"] = radius
    return scenekit.obj(name, [scenekit.comp("SpriteRenderer", **fields)], layer="Default",
                        transform={"position": position, "rotation": [0, 0, rotation], "scale": scale})


def demo_level(index):
    # A still picture of a pour: the tube over the cup. The random-outcome controller plays it.
    colour = DEMO_COLOURS[(index - 1) % len(DEMO_COLOURS)]
    pieces = [sprite("Piece%d" % i, colour, [-0.35 + 0.24 * (i % 3), 2.2 + 0.3 * (i // 3), 0], [0.22, 0.22, 1], 4,
                     shape="Circle") for i in range(6)]
    return {"objects": [
        camera("Level Camera", "#1D1E2C"),
        sprite("Tube", "#DDE6F0AA", [0, 2.6, 0], [0.9, 2.4, 1], 3, rotation=35, radius=0.4),
        sprite("Cup", "#F1FAEE", [0, -0.9, 0], [2.4, 2.6, 1], 1, radius=0.3),
        sprite("CupLiquid", colour, [0, -1.45, 0], [2.0, 1.2, 1], 2, radius=0.25),
    ] + pieces + [
        scenekit.obj("LevelController", [scenekit.comp("LevelController")], layer="Default"),
    ]}


def outputs(content=CONTENT):
    """The main scene and the demo level scenes, by path under the content folder, with their text."""
    levels = json.loads((content / "levels" / "demo.json").read_text())
    played = json.loads((content / "levels" / "main.json").read_text())
    files = {"scenes/Main.json": json.dumps(main_scene(played), indent=2) + "\n"}
    for i, path in enumerate(levels["levelScenes"], start=1):
        files[path] = json.dumps(demo_level(i), indent=2) + "\n"
    return files


def main(content=CONTENT):
    for rel, text in outputs(content).items():
        scenekit.write(content / rel, text)


if __name__ == "__main__":
    main()
