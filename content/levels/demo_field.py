#!/usr/bin/python3
"""Writes the text form of the level "demo_field" (kvmodel build turns it into the level model),
z up, the floor's top at z 0, the path running north (+y) from the start to the wolves' clearing:

  scenery         grass, the path, the clearing, trees, the switch post, the save stone and
                  the portal's arch (plain coloured boxes)
  ground          the collision floor ("type=bmesh", navigation group 1), 6000 x 6000
  sky             the sky box ("type=skybox"), pale at the horizon, blue above
  demo_start      the party's start position, facing north
  mira            a villager to talk to ("type=npc", npctype villager)
  switch1         a switch beside the path
  save1           a save point
  chest1          a treasure box by the trees holding a potion
  wolf_clearing   the clearing's battle zone, and the wolf "wolf1" ("type=mon") roaming in it
  potal_east      a portal at the east end that brings the party back to the start

Usage: demo_field.py OUT.xml
"""
import sys

STREAMS = "0 -1 1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1"
FACES = [(0, 1, 3), (0, 3, 2), (4, 6, 7), (4, 7, 5), (0, 4, 5), (0, 5, 1), (2, 3, 7), (2, 7, 6), (0, 2, 6),
         (0, 6, 4), (1, 5, 7), (1, 7, 3)]

GRASS = (0.35, 0.6, 0.25, 1)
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


def floats(values):
    return " ".join("%g" % v for v in values)


def cuboid(centre, half, colour, inward=False, top=None):
    """Corners and triangles of a box; top colours the upper corners; an inward box (the sky)
    is seen from both sides."""
    cx, cy, cz = centre
    hx, hy, hz = half
    points = [(cx + sx * hx, cy + sy * hy, cz + sz * hz) for sz in (-1, 1) for sy in (-1, 1) for sx in (-1, 1)]
    colours = [colour] * 4 + [top or colour] * 4
    faces = FACES + [(a, c, b) for a, b, c in FACES] if inward else FACES
    return points, colours, faces


def geometry(gid, boxes):
    points, colours, indices = [], [], []
    for b in boxes:
        p, c, f = cuboid(*b)
        base = len(points)
        points += p
        colours += c
        indices += [base + i for tri in f for i in tri]
    lo = [min(q[i] for q in points) for i in range(3)]
    hi = [max(q[i] for q in points) for i in range(3)]
    flat = [v for q in points for v in q]
    flat_colours = [v for c in colours for v in c]
    return ('<SGeometry id="%s"><mesh><SMesh streamCount="2" boundingBox="%s"><streams>'
            '<SStreamEntry valueType="6" componentCount="3" valueCount="%d"><values><blob type="f32">%s</blob>'
            '</values></SStreamEntry><SStreamEntry valueType="6" componentCount="4" valueCount="%d"><values>'
            '<blob type="f32">%s</blob></values></SStreamEntry></streams><buffers><SMeshBuffer streamIndex="%s" '
            'lastVertex="%d" indexCount="%d"><indices><blob type="u16">%s</blob></indices></SMeshBuffer></buffers>'
            '</SMesh></mesh></SGeometry>\n'
            % (gid, floats(lo + hi), len(flat), floats(flat), len(flat_colours), floats(flat_colours), STREAMS,
               len(points) - 1, len(indices), " ".join(str(i) for i in indices)))


MATERIAL = ('<SMaterial id="m0" effectFile="DefaultEffects.bdae" effectUrl="#Unlit Non Textured Blend Material '
            'Color" effect="-1"><parameters><SParam name="DiffuseColor" valueKind="16"><elementCount><blob '
            'type="u32">1</blob></elementCount><value><blob type="f32">1 1 1 1</blob></value></SParam></parameters>'
            '</SMaterial>\n')


def node(nid, at=(0, 0, 0), geometry_url=None, props=None, children=""):
    text = ""
    if props is not None:
        text = '<userProperties><SText value="%s"/></userProperties>' % props.replace("\n", "&#10;")
    inst = ""
    if geometry_url:
        inst = ('<instances><SInstanceEntry kind="3"><instance><SInstanceGeometry url="#%s"><materialBindings>'
                '<SInstanceMaterial material="0"/></materialBindings></SInstanceGeometry></instance>'
                '</SInstanceEntry></instances>' % geometry_url)
    kids = "<children>%s</children>" % children if children else ""
    return ('<SNode id="%s" name="%s" scopeId="%s" translation="%s" rotation="0 0 0 1" scale="1 1 1" visible="1">'
            '%s%s%s</SNode>\n' % (nid, nid, nid, floats(at), inst, kids, text))


