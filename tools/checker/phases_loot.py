#!/usr/bin/env python3
"""Writes the drone and animal templates and the phases with robbers' loot, drones, animals,
the ambulance, the jail, the web switches and the minor props.

Run from the repository root: tools/checker/phases_loot.py. The JSON it writes is the
content (assets/templates/loot/, assets/templates/phases/Phase_<name>.json); this script
only saves typing. Phases reuse the scenery and helpers of make_content.py and
phases_vehicles.py.
"""
import json
import os

from make_content import GOOD, box, person, phase, solid, write
from phases_vehicles import bag, bench, bystander, road, robber

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
LOOT = os.path.join(ROOT, "assets", "templates", "loot")
# Objectives that auto-aim leaves alone (the crates' layer).
OBJECT_LAYER = "NotPickableInteractive"


def ev(target, component, operation, argument=None):
    b = {"target": target, "component": component, "operation": operation}
    if argument is not None:
        b["argument"] = argument
    return b


def write_template(obj):
    os.makedirs(LOOT, exist_ok=True)
    with open(os.path.join(LOOT, obj["name"] + ".json"), "w") as f:
        json.dump(obj, f, indent=1)
        f.write("\n")


def unlit(o):
    o["components"][0]["material"]["base"] = "Unlit"
    return o


# ---- templates ------------------------------------------------------------------------

def drone(name, color, size, hits, attack):
    """A quadcopter: a web hit stuns it, the hit after `hits` wraps it and it falls."""
    s = size
    rotors = []
    for i, (x, z) in enumerate([(-1, -1), (1, -1), (-1, 1), (1, 1)]):
        rotors.append({"name": "Rotor%d" % i, "position": [x * 0.32 * s, 0.1 * s, z * 0.2 * s],
                       "components": [{"type": "SimpleRotator", "speed": 1440}],
                       "children": [box("Blade", [0, 0, 0], [0.3 * s, 0.01, 0.05 * s],
                                        "#263238")]})
        rotors.append(box("Arm%d" % i, [x * 0.16 * s, 0.05 * s, z * 0.1 * s],
                          [0.34 * s, 0.03 * s, 0.04 * s], "#37474F", rot=[0, x * z * 30, 0]))
    eye = unlit(box("Eye", [0, -0.02 * s, -0.16 * s], [0.1 * s, 0.1 * s, 0.02], "#FF1744",
                    mesh="Sphere"))
    sparks = {"name": "Sparks", "components": [{
        "type": "ParticleSystem", "playOnAwake": False, "looping": True, "rateOverTime": 30,
        "startLifetime": 0.4, "startSpeed": 1.2, "startSize": 0.12, "endSize": 0.02,
        "startColor": "#FF6D00", "endColor": "#FF000000", "coneAngle": 180,
        "shapeRadius": 0.1 * s, "maxParticles": 40}]}
    return {"name": name, "layer": "ActivableObject",
            "components": [
                {"type": "Rigidbody", "isKinematic": True, "useGravity": False, "mass": 0.5},
                {"type": "SphereCollider", "radius": 0.3 * s},
                {"type": "DroneController", "moveSpeed": 1.1, "smoothMovement": 0.15,
                 "xRange": 1.5, "yRange": 1.0, "timeBeforeAttack": attack,
                 "hitsBeforeShutdown": hits}],
            "children": [box("Body", [0, 0, 0], [0.36 * s, 0.14 * s, 0.3 * s], color),
                         box("Dome", [0, 0.06 * s, 0], [0.22 * s, 0.12 * s, 0.2 * s], color,
                             mesh="Sphere"),
                         eye, sparks] + rotors}


