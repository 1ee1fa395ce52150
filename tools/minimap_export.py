#!/usr/bin/python3
"""Makes a level's mini map from the level's own sources: the picture of the ground seen from
above and the list of its landmarks, which the mini map screen shows under the party's arrow.

  minimap_export.py LEVEL.py OUT_DIR [--script LEVEL.lua] [--regions SCRIPTINIT.lua]
                    [--size N] [--stamp FILE]

LEVEL.py is run as the build runs it (it writes the level's text form, which is read here);
the level script's villagers (KV.AddNPC of npctype "villager") join the level's own markers.
The files are named after the world map region the level lies in (WorldMapRegions in
SCRIPTINIT.lua), which is what the mini map is opened with, or after the level itself:

  OUT_DIR/miniMap_<region>.tga  the picture, N x N (512), 32-bit, top row first; what no drawn
                                part of the level covers is clear
  OUT_DIR/miniMap_<region>.txt  "picture FILE X0 Y0 X1 Y1": the world rectangle the picture
                                shows (x to the right, y up the picture), then one landmark a
                                line, "KIND X Y" in whole world units, KIND one of
                                villager shop chest lever gate race home way post
                                (a lever is a switch the level script gives an action, so
                                the party can pull it; a switch without one is a post);
                                then what the picture draws that the legend names,
                                "KIND X Y" with KIND one of crystal rock fire tree (a camera
                                block "camblock_rockN" round a rock or a crystal, told apart
                                by the colour drawn on top of it, a scene node of a camp
                                fire, and a camera block "camblock_treeN" round a tree, whose
                                crown the picture draws as a dark round top)

Drawn are the nodes without a type and the rooms ("type=visual"); of each, the faces that look
up or down, lowest first, so that a box's top covers what lies under it.
"""
import argparse
import math
import os
import re
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

KINDS = ("villager", "shop", "chest", "lever", "gate", "race", "home", "way", "post")
# A face counts as flat when its normal leans less than this far from the vertical.
FLAT = 0.7
# A rise of more than this many world units above a neighbouring pixel draws a rim.
STEP = 20
# The picture's border beyond the level's drawn extent, as a share of it.
BORDER = 0.02


def fail(message):
    sys.exit("minimap_export: " + message)


def numbers(text):
    return [float(v) for v in text.split()] if text else []


def properties(node):
    """The node's user properties as a dictionary (key=value lines)."""
    out = {}
    for text in node.findall("userProperties/SText"):
        for line in (text.get("value") or "").split("\n"):
            key, sep, value = line.partition("=")
            if sep:
                out[key.strip()] = value.strip()
    return out


def rotate(q, p):
    """Point p turned by the unit quaternion q (x, y, z, w)."""
    x, y, z, w = q
    px, py, pz = p
    # t = 2 q.xyz x p; p' = p + w t + q.xyz x t
    tx, ty, tz = 2 * (y * pz - z * py), 2 * (z * px - x * pz), 2 * (x * py - y * px)
    return (px + w * tx + (y * tz - z * ty), py + w * ty + (z * tx - x * tz), pz + w * tz + (x * ty - y * tx))


class Transform:
    def __init__(self, translation=(0, 0, 0), rotation=(0, 0, 0, 1), scale=(1, 1, 1), parent=None):
        self.translation, self.rotation, self.scale, self.parent = translation, rotation, scale, parent

    def apply(self, p):
        p = rotate(self.rotation, tuple(c * s for c, s in zip(p, self.scale)))
        p = tuple(c + t for c, t in zip(p, self.translation))
        return self.parent.apply(p) if self.parent else p


def read_geometries(root):
    """id -> (points, colours, triangles)."""
    out = {}
    for geometry in root.iter("SGeometry"):
        streams = geometry.findall("mesh/SMesh/streams/SStreamEntry")
        if len(streams) < 2:
            continue
        flat_points = numbers(streams[0].findtext("values/blob"))
        flat_colours = numbers(streams[1].findtext("values/blob"))
        points = [tuple(flat_points[i:i + 3]) for i in range(0, len(flat_points) - 2, 3)]
        colours = [tuple(flat_colours[i:i + 4]) for i in range(0, len(flat_colours) - 3, 4)]
        indices = []
        for buffer in geometry.findall("mesh/SMesh/buffers/SMeshBuffer"):
            indices += [int(v) for v in numbers(buffer.findtext("indices/blob"))]
        triangles = [tuple(indices[i:i + 3]) for i in range(0, len(indices) - 2, 3)]
        out[geometry.get("id")] = (points, colours, triangles)
    return out


