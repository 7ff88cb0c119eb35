#!/usr/bin/env python3
"""Writes the tutorial overlay, the settings panel and the rating prompt screens
(assets/screens/UI_Tutorial.json, UI_Settings.json, UI_Rate.json). Edit and rerun."""
import json
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
SCREENS = os.path.join(ROOT, "assets", "screens")

DARK = "#1B1F3B"
GREEN = "#3BB54A"
BLUE = "#4A6CF7"
GREY = "#9EA3B3"
DIM = "#000000A8"


def rt(size=(100, 100), pos=(0, 0), amin=(0.5, 0.5), amax=None, pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax or amin),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def stretch(inset=0):
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
            "sizeDelta": [-inset, -inset], "anchoredPosition": [0, 0]}


def image(color, sprite=None, sliced=False, raycast=True):
    c = {"type": "Image", "color": color}
    if sprite:
        c["sprite"] = sprite
    if sliced:
        c["imageType"] = "Sliced"
    if not raycast:
        c["raycastTarget"] = False
    return c


def label(name, key, size=64, color="#FFFFFF", rect=None, bold=True, upper=True, shadow=True):
    comps = [rect or stretch(), {"type": "Text", "text": "", "fontSize": size, "color": color,
                                 "bold": bold, "wrap": True}]
    if key:
        comps.append({"type": "AutoLocalizedText", "localizedKey": key, "isUppercase": upper})
    if shadow:
        comps.append({"type": "Shadow", "effectColor": "#00000040", "effectDistance": [0, -4]})
    return {"name": name, "components": comps}


def button(name, key, pos, size, color, calls, font=64, children=None):
    o = {"name": name, "components": [
        rt(size, pos), image(color, "rounded_rect", True),
        {"type": "Shadow", "effectColor": "#00000059", "effectDistance": [0, -10]},
        {"type": "Button", "onClick": calls},
        {"type": "ButtonAnimation", "grow": 0.08}],
        "children": ([label("Label", key, font)] if key else []) + (children or [])}
    return o


def call(target, component, op, arg=None):
    c = {"target": target, "component": component, "operation": op}
    if arg is not None:
        c["argument"] = arg
    return c


def close_button(pos, calls):
    return {"name": "CloseButton", "components": [
        rt((130, 130), pos, (1, 1), pivot=(0.5, 0.5)), image("#E74C3C", "circle"),
        {"type": "Button", "onClick": calls}],
        "children": [{"name": "Icon", "components": [rt((60, 60)),
                                                     image("#FFFFFF", "close", raycast=False)]}]}


def card(name, size, title_key, children, active=True, title_size=76):
    o = {"name": name, "components": [
        rt(size), image("#FFFFFF", "rounded_rect", True),
        {"type": "Shadow", "effectColor": "#00000066", "effectDistance": [0, -18]}],
        "children": [{"name": "Header", "components": [
            rt((size[0], 190), (0, 0), (0.5, 1), pivot=(0.5, 1)),
            image(DARK, "rounded_rect", True)],
            "children": [label("Title", title_key, title_size)]}] + children}
    if not active:
        o["active"] = False
    return o


def write(obj):
    with open(os.path.join(SCREENS, obj["name"] + ".json"), "w") as f:
        json.dump(obj, f, indent=1)
        f.write("\n")


# ---- the spotlight tutorial ---------------------------------------------------------

def finger(name, index):
    # The fingertip is the pivot: the manager puts it on the spot to touch.
    return {"name": name, "active": False, "components": [
        rt((0, 0), (0, 0), (0, 0), pivot=(0.5, 0.5))],
        "children": [
            {"name": "Ripple", "components": [
                rt((150, 150)), image("#FFFFFFCC", "ring", raycast=False),
                {"type": "TweenAnimation", "animationType": "Scale", "endValue": [1.35, 1.35, 1],
                 "duration": 0.7, "loops": -1, "loopType": "Restart", "ease": "OutQuad",
                 "ignoreTimeScale": True, "isFrom": False}]},
            {"name": "Hand", "components": [
                rt((184, 256), (40 + 10 * index, -110), pivot=(0.34, 1.0)),
                image("#FFFFFF", "finger", raycast=False),
                {"type": "TweenAnimation", "animationType": "LocalMove",
                 "endValue": [14, -50, 0], "duration": 0.35, "loops": -1,
                 "loopType": "Yoyo", "ease": "InOutSine", "ignoreTimeScale": True}]}]}


