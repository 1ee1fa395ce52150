#!/usr/bin/python3
"""Reference bytes for 200 quads baked under two world transforms.

Quad q has corners (q % 20 + a, q // 20 + b, q / 4) with texture coordinates (a, b).
Draw i bakes quad (7 i) % 200: even draws as indexed triangles (0 1 2, 2 1 3), odd ones as
unindexed four-vertex strips; draws 0-99 under world A (scale 2, move (10, -4, 1)), the rest
under world B (a quarter turn about z, move (-3, 5, 0)). Vertices are position, texture
coordinate and the material's diffuse colour (bytes). Writes vertices.bin, indices.bin and
the mesh-buffer record in both byte orders (record-le.bin, record-be.bin) into the folder
given as the argument.
"""

import os
import struct
import sys

QUADS = 200
COLOUR = 0xFF336699
TEXCOORD_PAIRS = 1


def world(i, x, y, z):
    if i < 100:
        return (2 * x + 10, 2 * y - 4, 2 * z + 1)
    return (-y - 3, x + 5, z)


def baked():
    vertices = []
    indices = []
    for i in range(QUADS):
        q = (7 * i) % QUADS
        for c in range(4):
            a, b = c & 1, c >> 1
            vertices.append((world(i, q % 20 + a, q // 20 + b, q / 4), (a, b)))
        d = 4 * i
        if i % 2 == 0:
            indices += [d, d + 1, d + 2, d + 2, d + 1, d + 3]
        else:
            indices += [d, d + 1, d + 2, d + 1, d + 3, d + 2]
    return vertices, indices


def vertex_bytes(vertices, order):
    out = bytearray()
    for p, t in vertices:
        out += struct.pack(order + "3f", *p) + struct.pack(order + "2f", *t) + struct.pack("<I", COLOUR)
    return bytes(out)


def record(vertices, indices, order):
    out = bytearray(struct.pack("B", 0))
    entries = [(0, 0, 6, 3), (12, 1, 6, 2), (20, 18, 1, 4)]
    out += struct.pack(order + "I", len(entries))
    for offset, attribute, value_type, count in entries:
        out += struct.pack(order + "IHHHH", offset, attribute, value_type, count, 24)
    out += struct.pack(order + "6f", *([0.0] * 6)) * (1 + TEXCOORD_PAIRS)
    out += struct.pack(order + "I", len(vertices))
    out += vertex_bytes(vertices, order)
    out += struct.pack(order + "6I", 6, 1, len(indices), len(indices) // 3, 0, len(vertices))
    out += struct.pack(order + "%dH" % len(indices), *indices)
    return bytes(out)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    vertices, indices = baked()
    files = {
        "vertices.bin": vertex_bytes(vertices, "<"),
        "indices.bin": struct.pack("<%dH" % len(indices), *indices),
        "record-le.bin": record(vertices, indices, "<"),
        "record-be.bin": record(vertices, indices, ">"),
    }
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


main()
