"""The looks the game scene shows around people: the emotion bubble and the hero.

make_content.py imports this and writes the templates with the rest of the content.
"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
TEMPLATES = os.path.join(ROOT, "assets", "templates")

EMOTIONS = ["Happy", "Scared", "Cool", "Sad", "Angry"]  # in EmojiBubbleController order


def flat(name, pos, size, color, mesh="Sphere", roll=0):
    """A flat, unlit shape facing the camera (z is depth: lower is nearer)."""
    o = {"name": name, "position": pos, "scale": size,
         "components": [{"type": "MeshRenderer", "mesh": mesh,
                         "material": {"base": "Unlit", "name": "Mat_Bubble_" + color.strip("#"),
                                      "color": color}}]}
    if roll:
        o["rotation"] = [0, 0, roll]
    return o


INK = "#2A1E1E"


def mouth(curve, y=-0.085):
    """Three strokes: curve > 0 smiles, < 0 frowns."""
    side = 0.03 * curve
    return [flat("MouthL", [-0.062, y + side, -0.03], [0.06, 0.026, 0.01], INK, "Box", -32 * curve),
            flat("MouthC", [0, y, -0.03], [0.07, 0.026, 0.01], INK, "Box"),
            flat("MouthR", [0.062, y + side, -0.03], [0.06, 0.026, 0.01], INK, "Box", 32 * curve)]


def eyes(w=0.05, h=0.075, y=0.045):
    return [flat("EyeL", [-0.07, y, -0.03], [w, h, 0.01], INK),
            flat("EyeR", [0.07, y, -0.03], [w, h, 0.01], INK)]


def icon(name):
    face = {"Happy": "#FFD23F", "Scared": "#BFE3FF", "Cool": "#FFD23F", "Sad": "#FFD23F",
            "Angry": "#FF6A3D"}[name]
    parts = [flat("Face", [0, 0, -0.02], [0.4, 0.4, 0.01], face)]
    if name == "Happy":
        parts += eyes() + mouth(1.0)
    elif name == "Scared":
        parts += eyes(0.07, 0.1, 0.05)
        parts.append(flat("MouthO", [0, -0.085, -0.03], [0.08, 0.1, 0.01], INK))
        parts.append(flat("Drop", [0.15, 0.11, -0.03], [0.05, 0.08, 0.01], "#2E86DE"))
    elif name == "Cool":
        parts.append(flat("GlassL", [-0.07, 0.045, -0.03], [0.11, 0.08, 0.01], "#111111"))
        parts.append(flat("GlassR", [0.07, 0.045, -0.03], [0.11, 0.08, 0.01], "#111111"))
        parts.append(flat("Bridge", [0, 0.06, -0.03], [0.12, 0.025, 0.01], "#111111", "Box"))
        parts += mouth(0.7)
    elif name == "Sad":
        parts += eyes()
        parts += mouth(-1.0, -0.1)
        parts.append(flat("Tear", [0.1, -0.02, -0.04], [0.045, 0.07, 0.01], "#2E86DE"))
    elif name == "Angry":
        parts += eyes(0.05, 0.06, 0.03)
        parts.append(flat("BrowL", [-0.07, 0.1, -0.03], [0.1, 0.03, 0.01], INK, "Box", -25))
        parts.append(flat("BrowR", [0.07, 0.1, -0.03], [0.1, 0.03, 0.01], INK, "Box", 25))
        parts += mouth(-0.6, -0.1)
    return {"name": name, "active": False, "children": parts}


def emoji_bubble():
    """A white speech bubble with a dark rim and one emotion face per icon."""
    return {"name": "EmojiBubble", "active": False,
            "components": [{"type": "EmojiBubbleView"}],
            "children": [
                flat("Rim", [0, 0, 0.02], [0.58, 0.58, 0.01], "#2B2B33"),
                flat("TailRim", [0.13, -0.27, 0.02], [0.17, 0.17, 0.01], "#2B2B33"),
                flat("Back", [0, 0, 0], [0.52, 0.52, 0.01], "#FFFFFF"),
                flat("Tail", [0.13, -0.26, -0.005], [0.12, 0.12, 0.01], "#FFFFFF"),
                {"name": "Icons", "children": [icon(e) for e in EMOTIONS]}]}


def hero_figure(name, pos, pose="Hanging"):
    return {"name": name, "position": pos, "rotation": [0, 180, 0],
            "components": [{"type": "Figure", "height": 1.1, "pose": pose, "mood": "Happy",
                            "skinColor": "#F2C9A0", "shirtColor": "#D62828",
                            "pantsColor": "#1D3557"}],
            "children": [
                {"name": "Hand", "position": [0, 1.12, 0]},
                # The hero's mask: a red hood with white eyes.
                {"name": "Mask", "position": [0, 0.1, 0],
                 "components": [{"type": "CharacterItem", "bone": "Head"}],
                 "children": [
                     {"name": "Hood", "scale": [0.235, 0.235, 0.235],
                      "components": [{"type": "MeshRenderer", "mesh": "Sphere", "material": {
                          "base": "Default", "name": "Mat_HeroHood", "color": "#D62828"}}]},
                     {"name": "EyeL", "position": [-0.045, 0.01, 0.118], "rotation": [0, 0, -15],
                      "scale": [0.05, 0.03, 0.02],
                      "components": [{"type": "MeshRenderer", "mesh": "Sphere", "material": {
                          "base": "Unlit", "name": "Mat_HeroEye", "color": "#FFFFFF"}}]},
                     {"name": "EyeR", "position": [0.045, 0.01, 0.118], "rotation": [0, 0, 15],
                      "scale": [0.05, 0.03, 0.02],
                      "components": [{"type": "MeshRenderer", "mesh": "Sphere", "material": {
                          "base": "Unlit", "name": "Mat_HeroEye", "color": "#FFFFFF"}}]}]}]}


def rope_line(name, positions, world):
    return {"name": name, "components": [{
        "type": "LineRenderer", "positions": positions, "useWorldSpace": world,
        "startWidth": 0.06, "endWidth": 0.06,
        "material": {"base": "Line", "name": "Mat_HeroRope", "color": "#F5F5F5"}},
        {"type": "WebLook", "pattern": "Strand", "splatSize": 0}]}


def hero():
    """The hero, a child of the main camera: on the landing screen it hangs at the top
    left (the alter hero, lifted away when play starts); when the player starts, a second
    figure swings across the top of the screen on its rope."""
    alter = hero_figure("Alter", [-1.75, 1.9, 8.6])
    alter["children"].append(rope_line("AlterRope", [[0, 1.12, 0], [0, 8, 0]], False))
    swinger = hero_figure("Swinger", [0, 2, 8.6])
    swing = {"name": "Swing", "active": False, "children": [swinger, rope_line("Rope", [], True)]}
    return {"name": "Hero",
            "components": [{"type": "HeroController",
                            "lineRenderer": "Hero/Swing/Rope",
                            "heroHand": "Hero/Swing/Swinger/Hand",
                            "alterHero": "Hero/Alter", "parent": "Hero/Swing",
                            "swingDuration": 1.6, "swingOnStart": True}],
            "children": [alter, swing]}


def ps(name, **k):
    c = {"type": "ParticleSystem", "playOnAwake": True, "looping": False}
    c.update(k)
    return {"name": name, "components": [c]}

def death_burst(name, puff, spark, core):
    """A loss must read at a glance: a flash, a big dust puff, sparks, falling debris."""
    o = ps(name, duration=0.9, startLifetime=0.9, startSpeed=1.6, startSize=0.75, endSize=1.3,
           startColor=puff, endColor=puff[:7] + "00", burstCount=18, shapeRadius=0.25,
           gravityModifier=-0.02, destroyWhenFinished=True, material="ParticleAlpha")
    o["active"] = False
    o["children"] = [
        ps("Flash", duration=0.25, startLifetime=0.22, startSpeed=0, startSize=1.6, endSize=2.4,
           startColor=core, endColor=core[:7] + "00", burstCount=1, shapeRadius=0),
        ps("Sparks", duration=0.6, startLifetime=0.6, startSpeed=5.5, startSize=0.18,
           endSize=0.0, startColor=spark, endColor=spark[:7] + "00", burstCount=28,
           shapeRadius=0.15, gravityModifier=0.35),
        ps("Debris", duration=0.9, startLifetime=0.9, startSpeed=3.0, startSize=0.12,
           endSize=0.08, startColor="#3A3A40", endColor="#3A3A4000", burstCount=12,
           shapeRadius=0.2, coneAngle=60, gravityModifier=0.9, material="ParticleAlpha"),
    ]
    return o


def write_template(folder, obj):
    path = os.path.join(TEMPLATES, folder, obj["name"] + ".json")
    with open(path, "w") as f:
        json.dump(obj, f, indent=1)
        f.write("\n")


def write_all():
    write_template("effects", emoji_bubble())
    write_template("people", hero())
    write_template("effects", death_burst("Fx_Death", "#E8E8F0D0", "#FF4A3A", "#FFF4C0"))
    write_template("effects", death_burst("Fx_DeathBad", "#6A4A80D0", "#B050FF", "#E6C8FF"))


def bubble_controller():
    return {"name": "Emoji Bubbles", "components": [{
        "type": "EmojiBubbleController", "emojiPrefab": "EmojiBubble", "duration": 1.4,
        "yOffset": 1.85, "emotionSprites": EMOTIONS}]}
