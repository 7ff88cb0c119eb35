#!/usr/bin/env python3
"""Writes the phases with holes, patches and bombs (Phase_H*, Phase_Bomb1, Phase_Wires1,
Phase_Blast1).

Run from the repository root: tools/checker/phases_holes.py. It uses the scenery and
object helpers of make_content.py; the JSON files it writes are the content.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_content import box, crate, person, phase, solid, write  # noqa: E402

WATER = "#3FA7E8"


def ev(target, component, operation, argument=None):
    b = {"target": target, "component": component, "operation": operation}
    if argument is not None:
        b["argument"] = argument
    return b


def disc(name, pos, d, color, depth=0.04, base="Default"):
    o = box(name, pos, [d, depth, d], color, mesh="Cylinder", rot=[90, 0, 0])
    if base != "Default":
        o["components"][0]["material"]["base"] = base
    return o


def leak(name, pos, rot=None, color="#8FD0FFE0", speed=2.4):
    """The jet of a hole (played when the hole appears)."""
    o = {"name": name, "position": pos, "rotation": rot or [-120, 0, 0],
         "components": [{"type": "ParticleSystem", "playOnAwake": False, "looping": True,
                         "duration": 1.0, "startLifetime": 1.1, "startSpeed": speed,
                         "startSize": 0.17, "endSize": 0.07, "startColor": color,
                         "endColor": "#FFFFFF20", "rateOverTime": 90, "gravityModifier": 0.3,
                         "shapeRadius": 0.05, "coneAngle": 12}]}
    return o


def hole(name, x, y, z=-0.42, d=0.5, jet=None):
    """A hole broken into a surface: a dark crack and its leak (shown by HoleController)."""
    return {"name": name, "position": [x, y, z],
            "children": [disc("Crack", [0, 0, 0], d * 1.25, "#3B2F2A"),
                         leak("Leak", [0, 0, -0.05], jet)]}


def patch(root, name, x, y, hits, on_complete, z=-0.47, d=0.5):
    """A web patch over a hole: the mask (the open hole) shrinks as webs hit the target, and
    the white web patch shows through; after `hits` webs it is complete."""
    path = "%s/%s" % (root, name)
    r = d / 2
    anchors = [{"name": "A%d" % i, "position": [sx * r, sy * r, 0]}
               for i, (sx, sy) in enumerate([(1, 1), (1, -1), (-1, 1), (-1, -1)])]
    return {"name": name, "position": [x, y, z],
            "components": [{"type": "PatchController", "patchesToComplete": hits,
                            "patchMask": path + "/Mask", "patchRenderer": path + "/Web",
                            "placeholderList": [path + "/A%d" % i for i in range(4)],
                            "OnCompleteEvent": on_complete}],
            "children": [disc("Web", [0, 0, 0.01], d, "#F4F4F4"),
                         disc("Mask", [0, 0, -0.01], d * 1.02, "#14100E"),
                         {"name": "Target", "layer": "ActivableObject",
                          "components": [{"type": "BoxCollider", "size": [d, d, 0.4],
                                          "isTrigger": True},
                                         {"type": "WebPatcher"}]}] + anchors}


def holes_controller(root, n, **settings):
    c = {"type": "HoleController",
         "holes": ["%s/Hole%d" % (root, i) for i in range(n)],
         "patches": ["%s/Patch%d" % (root, i) for i in range(n)],
         "holeParticles": ["%s/Hole%d/Leak" % (root, i) for i in range(n)],
         "initialExplosion": "Fx_Smoke"}
    c.update(settings)
    return {"name": "Holes", "components": [c]}


def all_patches(root, n, **settings):
    c = {"type": "AllPatchesCompletedController", "totalPatchesToComplete": n,
         "delayedEndPhase": 0.6, "holeController": root + "/Holes"}
    c.update(settings)
    return {"name": "AllPatches", "components": [c]}


def patch_done(root, i):
    return [ev(root + "/Holes", "HoleController", "StopHole", i),
            ev(root + "/AllPatches", "AllPatchesCompletedController", "PatchCompleted")]


# ---- holes and patches ------------------------------------------------------------------

def phase_h1():
    """A burst pipe floods a glass shop window: patch it before the water reaches the top."""
    root = "Phase_H1"
    objs = [
        box("ShopWall", [0, 2.4, 0.2], [5.2, 4.8, 0.3], "#C9A46A"),
        box("Pipe", [0, 5.3, -0.2], [0.35, 5.2, 0.35], "#7D8790", mesh="Cylinder",
            rot=[0, 0, 90]),
        box("TankBack", [0.8, 1.5, -0.05], [2.2, 3.0, 0.05], "#2C3E50"),
        box("TankSideL", [-0.33, 1.5, -0.35], [0.06, 3.0, 0.7], "#D6EAF8"),
        box("TankSideR", [1.93, 1.5, -0.35], [0.06, 3.0, 0.7], "#D6EAF8"),
        # The water: a kinematic body that rises; the overflow line loses when it gets there.
        {"name": "Water", "tag": "LevelLoose", "layer": "Water", "position": [0.8, -1.2, -0.35],
         "components": [{"type": "Rigidbody", "isKinematic": True},
                        {"type": "BoxCollider", "size": [2.1, 3.0, 0.6]}],
         "children": [box("Mesh", [0, 0, 0], [2.1, 3.0, 0.6], WATER)]},
        {"name": "Overflow", "position": [0.8, 3.05, -0.35],
         "components": [{"type": "BoxCollider", "size": [2.1, 0.1, 0.6], "isTrigger": True},
                        {"type": "EndPhaseTrigger"}],
         "children": [box("Mark", [0, 0, -0.31], [2.2, 0.04, 0.02], "#E74C3C")]},
        hole("Hole0", 0.8, 5.3, z=-0.4, d=0.45, jet=[-165, 0, 0]),
        patch(root, "Patch0", 0.8, 5.3, 4, patch_done(root, 0), z=-0.45, d=0.45),
        holes_controller(root, 1, areHolesFillingSomething=True, fillingObject=root + "/Water",
                         fillingSpeed=0.3, fillingSpeedDecrease=0.3,
                         fillingObjectHeightLimit=2.0),
        all_patches(root, 1),
    ]
    return phase("H1", "CITY", objs, OnStartGame=[ev(root + "/Holes", "HoleController",
                                                       "MakeHolesAppear")],
                 comments="a burst pipe floods the shop window: patch it before it overflows")


def phase_h2():
    """A dam leaks as the camera climbs: a hole that scrolls out of view unpatched loses."""
    root = "Phase_H2"
    objs = [box("Dam", [0, 8.0, 0.3], [4.6, 16.0, 0.6], "#8A8FA0")]
    objs += [box("Seam%d" % i, [0, 0.8 + i * 1.6, -0.01], [4.6, 0.06, 0.02], "#6F7485")
             for i in range(10)]
    objs += [box("Stripe", [0, 0.35, -0.02], [4.6, 0.25, 0.02], "#F1C40F"),
            box("Reservoir", [0, 15.8, 1.5], [7.0, 0.3, 2.0], WATER),
            hole("Hole0", -0.9, 3.4), patch(root, "Patch0", -0.9, 3.4, 3, patch_done(root, 0)),
            hole("Hole1", 1.0, 9.8), patch(root, "Patch1", 1.0, 9.8, 3, patch_done(root, 1)),
            holes_controller(root, 2, endGameIfHoleOutView=True, hasSequenceDelays=True,
                             sequenceDelays=[0, 2.0]),
            all_patches(root, 2)]
    return phase("H2", "CITY", objs, floor=False, isVerticalLevel=True, levelHeight=8,
                 OnStartGame=[ev(root + "/Holes", "HoleController", "MakeHolesAppear")],
                 comments="climb a leaking dam: a hole lost below the view loses")


def phase_h3():
    """A firefighters' net: webs close it and it throws a falling person back up."""
    root = "Phase_H3"
    net = "%s/Net" % root
    objs = [box("PoleL", [-1.0, 0.75, -0.3], [0.1, 1.5, 0.1], "#C0392B", mesh="Cylinder"),
            box("PoleR", [1.0, 0.75, -0.3], [0.1, 1.5, 0.1], "#C0392B", mesh="Cylinder"),
            {"name": "Net", "position": [0, 1.45, -0.3],
             "components": [{"type": "PatchController", "patchesToComplete": 3,
                             "isBouncyPatch": True, "patchMask": net + "/Mask",
                             "patchRenderer": net + "/Web",
                             "placeholderList": [net + "/A%d" % i for i in range(4)]}],
             "children": [
                 {"name": "Web", "layer": "Default",
                  "components": [{"type": "MeshRenderer", "mesh": "Plane",
                                  "material": {"base": "Default", "name": "Mat_Net",
                                               "color": "#F4F4F4"}},
                                 {"type": "BoxCollider", "size": [10, 0.08, 10]},
                                 {"type": "CurveDeformer", "direction": [0, -0.3, 0]},
                                 {"type": "DeformablePatch", "bounceForce": 0.8}],
                  "scale": [0.2, 1, 0.07]},
                 box("Mask", [0, 0, -0.02], [2.02, 0.1, 0.72], "#5D4037"),
                 {"name": "Target", "layer": "ActivableObject",
                  "components": [{"type": "BoxCollider", "size": [2.0, 0.5, 0.7],
                                  "isTrigger": True}, {"type": "WebPatcher"}]}] +
                [{"name": "A%d" % i, "position": [sx, 0, 0]}
                 for i, sx in enumerate([1.0, 1.0, -1.0, -1.0])]},
            person("P1", 0.0, 10.5, 2, extra={"activationDelay": 3.5})]
    return phase("H3", "PARK", objs, comments="close the net, the falling person bounces on it")