def dog(name="Animal_Dog", color="#C58B4E"):
    """A dog that runs forwards once it is let out; one web lifts it to safety."""
    legs = [box("Leg%d" % i, [x, 0.08, z], [0.05, 0.16, 0.05], "#8D5A2B")
            for i, (x, z) in enumerate([(-0.12, -0.06), (0.12, -0.06), (-0.12, 0.06),
                                        (0.12, 0.06)])]
    # Built along x and turned so that its forward (+z) is its nose.
    body = {"name": "Model", "rotation": [0, -90, 0], "children": [
        box("Body", [0, 0.22, 0], [0.36, 0.14, 0.16], color),
        box("Head", [0.22, 0.3, 0], [0.14, 0.13, 0.13], color),
        box("Snout", [0.3, 0.27, 0], [0.07, 0.06, 0.07], "#3E2723"),
        box("EarL", [0.2, 0.38, -0.05], [0.04, 0.07, 0.03], "#6D4C41"),
        box("EarR", [0.2, 0.38, 0.05], [0.04, 0.07, 0.03], "#6D4C41"),
        box("Tail", [-0.22, 0.3, 0], [0.12, 0.03, 0.03], color, rot=[0, 0, 35])] + legs}
    return {"name": name, "layer": OBJECT_LAYER,
            "components": [
                {"type": "Rigidbody", "isKinematic": True, "mass": 0.3, "drag": 1.0,
                 "freezeRotationX": True, "freezeRotationY": True, "freezeRotationZ": True},
                {"type": "BoxCollider", "size": [0.2, 0.3, 0.42], "center": [0, 0.2, 0]},
                {"type": "AnimalController", "moveSpeed": 0.1},
                {"type": "HookingObject", "objectWeight": 10, "loseIfGoesOffScreen": True,
                 "OnObjectActivated": [ev(name, "AnimalController", "ScapeForwards")]}],
            "children": [body]}


# ---- props ----------------------------------------------------------------------------

def star(name, x, y):
    """A collectable star: one coin for whatever passes through it."""
    s = unlit(box("Mesh", [0, 0, 0], [0.3, 0.3, 0.06], "#FFD54F", mesh="Sphere"))
    return {"name": name, "position": [x, y, 0],
            "components": [{"type": "SphereCollider", "radius": 0.3, "isTrigger": True},
                           {"type": "StarBehaviour"},
                           {"type": "ScaleHighlight", "targetScale": 1.25, "scaleTime": 0.4,
                            "activateOnStart": True}],
            "children": [s, box("Spike", [0, 0, 0], [0.42, 0.1, 0.04], "#FFC107",
                                rot=[0, 0, 45]),
                         box("Spike2", [0, 0, 0], [0.42, 0.1, 0.04], "#FFC107",
                             rot=[0, 0, -45])]}


def balloon(name, x, y, color):
    """A bobbing balloon on a string."""
    return {"name": name, "position": [x, y, 1.2],
            "components": [{"type": "UpDownMovementAnimation", "amplitude": 0.12,
                            "speed": 2.2}],
            "children": [box("Ball", [0, 0, 0], [0.34, 0.42, 0.34], color, mesh="Sphere"),
                         box("String", [0, -0.45, 0], [0.01, 0.5, 0.01], "#EEEEEE")]}


def pigeon(name, x, y):
    """A bird gliding to and fro over the street."""
    return {"name": name, "position": [x, y, 1.6],
            "components": [{"type": "GreenGoblinLateralMovement", "amplitude": 1.6,
                            "period": 2.4}],
            "children": [box("Body", [0, 0, 0], [0.2, 0.1, 0.1], "#90A4AE", mesh="Sphere"),
                         box("WingL", [0, 0.03, 0.08], [0.1, 0.02, 0.16], "#78909C"),
                         box("WingR", [0, 0.03, -0.08], [0.1, 0.02, 0.16], "#78909C")]}