def walk(node, parent, drawn, markers, shown=True):
    """Collects the drawn faces and the markers of node and its children."""
    transform = Transform(tuple(numbers(node.get("translation")) or (0, 0, 0)),
                          tuple(numbers(node.get("rotation")) or (0, 0, 0, 1)),
                          tuple(numbers(node.get("scale")) or (1, 1, 1)), parent)
    shown = shown and node.get("visible", "1") != "0"
    props = properties(node)
    kind = props.get("type")
    if kind:
        markers.append((node.get("name") or node.get("id"), props, transform.apply((0, 0, 0))))
    if shown and kind in (None, "visual"):
        for entry in node.findall("instances/SInstanceEntry/instance/SInstanceGeometry"):
            drawn.append((entry.get("url", "").lstrip("#"), transform))
    for child in node.findall("children/SNode"):
        walk(child, transform, drawn, markers, shown)


def flat_faces(drawn, geometries):
    """(z, colour, (x, y) corners) of every flat face of the drawn geometry."""
    faces = []
    for url, transform in drawn:
        if url not in geometries:
            continue
        points, colours, triangles = geometries[url]
        placed = [transform.apply(p) for p in points]
        for tri in triangles:
            if max(tri) >= len(placed):
                continue
            a, b, c = (placed[i] for i in tri)
            ux, uy, uz = (b[k] - a[k] for k in range(3))
            vx, vy, vz = (c[k] - a[k] for k in range(3))
            nx, ny, nz = uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx
            length = math.sqrt(nx * nx + ny * ny + nz * nz)
            if length == 0 or abs(nz) / length < FLAT:
                continue
            colour = tuple(sum(colours[i][k] if i < len(colours) else 1.0 for i in tri) / 3 for k in range(4))
            faces.append(((a[2] + b[2] + c[2]) / 3, colour, ((a[0], a[1]), (b[0], b[1]), (c[0], c[1]))))
    faces.sort(key=lambda f: f[0])
    return faces


def extent(faces):
    xs = [p[0] for f in faces for p in f[2]]
    ys = [p[1] for f in faces for p in f[2]]
    if not xs:
        fail("the level draws nothing to map")
    return min(xs), min(ys), max(xs), max(ys)


def square(box):
    """The square round the box, with a small border."""
    x0, y0, x1, y1 = box
    side = max(x1 - x0, y1 - y0) * (1 + 2 * BORDER)
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    return cx - side / 2, cy - side / 2, cx + side / 2, cy + side / 2


def paint(faces, frame, size):
    """The faces drawn from above into size x size pixels (RGBA rows, top row first), what
    stands above its surroundings by more than STEP with a darker rim."""
    x0, y0, x1, y1 = frame
    unit = (x1 - x0) / size
    pixels = bytearray(size * size * 4)
    heights = [None] * (size * size)
    for z, colour, corners in faces:
        rgba = bytes(max(0, min(255, int(round(c * 255)))) for c in colour[:3]) + b"\xff"
        # Pixel centres: column i at x0 + (i + 0.5) unit, row j at y1 - (j + 0.5) unit.
        pts = [((x - x0) / unit - 0.5, (y1 - y) / unit - 0.5) for x, y in corners]
        top = max(0, int(math.ceil(min(p[1] for p in pts))))
        bottom = min(size - 1, int(math.floor(max(p[1] for p in pts))))
        for row in range(top, bottom + 1):
            crossings = []
            for (ax, ay), (bx, by) in zip(pts, pts[1:] + pts[:1]):
                if (ay <= row < by) or (by <= row < ay):
                    crossings.append(ax + (row - ay) * (bx - ax) / (by - ay))
            if len(crossings) < 2:
                continue
            # The pixels whose centres lie in [first crossing, last crossing).
            left = max(0, int(math.ceil(min(crossings))))
            right = min(size - 1, int(math.ceil(max(crossings))) - 1)
            if right < left:
                continue
            start = (row * size + left) * 4
            pixels[start:start + (right - left + 1) * 4] = rgba * (right - left + 1)
            heights[row * size + left:row * size + right + 1] = [z] * (right - left + 1)
    rim(pixels, heights, size)
    return pixels