# ---- bombs -------------------------------------------------------------------------------

def part(name, x, y, size, color, weight, events, after=False, z=-0.35):
    """A part of a bomb a web pulls off: heavy (stays put until held), visible from the start."""
    return {"name": name, "layer": "NotPickableInteractive", "position": [x, y, z],
            "components": [
                {"type": "Rigidbody", "isKinematic": True, "mass": 0.3, "drag": 1.0,
                 "interpolation": "Interpolate"},
                {"type": "BoxCollider", "size": size},
                dict({"type": "HookingObject", "objectWeight": weight, "hardToLiftObject": True,
                      "pullingForce": 0.8,
                      "isScenarioObject": True, "fallWithPreviousObject": after}, **events)],
            "children": [box("Mesh", [0, 0, 0], size, color)]}


def phase_bomb1():
    """A bomb on the bank's door: pull both sticks off before it blows the door open."""
    root = "Phase_Bomb1"
    bomb = root + "/Bomb"
    pulled = {"OnObjectLifted": [ev(bomb, "BombController", "OnPiecePulled")]}
    objs = [box("Bank", [0, 2.6, 0.45], [4.6, 5.2, 0.5], "#D5CBB5"),
            box("Pediment", [0, 5.35, 0.3], [4.9, 0.5, 0.7], "#BFB49A"),
            box("Sign", [0, 4.5, 0.15], [2.4, 0.5, 0.05], "#1F3A5F")]
    objs += [box("Column%d" % i, [x, 2.0, 0.1], [0.3, 4.0, 0.3], "#EDE6D6", mesh="Cylinder")
             for i, x in enumerate([-1.9, -1.2, 1.2, 1.9])]
    objs += [box("Doorway", [0, 1.05, 0.19], [1.4, 2.1, 0.02], "#1B1410"),
             box("BankDoor", [0, 1.05, 0.15], [1.4, 2.1, 0.12], "#6B4F2A"),
             {"name": "DoorOpen", "position": [1.5, 0.1, -0.9], "rotation": [88, 25, 0],
              "scale": [1, 1, 1]},
             # The sticks sit on the bomb: they go with it when it blows.
             {"name": "Bomb", "position": [0, 1.2, -0.1],
              "components": [{"type": "BombController", "bankDoor": root + "/BankDoor",
                              "finalPosition": root + "/DoorOpen", "explosionTime": 9,
                              "nPieces": 2},
                             {"type": "TweenAnimation", "animationType": "Scale",
                              "target": bomb + "/Case", "endValue": [0, 0, 0],
                              "duration": 0.35, "ease": "InBack", "autoPlay": False,
                              "onStart": [ev(bomb, "BombController", "DefuseBomb")]}],
              "children": [
                  {"name": "Case", "scale": [0.7, 0.45, 0.2],
                   "components": [{"type": "MeshRenderer", "mesh": "Box",
                                   "material": {"base": "Default", "name": "Mat_Bomb",
                                                "_MainColor": "#4A4A4A"}}]},
                  part("Stick0", -0.55, 0, [0.18, 0.6, 0.18], "#C0392B", 20, pulled, z=-0.25),
                  part("Stick1", 0.55, 0, [0.18, 0.6, 0.18], "#C0392B", 20, pulled,
                       after=True, z=-0.25)]}]
    return phase("Bomb1", "CITY", objs,
                 OnStartGame=[ev(bomb, "BombController", "StartCountdown")],
                 comments="a bomb on the bank door: pull its two sticks off before it blows")


