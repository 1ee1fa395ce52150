#!/usr/bin/python3
"""Builds the demo's models into the asset folder with kvmodel: the party (zadozod, lysty, taric), the
villager and Mira, the wolf, the boar and the spirit Agir that Lysty calls as skinned models with their
field clips ("<key>_field_ani.bdae") and battle clips ("<key>_ani.bdae", with "hit" events and
the skills' own events), the weapons, the treasure box, the field and battle effects and the
battle camera's clips.

Usage: make_models.py KVMODEL ASSET_DIR WORK_DIR
"""
import math
import os
import shutil
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from kvshapes import Node, X, Y, Z, box, build, disc, document, quat  # noqa: E402

SKIN = (0.95, 0.78, 0.62, 1.0)
DARK = (0.15, 0.12, 0.1, 1.0)

# Field clips: what a character plays walking the field and talking.
FIELD_CLIPS = [("normal_idle", 1200), ("idle", 1200), ("move", 1000), ("walk", 1000), ("run", 600), ("dash", 600),
               ("talk", 1200), ("battle_idle", 1200)]
# Battle clips: the fighter states' clips (the state table names idle, attack, win, item, evade,
# hit and die) and the older names kept beside them.
BATTLE_CLIPS = [("battle_idle", 1200), ("idle", 1200), ("normal_idle", 1200), ("attack", 800), ("hit", 400),
                ("hurt", 400), ("die", 900), ("evade", 500), ("bstep", 500), ("fstep", 500), ("backdash", 500),
                ("win", 1200), ("victory", 1200), ("item", 700), ("cast", 1000), ("skill01", 1000),
                ("skill02", 1000), ("defense", 500), ("defence", 500), ("ready", 400), ("attack_ready_idle", 1200),
                ("run", 600), ("move", 1000), ("walk", 1000), ("steal", 900), ("summon", 1400), ("hex", 1000),
                ("bond", 1000), ("rite", 1100)]
# The moment of the blow, as a share of the clip.
HIT_EVENTS = {"attack": [0.55], "cast": [0.6], "skill01": [0.5], "skill02": [0.3, 0.7], "rite": [0.45]}
# The skills' own moments: the hand that takes, the call of the spirit, the curse and the potion
# handed over (its skill's buffs reach the target).
SKILL_EVENTS = {"steal": [(0.5, "steal")], "summon": [(0.6, "summon_agir")], "hex": [(0.6, "morph")],
                "item": [(0.5, "buff_item")]}
# The spirit Agir's one clip: it rises out of the ground, strikes twice and sinks again.
SPIRIT_STRIKE = ("summon_strike", 2400)
SPIRIT_HITS = [0.45, 0.6]


def humanoid(main, legs, hair, scale=1.0):
    s = scale

    def b(centre, half, colour):
        return box(tuple(c * s for c in centre), tuple(h * s for h in half), colour)

    return [
        Node("Bip01", None, (0, 0, 95 * s), [b((0, 0, 0), (14, 9, 8), legs)]),
        Node("Bip01_Spine", "Bip01", (0, 0, 8 * s), [b((0, 0, 10), (13, 8, 10), main)]),
        Node("Bip01_Spine1", "Bip01_Spine", (0, 0, 20 * s), [b((0, 0, 15), (16, 10, 15), main)]),
        Node("Bip01_Head", "Bip01_Spine1", (0, 0, 32 * s),
             [b((0, 0, 12), (10, 10, 12), SKIN), b((0, -10, 15), (7, 1.5, 2), DARK), b((0, 1, 24), (11, 11, 3), hair),
              b((0, 8, 14), (11, 3, 10), hair)]),
        Node("Bip01_L_Forearm", "Bip01_Spine1", (-21 * s, 0, 26 * s), [b((0, 0, -14), (5, 5, 14), main)]),
        Node("Bip01_L_Hand", "Bip01_L_Forearm", (0, 0, -30 * s), [b((0, 0, -11), (4.5, 4.5, 11), SKIN)]),
        Node("Bip01_R_Forearm", "Bip01_Spine1", (21 * s, 0, 26 * s), [b((0, 0, -14), (5, 5, 14), main)]),
        Node("Bip01_R_Hand", "Bip01_R_Forearm", (0, 0, -30 * s), [b((0, 0, -11), (4.5, 4.5, 11), SKIN)]),
        # The weapon bone of a one-handed weapon: in the right fist.
        Node("Bone05", "Bip01_R_Hand", (0, 0, -16 * s)),
        Node("Bip01_L_Thigh", "Bip01", (-8 * s, 0, -6 * s), [b((0, 0, -22), (6.5, 6.5, 22), legs)]),
        Node("Bip01_L_Calf", "Bip01_L_Thigh", (0, 0, -44 * s),
             [b((0, 0, -20), (6, 6, 20), legs), b((0, -4, -42), (6, 9, 3), DARK)]),
        Node("Bip01_R_Thigh", "Bip01", (8 * s, 0, -6 * s), [b((0, 0, -22), (6.5, 6.5, 22), legs)]),
        Node("Bip01_R_Calf", "Bip01_R_Thigh", (0, 0, -44 * s),
             [b((0, 0, -20), (6, 6, 20), legs), b((0, -4, -42), (6, 9, 3), DARK)]),
        Node("ground", None, (0, 30 * s, 0)),
    ]


def woman_villager(main, skirt, hair, scale=1.0):
    """A villager in a long skirt, her hair down to her shoulders: the humanoid's bones and clips
    with a skirt round the hips and hair at the back and sides of the head."""
    nodes = humanoid(main, skirt, hair, scale)
    s = scale

    def b(centre, half, colour):
        return box(tuple(c * s for c in centre), tuple(h * s for h in half), colour)

    for node in nodes:
        if node.name == "Bip01":
            node.boxes.append(b((0, 0, -30), (17, 13, 32), skirt))
        elif node.name == "Bip01_Head":
            node.boxes += [b((0, 9, 2), (11.5, 3, 14), hair), b((-10.5, 2, 10), (1.5, 8, 9), hair),
                           b((10.5, 2, 10), (1.5, 8, 9), hair)]
    return nodes


