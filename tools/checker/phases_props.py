#!/usr/bin/env python3
"""Writes the phases of the small props (make_content.py runs it): the cat on the sill
(Phase_Cat1) and the gorilla out of the zoo (Phase_Zoo1). Run from the repository root.

Cat1: as the phase starts a cat strolls along a window sill to the person sitting at its end;
when it gets there (`CatKiller` on the sill's end raises OnCatKilled as the cat enters) the
person is startled (the falling pose) with a puff of dust (`ParticleTrigger`) and lets go, and a
second person falls from the sky. On the street an inflatable sale figure (`WebDeformation`) dents and wobbles as the
person falls past it.

Zoo1: a gorilla walks out of the zoo's gate towards a frightened keeper; it grabs the first
person it bumps into (`GorillaCharacterCatcher`) and the level is lost three seconds later.
Three webs stop it.
"""
from make_content import box, ledge, person, phase, write
from phases_holes import ev
from phases_loot import cat
from phases_vehicles import VEHICLE_LAYER, bystander, vehicle, write_vehicle

CAT_LAYER = "Ignore Raycast"  # webs and casts pass it by


def sill_cat(name, x, y):
    """The strolling cat, with a small body that trigger volumes on its way notice."""
    c = cat(name, x, y, z=0.0)
    c["layer"] = CAT_LAYER
    c["components"] = [{"type": "Rigidbody", "isKinematic": True, "useGravity": False,
                        "mass": 0.2},
                       {"type": "BoxCollider", "size": [0.12, 0.2, 0.3], "center": [0, 0.12, 0]}
                       ] + c["components"]
    # It waits facing away until the phase starts it (RotateAndContinue turns it round).
    c["rotation"] = [0, -90, 0]
    mover = c["components"][2]
    mover.update({"displacement": 1.1, "displacementTime": 2.0, "direction": -1,
                  "startDelay": 1e6, "easeType": "Linear"})
    return c


def inflatable(name, x, target):
    """A sale figure of the shop below: soft, it gives way as someone falls past it."""
    return {"name": name, "position": [x, 0, 0.5], "children": [
        box("Foot", [0, 0.12, 0], [0.7, 0.24, 0.5], "#1565C0"),
        {"name": "Body", "position": [0, 1.05, 0], "scale": [0.75, 1.6, 0.55],
         "components": [{"type": "MeshRenderer", "mesh": "Sphere",
                         "material": {"base": "Default", "name": "Mat_Inflatable",
                                      "color": "#FF7043"}},
                        {"type": "WebDeformation", "springForce": 14, "damping": 4,
                         "force": 6, "atenuation": 1, "forcePoint": target}]},
        box("Face", [0, 1.45, -0.27], [0.3, 0.12, 0.02], "#FFFFFF")]}


def phase_cat1():
    root = "Phase_Cat1"
    sitter = root + "/Sitter"
    # The sitter lets go by itself a little later, should the cat dawdle.
    objs = [ledge("Sill", 0.6, 5.6, 1.6),
            sill_cat("Cat", -0.1, 5.7),
            # It lets go as the cat gets there (the cat takes about 1.8 s).
            person("Sitter", 1.15, 5.7, 2, extra={"activationDelay": 2.0}),
            {"name": "CatSpot", "layer": CAT_LAYER, "position": [0.95, 5.85, 0],
             "components": [{"type": "BoxCollider", "size": [0.3, 0.4, 1.0], "isTrigger": True},
                            {"type": "CatKiller", "cat": root + "/Cat",
                             "OnCatKilled": [ev(sitter, "CharAnimationRoutine", "SetFreeFall"),
                                             ev(root + "/Dust", "ParticleTrigger",
                                                "CheckTriggering")]}]},
            {"name": "Dust", "layer": CAT_LAYER, "position": [1.15, 5.8, -0.2],
             "components": [{"type": "ParticleTrigger", "particleToPlay": "Fx_Smoke"}]},
            inflatable("Inflatable", -1.4, sitter),
            person("P2", -0.6, 10.5, 1, after=True, extra={"activationDelay": 1.5})]
    return phase("Cat1", "CITY", objs,
                 OnStartGame=[ev(root + "/Cat", "DecorationAnimalMover", "RotateAndContinue")],
                 comments="a cat on the sill startles the person at its end, who falls")


def gorilla():
    """A gorilla that walks to +x like a vehicle; it grabs a person instead of running them
    over. Three webs hold it."""
    parts = [box("Torso", [0, 0.62, 0], [0.55, 0.6, 0.45], "#3E3A39", mesh="Sphere"),
             box("Chest", [0.08, 0.62, -0.2], [0.32, 0.34, 0.1], "#6D6460", mesh="Sphere"),
             box("Head", [0.18, 1.02, 0], [0.3, 0.28, 0.28], "#3E3A39", mesh="Sphere"),
             box("Face", [0.26, 0.98, -0.12], [0.16, 0.14, 0.06], "#8D7F78", mesh="Sphere"),
             box("ArmL", [0.22, 0.45, -0.26], [0.14, 0.6, 0.14], "#3E3A39", mesh="Capsule"),
             box("ArmR", [0.22, 0.45, 0.26], [0.14, 0.6, 0.14], "#3E3A39", mesh="Capsule"),
             box("LegL", [-0.1, 0.18, -0.12], [0.16, 0.36, 0.16], "#3E3A39", mesh="Capsule"),
             box("LegR", [-0.1, 0.18, 0.12], [0.16, 0.36, 0.16], "#3E3A39", mesh="Capsule"),
             {"name": "Hand", "position": [0.42, 0.55, -0.2]},
             {"name": "HeartSpot", "position": [0.2, 1.3, 0]},
             # Solid once it walks (the vehicle switches it on): it bumps into people.
             {"name": "Colliders", "components": [
                 {"type": "BoxCollider", "size": [0.7, 1.1, 0.6], "center": [0, 0.6, 0]}]}]
    name = "Animal_Gorilla"
    return {"name": name, "layer": VEHICLE_LAYER,
            "components": [
                {"type": "Rigidbody", "isKinematic": True, "mass": 2},
                {"type": "BoxCollider", "size": [0.7, 1.2, 0.7], "center": [0, 0.62, 0]},
                {"type": "VehicleBehaviour", "vehicleType": "CAR", "moveSpeed": 0.55,
                 "keepKinematic": True, "colliders": name + "/Colliders"},
                {"type": "HookingObject", "objectWeight": 30},
                {"type": "GorillaCharacterCatcher", "attachmentHandler": name + "/Hand",
                 "heartParticlesSpawnPoint": name + "/HeartSpot"}],
            "children": parts}


def phase_zoo1():
    gate = [box("GatePostL", [-2.45, 0.9, 0.4], [0.2, 1.8, 0.2], "#6D4C41"),
            box("GatePostR", [-1.55, 0.9, 0.4], [0.2, 1.8, 0.2], "#6D4C41"),
            box("GateSign", [-2.0, 1.9, 0.4], [1.2, 0.35, 0.06], "#2E7D32"),
            box("Fence", [-2.0, 0.5, 1.0], [1.6, 1.0, 0.05], "#8D6E63")]
    objs = gate + [bystander("Keeper", 1.3, 3),
                   vehicle("Animal_Gorilla", "Gorilla", -2.0, after=True,
                           hook={"activationDelay": 0.8})]
    return phase("Zoo1", "PARK", objs,
                 comments="a gorilla out of the zoo walks at the keeper: three webs hold it")


def main():
    write_vehicle(gorilla())
    write(phase_cat1())
    write(phase_zoo1())


if __name__ == "__main__":
    main()
