#!/usr/bin/python3
"""Writes the text form of the level "demo_ridge" (kvmodel build turns it into the level model),
z up, the floor's top at z 0. The party arrives from the field south of a rock face and walks
north into a cave of three chambers, open to the sky, walled by rock:

  ridge_out     the slope below the rock face ("type=visual" room): scree, boulders, the link
                back to the field, walled by rock on its other three sides
  cave_mouth    the first chamber behind the doorway in the rock face, with the lever
  cave_hall     the second chamber behind the gate, with the lost satchel's chest
  cave_end      the last chamber, east of the hall: the end of the chapter
  portals       one "frustumpotal" quad in each doorway, naming the rooms on either side; the
                quad's normal points into its first room
  each room's geometry also carries the rock round its walls, seen only

  ground_out, ground_cave
                the collision floor and walls ("type=bmesh"), navigation groups 1 and 2
  gl_mouth      the navigation linker ("type=glink") across the rock face's doorway
  ridge_gate    the doorway to the hall barred ("type=obstacle", its box a hidden child, flush with
                the wall's faces: a step out of them caught a body walking along the wall) until the
                lever opens it; ridge_gate_bars shows the bars ("type=aniobject", resource ridge_gate,
                its "open" clip lowers them)
  ridge_lever   the switch that opens the gate (resource ridge_lever, its "pull" clip); once the
                map state "ridge_gate" is set it stands pulled ("mapstate", "held")
  chest_satchel the chest holding Bram's satchel
  ridge_start   where the party arrives from the field, facing north
  link_field    the portal back to the field, arriving at field_from_ridge
  ridge_finale  the touch zone ("type=trigger") of the last chamber, from its crystal east, touched
                within a stride of it ("reach=") while the crystal shows on the screen ("seen=")
  ridge_save    a save point in the last chamber
  ridge_fire    the herder's camp fire on the slope: a ring of stones and logs, and over it the
                fire's flames, a classic particle node made by its type name from the scene
                file that ridge_fire.xml writes ("type=scenenode", file data/3d/map/ridge_fire.xml)
  fire_solid    a hidden fence round the fire's ring ("type=bmesh" of no navigation group: it has
                no top to stand on, and touching it leaves the body's group as it was): the party
                walks round the fire, not through it; it holds bodies only ("sight=open"): rays
                pass through it
  save_solid    a hidden fence round the save stone's slab, as fire_solid
  lever_solid   a hidden fence round the lever's plinth, as fire_solid: the party stands in
                front of the plinth, not in it
  chest_solid   a hidden fence round the satchel's chest, as the field's chest has: the party
                stands beside the chest, not in it
  camblock_rockN
                a hidden box round each rock ("type=camblock"): the field camera's eye keeps out
                of them
  camblock_wallN
                a hidden box round each wall, reaching high above it ("type=camblock"): the eye
                stays on the party's side of the walls however high it rises, inside the chambers
                and on the slope
  ridge_fireside
                the battle zone round the fire, where the wolves attack once Taric has joined

Usage: demo_ridge.py OUT.xml [SCENE_DIR]   (the camp fire's scene file goes into SCENE_DIR)
"""
import math
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "kit"))
from levelxml import document, fence, geometry, marker, node, sky, write  # noqa: E402
from scenexml import camp_fire, scene  # noqa: E402

SCREE = (0.55, 0.5, 0.42, 1)
ROCK = (0.42, 0.38, 0.36, 1)
ROCK_TOP = (0.6, 0.56, 0.5, 1)
CAVE_FLOOR = (0.3, 0.27, 0.3, 1)
HALL_FLOOR = (0.25, 0.3, 0.38, 1)
END_FLOOR = (0.45, 0.3, 0.5, 1)
MOSS = (0.3, 0.5, 0.25, 1)
CRYSTAL = (0.6, 0.95, 1, 1)
# The chapter's crystal, amber with pale tips: unlike the save stones' blue and cyan.
HEART = (1, 0.68, 0.18, 1)
HEART_TIP = (1, 0.88, 0.55, 1)
# The far land below the sky's horizon.
FAR_GROUND = (0.5, 0.47, 0.4, 1)
WALL_H = 320
WALL_T = 40
# The rock face is a cliff twice as high as the cave's walls, above the camera's eye behind a
# party on the slope: what stands in the cave shows from there only through its doorway, not
# over its top.
FACE_H = 2 * WALL_H

