"""Plain coloured shapes as glTF (embedded buffer) for `kvmodel import`, z up, units of the
game (a person is about 180 tall, the model faces -y).

A model is a list of nodes; a node has a name, a parent, a translation and boxes (centre
relative to the node, half sizes, RGBA colour). A skinned model puts every box of every bone
into one mesh, each vertex fully weighted to its bone. Clips turn and move nodes: a clip is
(name, length in ms, {node: [(ms, rotation or translation)...]}).
"""
import base64
import json
import math
import os
import re
import struct
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "levels", "kit"))
import boxgeometry  # noqa: E402


class Node:
    def __init__(self, name, parent=None, at=(0.0, 0.0, 0.0), boxes=(), rotation=None):
        self.name = name
        self.parent = parent
        self.at = tuple(float(v) for v in at)
        self.boxes = list(boxes)
        self.rotation = rotation


def box(centre, half, colour):
    return (tuple(centre), tuple(half), tuple(colour))


def disc(centre, radius, colour, rings=(1.0, 0.9, 0.55, 0.0), segments=32):
    """A flat round patch facing up: its colour's alpha scaled by rings[k] at k / (len - 1) of
    the radius from its middle, so that a falling last value gives it a soft edge."""
    return ("disc", tuple(centre), float(radius), tuple(colour), tuple(rings), int(segments))


def disc_geometry(shape):
    """Positions, colours and triangles (their fronts up, as a box's top) of a disc()."""
    _, centre, radius, colour, rings, segments = shape
    cx, cy, cz = centre
    positions = [(cx, cy, cz)]
    colours = [colour[:3] + (colour[3] * rings[0],)]
    for k in range(1, len(rings)):
        r = radius * k / (len(rings) - 1)
        for j in range(segments):
            a = 2.0 * math.pi * j / segments
            positions.append((cx + r * math.cos(a), cy + r * math.sin(a), cz))
            colours.append(colour[:3] + (colour[3] * rings[k],))
    triangles = []

    def face(a, b, c):
        triangles.extend([(a,), (b,), (c,)])

    for j in range(segments):
        face(0, 1 + j, 1 + (j + 1) % segments)
    for k in range(1, len(rings) - 1):
        inner, outer = 1 + (k - 1) * segments, 1 + k * segments
        for j in range(segments):
            n = (j + 1) % segments
            face(inner + j, outer + j, outer + n)
            face(inner + j, outer + n, inner + n)
    return positions, colours, triangles


def quat(axis, degrees):
    """glTF rotation (x, y, z, w) about a unit axis."""
    a = math.radians(degrees) / 2.0
    s = math.sin(a)
    return (axis[0] * s, axis[1] * s, axis[2] * s, math.cos(a))


X = (1.0, 0.0, 0.0)
Y = (0.0, 1.0, 0.0)
Z = (0.0, 0.0, 1.0)


class Writer:
    def __init__(self):
        self.data = b""
        self.views = []
        self.accessors = []

    def add(self, values, fmt, kind, component, bounds=False):
        blob = b"".join(struct.pack("<" + fmt, *v) for v in values)
        blob += b"\0" * (-len(blob) % 4)
        self.views.append({"buffer": 0, "byteOffset": len(self.data), "byteLength": len(blob)})
        entry = {"bufferView": len(self.views) - 1, "componentType": component, "count": len(values), "type": kind}
        if bounds:
            width = len(values[0])
            entry["min"] = [min(v[k] for v in values) for k in range(width)]
            entry["max"] = [max(v[k] for v in values) for k in range(width)]
        self.accessors.append(entry)
        self.data += blob
        return len(self.accessors) - 1


def box_triangles(base):
    return [(base + i,) for triangle in boxgeometry.TRIANGLES for i in triangle]


def world_positions(nodes):
    out = {}
    for n in nodes:
        p = out[n.parent] if n.parent else (0.0, 0.0, 0.0)
        out[n.name] = tuple(a + b for a, b in zip(p, n.at))
    return out