def wolf():
    fur = (0.45, 0.45, 0.5, 1.0)
    pale = (0.75, 0.75, 0.78, 1.0)
    return [
        Node("Bip01", None, (0, 0, 55), [box((0, 0, 0), (14, 33, 14), fur), box((0, -5, -10), (11, 22, 5), pale)]),
        Node("Bip01_Spine", "Bip01", (0, 0, 0)),
        Node("Bip01_Spine1", "Bip01_Spine", (0, -30, 8), [box((0, -6, 6), (10, 9, 11), fur)]),
        Node("Bip01_Head", "Bip01_Spine1", (0, -14, 14),
             [box((0, -6, 0), (10, 11, 9), fur), box((0, -23, -3), (5, 8, 4), pale), box((0, -31, -2), (2, 1.5, 2), DARK),
              box((-6, 0, 11), (2.5, 2, 5), DARK), box((6, 0, 11), (2.5, 2, 5), DARK),
              box((-5, -16, 3), (1.5, 1, 1.5), (1, 0.85, 0.2, 1)), box((5, -16, 3), (1.5, 1, 1.5), (1, 0.85, 0.2, 1))]),
        Node("Bip01_L_Forearm", "Bip01", (-9, -25, -6), [box((0, 0, -22), (4.5, 4.5, 24), fur)]),
        Node("Bip01_R_Forearm", "Bip01", (9, -25, -6), [box((0, 0, -22), (4.5, 4.5, 24), fur)]),
        Node("Bip01_L_Thigh", "Bip01", (-9, 25, -6), [box((0, 0, -22), (5, 5, 24), fur)]),
        Node("Bip01_R_Thigh", "Bip01", (9, 25, -6), [box((0, 0, -22), (5, 5, 24), fur)]),
        Node("Bip01_Tail", "Bip01", (0, 33, 6), [box((0, 12, -4), (3, 13, 3), fur)]),
        Node("ground", None, (0, 40, 0)),
    ]


def keys(ms, fractions_and_angles, axis):
    return [(f * ms, quat(axis, a)) for f, a in fractions_and_angles]


def wave(ms, amplitude, axis, phase=0.0, steps=4):
    return [(ms * k / steps, quat(axis, amplitude * math.sin(2 * math.pi * k / steps + phase))) for k in range(steps + 1)]


def still(ms, axis=X, angle=0.0):
    return [(0.0, quat(axis, angle)), (float(ms), quat(axis, angle))]