def cat(name, x, y, z=1.0):
    """A cat strolling to and fro along a wall."""
    return {"name": name, "position": [x, y, z], "rotation": [0, 90, 0],
            "components": [{"type": "DecorationAnimalMover", "displacement": 1.2,
                            "displacementTime": 2.2, "rotationTime": 0.3, "direction": 1,
                            "startDelay": 0.5, "waypoints": []}],
            "children": [box("Body", [0, 0.1, 0], [0.1, 0.1, 0.26], "#424242"),
                         box("Head", [0, 0.17, 0.15], [0.1, 0.09, 0.09], "#424242"),
                         box("Tail", [0, 0.2, -0.16], [0.03, 0.16, 0.03], "#424242")]}


def fan(name, x, y, z=1.8):
    """A rooftop ventilator that spins."""
    return {"name": name, "position": [x, y, z],
            "components": [{"type": "SimpleRotator", "speed": 120}],
            "children": [box("Hub", [0, 0, 0], [0.14, 0.16, 0.14], "#9E9E9E", mesh="Cylinder"),
                         box("BladeA", [0, 0.05, 0], [0.5, 0.02, 0.08], "#BDBDBD"),
                         box("BladeB", [0, 0.05, 0], [0.08, 0.02, 0.5], "#BDBDBD")]}


# ---- phases -----------------------------------------------------------------------------

def phase_drone1():
    root = "Phase_Drone1"
    objs = road() + [
        bystander("Walker", -0.9, 1), bystander("Walker2", 1.1, 2, after=True),
        {"name": "Drones", "position": [0, 5.4, 0],
         "components": [{"type": "DroneSpawner", "dronePrefab": "Drone", "nDrones": 2,
                         "nSuperDrones": 0, "timeBetweenAttacks": 2,
                         "needsToBeActivated": True}]},
        balloon("Balloon", 1.9, 3.2, "#E91E63"), fan("Fan", -1.6, 4.6)]
    return phase("Drone1", "CITY", objs, OnStartGame=[ev(root + "/Drones", "DroneSpawner",
                                                           "Activate")],
                 comments="attack drones: two webs bring each one down before it dives")


def phase_drone2():
    root = "Phase_Drone2"
    objs = [bystander("Picnic", -1.2, 3), bystander("Picnic2", 0.9, 0, after=True),
            {"name": "Drones", "position": [0.2, 5.6, 0],
             "components": [{"type": "DroneSpawner", "dronePrefab": "Drone",
                             "superDronePrefab": "Drone_Super", "nDrones": 2,
                             "nSuperDrones": 1, "timeBetweenAttacks": 2,
                             "bossAppearsAfterMinions": True, "needsToBeActivated": True}]},
            pigeon("Pigeon", -0.8, 6.8), cat("Cat", -2.0, 0.0, 1.2)]
    return phase("Drone2", "PARK", objs, OnStartGame=[ev(root + "/Drones", "DroneSpawner",
                                                           "Activate")],
                 comments="two drones, then a big one that takes four webs")


def phase_animals1():
    root = "Phase_Animals1"
    truck = {"name": "Truck", "position": [-2.1, 0, 0.9], "children": [
        box("Box", [0, 0.7, 0], [1.2, 1.0, 0.9], "#ECEFF1"),
        box("Label", [0, 0.8, -0.46], [0.8, 0.3, 0.01], "#43A047"),
        box("Cab", [0.8, 0.45, 0], [0.45, 0.6, 0.85], "#1E88E5"),
        box("Ramp", [0.75, 0.12, -0.6], [0.6, 0.04, 0.3], "#795548", rot=[0, 0, -12])]}
    points = [{"name": "Spawn%d" % i, "position": [-1.6, 0.02, z], "rotation": [0, 90, 0]}
              for i, z in enumerate([-0.1, 0.1])]
    objs = [truck] + points + [
        {"name": "Animals", "components": [{
            "type": "AnimalSpawner", "animalPrefab": "Animal_Dog",
            "spawningPoints": [root + "/" + p["name"] for p in points],
            "numberOfSpawns": 3, "spawnFrequency": 2.2, "endGameWhenFinished": True}]},
        bystander("Keeper", -2.3, 2), cat("Cat", 1.0, 1.2, 1.4),
        star("Star", 0.4, 2.2)]
    objs.append(solid("Wall", [1.0, 0.6, 1.4], [1.4, 1.2, 0.3], "#A1887F", tag="Untagged",
                      layer="Scenery"))
    return phase("Animals1", "PARK", objs, targetReachingObjective=True,
                 OnStartGame=[ev(root + "/Animals", "AnimalSpawner", "StartSpawning")],
                 comments="dogs jump off the truck and run for the road: one web lifts each")


