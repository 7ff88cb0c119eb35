#!/usr/bin/env python3
"""Writes the level items, the special objects' templates and the phases that use them.

Run from the repository root: tools/checker/phases_objects.py (make_content.py runs it
too). It writes assets/templates/items/ (items by weight, explosives, candies, the key, the
turbo web), assets/templates/objects/ (bosses, bombs, spawned parcels, rocks), the phases
Phase_<name>.json with bosses, spawners, nested objects, placeholders, rear objects and bomb
packs, and puts the items manager into the game scene.
"""
import json
import os

from make_content import CRATE_LAYER, box, crate, person, phase, solid, write

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
ITEMS = os.path.join(ROOT, "assets", "templates", "items")
OBJECTS = os.path.join(ROOT, "assets", "templates", "objects")
GAME = os.path.join(ROOT, "assets", "scenes", "Game.json")


def save(folder, obj):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, obj["name"] + ".json"), "w") as f:
        json.dump(obj, f, indent=1)
        f.write("\n")


def body(drag=1.4, kinematic=False, mass=1):
    return {"type": "Rigidbody", "isKinematic": kinematic, "mass": mass, "drag": drag,
            "interpolation": "Interpolate"}


def hook(weight, **extra):
    h = {"type": "HookingObject", "objectWeight": weight, "isTemplate": False}
    h.update(extra)
    return h


# ---- level items (ItemsManager) -----------------------------------------------------

def item(name, weight, parts, size, color_tag=None):
    """Household things that fill placeholders of their weight."""
    return {"name": name, "layer": "Pickable",
            "components": [body(), {"type": "BoxCollider", "size": size}, hook(weight)],
            "children": parts}


def items_by_weight():
    out = []
    out.append(item("Item_TV", 20, [
        box("Screen", [0, 0, 0], [0.7, 0.5, 0.25], "#2C3E50"),
        box("Glass", [0, 0, -0.13], [0.6, 0.4, 0.02], "#5DADE2")], [0.7, 0.5, 0.25]))
    out.append(item("Item_Lamp", 20, [
        box("Pole", [0, -0.1, 0], [0.08, 0.5, 0.08], "#7F8C8D", mesh="Cylinder"),
        box("Shade", [0, 0.22, 0], [0.4, 0.25, 0.4], "#F7DC6F", mesh="Cylinder")],
        [0.4, 0.7, 0.4]))
    out.append(item("Item_Plant", 20, [
        box("Pot", [0, -0.15, 0], [0.35, 0.3, 0.35], "#A04000", mesh="Cylinder"),
        box("Leaves", [0, 0.15, 0], [0.55, 0.45, 0.55], "#27AE60", mesh="Sphere")],
        [0.45, 0.7, 0.45]))
    out.append(item("Item_Sofa", 30, [
        box("Seat", [0, -0.1, 0], [1.1, 0.3, 0.5], "#884EA0"),
        box("Back", [0, 0.15, 0.18], [1.1, 0.3, 0.14], "#76448A"),
        box("ArmL", [-0.5, 0.05, 0], [0.12, 0.3, 0.5], "#76448A"),
        box("ArmR", [0.5, 0.05, 0], [0.12, 0.3, 0.5], "#76448A")], [1.1, 0.6, 0.5]))
    out.append(item("Item_Fridge", 30, [
        box("Box", [0, 0, 0], [0.55, 0.95, 0.5], "#ECF0F1"),
        box("Handle", [0.2, 0.1, -0.26], [0.04, 0.3, 0.03], "#95A5A6")], [0.55, 0.95, 0.5]))
    out.append(item("Item_Piano", 30, [
        box("Case", [0, 0, 0], [1.0, 0.7, 0.4], "#1C1C1C"),
        box("Keys", [0, 0.05, -0.21], [0.85, 0.08, 0.05], "#FDFEFE")], [1.0, 0.7, 0.4]))
    return out


# Item loops of "Loop_Items" (10,20,30 by default: four loops).
ITEM_LOOPS = [["Item_TV", "Item_Plant", "Item_Sofa"],
              ["Item_TV", "Item_Lamp", "Item_Sofa", "Item_Fridge"],
              ["Item_Lamp", "Item_Plant", "Item_Fridge", "Item_Piano"],
              ["Item_TV", "Item_Lamp", "Item_Plant", "Item_Sofa", "Item_Fridge", "Item_Piano"]]


