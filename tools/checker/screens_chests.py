#!/usr/bin/env python3
"""Writes the chest screen (assets/screens/UI_Chests.json) and the skin-unlock bar
(assets/screens/UI_Unlock.json). Edit and rerun."""
import json
import os

from screens_shop import text
from screens_tutorial_settings import SCREENS, DARK, GREEN, BLUE, rt, stretch, image, call

GOLD = "#FFC928"


def icon(name, sprite, size, pos=(0, 0), color="#FFFFFF", active=True):
    o = {"name": name, "components": [rt(size, pos), image(color, sprite, raycast=False)]}
    if not active:
        o["active"] = False
    return o


def big_button(name, pos, size, color, calls, children, active=False, anchor=(0.5, 0.5)):
    o = {"name": name, "components": [
        rt(size, pos, anchor), image(color, "rounded_rect", True),
        {"type": "Shadow", "effectColor": "#00000059", "effectDistance": [0, -10]},
        {"type": "Button", "onClick": calls},
        {"type": "ButtonAnimation", "grow": 0.08}], "children": children}
    if not active:
        o["active"] = False
    return o


def plain_button(name, pos, size, key, calls, anchor=(0.5, 0.5), color="#FFFFFFB0"):
    """A quiet way out: a label that takes taps."""
    return {"name": name, "active": False, "components": [
        rt(size, pos, anchor), image("#00000001"), {"type": "Button", "onClick": calls}],
        "children": [text("Label", "", 48, stretch(), color, key, True)]}


def coins_pill(prefix):
    # Where the HUD's coin counter is, so the coins flying to it land here on this screen.
    return {"name": "CoinsPill", "components": [
        rt((280, 100), (-178, -24), (1, 1), pivot=(1, 1)),
        image("#1B1F3BCC", "rounded_rect", True)], "children": [
        icon("CoinIcon", "coin", (76, 76), (-88, 0)),
        text("CoinsText", "0", 52, rt((170, 90), (40, 0)))]}


# ---------------------------------------------------------------- the chest screen

def chest():
    C = "UI_Chests/Templates/Chest"
    return {"name": "Chest", "active": False, "components": [
        rt((270, 270)), image("#00000001"),
        {"type": "Button", "onClick": [call(C, "ChestItem", "OnChestPress")]},
        {"type": "ChestItem", "backgroundBG": C + "/Back", "chestImage": C + "/ChestImage",
         "rewardContent": C + "/Reward", "coinsPanel": C + "/Reward/Coins",
         "coinsAmountText": C + "/Reward/Coins/Amount", "skinPanel": C + "/Reward/Skin",
         "skinIcon": C + "/Reward/Skin/Icon", "coinExplosion": C + "/Reward/Glow",
         "button": C}],
        "children": [
            {"name": "Back", "components": [stretch(10), image("#2B3160", "rounded_rect", True,
                                                                 False)]},
            icon("ChestImage", "chest", (210, 210), (0, 4)),
            {"name": "Reward", "active": False, "components": [stretch()], "children": [
                {"name": "Glow", "active": False, "components": [
                    stretch(10), image("#FFD54F", "rounded_rect", True, False)]},
                {"name": "Coins", "active": False, "components": [stretch()], "children": [
                    icon("Coin", "coin", (120, 120), (0, 30)),
                    text("Amount", "0", 60, rt((240, 80), (0, -80)), DARK)]},
                {"name": "Skin", "active": False, "components": [stretch()], "children": [
                    icon("Icon", "white", (220, 220))]}]}]}