def human_clip(name, ms, scale=1.0):
    """The tracks of one clip of a humanoid of the given scale."""
    t = {}
    if name in ("normal_idle", "idle", "battle_idle", "attack_ready_idle", "talk"):
        t["Bip01_Spine1"] = wave(ms, 2.5, Y)
        t["Bip01_L_Forearm"] = wave(ms, 4, X)
        t["Bip01_R_Forearm"] = wave(ms, -4, X)
        if name == "talk":
            t["Bip01_Head"] = wave(ms, 10, X, steps=8)
            t["Bip01_R_Forearm"] = keys(ms, [(0, 0), (0.3, -50), (0.7, -40), (1, 0)], X)
        if name in ("battle_idle", "attack_ready_idle"):
            t["Bip01_Spine"] = still(ms, X, -12)
            t["Bip01_R_Forearm"] = still(ms, X, -45)
            t["Bip01_L_Thigh"] = still(ms, X, -15)
            t["Bip01_R_Thigh"] = still(ms, X, 15)
    elif name in ("move", "walk", "run", "dash"):
        swing = 45 if name in ("run", "dash") else 25
        t["Bip01_L_Thigh"] = wave(ms, swing, X)
        t["Bip01_R_Thigh"] = wave(ms, -swing, X)
        t["Bip01_L_Calf"] = wave(ms, swing * 0.6, X, phase=-math.pi / 2)
        t["Bip01_R_Calf"] = wave(ms, swing * 0.6, X, phase=math.pi / 2)
        t["Bip01_L_Forearm"] = wave(ms, -swing * 0.8, X)
        t["Bip01_R_Forearm"] = wave(ms, swing * 0.8, X)
        t["Bip01_Spine"] = still(ms, X, -15 if swing > 30 else -3)
    elif name == "attack":
        t["Bip01_R_Forearm"] = keys(ms, [(0, 0), (0.35, -170), (0.55, -60), (0.8, -40), (1, 0)], X)
        t["Bip01_Spine"] = keys(ms, [(0, 0), (0.35, 10), (0.55, -25), (1, 0)], X)
        t["Bip01_L_Thigh"] = keys(ms, [(0, 0), (0.55, -30), (1, 0)], X)
    elif name in ("hit", "hurt"):
        t["Bip01_Spine"] = keys(ms, [(0, 0), (0.3, 25), (1, 0)], X)
        t["Bip01_Head"] = keys(ms, [(0, 0), (0.3, 20), (1, 0)], X)
        t["Bip01_L_Forearm"] = keys(ms, [(0, 0), (0.3, -40), (1, 0)], X)
        t["Bip01_R_Forearm"] = keys(ms, [(0, 0), (0.3, -40), (1, 0)], X)
    elif name == "die":
        # The hips come down to the ground as the body falls back: a fallen member lies on it.
        t["Bip01"] = [(0.0, (0, 0, 95 * scale)), (0.4 * ms, (0, 0, 70 * scale)), (float(ms), (0, 0, 14 * scale))]
        t["Bip01_Spine"] = keys(ms, [(0, 0), (0.4, -40), (1, 80)], X)
        t["Bip01_L_Thigh"] = keys(ms, [(0, 0), (0.4, -60), (1, -85)], X)
        t["Bip01_R_Thigh"] = keys(ms, [(0, 0), (0.4, -60), (1, -85)], X)
        t["Bip01_L_Calf"] = keys(ms, [(0, 0), (0.4, 90), (1, 0)], X)
        t["Bip01_R_Calf"] = keys(ms, [(0, 0), (0.4, 90), (1, 0)], X)
        t["Bip01_Head"] = keys(ms, [(0, 0), (1, 20)], X)
    elif name in ("evade", "bstep", "backdash", "fstep"):
        lean = -20 if name == "fstep" else 25
        t["Bip01_Spine"] = keys(ms, [(0, 0), (0.4, lean), (1, 0)], X)
        t["Bip01_L_Thigh"] = keys(ms, [(0, 0), (0.4, -lean), (1, 0)], X)
        t["Bip01_R_Thigh"] = keys(ms, [(0, 0), (0.4, lean), (1, 0)], X)
        if name == "evade":
            t["Bip01_Spine1"] = keys(ms, [(0, 0), (0.4, 30), (1, 0)], Z)
    elif name in ("win", "victory"):
        t["Bip01_R_Forearm"] = keys(ms, [(0, 0), (0.3, -175), (0.7, -165), (1, -175)], X)
        t["Bip01_L_Forearm"] = keys(ms, [(0, 0), (0.3, 20), (1, 20)], Y)
        t["Bip01_Head"] = keys(ms, [(0, 0), (0.3, 15), (1, 15)], X)
    elif name == "item":
        t["Bip01_R_Forearm"] = keys(ms, [(0, 0), (0.4, -90), (0.7, -100), (1, 0)], X)
        t["Bip01_Head"] = keys(ms, [(0, 0), (0.4, -15), (1, 0)], X)
    elif name == "steal":
        t["Bip01_R_Forearm"] = keys(ms, [(0, 0), (0.3, -100), (0.5, -70), (0.7, -20), (1, 0)], X)
        t["Bip01_Spine"] = keys(ms, [(0, 0), (0.3, -25), (0.5, -30), (1, 0)], X)
        t["Bip01_R_Thigh"] = keys(ms, [(0, 0), (0.4, -40), (1, 0)], X)
    elif name == "summon":
        t["Bip01_L_Forearm"] = keys(ms, [(0, 0), (0.3, -170), (0.7, -175), (1, 0)], X)
        t["Bip01_R_Forearm"] = keys(ms, [(0, 0), (0.3, -170), (0.7, -175), (1, 0)], X)
        t["Bip01_Head"] = keys(ms, [(0, 0), (0.3, 25), (0.7, 25), (1, 0)], X)
    elif name == "hex":
        t["Bip01_R_Forearm"] = keys(ms, [(0, 0), (0.4, -95), (0.6, -90), (1, 0)], X)
        t["Bip01_L_Forearm"] = keys(ms, [(0, 0), (0.4, 30), (1, 0)], Y)
        t["Bip01_Spine1"] = keys(ms, [(0, 0), (0.4, 20), (0.6, -20), (1, 0)], Z)
    elif name == "bond":
        t["Bip01_L_Forearm"] = keys(ms, [(0, 0), (0.4, -60), (0.8, -60), (1, 0)], X)
        t["Bip01_R_Forearm"] = keys(ms, [(0, 0), (0.4, -60), (0.8, -60), (1, 0)], X)
        t["Bip01_Spine1"] = keys(ms, [(0, 0), (0.4, -30), (0.8, 30), (1, 0)], Z)
    elif name == "rite":
        # A whole turn on the spot with the weapon arm out and the other raised.
        t["Bip01"] = [(ms * k / 4, quat(Z, 360.0 * k / 4)) for k in range(5)]
        t["Bip01_R_Forearm"] = keys(ms, [(0, 0), (0.2, -90), (0.8, -90), (1, 0)], Y)
        t["Bip01_L_Forearm"] = keys(ms, [(0, 0), (0.2, -160), (0.8, -160), (1, 0)], X)
        t["Bip01_Spine"] = keys(ms, [(0, 0), (0.45, -20), (1, 0)], X)
    elif name in ("cast", "skill01", "skill02"):
        t["Bip01_L_Forearm"] = keys(ms, [(0, 0), (0.4, -120), (0.6, -100), (1, 0)], X)
        t["Bip01_R_Forearm"] = keys(ms, [(0, 0), (0.4, -120), (0.6, -100), (1, 0)], X)
        t["Bip01_Spine"] = keys(ms, [(0, 0), (0.4, 10), (0.6, -10), (1, 0)], X)
    elif name in ("defense", "defence"):
        t["Bip01_L_Forearm"] = keys(ms, [(0, 0), (0.3, -80), (1, -80)], X)
        t["Bip01_R_Forearm"] = keys(ms, [(0, 0), (0.3, -80), (1, -80)], X)
        t["Bip01_Spine"] = keys(ms, [(0, 0), (0.3, -10), (1, -10)], X)
    elif name == "ready":
        t["Bip01_Spine"] = keys(ms, [(0, 0), (1, -12)], X)
        t["Bip01_R_Forearm"] = keys(ms, [(0, 0), (1, -45)], X)
    else:
        t["Bip01_Spine"] = still(ms)
    return t