START = (0, -700, 0)
LINK_FIELD = (-700, -1000, 0)
# Doorways: (centre x, centre y, half width), in the rock face, between mouth and hall, and
# in the hall's east wall.
FACE_Y = 600
# The slope's south wall, far enough behind the arrival point for the camera's eye behind the
# party to stand clear of it.
SOUTH_Y = -1800
MOUTH = (-400, 400, 600, 1500)      # x0, x1, y0, y1
HALL = (-800, 800, 1500, 2300)
END = (800, 1600, 1500, 2300)
DOOR = 150
# The lever stands on its plinth, PLINTH either side of it.
LEVER = (300, 1100, 20)
PLINTH = 45
CHEST = (-500, 2000, 0)
# The chest's half size on the floor and its fence's height, as the field's chest's
# (content/levels/demo_field.py).
CHEST_HALF = (31, 21)
CHEST_SOLID_H = 300
SAVE = (1000, 1650, 0)
SAVE_HALF = 60
GATE_Y = 1500
# The touch zone of the crystal. It answers the leader once his middle comes within
# FINALE_REACH of it (his body, 80, and a stride), not his broad box: its floor plan runs from
# the plinth's west face (x 1220: the plinth is 80 either side of x 1300) on east into the wall,
# and along the plinth's north and south faces, so he touches it once he stands beside the
# crystal, on whichever side he walks round it, and not at the save stone south-west of it
# (its slab 60 either side of x 1000, y 1650).
FINALE = (1480, 1900, 0)
FINALE_HALF = (260, 80)
FINALE_REACH = 120
# The crystal's middle: the zone answers only while it shows on the screen ("seen="), so that
# the chapter never ends on a step taken with the crystal out of sight behind the eye.
FINALE_SEEN = (1300, 1900, 140)
END_DOOR_Y = 1900
# The herder's camp fire on the slope, west of the way up, and the ground round it where the
# wolves attack. The battle's middle stands above the ground: the rays down that find each
# fighter's ground start from its height, and one that starts on the floor's top misses it.
FIRE = (-420, -60, 0)
FIRESIDE = (-200, -600, 50)
STONE = (0.5, 0.48, 0.45, 1)
LOG = (0.35, 0.2, 0.1, 1)
EMBER = (0.9, 0.35, 0.1, 1)
# The boulders of the slope, (x, y, size): each a box r, 0.9 r, 0.8 r either side of its
# middle, which stands 0.8 r above the floor; and the hall's rocks, (x, y) of 35 either side and
# 120 tall.
ROCKS = [(-600, -200, 90), (650, -500, 120), (-900, 300, 70), (900, 250, 100), (400, -1100, 80)]
HALL_ROCKS = [(-600, 2150), (600, 1650), (0, 2150)]
# The camera blocks of the walls reach this high: the eye never looks over a wall from beyond it.
WALL_BLOCK_H = 4000
# The ring of stones round the fire: their distance from its middle and their half size.
RING, RING_STONE = 42, 10
# The fence round the ring: above the middle of a body on foot (160), whose rounded foot would
# slide over the low stones. The fire's fence stands FIRE_KEEP out from the stones, so that a
# walker's drawn shoulders keep their own breadth from them and the flames show beside him (no
# farther: between the fire and Taric there is still room for a body). It holds bodies only:
# the battle's eye and its aims look through it ("sight=open").
FIRE_FENCE_H = 200
FIRE_KEEP = 25


def wall(x0, y0, x1, y1, colour=ROCK, height=WALL_H):
    """A rock wall along an axis from (x0, y0) to (x1, y1)."""
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx = max(abs(x1 - x0) / 2, WALL_T / 2)
    hy = max(abs(y1 - y0) / 2, WALL_T / 2)
    return ((cx, cy, height / 2), (hx, hy, height / 2), colour, False, ROCK_TOP)


def walls_with_door(x0, y0, x1, y1, door_at, height=WALL_H):
    """A straight wall with a doorway of half width DOOR centred at door_at along it."""
    if y0 == y1:
        return [wall(x0, y0, door_at - DOOR, y1, height=height), wall(door_at + DOOR, y0, x1, y1, height=height)]
    return [wall(x0, y0, x1, door_at - DOOR, height=height), wall(x0, door_at + DOOR, x1, y1, height=height)]


def rock_half(r):
    return (r, r * 0.9, r * 0.8)


def is_wall(shape):
    return len(shape) == 5 and shape[1][2] in (WALL_H / 2, FACE_H / 2)


