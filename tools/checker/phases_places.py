#!/usr/bin/env python3
"""Writes the phases set in the places beyond street, park and beach (harbour, bank,
building site, rooftops, rail yard, night city) and the second phase of every hazard and
set piece that had only one: the water that turns live, the wrecking ball, the sinking
building, the darkening leak.

Run from the repository root (make_content.py runs it too). Each phase is built with the
helpers of the other phase scripts; only its scenery (the `Scenery` child) is the place's.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from make_content import (base, building, city, climb, coin, crate, ledge,  # noqa: E402
                          night_look, person, phase, solid, trigger_end, write, box)
from phases_holes import (WATER, all_patches, bomb, ev, hole, holes_controller,  # noqa: E402
                          part, patch, patch_done)
from phases_loot import (balloon, cat, dog, fan, pigeon, star, unlit)  # noqa: E402
from phases_objects import (boss, boulder, bomb_in_phase, solid_floor, spawner,  # noqa: E402
                            target_zone)
from phases_vehicles import (SEEN, bag, bench, bystander, gunman, rails, road,  # noqa: E402
                             robber, runner, sky, vehicle)
import phases_loot  # noqa: E402

# The level view's ambient (its sound) by place.
AMBIENT = {"HARBOUR": "BEACH", "BANK": "CITY", "SITE": "CITY", "ROOFTOPS": "CITY",
           "RAILYARD": "PARK", "NIGHTCITY": "CITY", "CITY": "CITY", "PARK": "PARK",
           "BEACH": "BEACH"}
BASE = {"HARBOUR": "#6D6A62", "BANK": "#5E6272", "SITE": "#6B5236", "ROOFTOPS": "#4F535E",
        "RAILYARD": "#5D5246", "NIGHTCITY": "#5E6272"}
GROUND = {"HARBOUR": "#8C8478", "BANK": "#4A4A52", "SITE": "#8D6E4A", "ROOFTOPS": "#5E6272",
          "RAILYARD": "#7F6E5D", "NIGHTCITY": "#4A4A52"}


def glow(o, color):
    """A light that shines at night (lamps, neon, signals)."""
    return night_look(o, color, glow=True)


# ---- scenery by place -------------------------------------------------------------------

def harbour(seed):
    out = [box("Quay", [0, -0.04, 0.2], [5.2, 0.1, 1.8], GROUND["HARBOUR"]),
           box("QuayEdge", [0, 0.02, 1.15], [5.2, 0.12, 0.16], "#6D6A62"),
           night_look(box("HarbourWater", [0, -0.35, 3.2], [7.5, 0.12, 4.0], "#1F6F9A"),
                      "#0B2438"),
           night_look(box("FarShore", [0, 0.45, 5.6], [10.0, 0.9, 0.4], "#6F8A78"), "#1A2A33")]
    for i, x in enumerate([-2.0, 0.4, 2.1]):
        out.append(box("Bollard%d" % i, [x, 0.15, 1.0], [0.16, 0.3, 0.16], "#2C2F36",
                       mesh="Cylinder"))
    hull = "#C0392B" if seed % 2 else "#1F4E79"
    out += [box("BoatHull", [-0.6 + seed % 3 * 0.4, 0.05, 2.1], [2.4, 0.55, 0.8], hull),
            box("BoatCabin", [-0.2 + seed % 3 * 0.4, 0.55, 2.1], [0.9, 0.5, 0.6], "#ECF0F1"),
            box("BoatMast", [-1.0 + seed % 3 * 0.4, 1.4, 2.1], [0.05, 2.2, 0.05], "#7F8C8D",
                mesh="Cylinder")]
    # A quay crane and containers on the far pier.
    out += [box("CraneLegL", [1.6, 2.6, 3.6], [0.14, 5.2, 0.14], "#F39C12"),
            box("CraneLegR", [2.4, 2.6, 3.6], [0.14, 5.2, 0.14], "#F39C12"),
            box("CraneBeam", [1.2, 5.3, 3.6], [3.4, 0.25, 0.3], "#F39C12"),
            box("CraneCab", [2.0, 4.8, 3.5], [0.5, 0.4, 0.4], "#34495E")]
    colors = ["#C0392B", "#2471A3", "#D4AC0D"]  # the harbour palette of docs/art.md
    for i in range(4):
        out.append(box("Container%d" % i, [-2.2 + i * 0.95, 0.5 + (i % 2) * 0.0, 5.0],
                       [0.9, 1.0, 0.5], colors[(seed + i) % len(colors)]))
    out.append(box("ContainerTop", [-1.75 + (seed % 2) * 0.95, 1.5, 5.0], [0.9, 1.0, 0.5],
                   colors[(seed + 4) % len(colors)]))
    out.append(glow(box("QuayLamp", [-1.4, 2.2, 1.0], [0.25, 0.12, 0.25], "#FFF3B0",
                        mesh="Sphere"), "#FFE89A"))
    out.append(box("QuayLampPole", [-1.4, 1.1, 1.0], [0.07, 2.2, 0.07], "#333840",
                   mesh="Cylinder"))
    return out


def bank(seed):
    out = [box("Street", [0, -0.04, 0.9], [5.2, 0.1, 2.6], "#4A4A52"),
           box("Sidewalk", [0, 0.0, -0.6], [5.2, 0.12, 0.8], "#A9A9A9"),
           box("Facade", [0, 3.0, 2.6], [5.2, 6.0, 0.8], "#D5CBB5"),
           box("Cornice", [0, 6.1, 2.4], [5.4, 0.3, 1.0], "#BFB49A"),
           box("Steps", [0, 0.15, 1.9], [3.2, 0.3, 0.6], "#CFC6B0"),
           box("Portal", [0, 1.5, 2.18], [1.4, 2.4, 0.05], "#3B2F2A"),
           box("Plaque", [0, 3.4, 2.17], [2.2, 0.45, 0.05], "#1F3A5F"),
           box("PlaqueGold", [0, 3.4, 2.14], [1.6, 0.12, 0.02], "#D4AC0D")]
    out += [box("Column%d" % i, [x, 1.6, 2.0], [0.32, 3.2, 0.32], "#EDE6D6", mesh="Cylinder")
            for i, x in enumerate([-2.0, -1.2, 1.2, 2.0])]
    for row in range(3):
        for i, x in enumerate([-1.8, -0.6, 0.6, 1.8]):
            win = box("BankWindow%d_%d" % (row, i), [x, 4.0 + row * 0.0 + (row - 1) * 0.0,
                                                      2.18], [0.5, 0.8, 0.04], "#7FB6E0")
            if row:
                continue
            out.append(night_look(win, "#FFD36B" if (i + seed) % 2 else "#1C2740",
                                  glow=(i + seed) % 2 == 1))
    out.append(glow(box("BankLamp", [-2.3, 2.0, 0.3], [0.25, 0.15, 0.25], "#FFF3B0",
                        mesh="Sphere"), "#FFE89A"))
    out.append(box("BankLampPole", [-2.3, 1.0, 0.3], [0.08, 2.0, 0.08], "#333840",
                   mesh="Cylinder"))
    return out


def site(seed):
    out = [box("Dirt", [0, -0.04, 0.6], [5.2, 0.1, 3.0], GROUND["SITE"]),
           box("SandPile", [1.8, 0.2, 1.6], [1.2, 0.6, 0.8], "#D4B483", mesh="Sphere")]
    # A half-built block: bare slabs on columns.
    for i in range(4):
        out.append(box("Slab%d" % i, [-0.4, 1.4 + i * 1.5, 3.0], [3.4, 0.14, 1.4], "#A6A6A6"))
    for i, x in enumerate([-2.0, -0.9, 0.2, 1.2]):
        out.append(box("Pillar%d" % i, [x, 3.0, 3.0], [0.14, 6.0, 0.14], "#8C8C8C"))
    # Scaffolding in front of it.
    for i, x in enumerate([-2.2, -1.2, -0.2]):
        out.append(box("Pole%d" % i, [x, 2.6, 2.1], [0.05, 5.2, 0.05], "#E67E22",
                       mesh="Cylinder"))
    for i in range(3):
        out.append(box("Plank%d" % i, [-1.2, 1.4 + i * 1.5, 2.1], [2.1, 0.06, 0.3], "#A0522D"))
    # The tower crane.
    out += [box("CraneMast", [2.0, 4.5, 4.2], [0.3, 9.0, 0.3], "#F1C40F"),
            box("CraneJib", [0.6, 9.0, 4.2], [4.4, 0.2, 0.2], "#F1C40F"),
            box("CraneCounter", [2.6, 8.8, 4.2], [0.5, 0.4, 0.3], "#7F8C8D")]
    for i, x in enumerate([-2.1, -1.3, -0.5, 0.3, 1.1, 1.9]):
        out.append(box("Fence%d" % i, [x, 0.35, 1.3], [0.7, 0.5, 0.04],
                       "#E74C3C" if (i + seed) % 2 else "#ECF0F1"))
    out.append(box("Cone", [-1.9, 0.17, -0.5], [0.2, 0.34, 0.2], "#E67E22", mesh="Sphere"))
    out.append(glow(box("WorkLight", [-2.2, 5.4, 2.0], [0.3, 0.2, 0.1], "#FFF8DC"), "#FFF2B0"))
    return out


def rooftops(seed):
    out = [box("Roof", [0, -0.04, 0.6], [5.2, 0.1, 3.0], GROUND["ROOFTOPS"]),
           box("Parapet", [0, 0.25, 1.9], [5.2, 0.5, 0.2], "#6E6A66"),
           box("WaterTank", [1.5, 1.9, 1.6], [0.9, 1.1, 0.9], "#9C6B3C", mesh="Cylinder"),
           box("TankRoof", [1.5, 2.55, 1.6], [1.0, 0.25, 1.0], "#5D4037", mesh="Sphere"),
           box("Vent", [-1.9, 0.3, 0.9], [0.5, 0.6, 0.5], "#9E9E9E"),
           box("Chimney", [-0.6, 0.6, 1.6], [0.3, 1.2, 0.3], "#8E3B2E")]
    for i, (lx, lz) in enumerate([(1.2, 1.3), (1.8, 1.3), (1.2, 1.9), (1.8, 1.9)]):
        out.append(box("TankLeg%d" % i, [lx, 0.7, lz], [0.06, 1.4, 0.06], "#424242"))
    # The skyline across the street: other tops, lower and taller.
    colors = ["#6F7F95", "#8A8FA0", "#7E6A8F", "#8A8FA0"]  # the rooftops palette
    for i, x in enumerate([-2.3, -0.8, 0.8, 2.4]):
        h = 3.0 + ((seed + i * 2) % 4) * 1.1
        out.append(building("Skyline%d" % i, x, h, 1.4, colors[(seed + i) % 4], seed + i,
                            z=6.0))
    out.append(box("Antenna", [-0.9, 1.4, 1.7], [0.03, 2.8, 0.03], "#333840"))
    out.append(glow(box("AntennaLight", [-0.9, 2.85, 1.7], [0.1, 0.1, 0.1], "#E53935",
                        mesh="Sphere"), "#FF4040"))
    return out


def railyard(seed):
    out = [box("Gravel", [0, -0.04, 0.6], [5.2, 0.1, 3.0], GROUND["RAILYARD"])]
    for t, z in enumerate([1.2, 2.4]):
        out += [box("Track%dRail%d" % (t, k), [0, 0.06, z + dz], [5.4, 0.04, 0.05], "#B0BEC5")
                for k, dz in enumerate([-0.25, 0.25])]
        out += [box("Track%dSleeper%d" % (t, i), [-2.6 + i * 0.45, 0.03, z], [0.1, 0.03, 0.7],
                    "#5D4037") for i in range(12)]
    wagon = ["#8E3B2E", "#2E4053", "#1E8449"][seed % 3]
    out += [box("Wagon", [-0.8, 0.85, 2.4], [2.6, 1.2, 0.9], wagon),
            box("WagonRoof", [-0.8, 1.5, 2.4], [2.7, 0.1, 1.0], "#424949"),
            box("WagonDoor", [-0.8, 0.85, 1.94], [0.8, 0.9, 0.02], "#566573")]
    for i, x in enumerate([-1.8, 0.2]):
        out.append(box("WagonWheel%d" % i, [x, 0.2, 1.95], [0.4, 0.05, 0.4], "#1C1C1C",
                       mesh="Cylinder", rot=[90, 0, 0]))
    out += [box("GantryL", [-2.3, 2.0, 3.3], [0.12, 4.0, 0.12], "#37474F"),
            box("GantryR", [2.3, 2.0, 3.3], [0.12, 4.0, 0.12], "#37474F"),
            box("GantryBeam", [0, 4.0, 3.3], [4.8, 0.16, 0.16], "#37474F"),
            glow(box("Signal0", [-1.0, 3.75, 3.2], [0.18, 0.18, 0.06], "#E53935", mesh="Sphere"),
                 "#FF4040"),
            glow(box("Signal1", [1.0, 3.75, 3.2], [0.18, 0.18, 0.06], "#2ECC71", mesh="Sphere"),
                 "#40FF80"),
            box("Shed", [0.8, 2.0, 5.4], [4.4, 4.0, 1.2], "#A1887F"),
            box("ShedRoof", [0.8, 4.2, 5.4], [4.6, 0.4, 1.4], "#6D4C41"),
            box("ShedDoor", [0.8, 1.3, 4.78], [1.6, 2.6, 0.04], "#4E342E")]
    return out


def nightcity(seed):
    out = city(seed)
    neon = ["#FF4FD8", "#3FF0FF", "#FFE14F", "#7CFF4F"]
    for i, x in enumerate([-2.0, -0.6, 0.9, 2.2]):
        sign = box("Neon%d" % i, [x, 2.2 + (i % 2) * 0.9, 1.95], [0.8, 0.3, 0.04],
                   neon[(seed + i) % 4])
        out.append(glow(sign, neon[(seed + i) % 4]))
    return out


PLACES = {"HARBOUR": harbour, "BANK": bank, "SITE": site, "ROOFTOPS": rooftops,
          "RAILYARD": railyard, "NIGHTCITY": nightcity}


def place_base(place, width=5.0, x=0):
    b = base("CITY", width, x)
    b["components"][0]["material"] = {"base": "Default", "name": "Mat_Base" + place,
                                      "color": BASE[place]}
    return b


def placed(ph, place):
    """The phase's scenery is the place's (the level view keeps the sound of its ambient)."""
    seed = sum(ord(c) for c in ph["name"])
    scenery = PLACES[place](seed) + [place_base(place)]
    lv = ph["components"][0]
    if lv.get("isVerticalLevel"):
        scenery += climb(seed, lv.get("levelHeight", 8))
    ph["children"][0]["children"] = scenery
    return ph


def at(name, place, objects, **view):
    return placed(phase(name, AMBIENT[place], objects, **view), place)


def link(n, place, objects, **view):
    """A connector: the next block starts 7.75 to the right; the gap is filled by the place."""
    ph = at("Connector_%d" % n, place, objects, isConnectionLevel=True, **view)
    x, w = 3.875, 2.75
    fill = [box("FillGround", [x, -0.04, 0.4], [w, 0.1, 3.2], GROUND[place]),
            place_base(place, w, x)]
    if place == "HARBOUR":
        fill += [night_look(box("FillWater", [x, -0.35, 3.2], [w, 0.12, 4.0], "#1F6F9F"),
                            "#0B2438"),
                 box("FillContainer", [x, 0.5, 1.2], [1.2, 1.0, 0.6], "#2980B9"),
                 box("FillContainerTop", [x - 0.2, 1.5, 1.2], [1.2, 1.0, 0.6], "#C0392B")]
    elif place == "SITE":
        fill += [box("FillMast", [x, 3.5, 2.0], [0.3, 7.0, 0.3], "#F1C40F"),
                 box("FillHut", [x, 0.6, 1.2], [1.6, 1.2, 0.8], "#ECF0F1")]
    elif place == "RAILYARD":
        fill += [box("FillWagon", [x, 0.85, 1.6], [2.4, 1.2, 0.9], "#5D6D7E"),
                 box("FillRail", [x, 0.06, 0.6], [w, 0.04, 0.05], "#B0BEC5")]
    else:
        fill.append(building("FillBuilding", x, 5.4 + n % 3, 1.6, "#9A7D6A", n))
    ph["children"][0]["children"] += fill
    return ph


def P(name):
    return "Phase_" + name


def walker(name, x, kind=0, speed=0.3):
    return person(name, x, 0.05, kind, falling=False,
                  routine={"walkProbs": 1.0, "walkingSpeed": speed})


def pier(name, x, y, w, color="#8D6E63"):
    return solid(name, [x, y, 0], [w, 0.2, 1.0], color, tag="Untagged", layer="Default")


# ---- new set pieces ---------------------------------------------------------------------

def live_water(root, name, y0, rise, seconds, killing, width=5.2):
    """Flood water that rises from y0 by `rise` in `seconds`; from `killing` up it is live
    (its deadly trigger switches on and the sparks start)."""
    path = "%s/%s" % (root, name)
    sparks = {"name": "Sparks", "position": [0, 0.1, -0.5], "components": [{
        "type": "ParticleSystem", "playOnAwake": False, "looping": True, "rateOverTime": 40,
        "startLifetime": 0.35, "startSpeed": 1.6, "startSize": 0.1, "endSize": 0.02,
        "startColor": "#E8F8FF", "endColor": "#3FC8FF00", "coneAngle": 60,
        "shapeRadius": width * 0.4, "maxParticles": 60}]}
    water = {"name": name, "tag": "DestroysCharacter", "layer": "Water", "position": [0, y0, 0],
             "components": [{"type": "Rigidbody", "isKinematic": True},
                            {"type": "BoxCollider", "size": [width, 0.4, 1.6], "isTrigger": True},
                            {"type": "WaterKiller", "killingHeight": killing,
                             "electricParticles": path + "/Sparks"},
                            {"type": "TweenAnimation", "animationType": "Move",
                             "endValue": [0, rise, 0], "isRelative": True, "duration": seconds,
                             "ease": "Linear", "autoPlay": False}],
             "children": [box("Mesh", [0, 0, 0], [width, 0.4, 1.6], WATER), sparks]}
    return water


def cable_box(root, name, x, y):
    """A junction box by the water: it bursts in sparks when the flood reaches it."""
    path = "%s/%s" % (root, name)
    burst = {"name": "Burst", "components": [{
        "type": "ParticleSystem", "playOnAwake": False, "looping": False, "duration": 0.5,
        "rateOverTime": 120, "startLifetime": 0.5, "startSpeed": 2.5, "startSize": 0.14,
        "endSize": 0.02, "startColor": "#FFF59D", "endColor": "#FF6F0000", "coneAngle": 90,
        "shapeRadius": 0.1, "maxParticles": 60}]}
    return {"name": name, "layer": "Scenery", "position": [x, y, 0.3],
            "components": [{"type": "BoxCollider", "size": [0.5, 0.6, 0.4], "isTrigger": True},
                           {"type": "ElectricSwitch", "electricExplosion": path + "/Burst"}],
            "children": [box("Case", [0, 0, 0], [0.5, 0.6, 0.3], "#7F8C8D"),
                         box("Bolt", [0, 0.05, -0.16], [0.12, 0.25, 0.02], "#F1C40F"),
                         box("Cable", [0, 0.9, 0.1], [0.04, 1.4, 0.04], "#212121",
                             mesh="Cylinder"), burst]}


def wrecking_ball(root, name, x, y, force, only=None):
    """A demolition ball swinging on its chain; the body it waits for (`only`: webs in
    flight have bodies too) is knocked aside when it falls into it."""
    c = {"type": "WreckingBallMover", "addForce": force, "direction": 1}
    if only:
        c["jail"] = "%s/%s" % (root, only)
    ball = {"name": name, "position": [x, y, 0],
            "components": [{"type": "TweenAnimation", "animationType": "Rotate",
                            "endValue": [0, 0, 14], "isRelative": True, "duration": 1.3,
                            "ease": "InOutSine", "loops": -1, "loopType": "Yoyo"}],
            "children": [box("Chain", [0, 2.2, 0.2], [0.05, 4.4, 0.05], "#616161",
                             mesh="Cylinder"),
                         box("Ball", [0, 0, 0.2], [0.9, 0.9, 0.9], "#2C2C2C", mesh="Sphere"),
                         {"name": "Knock", "layer": "Ignore Raycast", "position": [0, 0.6, 0],
                          "components": [{"type": "BoxCollider", "size": [1.0, 0.5, 1.2],
                                          "isTrigger": True}, c]}]}
    return ball


def sinking(root, name, x, h, w, color, delay=0.6, seconds=6.0, ledges=()):
    """A block that shakes, smokes and sinks into the ground; its ledges go with it."""
    path = "%s/%s" % (root, name)
    smoke = {"name": "Dust", "position": [0, -h / 2 + 0.2, -0.6], "components": [{
        "type": "ParticleSystem", "playOnAwake": False, "looping": True, "rateOverTime": 24,
        "startLifetime": 1.4, "startSpeed": 0.8, "startSize": 0.5, "endSize": 1.2,
        "startColor": "#A1887F90", "endColor": "#D7CCC800", "coneAngle": 40,
        "shapeRadius": w * 0.5, "maxParticles": 48, "material": "ParticleAlpha"}]}
    blk = {"name": name, "position": [x, h / 2, 0.35],
           "children": [box("Body", [0, 0, 0.3], [w, h, 0.9], color)] +
           [box("Win%d" % i, [(-0.25 if i % 2 else 0.25) * w, -h / 2 + 0.9 + (i // 2) * 1.1,
                               -0.16], [0.25, 0.4, 0.02], "#7FB6E0")
            for i in range(int(h // 1.1) * 2)]}
    for le in ledges:
        # Ledges ride with the block, on the plane people stand on.
        le["position"][2] = -0.35
        blk["children"].append(le)
    sink = {"name": name + "Sink", "components": [
        {"type": "BuildingSink", "building": path, "smokeParticles": path + "/Dust",
         "sinkTime": seconds, "delay": delay}]}
    blk["children"].append(smoke)
    return [blk, sink]


def darkening(name, pos, size, color, mesh="Box"):
    """A surface a leak darkens: a material of its own, not the one shared by colour."""
    o = box(name, pos, size, color, mesh=mesh)
    o["components"][0]["material"]["name"] = "Mat_" + name
    return o


# ---- the phases -------------------------------------------------------------------------

def phases():
    out = []
    # Easy first phases of each place.
    out.append(at("Dock1", "HARBOUR", [crate("Crate", -1.3, 10.0, size=0.8),
                                       person("Sailor", 1.2, 10.8, 2)],
                  comments="harbour: a crate slips off the crane, then a sailor"))
    out.append(at("Roof1", "ROOFTOPS", [ledge("Edge", -1.2, 5.4, 1.0),
                                        person("Roofer", -1.2, 5.5, 0,
                                               extra={"activationDelay": 1.0}),
                                        person("P2", 1.1, 10.2, 3, after=True)],
                  comments="rooftops: a roofer slips off the edge, a friend after him"))
    out.append(at("Yard1", "RAILYARD", [ledge("Footbridge", 0.8, 6.2, 1.6, "#455A64"),
                                        person("Jumper", 0.8, 6.3, 1,
                                               extra={"activationDelay": 1.2}),
                                        person("P2", -1.2, 10.5, 2, after=True)],
                  comments="rail yard: a jumper from the footbridge and one more"))
    out.append(at("Site1", "SITE", [solid("Skip", [1.3, 0.5, 0], [1.4, 1.0, 1.0], "#F39C12"),
                                    crate("Bricks", 1.3, 10.0, size=0.7, color="#B03A2E",
                                          tag="SaveAfterReachingFloor"),
                                    ledge("Scaffold", -1.2, 5.0, 1.2, "#A0522D"),
                                    person("Builder", -1.2, 5.1, 3,
                                           extra={"activationDelay": 1.6})],
                  comments="building site: bricks land in the skip; the builder needs webs"))
    out.append(at("Night1", "NIGHTCITY", [person("P1", -1.2, 9.5, 1),
                                          person("P2", 0.2, 10.0, 2, after=True),
                                          person("P3", 1.4, 10.6, 0, weight=30, after=True)],
                  comments="night city: three from a party, the last one heavy"))
    out.append(at("Vault1", "BANK", [crate("Gold1", -1.2, 10.0, size=0.6, color="#F1C40F"),
                                     crate("Gold2", 1.2, 10.6, size=0.6, color="#F1C40F"),
                                     person("Clerk", 0.0, 11.4, 1)],
                  comments="bank: two gold bars and a clerk out of the window"))

    # Vehicles, second of each type.
    out.append(at("Van2", "HARBOUR", road() + [
        bystander("Docker", 1.3, 3),
        vehicle("Vehicle_Van", "Van", -2.6, after=True, settings={"moveSpeed": 0.75}, hook=SEEN)],
        comments="a van runs along the quay at a docker"))
    out.append(at("Bus2", "BANK", road() + [
        bystander("Walker", -1.6, 1),
        vehicle("Vehicle_Bus", "Bus", 3.0, direction="Left", after=True,
                settings={"moveSpeed": 0.7, "dontStopWithHooks": True}, hook=SEEN)],
        comments="a bus from the right at a person outside the bank"))
    out.append(at("Train2", "RAILYARD", rails() + [
        bystander("Shunter", 1.2, 2),
        vehicle("Vehicle_Train", "Train", -3.8, after=True, settings={"moveSpeed": 0.8},
                hook=SEEN)],
        comments="a train from the left at a shunter on the tracks"))
    out.append(at("Heli2", "ROOFTOPS", sky()[:3] + [
        vehicle("Vehicle_Helicopter", "Helicopter", -0.5, y=9.6,
                settings={"comeFromSky": True, "explodeAfterAppearing": True},
                hook={"activationDelay": 0.5}),
        person("Pilot", 1.3, 11.0, 2, after=True)],
        comments="a helicopter bursts over the roofs, its pilot falls after"))
    out.append(at("Tip2", "SITE", road() + [
        bystander("Worker", 2.0, 0),
        vehicle("Vehicle_CarTippable", "Car", -2.4, after=True, settings={"moveSpeed": 0.55},
                hook=SEEN)],
        comments="a runaway car on the site: tip it over by its wheels"))
    out.append(at("Chase2", "RAILYARD", [
        runner("Runner", -0.7, 3),
        runner("Attacker", -2.4, 2, bad=True, speed=0.8, after=True)],
        comments="an attacker chases a runner across the yard"))
    out.append(at("Robber2", "BANK", [
        bench(-0.4), bag("Bag", -0.5, 0.14),
        bystander("Owner", -1.6, 2),
        robber("Robber2", "Robber", 2.5, 0, direction="Left", after=True,
               extra={"turnAroundWhenRobbed": True, "robbingTargetDetectorRadius": 0.3})],
        comments="a robber from the right snatches a bag outside the bank"))
    out.append(at("Gunman2", "HARBOUR", [
        bystander("Captain", -1.5, 1),
        gunman("Gunman2", "Gunman", 1.6, "Captain", 1, direction="Left", after=True)],
        comments="a gunman on the quay aims at the captain"))

    # Holes: a darkening leak, a second rising liquid, a climb past leaks, a second net.
    root = P("Oil1")
    slick = darkening("Slick", [0, 0.03, 0.7], [5.2, 0.04, 1.2], "#3E8EC2")
    out.append(at("Oil1", "HARBOUR", [
        box("Barge", [0, 0.8, 0.2], [4.4, 1.6, 0.6], "#34495E"),
        box("BargeStripe", [0, 1.45, -0.11], [4.4, 0.12, 0.02], "#F1C40F"),
        slick,
        hole("Hole0", -1.0, 1.0, z=-0.2, d=0.45, jet=[-150, 0, 0]),
        patch(root, "Patch0", -1.0, 1.0, 3, patch_done(root, 0), z=-0.25, d=0.45),
        hole("Hole1", 1.1, 0.8, z=-0.2, d=0.45, jet=[-150, 0, 0]),
        patch(root, "Patch1", 1.1, 0.8, 3, patch_done(root, 1), z=-0.25, d=0.45),
        holes_controller(root, 2, isDarkeningTarget=True, targetObject=root + "/Slick",
                         darkeningSpeed=0.06, finalColor=0.05, hasSequenceDelays=True,
                         sequenceDelays=[0, 1.5]),
        all_patches(root, 2)],
        OnStartGame=[ev(root + "/Holes", "HoleController", "MakeHolesAppear")],
        comments="a barge leaks oil: the harbour darkens until both holes are patched"))
    root = P("Oil2")
    pond = darkening("Pond", [0.6, 0.03, 0.6], [2.6, 0.04, 1.2], "#5DADE2", mesh="Cylinder")
    out.append(at("Oil2", "SITE", [
        box("Tanker", [-1.2, 1.1, 0.2], [2.0, 1.4, 0.8], "#7B7D7D", mesh="Cylinder",
            rot=[0, 0, 90]),
        pond,
        hole("Hole0", -1.2, 1.1, z=-0.25, d=0.45, jet=[-140, 0, 0]),
        patch(root, "Patch0", -1.2, 1.1, 4, patch_done(root, 0), z=-0.3, d=0.45),
        holes_controller(root, 1, isDarkeningTarget=True, targetObject=root + "/Pond",
                         darkeningSpeed=0.05, finalColor=0.05),
        all_patches(root, 1)],
        OnStartGame=[ev(root + "/Holes", "HoleController", "MakeHolesAppear")],
        comments="a diesel tanker leaks into the site's pond: patch it before it turns black"))
    root = P("Flood1")
    out.append(at("Flood1", "SITE", [
        box("TrenchBack", [0.0, 1.2, 0.0], [2.6, 2.4, 0.05], "#5D4037"),
        box("TrenchL", [-1.33, 1.2, -0.3], [0.06, 2.4, 0.6], "#8D6E63"),
        box("TrenchR", [1.33, 1.2, -0.3], [0.06, 2.4, 0.6], "#8D6E63"),
        box("Main", [-2.0, 3.4, -0.2], [0.3, 4.0, 0.3], "#7D8790", mesh="Cylinder"),
        {"name": "Water", "tag": "LevelLoose", "layer": "Water", "position": [0, -1.3, -0.3],
         "components": [{"type": "Rigidbody", "isKinematic": True},
                        {"type": "BoxCollider", "size": [2.6, 2.4, 0.5]}],
         "children": [box("Mesh", [0, 0, 0], [2.6, 2.4, 0.5], WATER)]},
        {"name": "Overflow", "position": [0, 2.45, -0.3],
         "components": [{"type": "BoxCollider", "size": [2.6, 0.1, 0.5], "isTrigger": True},
                        {"type": "EndPhaseTrigger"}],
         "children": [box("Mark", [0, 0, -0.26], [2.7, 0.04, 0.02], "#E74C3C")]},
        hole("Hole0", -2.0, 4.2, z=-0.4, d=0.4, jet=[-170, 0, 0]),
        patch(root, "Patch0", -2.0, 4.2, 3, patch_done(root, 0), z=-0.45, d=0.4),
        hole("Hole1", -2.0, 2.6, z=-0.4, d=0.4, jet=[-170, 0, 0]),
        patch(root, "Patch1", -2.0, 2.6, 3, patch_done(root, 1), z=-0.45, d=0.4),
        holes_controller(root, 2, areHolesFillingSomething=True, fillingObject=root + "/Water",
                         fillingSpeed=0.22, fillingSpeedDecrease=0.11,
                         fillingObjectHeightLimit=1.4, hasSequenceDelays=True,
                         sequenceDelays=[0, 1.0]),
        all_patches(root, 2)],
        OnStartGame=[ev(root + "/Holes", "HoleController", "MakeHolesAppear")],
        comments="a burst water main floods the trench: patch both holes before it overflows"))
    root = P("V3")
    objs = [box("TowerWall", [0, 8.0, 0.3], [4.6, 16.0, 0.6], "#A1887F")]
    objs += [box("Band%d" % i, [0, 1.2 + i * 1.8, -0.01], [4.6, 0.08, 0.02], "#795548")
             for i in range(9)]
    objs += [hole("Hole0", 1.2, 3.0), patch(root, "Patch0", 1.2, 3.0, 2, patch_done(root, 0)),
             hole("Hole1", -1.1, 7.4), patch(root, "Patch1", -1.1, 7.4, 3, patch_done(root, 1)),
             hole("Hole2", 0.6, 11.6), patch(root, "Patch2", 0.6, 11.6, 3, patch_done(root, 2)),
             holes_controller(root, 3, endGameIfHoleOutView=True, hasSequenceDelays=True,
                              sequenceDelays=[0, 1.2, 2.6]),
             all_patches(root, 3),
             # Someone to catch first: the climb starts with the phase's first objective.
             person("P1", -0.8, 9.5, 2)]
    v3 = at("V3", "ROOFTOPS", objs, floor=False, isVerticalLevel=True, levelHeight=8,
            OnStartGame=[ev(root + "/Holes", "HoleController", "MakeHolesAppear")],
            comments="climb a leaking water tower: three holes, none may go out of view")
    # Towers across the street behind it, wider than the view: the climb passes windows.
    v3["children"][0]["children"] += [
        building("FarTower%d" % i, x, 18.0, 2.0, c, i, z=4.2)
        for i, (x, c) in enumerate([(-3.3, "#6F7F95"), (-1.1, "#8A8FA0"), (1.1, "#7E6A8F"),
                                    (3.3, "#6F7F95")])]
    out.append(v3)
    net_phase = __import__("phases_holes").phase_h3()
    out.append(renamed(net_phase, "H3", "Net2", "HARBOUR", tweak=net_to_the_right,
                       comments="a rescue net on the quay: a sailor bounces on it"))

    # Bombs: a second bank bomb, a second armed bomb, a second pack.
    root = P("Bomb2")
    bombp = root + "/Bomb"
    pulled = {"OnObjectLifted": [ev(bombp, "BombController", "OnPiecePulled")]}
    out.append(at("Bomb2", "BANK", [
        box("VaultDoor", [0, 1.3, 0.15], [2.2, 2.6, 0.2], "#7F8C8D", mesh="Cylinder",
            rot=[90, 0, 0]),
        box("VaultWheel", [0, 1.3, 0.02], [0.7, 0.06, 0.7], "#D4AC0D", mesh="Cylinder",
            rot=[90, 0, 0]),
        {"name": "DoorOpen", "position": [1.8, 0.1, -0.9], "rotation": [88, 25, 0]},
        {"name": "Bomb", "position": [0, 1.3, -0.2],
         "components": [{"type": "BombController", "bankDoor": root + "/VaultDoor",
                         "finalPosition": root + "/DoorOpen", "explosionTime": 11,
                         "nPieces": 3},
                        {"type": "TweenAnimation", "animationType": "Scale",
                         "target": bombp + "/Case", "endValue": [0, 0, 0], "duration": 0.35,
                         "ease": "InBack", "autoPlay": False,
                         "onStart": [ev(bombp, "BombController", "DefuseBomb")]}],
         "children": [
             {"name": "Case", "scale": [0.9, 0.45, 0.2],
              "components": [{"type": "MeshRenderer", "mesh": "Box",
                              "material": {"base": "Default", "name": "Mat_Bomb",
                                           "_MainColor": "#4A4A4A"}}]},
             part("Stick0", -0.7, 0, [0.16, 0.6, 0.16], "#C0392B", 20, pulled, z=-0.25),
             part("Stick1", 0.0, 0.1, [0.16, 0.6, 0.16], "#C0392B", 20, pulled, after=True,
                  z=-0.25),
             part("Stick2", 0.7, 0, [0.16, 0.6, 0.16], "#C0392B", 20, pulled, after=True,
                  z=-0.25)]}],
        OnStartGame=[ev(bombp, "BombController", "StartCountdown")],
        comments="a bomb on the vault door: three sticks to pull before it blows"))
    wires = __import__("phases_holes").phase_wires1()
    out.append(renamed(wires, "Wires1", "Wires2", "RAILYARD", tweak=two_wires,
                       comments="an armed bomb on a wagon: two wires"))
    out.append(solid_floor(at("K2", "SITE", [
        {"name": "Pack", "components": [{"type": "BombPack", "bombClip": ""}],
         "children": [bomb_in_phase("Bomb1", "Bomb_Medium", 1.0, 8.2),
                      bomb_in_phase("Bomb2", "Bomb_Small", -1.0, 8.6, after=True, delay=0.5),
                      bomb_in_phase("Bomb3", "Bomb_Small", 0.2, 9.0, after=True, delay=1.0)]}],
        comments="a pack of three bombs dropped on the site")))
    out.append(at("Blast2", "RAILYARD", [walker("Walker", -0.3, 2, speed=0.4),
                                         bomb("Bomb", -1.3, 9.5, fuse=6.5)],
                  comments="a bomb falls by a walker in the yard, then someone jumps"))

    # Drones with a big one, animals, the ambulance, the jail.
    root = P("Drone3")
    out.append(at("Drone3", "NIGHTCITY", road() + [
        bystander("Walker", -1.2, 2), bystander("Walker2", 1.3, 0, after=True),
        {"name": "Drones", "position": [0, 5.6, 0],
         "components": [{"type": "DroneSpawner", "dronePrefab": "Drone",
                         "superDronePrefab": "Drone_Super", "nDrones": 1, "nSuperDrones": 1,
                         "timeBetweenAttacks": 2, "bossAppearsAfterMinions": True,
                         "needsToBeActivated": True}]},
        fan("Fan", 1.8, 4.4)],
        OnStartGame=[ev(root + "/Drones", "DroneSpawner", "Activate")],
        comments="a drone over the night street, then a big one"))
    animals = phases_loot.phase_animals1()
    out.append(renamed(animals, "Animals1", "Animals2", "RAILYARD", tweak=fewer_dogs,
                       comments="dogs jump off a wagon and run for the tracks"))
    amb = phases_loot.phase_ambulance1()
    out.append(renamed(amb, "Ambulance1", "Ambulance2", "NIGHTCITY", tweak=medic_in_front,
                       comments="the stretcher rolls away at night past the medic"))
    jail = phases_loot.phase_jail1()
    out.append(renamed(jail, "Jail1", "Jail2", "SITE", tweak=lower_cage,
                       comments="a cage on the site crane opens over the pit"))

    # Water that turns live.
    root = P("Water1")
    out.append(at("Water1", "HARBOUR", [
        live_water(root, "Flood", -0.45, 1.4, 12.0, 0.45),
        cable_box(root, "JunctionBox", 2.1, 0.55),
        pier("Pontoon", -1.2, 0.7, 1.2),
        person("Sailor", -1.2, 0.8, 1, falling=False),
        person("P2", 1.0, 10.2, 2, after=True)],
        OnStartGame=[ev(root + "/Flood", "TweenAnimation", "Play")],
        comments="the tide floods the quay and reaches a junction box: lift the sailor first"))
    root = P("Water2")
    out.append(at("Water2", "NIGHTCITY", [
        live_water(root, "Flood", -0.45, 1.5, 10.0, 0.4),
        cable_box(root, "Lamp", -2.1, 0.5),
        solid("CarRoof", [0.9, 0.55, 0], [1.2, 0.15, 1.0], "#8E44AD", tag="Untagged",
              layer="Default"),
        person("Driver", 0.9, 0.65, 0, falling=False),
        person("P2", -0.8, 10.5, 3, after=True)],
        OnStartGame=[ev(root + "/Flood", "TweenAnimation", "Play")],
        comments="a flooded underpass at night: the water goes live at the fallen lamp"))

    # The wrecking ball.
    root = P("Wreck1")
    out.append(at("Wreck1", "SITE", [
        wrecking_ball(root, "WreckingBall", 1.2, 4.4, [-220, 0, 0], only="Pallet"),
        crate("Pallet", 1.2, 10.0, size=0.8, color="#A0522D"),
        person("Builder", -1.5, 11.0, 2)],
        comments="a pallet falls onto the wrecking ball and is knocked aside"))
    root = P("Wreck2")
    out.append(at("Wreck2", "ROOFTOPS", [
        wrecking_ball(root, "WreckingBall", -0.9, 5.6, [200, 0, 0], only="Crate1"),
        wrecking_ball(root, "WreckingBall2", 0.9, 4.2, [-200, 0, 0], only="Crate2"),
        crate("Crate1", -0.9, 10.0, size=0.6),
        crate("Crate2", 0.9, 11.5, size=0.6, after=True),
        person("P1", 1.7, 12.0, 1)],
        comments="two swinging balls: each knocks a falling crate aside"))

    # Sinking blocks.
    root = P("Sink1")
    out.append(at("Sink1", "SITE", sinking(root, "Tower", -1.1, 6.0, 1.6, "#95A5A6", ledges=[
        ledge("Top", 0, 3.05, 1.4, "#7F8C8D")]) + [
        person("Worker", -1.1, 6.2, 1, extra={"activationDelay": 1.8}),
        person("P2", 1.3, 10.5, 0, after=True)],
        OnStartGame=[ev(root + "/TowerSink", "BuildingSink", "StartSinking")],
        comments="the scaffold tower sinks into soft ground: its worker jumps"))
    root = P("Sink2")
    out.append(at("Sink2", "NIGHTCITY", sinking(root, "Block", 1.2, 7.0, 1.8, "#7E6A8F",
                                                delay=0.3, seconds=7.0, ledges=[
        ledge("SillA", 0, 1.1, 0.8), ledge("SillB", 0, 2.7, 0.8)]) + [
        person("Tenant1", 1.2, 4.7, 2, extra={"activationDelay": 1.0}),
        person("Tenant2", 1.2, 6.3, 3, extra={"activationDelay": 2.2}),
        person("P3", -1.3, 10.8, 1, after=True)],
        OnStartGame=[ev(root + "/BlockSink", "BuildingSink", "StartSinking")],
        comments="a block sinks into a sinkhole at night: its tenants jump from the sills"))

    # A second lift with switches, a second rolling object.
    lift = phases_loot.phase_lift1()
    out.append(renamed(lift, "Lift1", "Lift2", "SITE", comments="the builders' hoist, a "
                       "lever and the gate light, all flipped by webs"))
    out.append(solid_floor(at("R2", "RAILYARD", [
        wagon_roller("Wagon", 0.8, 14.0, 0.4, 4.5), target_zone("Front", 0.8, -4.0),
        person("P1", -1.3, 9.5, 2), person("P2", 1.5, 10.4, 0, after=True)],
        comments="a runaway wagon rolls towards the camera")))

    # Bosses: a boss and a super boss.
    out.append(solid_floor(at("B3", "HARBOUR", [boss("B3", "Meteor", 0.4, 9.4, 40, size=1.2),
                                                person("P1", -1.5, 10.8, 3, after=True)],
                              comments="boss: a meteor over the harbour, four webs")))
    out.append(solid_floor(at("B4", "NIGHTCITY", [boss("B4", "Meteor", 0.0, 9.8, 60, size=1.7,
                                                       color="#8E44AD")],
                              comments="super boss: a huge meteor at night, six webs")))

    # Links, lateral and vertical phases.
    out.append(link(4, "HARBOUR", [person("P1", 0.0, 9.5, 3)], comments="link: a sailor"))
    out.append(link(5, "SITE", [coin("Coin%d" % i, 0.3, 3.0 + i * 0.7) for i in range(3)] +
                    [person("P1", 0.3, 9.5, 0)], comments="link: coins over the site"))
    out.append(link(6, "RAILYARD", [crate("Crate", 0.0, 10.0, size=0.8)],
                    connectorCanEndByLiftingObjects=True, comments="link: lift the crate"))
    out.append(at("L3", "ROOFTOPS", [person("P1", 0.5, 9.5, 1),
                                     person("P2", -0.3, 10.5, 2, after=True)],
                  hooksFromLeft=True, lateralHookHeights=[3.0, 5.5],
                  comments="rooftops: webs from the left"))
    out.append(at("L4", "HARBOUR", [crate("Crate", -0.7, 10.0, size=0.7),
                                    person("P1", 0.6, 10.8, 3)],
                  hooksFromRight=True, lateralHookHeights=[2.0, 4.0, 5.5],
                  comments="harbour: webs from the right"))
    out.append(at("V4", "NIGHTCITY", [ledge("Balcony", -1.0, 7.0, 1.2),
                                      person("P1", 0.8, 9.5, 0),
                                      person("P2", -1.0, 16.5, 2, after=True),
                                      person("P3", 0.8, 17.5, 1, after=True)],
                  isVerticalLevel=True, levelHeight=8,
                  comments="climb a night tower, three people"))
    return out


def wagon_roller(name, x, z, delay, velocity):
    """A runaway wagon: the boulder's path, a wagon's look, not rolling."""
    w = boulder(name, x, z, delay, velocity)
    w["components"][2].update({"isRollingObject": False})
    w["children"] = [box("Body", [0, 0.1, 0], [1.2, 1.0, 1.6], "#6E2C00"),
                     box("Roof", [0, 0.65, 0], [1.3, 0.1, 1.7], "#424949")]
    return w


def walk(o, fn):
    fn(o)
    for c in o.get("children", []):
        walk(c, fn)


def rename_refs(value, old, new):
    if isinstance(value, str):
        if value == old or value.startswith(old + "/"):
            return new + value[len(old):]
        return value
    if isinstance(value, list):
        return [rename_refs(v, old, new) for v in value]
    if isinstance(value, dict):
        return {k: rename_refs(v, old, new) for k, v in value.items()}
    return value


def renamed(ph, old, new, place, extra=None, tweak=None, comments=None):
    """Another phase from a phase of another script: its name, its place, its changes."""
    ph = rename_refs(ph, P(old), P(new))
    ph["name"] = P(new)
    if comments:
        ph["components"][0]["comments"] = comments
    if tweak:
        tweak(ph)
    if extra:
        ph["children"] += extra
    return placed(ph, place)


def medic_in_front(ph):
    for c in ph["children"]:
        if c.get("name") == "Medic":
            c["position"] = [2.0, 0.02, -0.7]


def net_to_the_right(ph):
    for c in ph["children"]:
        if c.get("name") in ("PoleL", "PoleR", "Net", "P1"):
            c["position"][0] += 0.9


def two_wires(ph):
    """The armed bomb with two wires, further apart."""
    def f(o):
        for c in o.get("components", []):
            if c["type"] == "ArmedBombSequenceController":
                c["targetPlaceholders"] = c["targetPlaceholders"][:2]
    walk(ph, f)
    ph["children"] = [c for c in ph["children"] if c.get("name") not in ("Wire2", "Spot2")]
    for c in ph["children"]:
        if c.get("name") in ("Wire0", "Spot0"):
            c["position"][0] = -0.7
        if c.get("name") in ("Wire1", "Spot1"):
            c["position"][0] = 0.7


def fewer_dogs(ph):
    def f(o):
        for c in o.get("components", []):
            if c["type"] == "AnimalSpawner":
                c["numberOfSpawns"] = 2
                c["spawnFrequency"] = 2.6
    walk(ph, f)
    ph["children"] = [c for c in ph["children"] if c.get("name") not in ("Cat", "Wall")]


def lower_cage(ph):
    for c in ph["children"]:
        if c.get("name") == "Cage":
            c["position"] = [-0.6, 5.8, 0]
        if c.get("name") == "Prisoner":
            c["position"] = [-0.6, 5.88, 0]
        if c.get("name") == "Star":
            c["position"] = [-0.6, 2.6, 0]
        if c.get("name") in ("Crane", "Jib"):
            c["position"][0] -= 3.0
    ph["children"] = [c for c in ph["children"] if c.get("name") not in ("Crane", "Jib")]


def main():
    for p in phases():
        write(p)


if __name__ == "__main__":
    main()