def bomb(name, radius, tier, size, weight=20, color="#1B1B1B"):
    """A falling bomb: caught by webs it is secured; it explodes after 2.5 s either way."""
    return {"name": name, "tag": "DestroysCharacter", "layer": "Pickable",
            "components": [body(drag=1.6), {"type": "SphereCollider", "radius": size / 2},
                           {"type": "HookingBomb", "objectWeight": weight, "isTemplate": False,
                            "bombRadius": radius, "explosionTier": tier}],
            "children": [box("Shell", [0, 0, 0], [size, size, size], color, mesh="Sphere"),
                         box("Fuse", [0, size / 2 + 0.05, 0], [0.06, 0.14, 0.06], "#C0392B",
                             mesh="Cylinder"),
                         box("Spark", [0, size / 2 + 0.14, 0], [0.09, 0.09, 0.09], "#F5B041",
                             mesh="Sphere")]}


def candy(name, color):
    return {"name": name, "layer": "Candy",
            "components": [body(drag=3.0, mass=0.5), {"type": "SphereCollider", "radius": 0.22},
                           hook(10, isCandy=True)],
            "children": [box("Ball", [0, 0, 0], [0.34, 0.34, 0.34], color, mesh="Sphere"),
                         box("WrapL", [-0.24, 0, 0], [0.14, 0.2, 0.1], color),
                         box("WrapR", [0.24, 0, 0], [0.14, 0.2, 0.1], color)]}


def key():
    return {"name": "Item_Key", "layer": "Candy",
            "components": [body(drag=3.0, mass=0.5), {"type": "BoxCollider", "size": [0.6, 0.3, 0.1]},
                           {"type": "ChestKey"}, hook(20, isCandy=True)],
            "children": [box("Ring", [-0.18, 0, 0], [0.26, 0.26, 0.06], "#F4D03F", mesh="Sphere"),
                         box("Stem", [0.1, 0, 0], [0.36, 0.07, 0.05], "#F4D03F"),
                         box("Bit", [0.25, -0.07, 0], [0.07, 0.12, 0.05], "#F4D03F")]}


def turbo_web():
    return {"name": "Item_TurboWeb", "layer": "Candy",
            "components": [body(drag=3.0, mass=0.5), {"type": "SphereCollider", "radius": 0.3},
                           {"type": "TurboItem"},
                           hook(10, isCandy=True, OnObjectHooked=[
                               {"target": "Item_TurboWeb", "component": "TurboItem",
                                "operation": "ShowFeedback"}])],
            "children": [box("Orb", [0, 0, 0], [0.45, 0.45, 0.45], "#48C9B0", mesh="Sphere"),
                         box("Bolt", [0, 0, -0.23], [0.1, 0.32, 0.03], "#FDFEFE", rot=[0, 0, 25])]}


CANDIES = ["Candy_Red", "Candy_Blue", "Candy_Green"]
EXPLOSIVES = ["Bomb_Small", "Bomb_Medium", "Bomb_Big"]


def write_items():
    for it in items_by_weight():
        save(ITEMS, it)
    save(ITEMS, bomb("Bomb_Small", 1.0, 0, 0.4))
    save(ITEMS, bomb("Bomb_Medium", 1.5, 0, 0.5))
    save(ITEMS, bomb("Bomb_Big", 2.0, 1, 0.65, weight=30))
    for name, color in zip(CANDIES, ["#E74C3C", "#3498DB", "#2ECC71"]):
        save(ITEMS, candy(name, color))
    save(ITEMS, key())
    save(ITEMS, turbo_web())


def items_manager():
    """The game scene's items manager: per-loop tables, one entry per loop."""
    loops = [{"name": "Loop%d" % i, "components": [{"type": "LoopItemList", "itemPrefabs": l}]}
             for i, l in enumerate(ITEM_LOOPS)]
    return {"name": "Items Manager", "components": [{
        "type": "ItemsManager",
        "itemsByLoop": ["Items Manager/Loop%d" % i for i in range(len(ITEM_LOOPS))],
        "explosivePrefabs": EXPLOSIVES,
        # Bomb loops of "Loop_Bombs" (15,30,45): none at first, more for seasoned players.
        "smallExplosiveProbs": [0, 6, 10, 12],
        "mediumExplosiveProbs": [0, 3, 6, 8],
        "bigExplosiveProbs": [0, 0, 3, 5],
        "candyPrefabs": CANDIES,
        # Candy loops of "Loop_Candies" levels each; key loops of "Loop_Keys".
        "maxCandies": [1, 1, 2, 2, 3],
        "candyProbs": [25, 30, 35, 40, 45],
        "maxKeys": [1, 1, 1],
        "keyProbs": [15, 20, 25],
        "keyPrefab": "Item_Key",
        "turboWebItemPrefab": "Item_TurboWeb",
        "candyCooldown": 2}], "children": loops}


