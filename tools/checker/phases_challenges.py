#!/usr/bin/env python3
"""Writes the daily-challenge phases Phase_Challenge1..9, one per "DailyChallenge" row
(levelName "ChallengeN"), each with its rule on a child "Rule":
  1, 4, 7  time: keep everyone safe until the clock runs out (ChallengeManagerTime);
  2, 5, 8  shoot: web every falling criminal before the shot clock passes 5 s
           (ChallengeManagerShoot);
  3, 6, 9  distance: hold them up, never let them reach the ground (ChallengeManagerDistance
           on the height above the street).
Run from the repository root: tools/checker/phases_challenges.py (make_content.py runs it)."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_content import ledge, person, phase, solid, write  # noqa: E402

AMBIENTS = ["CITY", "PARK", "BEACH"]


def ev(target, component, operation):
    return {"target": target, "component": component, "operation": operation}


def with_rule(name, ambient, objects, rule, **view):
    root = "Phase_" + name
    view.update(challengeManager=root + "/Rule",
                OnStartGame=[ev(root + "/Rule", rule["type"], "StartChallenge")])
    p = phase(name, ambient, objects, **view)
    p["children"].append({"name": "Rule", "components": [rule]})
    return p


def time_phase(n, zone):
    # People come one after another (the next falls when one is saved); a person lost
    # loses, the clock reaching 0 wins. The phase ends by the clock only.
    count = 3 + zone
    people = [person("P%d" % i, (-1.0, 0.8, -0.2, 1.2, -1.3)[i], 9.5, i) for i in range(count)]
    return with_rule("Challenge%d" % n, AMBIENTS[zone], people,
                     {"type": "ChallengeManagerTime", "totalTime": 10 + 2 * zone},
                     targetReachingObjective=True,
                     comments="time: keep everyone safe until the clock runs out")


def shoot_phase(n, zone):
    # Criminals on balconies; one web catches each, and each caught early takes time off.
    count = 2 + min(zone, 1)
    spots = ((-1.3, 2.6), (1.2, 4.6), (-0.2, 6.4))
    objs = []
    for i in range(count):
        x, y = spots[i]
        objs.append(ledge("Balcony%d" % i, x, y, 1.1))
        objs.append(person("Crook%d" % i, x, y + 0.1, i, weight=10, falling=False,
                           after=i > 0, bad=True))
    return with_rule("Challenge%d" % n, AMBIENTS[zone], objs,
                     {"type": "ChallengeManagerShoot", "maxTime": 5},
                     targetReachingObjective=True,
                     comments="shoot: web every criminal before the clock passes 5 s")


def distance_phase(n, zone):
    # Caught and held they hang high; one who reaches the ground is safe but down, and the
    # rule is not met when the phase ends.
    name = "Challenge%d" % n
    if zone == 0:
        people = [person("Heavy", 0.0, 9.5, 3, weight=30)]
    elif zone == 1:
        people = [person("P1", -1.2, 9.5, 1)]
    else:
        people = [person("P0", 1.0, 9.5, 2), person("P1", -1.0, 10.5, 0, after=True)]
    p = with_rule(name, AMBIENTS[zone], people,
                  {"type": "ChallengeManagerDistance", "axisConstraint": "Y",
                   "targetDistanceMin": 2.0 + 0.5 * zone, "targetDistanceMax": 12,
                   "firstObject": "Phase_%s/%s" % (name, people[-1]["name"]),
                   "secondObject": "Phase_%s/Ground" % name},
                  comments="distance: hold them up, never let them reach the ground")
    # A street that catches them (no loss line): landing is not losing, only not high enough.
    kids = [c for c in p["children"] if c.get("name") not in ("Floor", "LossLine")]
    kids.insert(1, solid("Floor", [0, -0.25, 0], [5.4, 0.5, 2.0], "#55555E"))
    kids.append({"name": "Ground", "position": [0, 0, 0]})
    # Reaching the street is a safe landing: the phase ends there, too low for the rule.
    kids.append({"name": "Landing", "layer": "Ignore Raycast", "position": [0, 0.35, 0],
                 "components": [{"type": "BoxCollider", "size": [5.4, 0.5, 2.0],
                                 "isTrigger": True}, {"type": "SafeZoneTrigger"}]})
    p["children"] = kids
    for o in people:
        o["components"][2].pop("loseIfGoesOffScreen", None)
    return p


def main():
    for n in range(1, 10):
        zone, kind = (n - 1) // 3, (n - 1) % 3
        write((time_phase, shoot_phase, distance_phase)[kind](n, zone))


if __name__ == "__main__":
    main()
