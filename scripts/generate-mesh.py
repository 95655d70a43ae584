#!/usr/bin/env python3
"""Writes a generated model file: a plane stress strip of four-node elements
or a bar of eight-node hexahedra in uniform tension, the same models as
tests/support/GeneratedMeshes.hpp (byte for byte).

  scripts/generate-mesh.py plane NX NY [--regular] [--double] [--plot] > strip.dat
  scripts/generate-mesh.py solid NX NY NZ [--regular] [--double] [--plot] > bar.dat

The strip has NX by NY unit elements, nodes numbered up each column; the bar
NX by NY by NZ unit hexahedra along z, nodes numbered layer by layer. Rollers
hold the planes x = 0, y = 0 (and z = 0); the far end carries a traction of
10 as element face loads (E = 1000, nu = 0.25). Interior nodes are moved off
the grid unless --regular is given. Standard error gets the storage the model
needs, in words (the value for ANALYSIS_STORAGE_WORDS; with --double the words
of a run with ANALYSIS_PRECISION=double, two a real), the number of equations
and the profile work (sum of the squared column heights). --plot adds a PLOT
command behind the STAT step, for the result files.
"""
import struct
import sys


def f32(value):
    return struct.unpack("f", struct.pack("f", value))[0]


def decimal(value):
    """The text of a single-precision value, as the C++ generator writes it."""
    return "%.9g" % f32(value)


def as_read(value):
    return f32(float(decimal(value)))


def plane(nx, ny, distort):
    node = lambda i, j: i * (ny + 1) + j + 1
    nodes, elements, restraints, faces = [], [], [], []
    for i in range(nx + 1):
        for j in range(ny + 1):
            x, y = float(i), float(j)
            if distort and 0 < i < nx and 0 < j < ny:
                x += 0.1 * ((7 * i + 3 * j) % 5 - 2)
                y += 0.1 * ((3 * i + 7 * j) % 5 - 2)
            nodes.append((as_read(x), as_read(y)))
    for i in range(nx):
        for j in range(ny):
            elements.append((node(i, j), node(i + 1, j), node(i + 1, j + 1), node(i, j + 1)))
            if i == nx - 1:
                faces.append((len(elements), 2))
    for i in range(nx + 1):
        for j in range(ny + 1):
            if i == 0:
                restraints.append((node(i, j), 1))
            if j == 0:
                restraints.append((node(i, j), 2))
    title = "Plane stress strip %d x %d, uniform tension" % (nx, ny)
    return title, 2, 2, 4, 1, nodes, elements, restraints, faces


def solid(nx, ny, nz, distort):
    node = lambda i, j, k: (k * (ny + 1) + j) * (nx + 1) + i + 1
    nodes, elements, restraints, faces = [], [], [], []
    for k in range(nz + 1):
        for j in range(ny + 1):
            for i in range(nx + 1):
                x, y, z = float(i), float(j), float(k)
                if distort and 0 < i < nx and 0 < j < ny and 0 < k < nz:
                    x += 0.05 * ((7 * i + 3 * j + 5 * k) % 5 - 2)
                    y += 0.05 * ((3 * i + 5 * j + 7 * k) % 5 - 2)
                    z += 0.05 * ((5 * i + 7 * j + 3 * k) % 5 - 2)
                nodes.append((as_read(x), as_read(y), as_read(z)))
    for k in range(nz):
        for j in range(ny):
            for i in range(nx):
                elements.append((node(i + 1, j + 1, k + 1), node(i, j + 1, k + 1), node(i, j, k + 1),
                                 node(i + 1, j, k + 1), node(i + 1, j + 1, k), node(i, j + 1, k),
                                 node(i, j, k), node(i + 1, j, k)))
                if k == nz - 1:
                    faces.append((len(elements), 1))
    for k in range(nz + 1):
        for j in range(ny + 1):
            for i in range(nx + 1):
                n = node(i, j, k)
                if i == 0:
                    restraints.append((n, 1))
                if j == 0:
                    restraints.append((n, 2))
                if k == 0:
                    restraints.append((n, 3))
    title = "Solid bar %d x %d x %d, uniform tension" % (nx, ny, nz)
    return title, 3, 3, 8, 30, nodes, elements, restraints, faces


def main(argv):
    regular = "--regular" in argv
    double = "--double" in argv
    plot = "--plot" in argv
    args = [a for a in argv if a not in ("--regular", "--double", "--plot")]
    if len(args) == 3 and args[0] == "plane":
        model = plane(int(args[1]), int(args[2]), not regular)
    elif len(args) == 4 and args[0] == "solid":
        model = solid(int(args[1]), int(args[2]), int(args[3]), not regular)
    else:
        sys.stderr.write(__doc__)
        return 2
    title, nd, nf, nen, etype, nodes, elements, restraints, faces = model
    traction = 10.0
    out = [title, "%d %d 1 1 %d %d %d 0 0" % (len(nodes), len(elements), nd, nf, nen), "NODE"]
    out += ["%d %s" % (n, " ".join(decimal(c) for c in xyz)) for n, xyz in enumerate(nodes, 1)]
    out.append("ELEM")
    for e, element in enumerate(elements, 1):
        entries = list(element) + [0] * (8 - len(element))
        out.append("%d %s 1 1 %d" % (e, " ".join(str(n) for n in entries), etype))
    out += ["MATE", "1 %s %s 0.0 0.0" % (decimal(1000.0), decimal(0.25)), "PROP", "1 0.0 2.0 3.0 0.0 6*0.0", "BOUN"]
    out += ["%d %d 0.0" % r for r in restraints]
    out += ["0 0 0", "ELOA"]
    out += ["%d %d %s" % (e, f, decimal(-traction)) for e, f in faces]
    out += ["0 0 0", "END", "STAT             1       1       1       1       1"] + (["PLOT"] if plot else []) + ["END"]
    sys.stdout.write("\n".join(out) + "\n")

    # Equations, column heights and the storage requirement, by the
    # numbering rule (free dofs in node-major order) and the layout.
    restrained = set((n - 1) * nf + d - 1 for n, d in restraints)
    eq, neq = [0] * (len(nodes) * nf), 0
    for k in range(len(eq)):
        if k not in restrained:
            neq += 1
            eq[k] = neq
    h = [0] * (neq + 1)
    for element in elements:
        numbers = [eq[(n - 1) * nf + d] for n in element for d in range(nf)]
        numbers = [e for e in numbers if e > 0]
        if numbers:
            lowest = min(numbers)
            for e in numbers:
                h[e] = max(h[e], e - lowest)
    length = sum(x + 1 for x in h[1:])
    nn, ne, nst = len(nodes), len(elements), nen * nf
    # The layout: a real takes one word, or two in double precision, where
    # every real array starts at an odd position.
    per_real = 2 if double else 1
    words = 1
    for kind, count in (("r", 2 * nst), ("r", nd * nen), ("r", nen), ("i", nst), ("r", nst), ("r", nst * nst),
                        ("r", 10), ("r", 10), ("i", nf * nn), ("r", nd * nn), ("i", (nen + 3) * ne), ("i", ne),
                        ("r", 6 * ne), ("r", nf * nn), ("r", nn), ("i", neq), ("r", neq), ("r", nf * nn),
                        ("r", length)):
        if kind == "r" and per_real == 2 and words % 2 == 0:
            words += 1
        words += count * (per_real if kind == "r" else 1)
    sys.stderr.write("storage words %d, equations %d, profile work %d\n" % (words, neq, sum(x * x for x in h[1:])))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
