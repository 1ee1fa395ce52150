#!/usr/bin/python3
"""Writes the text form of the level "demo_field" (kvmodel build turns it into the level model),
z up, the floor's top at z 0, the path running north (+y) from the start to the wolves' clearing:

  scenery         grass, the path, the clearing, trees, the switch post, the save stone,
                  Tobin's stall and the portal's arch (plain coloured boxes)
  ground          the collision floor ("type=bmesh", navigation group 1), 8000 x 8000
  field_edge      a hedge along the floor's four edges ("type=bmesh", navigation group 1): the
                  party cannot walk or ride off the field and fall
  sky             the sky box ("type=skybox"), pale at the horizon, blue above, far grass below
  demo_start      the party's start position, facing north
  mira            a villager to talk to ("type=npc", npctype villager_mira: her own look)
  ap              where the world map's travel brings the party, beside Tobin's stall east
                  of the path near the start (Tobin himself comes from demo_field.lua)
  switch1         a switch beside the path
  save1           a save point
  chest1          a treasure box by the trees holding a potion
  wolf_clearing   the clearing's battle zone, and the wolf "wolf1" ("type=mon") roaming in it
  potal_east      a portal at the east end that brings the party back to the start
  link_ridge      the link to the ridge beyond the clearing's far side, out of the wolf's
                  reach; field_from_ridge is where the party arrives coming back from there
  stall_yard      the paved yard of Tobin's stall, a floor of its own (navigation group 2)
                  where the mount may not be ridden
  camblock_treeN  a hidden box round each tree ("type=camblock"): the field camera's eye keeps
                  out of the crowns and trunks, which the party walks past
  stall_solid     hidden fences round Tobin's counter and its four poles, and chest_solid round
                  the chest, the switch's post and the save stone ("type=bmesh" of no navigation group: they have no top to stand on,
                  and touching them leaves the body's group as it was): the party walks round them
  camblock_stall  a hidden box round the whole stall, awning and all ("type=camblock")
  camblock_arch   a hidden box round the portal's arch, posts and lintel ("type=camblock"): the
                  eye never stands inside it
  tree_solid      hidden fences round the trees' trunks and the race's start gate posts
                  ("type=bmesh" of no navigation group): the party and the bird go round them
  gl_yard         the navigation linker ("type=glink") across the yard's west side, towards the
                  path: the guide arrow leads from the field's floor into the yard and back
  meadow_run      the Zavera race along the field's west side: its start gate ("type=starting",
                  the number of flags), five flags ("type=flag", numbered from 1) and the goal
                  ("type=finish"), all named after the race; a trodden track joins them
  meadow_run_gate the start gate's wooden posts and beam, standing in the field before and
                  after a race

Usage: demo_field.py OUT.xml
"""
import math
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "kit"))
from levelxml import document, fence, geometry, marker, node, sky, tree, write  # noqa: E402

GRASS = (0.35, 0.6, 0.25, 1)
# The far land seen below the horizon beyond the hedge.
FAR_GROUND = (0.25, 0.45, 0.2, 1)
PATH = (0.75, 0.65, 0.45, 1)
CLEARING = (0.55, 0.65, 0.3, 1)
TRUNK = (0.45, 0.3, 0.15, 1)
LEAVES = (0.15, 0.45, 0.15, 1)
STONE = (0.6, 0.6, 0.62, 1)