def tutorial():
    wing = 9000
    mask = {"name": "Mask", "components": [
        rt((300, 300), (540, 960), (0, 0)), image(DIM, "spotlight_hole", raycast=False)],
        "children": [
            {"name": "Left", "components": [
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 1],
                 "pivot": [1, 0.5], "sizeDelta": [wing, 0]}, image(DIM, raycast=False)]},
            {"name": "Right", "components": [
                {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 1],
                 "pivot": [0, 0.5], "sizeDelta": [wing, 0]}, image(DIM, raycast=False)]},
            {"name": "Top", "components": [
                {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1],
                 "pivot": [0.5, 0], "sizeDelta": [2 * wing, wing]}, image(DIM, raycast=False)]},
            {"name": "Bottom", "components": [
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0],
                 "pivot": [0.5, 1], "sizeDelta": [2 * wing, wing]}, image(DIM, raycast=False)]}]}
    text = {"name": "TutoText", "components": [
        rt((980, 300), (0, 520), (0.5, 0), pivot=(0.5, 0.5)),
        {"type": "Text", "text": "", "fontSize": 70, "color": "#FFFFFF", "bold": True,
         "wrap": True},
        {"type": "Outline", "effectColor": "#1B1F3BD0", "effectDistance": [5, 5]}]}
    root = {"name": "UI_Tutorial", "components": [
        {"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": 5},
        {"type": "TutorialManager", "fadePanel": "UI_Tutorial/FadePanel",
         "mask": "UI_Tutorial/FadePanel/Mask", "tutoText": "UI_Tutorial/FadePanel/TutoText",
         "fingers": ["UI_Tutorial/FadePanel/Finger0", "UI_Tutorial/FadePanel/Finger1"]}],
        "children": [{"name": "FadePanel", "active": False, "components": [stretch()],
                      "children": [mask, finger("Finger0", 0), finger("Finger1", 1), text]}]}
    write(root)


# ---- settings -------------------------------------------------------------------------

def switch_row(name, key, y, op):
    return {"name": name, "components": [rt((740, 150), (0, y))], "children": [
        label("Name", key, 64, DARK, rt((420, 150), (0, 0), (0, 0.5), pivot=(0, 0.5)),
              shadow=False),
        {"name": "Switch", "components": [
            rt((260, 130), (0, 0), (1, 0.5), pivot=(1, 0.5)), image(GREEN, "rounded_rect", True),
            {"type": "Shadow", "effectColor": "#00000040", "effectDistance": [0, -8]},
            {"type": "Button", "onClick": [call("UI_Settings", "SettingsPanel", op)]},
            {"type": "ButtonAnimation", "grow": 0.08}],
         "children": [label("State", None, 60)]}]}


def arrow_button(name, x, step):
    # The play triangle, mirrored for "previous".
    icon = {"name": "Icon", "components": [rt((54, 54)), image("#FFFFFF", "play", raycast=False)]}
    if step < 0:
        icon["scale"] = [-1, 1, 1]
    return {"name": name, "components": [
        rt((100, 100), (x, 0), (0.5, 0.5)), image(BLUE, "circle"),
        {"type": "Button", "onClick": [call("UI_Settings", "SettingsPanel", "OnLanguagePress",
                                            step)]},
        {"type": "ButtonAnimation", "grow": 0.08}], "children": [icon]}


def language_row(y):
    # The language in its own words between "previous" and "next".
    chooser = {"name": "Chooser", "components": [
        rt((420, 130), (0, 0), (1, 0.5), pivot=(1, 0.5))], "children": [
        arrow_button("PreviousLanguage", -160, -1),
        label("Name", None, 50, DARK, rt((210, 120)), shadow=False),
        arrow_button("NextLanguage", 160, 1)]}
    chooser["children"][1]["components"][1]["bestFit"] = True
    return {"name": "LanguageRow", "components": [rt((740, 150), (0, y))], "children": [
        label("Name", "LANGUAGE", 64, DARK, rt((320, 150), (0, 0), (0, 0.5), pivot=(0, 0.5)),
              shadow=False),
        chooser]}


def settings():
    P = "UI_Settings/Panel/Card"
    body = card("Card", (860, 1290), "SETTINGS", [
        close_button((-30, -30), [call("UI_Settings", "SettingsPanel", "OnClosePress")]),
        switch_row("SoundRow", "SOUND", 335, "OnSoundPress"),
        switch_row("VibrationRow", "VIBRATION", 165, "OnVibrationPress"),
        language_row(-5),
        button("PrivacyPolicyButton", "PRIVACY_POLICY", (0, -175), (620, 140), BLUE,
               [call("UI_Settings", "SettingsPanel", "OnPrivacyPolicyPress")], 54),
        button("PrivacySettingsButton", "PRIVACY_SETTINGS", (0, -340), (620, 140), BLUE,
               [call("UI_Settings", "SettingsPanel", "OnPrivacySettings")], 54),
        dict(button("DataSettingsButton", "DATA_SETTINGS", (0, -505), (620, 140), GREY,
                    [call("UI_Settings", "SettingsPanel", "OnDataSettings")], 54)),
    ])
    body["children"][-1]["components"].append({"type": "HideInAndroid"})
    root = {"name": "UI_Settings", "components": [
        {"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": 20},
        {"type": "SettingsPanel", "panel": "UI_Settings/Panel",
         "soundLabel": P + "/SoundRow/Switch/State",
         "vibrationLabel": P + "/VibrationRow/Switch/State",
         "soundSwitch": P + "/SoundRow/Switch", "vibrationSwitch": P + "/VibrationRow/Switch",
         "dataSettingsButton": P + "/DataSettingsButton",
         "languageLabel": P + "/LanguageRow/Chooser/Name"}],
        "children": [{"name": "Panel", "active": False,
                      "components": [stretch(), image("#00000099")], "children": [body]}]}
    write(root)