def chest_screen():
    R = "UI_Chests"
    P = R + "/Panel"
    S = (R, "ChestSystem")
    panel = {"name": "Panel", "active": False, "components": [stretch(), image("#141A3A")],
             "children": [
        coins_pill(P),
        text("Title", "", 84, rt((960, 130), (0, -190), (0.5, 1)), GOLD, "CHEST_TITLE"),
        {"name": "BestPrize", "components": [
            rt((560, 170), (0, -340), (0.5, 1)), image("#FFFFFF1A", "rounded_rect", True, False)],
         "children": [
             text("Label", "", 40, rt((520, 56), (0, 50)), "#C7CCE8", "BEST_PRIZE", True),
             icon("Icon", "white", (110, 110), (0, -28), active=False),
             icon("Coin", "coin", (70, 70), (-80, -30)),
             text("Quantity", "0", 64, rt((220, 80), (50, -30)), GOLD)]},
        {"name": "Grid", "components": [rt((900, 900), (0, 40))]},
        {"name": "Keys", "components": [rt((700, 170), (0, 330), (0.5, 0))], "children": [
            icon("Key1", "key", (120, 120), (-150, 20), GOLD),
            icon("Key2", "key", (120, 120), (0, 20), GOLD),
            icon("Key3", "key", (120, 120), (150, 20), GOLD),
            {"name": "KeysText", "components": [
                rt((500, 60), (0, -70)),
                {"type": "Text", "text": "", "fontSize": 44, "color": "#FFFFFF", "bold": True,
                 "bestFit": True, "minFontSize": 16},
                {"type": "AutoLocalizedText", "localizedKey": "KEYS_LEFT"}]}]},
        big_button("GetKeysButton", (0, 330), (620, 160), BLUE,
                   [call(*S, "OnGetMoreKeysPress")], [
                       icon("Video", "video", (80, 80), (-245, 0)),
                       icon("Key", "key", (70, 70), (-165, 0), GOLD),
                       text("Label", "", 46, rt((370, 120), (95, 0)), key="GET_MORE_KEYS")],
                   anchor=(0.5, 0)),
        plain_button("NoThanks", (0, 150), (480, 110), "NO_THANKS", [call(*S, "ClosePanel")],
                     anchor=(0.5, 0)),
        {"name": "ContinuePlace", "components": [rt((520, 130), (0, 160), (0.5, 0))]},
        {"name": "Preview", "active": False, "components": [
            stretch(), image("#000000D0"), {"type": "Button", "onClick": [
                call(*S, "HidePreview")]}], "children": [
            icon("Rays", "star", (1000, 1000), (0, 80), "#FFD54F60"),
            icon("Icon", "white", (460, 460), (0, 80)),
            text("Title", "", 80, rt((960, 140), (0, 500)), GOLD, "NEW_SKIN_UNLOCKED", True),
            {"name": "Coins", "active": False, "components": [rt((10, 10))]}]}]}
    templates = {"name": "Templates", "active": False, "components": [stretch()],
                 "children": [chest()]}
    comps = [{"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": 12},
             {"type": "ButtonStateSetter"},
             {"type": "ChestSystem", "chestScreen": P, "chestGridTransform": P + "/Grid",
              "chestPrefab": R + "/Templates/Chest", "chestCellSize": [300, 300],
              "currentKeysText": P + "/Keys/KeysText", "keysPanel": P + "/Keys",
              "keyImages": [P + "/Keys/Key1", P + "/Keys/Key2", P + "/Keys/Key3"],
              "targetOriginalColor": GOLD, "targetLockedColor": "#FFFFFF40",
              "rvButton": P + "/GetKeysButton", "noThanksButton": P + "/NoThanks",
              "noThanksText": P + "/NoThanks/Label",
              "closePanelAlternativePosition": P + "/ContinuePlace",
              "bestPrizeIcon": P + "/BestPrize/Icon",
              "bestPrizeQuantityText": P + "/BestPrize/Quantity",
              "bestPrizeCoin": P + "/BestPrize/Coin", "coinsText": P + "/CoinsPill/CoinsText",
              "previewPanel": P + "/Preview", "previewImage": P + "/Preview/Icon",
              "previewCoins": P + "/Preview/Coins", "buttonStates": R}]
    return {"name": R, "components": comps, "children": [panel, templates]}


# ---------------------------------------------------------------- the skin-unlock bar

def unlock_screen():
    R = "UI_Unlock"
    P = R + "/Panel"
    C = P + "/Card"
    M = (R, "ProgressUnlockManager")
    card = {"name": "Card", "components": [
        rt((900, 1180), (0, 60)), image("#FFFFFF", "rounded_rect", True),
        {"type": "Shadow", "effectColor": "#00000066", "effectDistance": [0, -18]}],
        "children": [
        {"name": "Header", "components": [rt((900, 180), (0, 0), (0.5, 1), pivot=(0.5, 1)),
                                          image(DARK, "rounded_rect", True)],
         "children": [text("Title", "", 64, stretch(40), "#FFFFFF", "UNLOCK_PROGRESS", True)]},
        {"name": "PreviewBack", "components": [rt((460, 460), (0, 110)),
                                               image("#2B3160", "circle", raycast=False)]},
        icon("Preview", "white", (400, 400), (0, 110)),
        {"name": "Bar", "components": [rt((760, 70), (0, -200)),
                                       image("#D9DCE8", "rounded_rect", True, False)],
         "children": [
             {"name": "Fill", "components": [
                 stretch(), {"type": "Image", "color": GREEN, "sprite": "rounded_rect",
                             "imageType": "Filled", "fillMethod": "Horizontal",
                             "fillAmount": 0, "raycastTarget": False}]},
             text("FillText", "", 40, stretch(8), "#FFFFFF")]},
        big_button("GetItButton", (0, -340), (560, 150), GREEN,
                   [call(*M, "OnGetGiftButtonPress")], [
                       icon("Video", "video", (90, 90), (-190, 0)),
                       text("Label", "", 60, rt((360, 120), (50, 0)), key="GET_IT", upper=True)]),
        big_button("AccelerateButton", (0, -340), (560, 150), BLUE,
                   [call(*M, "OnAccelerateButtonPress")], [
                       icon("Video", "video", (90, 90), (-190, 0)),
                       text("Label", "", 54, rt((360, 120), (50, 0)), key="ACCELERATE",
                            upper=True)]),
        plain_button("LoseButton", (0, -490), (460, 100), "LOSE_IT",
                     [call(*M, "OnLoseGiftPress")], color="#5A6080"),
        plain_button("ContinueButton", (0, -490), (460, 100), "NO_THANKS",
                     [call(*M, "OnCloseAcceleratePress")], color="#5A6080")]}
    panel = {"name": "Panel", "active": False, "components": [stretch(), image("#000000B0")],
             "children": [card]}
    comps = [{"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": 12},
             {"type": "ProgressUnlockManager", "mainPanel": P, "progressFill": C + "/Bar/Fill",
              "unlockPreview": C + "/Preview", "fillText": C + "/Bar/FillText",
              "equipButton": C + "/GetItButton", "loseButton": C + "/LoseButton",
              "accelerateButton": C + "/AccelerateButton",
              "continueButton": C + "/ContinueButton",
              "continueText": C + "/ContinueButton/Label"}]
    return {"name": R, "components": comps, "children": [panel]}


def main():
    for name, screen in (("UI_Chests", chest_screen()), ("UI_Unlock", unlock_screen())):
        with open(os.path.join(SCREENS, name + ".json"), "w") as f:
            json.dump(screen, f, indent=1, ensure_ascii=False)
            f.write("\n")


if __name__ == "__main__":
    main()