START = (0, -1200, 0)
NPC = (-300, -600, 0)
SWITCH = (250, -300, 0)
SAVE = (-300, 200, 0)
CHEST = (520, 700, 0)
CLEARING_AT = (0, 1800, 0)
PORTAL = (1500, 0, 0)
LINK_RIDGE = (1600, 2400, 0)
FROM_RIDGE = (1500, 2150, 0)
STALL = (420, -760, 0)
ARRIVAL = (150, -950, 0)
# Tobin's paved yard: centre and half size (the party stands in it to trade).
YARD = ((370, -760), (170, 190))
# Tobin's counter and the awning's poles (scenery()): their half sizes and the poles' offsets, and
# how far west of the stall's middle the counter's middle stands. The counter stands well inside
# the poles: Tobin behind it (x 510, his drawn body from 473 as he turns to look east) keeps a
# hand's width (20) off its top, or he seems to stand in it.
COUNTER_HALF = (27, 110)
COUNTER_X = -3
POLE_HALF = 5
# How far the counter's fence keeps inside its east face, behind which Tobin stands (the yard's
# west part, towards the path, is where the party trades from).
COUNTER_GAP = 5
POLES = [(dx, dy) for dx in (-50, 50) for dy in (-120, 120)]
# The switch post's half size on the floor (its knob, scenery()).
SWITCH_HALF = 14
# The chest's half size on the floor (content/models/make_models.py: its lid overhangs a little).
CHEST_HALF = (31, 21)
# The save stone's slab's half size on the floor.
SAVE_HALF = 60
# The stall's fences stand above the body's middle on foot (160) and mounted (400), so that its
# rounded foot does not slide over them. The chest's is lower, below the follow camera's look
# point on foot (320), whose eye would come in close each time the chest passed behind him.
SOLID_H = 420
CHEST_SOLID_H = 300
# The save stone's is lower still: it stands round a flat slab, and the eye looking past him over
# it is kept out of no more than the slab's edge.
SAVE_SOLID_H = 170
# The linker's half length along the yard's west side.
YARD_LINK = 150
PAVING = (0.62, 0.58, 0.52, 1)
TRACK = (0.62, 0.55, 0.38, 1)
# The meadow run: the start gate facing north, the flags in the order of their numbers, the goal.
# The course swings west, east and west again in wide curves, some 7000 long: each flag lies
# within some 60 degrees of the way the last one was reached from, so that a rider sees the next
# ahead as he takes one. Its rectangle, widened by the way the bird may stray, keeps inside the
# hedge on the west, where a bird can still run out past it and come back.
RACE = "meadow_run"
RACE_START = (-2000, -2300, 0)
RACE_FLAGS = [(-2000, -1200, 0), (-3000, -350, 0), (-2800, 700, 0), (-1600, 1450, 0), (-1550, 2400, 0)]
RACE_GOAL = (-2500, 3000, 0)
# The start gate (start_gate()): how far ahead of the start it stands, its posts' offsets across
# the way and their half sizes, and those of the race's banner posts (content/models/mount_models.py).
START_GATE_AHEAD = 320
GATE_POST, GATE_POST_HALF = 310, 16
GATE_BANNER_POST, GATE_BANNER_POST_HALF = 270, 14

# A tree's trunk's half size on the floor (kit/levelxml.py's tree()).
TRUNK_HALF = 15
TREES = [(-600, -1500), (650, -1400), (-700, -300), (800, -200), (700, 500), (380, 950), (-650, 900), (-450, 1300),
         (600, 1350), (-900, 1900), (900, 2000), (-500, 2400), (500, 2450), (0, 2700), (-1200, 400), (1200, 1000),
         (-1300, -900), (1100, -1100)]


