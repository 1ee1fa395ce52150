"""Frustum of a perspective camera, computed geometrically (not from the camera's matrices).

Usage: camera_reference.py px py pz tx ty tz ux uy uz fovy width height near far
Prints the aspect ratio, then the six planes far, near, left, right, bottom, top as
'nx ny nz d' with unit normals pointing out of the volume, then the box of the camera
position and the four far corners (min x y z, max x y z).
"""

import math
import sys


def sub(a, b):
    return [a[i] - b[i] for i in range(3)]


def add(a, b):
    return [a[i] + b[i] for i in range(3)]


def scale(a, s):
    return [x * s for x in a]


def dot(a, b):
    return sum(a[i] * b[i] for i in range(3))


def cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def unit(a):
    n = math.sqrt(dot(a, a))
    return [x / n for x in a]


def main(args):
    v = [float(x) for x in args]
    pos, target, up = v[0:3], v[3:6], v[6:9]
    fovy, width, height, near, far = v[9], v[10], v[11], v[12], v[13]
    aspect = width / height
    # The view looks along +z toward the target; x = z × up, y = x × z.
    z = unit(sub(target, pos))
    x = unit(cross(z, up))
    y = cross(x, z)
    t = math.tan(fovy / 2.0)

    def to_world(d):
        return add(add(scale(x, d[0]), scale(y, d[1])), scale(z, d[2]))

    planes = []
    planes.append((z, add(pos, scale(z, far))))  # far
    planes.append((scale(z, -1.0), add(pos, scale(z, near))))  # near
    for view_normal in ([-1.0, 0.0, -aspect * t], [1.0, 0.0, -aspect * t], [0.0, -1.0, -t], [0.0, 1.0, -t]):
        planes.append((to_world(unit(view_normal)), pos))  # left, right, bottom, top
    print("%.9g" % aspect)
    for normal, point in planes:
        print("%.9g %.9g %.9g %.9g" % (normal[0], normal[1], normal[2], -dot(normal, point)))

    points = [pos]
    for sy in (1.0, -1.0):
        for sx in (-1.0, 1.0):
            points.append(add(pos, to_world([sx * aspect * t * far, sy * t * far, far])))
    lo = [min(p[i] for p in points) for i in range(3)]
    hi = [max(p[i] for p in points) for i in range(3)]
    print("%.9g %.9g %.9g %.9g %.9g %.9g" % tuple(lo + hi))


if __name__ == "__main__":
    main(sys.argv[1:])
