#!/usr/bin/env python3
"""Writes the sphere mesh that defines every point's shape and size: an
icosahedron whose faces are split three times into four, its corners pushed
out onto the sphere.

Usage: tools/make_icosphere.py [output path]   (default: assets/Icosphere.obj)

The radius makes a scale-1 point at the orbit centre of the initial view
(distance 2720, vertical field of view 45 degrees, an 800x600 window) about
ten pixels across: 600 / (2 * 2720 * tan(22.5 deg)) = 0.266 pixels per unit,
so a diameter of 40 units covers 10.6 pixels.

Points are drawn as sphere sprites of this radius, and from the mesh only
when too large on screen for a sprite (over 250 pixels across here). The
1280 triangles lie at most 0.45 % inside the sphere, 0.6 pixels at that
size, so the hand-over from sprite to mesh does not show; 80 triangles left
6.6 %, eight pixels.
"""

import math
import sys

RADIUS = 20.0
SUBDIVISIONS = 3


def icosahedron():
    t = (1.0 + math.sqrt(5.0)) / 2.0
    corners = [
        (-1, t, 0), (1, t, 0), (-1, -t, 0), (1, -t, 0),
        (0, -1, t), (0, 1, t), (0, -1, -t), (0, 1, -t),
        (t, 0, -1), (t, 0, 1), (-t, 0, -1), (-t, 0, 1),
    ]
    # Counter-clockwise seen from outside.
    faces = [
        (0, 11, 5), (0, 5, 1), (0, 1, 7), (0, 7, 10), (0, 10, 11),
        (1, 5, 9), (5, 11, 4), (11, 10, 2), (10, 7, 6), (7, 1, 8),
        (3, 9, 4), (3, 4, 2), (3, 2, 6), (3, 6, 8), (3, 8, 9),
        (4, 9, 5), (2, 4, 11), (6, 2, 10), (8, 6, 7), (9, 8, 1),
    ]
    return [unit(c) for c in corners], faces


def unit(p):
    length = math.sqrt(sum(c * c for c in p))
    return tuple(c / length for c in p)


def subdivide(vertices, faces):
    midpoints = {}

    def midpoint(a, b):
        key = (min(a, b), max(a, b))
        if key not in midpoints:
            pa, pb = vertices[a], vertices[b]
            vertices.append(unit(tuple((x + y) / 2 for x, y in zip(pa, pb))))
            midpoints[key] = len(vertices) - 1
        return midpoints[key]

    split = []
    for a, b, c in faces:
        ab, bc, ca = midpoint(a, b), midpoint(b, c), midpoint(c, a)
        split += [(a, ab, ca), (b, bc, ab), (c, ca, bc), (ab, bc, ca)]
    return vertices, split


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else "assets/Icosphere.obj"
    vertices, faces = icosahedron()
    for _ in range(SUBDIVISIONS):
        vertices, faces = subdivide(vertices, faces)
    lines = ["o Icosphere"]
    lines += ["v %.6f %.6f %.6f" % tuple(RADIUS * c for c in v) for v in vertices]
    lines += ["vn %.6f %.6f %.6f" % v for v in vertices]
    # OBJ numbers from 1; each corner's normal is its own direction.
    lines += ["f %d//%d %d//%d %d//%d" % (a + 1, a + 1, b + 1, b + 1, c + 1, c + 1)
              for a, b, c in faces]
    with open(path, "w", newline="\n") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