def scenery():
    # The drawn grass reaches as far as the collision floor, and the hedge that ends it shows.
    boxes = [((0, 0, -5), (FLOOR, FLOOR, 5), GRASS)] + hedge(DRAWN_HEDGE_H) + [
             ((0, 200, 0.5), (110, 1700, 0.5), PATH),
             ((750, 0, 0.5), (750, 90, 0.5), PATH),
             ((CLEARING_AT[0], CLEARING_AT[1], 0.8), (600, 500, 0.4), CLEARING)]
    for x, y in TREES:
        boxes += tree(x, y, TRUNK, LEAVES)
    # The switch: a grey post with a red knob.
    sx, sy, _ = SWITCH
    boxes += [((sx, sy, 40), (10, 10, 40), STONE), ((sx, sy, 85), (SWITCH_HALF, SWITCH_HALF, 6), (0.9, 0.15, 0.1, 1))]
    # The save stone: a blue slab and its crystal standing on it.
    vx, vy, _ = SAVE
    boxes += [((vx, vy, 5), (SAVE_HALF, SAVE_HALF, 5), (0.25, 0.35, 0.8, 1)), ((vx, vy, 40), (15, 15, 30), (0.5, 0.9, 1, 1))]
    # The portal's arch.
    px, py, _ = PORTAL
    purple = (0.55, 0.25, 0.75, 1)
    boxes += [((px, py - 100, 120), (20, 20, 120), purple), ((px, py + 100, 120), (20, 20, 120), purple),
              ((px, py, 255), (25, 125, 15), purple), ((px, py, 120), (4, 80, 110), (0.8, 0.6, 1, 1))]
    # Tobin's stall: a counter under a striped awning on four poles.
    tx, ty, _ = STALL
    wood = (0.55, 0.38, 0.2, 1)
    cx, cy = COUNTER_HALF
    kx = tx + COUNTER_X
    boxes += [((kx, ty, 45), (cx, cy, 45), wood), ((kx, ty, 95), (cx + 4, cy + 4, 5), (0.7, 0.5, 0.3, 1))]
    for dx, dy in POLES:
        boxes.append(((tx + dx, ty + dy, 110), (POLE_HALF, POLE_HALF, 110), wood))
    for i, dy in enumerate(range(-120, 120, 40)):
        stripe = (0.85, 0.2, 0.15, 1) if i % 2 == 0 else (0.95, 0.9, 0.8, 1)
        boxes.append(((tx, ty + dy + 20, 222), (60, 20, 4), stripe))
    # The trail up to the ridge and the cairn at its foot.
    lx, ly, _ = LINK_RIDGE
    boxes += [((lx - 50, ly - 600, 0.5), (70, 600, 0.5), PATH), ((lx, ly + 60, 60), (40, 40, 60), STONE),
              ((lx, ly + 60, 135), (20, 20, 15), purple)]
    # The yard's paving, a little above the grass and the path.
    (yx, yy), (hx, hy) = YARD
    boxes.append(((yx, yy, 0.6), (hx, hy, 0.6), PAVING))
    boxes += track()
    return boxes


