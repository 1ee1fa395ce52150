"""The text form of a level for `kvmodel build`: plain coloured boxes and quads, z up, in
the game's units, and the scene nodes that carry them and the level's markers.

A box is (centre, half sizes, colour[, inward[, top colour]]); an inward box (a sky) is seen
from both sides and a top colour shades its upper corners. A quad is ("quad", four corners,
colour): its first four vertices are the corners in that order, which is what portals and
navigation linkers read. Walls are ("walls", centre, half sizes, colour): a box's upright sides
only, wound for the collision world (fence()).

The boxes drawn are wound as the renderer shows their outer sides. The collision world takes
a triangle's front from the other winding, so the geometry of collision meshes and obstacles
(geometry(..., collision=True)) has its boxes' triangles turned the other way: their fronts
face out, and a body stands on a floor's top and stops at a wall's near side.
"""
import boxgeometry

STREAMS = "0 -1 1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1"

MATERIAL = ('<SMaterial id="m0" effectFile="DefaultEffects.bdae" effectUrl="#Unlit Non Textured Blend Material '
            'Color" effect="-1"><parameters><SParam name="DiffuseColor" valueKind="16"><elementCount><blob '
            'type="u32">1</blob></elementCount><value><blob type="f32">1 1 1 1</blob></value></SParam></parameters>'
            '</SMaterial>\n')


def floats(values):
    return " ".join("%g" % v for v in values)


def cuboid(centre, half, colour, inward=False, top=None, collision=False):
    """Corners and triangles of a box."""
    points = boxgeometry.corners(centre, half, "zyx")
    colours = [colour] * 4 + [top or colour] * 4
    turned = [(a, c, b) for a, b, c in boxgeometry.TRIANGLES]
    faces = boxgeometry.TRIANGLES + turned if inward else turned if collision else boxgeometry.TRIANGLES
    return points, colours, faces


def quad(corners, colour):
    """A quad seen from both sides, its corners first."""
    return list(corners), [colour] * 4, [(0, 1, 2), (0, 2, 3), (0, 2, 1), (0, 3, 2)]


def geometry(gid, shapes, collision=False):
    """The geometry of the shapes; collision turns the boxes for the collision world."""
    points, colours, indices = [], [], []
    for s in shapes:
        if s[0] == "quad":
            p, c, f = quad(*s[1:])
        elif s[0] == "walls":
            p, c, f = walls(*s[1:])
        else:
            p, c, f = cuboid(*s, collision=collision)
        base = len(points)
        points += p
        colours += c
        indices += [base + i for tri in f for i in tri]
    return mesh_geometry(gid, points, [v for c in colours for v in c], indices)


def mesh_geometry(gid, points, flat_colours, indices):
    """One geometry of the points, their colours (four floats each) and triangle indices."""
    lo = [min(q[i] for q in points) for i in range(3)]
    hi = [max(q[i] for q in points) for i in range(3)]
    flat = [v for q in points for v in q]
    return ('<SGeometry id="%s"><mesh><SMesh streamCount="2" boundingBox="%s"><streams>'
            '<SStreamEntry valueType="6" componentCount="3" valueCount="%d"><values><blob type="f32">%s</blob>'
            '</values></SStreamEntry><SStreamEntry valueType="6" componentCount="4" valueCount="%d"><values>'
            '<blob type="f32">%s</blob></values></SStreamEntry></streams><buffers><SMeshBuffer streamIndex="%s" '
            'lastVertex="%d" indexCount="%d"><indices><blob type="u16">%s</blob></indices></SMeshBuffer></buffers>'
            '</SMesh></mesh></SGeometry>\n'
            % (gid, floats(lo + hi), len(flat), floats(flat), len(flat_colours), floats(flat_colours), STREAMS,
               len(points) - 1, len(indices), " ".join(str(i) for i in indices)))


def node(nid, at=(0, 0, 0), geometry_url=None, props=None, children="", visible=True):
    text = ""
    if props is not None:
        text = '<userProperties><SText value="%s"/></userProperties>' % props.replace("\n", "&#10;")
    inst = ""
    if geometry_url:
        inst = ('<instances><SInstanceEntry kind="3"><instance><SInstanceGeometry url="#%s"><materialBindings>'
                '<SInstanceMaterial material="0"/></materialBindings></SInstanceGeometry></instance>'
                '</SInstanceEntry></instances>' % geometry_url)
    kids = "<children>%s</children>" % children if children else ""
    return ('<SNode id="%s" name="%s" scopeId="%s" translation="%s" rotation="0 0 0 1" scale="1 1 1" visible="%d">'
            '%s%s%s</SNode>\n' % (nid, nid, nid, floats(at), int(visible), inst, kids, text))


def marker(nid, at, props, size=None):
    """A marker node; size gives it a box (hidden with the marker) whose size is the extent of
    the object: its geometry is named nid + "_size"."""
    return node(nid, at, geometry_url=nid + "_size" if size else None, props=props)


def document(name, geometries, nodes):
    return ('<bdae><SCollada version="0,0,0,773" upAxis="2">\n<materials>%s</materials>\n<geometries>%s'
            '</geometries>\n<visualScenes><SVisualScene id="vs" name="%s"><nodes>%s</nodes></SVisualScene>'
            '</visualScenes>\n<scene><SInstanceEntry kind="6"><instance><SInstanceUrl url="#vs"/></instance>'
            '</SInstanceEntry></scene>\n</SCollada></bdae>\n' % (MATERIAL, geometries, name, node(name, children=nodes)))


def walls(centre, half, colour):
    """The upright sides of a box (its top and bottom left out), their fronts facing out for
    the collision world: a body stops at them from outside and one caught inside walks out."""
    points = boxgeometry.corners(centre, half, "zyx")
    # The first four triangles are the bottom and the top.
    faces = [(a, c, b) for a, b, c in boxgeometry.TRIANGLES[4:]]
    return points, [colour] * 8, faces


def fence(x0, y0, x1, y1, height, colour):
    """A hidden collision fence round the rectangle x0..x1, y0..y1 from the floor (z 0) up to
    height: it has no top to stand on, and a ray from above passes through it to the floor."""
    return [("walls", ((x0 + x1) / 2, (y0 + y1) / 2, height / 2), ((x1 - x0) / 2, (y1 - y0) / 2, height / 2),
             colour)]


def sky(overhead, horizon, ground, half=1000):
    """The sky box's shapes, centred on the eye: blue overhead, pale at the horizon, and below
    the horizon the far ground's colour, so that wherever the level's floor ends the ground seems
    to reach the horizon and no sky shows under its edge."""
    return [((0, 0, half / 2), (half, half, half / 2), horizon, True, overhead),
            ((0, 0, -half / 2), (half, half, half / 2), ground, True)]


def tree(x, y, trunk, leaves, height=160):
    return [((x, y, height / 2), (15, 15, height / 2), trunk),
            ((x, y, height + 60), (80, 80, 70), leaves, False, (0.25, 0.6, 0.2, 1))]


def write(path, text):
    with open(path, "w") as f:
        f.write(text)
