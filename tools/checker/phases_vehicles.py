#!/usr/bin/env python3
"""Writes the vehicle templates and the phases with vehicles and people's roles.

Run from the repository root: tools/checker/phases_vehicles.py. The JSON it writes is the
content (assets/templates/vehicles/, assets/templates/phases/Phase_<name>.json); this
script only saves typing. Phases reuse the scenery and helpers of make_content.py.
"""
import json
import os

from make_content import BAD, GOOD, box, deadly, phase, solid, write

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
VEHICLES = os.path.join(ROOT, "assets", "templates", "vehicles")
# Vehicles are objectives that auto-aim does not pick by layer: their activation puts
# them on the auto-aim list.
VEHICLE_LAYER = "NotPickableInteractive"


def write_vehicle(obj):
    os.makedirs(VEHICLES, exist_ok=True)
    with open(os.path.join(VEHICLES, obj["name"] + ".json"), "w") as f:
        json.dump(obj, f, indent=1)
        f.write("\n")


# ---- vehicle templates --------------------------------------------------------------

def wheel(name, x, y, z, r):
    """A wheel whose local x is the axle (the vehicle spins it about local x)."""
    return {"name": name, "position": [x, y, z], "rotation": [0, 90, 0],
            "children": [box("Tyre", [0, 0, 0], [2 * r, 0.12, 2 * r], "#1C1C1C",
                             mesh="Cylinder", rot=[0, 0, 90]),
                         box("Hub", [-0.065, 0, 0], [r, 0.02, r], "#B8B8B8",
                             mesh="Cylinder", rot=[0, 0, 90])]}


def ground_vehicle(name, vtype, length, height, color, parts, wheel_xs, wheel_r=0.17,
                   speed=1.0, weight=20):
    """A vehicle driving to +x: a trigger box for webs, a solid deadly box that drives."""
    wheels = [wheel("Wheel%d" % i, x, wheel_r, -0.38, wheel_r) for i, x in enumerate(wheel_xs)]
    body = {"name": name, "layer": VEHICLE_LAYER,
            "components": [
                {"type": "Rigidbody", "isKinematic": True, "mass": 1},
                {"type": "BoxCollider", "size": [length, height, 0.8],
                 "center": [0, height / 2 + 0.05, 0]},
                {"type": "VehicleBehaviour", "vehicleType": vtype, "moveSpeed": speed,
                 "keepKinematic": True, "colliders": name + "/Colliders",
                 "wheels": [name + "/" + w["name"] for w in wheels]},
                {"type": "HookingObject", "objectWeight": weight}],
            "children": parts + wheels + [
                # Solid and deadly only once it drives (the vehicle switches it on).
                {"name": "Colliders", "tag": "DestroysCharacter",
                 "components": [{"type": "BoxCollider", "size": [length, height * 0.8, 0.6],
                                 "center": [0, height * 0.45 + 0.05, 0]}]}]}
    return body


def headlight(pos):
    """A headlight that shows where the vehicle is going: a lit lamp and a soft beam ahead."""
    lamp = box("Light", pos, [0.04, 0.08, 0.14], "#FFF4B0")
    lamp["components"][0]["material"] = {"base": "Unlit", "name": "Mat_Headlight",
                                         "color": "#FFF8C8"}
    beam = box("Beam", [0.28 / 0.04, 0, 0], [0.5 / 0.04, 1.6, 1.4], "#FFE08A", mesh="Sphere")
    beam["components"][0]["material"] = {"base": "Particle", "name": "Mat_HeadlightBeam",
                                         "color": "#FFE08A40"}
    lamp["children"] = [beam]
    return lamp


def window(name, x, y, w, h):
    return box(name, [x, y, -0.39], [w, h, 0.02], "#9FD4F0")


def car(name="Vehicle_Car", c="#D93B30"):
    parts = [box("Body", [0, 0.33, 0], [1.3, 0.3, 0.76], c),
             box("Cabin", [-0.08, 0.63, 0], [0.72, 0.3, 0.7], c),
             window("WindowF", 0.12, 0.63, 0.26, 0.2), window("WindowB", -0.28, 0.63, 0.26, 0.2),
             headlight([0.66, 0.38, -0.25]),
             box("Bumper", [0, 0.2, -0.39], [1.32, 0.06, 0.02], "#8A8A8A")]
    return ground_vehicle(name, "CAR", 1.3, 0.8, c, parts, [-0.42, 0.42])