def wolf_clip(name, ms, height=55, lying=16):
    t = {}
    if name in ("normal_idle", "idle", "battle_idle", "attack_ready_idle", "talk", "ready", "defense", "defence"):
        t["Bip01_Spine1"] = wave(ms, 4, X)
        t["Bip01_Tail"] = wave(ms, 20, Z)
        if name in ("battle_idle", "attack_ready_idle", "ready"):
            t["Bip01_Head"] = still(ms, X, 15)
    elif name in ("move", "walk", "run", "dash"):
        swing = 40 if name in ("run", "dash") else 22
        t["Bip01_L_Forearm"] = wave(ms, swing, X)
        t["Bip01_R_Forearm"] = wave(ms, -swing, X)
        t["Bip01_L_Thigh"] = wave(ms, -swing, X)
        t["Bip01_R_Thigh"] = wave(ms, swing, X)
        t["Bip01_Tail"] = still(ms, X, -20)
    elif name in ("attack", "cast", "skill01", "skill02", "item"):
        t["Bip01_Spine1"] = keys(ms, [(0, 0), (0.35, -25), (0.55, 30), (1, 0)], X)
        t["Bip01_Head"] = keys(ms, [(0, 0), (0.35, -20), (0.55, 25), (1, 0)], X)
        t["Bip01_L_Forearm"] = keys(ms, [(0, 0), (0.55, -45), (1, 0)], X)
        t["Bip01_R_Forearm"] = keys(ms, [(0, 0), (0.55, -45), (1, 0)], X)
    elif name in ("hit", "hurt"):
        t["Bip01_Spine1"] = keys(ms, [(0, 0), (0.3, -30), (1, 0)], X)
        t["Bip01_Tail"] = keys(ms, [(0, 0), (0.3, 40), (1, 0)], X)
    elif name == "die":
        # The body sinks to the ground as the legs give way.
        t["Bip01"] = [(0.0, (0, 0, height)), (float(ms), (0, 0, lying))]
        t["Bip01_Spine1"] = keys(ms, [(0, 0), (1, -40)], X)
        for leg in ("Bip01_L_Forearm", "Bip01_L_Thigh"):
            t[leg] = keys(ms, [(0, 0), (1, -70)], Y)
        for leg in ("Bip01_R_Forearm", "Bip01_R_Thigh"):
            t[leg] = keys(ms, [(0, 0), (1, 70)], Y)
    elif name in ("evade", "bstep", "backdash", "fstep"):
        t["Bip01_L_Forearm"] = keys(ms, [(0, 0), (0.4, -40), (1, 0)], X)
        t["Bip01_R_Forearm"] = keys(ms, [(0, 0), (0.4, -40), (1, 0)], X)
        t["Bip01_L_Thigh"] = keys(ms, [(0, 0), (0.4, 40), (1, 0)], X)
        t["Bip01_R_Thigh"] = keys(ms, [(0, 0), (0.4, 40), (1, 0)], X)
    elif name in ("win", "victory"):
        t["Bip01_Spine1"] = keys(ms, [(0, 0), (0.3, 40), (1, 40)], X)
        t["Bip01_Head"] = keys(ms, [(0, 0), (0.3, 30), (1, 30)], X)
        t["Bip01_Tail"] = wave(ms, 30, Z, steps=8)
    else:
        t["Bip01_Spine1"] = still(ms)
    return t


def hit_events(clips):
    events = {name: [(int(ms * f), "hit") for f in HIT_EVENTS[name]] for name, ms in clips if name in HIT_EVENTS}
    for name, ms in clips:
        if name in SKILL_EVENTS:
            events[name] = [(int(ms * f), event) for f, event in SKILL_EVENTS[name]]
    return events


def boar():
    """A squat boar on the wolf's bones, so that the wolf's clips move it."""
    bristle = (0.4, 0.26, 0.14, 1.0)
    snout = (0.75, 0.5, 0.45, 1.0)
    tusk = (0.95, 0.93, 0.85, 1.0)
    return [
        Node("Bip01", None, (0, 0, 50), [box((0, 0, 0), (22, 36, 20), bristle), box((0, 4, 20), (8, 26, 5), DARK)]),
        Node("Bip01_Spine", "Bip01", (0, 0, 0)),
        Node("Bip01_Spine1", "Bip01_Spine", (0, -32, 4), [box((0, -6, 4), (17, 10, 16), bristle)]),
        Node("Bip01_Head", "Bip01_Spine1", (0, -16, 2),
             [box((0, -8, 0), (13, 12, 12), bristle), box((0, -24, -4), (8, 6, 6), snout),
              box((-9, -24, 2), (1.5, 1.5, 7), tusk), box((9, -24, 2), (1.5, 1.5, 7), tusk),
              box((-9, 0, 12), (3, 2, 4), DARK), box((9, 0, 12), (3, 2, 4), DARK),
              box((-6, -18, 6), (1.5, 1, 1.5), (0.9, 0.2, 0.1, 1)), box((6, -18, 6), (1.5, 1, 1.5), (0.9, 0.2, 0.1, 1))]),
        Node("Bip01_L_Forearm", "Bip01", (-12, -26, -14), [box((0, 0, -16), (5, 5, 18), DARK)]),
        Node("Bip01_R_Forearm", "Bip01", (12, -26, -14), [box((0, 0, -16), (5, 5, 18), DARK)]),
        Node("Bip01_L_Thigh", "Bip01", (-12, 26, -14), [box((0, 0, -16), (6, 6, 18), DARK)]),
        Node("Bip01_R_Thigh", "Bip01", (12, 26, -14), [box((0, 0, -16), (6, 6, 18), DARK)]),
        Node("Bip01_Tail", "Bip01", (0, 36, 10), [box((0, 5, -3), (2, 6, 2), bristle)]),
        Node("ground", None, (0, 40, 0)),
    ]


def spirit():
    """Agir, the wind spirit that Lysty calls: a pale body on a swirl, with wide wings."""
    pale = (0.75, 0.92, 1.0, 1.0)
    deep = (0.2, 0.5, 0.9, 1.0)
    gold = (1.0, 0.85, 0.3, 1.0)
    return [
        Node("Bip01", None, (0, 0, 60), [box((0, 0, -30), (10, 10, 30), deep), box((0, 0, -55), (18, 18, 6), pale)]),
        Node("Bip01_Spine", "Bip01", (0, 0, 0), [box((0, 0, 12), (20, 12, 14), pale)]),
        Node("Bip01_Spine1", "Bip01_Spine", (0, 0, 26), [box((0, 0, 14), (24, 14, 16), pale), box((0, -14, 14), (6, 1, 8), gold)]),
        Node("Bip01_Head", "Bip01_Spine1", (0, 0, 32),
             [box((0, 0, 12), (12, 12, 12), pale), box((0, -12, 14), (8, 1.5, 2), deep), box((0, 0, 28), (4, 4, 6), gold)]),
        Node("Bip01_L_Forearm", "Bip01_Spine1", (-24, 0, 24), [box((-40, 6, 0), (40, 3, 14), deep)]),
        Node("Bip01_R_Forearm", "Bip01_Spine1", (24, 0, 24), [box((40, 6, 0), (40, 3, 14), deep)]),
        Node("Bip01_L_Hand", "Bip01_L_Forearm", (-80, 6, 0), [box((-8, 0, 0), (8, 2, 8), pale)]),
        Node("Bip01_R_Hand", "Bip01_R_Forearm", (80, 6, 0), [box((8, 0, 0), (8, 2, 8), pale)]),
        Node("ground", None, (0, 30, 0)),
    ]