def rock_blocks(walls):
    """The camera blocks of the rocks and the walls: (name, geometry, node) each, a rock's box as
    the rock's, a wall's as the wall's up to WALL_BLOCK_H."""
    rocks = [((x, y), (0, 0, r * 0.8), rock_half(r)) for x, y, r in ROCKS]
    rocks += [((x, y), (0, 0, 60), (35, 35, 60)) for x, y in HALL_ROCKS]
    # The chapter's crystal on its base: the eye keeps out of it when the chapter ends beside it.
    rocks.append(((1300, 1900), (0, 0, 130), (45, 45, 130)))
    geometries, nodes = "", ""
    for i, ((x, y), centre, half) in enumerate(rocks):
        name = "camblock_rock%d" % i
        geometries += geometry(name, [(centre, half, ROCK)])
        nodes += node(name, (x, y, 0), name, "type=camblock", visible=False)
    for i, ((x, y, _), (hx, hy, _), *_) in enumerate(walls):
        name = "camblock_wall%d" % i
        geometries += geometry(name, [((0, 0, WALL_BLOCK_H / 2), (hx, hy, WALL_BLOCK_H / 2), ROCK)])
        nodes += node(name, (x, y, 0), name, "type=camblock", visible=False)
    return geometries, nodes


def floor(x0, x1, y0, y1, colour):
    return (((x0 + x1) / 2, (y0 + y1) / 2, -5), ((x1 - x0) / 2, (y1 - y0) / 2, 5), colour)


def outside():
    boxes = [floor(-1400, 1400, SOUTH_Y, FACE_Y, SCREE),
             ((0, -300, 0.5), (120, 900, 0.5), MOSS)]
    # The rock face, its doorway in the middle, as wide as the rock round the slope, and the
    # boulders of the slope.
    boxes += walls_with_door(-1900, FACE_Y, 1900, FACE_Y, 0, FACE_H)
    # Rock on the other three sides: the slope has no open edge to walk off.
    boxes += [wall(-1400, SOUTH_Y, -1400, FACE_Y), wall(1400, SOUTH_Y, 1400, FACE_Y), wall(-1400, SOUTH_Y, 1400, SOUTH_Y)]
    for x, y, r in ROCKS:
        boxes.append(((x, y, r * 0.8), rock_half(r), ROCK, False, ROCK_TOP))
    # The camp fire: a ring of stones, two crossed logs and their glowing embers.
    fx, fy, _ = FIRE
    for k in range(8):
        a = k * math.pi / 4
        boxes.append(((fx + RING * math.cos(a), fy + RING * math.sin(a), 8), (RING_STONE, RING_STONE, 8), STONE))
    boxes += [((fx, fy, 6), (30, 6, 5), LOG), ((fx, fy, 10), (6, 30, 5), LOG), ((fx, fy, 3), (20, 20, 2), EMBER)]
    # The link's cairn, of dark slate that stands out from the scree: a fighter before it does not
    # seem to stand in it.
    lx, ly, _ = LINK_FIELD
    boxes += [((lx, ly, 60), (40, 40, 60), (0.28, 0.3, 0.37, 1), False, (0.36, 0.37, 0.45, 1)),
              ((lx, ly, 135), (20, 20, 15), (0.55, 0.25, 0.75, 1))]
    return boxes


def mouth():
    x0, x1, y0, y1 = MOUTH
    boxes = [floor(x0, x1, y0, y1, CAVE_FLOOR),
             wall(x0, y0, x0, y1), wall(x1, y0, x1, y1)]
    boxes += walls_with_door(x0, y1, x1, y1, 0)
    # The lever's plinth.
    lx, ly, _ = LEVER
    boxes.append(((lx, ly, LEVER[2] / 2), (PLINTH, PLINTH, LEVER[2] / 2), ROCK_TOP))
    return boxes


def hall():
    x0, x1, y0, y1 = HALL
    boxes = [floor(x0, x1, y0, y1, HALL_FLOOR),
             wall(x0, y0, x0, y1), wall(x0, y1, x1, y1),
             wall(x0, y0, MOUTH[0], y0), wall(MOUTH[1], y0, x1, y0)]
    boxes += walls_with_door(x1, y0, x1, y1, END_DOOR_Y)
    for x, y in HALL_ROCKS:
        boxes.append(((x, y, 60), (35, 35, 60), ROCK, False, ROCK_TOP))
    return boxes


def end():
    x0, x1, y0, y1 = END
    boxes = [floor(x0, x1, y0, y1, END_FLOOR),
             wall(x0, y0, x1, y0), wall(x0, y1, x1, y1), wall(x1, y0, x1, y1)]
    # The crystal that ends the chapter on its plinth, from z 40 to 240: amber, pale at both ends.
    boxes += [((1300, 1900, 20), (80, 80, 20), ROCK_TOP), ((1300, 1900, 60), (30, 30, 20), HEART_TIP),
              ((1300, 1900, 140), (30, 30, 60), HEART), ((1300, 1900, 220), (30, 30, 20), HEART_TIP)]
    # The save stone: a blue slab and its crystal standing on it.
    vx, vy, _ = SAVE
    boxes += [((vx, vy, 5), (SAVE_HALF, SAVE_HALF, 5), (0.25, 0.35, 0.8, 1)), ((vx, vy, 40), (15, 15, 30), (0.5, 0.9, 1, 1))]
    return boxes