def tippable_car():
    """A car whose near wheels take webs: one web on each lifts it onto its side."""
    name = "Vehicle_CarTippable"
    v = car(name, "#8E44AD")
    for child in v["children"]:
        if not child["name"].startswith("Wheel"):
            continue
        i = int(child["name"][-1])
        child["layer"] = "PickableNotObjective"
        child["components"] = [
            {"type": "SphereCollider", "radius": 0.2, "isTrigger": True},
            # Not an objective: one web holds it, and auto-aim offers it from the start.
            {"type": "HookingObject", "objectWeight": 10, "isTemplate": False,
             "interactiveSinceStartup": True, "dontDissapearWhenOffscreen": True,
             "OnObjectHooked": [{"target": name, "component": "VehicleBehaviour",
                                 "operation": "WheelLifted", "argument": i}]}]
    return v


def van():
    c = "#F2F2F2"
    parts = [box("Body", [0, 0.5, 0], [1.5, 0.66, 0.8], c),
             box("Stripe", [0, 0.45, -0.41], [1.5, 0.1, 0.01], "#2E86C1"),
             window("Windscreen", 0.58, 0.65, 0.26, 0.24),
             headlight([0.76, 0.35, -0.25])]
    return ground_vehicle("Vehicle_Van", "CAR", 1.5, 0.85, c, parts, [-0.5, 0.5])


def bus():
    c = "#F4B400"
    parts = [box("Body", [0, 0.62, 0], [2.3, 0.95, 0.82], c),
             box("Stripe", [0, 0.38, -0.42], [2.3, 0.08, 0.01], "#3A3A3A"),
             box("Sign", [0.9, 1.02, -0.42], [0.4, 0.1, 0.01], "#FF7043")]
    parts += [window("Window%d" % i, -0.85 + i * 0.42, 0.78, 0.32, 0.28) for i in range(5)]
    parts.append(box("Door", [0.95, 0.55, -0.42], [0.22, 0.6, 0.01], "#5D6D7E"))
    return ground_vehicle("Vehicle_Bus", "CAR", 2.3, 1.1, c, parts, [-0.75, 0.7], wheel_r=0.2,
                          weight=30)


def train():
    c = "#2E7D32"
    parts = [box("Engine", [0.55, 0.62, 0], [1.3, 0.85, 0.8], c),
             box("Cab", [0.35, 1.15, 0], [0.7, 0.25, 0.8], "#1B5E20"),
             box("Nose", [1.25, 0.45, 0], [0.15, 0.5, 0.7], "#C62828"),
             box("Chimney", [0.95, 1.2, 0], [0.16, 0.3, 0.16], "#263238", mesh="Cylinder"),
             window("CabWindow", 0.35, 0.85, 0.3, 0.24),
             box("Wagon", [-0.85, 0.6, 0], [1.3, 0.8, 0.78], "#8D6E63"),
             box("Link", [-0.15, 0.3, 0], [0.2, 0.06, 0.1], "#444444")]
    parts += [window("WagonWindow%d" % i, -1.2 + i * 0.45, 0.75, 0.28, 0.22) for i in range(3)]
    return ground_vehicle("Vehicle_Train", "TRAIN", 2.8, 1.1, c, parts,
                          [-1.2, -0.5, 0.2, 0.9], wheel_r=0.15, weight=30)


