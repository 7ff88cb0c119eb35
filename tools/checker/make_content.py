#!/usr/bin/env python3
"""Writes the phase templates and the game scene from the sketches below.

Run from the repository root: tools/checker/make_content.py. The JSON files it writes are
the content; this script only saves typing the scenery of each phase by hand.
"""
import json
import os

import make_look

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
PHASES = os.path.join(ROOT, "assets", "templates", "phases")
SCENES = os.path.join(ROOT, "assets", "scenes")

GOOD = ["Person_Good_A", "Person_Good_B", "Person_Good_C", "Person_Good_D"]
BAD = ["Person_Bad_A", "Person_Bad_B", "Person_Bad_C"]
# Crates are objectives (only this layer counts them), so auto-aim leaves them alone.
CRATE_LAYER = "NotPickableInteractive"


def mat(name, color, base="Default"):
    return {"base": base, "name": name, "color": color}


def box(name, pos, size, color, mesh="Box", rot=None, layer=None):
    if mesh == "Cylinder":
        # The cylinder mesh is two units tall: size is the drawn size.
        size = [size[0], size[1] / 2, size[2]]
    o = {"name": name, "position": pos, "scale": size,
         "components": [{"type": "MeshRenderer", "mesh": mesh,
                         "material": mat("Mat_" + color.strip("#"), color)}]}
    if rot:
        o["rotation"] = rot
    if layer:
        o["layer"] = layer
    return o


def solid(name, pos, size, color, tag="Floor", layer="Floor"):
    """A floor or ledge people stand on: collider plus its drawn box."""
    return {"name": name, "tag": tag, "layer": layer, "position": pos,
            "components": [{"type": "BoxCollider", "size": size}],
            "children": [box("Mesh", [0, 0, 0], size, color)]}


# ---- scenery by ambient -------------------------------------------------------------

def night_look(o, color=None, glow=False, day_only=False, night_only=False):
    """How a piece of scenery looks at night (NightLook): its own colour, lit, or by the hour."""
    look = {"type": "NightLook"}
    if color:
        look.update({"hasNightColor": True, "nightColor": color, "glow": glow})
    if day_only:
        look["dayOnly"] = True
    if night_only:
        look["nightOnly"] = True
    o["components"].append(look)
    return o