def phase_ambulance1():
    root = "Phase_Ambulance1"
    amb = root + "/Ambulance"
    siren = unlit(box("Siren", [0.2, 1.32, 0], [0.2, 0.1, 0.2], "#2979FF"))
    siren["components"].append({"type": "BlinkingObject", "targetColor": [1, 0.1, 0.1, 1],
                                "period": 0.3})
    stretcher = {"name": "Stretcher", "layer": OBJECT_LAYER, "position": [0.75, 0.32, 0],
                 "components": [
                     {"type": "Rigidbody", "isKinematic": True, "mass": 1, "drag": 2.5,
                      "freezeRotationX": True, "freezeRotationY": True,
                      "freezeRotationZ": True},
                     {"type": "BoxCollider", "size": [1.0, 0.3, 0.45], "center": [0, 0.05, 0]},
                     {"type": "HookingObject", "objectWeight": 20, "interactiveSinceStartup":
                      False, "loseIfGoesOffScreen": True, "activationDelay": 1.4}],
                 "children": [box("Bed", [0, 0.1, 0], [1.0, 0.08, 0.45], "#ECEFF1"),
                              box("Legs", [0, -0.08, 0], [0.9, 0.2, 0.05], "#9E9E9E"),
                              box("Patient", [0.05, 0.2, 0], [0.7, 0.12, 0.3], "#81D4FA"),
                              box("Head", [0.42, 0.22, 0], [0.14, 0.14, 0.14], "#F1C27D",
                                  mesh="Sphere")]}
    ambulance = {"name": "Ambulance", "position": [-1.7, 0, 0],
                 "components": [{"type": "AmbulanceController", "timeBeforeOpenDoors": 1.0,
                                 "strecher": amb + "/Stretcher", "forceCompensation": 34}],
                 "children": [box("Body", [0, 0.7, 0.1], [1.6, 1.1, 0.9], "#FAFAFA"),
                              box("Cross", [0, 0.8, -0.36], [0.3, 0.1, 0.01], "#E53935"),
                              box("Cross2", [0, 0.8, -0.36], [0.1, 0.3, 0.01], "#E53935"),
                              box("Cab", [-0.95, 0.5, 0.1], [0.4, 0.7, 0.85], "#FAFAFA"),
                              box("Stripe", [0, 0.35, -0.36], [1.6, 0.08, 0.01], "#E53935"),
                              siren, stretcher]}
    slope = {"name": "Kerb", "position": [2.3, 0.06, 0],
             "children": [box("Edge", [0, 0, 0], [0.5, 0.12, 1.0], "#9E9E9E")]}
    medic = bystander("Medic", 0.9, 0)
    medic["position"][2] = 0.9  # on the pavement behind, out of the stretcher's way
    objs = road() + [ambulance, slope, medic]
    return phase("Ambulance1", "CITY", objs,
                 OnStartGame=[ev(amb, "AmbulanceController", "StartSequence")],
                 comments="the ambulance's stretcher rolls away: two webs stop it")


