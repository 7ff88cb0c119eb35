#!/usr/bin/env python3
"""Writes the daily-challenge screens (assets/screens/UI_Challenges.json): the track panel
with its card template, the challenge win and lose screens, and the HUD counters of the
challenge rules. Edit and rerun."""
from screens_tutorial_settings import (BLUE, DARK, GREEN, GREY, button, call, card,
                                       close_button, image, label, rt, stretch, write)

ROOT = "UI_Challenges"
PANEL = ROOT + "/Panel"
CARD = PANEL + "/Card"
TEMPLATE = CARD + "/CardTemplate"
GOLD = "#F5B301"


def text(name, value, size, color="#FFFFFF", rect=None, bold=True):
    o = label(name, None, size, color, rect, bold)
    o["components"][1]["text"] = value
    return o


def fitted(o, smallest=28):
    """Shrinks its font to fit every language's sentence."""
    o["components"][1]["bestFit"] = True
    o["components"][1]["minFontSize"] = smallest
    return o


def pill(name, pos, size, children, color="#1B1F3BCC", active=False):
    o = {"name": name, "components": [rt(size, pos, (0.5, 1), pivot=(0.5, 1)),
                                      image(color, "rounded_rect", True, raycast=False)],
         "children": children}
    if not active:
        o["active"] = False
    return o


def huds():
    timer = pill("TimerPanel", (0, -230), (360, 130), [
        {"name": "Icon", "components": [rt((80, 80), (-110, 0)), image(GOLD, "circle", raycast=False)]},
        text("Text", "10s", 72, rect=rt((220, 120), (50, 0)))])
    shoot = pill("ShootPanel", (0, -230), (520, 130), [
        {"name": "CounterPanel", "components": [rt((240, 120), (-120, 0))],
         "children": [text("Counter", "0.00s", 68, rect=stretch())]},
        text("Slash", "/", 60, GREY, rt((40, 120), (10, 0))),
        text("Max", "5.00s", 52, GREY, rt((200, 120), (140, 0)))])
    distance = pill("DistancePanel", (0, -230), (820, 200), [
        text("Current", "", 54, rect=rt((780, 90), (0, 45))),
        text("Target", "", 44, GOLD, rt((780, 80), (0, -50)))])
    return [timer, shoot, distance]


def card_template():
    t = TEMPLATE
    view = {"type": "DailyChallengeView",
            "rewardText": t + "/RewardTitle", "description": t + "/Description",
            "coinsPreviewReward": t + "/Reward/Amount", "coinIcon": t + "/Reward/Coin",
            "skinNameText": t + "/Reward/SkinName", "previewReward": t + "/Reward/SkinIcon",
            "completedMark": t + "/CompletedMark", "lockedLayout": t + "/Locked",
            "waitingUnlockIMG": t + "/Locked/Waiting", "playButton": t + "/PlayChallengeButton",
            "skipButton": t + "/SkipChallengeButton"}
    return {"name": "CardTemplate", "active": False, "components": [
        rt((780, 330), (0, -220), (0.5, 1), pivot=(0.5, 1)),
        image("#F2F4FA", "rounded_rect", True),
        {"type": "Shadow", "effectColor": "#00000033", "effectDistance": [0, -8]}, view],
        "children": [
            fitted(text("Description", "", 46, DARK, rt((470, 150), (-135, 70)))),
            text("RewardTitle", "", 38, GREY, rt((470, 60), (-135, -35))),
            {"name": "Reward", "components": [rt((470, 90), (-135, -110))], "children": [
                {"name": "Coin", "components": [rt((70, 70), (-170, 0)),
                                                image("#FFFFFF", "coin", raycast=False)]},
                text("Amount", "", 56, GOLD, rt((300, 90), (30, 0))),
                {"name": "SkinIcon", "active": False, "components": [
                    rt((80, 80), (-170, 0)), image("#8E6CF7", "star", raycast=False)]},
                text("SkinName", "", 40, "#8E6CF7", rt((330, 90), (60, 0)))]},
            button("PlayChallengeButton", "PLAY", (235, 55), (250, 130), GREEN,
                   [call(t, "DailyChallengeView", "OnPlayPress")], 44),
            {"name": "SkipChallengeButton", "components": [
                rt((240, 110), (235, -100)), image(BLUE, "rounded_rect", True),
                {"type": "Shadow", "effectColor": "#00000059", "effectDistance": [0, -8]},
                {"type": "Button", "onClick": [call(t, "DailyChallengeView", "OnSkipPress")]}],
             "children": [
                 {"name": "Video", "components": [rt((64, 64), (-60, 0)),
                                                  image("#FFFFFF", "video", raycast=False)]},
                 {"name": "Skip", "components": [rt((64, 64), (30, 0)),
                                                 image("#FFFFFF", "skip", raycast=False)]}]},
            {"name": "CompletedMark", "active": False, "components": [
                rt((110, 110), (235, -100)), image(GREEN, "circle", raycast=False)],
             "children": [{"name": "Check", "components": [
                 rt((66, 66)), image("#FFFFFF", "check", raycast=False)]}]},
            {"name": "Locked", "active": False, "components": [
                stretch(), image("#1B1F3BB3", "rounded_rect", True)],
             "children": [
                 {"name": "Lock", "components": [rt((110, 110), (235, 20)),
                                                 image("#FFFFFF", "lock", raycast=False)]},
                 {"name": "Waiting", "active": False, "components": [rt((240, 70), (235, -85))],
                  "children": [text("Text", "24h", 52, GOLD, stretch())]}]}]}