def building(name, x, h, w, c, lit_seed, z=2.6):
    """A block with two columns of windows; at night some windows are lit, the rest dark."""
    b = box(name, [x, h / 2, z], [w, h, 1.2], c)
    wins = []
    for row in range(int(h // 1.2)):
        for col in (-0.3, 0.3):
            lit_by_day = (row + lit_seed) % 3 == 0
            win = box("Window%d_%d" % (row, int(col * 10)),
                      [col / w, (0.8 + row * 1.2 - h / 2) / h, -0.51],
                      [0.25 / w, 0.45 / h, 0.02], "#FFE9A0" if lit_by_day else "#7FB6E0")
            lit = (row * 3 + int(col * 10) + lit_seed) % 5 < 3
            wins.append(night_look(win, "#FFD36B" if lit else "#1C2740", glow=lit))
    b["children"] = wins
    return b


def city(seed, night=False):
    out = []
    colors = ["#B5654A", "#8A8FA0", "#C9A46A", "#6F7F95", "#A86F5C"]
    xs = [-2.0, -0.6, 0.9, 2.2]
    for i, x in enumerate(xs):
        h = 4.5 + ((seed * 7 + i * 3) % 5) * 0.9
        out.append(building("Building%d" % i, x, h, 1.3, colors[(seed + i) % len(colors)], i + seed))
    out.append(box("Street", [0, -0.04, 0.9], [5.2, 0.1, 2.6], "#4A4A52"))
    out.append(box("Sidewalk", [0, 0.0, -0.6], [5.2, 0.12, 0.8], "#A9A9A9"))
    out.append(box("Lamp", [1.6, 1.0, 0.3], [0.08, 2.0, 0.08], "#333840", mesh="Cylinder"))
    out.append(night_look(box("LampHead", [1.6, 2.05, 0.3], [0.3, 0.15, 0.3], "#FFF3B0",
                              mesh="Sphere"), "#FFE89A", glow=True))
    halo = box("LampHalo", [1.6, 1.95, 0.25], [0.9, 0.9, 0.9], "#FFD86A55", mesh="Sphere")
    halo["components"][0]["material"] = {"base": "Particle", "name": "Mat_LampHalo",
                                         "color": "#FFC8504D"}
    out.append(night_look(halo, night_only=True))
    return out


def park(seed, night=False):
    out = [box("Grass", [0, -0.04, 0.9], [5.2, 0.1, 3.0], "#5DAE4B"),
           box("Path", [0, 0.0, -0.4], [5.2, 0.11, 0.6], "#D8C08A")]
    for i, x in enumerate([-1.9, -0.2, 1.7]):
        h = 1.6 + ((seed + i) % 3) * 0.4
        out.append(box("Trunk%d" % i, [x, h / 2, 1.6], [0.25, h, 0.25], "#7A5230", mesh="Cylinder"))
        out.append(box("Crown%d" % i, [x, h + 0.5, 1.6], [1.3, 1.2, 1.3],
                       "#2F7D32" if i % 2 else "#3E9A3A", mesh="Sphere"))
    out.append(box("Bench", [0.8, 0.25, 0.4], [0.9, 0.1, 0.3], "#8B5A2B"))
    out.append(box("Hills", [0, 1.0, 4.5], [8.0, 2.2, 0.5], "#7CC36A"))
    return out


def beach(seed, night=False):
    out = [box("Sand", [0, -0.04, 0.4], [5.2, 0.1, 2.2], "#EED9A0"),
           night_look(box("Sea", [0, -0.1, 2.6], [7.0, 0.12, 2.6], "#2E86C1"), "#0F2C4A"),
           night_look(box("Horizon", [0, 0.6, 4.2], [9.0, 1.2, 0.3], "#5DADE2"), "#17365A")]
    out.append(box("UmbrellaPole", [-1.5, 0.8, 0.8], [0.06, 1.6, 0.06], "#EEEEEE", mesh="Cylinder"))
    out.append(box("Umbrella", [-1.5, 1.6, 0.8], [1.2, 0.25, 1.2],
                   "#E74C3C" if seed % 2 else "#F39C12", mesh="Sphere"))
    out.append(box("Towel", [0.6, 0.01, 0.2], [0.9, 0.02, 0.5], "#AF7AC5"))
    out.append(night_look(box("Sun", [2.0, 7.5, 6.0], [1.0, 1.0, 0.2], "#FFE066", mesh="Sphere"),
                          day_only=True))
    return out


# Ground pieces stand 1 cm above the floor's top (y 0): coplanar faces flickered in stripes.
SCENERY = {"CITY": city, "PARK": park, "BEACH": beach}

# What a raised block stands on, by ambient: rooftops, a hillside, a sand cliff.
BASE_COLOR = {"CITY": "#5E6272", "PARK": "#6B4A2B", "BEACH": "#C9B27A"}


def base(ambient, width=5.0, x=0):
    """The ground below a block, down out of sight: a block raised by a climb does not float."""
    return box("Base", [x, -15.5, 0.4], [width, 30.0, 3.2], BASE_COLOR.get(ambient, "#5E6272"))


def climb(seed, height):
    """Towers behind a vertical block, tall enough that the climb passes windows, not sky."""
    colors = ["#6F7F95", "#8A8FA0", "#7E6A8F"]
    return [building("Tower%d" % i, x, 9.5 + height, 1.5, colors[(seed + i) % 3], seed + i, z=3.6)
            for i, x in enumerate([-1.6, 0.1, 1.8])]


def filler(ambient, x, width, seed):
    """Scenery in the gap a connector leaves before the next block."""
    out = [box("FillGround", [x, -0.04, 0.4], [width, 0.1, 3.2],
               {"CITY": "#4A4A52", "PARK": "#5DAE4B", "BEACH": "#EED9A0"}.get(ambient, "#4A4A52")),
           base(ambient, width, x)]
    if ambient == "CITY":
        out.append(building("FillBuilding", x, 5.4 + seed % 3, min(width, 1.6), "#9A7D6A", seed))
    elif ambient == "PARK":
        out.append(box("FillTrunk", [x, 0.9, 1.6], [0.25, 1.8, 0.25], "#7A5230", mesh="Cylinder"))
        out.append(box("FillCrown", [x, 2.3, 1.6], [1.3, 1.2, 1.3], "#3E9A3A", mesh="Sphere"))
    else:
        out.append(night_look(box("FillSea", [x, -0.1, 2.6], [width, 0.12, 2.6], "#2E86C1"),
                              "#0F2C4A"))
    return out


def loss_line(name, people):
    """An unsaved falling person who reaches the street is lost there, where the player sees
    it (the death burst), not after sinking through the drawn street out of the view."""
    return {"name": "LossLine", "layer": "Scenery", "position": [0, 0.1, 0],
            "components": [{"type": "BoxCollider", "size": [5.4, 0.3, 2.0], "isTrigger": True},
                           {"type": "CharacterKiller", "dontKillIfSafe": True,
                            "allTargets": ["Phase_%s/%s" % (name, p["name"]) for p in people]}]}


# ---- what plays ---------------------------------------------------------------------

def person(name, x, y, kind=0, weight=20, falling=True, after=False, bad=False, extra=None,
           routine=None):
    t = (BAD if bad else GOOD)[kind % (3 if bad else 4)]
    # Turned to the camera (yaw 180): a player sees faces, not backs.
    o = {"template": t, "name": name, "position": [x, y, 0], "rotation": [0, 180, 0],
         "components": [
             {"type": "Rigidbody", "drag": 1.6 if falling else 0},
             {"type": "CharacterBehaviour", "isFallingChar": falling},
             {"type": "HookingObject", "objectWeight": weight,
              "fallWithPreviousObject": after}]}
    if extra:
        o["components"][2].update(extra)
    if routine:
        o["components"].append(dict({"type": "CharAnimationRoutine"}, **routine))
    return o


def crate(name, x, y, weight=20, after=False, color="#C68642", size=0.55, tag=None):
    o = {"name": name, "layer": CRATE_LAYER, "position": [x, y, 0],
         "components": [
             {"type": "Rigidbody", "isKinematic": True, "mass": 1, "drag": 1.4,
              "interpolation": "Interpolate"},
             {"type": "BoxCollider", "size": [size, size, size]},
             {"type": "HookingObject", "objectWeight": weight, "fallWithPreviousObject": after}],
         "children": [box("Mesh", [0, 0, 0], [size, size, size], color)]}
    if tag:
        o["tag"] = tag
    return o


def coin(name, x, y):
    return {"name": name, "layer": "Candy", "position": [x, y, 0],
            "components": [{"type": "SphereCollider", "radius": 0.25, "isTrigger": True},
                           {"type": "CoinPick"}],
            "children": [box("Mesh", [0, 0, 0], [0.35, 0.06, 0.35], "#FFD700", mesh="Cylinder",
                             rot=[90, 0, 0])]}


def fire(name, x, y, w, h):
    """A fire pit: deadly to people like `deadly`, drawn as flames that flicker over coals."""
    o = deadly(name, x, y, w, h)
    pit = box("Pit", [0, -h / 2 + 0.08, 0], [w + 0.12, 0.16, 0.8], "#3B3636")
    pit["components"].append({"type": "MeshOutline", "color": "#5C0A0F"})  # a hazard: inked
    coals = night_look(box("Coals", [0, -h / 2 + 0.17, 0], [w, 0.05, 0.6], "#FF5A1F"),
                       "#FF6A20", glow=True)
    coals["components"][0]["material"]["base"] = "Unlit"
    flames = []
    for i, (fx, fh, col) in enumerate([(-0.15, 0.55, "#FF7A1A"), (0.12, 0.7, "#FF9A1F"),
                                        (0.0, 0.45, "#FFD23A")]):
        f = box("Flame%d" % i, [fx * w / 0.6, -h / 2 + 0.17 + fh / 2, -0.05 * i],
                [0.26, fh, 0.22], col, mesh="Sphere")
        f["components"][0]["material"] = {"base": "Unlit", "name": "Mat_Flame" + col.strip("#"),
                                          "color": col}
        f["components"].append({"type": "Flicker", "amount": 0.22, "speed": 9 + 2.5 * i,
                                "phase": 1.7 * i})
        flames.append(f)
    sparks = {"name": "Sparks", "position": [0, -h / 2 + 0.2, 0], "components": [{
        "type": "ParticleSystem", "looping": True, "rateOverTime": 40, "startLifetime": 0.8,
        "startSpeed": 1.3, "startSize": 0.2, "endSize": 0.02, "startColor": "#FFD04A",
        "endColor": "#FF300000", "gravityModifier": -0.15, "coneAngle": 14,
        "shapeRadius": w * 0.3, "maxParticles": 64}]}
    smoke = {"name": "Smoke", "position": [0, h / 2, 0.1], "components": [{
        "type": "ParticleSystem", "looping": True, "rateOverTime": 6, "startLifetime": 1.6,
        "startSpeed": 0.6, "startSize": 0.25, "endSize": 0.6, "startColor": "#55505080",
        "endColor": "#80808000", "coneAngle": 10, "shapeRadius": 0.1, "maxParticles": 16,
        "material": "ParticleAlpha"}]}
    # The red box goes: the pit, coals, flames, sparks and smoke show the danger.
    o["children"] = [pit, coals] + flames + [sparks, smoke]
    return o


def deadly(name, x, y, w, h, color="#7B1E1E"):
    return {"name": name, "tag": "DestroysCharacter", "layer": "PickableNotObjective",
            "position": [x, y, 0],
            "components": [{"type": "BoxCollider", "size": [w, h, 1.0], "isTrigger": True}],
            "children": [box("Mesh", [0, 0, 0], [w, h, 1.0], color)]}


def phase(name, ambient, objects, floor=True, **view):
    lv = {"type": "LevelView", "ambientType": ambient}
    lv.update(view)
    seed = sum(ord(c) for c in name)
    night = False
    scenery = SCENERY.get(ambient, city)(seed, night) + [base(ambient)]
    if view.get("isVerticalLevel"):
        scenery += climb(seed, view.get("levelHeight", 8))
    children = [{"name": "Scenery", "layer": "Scenery",
                 "components": [{"type": "NightLook", "shadeChildren": True}],
                 "children": scenery}]
    people = [o for o in objects if o.get("template") in GOOD + BAD]
    others = [o for o in objects if o not in people and o.get("layer") == CRATE_LAYER]
    open_sky = bool(people) and not others and all(
        p["components"][1]["isFallingChar"] for p in people)
    if floor and open_sky:
        # Only falling people: the street is drawn but does not catch them; one who falls out
        # of the bottom of the view loses the level.
        children.append(night_look(box("Floor", [0, -0.25, 0], [5.4, 0.5, 2.0], "#55555E"),
                                   "#24252E"))
        for p in people:
            p["components"][2]["loseIfGoesOffScreen"] = True
        children.append(loss_line(name, people))
    elif floor:
        floor_solid = solid("Floor", [0, -0.25, 0], [5.4, 0.5, 2.0], "#55555E")
        night_look(floor_solid["children"][0], "#24252E")
        children.append(floor_solid)
    children += objects
    root = {"name": "Phase_" + name, "active": False, "components": [lv], "children": children}
    return root


def write(obj):
    os.makedirs(PHASES, exist_ok=True)
    with open(os.path.join(PHASES, obj["name"] + ".json"), "w") as f:
        json.dump(obj, f, indent=1)
        f.write("\n")


HERO_SKINS = ["HERO_Classic", "HERO_Ninja", "HERO_Astro", "HERO_Knight", "HERO_Robot",
              "HERO_Samurai", "HERO_Pirate", "HERO_Viking"]
WEB_SKINS = ["Web_Classic", "Web_Fire", "Web_Ice", "Web_Toxic", "Web_Gold", "Web_Neon",
             "Web_Lava", "Web_Rainbow"]


def night_sky():
    """The night's own pieces, riding with the camera (local: z is the depth from it): the
    moon, a few stars. The beach's sun is day-only scenery, so the two never meet."""
    moon = box("Moon", [1.7, 3.3, 17.0], [1.1, 1.1, 0.2], "#F4F1DE", mesh="Sphere")
    moon["components"][0]["material"]["base"] = "Unlit"
    stars = []
    for i, (x, y) in enumerate([(-2.2, 4.4), (-1.1, 3.2), (0.4, 4.9), (2.6, 5.2), (-2.8, 2.4),
                                (0.9, 2.9), (3.2, 3.6), (-0.4, 5.8)]):
        st = box("Star%d" % i, [x, y, 17.5], [0.07, 0.07, 0.02], "#FFF6D0", mesh="Sphere")
        st["components"][0]["material"]["base"] = "Unlit"
        stars.append(st)
    return {"name": "Night", "active": False, "children": [moon] + stars}


PEOPLE_GOOD = ["Person_Good_A", "Person_Good_B", "Person_Good_C", "Person_Good_D"]
PEOPLE_BAD = ["Person_Bad_A", "Person_Bad_B", "Person_Bad_C"]


def game_scene():
    objects = [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 3.9, -8.6],
         "components": [{"type": "Camera", "fieldOfView": 60, "backgroundColor": "#8CCBF5",
                         "farClipPlane": 60},
                        {"type": "FollowCamera", "nightElements": "Main Camera/Night",
                         "sunLight": "Sun"}],
         "children": [{"template": "Hero"}, night_sky()]},
        {"name": "Sun", "rotation": [50, -30, 0],
         "components": [{"type": "Light", "intensity": 1.0, "ambientColor": "#8C8C99"}]},
        {"name": "DbManager", "components": [{"type": "DbManager"}]},
        {"name": "Sound Manager", "components": [{"type": "SoundManager"}]},
        # Secured objects add their weight to the score.
        {"name": "Score Manager", "components": [{"type": "ScoreManager"}]},
        # People of repeated blocks take other looks from these.
        {"name": "Character Skins", "components": [
            {"type": "CharacterSkinCatalogue", "goodCharacters": PEOPLE_GOOD,
             "badCharacters": PEOPLE_BAD}]},
        {"name": "Fx Manager", "components": [{"type": "FxManager"}]},
        make_look.bubble_controller(),
        {"name": "Currency Manager", "components": [
            {"type": "CurrencyManager", "coinPrefab": "Coin",
             "currencyImage": "UI_Main/HUD/CoinsPill/CoinIcon"}]},
        {"name": "Shooter", "components": [{"type": "ShooterManager",
                                            "hookSkinPrefabList": WEB_SKINS,
                                            "shootSpeed": 25}]},
        # The podium after a win (inactive until then; it moves itself before the camera).
        {"template": "FinalScene", "components": [
            {"type": "FinalSceneManager", "transitionHeartParticles": "Fx_Hearts"}]},
        # The main screen with the results panel on its canvas.
        {"template": "UI_Main",
         "components": [{"type": "UIManager", "winResults": "UI_Main/Results_WinPanel",
                         "settingsScreen": "UI_Settings/Panel",
                         "challengesScreen": "UI_Challenges/Panel",
                         "mapScreen": "UI_Map/Panel",
                         "shopScreen": "UI_Shop/Panel",
                         "onOpenShop": [{"target": "UI_Shop", "component": "VardoShop",
                                         "operation": "Activate"}]}],
         "children": [{"template": "Results_WinPanel", "components": [
             {"type": "WinResults", "coinCounter": "UI_Main/HUD/CoinsPill/CoinsText",
              "onNextGame": [{"target": "UI_Main", "component": "UIManager",
                              "operation": "OnNextGamePress"}]}]}]},
        # The spotlight tutorial, the settings panel (from the landing screen) and the
        # rating prompt (modal over the landing screen).
        {"template": "UI_Tutorial"},
        {"template": "UI_Settings"},
        {"template": "UI_Challenges"},  # the daily-challenge track, its results and HUDs
        {"template": "UI_Map"},
        {"template": "UI_Shop"},
        {"template": "UI_Chests"},  # after a won bonus level
        {"template": "UI_Unlock"},  # the skin-unlock bar before the win results
        # The hero in play wears the equipped hero skin.
        {"name": "Hero Skin", "components": [{"type": "AutoHeroBySkin", "heroes": [
            "FinalScene/Heroes/" + h for h in HERO_SKINS],
            "figures": ["Main Camera/Hero/Alter", "Main Camera/Hero/Swing/Swinger"]}]},
        {"template": "UI_Rate", "components": [
            {"type": "RateGame", "hideWhileOpen": "UI_Main/Landing"}]},
        # Last: it loads the level when it wakes, after everything it talks to.
        {"name": "Game Manager", "components": [{"type": "GameManager", "finalScene": "FinalScene"}]},
    ]
    with open(os.path.join(SCENES, "Game.json"), "w") as f:
        json.dump({"objects": objects}, f, indent=1)
        f.write("\n")


