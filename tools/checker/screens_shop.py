#!/usr/bin/env python3
"""Writes the skin shop screen (assets/screens/UI_Shop.json): the pages of six cells, the
preview picture and its stage, the buy, random and coin-video buttons and the unlock
celebration. Edit and rerun."""
import json
import os

from screens_tutorial_settings import (ROOT, SCREENS, DARK, GREEN, BLUE, DIM, rt, stretch,
                                       image, label, call)

R = "UI_Shop"
P = R + "/Panel"
SHOP = (R, "VardoShop")


def text(name, value, size, rect, color="#FFFFFF", key=None, upper=False):
    o = label(name, key, size, color, rect, True, upper)
    o["components"][1]["text"] = value
    o["components"][1]["bestFit"] = True
    o["components"][1]["minFontSize"] = 16
    return o


def shop_button(name, pos, size, color, op, children, anchor=(0.5, 0)):
    return {"name": name, "components": [
        rt(size, pos, anchor), image(color, "rounded_rect", True),
        {"type": "Shadow", "effectColor": "#00000059", "effectDistance": [0, -10]},
        {"type": "Button", "onClick": [call(*SHOP, op)]},
        {"type": "ButtonAnimation", "grow": 0.08}], "children": children}


def cell():
    C = R + "/Templates/Cell"
    return {"name": "Cell", "active": False, "components": [
        rt((280, 280)), image("#FFFFFF", "rounded_rect", True), {"type": "Button"},
        {"type": "VardoShopItem", "backgroundImage": C, "mainIconImage": C + "/Icon",
         "selectionBorderImage": C + "/Border", "comingSoonText": C + "/ComingSoon",
         "newLockedSkinText": C + "/NewLocked", "newUnlockedSkinText": C + "/NewUnlocked",
         "buttonVideoText": C + "/VideoButton/Row/Label", "videoButton": C + "/VideoButton"}],
        "children": [
            {"name": "Icon", "components": [rt((210, 210), (0, 10)),
                                            image("#FFFFFF", "white", raycast=False)]},
            {"name": "Border", "active": False, "components": [
                stretch(-16), image("#3BB54A", "rounded_rect_outline", True, False)]},
            text("ComingSoon", "", 40, stretch(30), "#5A6080", "COMING_SOON", True),
            text("NewLocked", "", 44, rt((280, 70), (0, 110)), "#FFC928", "NEW", True),
            text("NewUnlocked", "", 44, rt((280, 70), (0, 110)), "#3BB54A", "NEW", True),
            {"name": "VideoButton", "active": False, "components": [
                rt((240, 80), (0, -110)), image(BLUE, "rounded_rect", True),
                {"type": "Button", "onClick": [
                    {"target": C, "component": "VardoShopItem",
                     "operation": "VideoVideoToUnlockSkin"}]}],
             "children": [{"name": "Row", "components": [stretch()], "children": [
                 {"name": "Icon", "components": [rt((60, 60), (-80, 0)),
                                                 image("#FFFFFF", "video", raycast=False)]},
                 text("Label", "", 30, rt((160, 70), (30, 0)))]}]}]}


def page():
    return {"name": "Page", "active": False, "components": [
        rt((1080, 640)), {"type": "VardoShopBlock"}],
        "children": [{"name": "Grid", "components": [rt((1000, 620))]}]}


def celebration():
    U = P + "/UnlockPanel"
    return {"name": "UnlockPanel", "active": False, "components": [
        stretch(), image("#000000C8")], "children": [
        {"name": "Rays", "components": [rt((1100, 1100), (0, 120)),
                                        image("#FFD54F60", "star", raycast=False)]},
        {"name": "Glow", "components": [rt((520, 520), (0, 120)),
                                        image("#FFFFFF30", "circle", raycast=False)]},
        {"name": "Icon", "components": [rt((380, 380), (0, 120)),
                                        image("#FFFFFF", "white", raycast=False)]},
        text("Title", "", 80, rt((960, 140), (0, 520)), "#FFC928", "NEW_SKIN_UNLOCKED", True),
        text("Hint", "", 44, rt((900, 80), (0, -380)), "#FFFFFFB0", "CONTINUE", True),
        {"name": "Particles", "components": [rt((10, 10), (0, 120))]}]}