def rim(pixels, heights, size):
    """Darkens each pixel that stands more than STEP above a neighbour (or beside the clear)."""
    edge = []
    for i, z in enumerate(heights):
        if z is None:
            continue
        row, column = divmod(i, size)
        for dr, dc in ((-1, 0), (1, 0), (0, -1), (0, 1)):
            r, c = row + dr, column + dc
            if 0 <= r < size and 0 <= c < size:
                other = heights[r * size + c]
                if other is not None and z - other > STEP:
                    edge.append(i)
                    break
    for i in edge:
        for k in range(3):
            pixels[i * 4 + k] = pixels[i * 4 + k] * 3 // 5


def write_tga(path, pixels, size):
    """An uncompressed 32-bit TGA, top row first (BGRA)."""
    body = bytearray(len(pixels))
    body[0::4], body[1::4], body[2::4], body[3::4] = pixels[2::4], pixels[1::4], pixels[0::4], pixels[3::4]
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, size, size, 32, 0x28)
    with open(path, "wb") as f:
        f.write(header + body)


ADD_NPC = re.compile(r'(?:local\s+(\w+)\s*=\s*)?KV\.AddNPC\(\s*"([^"]+)"\s*,\s*"([^"]+)"\s*,\s*(-?[\d.]+)\s*,'
                     r'\s*(-?[\d.]+)')
VENDOR = re.compile(r'KV\.SetVendorItemTable\(\s*(\w+)')
SWITCH_ACTION = re.compile(r'KV\.AddSwitchAction\(\s*"([^"]+)"')


def script_text(path):
    """The level script without its comments; empty when there is none."""
    if not path or not os.path.exists(path):
        return ""
    with open(path, encoding="utf-8") as f:
        return "\n".join(line.split("--", 1)[0] for line in f)


def script_switches(path):
    """The names of the switches the level script gives an action: the levers one pulls."""
    return set(SWITCH_ACTION.findall(script_text(path)))


def script_villagers(path):
    """name -> (kind, x, y) of the villagers the level script places; a villager with a shop
    is the shop."""
    text = script_text(path)
    variables, out = {}, {}
    for match in ADD_NPC.finditer(text):
        variable, name, npctype, x, y = match.groups()
        if npctype != "villager":
            continue
        out[name] = ["villager", float(x), float(y)]
        if variable:
            variables[variable] = name
    for match in VENDOR.finditer(text):
        name = variables.get(match.group(1))
        if name in out:
            out[name][0] = "shop"
    return {name: tuple(v) for name, v in out.items()}


def region_of(level, path):
    """The world map region of the level (WorldMapRegions = {level = "region", ...})."""
    if path and os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            for line in f:
                match = re.match(r'\s*WorldMapRegions\s*=\s*\{(.*)\}', line.split("--", 1)[0])
                if match:
                    for key, value in re.findall(r'(\w+)\s*=\s*"([^"]*)"', match.group(1)):
                        if key == level:
                            return value
    return level


def landmarks(level, markers, villagers, levers=()):
    """(kind, x, y) of the level's landmarks, in the level's order, villagers last; a switch
    is a lever when it is named in levers, else a post."""
    out = []
    npcs = dict(villagers)
    for name, props, (x, y, _) in markers:
        kind = props.get("type")
        if kind == "npc" and props.get("npctype") == "villager":
            npcs.setdefault(props.get("name", name), ("villager", x, y))
        elif kind == "treasurebox":
            out.append(("chest", x, y))
        elif kind == "switch":
            out.append(("lever" if props.get("name", name) in levers else "post", x, y))
        elif kind == "obstacle":
            out.append(("gate", x, y))
        elif kind == "starting":
            out.append(("race", x, y))
        elif kind == "potal":
            out.append(("home" if props.get("target") == level else "way", x, y))
    return out + [npcs[name] for name in sorted(npcs)]


# A drawn top whose channels lie this far apart or more is a crystal's, coloured; a rock's is grey.
CRYSTAL_HUE = 0.3


def top_colour(faces, x, y):
    """The colour of the highest flat face over (x, y), None where nothing is drawn."""
    for _, colour, corners in reversed(faces):
        (ax, ay), (bx, by), (cx, cy) = corners
        d1 = (x - bx) * (ay - by) - (ax - bx) * (y - by)
        d2 = (x - cx) * (by - cy) - (bx - cx) * (y - cy)
        d3 = (x - ax) * (cy - ay) - (cx - ax) * (y - ay)
        if not ((d1 < 0 or d2 < 0 or d3 < 0) and (d1 > 0 or d2 > 0 or d3 > 0)):
            return colour
    return None