def ledge(name, x, y, w=1.0, color="#9C9C9C"):
    return solid(name, [x, y, 0], [w, 0.2, 1.0], color, tag="Untagged", layer="Default")


def trigger_end(name, x, y, w, h, color="#3FA34D"):
    """A volume that ends the phase when the target objective enters it."""
    return {"name": name, "position": [x, y, 0],
            "components": [{"type": "BoxCollider", "size": [w, h, 1.2], "isTrigger": True},
                           {"type": "EndPhaseTrigger"}],
            "children": [box("Mesh", [0, -h / 2 + 0.05, 0], [w, 0.1, 1.2], color)]}


def tutorial(name, y, text, last_level, scale=0.2):
    """A spotlight lesson: the first body through the band at height y waits, frozen,
    until the player has saved it. Casts ignore the band: webs go through it."""
    return {"name": name, "layer": "Ignore Raycast", "position": [0, y, 0],
            "components": [{"type": "BoxCollider", "size": [5.4, 0.3, 2.0], "isTrigger": True},
                           {"type": "TutorialTrigger", "tutorialText": text, "maskScale": scale,
                            "lastLevel": last_level}]}


def connector(n, objects, **view):
    ambient = view.pop("ambientType", "CITY")
    o = phase("Connector_%d" % n, ambient, objects, isConnectionLevel=True, **view)
    # The next block starts 7.75 to the right (2.75 more than between blocks): fill the gap.
    o["children"][0]["children"] += filler(ambient, 3.875, 2.75, n)
    return o