# ---- rating prompt ------------------------------------------------------------------

def star(i):
    x = (i - 2) * 150
    return {"name": "Star%d" % (i + 1), "components": [
        rt((140, 140), (x, 150)), image("#D5D8E0", "star"),
        {"type": "Button", "onClick": [call("UI_Rate", "RateGame", "RateApplication", i + 1)]},
        {"type": "ButtonAnimation", "grow": 0.15}],
        "children": [{"name": "Filled", "active": False, "components": [
            rt((140, 140)), image("#FFC928", "star", raycast=False)]}]}


def field(name, placeholder, y, height, limit):
    return {"name": name, "components": [
        rt((740, height), (0, y)), image("#EEF0F5", "rounded_rect", True),
        {"type": "InputField", "characterLimit": limit,
         "textComponent": "UI_Rate/Window/FeedbackPanel/%s/Text" % name,
         "placeholder": "UI_Rate/Window/FeedbackPanel/%s/Placeholder" % name}],
        "children": [
            label("Text", None, 46, DARK, stretch(40), bold=False, shadow=False),
            label("Placeholder", placeholder, 46, "#8A8FA3", stretch(40), bold=False,
                  upper=False, shadow=False)]}


def rate():
    W = "UI_Rate/Window"
    close_later = [call("UI_Rate", "RateGame", "RateLater")]
    main = card("MainPanel", (900, 1150), "RATE_US_TITLE", [
        close_button((-30, -30), close_later),
        label("Ask", "RATE_US_ASK", 54, DARK, rt((780, 150), (0, 290)), bold=False, upper=False,
              shadow=False)] + [star(i) for i in range(5)] + [
        button("AcceptButton", "RATE_US", (0, -60), (620, 150), GREEN,
               [call("UI_Rate", "RateGame", "AcceptRating")]),
        button("LaterButton", "LATER", (0, -240), (620, 130), GREY, close_later, 56),
        button("FeedbackButton", "SEND_FEEDBACK", (0, -420), (620, 130), BLUE,
               [call("UI_Rate", "RateGame", "ShowFeedBack")], 52)], title_size=62)
    feedback = card("FeedbackPanel", (900, 1250), "SEND_FEEDBACK", [
        close_button((-30, -30), [call("UI_Rate", "RateGame", "CloseWindow", False)]),
        field("MailField", "YOUR_EMAIL", 310, 130, 120),
        field("MessageField", "FEEDBACK_PLACEHOLDER", 80, 260, 500),
        label("Status", None, 44, "#C0392B", rt((780, 150), (0, -140)), bold=False,
              shadow=False),
        button("SendButton", "SEND", (0, -340), (620, 150), GREEN,
               [call("UI_Rate", "RateGame", "SendMail")])], active=False)
    market = card("MarketPanel", (900, 800), "RATE_US", [
        label("Ask", "RATE_IN_STORE", 54, DARK, rt((780, 220), (0, 100)), bold=False,
              upper=False, shadow=False),
        button("StoreButton", "RATE_US", (0, -180), (620, 150), GREEN,
               [call("UI_Rate", "RateGame", "RateMarket"),
                call("UI_Rate", "RateGame", "CloseWindow", True)]),
        close_button((-30, -30), [call("UI_Rate", "RateGame", "CloseWindow", False)])],
        active=False)
    thanks = {"name": "ThanksPanel", "active": False, "components": [
        rt((700, 520)), image("#FFFFFF", "rounded_rect", True),
        {"type": "Shadow", "effectColor": "#00000066", "effectDistance": [0, -18]}],
        "children": [{"name": "Heart", "components": [rt((180, 180), (0, 90)),
                                                      image("#E74C3C", "heart", raycast=False)]},
                     label("Label", "THANK_YOU", 72, DARK, rt((640, 150), (0, -130)),
                           shadow=False)]}
    root = {"name": "UI_Rate", "components": [
        {"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": 30},
        {"type": "RateGame", "useStarPanel": True, "window": W,
         "mainPanel": W + "/MainPanel", "ratingMarketPanel": W + "/MarketPanel",
         "feedBackPanel": W + "/FeedbackPanel", "thanksPanel": W + "/ThanksPanel",
         "starButton": [W + "/MainPanel/Star%d" % (i + 1) for i in range(5)],
         "acceptButton": W + "/MainPanel/AcceptButton",
         "userMail": W + "/FeedbackPanel/MailField",
         "userMessage": W + "/FeedbackPanel/MessageField",
         "mailStatus": W + "/FeedbackPanel/Status"}],
        "children": [{"name": "Window", "active": False,
                      "components": [stretch(), image("#000000A0")],
                      "children": [main, feedback, market, thanks]}]}
    write(root)


def main():
    tutorial()
    settings()
    rate()


if __name__ == "__main__":
    main()
