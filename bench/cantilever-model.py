#!/usr/bin/env python3
"""Writes the whole-run benchmark model: a plane-strain cantilever of NX by NY
four-node elements (type 2), clamped at x = 0, with a transverse tip load.

  python3 bench/cantilever-model.py [NX NY] > cantilever.dat

It starts from the plane strip of scripts/generate-mesh.py (the same nodes
and elements), makes the elements plane strain, clamps the NY + 1 nodes of
the end x = 0 in both directions and replaces the end traction by a
downward force of 1 on the last node. 132 by 2 (792 equations) is the
largest of these that fits the default working area.
"""
import pathlib
import subprocess
import sys


def main(argv):
    nx, ny = (int(argv[0]), int(argv[1])) if len(argv) >= 2 else (132, 2)
    generator = pathlib.Path(__file__).resolve().parent.parent / "scripts" / "generate-mesh.py"
    strip = subprocess.run([sys.executable, str(generator), "plane", str(nx), str(ny)],
                           check=True, capture_output=True, text=True).stdout.splitlines()
    out, block = [], None
    for line in strip:
        word = line[:4]
        if word in ("NODE", "ELEM", "MATE", "PROP", "BOUN", "ELOA", "END"):
            block = word
            if word == "BOUN":
                out.append("BOUN")
                out += ["%d %d 0.0" % (n, d) for n in range(1, ny + 2) for d in (1, 2)]
                out.append("0 0 0")
                continue
            if word == "ELOA":
                out.append("FORC")
                out.append("%d 2 -1.0" % ((nx + 1) * (ny + 1)))
                out.append("0 0 0")
                continue
            out.append(line)
            continue
        if block in ("BOUN", "ELOA"):
            continue
        if block == "ELEM" and line.split() and line.split()[0] != "0":
            fields = line.split()
            fields[-1] = "2"
            line = " ".join(fields)
        out.append(line)
    out[0] = "Plane strain cantilever %d x %d, tip load" % (nx, ny)
    sys.stdout.write("\n".join(out) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