def screen():
    S = P + "/Scroller"
    panel = {"name": "Panel", "active": False, "components": [stretch(), image(DARK)], "children": [
        {"name": "Tab", "components": [rt((1080, 210), (0, 0), (0.5, 1), pivot=(0.5, 1)),
                                       image(BLUE)], "children": [
            text("Title", "", 76, rt((600, 110), (0, 20)), key="WEBS", upper=True),
            text("BuyProduct", "", 34, rt((600, 60), (0, -62)), "#DDE3FF", "BUY_WEBS"),
            {"name": "BackButton", "components": [
                rt((140, 140), (90, 0), (0, 0.5)), image("#1B1F3BCC", "circle"),
                {"type": "Button", "onClick": [call(*SHOP, "GoBack")]}],
             "children": [{"name": "Icon", "rotation": [0, 0, 180], "components": [
                 rt((80, 80)), image("#FFFFFF", "arrow", raycast=False)]}]},
            {"name": "CoinsPill", "components": [rt((250, 90), (-150, 0), (1, 0.5)),
                                                 image("#1B1F3BCC", "rounded_rect", True)],
             "children": [
                 {"name": "Coin", "components": [rt((70, 70), (-80, 0)),
                                                 image("#FFFFFF", "coin", raycast=False)]},
                 text("CoinsText", "0", 50, rt((150, 80), (35, 0)))]}]},
        text("Counter", "", 48, rt((400, 70), (0, -250), (0.5, 1)), "#C7CCE8"),
        {"name": "PreviewBack", "components": [
            rt((480, 480), (0, -290), (0.5, 1), pivot=(0.5, 1)),
            image("#2B3160", "rounded_rect", True, False)]},
        {"name": "PreviewPicture", "components": [
            rt((464, 464), (0, -298), (0.5, 1), pivot=(0.5, 1)),
            {"type": "RawImage", "raycastTarget": False}]},
        {"name": "PreviewIcon", "active": False, "components": [
            rt((300, 300), (0, -380), (0.5, 1), pivot=(0.5, 1)), image("#FFFFFF", raycast=False)]},
        {"name": "Rarity", "components": [rt((300, 64), (0, -782), (0.5, 1), pivot=(0.5, 1)),
                                          image("#4CAF50", "rounded_rect", True, False)],
         "children": [text("Label", "", 40, stretch(12))]},
        {"name": "Scroller", "components": [
            rt((1080, 640), (0, -200)), {"type": "RectMask"}, image("#00000000"),
            {"type": "PagedScrollView", "content": S + "/Content",
             "onPageChanged": [call(*SHOP, "OnPageChange")]}],
         "children": [{"name": "Content", "components": [stretch()]}]},
        {"name": "Options", "components": [
            rt((700, 130), (0, 370), (0.5, 0)),
            {"type": "VardoShopOptionsPanel", "diamondsElements": P + "/Options/Diamonds",
             "skinPrice": P + "/Options/Diamonds/BuyButton/Price"}],
         "children": [{"name": "Diamonds", "active": False, "components": [stretch()],
                       "children": [shop_button("BuyButton", (0, 0), (520, 130), GREEN,
                                                "UnlockSpecificSkin", [
                           text("Caption", "", 50, rt((220, 100), (-120, 0)), key="BUY", upper=True),
                           {"name": "Coin", "components": [rt((70, 70), (30, 0)),
                                                           image("#FFFFFF", "coin", raycast=False)]},
                           text("Price", "0", 52, rt((180, 100), (160, 0)))], (0.5, 0.5))]}]},
        shop_button("RandomUnlockButton", (-250, 180), (460, 170), "#FF8A1F", "UnlockRandomSkin", [
            text("Caption", "", 40, rt((420, 60), (0, 40)), key="RANDOM_SKIN", upper=True),
            {"name": "Coin", "components": [rt((60, 60), (-70, -30)),
                                            image("#FFFFFF", "coin", raycast=False)]},
            text("Price", "0", 50, rt((200, 70), (50, -30)))]),
        {"name": "VideoRewardButton", "components": [rt((460, 170), (250, 180), (0.5, 0))],
         "children": [shop_button("VideoButton", (0, 0), (460, 170), BLUE, "ViewVideoForReward", [
             {"name": "Icon", "components": [rt((90, 90), (-110, 0)),
                                             image("#FFFFFF", "video", raycast=False)]},
             {"name": "Coin", "components": [rt((60, 60), (0, 0)),
                                             image("#FFFFFF", "coin", raycast=False)]},
             text("Amount", "+0", 50, rt((180, 80), (120, 0)))], (0.5, 0.5))]},
        celebration()]}
    templates = {"name": "Templates", "active": False, "components": [stretch()],
                 "children": [page(), cell()]}
    # The preview stage, far below the level: a second camera renders it into the picture.
    stage = {"name": "PreviewStage", "position": [0, -400, 0], "children": [
        {"name": "PreviewCamera", "active": False, "position": [0, 0.8, -2.9],
         "rotation": [6, 0, 0], "components": [
             {"type": "Camera", "fieldOfView": 40, "backgroundColor": "#2B3160",
              "targetWidth": 512, "targetHeight": 512, "depth": -5}]},
        {"name": "Preview", "components": [
            {"type": "VardoShopPreviewSkin", "previewUITexture": P + "/PreviewPicture",
             "previewCamera": R + "/PreviewStage/PreviewCamera",
             "skinIconPreview": P + "/PreviewIcon", "newScale": 0.6}]}]}
    comps = [{"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": 15},
             {"type": "ButtonStateSetter"},
             {"type": "VardoShop", "mainPanel": P, "magScroller": S,
              "itemBlockPrefab": R + "/Templates/Page", "shopItemPrefab": R + "/Templates/Cell",
              "getByText": P + "/Tab/Title",
              "totalSkinsInfo": P + "/Counter", "coinsText": P + "/Tab/CoinsPill/CoinsText",
              "tabInfoImage": P + "/Tab", "randomUnlockButton": P + "/RandomUnlockButton",
              "videoRewardButton": P + "/VideoRewardButton",
              "skinOptionsPanel": P + "/Options", "previewIcon": P + "/PreviewIcon",
              "skinPreview": R + "/PreviewStage/Preview", "skinRarityInfo": P + "/Rarity/Label",
              "skinRarityBackground": P + "/Rarity",
              "grayScaleCamEffect": R + "/PreviewStage/PreviewCamera",
              "unlockPanel": P + "/UnlockPanel", "unlockParticles": P + "/UnlockPanel/Particles",
              "sunShines": P + "/UnlockPanel/Rays", "iconUnlockPanel": P + "/UnlockPanel/Icon",
              "unlockButton": P + "/RandomUnlockButton",
              "specificUnlockButton": P + "/Options/Diamonds/BuyButton",
              "textPrice": P + "/RandomUnlockButton/Price",
              "specificTextButton": P + "/Options/Diamonds/BuyButton/Caption",
              "specificTextPrice": P + "/Options/Diamonds/BuyButton/Price",
              "specificDiamond": P + "/Options/Diamonds/BuyButton/Coin",
              "videoButton": P + "/VideoRewardButton/VideoButton",
              "videoWinDiamondsText": P + "/VideoRewardButton/VideoButton/Amount",
              "buttonStates": R}]
    comps[3]["buyProductText"] = P + "/Tab/BuyProduct"
    return {"name": R, "components": comps, "children": [panel, templates, stage]}


def main():
    with open(os.path.join(SCREENS, "UI_Shop.json"), "w") as f:
        json.dump(screen(), f, indent=1, ensure_ascii=False)
        f.write("\n")


if __name__ == "__main__":
    main()