def portal_quad(along_x, height=WALL_H):
    """The doorway's quad, centred on the node, in a wall along x (its normal +y) or along y (its
    normal +x): the second corner cross the third gives the normal."""
    a, h = DOOR, height / 2
    if along_x:
        return ("quad", [(a, 0, -h), (-a, 0, -h), (-a, 0, h), (a, 0, h)], CRYSTAL)
    return ("quad", [(0, -a, -h), (0, a, -h), (0, a, h), (0, -a, h)], CRYSTAL)


def lever_fence():
    lx, ly, _ = LEVER
    return fence(lx - PLINTH, ly - PLINTH, lx + PLINTH, ly + PLINTH, FIRE_FENCE_H, STONE)


def save_fence():
    vx, vy, _ = SAVE
    return fence(vx - SAVE_HALF, vy - SAVE_HALF, vx + SAVE_HALF, vy + SAVE_HALF, FIRE_FENCE_H, STONE)


def chest_fence():
    (x, y, _), (hx, hy) = CHEST, CHEST_HALF
    return fence(x - hx, y - hy, x + hx, y + hy, CHEST_SOLID_H, STONE)


def fire_fence():
    fx, fy, _ = FIRE
    r = RING + RING_STONE + FIRE_KEEP
    return fence(fx - r, fy - r, fx + r, fy + r, FIRE_FENCE_H, STONE)


def rock_mass(x0, x1, y0, y1):
    """Solid rock round the level's walls, seen only (the walls hold the party): an eye high
    over a wall looks down on rock, not into the sky below the level."""
    return (((x0 + x1) / 2, (y0 + y1) / 2, (WALL_H - 11) / 2), ((x1 - x0) / 2, (y1 - y0) / 2, (WALL_H + 9) / 2), ROCK,
            False, ROCK_TOP)


# The rock round the slope and round each chamber, from the walls' middle lines outward.
OUT_MASS = [rock_mass(-1900, -1400, SOUTH_Y - 500, FACE_Y), rock_mass(1400, 1900, SOUTH_Y - 500, FACE_Y),
            rock_mass(-1400, 1400, SOUTH_Y - 500, SOUTH_Y)]
MOUTH_MASS = [rock_mass(-1900, MOUTH[0], FACE_Y, MOUTH[3]), rock_mass(MOUTH[1], 1900, FACE_Y, MOUTH[3])]
HALL_MASS = [rock_mass(-1900, HALL[0], HALL[2], 2800), rock_mass(HALL[0], HALL[1], HALL[3], 2800)]
END_MASS = [rock_mass(END[1], 1900, END[2], 2800), rock_mass(END[0], END[1], END[3], 2800)]


def room_reach(x, y):
    """A point-sized quad high over a room, drawing nothing: the room's box reaches up to it, so
    that an eye high over the room's floor counts as in the room and the room stays drawn. The
    slope has one too: an eye over it behind a party in the cave's mouth looks down on it."""
    return ("quad", [(x, y, WALL_BLOCK_H)] * 4, ROCK)