def marker():
    """The warning shown at the top edge above a person about to fall."""
    return {"name": "Marker_Warning", "children": [
        box("Arrow", [0, 0, 0], [0.32, 0.32, 0.05], "#E74C3C", rot=[0, 0, 45]),
        {"name": "Mark", "position": [0, 0.02, -0.05],
         "components": [{"type": "TextMesh", "text": "!", "fontSize": 30,
                         "characterSize": 0.02, "color": "#FFFFFF"}]}]}


def indicator():
    return {"name": "Objects Indicator",
            "components": [{"type": "ObjectsIndicator", "indicatorPrefab": "Marker_Warning"}]}


def put_items_manager_in_game_scene():
    with open(GAME) as f:
        scene = json.load(f)
    mine = ("Items Manager", "Objects Indicator")
    objs = [o for o in scene["objects"] if o.get("name") not in mine]
    # Before the game manager, which loads the level when it wakes.
    at = next((i for i, o in enumerate(objs) if o.get("name") == "Game Manager"), len(objs))
    objs[at:at] = [items_manager(), indicator()]
    scene["objects"] = objs
    with open(GAME, "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")


# ---- special objects ----------------------------------------------------------------

def number_text(y=0):
    return {"name": "Number", "position": [0, y, -0.75],
            "components": [{"type": "TextMesh", "text": "", "fontSize": 30, "characterSize": 0.025,
                            "color": "#FFFFFF"}]}


def boss(phase_name, name, x, y, weight, after=False, size=1.3, color="#C0392B"):
    """A meteor boss: it sinks from the sky; enough webs and it flies off."""
    return {"name": name, "tag": "DestroysCharacter", "layer": "Pickable", "position": [x, y, 0],
            "components": [body(kinematic=True, mass=5), {"type": "SphereCollider", "radius": size / 2},
                           {"type": "HookingBoss"},
                           {"type": "HookingObject", "objectWeight": weight, "isBoss": True,
                            "fallWithPreviousObject": after, "speed": 0.65,
                            "bossTrail": "Phase_%s/%s/Trail" % (phase_name, name)}],
            "children": [box("Rock", [0, 0, 0], [size, size, size], color, mesh="Sphere"),
                         box("Crust", [0.25, 0.3, -0.3], [size * 0.45, size * 0.35, size * 0.3],
                             "#7B241C", mesh="Sphere"),
                         {"name": "Trail", "position": [0, size * 0.6, 0.2],
                          "children": [box("Flame", [0, 0, 0], [size * 0.6, size * 0.7, 0.3],
                                           "#F39C12", mesh="Sphere")]},
                         number_text()]}


def placeholder(name, x, y, weight, after=False, extra=None):
    """Filled at activation by an item of its weight from the current item loop."""
    h = {"type": "HookingObject", "objectWeight": weight, "fallWithPreviousObject": after}
    if extra:
        h.update(extra)
    return {"name": name, "layer": CRATE_LAYER, "position": [x, y, 0],
            "components": [body(kinematic=True), {"type": "BoxCollider", "size": [0.6, 0.6, 0.6]},
                           {"type": "PlaceholderObject"}, h]}


def spawned_parcel():
    return {"name": "Spawn_Parcel", "layer": "Pickable",
            "components": [body(drag=1.8), {"type": "BoxCollider", "size": [0.5, 0.5, 0.5]},
                           hook(20)],
            "children": [box("Box", [0, 0, 0], [0.5, 0.5, 0.5], "#D68910"),
                         box("Tape", [0, 0, -0.26], [0.5, 0.08, 0.02], "#FAD7A0")]}


def rock():
    return {"name": "Deco_Rock", "components": [
        {"type": "Rigidbody", "mass": 0.2, "drag": 0.3}, {"type": "OutDestroyer"}],
        "children": [box("Stone", [0, 0, 0], [0.35, 0.3, 0.3], "#7E7E7E", mesh="Sphere")]}


def write_objects():
    save(OBJECTS, spawned_parcel())
    save(OBJECTS, rock())
    save(OBJECTS, marker())


def spawner(phase_name, name, x, y, count=4, period=1.0, force=(0, 0, 0), rand=0.0):
    return {"name": name, "position": [x, y, 0],
            "components": [{"type": "HookingObjectSpawner", "hookingObjects": ["Spawn_Parcel"],
                            "initialForce": list(force), "initialForceMaxRandomOffset": rand,
                            "spawningNumber": count, "spawningPeriod": period}],
            "children": [box("Chute", [0, 0.35, 0.4], [0.8, 0.3, 0.6], "#566573")]}


