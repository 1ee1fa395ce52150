#!/usr/bin/python3
"""Builds the mount's and the race's models into the asset folder with kvmodel: Zadozod riding
the Zavera (a big running bird) as one skinned model with its field clips, the race's start
gate, goal arch and flag, and the burst shown where a flag is taken.

  data/3d/char/zadozod_zavera.bdae            the rider on the bird (faces -y, about 430 tall)
  data/3d/char/zadozod_zavera_ani.bdae        its field clips: normal_idle, idle, talk, move,
  data/3d/char/zadozod_zavera_field_ani.bdae  walk, run, dash; the running clips carry the
                                              footfall events "sn_zavera_run_step"
  data/3d/object/race_start_gate.bdae         the start gate, its banner waving ("idle")
  data/3d/object/race_goal_gate.bdae          the goal arch, its pennants turning ("idle")
  data/3d/object/race_flag.bdae               a tall pole with a banner ("idle")
  data/3d/object/race_flag_N.bdae             the same with its number N (1 to 5) on the banner
  data/3d/effect/race_flag_burst.bdae         a spinning star that rises once ("fx")

Usage: mount_models.py KVMODEL ASSET_DIR WORK_DIR
"""
import math
import os
import shutil
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from kvshapes import Node, X, Y, Z, box, build, document, quat  # noqa: E402

PLUMAGE = (0.9, 0.55, 0.15, 1.0)
BREAST = (0.98, 0.85, 0.55, 1.0)
WING = (0.75, 0.3, 0.1, 1.0)
BEAK = (1.0, 0.85, 0.1, 1.0)
LEG = (0.85, 0.7, 0.2, 1.0)
EYE = (0.1, 0.08, 0.05, 1.0)
SKIN = (0.95, 0.78, 0.62, 1.0)
TUNIC = (0.2, 0.35, 0.8, 1.0)
BOOTS = (0.25, 0.2, 0.15, 1.0)
HAIR = (0.55, 0.3, 0.1, 1.0)
REIN = (0.35, 0.2, 0.1, 1.0)

# Field clips of the mounted hero: what the field and the race play (the running ones with the
# bird's footfalls at each half of the stride).
CLIPS = [("normal_idle", 1400), ("idle", 1400), ("talk", 1400), ("move", 700), ("walk", 900), ("run", 500),
         ("dash", 500)]
RUNNING = ("move", "walk", "run", "dash")
STEP_EVENT = "sn_zavera_run_step"


def rider_on_bird():
    """The bird's bones and the rider's on its back; the weapon hangs on the rider's right hand.
    Beak, wings and tail keep within the ridden body's radius (200 round its middle, the riding
    code's), swaying neck and tail too: what the bird's body stops at, its drawn body does not
    reach into. The rider sits on its back, behind the neck and on the back's top, his legs
    either side of it; its head stands above his: seen from behind, his head shows below it on
    the bird's back, not in it; and its crest, swaying, stays below the start gate's beam (438
    above the ground, content/levels/demo_field.py)."""
    return [
        Node("Bip01", None, (0, 0, 200), [box((0, 0, 0), (70, 105, 60), PLUMAGE), box((0, -60, -20), (55, 50, 40), BREAST)]),
        Node("Bip01_Spine", "Bip01", (0, 0, 0)),
        Node("bird_neck", "Bip01", (0, -65, 35), [box((0, -15, 70), (24, 24, 75), PLUMAGE)]),
        Node("bird_head", "bird_neck", (0, -25, 150),
             [box((0, -10, 0), (30, 38, 28), PLUMAGE), box((0, -55, -6), (10, 18, 8), BEAK),
              box((-24, -28, 10), (4, 6, 6), EYE), box((24, -28, 10), (4, 6, 6), EYE),
              box((0, 10, 30), (6, 22, 5), WING)]),
        Node("bird_l_wing", "Bip01", (-70, 0, 25), [box((-45, 15, 0), (45, 70, 8), WING)]),
        Node("bird_r_wing", "Bip01", (70, 0, 25), [box((45, 15, 0), (45, 70, 8), WING)]),
        Node("bird_tail", "Bip01", (0, 105, 25), [box((0, 38, 15), (45, 42, 6), WING), box((0, 50, 30), (25, 28, 5), BREAST)]),
        Node("bird_l_leg", "Bip01", (-35, 10, -55), [box((0, 0, -60), (10, 10, 65), LEG), box((0, -16, -127), (18, 30, 6), LEG)]),
        Node("bird_r_leg", "Bip01", (35, 10, -55), [box((0, 0, -60), (10, 10, 65), LEG), box((0, -16, -127), (18, 30, 6), LEG)]),
        Node("Bip01_Spine1", "Bip01", (0, 45, 45), [box((0, 0, 38), (26, 16, 38), TUNIC)]),
        Node("Bip01_Head", "Bip01_Spine1", (0, 0, 78),
             [box((0, 0, 18), (15, 15, 18), SKIN), box((0, -15, 22), (10, 1.5, 3), EYE), box((0, 2, 36), (17, 17, 4), HAIR),
              box((0, 12, 22), (17, 4, 14), HAIR)]),
        Node("Bip01_L_Forearm", "Bip01_Spine1", (-30, 0, 62), [box((0, -22, -10), (7, 26, 7), TUNIC)]),
        Node("Bip01_L_Hand", "Bip01_L_Forearm", (0, -48, -12), [box((0, 0, 0), (6, 6, 6), SKIN), box((0, -40, -20), (2, 40, 2), REIN)]),
        Node("Bip01_R_Forearm", "Bip01_Spine1", (30, 0, 62), [box((0, -22, -10), (7, 26, 7), TUNIC)]),
        Node("Bip01_R_Hand", "Bip01_R_Forearm", (0, -48, -12), [box((0, 0, 0), (6, 6, 6), SKIN)]),
        Node("Bone05", "Bip01_Spine1", (0, 18, 40)),
        Node("rider_l_leg", "Bip01", (-66, 45, 65), [box((0, -12, -28), (10, 24, 30), TUNIC), box((0, -20, -62), (9, 16, 8), BOOTS)]),
        Node("rider_r_leg", "Bip01", (66, 45, 65), [box((0, -12, -28), (10, 24, 30), TUNIC), box((0, -20, -62), (9, 16, 8), BOOTS)]),
        Node("ground", None, (0, 30, 0)),
    ]


