#!/usr/bin/env python3
"""Writes the lesson phases of the first levels beyond make_content's: the turbo lesson
(Phase_T1). Run from the repository root (make_content.py runs it too).

The turbo lesson: the phase text says a crowd is coming and a countdown counts five real
seconds down. Meanwhile the items manager drops the turbo web (levels with turbo webs, when
the remote switch is on); it falls into the lesson band in the middle, where it waits in a
spotlight ("Catch the turbo web!", the phase text goes). One second before the crowd, a
scripted spotlight and finger show where it will fall; at zero the crowd of four falls
together (and the phase text goes, if no turbo web came). With turbo time the HUD's hold hint tells the player to hold the finger down.
"""
from make_content import person, phase, write
from phases_holes import ev

COUNTDOWN_SECONDS = 8
# The crowd falls as the countdown reaches zero (both count real seconds from the start).
CROWD_DELAY = COUNTDOWN_SECONDS + 0.2
# The crowd falls slower than a lone person (1.6): a held finger has time to go round all four.
CROWD_DRAG = 2.4


def countdown_canvas(root):
    """The big number at the top of the screen, on a circle, drawn over the world."""
    return {"name": "Countdown", "components": [
        {"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": 4}],
        "children": [{"name": "Circle", "components": [
            {"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1],
             "pivot": [0.5, 0.5], "anchoredPosition": [0, -790], "sizeDelta": [300, 300]},
            {"type": "Image", "color": "#1B1F3BCC", "sprite": "circle", "raycastTarget": False}],
            "children": [{"name": "Number", "components": [
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                 "sizeDelta": [0, 0]},
                {"type": "Text", "text": "", "fontSize": 190, "color": "#FFFFFF", "bold": True},
                {"type": "Outline", "effectColor": "#00000080", "effectDistance": [4, 4]}]}]}]}


def turbo_lesson():
    name = "T1"
    root = "Phase_" + name
    lesson = root + "/Lesson"
    crowd = [person("P1", -1.8, 10.0, 0), person("P2", -0.9, 10.6, 1, after=True),
             person("P3", 0.9, 10.3, 2, after=True), person("P4", 1.8, 10.9, 3, after=True)]
    for p in crowd:
        p["components"][2]["activationDelay"] = CROWD_DELAY
        p["components"][0]["drag"] = CROWD_DRAG
    # The scripted step's finger touches 1.7 below the helper: the spotlight is put there.
    lesson_obj = {"name": "Lesson", "position": [0, 6.2, 0], "components": [
        {"type": "TutorialHelper1", "positions": [[-0.1, -1.7, 0]], "maskScales": [0.3]},
        {"type": "TutorialTextHider"},
        {"type": "CountdownController", "countdownCanvas": lesson + "/Countdown",
         "countdownNumber": lesson + "/Countdown/Circle/Number",
         "backCircle": lesson + "/Countdown/Circle", "animationTime": 0.3, "eventAt": 1,
         "OnEventSecondReached": [ev(lesson, "TutorialHelper1", "ActivateTutorial")],
         "OnCountdownEnd": [ev(lesson, "TutorialTextHider", "TutorialTextHide"),
                            ev(lesson, "CountdownController", "HideCountdown")]}],
        "children": [countdown_canvas(lesson)]}
    # The turbo web drops in the middle; the crowd falls beside the band, never through it.
    band = {"name": "TurboLesson", "layer": "Ignore Raycast", "position": [0, 7.0, 0],
            "components": [{"type": "BoxCollider", "size": [0.9, 0.3, 2.0], "isTrigger": True},
                           {"type": "TutorialTrigger", "tutorialText": "TUTORIAL_TURBO",
                            "maskScale": 0.16, "lastLevel": 7,
                            # The lesson's text takes over from the phase text.
                            "OnTutorialStart": [ev(lesson, "TutorialTextHider",
                                                   "TutorialTextHide")]}]}
    return phase(name, "PARK", crowd + [lesson_obj, band], tutorialText="TUTORIAL_CROWD",
                 tutorialTextDontDisappear=True,
                 OnStartGame=[ev(lesson, "CountdownController", "StartCountdown",
                                 float(COUNTDOWN_SECONDS))],
                 comments="turbo lesson: catch the turbo web, then a crowd at once")


def main():
    write(turbo_lesson())


if __name__ == "__main__":
    main()