def spirit_clip(name, ms):
    t = {}
    if (name, ms) == SPIRIT_STRIKE:
        # Out of the ground, the wings beat twice towards the foes, back into the ground.
        t["Bip01"] = [(0, (0, 0, -140)), (0.2 * ms, (0, 0, 60)), (0.8 * ms, (0, 0, 60)), (ms, (0, 0, -160))]
        t["Bip01_L_Forearm"] = keys(ms, [(0, 0), (0.3, 40), (0.45, -35), (0.52, 40), (0.6, -35), (0.8, 0), (1, 0)], Y)
        t["Bip01_R_Forearm"] = keys(ms, [(0, 0), (0.3, -40), (0.45, 35), (0.52, -40), (0.6, 35), (0.8, 0), (1, 0)], Y)
        t["Bip01_Spine1"] = keys(ms, [(0, 0), (0.3, 15), (0.45, -20), (0.6, -20), (1, 0)], X)
    else:
        t["Bip01_L_Forearm"] = wave(ms, 20, Y)
        t["Bip01_R_Forearm"] = wave(ms, -20, Y)
        t["Bip01"] = [(0, (0, 0, 60)), (ms / 2, (0, 0, 70)), (ms, (0, 0, 60))]
    return t


def spirit_character(kvmodel, asset, work):
    folder = os.path.join(asset, "data", "3d", "char")
    plain = ("ground",)
    nodes = spirit()
    table = [("battle_idle", 1200), ("idle", 1200), SPIRIT_STRIKE]
    clips = [(name, ms, spirit_clip(name, ms)) for name, ms in table]
    events = {SPIRIT_STRIKE[0]: [(int(SPIRIT_STRIKE[1] * f), "hit") for f in SPIRIT_HITS]}
    build(kvmodel, work, os.path.join(folder, "agir.bdae"),
          document(nodes, clips[:1], skinned=True, plain=plain), skinned=True)
    build(kvmodel, work, os.path.join(folder, "agir_ani.bdae"),
          document(nodes, clips, skinned=True, plain=plain), events, skinned=True)


def character(kvmodel, asset, work, key, nodes, clip_of):
    folder = os.path.join(asset, "data", "3d", "char")
    plain = ("ground",)

    def clips(table):
        return [(name, ms, clip_of(name, ms)) for name, ms in table]

    build(kvmodel, work, os.path.join(folder, key + ".bdae"),
          document(nodes, clips([("normal_idle", 1200)]), skinned=True, plain=plain), skinned=True)
    build(kvmodel, work, os.path.join(folder, key + "_field_ani.bdae"),
          document(nodes, clips(FIELD_CLIPS), skinned=True, plain=plain), skinned=True)
    build(kvmodel, work, os.path.join(folder, key + "_ani.bdae"),
          document(nodes, clips(BATTLE_CLIPS), skinned=True, plain=plain), hit_events(BATTLE_CLIPS), skinned=True)


def turn_clip(name, ms, node, axis=Z, steps=4):
    return (name, ms, {node: [(ms * k / steps, quat(axis, 360.0 * k / steps)) for k in range(steps + 1)]})


def effects(kvmodel, asset, work):
    folder = os.path.join(asset, "data", "3d", "effect")
    black = (0.05, 0.05, 0.05, 0.6)
    yellow = (1.0, 0.9, 0.2, 1.0)
    cyan = (0.3, 0.95, 1.0, 1.0)
    # One flat dark round patch under a character, its edge fading out.
    shadow = [Node("shadow", None, (0, 0, 1), [disc((0, 0, 0), 38, black)])]
    build(kvmodel, work, os.path.join(folder, "shadow.bdae"), document(shadow))

    def ring(name, half, width, colour, z=1.0):
        return [Node(name, None, (0, 0, z), [box((0, half, 0), (half, width, 1), colour), box((0, -half, 0), (half, width, 1), colour),
                                             box((half, 0, 0), (width, half, 1), colour), box((-half, 0, 0), (width, half, 1), colour)])]

    build(kvmodel, work, os.path.join(folder, "select_mark_floor.bdae"),
          document(ring("select_mark", 45, 4, yellow), [turn_clip("idle", 2000, "select_mark")]))
    build(kvmodel, work, os.path.join(folder, "button_glow.bdae"),
          document(ring("glow", 40, 5, cyan, 3.0), [turn_clip("idle", 3000, "glow")]))
    # The guide arrow: a flat arrow lying on the ground along its +x, which the game turns
    # towards the goal; its origin is on the ground just clear of the walker's feet, and it
    # reaches about half his height from there. Its head is wider than his legs, so that seen
    # from behind him its barbs show on both sides of them; it nudges a little that way.
    head = [box((65 + 10 * k, 0, 0), (5, 40 - 10 * k, 4), yellow) for k in range(4)]
    arrow = [Node("arrow", None, (0, 0, 6), [box((30, 0, 0), (30, 8, 4), yellow)] + head)]
    build(kvmodel, work, os.path.join(folder, "waypoint.bdae"),
          document(arrow, [("idle", 1000, {"arrow": [(0, (0, 0, 6)), (500, (10, 0, 6)), (1000, (0, 0, 6))]})]))
    # Hit sparks: a star of crossed bars that spins and rises once.
    # The mark above the chosen target: a small turning block pointing down.
    upper = [Node("select_mark", None, (0, 0, 220), [box((0, 0, 12), (10, 10, 12), yellow), box((0, 0, -4), (5, 5, 4), yellow)])]
    build(kvmodel, work, os.path.join(folder, "select_mark_upper.bdae"),
          document(upper, [turn_clip("idle", 1500, "select_mark")]))
    for key, colour in (("hit_spark", (1.0, 1.0, 0.6, 1.0)), ("hit_crash", (1.0, 0.55, 0.15, 1.0)),
                        ("critical_hit_crash01", (1.0, 0.2, 0.1, 1.0))):
        star = [Node("spark", None, (0, 0, 0), [box((0, 0, 0), (30, 3, 3), colour), box((0, 0, 0), (3, 30, 3), colour),
                                               box((0, 0, 0), (3, 3, 30), colour), box((0, 0, 0), (8, 8, 8), (1, 1, 1, 1))])]
        clip = ("fx", 300, {"spark": [(0, (0, 0, 0)), (300, (0, 0, 40))]})
        build(kvmodel, work, os.path.join(folder, key + ".bdae"), document(star, [clip]))