def track_panel():
    timer = {"name": "Countdown", "active": False, "components": [rt((780, 200), (0, 110), (0.5, 0))],
             "children": [label("Title", "NEXT_CHALLENGE_IN", 44, GREY, rt((780, 70), (0, 45))),
                          text("Timer", "24:00:00", 84, DARK, rt((780, 110), (0, -40)))]}
    views = {"name": "Views", "components": [stretch()]}
    c = card("Card", (860, 1500), "DAILY_CHALLENGES", title_size=58, children=[
             close_button((-30, -30), [call(ROOT, "DailyChallengeManager", "ClosePanel")]),
              views, card_template(), timer])
    return {"name": "Panel", "active": False, "components": [stretch(), image("#000000A8")],
            "children": [c]}


def win_panel():
    w = ROOT + "/WinPanel"
    comp = {"type": "WinChallengeResults", "panel": w,
            "coinsPreviewReward": w + "/Card/Reward/Amount", "coinIcon": w + "/Card/Reward/Coin",
            "skinNameText": w + "/Card/Reward/SkinName", "previewReward": w + "/Card/Reward/SkinIcon",
            "descriptionText": w + "/Card/Description", "claimButton": w + "/Card/ClaimButton",
            "coinExplosion": w + "/Card/Shine"}
    c = card("Card", (860, 1000), "CHALLENGE_COMPLETED", title_size=58, children=[
        fitted(text("Description", "", 50, DARK, rt((760, 160), (0, 220)))),
        label("RewardTitle", "REWARD", 46, GREY, rt((760, 70), (0, 100))),
        {"name": "Shine", "active": False, "components": [
            rt((420, 420), (0, -40)), image("#F5B30155", "star", raycast=False)]},
        {"name": "Reward", "components": [rt((760, 160), (0, -40))], "children": [
            {"name": "Coin", "components": [rt((130, 130), (-120, 0)),
                                            image("#FFFFFF", "coin", raycast=False)],
             "children": [{"name": "CoinTarget", "components": [rt((10, 10))]}]},
            text("Amount", "", 110, GOLD, rt((320, 160), (90, 0))),
            {"name": "SkinIcon", "active": False, "components": [
                rt((150, 150), (-200, 0)), image("#8E6CF7", "star", raycast=False)]},
            text("SkinName", "", 64, "#8E6CF7", rt((480, 160), (90, 0)))]},
        button("ClaimButton", "CLAIM", (0, -330), (520, 150), GREEN, [], 64)])
    return {"name": "WinPanel", "active": False,
            "components": [stretch(), image("#000000A8"), comp], "children": [c]}


def lose_panel():
    lp = ROOT + "/LosePanel"
    comp = {"type": "LoseChallengeResults", "panel": lp,
            "retryGame": lp + "/Card/ChallengeRetryButton", "quitGame": lp + "/Card/ChallengeQuitButton"}
    c = card("Card", (860, 900), "CHALLENGE_FAILED", title_size=58, children=[
        {"name": "Icon", "components": [rt((200, 200), (0, 150)),
                                        image("#E74C3C", "retry", raycast=False)]},
        button("ChallengeRetryButton", "RETRY", (0, -90), (520, 150), GREEN,
               [call(lp, "LoseChallengeResults", "OnRetryPress")], 64),
        button("ChallengeQuitButton", "QUIT", (0, -270), (520, 130), GREY,
               [call(lp, "LoseChallengeResults", "OnQuitPress")], 56)])
    return {"name": "LosePanel", "active": False,
            "components": [stretch(), image("#000000A8"), comp], "children": [c]}


def challenges():
    root = {"name": ROOT, "components": [
        {"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": 15},
        {"type": "DailyChallengeManager", "mainPanel": PANEL, "viewsContainer": CARD + "/Views",
         "challengeViewPrefab": TEMPLATE, "timerText": CARD + "/Countdown/Timer",
         "timerPanel": CARD + "/Countdown", "winResults": ROOT + "/WinPanel",
         "loseResults": ROOT + "/LosePanel"},
        {"type": "TimeChallengeHudManager", "timerText": ROOT + "/TimerPanel/Text",
         "timerPanel": ROOT + "/TimerPanel"},
        {"type": "ShootChallengeHudManager", "counterText": ROOT + "/ShootPanel/CounterPanel/Counter",
         "maxCounterText": ROOT + "/ShootPanel/Max", "counterPanel": ROOT + "/ShootPanel/CounterPanel",
         "shootPanel": ROOT + "/ShootPanel"},
        {"type": "DistanceChallengeHud", "distanceChallengePanel": ROOT + "/DistancePanel",
         "distanceChallengeCurrentDistanceText": ROOT + "/DistancePanel/Current",
         "distanceChallengeTargetDistanceText": ROOT + "/DistancePanel/Target"}],
        "children": huds() + [track_panel(), win_panel(), lose_panel()]}
    write(root)


def main():
    challenges()


if __name__ == "__main__":
    main()