def track():
    """A trodden strip from the race's gate past each flag to its goal."""
    points = [RACE_START] + RACE_FLAGS + [RACE_GOAL]
    strips = []
    for (ax, ay, _), (bx, by, _) in zip(points, points[1:]):
        steps = max(1, int(math.hypot(bx - ax, by - ay) // 150))
        for k in range(steps):
            x = ax + (bx - ax) * (k + 0.5) / steps
            y = ay + (by - ay) * (k + 0.5) / steps
            strips.append(((x, y, 0.4), (60, 60, 0.4), TRACK))
    return strips


def start_gate():
    """The race's start gate as it stands before and after a race: two posts and a beam across the
    way north, framing the banner the race hangs there (content/models/mount_models.py: 320 ahead
    of the start, its posts 270 either side), clear of the bird waiting at the start. A node of its
    own ("meadow_run_gate"), which the race's camera hides while it crowds the rider."""
    wood = (0.5, 0.32, 0.15, 1)
    return [((-GATE_POST, 0, 230), (GATE_POST_HALF, GATE_POST_HALF, 230), wood),
            ((GATE_POST, 0, 230), (GATE_POST_HALF, GATE_POST_HALF, 230), wood),
            ((0, 0, 450), (326, 14, 12), wood), ((0, 0, 430), (294, 4, 8), (0.9, 0.15, 0.1, 1))]


def race_markers():
    """The race's nodes: the level loader builds the course's description from them."""
    out = marker("meadow_run_start", RACE_START, "type=starting\nname=%s\nflags=%d" % (RACE, len(RACE_FLAGS)))
    for number, at in enumerate(RACE_FLAGS, 1):
        out += marker("meadow_run_flag%d" % number, at, "type=flag\nname=%s\nnum=%d" % (RACE, number))
    return out + marker("meadow_run_goal", RACE_GOAL, "type=finish\nname=%s" % RACE)


# The floor reaches FLOOR from the middle. The hedge round it: its inner face EDGE from the
# middle, HEDGE_T thick, HEDGE_H high: above the rider's body (800 on the bird), whose rounded
# foot would slide over a low one. The places of the game lie within 3000 of the middle: the
# field camera, some 1000 behind the leader, stays clear of the hedge there (a wall behind him
# brings it in close, and he drops out of the frame).
FLOOR = 4000
EDGE, HEDGE_T, HEDGE_H = FLOOR - 60, 60, 900
# The drawn hedge is lower than the one that holds the party, so the sky shows above it.
DRAWN_HEDGE_H = 300
HEDGE = (0.12, 0.35, 0.12, 1)


def hedge(height=HEDGE_H):
    """Four boxes along the floor's edges, meeting at the corners."""
    mid, half = EDGE + HEDGE_T / 2, EDGE + HEDGE_T
    h = height / 2
    return [((0, mid, h), (half, HEDGE_T / 2, h), HEDGE), ((0, -mid, h), (half, HEDGE_T / 2, h), HEDGE),
            ((mid, 0, h), (HEDGE_T / 2, half, h), HEDGE), ((-mid, 0, h), (HEDGE_T / 2, half, h), HEDGE)]


def yard_floor():
    """The yard's floor: one quad a hair above the grass, without sides, so that the edges a body
    steps over are its corners' and edges' only (a box's sides held a body at its corners)."""
    (yx, yy), (hx, hy) = YARD
    z = 0.05
    return ("quad", [(yx - hx, yy - hy, z), (yx + hx, yy - hy, z), (yx + hx, yy + hy, z), (yx - hx, yy + hy, z)],
            PAVING)


def solids():
    """The collision fences: the stall's counter and each pole. Tobin stands behind the counter's
    east face: the fence keeps a hair inside it, clear of his body."""
    tx, ty, _ = STALL
    cx, cy = COUNTER_HALF
    kx = tx + COUNTER_X
    shapes = fence(kx - cx, ty - cy, kx + cx - COUNTER_GAP, ty + cy, SOLID_H, STONE)
    for dx, dy in POLES:
        px, py = tx + dx, ty + dy
        shapes += fence(px - POLE_HALF, py - POLE_HALF, px + POLE_HALF, py + POLE_HALF, SOLID_H, STONE)
    return shapes


def tree_solid():
    """The trunks' fences, as high as the stall's: a ridden bird's rounded body slides over a low one."""
    shapes = []
    for x, y in TREES:
        shapes += fence(x - TRUNK_HALF, y - TRUNK_HALF, x + TRUNK_HALF, y + TRUNK_HALF, SOLID_H, STONE)
    # One fence round each of the start gate's posts and the posts of the race's banner inside them.
    x, y, _ = RACE_START
    y += START_GATE_AHEAD
    for side in (-1, 1):
        x0, x1 = sorted((x + side * (GATE_BANNER_POST - GATE_BANNER_POST_HALF), x + side * (GATE_POST + GATE_POST_HALF)))
        shapes += fence(x0, y - GATE_POST_HALF, x1, y + GATE_POST_HALF, SOLID_H, STONE)
    return shapes


def chest_solid():
    """The chest's fence, the switch post's (its knob's size) and the save stone's (its slab's):
    low, as the chest's is, the stone's lower still."""
    (x, y, _), (hx, hy) = CHEST, CHEST_HALF
    (sx, sy, _), h = SWITCH, SWITCH_HALF
    (vx, vy, _), v = SAVE, SAVE_HALF
    return (fence(x - hx, y - hy, x + hx, y + hy, CHEST_SOLID_H, STONE) +
            fence(sx - h, sy - h, sx + h, sy + h, CHEST_SOLID_H, STONE) +
            fence(vx - v, vy - v, vx + v, vy + v, SAVE_SOLID_H, STONE))


def level():
    geometries = (geometry("scenery", scenery()) +
                  geometry("race_gate", start_gate()) +
                  geometry("floor", [((0, 0, -5), (FLOOR, FLOOR, 5), GRASS)]) +
                  geometry("edge", hedge(), collision=True) +
                  geometry("yard", [yard_floor()]) +
                  geometry("sky", sky((0.35, 0.55, 0.95, 1), (0.85, 0.9, 1, 1), FAR_GROUND)) +
                  geometry("switch1_size", [((0, 0, 20), (10, 10, 20), STONE)]) +
                  geometry("save1_size", [((0, 0, 10), (30, 30, 10), STONE)]) +
                  geometry("potal_east_size", [((0, 0, 60), (15, 50, 60), STONE)]) +
                  geometry("link_ridge_size", [((0, 0, 60), (50, 50, 60), STONE)]) +
                  geometry("camblock_tree", [((0, 0, 145), (80, 80, 145), LEAVES)]) +
                  geometry("stall_solid", solids()) +
                  geometry("chest_solid", chest_solid()) +
                  geometry("tree_solid", tree_solid()) +
                  geometry("camblock_stall", [((0, 0, 113), (60, 120, 113), LEAVES)]) +
                  geometry("camblock_arch", [((0, 0, 135), (25, 125, 135), LEAVES)]) +
                  geometry("gl_yard_ends", [("quad", [(0, -YARD_LINK, 0), (0, YARD_LINK, 0), (0, YARD_LINK, 50),
                                                      (0, -YARD_LINK, 50)], PAVING)]))
    # A new game starts at the last position marker made, and the markers are made from the
    # last node up: demo_start comes before the arrival from the ridge.
    (yx, yy), (hx, _) = YARD
    blocks = "".join(node("camblock_tree%d" % i, (x, y, 0), "camblock_tree", "type=camblock", visible=False)
                     for i, (x, y) in enumerate(TREES))
    objects = (blocks +
               node("camblock_stall", STALL, "camblock_stall", "type=camblock", visible=False) +
               node("camblock_arch", PORTAL, "camblock_arch", "type=camblock", visible=False) +
               node("gl_yard", (yx - hx, yy, 0), "gl_yard_ends", "type=glink\ngroup1=1\ngroup2=2") +
               marker("demo_start", START, "type=character\nname=demo_start\ndir=270") +
               marker("field_from_ridge", FROM_RIDGE, "type=character\nname=field_from_ridge\ndir=90") +
               marker("ap", ARRIVAL, "type=character\nname=ap\ndir=270") +
               marker("mira", NPC, "type=npc\nname=mira\nnpctype=villager_mira\ndir=0") +
               marker("switch1", SWITCH, "type=switch\nname=switch1", size=True) +
               marker("save1", SAVE, "type=savepoint\nname=save1", size=True) +
               marker("chest1", CHEST, "type=treasurebox\nname=chest1\nresource=treasurebox\nitem=potion") +
               marker("wolf_clearing", CLEARING_AT, "type=battlezone\nname=wolf_clearing\narea=700") +
               marker("wolf1", CLEARING_AT, "type=mon\nname=wolf1\nnpctype=wolf\narea=300\nnpc_1=wolf\nnpc_2=wolf") +
               marker("potal_east", PORTAL, "type=potal\nname=potal_east\ntarget=demo_field\nexit=demo_start",
                      size=True) +
               marker("link_ridge", LINK_RIDGE, "type=potal\nname=link_ridge\ntarget=demo_ridge\nexit=ridge_start",
                      size=True) +
               race_markers())
    gate_x, gate_y, _ = RACE_START
    nodes = (node("scenery", geometry_url="scenery") +
             node(RACE + "_gate", (gate_x, gate_y + START_GATE_AHEAD, 0), geometry_url="race_gate") +
             node("ground", geometry_url="floor", props="type=bmesh\ngroup=1") +
             node("field_edge", geometry_url="edge", props="type=bmesh\ngroup=1") +
             node("stall_yard", geometry_url="yard", props="type=bmesh\ngroup=2") +
             node("stall_solid", geometry_url="stall_solid", props="type=bmesh") +
             node("chest_solid", geometry_url="chest_solid", props="type=bmesh") +
             node("tree_solid", geometry_url="tree_solid", props="type=bmesh") +
             node("sky", geometry_url="sky", props="type=skybox") + objects)
    return document("demo_field", geometries, nodes)


def main():
    write(sys.argv[1], level())


if __name__ == "__main__":
    main()