def helicopter():
    c = "#1565C0"
    name = "Vehicle_Helicopter"
    parts = [box("Body", [0, 0, 0], [1.0, 0.6, 0.62], c, mesh="Sphere"),
             box("Bubble", [0.3, 0.05, -0.05], [0.4, 0.36, 0.5], "#9FD4F0", mesh="Sphere"),
             box("Tail", [-0.8, 0.05, 0], [0.8, 0.12, 0.12], c),
             box("TailFin", [-1.15, 0.2, 0], [0.12, 0.3, 0.05], "#0D47A1"),
             box("SkidL", [0, -0.38, -0.22], [0.9, 0.04, 0.04], "#37474F"),
             box("SkidR", [0, -0.38, 0.22], [0.9, 0.04, 0.04], "#37474F"),
             {"name": "Helix", "position": [0, 0.38, 0],
              "children": [box("Mast", [0, -0.05, 0], [0.06, 0.12, 0.06], "#37474F",
                               mesh="Cylinder"),
                           box("BladeA", [0, 0, 0], [1.8, 0.02, 0.1], "#263238"),
                           box("BladeB", [0, 0, 0], [0.1, 0.02, 1.8], "#263238")]}]
    return {"name": name, "layer": VEHICLE_LAYER,
            "components": [
                {"type": "Rigidbody", "isKinematic": True, "mass": 1, "drag": 1.6},
                {"type": "BoxCollider", "size": [1.2, 0.8, 0.7]},
                {"type": "VehicleBehaviour", "isAeroVehicle": True, "moveSpeed": 1.0,
                 "helix": name + "/Helix",
                 "vehicleParts": [name + "/TailFin", name + "/Helix", name + "/Tail"]},
                {"type": "HookingObject", "objectWeight": 20}],
            "children": parts}


# ---- people in roles ----------------------------------------------------------------

def gun(owner):
    """The gunman's weapon on the right hand; it points along its forward (+z)."""
    return {"name": "Gun", "position": [0, -0.33, 0.02],
            "components": [{"type": "CharacterItem", "bone": "ArmR"}],
            "children": [box("Barrel", [0, 0, 0.08], [0.05, 0.06, 0.22], "#111111"),
                         box("Grip", [0, -0.05, 0], [0.045, 0.09, 0.05], "#3E2723")]}


def role(name, x, kind=0, bad=False, routine=None, hook=None, behaviour=None, children=None,
         y=0.02, layer=None, rot=None):
    t = (BAD if bad else GOOD)[kind % (3 if bad else 4)]
    o = {"template": t, "name": name, "position": [x, y, 0],
         "components": [{"type": "Rigidbody", "drag": 0},
                        {"type": "CharacterBehaviour", "isFallingChar": False},
                        {"type": "HookingObject", "objectWeight": 20}]}
    if behaviour:
        o["components"][1].update(behaviour)
    if hook:
        o["components"][2].update(hook)
    if routine:
        o["components"].append(dict({"type": "CharAnimationRoutine"}, **routine))
    if children:
        o["children"] = children
    if layer:
        o["layer"] = layer
    if rot:
        o["rotation"] = rot
    return o


def bystander(name, x, kind=0, after=False):
    """A good person frozen with fear: only stopping the danger saves them."""
    return role(name, x, kind, routine={"isSmartCharacter": False, "movementList": ["TERRIFIED"],
                                        "terrifiedDuration": 60},
                hook={"ignoreHooks": True, "notLevelRequirement": True,
                      "fallWithPreviousObject": after})


def runner(name, x, kind=0, bad=False, direction="Right", speed=0.65, after=False, extra=None):
    r = {"haunterCharacter": True, "direction": direction, "panicRunSpeed": speed}
    if extra:
        r.update(extra)
    return role(name, x, kind, bad=bad, routine=r, hook={"fallWithPreviousObject": after},
                rot=[0, 90 if direction == "Right" else -90, 0])


def gunman(phase_name, name, x, target, kind=0, direction="Right", displacement=0.5,
           after=False, extra=None):
    r = {"displaceAndShoot": True, "direction": direction, "displacement": displacement,
         "target": "Phase_%s/%s" % (phase_name, target)}
    if extra:
        r.update(extra)
    return role(name, x, kind, bad=True, routine=r, hook={"fallWithPreviousObject": after},
                behaviour={"weapons": ["Phase_%s/%s/Gun" % (phase_name, name)]},
                children=[gun(name)], rot=[0, 90 if direction == "Right" else -90, 0])


def bag(name, x, y=0.14):
    """A robber's loot: a brown bag with a gold band."""
    return {"name": name, "position": [x, y, 0],
            "components": [{"type": "Rigidbody", "isKinematic": True, "mass": 0.2},
                           {"type": "BoxCollider", "size": [0.3, 0.26, 0.22]},
                           {"type": "RobberTarget", "bagPositionInHand": [0, -0.12, 0.06]}],
            "children": [box("Bag", [0, 0, 0], [0.3, 0.26, 0.22], "#7B4A21"),
                         box("Band", [0, 0.04, -0.115], [0.3, 0.05, 0.01], "#F1C40F"),
                         box("Handle", [0, 0.16, 0], [0.14, 0.06, 0.04], "#4E2E12")]}


