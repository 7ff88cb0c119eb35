#!/usr/bin/env python3
"""Writes the landing screen's level bar (assets/templates/screens/UI_LevelBar.json) and the
map screen (assets/screens/UI_Map.json). Run from anywhere; edit this, not the JSON."""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")


def rt(pos, size, amin=(0.5, 0.5), amax=None, pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax or amin),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def image(sprite, color, raycast=False, **extra):
    d = {"type": "Image", "sprite": sprite, "color": color, "raycastTarget": raycast}
    d.update(extra)
    return d


def text(value, size, color, bold=True):
    return {"type": "Text", "text": value, "fontSize": size, "color": color, "bold": bold,
            "bestFit": True, "minFontSize": int(size * 0.6)}


def level_bar():
    bar = "UI_LevelBar"
    children = [{"name": "Back", "components": [rt((0, 0), (980, 230)),
                 image("rounded_rect", "#1B1F3B66", imageType="Sliced")]},
                {"name": "Line", "components": [rt((0, -10), (740, 18)),
                 image("rounded_rect", "#FFFFFFB0", imageType="Sliced")]}]
    refs = {"levelTexts": [], "levelBubbles": [], "specialLevelIcons": [],
            "bonusLevelIcons": [], "bossLevelIcons": []}
    for i in range(5):
        name = "Bubble%d" % (i + 1)
        path = bar + "/" + name
        marks = [
            {"name": "Special", "active": False, "components": [
                rt((0, 92), (78, 78)), image("star", "#B36CFF")]},
            {"name": "Bonus", "active": False, "components": [
                rt((0, 92), (82, 82)), image("gift", "#FFFFFF")]},
            {"name": "Boss", "active": False, "components": [
                rt((0, 92), (80, 80)), image("circle", "#E8413C")],
             "children": [{"name": "Mark", "components": [
                 rt((0, 2), (80, 80)), text("!", 60, "#FFFFFF")]}]},
        ]
        children.append({"name": name, "components": [
            rt((-360 + 180 * i, -10), (128, 128)), image("circle", "#FFFFFF"),
            {"type": "Shadow", "effectColor": "#0000004D", "effectDistance": [0, -6]}],
            "children": [{"name": "Number", "components": [
                rt((0, 0), (110, 90)), text(str(i + 1), 58, "#1B1F3B")]}] + marks})
        refs["levelTexts"].append(path + "/Number")
        refs["levelBubbles"].append(path)
        refs["specialLevelIcons"].append(path + "/Special")
        refs["bonusLevelIcons"].append(path + "/Bonus")
        refs["bossLevelIcons"].append(path + "/Boss")
    manager = {"type": "LevelsBarManager", "completedLevelColor": "#3BB54A",
               "currentLevelColor": "#FFB627"}
    manager.update(refs)
    return {"name": bar, "components": [rt((0, -150), (980, 230)), manager],
            "children": children}


ZONES = 6


def map_screen():
    root = "UI_Map"
    panel = root + "/Panel"
    zones = []
    for i in range(ZONES):
        x = -190 if i % 2 == 0 else 190
        y = -600 + 215 * i
        zones.append({"name": "Zone%d" % (i + 1), "components": [
            rt((x, y), (300, 180)), image("rounded_rect", "#8A93B8", imageType="Sliced"),
            {"type": "Shadow", "effectColor": "#00000059", "effectDistance": [0, -8]}],
            "children": [{"name": "Number", "components": [
                rt((0, 0), (200, 120)), text(str(i + 1), 80, "#FFFFFF")]}]})
    steps = []
    for i in range(ZONES - 1):
        steps.append({"name": "Step%d" % (i + 1), "components": [
            rt((0, -600 + 215 * i + 107), (420, 22)), image("rounded_rect", "#FFFFFF80",
                                                           imageType="Sliced")]})
    last = (-190 if (ZONES - 1) % 2 == 0 else 190, -600 + 215 * (ZONES - 1))
    children = [
        {"name": "Title", "components": [rt((0, -150), (900, 150), (0.5, 1), pivot=(0.5, 1)),
                                          text("", 96, "#FFFFFF"),
                                          {"type": "AutoLocalizedText", "localizedKey": "MAP_TITLE",
                                           "isUppercase": True},
                                          {"type": "Shadow", "effectColor": "#00000060",
                                           "effectDistance": [0, -6]}]},
        {"name": "Hint", "components": [rt((0, 150), (900, 100), (0.5, 0), pivot=(0.5, 0)),
                                         text("", 50, "#FFFFFFD0", bold=False),
                                         {"type": "AutoLocalizedText", "localizedKey": "MAP_HINT"}]},
    ] + steps + zones + [
        {"name": "Villain", "components": [rt((-last[0] * 0.6, last[1]), (130, 130)),
                                            image("circle", "#E8413C")],
         "children": [{"name": "Icon", "components": [rt((0, 0), (70, 70)),
                                                       image("close", "#FFFFFF")]}]},
        {"name": "Hero", "components": [rt((-190, -490), (120, 120)), image("circle", "#2F80ED"),
                                         {"type": "Shadow", "effectColor": "#00000066",
                                          "effectDistance": [0, -6]}],
         "children": [{"name": "Icon", "components": [rt((0, 0), (70, 70)),
                                                       image("heart", "#FFFFFF")]}]},
        {"name": "CloseButton", "components": [
            rt((-60, -60), (150, 150), (1, 1), pivot=(1, 1)),
            {"type": "Image", "sprite": "circle", "color": "#FFFFFF"},
            {"type": "Button", "onClick": [{"target": panel, "component": "MapManager",
                                            "operation": "CloseMap"}]}],
         "children": [{"name": "Icon", "components": [rt((0, 0), (80, 80)),
                                                       image("close", "#1B1F3B")]}]},
    ]
    manager = {"type": "MapManager", "unexploredZoneColor": "#8A93B8",
               "currentZoneColor": "#FFB627", "conqueredZoneColor": "#3BB54A",
               "mapZones": [panel + "/Zone%d" % (i + 1) for i in range(ZONES)],
               "heroIcon": panel + "/Hero", "villianIcon": panel + "/Villain"}
    return {"name": root, "components": [{"type": "RectTransform"},
                                          {"type": "Canvas", "sortingOrder": 15}],
            "children": [{"name": "Panel", "active": False, "components": [
                rt((0, 0), (0, 0), (0, 0), (1, 1)), image("white", "#1E4E8C", raycast=True),
                manager], "children": children}]}


def write(path, obj):
    with open(os.path.join(ROOT, path), "w") as f:
        json.dump(obj, f, indent=1, ensure_ascii=False)
        f.write("\n")


if __name__ == "__main__":
    write("assets/templates/screens/UI_LevelBar.json", level_bar())
    write("assets/screens/UI_Map.json", map_screen())
