"""A box's eight corners and twelve triangles, for the model writer (content/models/kvshapes.py)
and the level writer (levelxml.py).

A corner's index has a bit for each axis, set on the box's + side; the first axis named in
order takes the top bit. The triangles index the corners in either order; with "zyx" they
face the other way round from "xyz", as the order mirrors x and z.
"""
import itertools

TRIANGLES = [(0, 1, 3), (0, 3, 2), (4, 6, 7), (4, 7, 5), (0, 4, 5), (0, 5, 1), (2, 3, 7), (2, 7, 6), (0, 2, 6),
             (0, 6, 4), (1, 5, 7), (1, 7, 3)]


def corners(centre, half, order="xyz"):
    """The eight corners of the box of this centre and these half sizes, in the order's order."""
    out = []
    for signs in itertools.product((-1, 1), repeat=3):
        side = dict(zip(order, signs))
        out.append(tuple(c + side[axis] * h for axis, c, h in zip("xyz", centre, half)))
    return out