def main():
    make_look.write_all()
    game_scene()
    P = []
    # Ordinary phases: each a small puzzle.
    # 1: one person falls from the sky: the first touch of the game.
    P.append(phase("1", "CITY", [person("P1", 0.0, 9.5),
                                 tutorial("Lesson", 4.6, "TUTORIAL_FIRST", 1)],
                   comments="one falling person"))
    # 2: two in a row, the second right after the first.
    P.append(phase("2", "PARK", [person("P1", -1.0, 9.5),
                                 person("P2", 1.0, 10.5, 1, after=True)],
                   comments="two people one after the other"))
    # 3: a person and a crate.
    # Far apart: a web near the crate would go to the person hanging beside it.
    P.append(phase("3", "BEACH", [person("P1", 1.4, 9.5, 2),
                                  crate("Crate", -1.4, 10.0, size=0.8)],
                   comments="a person and a falling crate"))
    # 4: a heavy person (three webs).
    P.append(phase("4", "CITY", [person("Heavy", 0.0, 9.5, 3, weight=30),
                                 tutorial("Lesson", 5.2, "TUTORIAL_HEAVY", 2)],
                   comments="a heavy person needs three webs"))
    # 5: a group of three falling together.
    P.append(phase("5", "PARK", [person("P1", -1.2, 9.5), person("P2", 0.0, 10.0, 1, after=True),
                                 person("P3", 1.2, 10.5, 2, after=True)],
                   comments="a group of three"))
    # 6: someone jumps from a window.
    P.append(phase("6", "CITY", [ledge("Sill", 0.9, 5.6, 0.8),
                                 person("Jumper", 0.9, 5.7, 1, extra={"activationDelay": 1.0})],
                   comments="a person jumps from a window sill"))
    # 7: hanging from a ledge, then a second one falls from the sky.
    P.append(phase("7", "CITY", [ledge("Ledge", -0.8, 6.0, 1.2),
                                 person("Hanger", -0.8, 5.1, 2, extra={"activationDelay": 1.5}),
                                 person("P2", 1.0, 10.0, 3, after=True)],
                   isHangingCharLevel=True, comments="a person hangs from a ledge and lets go"))
    # 8: crates that land safely on an awning.
    P.append(phase("8", "CITY", [solid("Awning", [1.2, 1.6, 0], [1.6, 0.15, 1.2], "#E67E22"),
                                 crate("Crate1", 1.2, 10.0, size=0.8, tag="SaveAfterReachingFloor"),
                                 person("P1", -1.0, 10.5, 0)],
                   comments="a crate lands on the awning by itself; the person needs webs"))
    # 9: a walker heads for a fire pit at the end of the street.
    P.append(phase("9", "CITY", [fire("Fire", 2.3, 0.3, 0.6, 0.6),
                                 person("Walker", -1.0, 0.05, 1, falling=False,
                                        routine={"walkProbs": 1.0, "walkingSpeed": 0.4}),
                                 person("P2", 0.5, 10.0, 2, after=True)],
                   comments="a walker must be lifted before the fire"))
    # 10: coins in the air under a falling person.
    P.append(phase("10", "BEACH", [coin("Coin%d" % i, 0.0, 5.0 + i * 0.6) for i in range(4)] +
                   [person("P1", 0.0, 9.5, 3)],
                   comments="the falling person picks the coins on the way"))
    # 11: two crates and a person at once.
    P.append(phase("11", "PARK", [crate("Crate1", -1.3, 10.0, size=0.8),
                                  crate("Crate2", 1.3, 10.8, size=0.8),
                                  person("P1", 0.0, 11.5, 1)],
                   comments="two crates and a person"))
    # 12: lifting the golden crate wins the phase at once.
    gold = crate("GoldCrate", 0.0, 10.0, size=0.8, color="#F1C40F")
    gold["components"][2]["OnObjectLifted"] = [
        {"target": "Phase_12/Ending", "component": "SimpleEndGame", "operation": "GoodEndGame",
         "argument": 0.5}]
    P.append(phase("12", "BEACH", [{"name": "Ending", "components": [{"type": "SimpleEndGame"}]},
                                   gold], comments="the golden crate ends the phase when lifted"))
    # 13: earthquake: people thrown off the roofs.
    P.append(phase("13", "CITY", [person("P1", -1.2, 9.5), person("P2", 1.2, 10.0, 1, after=True),
                                  person("P3", 0.0, 10.5, 2, weight=30, after=True)],
                   earthquakeLevel=True, playEarthquakeLoopSound=True,
                   comments="earthquake: three people, the last one heavy"))
    # 14: a delayed push: the person on the roof falls two seconds into the phase.
    P.append(phase("14", "PARK", [
        {"name": "Timer", "components": [{"type": "DelayedAction", "AfterDelay": [
            {"target": "Phase_14/Roofer", "component": "CharAnimationRoutine",
             "operation": "SetFreeFall"}]}]},
        ledge("Roof", 1.0, 6.5, 1.4),
        person("Roofer", 1.0, 6.6, 0, falling=True, extra={"activationDelay": 2.5}),
        person("P2", -1.0, 10.0, 1, after=True)],
        OnStartGame=[{"target": "Phase_14/Timer", "component": "DelayedAction",
                      "operation": "StartDelayedAction", "argument": 2.0}],
        comments="a timer sends the person on the roof down"))
    # 15: the crate must reach the truck: it ends the phase there.
    target = crate("Parcel", -0.8, 10.0, size=0.7, color="#8E44AD", tag="LevelTargetObjective")
    P.append(phase("15", "CITY", [trigger_end("Truck", 1.4, 0.6, 1.6, 1.0), target,
                                  person("P1", 0.8, 10.8, 2)],
                   comments="the parcel ends the phase in the truck bed, or two webs save it"))
    # 16E: the first-pass special: a heavy and a light person at once, with coins.
    P.append(phase("16E", "BEACH", [coin("Coin%d" % i, -1.0, 4.0 + i * 0.6) for i in range(3)] +
                   [person("Heavy", -1.0, 9.5, 3, weight=30),
                    person("Light", 1.0, 9.5, 0, after=True)],
                   comments="special: heavy and light together, coins in the air"))
    # 17: bad guy and good person: only the good one must be saved.
    P.append(phase("17", "PARK", [person("Good1", -1.0, 9.5, 1),
                                  person("Good2", 1.0, 10.2, 2, after=True),
                                  person("Good3", 0.0, 10.8, 3, after=True)],
                   comments="three people in a quick row"))
    # 18: two heavy people.
    P.append(phase("18", "CITY", [person("Heavy1", -0.8, 9.5, 0, weight=30),
                                  person("Heavy2", 0.8, 10.5, 2, weight=30, after=True)],
                   comments="two heavy people"))
    # Lateral phases: webs from the sides.
    P.append(phase("L1", "CITY", [person("P1", 0.3, 9.5), person("P2", -0.5, 10.5, 1, after=True)],
                   hooksFromLeft=True, lateralHookHeights=[3.0, 5.5], tutorialText="TUTORIAL_SIDE",
                   comments="webs from the left edge"))
    P.append(phase("L2", "PARK", [person("P1", -0.3, 9.5, 2), crate("Crate", 0.6, 10.5, size=0.8)],
                   hooksFromRight=True, lateralHookHeights=[2.5, 5.0],
                   comments="webs from the right edge"))
    # Vertical phases: the camera climbs with the phase.
    P.append(phase("V1", "CITY", [ledge("Balcony", 1.0, 7.5, 1.2),
                                  person("P1", 0.0, 9.5), person("P2", 1.0, 16.5, 1, after=True)],
                   isVerticalLevel=True, levelHeight=8, comments="climb a tower"))
    P.append(phase("V2", "CITY", [person("P1", -0.8, 9.5, 3),
                                  crate("Crate", 0.8, 16.0, size=0.8)],
                   isVerticalLevel=True, levelHeight=8, comments="climb, then a crate"))
    # Connectors: short links between phases.
    P.append(connector(1, [person("P1", 0.0, 9.5, 1)], comments="link: one person"))
    P.append(connector(2, [coin("Coin%d" % i, 0.0, 3.0 + i * 0.7) for i in range(3)] +
                       [person("P1", 0.0, 9.5, 2)], ambientType="PARK", comments="link: coins"))
    P.append(connector(3, [crate("Crate", 0.0, 10.0, size=0.8)], ambientType="BEACH",
                       connectorCanEndByLiftingObjects=True, comments="link: lift the crate"))
    for p in P:
        write(p)
    __import__("phases_objects").main()  # items, special objects and their phases
    __import__("phases_holes").main()  # holes, patches and bombs
    __import__("phases_challenges").main()  # the daily challenges and their rules
    __import__("phases_lessons").main()  # the turbo lesson
    __import__("phases_places").main()  # the other places and every hazard's second phase
    __import__("phases_props").main()  # the cat on the sill, the gorilla


if __name__ == "__main__":
    main()