def material_record(key, colour):
    rgba = " ".join("%g" % c for c in colour)
    return ('<SMaterial id="%s" effectFile="DefaultEffects.bdae" effectUrl="#Unlit Non Textured Blend Material Color" '
            'effect="-1"><parameters><SParam name="DiffuseColor" valueKind="16"><elementCount><blob type="u32">1</blob>'
            '</elementCount><value><blob type="f32">%s</blob></value></SParam></parameters></SMaterial>' % (key, rgba))


def emitter_node(name, at, kind, emitter, material, forces, rotation="0 0 0 1"):
    """A node holding one emitter instance (kind 9 the first family, 10 PNPS) bound to its
    material and to the force nodes it names."""
    names = "".join('<SText value="%s"/>' % f for f in forces)
    return ('<SNode id="%s" name="%s" scopeId="%s" translation="%g %g %g" rotation="%s" scale="1 1 1" visible="1">'
            '<instances><SInstanceEntry kind="%d"><instance><SInstanceEmitter url="#%s"><materialBindings>'
            '<SInstanceMaterial material="%d"/></materialBindings><parameters>%s</parameters></SInstanceEmitter>'
            '</instance></SInstanceEntry></instances></SNode>' % (name, name, name, at[0], at[1], at[2], rotation, kind,
                                                                  emitter, material, names))


def force_node(name, at, force, rotation="0 0 0 1"):
    return ('<SNode id="%s" name="%s" scopeId="%s" translation="%g %g %g" rotation="%s" scale="1 1 1" visible="1">'
            '<instances><SInstanceEntry kind="12"><instance><SInstanceUrl url="#%s"/></instance></SInstanceEntry>'
            '</instances></SNode>' % (name, name, name, at[0], at[1], at[2], rotation, force))


# Force nodes push along their +z: these turns make gravity pull down and the wind blow along +x.
DOWN = "1 0 0 0"
SIDEWAYS = "0 0.7071068 0 0.7071068"


def with_particles(materials, emitters, pnps, forces, nodes):
    """An edit of the text form that adds particle materials, emitter and force records and
    their nodes to a model the importer wrote."""
    def edit(text):
        first = text.count("<SMaterial ")
        records = "".join(material_record(key, colour) for key, colour in materials)
        text = text.replace("</materials>", records + "</materials>", 1)
        blocks = ""
        if emitters:
            blocks += "<emitters>%s</emitters>" % "".join(emitters)
        if pnps:
            blocks += "<pnpsEmitters>%s</pnpsEmitters>" % "".join(pnps)
        if forces:
            blocks += "<forces>%s</forces>" % "".join(forces)
        text = text.replace("</materials>", "</materials>" + blocks, 1)
        return text.replace("</nodes>", "".join(n(first) for n in nodes) + "</nodes>", 1)
    return edit


def first_family(key, size, rate, most, life, grain, speed, spread):
    """A first-family emitter: a box of size, rate births a second, at most most alive."""
    return ('<SEmitter id="%s" emitterType="0" maxParticles="%d" birthRate="%g" life="%g" lifeVariation="%g" '
            'targetSize="%g" sizeVariation="%g" speed="%g" speedVariation="%g"><domain><blob type="f32">%g %g %g</blob>'
            '</domain><direction><blob type="f32">0 0 1</blob></direction><shape><SEmitterShape wordValue="3"/>'
            '</shape></SEmitter>' % (key, most, rate, life, life * 0.3, grain, grain * 0.3, speed, spread,
                                     size[0], size[1], size[2]))


def pnps_family(key, size, rate, most, life, grain, speed):
    """A PNPS emitter of camera-facing billboards rising from a box."""
    return ('<SPNPSEmitter id="%s" emitterType="0" birthRate="%g" maxParticles="%d" life="%g" lifeVariation="%g" '
            'targetSize="%g" sizeVariation="%g" sizeScale="1" speed="%g" speedVariation="%g" speedScale="1" '
            'direction="0 0 1" directionVariation="0.3 0.3 0" renderKind="0"><domain><blob type="f32">%g %g %g</blob>'
            '</domain><orientation><blob type="x32">0 0 0 0 0 0 0 0</blob></orientation></SPNPSEmitter>'
            % (key, rate, most, life, life * 0.3, grain, grain * 0.3, speed, speed * 0.3, size[0], size[1], size[2]))


def force(key, kind, values):
    return '<SForce id="%s" kind="%d"><params><blob type="f32">%s</blob></params></SForce>' % (
        key, kind, " ".join("%g" % v for v in values))