def swing(ms, amplitude, axis, phase=0.0, steps=4):
    return [(ms * k / steps, quat(axis, amplitude * math.sin(2 * math.pi * k / steps + phase))) for k in range(steps + 1)]


def clip_tracks(name, ms):
    t = {}
    if name in RUNNING:
        stride = 55 if name in ("run", "dash") else 35
        t["bird_l_leg"] = swing(ms, stride, X)
        t["bird_r_leg"] = swing(ms, -stride, X)
        t["bird_neck"] = swing(ms, 10, X, steps=8)
        t["bird_l_wing"] = swing(ms, 12, Y, steps=8)
        t["bird_r_wing"] = swing(ms, -12, Y, steps=8)
        t["bird_tail"] = swing(ms, 8, X)
        t["Bip01_Spine1"] = swing(ms, 5, X, steps=8)
        t["Bip01_R_Forearm"] = swing(ms, -8, X, steps=8)
        t["Bip01_L_Forearm"] = swing(ms, 8, X, steps=8)
    else:
        t["bird_neck"] = swing(ms, 6, X)
        t["bird_head"] = swing(ms, 12, Z, steps=8) if name == "talk" else swing(ms, 5, Z)
        t["bird_tail"] = swing(ms, 10, Z)
        t["Bip01_Spine1"] = swing(ms, 2, Y)
        t["Bip01_Head"] = swing(ms, 8, X, steps=8) if name == "talk" else swing(ms, 3, Z)
    return t


def step_events():
    """The footfalls of the running clips: one at each half of the stride."""
    return {name: [(int(ms * f), STEP_EVENT) for f in (0.25, 0.75)] for name, ms in CLIPS if name in RUNNING}


def mounted(kvmodel, asset, work):
    folder = os.path.join(asset, "data", "3d", "char")
    nodes = rider_on_bird()
    plain = ("ground",)
    clips = [(name, ms, clip_tracks(name, ms)) for name, ms in CLIPS]
    build(kvmodel, work, os.path.join(folder, "zadozod_zavera.bdae"),
          document(nodes, clips[:1], skinned=True, plain=plain), skinned=True)
    animation = os.path.join(folder, "zadozod_zavera_ani.bdae")
    build(kvmodel, work, animation, document(nodes, clips, skinned=True, plain=plain), step_events(), skinned=True)
    # The clips are the field's: the file is also known by the field clips' name.
    shutil.copyfile(animation, os.path.join(folder, "zadozod_zavera_field_ani.bdae"))


def turning(ms, node, axis=Z, steps=4):
    return {node: [(ms * k / steps, quat(axis, 360.0 * k / steps)) for k in range(steps + 1)]}


# How far ahead of the race's start its gate stands: beyond the ridden bird's body (200 either
# side of its middle).
START_GATE_AHEAD = 320