def rocks(name, x, y):
    return {"name": name, "position": [x, y, 3.0],
            "components": [{"type": "FallingObjSpawner", "rockPrefab": "Deco_Rock",
                            "rockRange": 2.2, "minScaleSize": 0.4, "maxScaleSize": 1.0}]}


def boulder(name, x, z, delay, velocity):
    """Rolls in from the back along the path: people on the ground are crushed."""
    return {"name": name, "tag": "DestroysCharacter", "layer": "PickableNotObjective",
            "position": [x, 0.55, z],
            "components": [body(kinematic=True, mass=4),
                           {"type": "SphereCollider", "radius": 0.55},
                           {"type": "RearObjectBehaviour", "distance": z + 6.0, "velocity": velocity,
                            "delay": delay, "isRollingObject": True, "rollingAxis": [-90, 0, 0],
                            "rollSpeed": 220, "countAsInteractiveObject": True}],
            "children": [box("Stone", [0, 0, 0], [1.1, 1.1, 1.1], "#8D6E63", mesh="Sphere"),
                         box("Band", [0, 0, 0], [1.14, 0.2, 1.14], "#5D4037", mesh="Sphere")]}


def target_zone(name, x, z):
    return {"name": name, "tag": "LevelTargetObjective", "position": [x, 0.6, z],
            "components": [{"type": "BoxCollider", "size": [3.0, 1.2, 0.6], "isTrigger": True}]}


def bomb_in_phase(name, kind, x, y, after=False, delay=0.0, fuse=None):
    b = {"template": kind, "name": name, "position": [x, y, 0],
         "components": [{"type": "HookingBomb", "fallWithPreviousObject": after,
                         "activationDelay": delay}]}
    if fuse:
        b["components"][0]["bombExplodingTime"] = fuse
    return b


def nested_box(phase_name, x, y):
    """A gift box with a smaller box inside: lifting it lets the inner one drop out."""
    inner = {"name": "Inner", "layer": CRATE_LAYER, "tag": "SaveAfterReachingFloor",
             "position": [0, -0.05, -0.1],
             "components": [body(kinematic=True, drag=1.4),
                            {"type": "BoxCollider", "size": [0.4, 0.4, 0.4]},
                            {"type": "MatrioskaHookingObject"},
                            {"type": "HookingObject", "objectWeight": 20, "isScenarioObject": True,
                             "ignoreHooks": True, "notActivateChildColliders": True}],
             "children": [box("Box", [0, 0, 0], [0.4, 0.4, 0.4], "#16A085"),
                          box("Bow", [0, 0.22, 0], [0.3, 0.08, 0.1], "#F1C40F")]}
    outer = crate("Gift", x, y, size=0.9, color="#E74C3C")
    outer["components"][2]["OnObjectLifted"] = [
        {"target": "Phase_%s/Gift/Inner" % phase_name, "component": "MatrioskaHookingObject",
         "operation": "ActivateInsideObject", "argument": "Phase_%s" % phase_name}]
    # An open box: its front is missing so the inner one shows.
    outer["children"] = [box("Back", [0, 0, 0.4], [0.9, 0.9, 0.1], "#E74C3C"),
                         box("Left", [-0.4, 0, 0], [0.1, 0.9, 0.9], "#C0392B"),
                         box("Right", [0.4, 0, 0], [0.1, 0.9, 0.9], "#C0392B"),
                         box("Top", [0, 0.4, 0], [0.9, 0.1, 0.9], "#E74C3C"),
                         box("Bottom", [0, -0.4, 0], [0.9, 0.1, 0.9], "#C0392B"),
                         inner]
    return outer


def bomb_lesson(phase_name, x, y, last_level=35):
    """The bomb tutorial: the first body through a narrow band at (x, y) (the first bomb's
    path) is stopped there in a spotlight, and the helper moves the spotlight onto it with
    the tapping finger (its mask sits at bombMaskPosition, (-1.44, 0, 0), from the helper)."""
    root = "Phase_" + phase_name
    helper = {"name": "BombLesson", "position": [x + 1.44, y + 0.3, 0],
              "components": [{"type": "TutorialHelper1"}]}
    band = {"name": "BombBand", "layer": "Ignore Raycast", "position": [x, y, 0],
            "components": [{"type": "BoxCollider", "size": [0.8, 0.3, 2.0], "isTrigger": True},
                           {"type": "TutorialTrigger", "maskScale": 0.12,
                            "lastLevel": last_level,
                            "OnTutorialStart": [{"target": root + "/BombLesson",
                                                 "component": "TutorialHelper1",
                                                 "operation": "ActivateBombTutorial"}]}]}
    return [helper, band]