def drawn_things(markers, faces):
    """(kind, x, y) of what the picture draws that the legend names: the rocks and crystals the
    camera keeps out of, and the camp fires."""
    out = []
    for name, props, (x, y, _) in markers:
        kind = props.get("type")
        if kind == "camblock" and re.match(r"camblock_rock\d+$", name or ""):
            colour = top_colour(faces, x, y)
            crystal = colour is not None and max(colour[:3]) - min(colour[:3]) >= CRYSTAL_HUE
            out.append(("crystal" if crystal else "rock", x, y))
        elif kind == "scenenode" and "fire" in os.path.basename(props.get("file", "")):
            out.append(("fire", x, y))
        elif kind == "camblock" and re.match(r"camblock_tree\d+$", name or ""):
            out.append(("tree", x, y))
    return out


# A tree's crown on the picture: its radius in world units (a crown of 160 square fits in it),
# and its colours, darker than the grass and than every sign's.
CROWN_RADIUS = 115
CROWN_RIM = (22, 66, 26)
CROWN_FILL = (34, 104, 40)
# The rim's width in pixels.
CROWN_RIM_WIDTH = 1.5


def crowns(pixels, trees, frame, size):
    """Each tree's crown drawn over the picture as a round dark top with a darker rim."""
    x0, _, x1, y1 = frame
    unit = (x1 - x0) / size
    radius = CROWN_RADIUS / unit
    for x, y in trees:
        cx, cy = (x - x0) / unit - 0.5, (y1 - y) / unit - 0.5
        for row in range(max(0, int(cy - radius) - 1), min(size, int(cy + radius) + 2)):
            for column in range(max(0, int(cx - radius) - 1), min(size, int(cx + radius) + 2)):
                d = math.hypot(column - cx, row - cy)
                if d > radius:
                    continue
                colour = CROWN_RIM if d > radius - CROWN_RIM_WIDTH else CROWN_FILL
                pixels[(row * size + column) * 4:(row * size + column) * 4 + 4] = bytes(colour) + b"\xff"


def export(level_py, out_dir, script, regions, size):
    level = os.path.splitext(os.path.basename(level_py))[0]
    with tempfile.TemporaryDirectory() as work:
        xml_path = os.path.join(work, level + ".xml")
        subprocess.run([sys.executable, level_py, xml_path], check=True)
        root = ElementTree.parse(xml_path).getroot()
    geometries = read_geometries(root)
    drawn, markers = [], []
    for scene in root.iter("SVisualScene"):
        for node in scene.findall("nodes/SNode"):
            walk(node, None, drawn, markers)
    faces = flat_faces(drawn, geometries)
    frame = square(extent(faces))
    region = region_of(level, regions)
    name = "miniMap_" + region
    os.makedirs(out_dir, exist_ok=True)
    things = drawn_things(markers, faces)
    pixels = paint(faces, frame, size)
    crowns(pixels, [(x, y) for kind, x, y in things if kind == "tree"], frame, size)
    write_tga(os.path.join(out_dir, name + ".tga"), pixels, size)
    lines = ["# The mini map of the level %s (world map region %s): tools/minimap_export.py" % (level, region),
             "picture %s.tga %d %d %d %d" % ((name,) + tuple(int(round(v)) for v in frame))]
    for kind, x, y in landmarks(level, markers, script_villagers(script), script_switches(script)):
        lines.append("%s %d %d" % (kind, int(round(x)), int(round(y))))
    for kind, x, y in things:
        lines.append("%s %d %d" % (kind, int(round(x)), int(round(y))))
    with open(os.path.join(out_dir, name + ".txt"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("level")
    parser.add_argument("out_dir")
    parser.add_argument("--script")
    parser.add_argument("--regions")
    parser.add_argument("--size", type=int, default=512)
    parser.add_argument("--stamp")
    args = parser.parse_args()
    if args.size < 16 or args.size > 4096:
        fail("a picture of %d pixels" % args.size)
    export(args.level, args.out_dir, args.script, args.regions, args.size)
    if args.stamp:
        with open(args.stamp, "w") as f:
            f.write("")


if __name__ == "__main__":
    main()