def particle_effects(kvmodel, asset, work):
    """The effects with particles: the gust of the spirit Agir's entry (pale sparks of the
    first family thrown up, pulled down by gravity and bounced off the ground by a deflector,
    and PNPS puffs that a wind blows aside) and the sparks of a hit (first-family sparks under
    gravity, and a PNPS flash)."""
    folder = os.path.join(asset, "data", "3d", "effect")
    pale = (0.8, 0.95, 1.0, 1.0)
    core = [Node("gust", None, (0, 0, 0), [box((0, 0, 20), (30, 30, 20), (0.6, 0.85, 1.0, 0.5))])]
    clip = ("fx", 2400, {"gust": [(0, (0, 0, 0)), (1200, (0, 0, 120)), (2400, (0, 0, 0))]})
    gust = with_particles(
        [("gust_spark", pale), ("gust_puff", (0.7, 0.8, 1.0, 0.7))],
        [first_family("gust_sparks", (80, 80, 20), 60, 90, 1.4, 9, 420, 150)],
        [pnps_family("gust_puffs", (120, 120, 30), 18, 40, 2.0, 40, 70)],
        [force("gust_gravity", 0, (0.45, 0, 0)), force("gust_wind", 1, (0.12, 0, 0, 0.3, 1, 1)),
         force("gust_floor", 2, (0.6, 0.1, 0, 0.1, 0, 800, 800))],
        [lambda m: force_node("gust_gravity_node", (0, 0, 0), "gust_gravity", DOWN),
         lambda m: force_node("gust_wind_node", (0, 0, 60), "gust_wind", SIDEWAYS),
         lambda m: force_node("gust_floor_node", (0, 0, 2), "gust_floor"),
         lambda m: emitter_node("gust_spark_node", (0, 0, 20), 9, "gust_sparks", m, ["gust_gravity_node",
                                                                                    "gust_floor_node"]),
         lambda m: emitter_node("gust_puff_node", (0, 0, 40), 10, "gust_puffs", m + 1, ["gust_wind_node"])])
    build(kvmodel, work, os.path.join(folder, "agir_gust.bdae"), document(core, [clip]), edit=gust)
    ember = (1.0, 0.7, 0.25, 1.0)
    flash = [Node("flash", None, (0, 0, 0), [box((0, 0, 0), (6, 6, 6), (1, 1, 0.8, 1))])]
    clip = ("fx", 700, {"flash": [(0, (0, 0, 0)), (700, (0, 0, 30))]})
    sparks = with_particles(
        [("hit_ember", ember), ("hit_glow", (1.0, 0.95, 0.7, 0.8))],
        [first_family("hit_embers", (30, 30, 30), 120, 30, 0.6, 6, 260, 120)],
        [pnps_family("hit_glows", (20, 20, 20), 30, 10, 0.4, 24, 40)],
        [force("hit_gravity", 0, (0.6, 0, 0))],
        [lambda m: force_node("hit_gravity_node", (0, 0, 0), "hit_gravity", DOWN),
         lambda m: emitter_node("hit_ember_node", (0, 0, 0), 9, "hit_embers", m, ["hit_gravity_node"]),
         lambda m: emitter_node("hit_glow_node", (0, 0, 0), 10, "hit_glows", m + 1, [])])
    build(kvmodel, work, os.path.join(folder, "hit_sparks.bdae"), document(flash, [clip]), edit=sparks)


def weapons(kvmodel, asset, work):
    folder = os.path.join(asset, "data", "3d", "weapon")
    steel = (0.85, 0.88, 0.92, 1.0)
    gold = (0.9, 0.75, 0.2, 1.0)
    wood = (0.5, 0.32, 0.15, 1.0)
    blade = [box((0, 0, -24), (2, 2, 5), wood), box((0, 0, -29), (8, 2.5, 1.5), gold), box((0, 0, -55), (3, 1, 25), steel)]
    # Drawn: in the right fist (the node at the grip), the blade out of the fist's bottom, its
    # edge and guard turned forward, off his hip.
    sword = [Node("short_sword", None, (0, 0, 0), blade, rotation=quat(Z, 90))]
    build(kvmodel, work, os.path.join(folder, "short_sword.bdae"), document(sword))
    # Sheathed: under the chest's bone, slung across the back (+y, behind the chest's box of half
    # depth 10), the hilt over the right shoulder and the point at the left hip, clear of the
    # body and of the legs.
    sword = [Node("short_sword", None, (12, 13, 56), blade, rotation=quat(Y, 15))]
    build(kvmodel, work, os.path.join(folder, "short_sword_back.bdae"), document(sword))
    # The oak mace, held in the fist (the node at the grip): a short haft out of the fist's
    # bottom, where the sword's blade comes out, and a heavy iron head with flanges.
    iron = (0.35, 0.36, 0.4, 1.0)
    mace = [Node("oak_staff", None, (0, 0, 0), [box((0, 0, -11), (1.8, 1.8, 17), wood),
                                               box((0, 0, -35), (5.5, 5.5, 7), iron), box((0, 0, -35), (2, 7.5, 5), iron),
                                               box((0, 0, -35), (6.5, 2, 5), iron)])]
    build(kvmodel, work, os.path.join(folder, "oak_staff.bdae"), document(mace))