def marker(nid, at, props, size=None):
    """A marker node; size gives it a box (hidden with the marker) whose size is the extent of
    the object."""
    return node(nid, at, geometry_url=nid + "_size" if size else None, props=props)


def tree(x, y, height=160):
    return [((x, y, height / 2), (15, 15, height / 2), TRUNK),
            ((x, y, height + 60), (80, 80, 70), LEAVES, False, (0.25, 0.6, 0.2, 1))]


TREES = [(-600, -1500), (650, -1400), (-700, -300), (800, -200), (700, 500), (380, 950), (-650, 900), (-450, 1300),
         (600, 1350), (-900, 1900), (900, 2000), (-500, 2400), (500, 2450), (0, 2700), (-1200, 400), (1200, 1000),
         (-1300, -900), (1100, -1100)]


def scenery():
    boxes = [((0, 0, -5), (3000, 3000, 5), GRASS),
             ((0, 200, 0.5), (110, 1700, 0.5), PATH),
             ((750, 0, 0.5), (750, 90, 0.5), PATH),
             ((CLEARING_AT[0], CLEARING_AT[1], 0.8), (600, 500, 0.4), CLEARING)]
    for x, y in TREES:
        boxes += tree(x, y)
    # The switch: a grey post with a red knob.
    sx, sy, _ = SWITCH
    boxes += [((sx, sy, 40), (10, 10, 40), STONE), ((sx, sy, 85), (14, 14, 6), (0.9, 0.15, 0.1, 1))]
    # The save stone: a blue slab and a floating crystal.
    vx, vy, _ = SAVE
    boxes += [((vx, vy, 5), (60, 60, 5), (0.25, 0.35, 0.8, 1)), ((vx, vy, 90), (15, 15, 30), (0.5, 0.9, 1, 1))]
    # The portal's arch.
    px, py, _ = PORTAL
    purple = (0.55, 0.25, 0.75, 1)
    boxes += [((px, py - 100, 120), (20, 20, 120), purple), ((px, py + 100, 120), (20, 20, 120), purple),
              ((px, py, 255), (25, 125, 15), purple), ((px, py, 120), (4, 80, 110), (0.8, 0.6, 1, 1))]
    return boxes


def level():
    geometries = (geometry("scenery", scenery()) +
                  geometry("floor", [((0, 0, -5), (3000, 3000, 5), GRASS)]) +
                  geometry("sky", [((0, 0, 0), (1000, 1000, 1000), (0.85, 0.9, 1, 1), True, (0.35, 0.55, 0.95, 1))]) +
                  geometry("switch1_size", [((0, 0, 20), (10, 10, 20), STONE)]) +
                  geometry("save1_size", [((0, 0, 10), (30, 30, 10), STONE)]) +
                  geometry("potal_east_size", [((0, 0, 60), (15, 50, 60), STONE)]))
    objects = (marker("demo_start", START, "type=character\nname=demo_start\ndir=270") +
               marker("mira", NPC, "type=npc\nname=mira\nnpctype=villager\ndir=0") +
               marker("switch1", SWITCH, "type=switch\nname=switch1", size=True) +
               marker("save1", SAVE, "type=savepoint\nname=save1", size=True) +
               marker("chest1", CHEST, "type=treasurebox\nname=chest1\nresource=treasurebox\nitem=potion") +
               marker("wolf_clearing", CLEARING_AT, "type=battlezone\nname=wolf_clearing\narea=700") +
               marker("wolf1", CLEARING_AT, "type=mon\nname=wolf1\nnpctype=wolf\narea=300\nnpc_1=wolf\nnpc_2=wolf") +
               marker("potal_east", PORTAL, "type=potal\nname=potal_east\ntarget=demo_field\nexit=demo_start",
                      size=True))
    nodes = (node("scenery", geometry_url="scenery") +
             node("ground", geometry_url="floor", props="type=bmesh\ngroup=1") +
             node("sky", geometry_url="sky", props="type=skybox") + objects)
    return ('<bdae><SCollada version="0,0,0,773" upAxis="2">\n<materials>%s</materials>\n<geometries>%s'
            '</geometries>\n<visualScenes><SVisualScene id="vs" name="demo_field"><nodes>%s</nodes></SVisualScene>'
            '</visualScenes>\n<scene><SInstanceEntry kind="6"><instance><SInstanceUrl url="#vs"/></instance>'
            '</SInstanceEntry></scene>\n</SCollada></bdae>\n' % (MATERIAL, geometries, node("demo_field", children=nodes)))


def main():
    with open(sys.argv[1], "w") as f:
        f.write(level())


if __name__ == "__main__":
    main()