def phase_wires1():
    """An armed bomb: pull its wires in the order the marker shows."""
    root = "Phase_Wires1"
    seq = root + "/Sequence"
    colors = ["#E74C3C", "#3498DB", "#F1C40F"]
    xs = [-0.9, 0.0, 0.9]
    objs = [{"name": "Bomb", "position": [0, 0.55, -0.35],
             "components": [{"type": "BombCountdown", "particleExplosion": "Fx_ExplosionBig"}],
             "children": [box("Case", [0, 0, 0], [2.5, 1.1, 0.6], "#2C3E50"),
                          box("Display", [0, 0.1, -0.31], [0.9, 0.35, 0.02], "#C0392B")]},
            {"name": "BombSpot", "position": [0, 0.65, -0.8], "scale": [0.45, 0.45, 0.45]}]
    for i, (x, c) in enumerate(zip(xs, colors)):
        objs.append({"name": "Spot%d" % i, "position": [x, 2.35, -0.35],
                     "scale": [0.32, 0.32, 0.32]})
        objs.append(part("Wire%d" % i, x, 1.45, [0.16, 0.75, 0.16], c, 10, {
            "OnObjectHooked": [ev(seq, "ArmedBombSequenceController", "CheckHookingObject", i)],
            "OnObjectLifted": [ev(seq, "ArmedBombSequenceController", "DetachHookingObject", i)]},
            after=i > 0))
    marker = box("Marker", [0, 2.35, -0.35], [0.32, 0.32, 0.32], "#FFEB3B", mesh="Sphere")
    marker["active"] = False
    objs.append(marker)
    objs.append({"name": "Sequence", "components": [
        {"type": "ArmedBombSequenceController",
         "targetPlaceholders": [root + "/Spot%d" % i for i in range(3)],
         "sequenceMarker": root + "/Marker", "bombPlaceholder": root + "/BombSpot",
         "sequencePeriod": 1.2,
         "OnWrongSequence": [ev(root + "/Bomb", "BombCountdown", "MakeBombExplode"),
                             ev(seq, "ArmedBombSequenceController", "HideSequence")]}]})
    return phase("Wires1", "PARK", objs,
                 OnStartGame=[ev(seq, "ArmedBombSequenceController", "StartSequence")],
                 comments="an armed bomb: pull the wires in the order the marker shows")