def solid_floor(p):
    """The street catches what falls (make_content draws it only over open sky)."""
    for i, c in enumerate(p["children"]):
        if c.get("name") == "Floor":
            p["children"][i] = solid("Floor", [0, -0.25, 0], [5.4, 0.5, 2.0], "#55555E")
    for c in p["children"]:
        for comp in c.get("components", []):
            if comp.get("type") == "HookingObject":
                comp.pop("loseIfGoesOffScreen", None)
    return p


def phases():
    P = []
    # B1: the boss alone: a small meteor, three webs.
    P.append(phase("B1", "CITY", [boss("B1", "Meteor", 0.0, 9.2, 30, size=1.1)],
                   comments="boss: a meteor sinks; three webs send it away"))
    # B2: a big meteor of four webs, then a person falls beside it.
    # The person falls once the meteor is sent away: one thing at a time for a finger.
    P.append(phase("B2", "PARK", [boss("B2", "Meteor", -0.6, 9.6, 40, size=1.5),
                                  person("P1", 1.3, 10.5, 1)],
                   comments="boss of five webs and a falling person"))
    # S1: a chute drops four parcels, one a second.
    P.append(phase("S1", "CITY", [
        spawner("S1", "Chute", 0.0, 8.2),
        person("P1", -1.2, 9.5, 2, extra={"activationDelay": 4.0})],
        OnStartGame=[{"target": "Phase_S1/Chute", "component": "HookingObjectSpawner",
                      "operation": "StartSpawningDelayed", "argument": 0.5}],
        comments="spawner: four parcels, then a person"))
    # S2: parcels thrown sideways while rocks tumble behind the houses.
    P.append(phase("S2", "BEACH", [
        spawner("S2", "Chute", -1.6, 8.0, count=3, period=1.2, force=(18, 0, 0), rand=8),
        rocks("Rocks", 0.0, 9.5),
        person("P1", 1.2, 9.5, 0, extra={"activationDelay": 4.5})],
        OnStartGame=[
            {"target": "Phase_S2/Chute", "component": "HookingObjectSpawner",
             "operation": "StartSpawningDelayed", "argument": 0.5},
            {"target": "Phase_S2/Rocks", "component": "FallingObjSpawner",
             "operation": "StartSpawning"}],
        comments="spawner throwing parcels, falling rocks behind"))
    # N1: a gift box with another one inside it.
    P.append(phase("N1", "PARK", [nested_box("N1", 0.3, 9.8)],
                   comments="nested: lifting the gift lets the inner box drop"))
    # P1: placeholders filled by household items of their weight.
    P.append(phase("P1", "CITY", [placeholder("Thing1", -1.0, 9.8, 20),
                                  placeholder("Thing2", 1.0, 10.4, 30, after=True)],
                   comments="placeholders: items of weight 20 and 30 from the item loop"))
    # R1: a boulder rolls in from the back; catch the people before they reach the path.
    P.append(phase("R1", "PARK", [
        boulder("Boulder", 0.75, 14.0, 0.5, 4.0), target_zone("Front", 0.75, -4.0),
        person("P1", -1.2, 9.5, 0), person("P2", 1.6, 10.3, 3, after=True)],
        comments="rear object: a boulder rolls towards the camera"))
    # K1: a pack of bombs: catch them before they blow. The first bomb phase of the game
    # teaches it: the first bomb waits in a spotlight, a finger tapping on it.
    P.append(phase("K1", "BEACH", [
        {"name": "Pack", "components": [{"type": "BombPack", "bombClip": ""}],
         # The lesson's bomb burns longer: it waits in the spotlight.
         "children": [bomb_in_phase("Bomb1", "Bomb_Small", -0.8, 8.2, fuse=6.0),
                      bomb_in_phase("Bomb2", "Bomb_Medium", 0.9, 8.4, after=True, delay=0.6)]}]
        + bomb_lesson("K1", -0.8, 6.4),
        comments="bomb pack: two bombs"))
    return [solid_floor(p) for p in P]


def main():
    write_items()
    write_objects()
    for p in phases():
        write(p)
    put_items_manager_in_game_scene()


if __name__ == "__main__":
    main()