def level():
    out_shapes, mouth_shapes, hall_shapes, end_shapes = outside(), mouth(), hall(), end()
    block_geometries, blocks = rock_blocks([s for s in out_shapes + mouth_shapes + hall_shapes + end_shapes
                                            if is_wall(s)])
    h = WALL_H / 2
    geometries = (geometry("out", out_shapes + OUT_MASS + [room_reach(0, 0)]) +
                  geometry("mouth", mouth_shapes + MOUTH_MASS + [room_reach(0, 1000)]) +
                  geometry("hall", hall_shapes + HALL_MASS + [room_reach(0, 1900)]) +
                  geometry("end", end_shapes + END_MASS + [room_reach(1200, 1900)]) +
                  geometry("floor_out", out_shapes, collision=True) +
                  geometry("floor_cave", mouth_shapes + hall_shapes + end_shapes, collision=True) +
                  geometry("fire_solid", fire_fence()) +
                  geometry("lever_solid", lever_fence()) +
                  geometry("save_solid", save_fence()) +
                  geometry("chest_solid", chest_fence()) +
                  geometry("sky", sky((0.3, 0.45, 0.8, 1), (0.8, 0.85, 0.95, 1), FAR_GROUND)) +
                  geometry("door_face", [portal_quad(True, FACE_H)]) +
                  geometry("door_gate", [portal_quad(True)]) +
                  geometry("door_end", [portal_quad(False)]) +
                  geometry("gl_mouth_ends", [("quad", [(-DOOR, 0, 0), (DOOR, 0, 0), (DOOR, 0, 50), (-DOOR, 0, 50)],
                                              CRYSTAL)]) +
                  geometry("ridge_gate", [((0, 0, h), (DOOR + 20, WALL_T / 2, h), ROCK)], collision=True) +
                  geometry("ridge_lever_size", [((0, 0, 40), (25, 25, 40), ROCK)]) +
                  geometry("link_field_size", [((0, 0, 60), (50, 50, 60), ROCK)]) +
                  geometry("ridge_save_size", [((0, 0, 10), (30, 30, 10), ROCK)]) +
                  geometry("ridge_finale_size", [((0, 0, 100), (FINALE_HALF[0], FINALE_HALF[1], 100), ROCK)]) +
                  block_geometries)
    rooms = (node("ridge_out", geometry_url="out", props="type=visual\nname=ridge_out") +
             node("cave_mouth", geometry_url="mouth", props="type=visual\nname=cave_mouth") +
             node("cave_hall", geometry_url="hall", props="type=visual\nname=cave_hall") +
             node("cave_end", geometry_url="end", props="type=visual\nname=cave_end"))
    portals = (node("door_face", (0, FACE_Y, FACE_H / 2), "door_face",
                    "type=frustumpotal\nroom1=cave_mouth\nroom2=ridge_out") +
               node("door_gate", (0, GATE_Y, h), "door_gate", "type=frustumpotal\nroom1=cave_hall\nroom2=cave_mouth") +
               node("door_end", (HALL[1], END_DOOR_Y, h), "door_end",
                    "type=frustumpotal\nroom1=cave_end\nroom2=cave_hall"))
    objects = (blocks +
               node("gl_mouth", (0, FACE_Y, 0), "gl_mouth_ends", "type=glink\ngroup1=1\ngroup2=2") +
               node("ridge_gate", (0, GATE_Y, 0), props="type=obstacle\nname=ridge_gate",
                    children=node("ridge_gate_block", geometry_url="ridge_gate", visible=False)) +
               marker("ridge_gate_bars", (0, GATE_Y, 0), "type=aniobject\nname=ridge_gate_bars\nresource=ridge_gate") +
               marker("ridge_lever", LEVER,
                      "type=switch\nname=ridge_lever\nresource=ridge_lever\nmapstate=ridge_gate\nheld=pull", size=True) +
               marker("chest_satchel", CHEST,
                      "type=treasurebox\nname=chest_satchel\nresource=treasurebox\nitem=lost_satchel") +
               marker("link_field", LINK_FIELD, "type=potal\nname=link_field\ntarget=demo_field\nexit=field_from_ridge",
                      size=True) +
               marker("ridge_finale", FINALE, "type=trigger\nname=ridge_finale\nreach=%d\nseen=%d %d %d" % ((FINALE_REACH,) + FINALE_SEEN), size=True) +
               marker("ridge_save", SAVE, "type=savepoint\nname=ridge_save", size=True) +
               marker("ridge_fire", FIRE, "type=scenenode\nname=ridge_fire\nfile=data/3d/map/ridge_fire.xml") +
               marker("ridge_fireside", FIRESIDE, "type=battlezone\nname=ridge_fireside\narea=900") +
               marker("ridge_start", START, "type=character\nname=ridge_start\ndir=270"))
    nodes = (rooms + portals +
             node("ground_out", geometry_url="floor_out", props="type=bmesh\ngroup=1") +
             node("ground_cave", geometry_url="floor_cave", props="type=bmesh\ngroup=2") +
             node("fire_solid", geometry_url="fire_solid", props="type=bmesh\nsight=open") +
             node("lever_solid", geometry_url="lever_solid", props="type=bmesh") +
             node("save_solid", geometry_url="save_solid", props="type=bmesh") +
             node("chest_solid", geometry_url="chest_solid", props="type=bmesh") +
             node("sky", geometry_url="sky", props="type=skybox") + objects)
    return document("demo_ridge", geometries, nodes)


def main():
    write(sys.argv[1], level())
    if len(sys.argv) > 2:
        write(os.path.join(sys.argv[2], "ridge_fire.xml"), scene([camp_fire("ridge_fire")]))


if __name__ == "__main__":
    main()