def objects(kvmodel, asset, work):
    folder = os.path.join(asset, "data", "3d", "object")
    wood = (0.55, 0.33, 0.12, 1.0)
    band = (0.9, 0.75, 0.2, 1.0)
    # The chest is hollow and dark inside, below its rim (24 high): opened, it shows its inside, not
    # a top like its lid's.
    inside = (0.16, 0.09, 0.05, 1.0)
    walls = [box((0, 0, 2), (28, 18, 2), wood), box((0, -16.5, 13), (28, 1.5, 11), wood),
             box((0, 16.5, 13), (28, 1.5, 11), wood), box((-26.5, 0, 13), (1.5, 15, 11), wood),
             box((26.5, 0, 13), (1.5, 15, 11), wood)]
    lining = [box((0, 0, 9), (25, 15, 5), inside), box((0, -14.75, 18.75), (25, 0.25, 4.75), inside),
              box((0, 14.75, 18.75), (25, 0.25, 4.75), inside), box((-24.75, 0, 18.75), (0.25, 14.5, 4.75), inside),
              box((24.75, 0, 18.75), (0.25, 14.5, 4.75), inside)]
    nodes = [Node("chest", None, (0, 0, 0), walls + lining + [box((0, -18.5, 12), (4, 1, 5), band)]),
             # The band stands off the lid's underside, which a dark lining covers a little below
             # it: opened, the lid stood up shows the inside's dark, not wood and gold as a shut lid.
             Node("lid", "chest", (0, 18, 24), [box((0, -18, 4), (29, 19, 4), wood), box((0, -18, 5), (30, 4, 4), band),
                                               box((0, -18, -0.5), (24, 14, 0.5), inside)])]
    clips = [("idle", 1000, {"lid": [(0, quat(X, 0)), (1000, quat(X, 0))]}),
             ("open", 800, {"lid": [(0, quat(X, 0)), (800, quat(X, -105))]})]
    out = os.path.join(folder, "treasurebox.bdae")
    build(kvmodel, work, out, document(nodes, clips))
    shutil.copyfile(out, os.path.join(folder, "treasurebox_ani.bdae"))
    # The ridge's lever: a stone block and a handle that "pull" swings from south-east to
    # north-west, across the view of one who comes up to it from the doorway (south-west of it),
    # and half across from due south or west.
    stone = (0.6, 0.58, 0.55, 1.0)
    iron = (0.2, 0.2, 0.22, 1.0)
    red = (0.85, 0.15, 0.1, 1.0)
    # Its rest pose is idle's: the level shows the lever so until a clip plays.
    swing = (math.sqrt(0.5), math.sqrt(0.5), 0.0)
    lever = [Node("lever_base", None, (0, 0, 0), [box((0, 0, 15), (25, 25, 15), stone)]),
             Node("handle", "lever_base", (0, 0, 30), [box((0, 0, 30), (3, 3, 30), iron), box((0, 0, 62), (7, 7, 7), red)],
                  rotation=quat(swing, 45))]
    clips = [("idle", 1000, {"handle": [(0, quat(swing, 45)), (1000, quat(swing, 45))]}),
             ("pull", 900, {"handle": [(0, quat(swing, 45)), (900, quat(swing, -45))]})]
    build(kvmodel, work, os.path.join(folder, "ridge_lever.bdae"), document(lever, clips))
    # The bars of the ridge's gate, which "open" lowers into the floor.
    bars = [Node("gate_frame", None, (0, 0, 0)),
            Node("bars", "gate_frame", (0, 0, 0), [box((x, 0, 160), (12, 12, 160), iron) for x in range(-130, 150, 45)] +
                 [box((0, 0, 305), (150, 14, 15), iron)])]
    clips = [("idle", 1000, {"bars": [(0, (0, 0, 0)), (1000, (0, 0, 0))]}),
             ("open", 1200, {"bars": [(0, (0, 0, 0)), (1200, (0, 0, -330))]})]
    build(kvmodel, work, os.path.join(folder, "ridge_gate.bdae"), document(bars, clips))


def battle_camera(kvmodel, asset, work):
    """The battle camera's clips, relative to the fighter (who faces -y): "cam_<state clip>"."""
    turn = quat(X, 90.0)
    nodes = [Node("Root_Camera", None, (0, 0, 0)), Node("PlayerCamera_Default", "Root_Camera", (0, -450, 160), rotation=turn)]

    def path(points, ms):
        step = ms / (len(points) - 1)
        return [(k * step, p) for k, p in enumerate(points)]

    clips = [("cam_attack", 1000, {"PlayerCamera_Default": path([(180, -420, 170), (0, -360, 140), (-160, -330, 150)], 1000)}),
             ("cam_win", 1500, {"PlayerCamera_Default": path([(0, -320, 120), (60, -280, 170)], 1500)}),
             ("cam_cast", 1000, {"PlayerCamera_Default": path([(-120, -380, 200), (0, -420, 240)], 1000)}),
             ("cam_steal", 900, {"PlayerCamera_Default": path([(140, -300, 120), (60, -260, 110)], 900)}),
             ("cam_summon", 1400, {"PlayerCamera_Default": path([(0, -400, 150), (0, -520, 320)], 1400)}),
             ("cam_summon_strike", 2400,
              {"PlayerCamera_Default": path([(-200, -560, 260), (0, -640, 300), (200, -560, 260)], 2400)}),
             ("cam_hex", 1000, {"PlayerCamera_Default": path([(-160, -340, 160), (-100, -300, 130)], 1000)}),
             ("cam_rite", 1400, {"PlayerCamera_Default": path([(-260, -520, 260), (0, -620, 340), (260, -520, 260)], 1400)}),
             ("cam_bond", 1000, {"PlayerCamera_Default": path([(160, -380, 180), (0, -420, 200), (-160, -380, 180)], 1000)})]
    doc = document(nodes, clips, camera=True)
    build(kvmodel, work, os.path.join(asset, "data", "3d", "etc", "pc_zadozod_cam.bdae"), doc)


def main():
    kvmodel, asset, work = sys.argv[1], sys.argv[2], sys.argv[3]
    character(kvmodel, asset, work, "zadozod", humanoid((0.2, 0.35, 0.8, 1), (0.25, 0.2, 0.15, 1), (0.55, 0.3, 0.1, 1)),
              human_clip)
    character(kvmodel, asset, work, "lysty", humanoid((0.8, 0.2, 0.35, 1), (0.95, 0.95, 0.9, 1), (0.95, 0.85, 0.4, 1), 0.94),
              lambda name, ms: human_clip(name, ms, 0.94))
    character(kvmodel, asset, work, "taric", humanoid((0.25, 0.55, 0.5, 1), (0.4, 0.3, 0.2, 1), (0.12, 0.1, 0.1, 1), 0.97),
              lambda name, ms: human_clip(name, ms, 0.97))
    character(kvmodel, asset, work, "villager", humanoid((0.35, 0.55, 0.25, 1), (0.45, 0.35, 0.25, 1), (0.6, 0.6, 0.6, 1)),
              human_clip)
    # Mira: a woman of the village, in a plum dress, her auburn hair down.
    character(kvmodel, asset, work, "villager_mira",
              woman_villager((0.62, 0.3, 0.5, 1), (0.45, 0.22, 0.38, 1), (0.6, 0.27, 0.12, 1), 0.93),
              lambda name, ms: human_clip(name, ms, 0.93))
    character(kvmodel, asset, work, "wolf", wolf(), wolf_clip)
    character(kvmodel, asset, work, "boar", boar(), lambda name, ms: wolf_clip(name, ms, 50, 22))
    spirit_character(kvmodel, asset, work)
    weapons(kvmodel, asset, work)
    objects(kvmodel, asset, work)
    effects(kvmodel, asset, work)
    particle_effects(kvmodel, asset, work)
    battle_camera(kvmodel, asset, work)


if __name__ == "__main__":
    main()