def phase_jail1():
    root = "Phase_Jail1"
    cage = root + "/Cage"
    bars = [box("Bar%d" % i, [-0.45 + i * 0.15, 0.55, -0.4], [0.03, 1.1, 0.03], "#212121",
                mesh="Cylinder") for i in range(7)]
    floor = {"name": "CageFloor", "position": [0, 0, 0],
             "components": [{"type": "BoxCollider", "size": [1.0, 0.08, 0.8]}],
             "children": [box("Mesh", [0, 0, 0], [1.0, 0.08, 0.8], "#424242")]}
    cage_obj = {"name": "Cage", "position": [0.2, 6.4, 0],
                "components": [{"type": "BlackJailController", "lowBasePivot": cage +
                                "/CageFloor", "endGameDelay": 2.0}],
                "children": [floor,
                             # Webs stop at the bars: the prisoner is caught once he falls.
                             {"name": "Shell", "layer": "StopsRope",
                              "components": [{"type": "BoxCollider", "size": [1.0, 1.15, 0.8],
                                              "center": [0, 0.58, 0], "isTrigger": True}]},
                             box("Roof", [0, 1.1, 0], [1.0, 0.08, 0.8], "#212121"),
                             box("Chain", [0, 2.2, 0], [0.04, 2.2, 0.04], "#757575",
                                 mesh="Cylinder")] + bars}
    prisoner = person("Prisoner", 0.2, 6.48, 1, falling=True,
                      extra={"activationDelay": 1.3,
                             "OnObjectLifted": [ev(cage, "BlackJailController",
                                                   "SavedPrisioner")]})
    crane = [box("Crane", [2.2, 3.6, 1.6], [0.2, 7.2, 0.2], "#F9A825"),
             box("Jib", [1.2, 8.7, 1.6], [2.4, 0.16, 0.16], "#F9A825")]
    objs = crane + [cage_obj, prisoner, star("Star", 0.2, 3.2)]
    return phase("Jail1", "CITY", objs,
                 OnStartGame=[ev(cage, "BlackJailController", "OpenLowBase", 0.8)],
                 comments="the cage's floor opens: catch the prisoner")


def phase_escape1():
    root = "Phase_Escape1"
    car = {"name": "GetawayCar", "position": [1.7, 0, 0], "children": [
        box("Body", [0, 0.38, 0], [1.3, 0.36, 0.8], "#212121"),
        box("Cabin", [0.05, 0.7, 0], [0.7, 0.3, 0.74], "#212121"),
        box("Window", [0.05, 0.7, -0.38], [0.55, 0.2, 0.02], "#546E7A"),
        box("WheelF", [0.42, 0.17, -0.4], [0.34, 0.1, 0.34], "#111111", mesh="Cylinder",
            rot=[90, 0, 0]),
        box("WheelB", [-0.42, 0.17, -0.4], [0.34, 0.1, 0.34], "#111111", mesh="Cylinder",
            rot=[90, 0, 0]),
        {"name": "Exhaust", "position": [0.7, 0.2, 0]}]}
    door = {"name": "CarDoor", "position": [1.3, 0.5, 0],
            "components": [{"type": "BoxCollider", "size": [0.5, 1.0, 1.0], "isTrigger": True},
                           {"type": "RobberEscape", "escapeVehicle": root + "/GetawayCar",
                            "smokePlaceholder": root + "/GetawayCar/Exhaust",
                            "vehicleSpeed": 3, "waitBeforeAccelerate": 0.5,
                            "waitBeforeEscape": 1.0, "waitBeforeLoose": 1.5}]}
    objs = road() + [bench(-0.2), bag("Bag", -0.35, 0.34), car, door,
                     bystander("Owner", -1.5, 3),
                     robber("Escape1", "Robber", -2.5, 0, after=True,
                            extra={"robbingTargetDetectorRadius": 0.3})]
    # The owner sits behind the bench, out of the robber's way.
    objs[-2]["position"][2] = 0.8
    return phase("Escape1", "CITY", objs,
                 comments="a robber grabs the bag and runs for the getaway car: web him first")