def document(nodes, clips=(), skinned=False, camera=False, plain=()):
    """The glTF text of the nodes, their boxes and the clips; in a skinned model the nodes
    named in plain are no joints."""
    w = Writer()
    index = {n.name: i for i, n in enumerate(nodes)}
    out_nodes = []
    for n in nodes:
        entry = {"name": n.name, "translation": list(n.at)}
        if n.rotation:
            entry["rotation"] = list(n.rotation)
        out_nodes.append(entry)
    roots = []
    for n in nodes:
        if n.parent:
            out_nodes[index[n.parent]].setdefault("children", []).append(index[n.name])
        else:
            roots.append(index[n.name])
    meshes = []
    materials = [{"name": "plain", "pbrMetallicRoughness": {"baseColorFactor": [1.0, 1.0, 1.0, 1.0]}}]
    world = world_positions(nodes)
    extra = {}
    if skinned:
        positions, colours, joints, weights, triangles = [], [], [], [], []
        bones = [n for n in nodes if n.name not in plain]
        for n in bones:
            for centre, half, colour in n.boxes:
                base = len(positions)
                positions += boxgeometry.corners(tuple(a + b for a, b in zip(world[n.name], centre)), half)
                colours += [colour] * 8
                joints += [(index[n.name], 0, 0, 0)] * 8
                weights += [(1.0, 0.0, 0.0, 0.0)] * 8
                triangles += box_triangles(base)
        attributes = {"POSITION": w.add(positions, "3f", "VEC3", 5126, True),
                      "COLOR_0": w.add(colours, "4f", "VEC4", 5126),
                      "JOINTS_0": w.add(joints, "4B", "VEC4", 5121),
                      "WEIGHTS_0": w.add(weights, "4f", "VEC4", 5126)}
        idx = w.add(triangles, "H", "SCALAR", 5123)
        meshes.append({"name": "body", "primitives": [{"attributes": attributes, "indices": idx, "material": 0}]})
        ibm = w.add([(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -world[n.name][0], -world[n.name][1], -world[n.name][2], 1)
                     for n in bones], "16f", "MAT4", 5126)
        body = len(out_nodes)
        out_nodes.append({"name": "body", "mesh": 0, "skin": 0})
        roots.append(body)
        extra["skins"] = [{"joints": [index[n.name] for n in bones], "inverseBindMatrices": ibm,
                           "skeleton": index[nodes[0].name]}]
    else:
        for n in nodes:
            if not n.boxes:
                continue
            positions, colours, triangles = [], [], []
            for shape in n.boxes:
                base = len(positions)
                if shape[0] == "disc":
                    points, tints, faces = disc_geometry(shape)
                    positions += points
                    colours += tints
                    triangles += [(base + i,) for (i,) in faces]
                    continue
                centre, half, colour = shape
                positions += boxgeometry.corners(centre, half)
                colours += [colour] * 8
                triangles += box_triangles(base)
            attributes = {"POSITION": w.add(positions, "3f", "VEC3", 5126, True),
                          "COLOR_0": w.add(colours, "4f", "VEC4", 5126)}
            idx = w.add(triangles, "H", "SCALAR", 5123)
            meshes.append({"name": n.name + "_mesh",
                           "primitives": [{"attributes": attributes, "indices": idx, "material": 0}]})
            out_nodes[index[n.name]]["mesh"] = len(meshes) - 1
    if camera:
        extra["cameras"] = [{"type": "perspective",
                             "perspective": {"yfov": 0.7, "aspectRatio": 1024.0 / 600.0, "znear": 10.0,
                                             "zfar": 50000.0}}]
        out_nodes[index["PlayerCamera_Default"]]["camera"] = 0
    animations = []
    for name, ms, tracks in clips:
        samplers, channels = [], []
        for target, keys in tracks.items():
            times = w.add([(t / 1000.0,) for t, _ in keys], "f", "SCALAR", 5126, True)
            rotation = len(keys[0][1]) == 4
            if rotation:
                values = w.add([v for _, v in keys], "4f", "VEC4", 5126)
            else:
                values = w.add([v for _, v in keys], "3f", "VEC3", 5126)
            samplers.append({"input": times, "output": values, "interpolation": "LINEAR"})
            channels.append({"sampler": len(samplers) - 1,
                             "target": {"node": index[target], "path": "rotation" if rotation else "translation"}})
        animations.append({"name": name, "samplers": samplers, "channels": channels})
    doc = {"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": roots}], "nodes": out_nodes,
           "materials": materials,
           "buffers": [{"byteLength": len(w.data),
                        "uri": "data:application/octet-stream;base64," + base64.b64encode(w.data).decode()}],
           "bufferViews": w.views, "accessors": w.accessors}
    if meshes:
        doc["meshes"] = meshes
    if animations:
        doc["animations"] = animations
    doc.update(extra)
    return doc


def events_record(events):
    keys = " ".join("0x%X" % t for t, _ in events)
    names = "".join('<SEventNames><names><SText value="%s"/></names></SEventNames>' % n for _, n in events)
    return ('<events><SEvents encoding="4" keyCount="%d"><keys><blob type="x32">%s</blob></keys>'
            '<nameLists>%s</nameLists></SEvents></events>' % (len(events), keys, names))


# The effect the importer gives every material, and the one of the skinned characters: bone
# matrices on the GPU, with a plain technique for skins the GPU cannot take.
PLAIN_EFFECT = "#Unlit Non Textured Blend Material Color"
SKINNED_EFFECT = "#Unlit Skinned Blend Material Color"


def build(kvmodel, work, out, doc, clip_events=None, skinned=False, edit=None):
    """Imports the glTF document with kvmodel, adds the animation events (clip: [(ms, name)])
    to the text form, gives a skinned model's materials the effect that skins on the GPU, lets
    edit change the text form (records the importer does not write), and builds the model file
    out."""
    os.makedirs(work, exist_ok=True)
    os.makedirs(os.path.dirname(out), exist_ok=True)
    stem = os.path.join(work, os.path.splitext(os.path.basename(out))[0])
    with open(stem + ".gltf", "w") as f:
        json.dump(doc, f)
    env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0")
    subprocess.run([kvmodel, "import", stem + ".gltf", stem + ".xml"], check=True, env=env,
                   stdout=subprocess.DEVNULL)
    with open(stem + ".xml") as f:
        text = f.read()
    if clip_events:
        starts = {m.group(1): int(m.group(2))
                  for m in re.finditer(r'<SAnimationClip id="([^"]+)" start="(\d+)"', text)}
        events = sorted((starts[clip] + t, n) for clip, evs in clip_events.items() if clip in starts for t, n in evs)
        if events:
            text = text.replace("</clips>", "</clips>" + events_record(events), 1)
    if skinned:
        text = text.replace('effectUrl="%s"' % PLAIN_EFFECT, 'effectUrl="%s"' % SKINNED_EFFECT)
    if edit:
        text = edit(text)
    with open(stem + ".xml", "w") as f:
        f.write(text)
    subprocess.run([kvmodel, "build", stem + ".xml", out], check=True, env=env, stdout=subprocess.DEVNULL)
