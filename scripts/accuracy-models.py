#!/usr/bin/env python3
"""Writes the model files whose answers test the accuracy of a solution, each
against a closed form:

  scripts/accuracy-models.py plate N > plate.dat
  scripts/accuracy-models.py frame N [AREA] > frame.dat
  scripts/accuracy-models.py cantilever NX NY > cantilever.dat

plate: a quarter of a clamped square plate (side a = 1, D = 1: E = 10920,
nu = 0.3, t = 0.1) under a uniform pressure q = 1, N x N cells of two flat
shell triangles each; the centre deflection converges to -0.00126 q a^4/D.
The centre is the last node.

frame: a plane portal frame with fixed bases, columns and beam of length
h = 100 (E = 1000, I = 1, member area AREA, 100 unless given), N beam elements per
member, a lateral load H = 1 at the top of the first column. Inextensible
members (slope-deflection): sway 5 H h^3 / (84 E I), base moments 2 H h / 7.
Node 1 and node 3N + 1 are the bases, node N + 1 the loaded top.

cantilever: a plane strain cantilever of length 10 and depth 1 (E = 1000,
nu = 0.3, unit thickness), NX by NY four-node elements, nodes numbered up
each column of NY + 1 nodes, the root x = 0 held, a total end load P = -1
shared over the tip nodes as a uniform shear. Beam theory with shear
deflection: P L^3 / (3 E' I) + P L / (k G A), E' = E / (1 - nu^2),
k = 5/6.

A STAT step prints the displacements and the reactions; --plot adds a PLOT
command, whose result file gives the displacements with more digits.
Standard error gets the number of equations.
"""
import sys


def plate(n, commands):
    h = 0.5 / n
    node = lambda i, j: j * (n + 1) + i + 1
    lines = ["Clamped square plate, quarter, %d x %d x 2 triangles, D = 1, q = 1" % (n, n),
             "%d %d 1 1 3 6 3 0 0" % ((n + 1) ** 2, 2 * n * n), "NODE"]
    for j in range(n + 1):
        for i in range(n + 1):
            lines.append("%d %.9g %.9g 0.0" % (node(i, j), i * h, j * h))
    lines.append("ELEM")
    e = 0
    for j in range(n):
        for i in range(n):
            a, b, c, d = node(i, j), node(i + 1, j), node(i + 1, j + 1), node(i, j + 1)
            lines.append("%d %d %d %d 0 0 0 0 0 1 1 40" % (e + 1, a, b, c))
            lines.append("%d %d %d %d 0 0 0 0 0 1 1 40" % (e + 2, a, c, d))
            e += 2
    lines += ["MATE", "1 10920.0 0.3 0.0 0.0", "PROP", "1 0.1 9*0.0", "BOUN"]
    free = 0
    for j in range(n + 1):
        for i in range(n + 1):
            held = {1, 2, 6}  # in-plane and drilling dofs: a plate in bending only
            if i == 0 or j == 0:
                held |= {3, 4, 5}  # clamped edges
            if i == n:
                held.add(5)  # symmetry about x = a/2: no slope dw/dx
            if j == n:
                held.add(4)  # symmetry about y = a/2
            lines += ["%d %d 0.0" % (node(i, j), dof) for dof in sorted(held)]
            free += 6 - len(held)
    lines += ["0 0 0", "ELOA"]
    lines += ["%d 4 1.0" % (k + 1) for k in range(2 * n * n)]
    lines += ["0 0 0", "END"] + commands
    return lines, free


def frame(n, area):
    length = 100.0
    nodes = []
    for k in range(n + 1):
        nodes.append((0.0, length * k / n))  # first column, base to top
    for k in range(1, n + 1):
        nodes.append((length * k / n, length))  # beam
    for k in range(n - 1, -1, -1):
        nodes.append((length, length * k / n))  # second column, top to base
    lines = ["Plane portal frame, %d elements a member, area %g, lateral load 1" % (n, area),
             "%d %d 1 1 2 3 2 0 0" % (len(nodes), len(nodes) - 1), "NODE"]
    lines += ["%d %.9g %.9g" % (k + 1, x, y) for k, (x, y) in enumerate(nodes)]
    lines.append("ELEM")
    lines += ["%d %d %d 0 0 0 0 0 0 1 1 20" % (k + 1, k + 1, k + 2) for k in range(len(nodes) - 1)]
    lines += ["MATE", "1 1000.0 0.0 0.0 0.0", "PROP", "1 %.9g 1.0 8*0.0" % area, "BOUN"]
    for base in (1, len(nodes)):
        lines += ["%d %d 0.0" % (base, dof) for dof in (1, 2, 3)]
    lines += ["0 0 0", "FORC", "%d 1 1.0" % (n + 1), "0 0 0", "END"]
    return lines, 3 * (len(nodes) - 2)


def cantilever(nx, ny):
    length, depth = 10.0, 1.0
    node = lambda i, j: i * (ny + 1) + j + 1
    lines = ["Plane strain cantilever 10 x 1, %d x %d elements, end load 1" % (nx, ny),
             "%d %d 1 1 2 2 4 0 0" % ((nx + 1) * (ny + 1), nx * ny), "NODE"]
    for i in range(nx + 1):
        for j in range(ny + 1):
            lines.append("%d %.9g %.9g" % (node(i, j), length * i / nx, depth * j / ny - 0.5 * depth))
    lines.append("ELEM")
    e = 0
    for i in range(nx):
        for j in range(ny):
            e += 1
            lines.append("%d %d %d %d %d 0 0 0 0 1 1 2" % (e, node(i, j), node(i + 1, j), node(i + 1, j + 1),
                                                          node(i, j + 1)))
    lines += ["MATE", "1 1000.0 0.3 0.0 0.0", "PROP", "1 0.0 2.0 2.0 0.0 6*0.0", "BOUN"]
    lines += ["%d %d 0.0" % (node(0, j), dof) for j in range(ny + 1) for dof in (1, 2)]
    lines += ["0 0 0", "FORC"]
    for j in range(ny + 1):
        share = 0.5 if j in (0, ny) else 1.0
        lines.append("%d 2 %.9g" % (node(nx, j), -share / ny))
    lines += ["0 0 0", "END"]
    return lines, 2 * nx * (ny + 1)


def main(argv):
    plot = "--plot" in argv
    args = [a for a in argv if a != "--plot"]
    stat = ["STAT             1       1       1       0       1"]
    if len(args) == 2 and args[0] == "plate":
        lines, neq = plate(int(args[1]), [])
    elif len(args) in (2, 3) and args[0] == "frame":
        lines, neq = frame(int(args[1]), float(args[2]) if len(args) == 3 else 100.0)
    elif len(args) == 3 and args[0] == "cantilever":
        lines, neq = cantilever(int(args[1]), int(args[2]))
    else:
        sys.stderr.write(__doc__)
        return 2
    lines += stat + (["PLOT"] if plot else []) + ["END"]
    sys.stdout.write("\n".join(lines) + "\n")
    sys.stderr.write("equations %d\n" % neq)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