def course(kvmodel, asset, work):
    folder = os.path.join(asset, "data", "3d", "object")
    wood = (0.5, 0.32, 0.15, 1.0)
    white = (0.97, 0.97, 0.95, 1.0)
    black = (0.1, 0.1, 0.12, 1.0)
    red = (0.9, 0.15, 0.1, 1.0)
    gold = (1.0, 0.8, 0.15, 1.0)
    green = (0.2, 0.75, 0.3, 1.0)
    # The start gate: two posts across the course (x) and a chequered banner between them, a
    # little ahead (+y, the way the courses start) of the start, where the bird waits clear of it.
    ahead = START_GATE_AHEAD
    chequer = [box((x, 0, 0), (25, 3, 25), white if (k % 2 == 0) else black) for k, x in enumerate(range(-225, 250, 50))]
    chequer += [box((x, 0, -50), (25, 3, 25), black if (k % 2 == 0) else white) for k, x in enumerate(range(-225, 250, 50))]
    gate = [Node("gate", None, (0, ahead, 0), [box((-270, 0, 200), (14, 14, 200), wood),
                                               box((270, 0, 200), (14, 14, 200), wood)]),
            Node("banner", "gate", (0, 0, 360), chequer)]
    clips = [("idle", 1600, {"banner": swing(1600, 4, X)})]
    build(kvmodel, work, os.path.join(folder, "race_start_gate.bdae"), document(gate, clips))
    # The goal: a golden arch with two pennants turning on its top. Each post and the beam is a
    # node (a mesh, a box) of its own: the race's camera hides only the one that crowds the rider,
    # while the holder's box spans the opening he rides through.
    arch = [Node("arch", None, (0, 0, 0)),
            Node("post_l", "arch", (-280, 0, 0), [box((0, 0, 210), (18, 18, 210), gold)]),
            Node("post_r", "arch", (280, 0, 0), [box((0, 0, 210), (18, 18, 210), gold)]),
            Node("beam", "arch", (0, 0, 430), [box((0, 0, 0), (300, 20, 20), gold), box((0, 0, -40), (262, 4, 18), red)]),
            Node("pennant_l", "beam", (-200, 0, 20), [box((0, 0, 40), (3, 3, 40), wood), box((25, 0, 65), (25, 2, 14), green)]),
            Node("pennant_r", "beam", (200, 0, 20), [box((0, 0, 40), (3, 3, 40), wood), box((25, 0, 65), (25, 2, 14), green)])]
    clips = [("idle", 2000, dict(turning(2000, "pennant_l"), **turning(2000, "pennant_r")))]
    build(kvmodel, work, os.path.join(folder, "race_goal_gate.bdae"), document(arch, clips))
    # A flag: a white pole taller than the rider with a red banner and a gold knob, seen from afar;
    # the plain one has a white diamond on its banner, the numbered ones their white number.
    def flag(marks):
        return [Node("pole", None, (0, 0, 0), [box((0, 0, 180), (5, 5, 180), white), box((0, 0, 368), (12, 12, 12), gold)]),
                Node("banner", "pole", (0, 0, 330), [box((0, -45, -10), (3, 45, 28), red)])] + marks
    clips = [("idle", 1200, {"banner": swing(1200, 25, Z)})]
    build(kvmodel, work, os.path.join(folder, "race_flag.bdae"),
          document(flag([Node("mark", "banner", (0, 0, 0), [box((0, -45, -10), (3.5, 12, 8), white)])]), clips))
    for number in range(1, FLAG_NUMBERS + 1):
        build(kvmodel, work, os.path.join(folder, "race_flag_%d.bdae" % number), document(flag(digit(number, white)), clips))


# The flags that carry their number on the banner: race_flag_1 .. race_flag_5.
FLAG_NUMBERS = 5
# The segments of the digits (a top, b upper right, c lower right, d bottom, e lower left,
# f upper left, g middle).
SEGMENTS = {1: "bc", 2: "abged", 3: "abgcd", 4: "fgbc", 5: "afgcd"}


def digit(number, colour):
    """The digit's segments on the banner (its middle 45 out along -y, 10 down), on both faces,
    each read the right way round from its own side (seen from +x, right is +y): a node a
    segment, "number_N_" and the segment's letter, under the banner."""
    w, h, s = 12.0, 20.0, 3.0
    parts = {"a": (0, h - s, w, s), "d": (0, -h + s, w, s), "g": (0, 0, w, s), "b": (w - s, h / 2, s, h / 2),
             "c": (w - s, -h / 2, s, h / 2), "f": (-w + s, h / 2, s, h / 2), "e": (-w + s, -h / 2, s, h / 2)}
    out = []
    for side, face in ((1, "x"), (-1, "back")):
        for name in SEGMENTS[number]:
            u, v, hu, hv = parts[name]
            out.append(Node("number_%d_%s_%s" % (number, face, name), "banner", (0, 0, 0),
                            [box((side * 3.25, -45 + side * u, -10 + v), (0.5, hu, hv), colour)]))
    return out


def burst(kvmodel, asset, work):
    folder = os.path.join(asset, "data", "3d", "effect")
    gold = (1.0, 0.85, 0.2, 1.0)
    star = [Node("burst", None, (0, 0, 150), [box((0, 0, 0), (60, 6, 6), gold), box((0, 0, 0), (6, 60, 6), gold),
                                              box((0, 0, 0), (6, 6, 60), gold), box((0, 0, 0), (16, 16, 16), (1, 1, 1, 1))])]
    clip = ("fx", 600, {"burst": [(0, (0, 0, 150)), (600, (0, 0, 320))]})
    build(kvmodel, work, os.path.join(folder, "race_flag_burst.bdae"), document(star, [clip]))


def main():
    kvmodel, asset, work = sys.argv[1], sys.argv[2], os.path.join(sys.argv[3], "mount")
    mounted(kvmodel, asset, work)
    course(kvmodel, asset, work)
    burst(kvmodel, asset, work)


if __name__ == "__main__":
    main()