def phase_lift1():
    root = "Phase_Lift1"
    lift = {"name": "Lift", "position": [-1.5, 5.2, -0.2],
            "components": [{"type": "ElevatorActivator", "finalPosition": [-1.5, 1.0, -0.2],
                            "timeToReachTarget": 3}],
            "children": [box("Cradle", [0, 0, 0], [1.0, 0.1, 0.5], "#FFB300"),
                         box("Rail", [0, 0.35, -0.22], [1.0, 0.05, 0.05], "#FFB300"),
                         box("Bucket", [0.3, 0.12, 0], [0.16, 0.16, 0.16], "#1E88E5",
                             mesh="Cylinder"),
                         box("RopeL", [-0.45, 1.6, 0], [0.02, 3.2, 0.02], "#5D4037"),
                         box("RopeR", [0.45, 1.6, 0], [0.02, 3.2, 0.02], "#5D4037")]}
    lever = {"name": "Lever", "position": [-0.3, 2.4, -0.45],
             "components": [{"type": "SwitchActivator", "speed": 6}],
             "children": [box("Stick", [0, 0.18, 0], [0.06, 0.36, 0.06], "#B71C1C"),
                          unlit(box("Knob", [0, 0.36, 0], [0.12, 0.12, 0.12], "#FF5252",
                                    mesh="Sphere"))]}
    # The lever's knob takes the web; a web on the lift's call button brings the lift down.
    lever["children"].append({"name": "KnobTarget", "layer": "ActivableObject",
                              "position": [0, 0.3, -0.05],
                              "components": [{"type": "SphereCollider", "radius": 0.25},
                                             {"type": "TrapTrigger",
                                              "triggeringTrap": root + "/Lever"}]})
    lever_hit = {"name": "LiftButton", "layer": "ActivableObject",
                 "position": [-1.5, 3.0, -0.5],
                 "components": [{"type": "SphereCollider", "radius": 0.3},
                                {"type": "TrapTrigger", "triggeringTrap": root + "/Lift"}],
                 "children": [box("Plate", [0, 0, 0.03], [0.36, 0.36, 0.02], "#616161"),
                              unlit(box("Light", [0, 0, 0], [0.16, 0.16, 0.03], "#FFEB3B",
                                        mesh="Sphere"))]}
    lamp = {"name": "CrossLight", "position": [1.9, 0, 0.6],
            "components": [{"type": "CrossLightActivator", "startPushed": True,
                            "state1Objects": [root + "/CrossLight/Red"],
                            "state2Objects": [root + "/CrossLight/Green"]}],
            "children": [box("Pole", [0, 0.8, 0], [0.08, 1.6, 0.08], "#37474F",
                             mesh="Cylinder"),
                         box("Head", [0, 1.7, 0], [0.22, 0.42, 0.14], "#263238"),
                         unlit(box("Red", [0, 1.8, -0.08], [0.12, 0.12, 0.02], "#FF1744",
                                   mesh="Sphere")),
                         unlit(box("Green", [0, 1.6, -0.08], [0.12, 0.12, 0.02], "#00E676",
                                   mesh="Sphere"))]}
    lamp_hit = {"name": "CrossButton", "layer": "ActivableObject", "position": [1.9, 1.7, 0.4],
                "components": [{"type": "BoxCollider", "size": [0.3, 0.5, 0.2]},
                               {"type": "TrapTrigger", "triggeringTrap": root + "/CrossLight"}]}
    objs = road() + [lift, lever, lever_hit, lamp, lamp_hit,
                     person("Jumper", 0.3, 9.6, 2), person("Jumper2", -0.8, 10.6, 0, after=True),
                     balloon("Balloon", 1.2, 4.2, "#FFEB3B")]
    return phase("Lift1", "CITY", objs, comments="a lever that brings the window cleaners' "
                 "lift down and a crossing light, both flipped by a web")


def phases():
    return [phase_drone1(), phase_drone2(), phase_animals1(), phase_ambulance1(), phase_jail1(),
            phase_escape1(), phase_lift1()]


def main():
    for t in (drone("Drone", "#546E7A", 2.2, 1, 4.0), drone("Drone_Super", "#B71C1C", 3.2, 3, 3.0),
              dog()):
        write_template(t)
    for p in phases():
        write(p)


if __name__ == "__main__":
    main()
