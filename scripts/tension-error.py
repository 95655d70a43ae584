#!/usr/bin/env python3
"""The error of a generated mesh's solution (scripts/generate-mesh.py, run
with --plot) against its closed form, uniform tension of 10 with E = 1000 and
nu = 0.25:

  scripts/tension-error.py strip.dat strip.vtu

Plane strip: u = 0.01 x, v = -0.0025 y. Solid bar: u = -0.0025 x,
v = -0.0025 y, w = 0.01 z. The coordinates come from the model file, the
displacements from the result file (nine significant digits of their single
precision value, so errors below about 1E-7 do not show). The exact stress
is the traction 10 along the load (XX in the strip, ZZ in the bar), every
other component 0. Prints the largest displacement error over the largest
exact displacement, then the largest stress error (every element, every
component) over the traction.
"""
import sys


def nodes(model):
    lines = open(model).read().split("\n")
    counts = lines[1].split()
    nn, nd = int(counts[0]), int(counts[4])
    start = lines.index("NODE") + 1
    return nd, [tuple(float(v) for v in lines[start + k].split()[1:1 + nd]) for k in range(nn)]


def tuples(vtu, name):
    text = open(vtu).read()
    at = text.index('Name="%s"' % name)
    at = text.index(">", at) + 1
    return [tuple(float(v) for v in line.split()) for line in text[at:text.index("</DataArray>", at)].split("\n")
            if line.strip()]


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    nd, xyz = nodes(argv[0])
    u = tuples(argv[1], "Displacement")
    strain, lateral = 0.01, -0.0025
    error = size = 0.0
    for x, d in zip(xyz, u):
        exact = (strain * x[0], lateral * x[1], 0.0) if nd == 2 else (lateral * x[0], lateral * x[1], strain * x[2])
        for k in range(3):
            error = max(error, abs(d[k] - exact[k]))
            size = max(size, abs(exact[k]))
    traction = 10.0
    along = 0 if nd == 2 else 2  # XX YY ZZ XY YZ XZ
    stress_error = 0.0
    for sigma in tuples(argv[1], "Stress"):
        for k in range(6):
            stress_error = max(stress_error, abs(sigma[k] - (traction if k == along else 0.0)))
    print("displacement %.2e stress %.2e" % (error / size, stress_error / traction))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