def bomb(name, x, y, after=True, fuse=6.0):
    """A falling bomb: its fuse runs from its release; its blast kills people near it."""
    return {"name": name, "layer": "NotPickableInteractive", "position": [x, y, 0],
            "components": [
                {"type": "Rigidbody", "isKinematic": True, "mass": 1, "drag": 1.4,
                 "interpolation": "Interpolate"},
                {"type": "SphereCollider", "radius": 0.3},
                {"type": "HookingBomb", "objectWeight": 20, "bombRadius": 1.5,
                 "explosionTier": 1, "bombExplodingTime": fuse,
                 "fallWithPreviousObject": after}],
            "children": [box("Mesh", [0, 0, 0], [0.6, 0.6, 0.6], "#222222", mesh="Sphere"),
                         box("Fuse", [0.12, 0.33, 0], [0.06, 0.2, 0.06], "#C8A165",
                             mesh="Cylinder", rot=[0, 0, -25])]}


def phase_blast1():
    """A bomb falls on a walking person: lift them out of the blast, or catch the bomb."""
    objs = [person("Walker", 0.3, 0.05, 1, falling=False,
                   routine={"walkProbs": 1.0, "walkingSpeed": 0.4}),
            bomb("Bomb", 1.3, 9.5)]
    return phase("Blast1", "PARK", objs, comments="a falling bomb's blast kills whoever is near it")


def main():
    for p in [phase_h1(), phase_h2(), phase_h3(), phase_bomb1(), phase_wires1(), phase_blast1()]:
        write(p)


if __name__ == "__main__":
    main()