def robber(phase_name, name, x, kind=0, direction="Right", after=False, extra=None):
    r = {"haunterCharacter": True, "isRobber": True, "direction": direction}
    if extra:
        r.update(extra)
    return role(name, x, kind, bad=True, routine=r, hook={"fallWithPreviousObject": after},
                behaviour={"handItemPlaceHolder": "Phase_%s/%s/Hand" % (phase_name, name)},
                children=[{"name": "Hand", "position": [0, -0.34, 0],
                           "components": [{"type": "CharacterItem", "bone": "ArmR"}]}],
                rot=[0, 90 if direction == "Right" else -90, 0])


def vehicle(template, name, x, y=0.0, direction="Right", after=False, settings=None, hook=None):
    v = {"type": "VehicleBehaviour", "moveDirection": direction}
    if settings:
        v.update(settings)
    h = {"type": "HookingObject", "fallWithPreviousObject": after}
    if hook:
        h.update(hook)
    o = {"template": template, "name": name, "position": [x, y, 0], "components": [v, h]}
    if direction == "Left":
        o["rotation"] = [0, 180, 0]
    return o


# ---- scenery for the vehicles ---------------------------------------------------------

def road(x0=0.0):
    """Lane marks on the street, so a car's path reads as a road."""
    return [box("Lane%d" % i, [x0 - 2.4 + i * 0.8, 0.02, 0.6], [0.45, 0.02, 0.12], "#F5F5F5")
            for i in range(7)]


def rails():
    out = [box("Ballast", [0, 0.02, 0], [5.6, 0.04, 0.9], "#7F6E5D")]
    out += [box("Sleeper%d" % i, [-2.7 + i * 0.3, 0.05, 0], [0.1, 0.03, 0.8], "#5D4037")
            for i in range(19)]
    out += [box("Rail%s" % s, [0, 0.08, z], [5.6, 0.04, 0.05], "#B0BEC5")
            for s, z in (("Front", -0.3), ("Back", 0.3))]
    out.append(box("Signal", [2.2, 0.8, 0.6], [0.08, 1.6, 0.08], "#37474F", mesh="Cylinder"))
    out.append(box("SignalLight", [2.2, 1.6, 0.55], [0.16, 0.16, 0.06], "#E53935", mesh="Sphere"))
    return out


def sky():
    """Clouds round a helicopter's flight and a helipad on the roof below."""
    out = [box("Cloud%d" % i, [x, y, 3.0], [w, w * 0.45, 0.6], "#FFFFFF", mesh="Sphere")
           for i, (x, y, w) in enumerate([(-1.8, 7.4, 1.4), (1.6, 6.6, 1.1), (0.2, 8.2, 1.6),
                                          (-0.9, 5.6, 0.9)])]
    out.append(box("Helipad", [0, 0.02, 0.2], [1.6, 0.02, 1.0], "#3C3C44", mesh="Cylinder"))
    out.append(box("HelipadH", [0, 0.04, 0.0], [0.5, 0.01, 0.08], "#FFFFFF"))
    return out


def bench(x):
    return box("Bench", [x, 0.22, 0.25], [0.8, 0.08, 0.3], "#8B5A2B")


# ---- phases ---------------------------------------------------------------------------

# A vehicle waits in view a moment before it drives, so the danger reads before it comes.
SEEN = {"activationDelay": 0.8}


def phases():
    P = []
    # Car1: a car drives at a frightened man on the road; webs stop it.
    P.append(phase("Car1", "CITY", road() + [
        bystander("Walker", 1.2, 1),
        vehicle("Vehicle_Car", "Car", -2.3, after=True, hook=SEEN)],
        comments="a car drives at a frightened person: a web stops it, two save it"))
    # Car2: a van from the right and a car from the left close in on one person.
    P.append(phase("Car2", "CITY", road() + [
        bystander("Walker", 0.1, 2),
        vehicle("Vehicle_Van", "Van", 3.3, direction="Left", after=True,
                settings={"moveSpeed": 0.8}, hook=SEEN),
        vehicle("Vehicle_Car", "Car", -3.0, after=True, settings={"moveSpeed": 0.7}, hook=SEEN)],
        comments="traffic from both sides"))
    # Bus1: a bus that only brakes once three webs hold it.
    P.append(phase("Bus1", "CITY", road() + [
        bystander("Walker", 1.7, 3),
        vehicle("Vehicle_Bus", "Bus", -2.4, after=True,
                settings={"moveSpeed": 0.75, "dontStopWithHooks": True}, hook=SEEN)],
        comments="a bus brakes only when three webs hold it"))
    # Train1: a train on the tracks towards someone on the level crossing.
    P.append(phase("Train1", "PARK", rails() + [
        bystander("Walker", -1.3, 0),
        vehicle("Vehicle_Train", "Train", 3.7, direction="Left", after=True,
                settings={"moveSpeed": 0.8}, hook=SEEN)],
        comments="a train runs at a person on the tracks"))
    # Heli1: a helicopter drops in from the sky, catches fire and falls apart: catch it.
    P.append(phase("Heli1", "CITY", sky() + [
        vehicle("Vehicle_Helicopter", "Helicopter", 0.3, y=9.6,
                settings={"comeFromSky": True, "explodeAfterAppearing": True},
                hook={"activationDelay": 0.5})],
        comments="a helicopter explodes in the air: two webs catch the wreck"))
    # Runner1: a good runner flees towards the fire at the end of the street.
    P.append(phase("Runner1", "PARK", [
        deadly("Fire", 2.35, 0.3, 0.5, 0.6, "#E74C3C"),
        runner("Runner", -1.6, 1)],
        comments="a panicked runner heads for the fire: lift them"))
    # Attack1: a masked attacker runs at a frightened woman.
    P.append(phase("Attack1", "CITY", road() + [
        bystander("Victim", 1.3, 3),
        runner("Attacker", -2.5, 0, bad=True, after=True)],
        comments="an attacker runs at a frightened person: catch him"))
    # Robber1: a robber runs for the bag on the bench and off the other way.
    P.append(phase("Robber1", "CITY", [
        bench(0.4), bag("Bag", 0.2, 0.14),
        bystander("Owner", 1.5, 1),
        robber("Robber1", "Robber", -2.5, 1, after=True,
               extra={"turnAroundWhenRobbed": True, "robbingTargetDetectorRadius": 0.3})],
        comments="a robber grabs the bag and runs: catch him before he is gone"))
    # Gunman1: a gunman steps out and aims at a man: a web before the shot.
    P.append(phase("Gunman1", "CITY", [
        bystander("Victim", 1.4, 0),
        gunman("Gunman1", "Gunman", -1.6, "Victim", 2, after=True)],
        comments="a gunman aims at a person: hook him before he shoots"))
    # Chase1: an attacker chases a runner to the edge of the park.
    P.append(phase("Chase1", "PARK", [
        runner("Runner", -0.9, 2),
        runner("Attacker", -2.5, 1, bad=True, speed=0.85, after=True)],
        comments="an attacker chases a runner: catch both"))
    # Bank1: a robber takes the bag while his partner holds a gun on the owner.
    P.append(phase("Bank1", "CITY", [
        bag("Bag", 0.3, 0.14),
        bystander("Owner", 2.2, 2),
        gunman("Bank1", "Gunman", 1.3, "Owner", 0, direction="Left", displacement=0.3,
               after=True, extra={"waitToShoot": True, "countdownToShoot": 3.5}),
        robber("Bank1", "Robber", -2.5, 2, after=True,
               extra={"goToFarLimiWhenRobbed": True, "robbingTargetDetectorRadius": 0.3})],
        comments="a hold-up: a gunman and a robber at once"))
    # Tip1: webs on both near wheels lift the car onto its side.
    P.append(phase("Tip1", "CITY", road() + [
        bystander("Walker", 1.9, 2),
        vehicle("Vehicle_CarTippable", "Car", -2.3, after=True, settings={"moveSpeed": 0.6},
                hook=SEEN)],
        comments="web both wheels and the car tips over; or stop it with webs"))
    return P


def main():
    for v in (car(), tippable_car(), van(), bus(), train(), helicopter()):
        write_vehicle(v)
    for p in phases():
        write(p)


if __name__ == "__main__":
    main()
