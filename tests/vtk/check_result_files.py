#!/usr/bin/env python3
"""Runs a program on a model that asks for PLOT, reads the .vtu it writes with
VTK's own XML reader and compares it with the listing of the same run: point
and cell counts, cell types and orientation, nodal displacements, rotations
and reactions, and the element results the listing prints. Also parses the
.svg as XML and counts its element paths.

With --double the run is in double precision (ANALYSIS_PRECISION=double):
its reals must be written as Float64 with the digits of doubles, not as
single-precision values widened.

usage: check_result_files.py [--double] PROGRAM MODEL CELL_TYPES
  CELL_TYPES  the expected VTK cell type of every element, comma separated
"""
import math
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from interpreter import need_modules  # noqa: E402

need_modules("vtkmodules")
from vtkmodules.vtkFiltersVerdict import vtkMeshQuality  # noqa: E402
from vtkmodules.vtkIOXML import vtkXMLUnstructuredGridReader  # noqa: E402

RELATIVE = 6.0e-4  # four significant digits in the listing, and a little more
failures = []
checked = [0]


def check(condition, message):
    checked[0] += 1
    if not condition:
        failures.append(message)


def close(value, printed, what, relative=RELATIVE):
    check(abs(value - printed) <= relative * abs(printed) + 1.0e-30,
          f"{what}: result file {value!r}, listing {printed!r}")


# --- the listing -----------------------------------------------------------

def listing_lines(path):
    with open(path, "rb") as f:
        text = f.read().decode("ascii")
    # Every record starts with its carriage control; the text follows it.
    return [line[1:] if line else "" for line in text.split("\r\n")]


def floats(tokens):
    return [float(t) for t in tokens]


def parse_listing(lines, dimension):
    """Last printed values by node and by element (the run ends on the last pass)."""
    counts, definitions = {}, {}
    nodes, reactions = {}, {}
    trusses, beams, solids, shells, gaps, planes, quads4 = {}, {}, {}, {}, {}, {}, {}
    poisson = {}
    i = 0
    while i < len(lines):
        line = lines[i]
        m = re.match(r"\s+No\. of (nodes|elements)\.+\s*(\d+)", line)
        if m:
            counts[m.group(1)] = int(m.group(2))
        if re.match(r"\s*ELEM\s+MATL\s+PROP\s+TYPE\s+NODE", line):  # the echo of the ELEM block
            i += 1
            while i < len(lines) and re.fullmatch(r"[\s\d-]+", lines[i]) and lines[i].strip():
                t = [int(v) for v in lines[i].split()]
                definitions[t[0]] = (t[1], t[2], t[3], t[4:])
                i += 1
            continue
        if "MATL NO" in line and "NU" in line:  # the echo of the MATE block
            i += 1
            i += 1
            while i < len(lines) and (not lines[i].strip() or re.fullmatch(r"\s*\d+(\s+\S+){4}\s*", lines[i])):
                t = lines[i].split()
                if t:
                    poisson[int(t[0])] = float(t[2])
                i += 1
            continue
        if "NODE    X-COORD" in line:
            i += 2
            while i < len(lines) and lines[i].strip():
                t = lines[i].split()
                nodes[int(t[0])] = floats(t[1:])
                i += 1
            continue
        if line.strip() == "NODAL REACTIONS":
            i += 3
            while i < len(lines) and lines[i].strip() and "SUM" not in lines[i]:
                t = lines[i].split()
                reactions[int(t[0])] = floats(t[1:])
                i += 1
            continue
        if "STRAIN" in line and "FORCE" in line and "ELEM" in line:  # truss and spring
            t = lines[i + 1].split()
            trusses[int(t[0])] = float(t[6])
        elif "FX" in line and "MZ" in line and "ELEM" in line:
            if dimension == 3:
                a, b = lines[i + 1].split(), lines[i + 2].split()
                beams[int(a[0])] = (floats(a[5:11]), floats(b[1:7]))
            else:
                t = lines[i + 1].split()
                v = floats(t[4:10])
                beams[int(t[0])] = ([v[0], v[1], 0.0, 0.0, 0.0, v[2]], [v[3], v[4], 0.0, 0.0, 0.0, v[5]])
        elif line.startswith(" ELEM=") or line.startswith("ELEM="):
            n = int(re.search(r"ELEM=\s*(\d+)", line).group(1))
            values = dict(re.findall(r"(SXY|SYZ|SXZ|SX|SY|SZ)=\s*(\S+)", lines[i + 1]))
            solids[n] = [float(values[k]) for k in ("SX", "SY", "SZ", "SXY", "SYZ", "SXZ")]
        elif "CENTROIDAL STRESSES" in line:
            n = int(lines[i + 1].split()[0])
            mid = lines[i + 3].split()
            top, bot = lines[i + 2].split(), lines[i + 4].split()
            check(mid[0] == "MID:" and top[0] == "TOP:" and bot[0] == "BOT:", f"shell element {n}: no TOP, MID, BOT lines")
            shells[n] = {"Stress": floats(mid[1:4]), "StressTop": floats(top[1:4]), "StressBottom": floats(bot[1:4])}
        elif "OLDSTAT" in line:
            t = lines[i + 1].split()
            gaps[int(t[0])] = (float(t[3]), float(t[4]), 1 if t[6] == "OPEN" else 2)
        elif line.startswith("ELEM MATL PROP TYPE"):
            t = lines[i + 2].split()
            sxx, txy, syy = floats(t[6:9])
            planes[int(t[0])] = [sxx, syy, 0.0, txy, 0.0, 0.0]
        elif "XX-STRESS" in line and "ZZ-STRESS" in line:
            t = lines[i + 2].split()
            sxx, syy, sxy, szz = floats(t[4:8])
            quads4[int(t[0])] = [sxx, syy, szz, sxy, 0.0, 0.0]
        i += 1
    # Plane strain (type 2) has the out-of-plane stress nu (sxx + syy) (the test models carry no temperature).
    for n, stress in planes.items():
        if definitions[n][2] == 2:
            stress[2] = poisson[definitions[n][0]] * (stress[0] + stress[1])
    return counts, definitions, nodes, reactions, trusses, beams, solids, shells, gaps, {**planes, **quads4}


# --- geometry checks ----------------------------------------------------------

def cell_points(grid, c):
    ids = grid.GetCell(c).GetPointIds()
    return [grid.GetPoint(ids.GetId(k)) for k in range(ids.GetNumberOfIds())]


def signed_area(points):
    return 0.5 * sum(p[0] * q[1] - q[0] * p[1] for p, q in zip(points, points[1:] + points[:1]))


def check_orientation(grid, types):
    quality = vtkMeshQuality()
    quality.SetInputData(grid)
    quality.SetHexQualityMeasureToVolume()
    quality.Update()
    volume = quality.GetOutput().GetCellData().GetArray("Quality")
    for c, t in enumerate(types):
        p = cell_points(grid, c)
        if t == 12:
            check(volume.GetValue(c) > 0.0, f"cell {c}: hexahedron of volume {volume.GetValue(c)} in VTK's node order")
        elif t in (5, 9, 23, 28) and all(abs(q[2]) == 0.0 for q in p):
            corners = p[:3] if t == 5 else p[:4]
            check(signed_area(corners) > 0.0, f"cell {c}: corners not counter-clockwise")
            if t in (23, 28):
                for k in range(4):
                    a, b, mid = p[k], p[(k + 1) % 4], p[4 + k]
                    check(all(abs((a[j] + b[j]) / 2.0 - mid[j]) < 1e-6 for j in range(3)),
                          f"cell {c}: point {4 + k} is not the midside node of edge {k}-{(k + 1) % 4}")


# The element's node entries (1-based) in the order of VTK's points: VTK
# numbers a cell's corners like the elements do (a line from node 1 to node 2,
# so that end A is its first point), except for the hexahedron, whose first
# face is the element's face 5-6-7-8.
VTK_ORDER = {3: [1, 2], 5: [1, 2, 3], 9: [1, 2, 3, 4], 23: [1, 2, 3, 4, 5, 6, 7, 8], 12: [5, 6, 7, 8, 1, 2, 3, 4]}


def check_connectivity(grid, types, definitions):
    element_type, material, property_set = (grid.GetCellData().GetArray(n) for n in ("ElementType", "Material", "PropertySet"))
    for e, (matl, prop, etype, entries) in definitions.items():
        c = e - 1
        check(element_type.GetValue(c) == etype and material.GetValue(c) == matl and property_set.GetValue(c) == prop,
              f"element {e}: type, material or property set")
        ids = grid.GetCell(c).GetPointIds()
        points = [ids.GetId(k) + 1 for k in range(ids.GetNumberOfIds())]
        order = VTK_ORDER.get(types[c])
        expected = [entries[k - 1] for k in order] if order else [n for n in entries if n > 0]
        check(points == expected, f"element {e}: cell points {points}, expected {expected}")


def local_frame(x1, x2, x3):
    def sub(a, b): return [a[k] - b[k] for k in range(3)]
    def cross(a, b): return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]
    def unit(a):
        n = math.sqrt(sum(v * v for v in a))
        return [v / n for v in a]
    ex = unit(sub(x2, x1))
    ez = unit(cross(ex, sub(x3, x1)))
    return [ex, cross(ez, ex), ez]


# --- the run ----------------------------------------------------------------

def main():
    args = sys.argv[1:]
    double = bool(args) and args[0] == "--double"
    if double:
        args = args[1:]
    if len(args) != 3:
        sys.exit(__doc__)
    program, model = os.path.abspath(args[0]), os.path.abspath(args[1])
    expected_types = [int(t) for t in args[2].split(",")]
    environment = dict(os.environ, ANALYSIS_PRECISION="double" if double else "single")
    work = tempfile.mkdtemp(prefix="result-files-")
    try:
        shutil.copy(model, os.path.join(work, "model.dat"))
        run = subprocess.run([program, "model.dat", "model.lst"], cwd=work, stdin=subprocess.DEVNULL,
                             capture_output=True, timeout=120, env=environment)
        check(run.returncode == 0, f"the program ended with status {run.returncode}")
        for name in ("model.lst", "model.vtu", "model.svg"):
            if not os.path.exists(os.path.join(work, name)):
                sys.exit(f"FAIL: {name} was not written")
        check_real_type(os.path.join(work, "model.vtu"), double)
        compare(work, expected_types)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if failures:
        print("\n".join("FAIL: " + f for f in failures))
        sys.exit(1)
    print(f"{os.path.basename(model)}: result files agree with the listing ({checked[0]} checks)")


def check_real_type(path, double):
    """Every real array is of the run's precision and its values carry that
    precision's digits: in double precision some displacement or coordinate
    is no single-precision value (a widened float would be)."""
    root = ET.parse(path).getroot()
    arrays = list(root.iter("DataArray"))
    expected = "Float64" if double else "Float32"
    reals = [a for a in arrays if a.get("type", "").startswith("Float")]
    check(reals and all(a.get("type") == expected for a in reals),
          f"real arrays of types {sorted({a.get('type') for a in reals})}, expected {expected}")
    def as_single(text):  # the text of the nearest single-precision value
        value = struct.unpack("f", struct.pack("f", float(text)))[0]
        return "0" if value == 0.0 else "%.9g" % value

    texts = [t for a in reals if a.get("Name") in ("Displacement", None) for t in (a.text or "").split() if t != "nan"]
    digits = max((len(re.sub(r"[-.]|e.*$", "", t).lstrip("0")) for a in reals for t in (a.text or "").split()), default=0)
    widened = all(as_single(t) == t for t in texts)
    if double:
        check(not widened, "a double-precision run wrote only single-precision values")
        check(10 <= digits <= 17, f"{digits} significant digits in a double-precision file")
    else:
        check(widened, "a single-precision run wrote a value that is no single-precision value")
        check(digits <= 9, f"{digits} significant digits in a single-precision file")


def compare(work, expected_types):
    reader = vtkXMLUnstructuredGridReader()
    reader.SetFileName(os.path.join(work, "model.vtu"))
    reader.Update()
    grid = reader.GetOutput()
    pd, cd = grid.GetPointData(), grid.GetCellData()
    rotation = pd.GetArray("Rotation")
    lines = listing_lines(os.path.join(work, "model.lst"))
    heading = next(l for l in lines if "NODE    X-COORD" in l)
    dimension = 3 if "Z-COORD" in heading else 2
    rotations = "ROT" in heading
    counts, definitions, nodes, reactions, trusses, beams, solids, shells, gaps, continua = parse_listing(lines, dimension)

    # Counts and cell types.
    check(grid.GetNumberOfPoints() == counts["nodes"], f"{grid.GetNumberOfPoints()} points for {counts['nodes']} nodes")
    check(grid.GetNumberOfCells() == counts["elements"], f"{grid.GetNumberOfCells()} cells for {counts['elements']} elements")
    types = [grid.GetCellType(c) for c in range(grid.GetNumberOfCells())]
    check(types == expected_types, f"cell types {types}, expected {expected_types}")
    check_orientation(grid, types)
    check_connectivity(grid, types, definitions)
    check((rotation is not None) == rotations, "Rotation array present only for models with rotations")

    # Coordinates, displacements, rotations and reactions by node.
    displacement, reaction = pd.GetArray("Displacement"), pd.GetArray("Reaction")
    moment = pd.GetArray("ReactionMoment")
    check(displacement.GetNumberOfComponents() == 3, "Displacement has three components")
    for n, values in nodes.items():
        k = n - 1
        for j in range(dimension):
            close(grid.GetPoint(k)[j], values[j], f"node {n} coordinate {j + 1}")
        u = values[dimension:]
        for j in range(dimension):
            close(displacement.GetComponent(k, j), u[j], f"node {n} displacement {j + 1}")
        if dimension == 2:
            check(displacement.GetComponent(k, 2) == 0.0, f"node {n}: z displacement of a plane model")
        if rotations:
            rot = u[3:6] if dimension == 3 else [0.0, 0.0, u[2]]
            for j in range(3):
                close(rotation.GetComponent(k, j), rot[j], f"node {n} rotation {j + 1}")
    check(len(reactions) == counts["nodes"], f"{len(reactions)} reaction lines")
    for n, r in reactions.items():
        k = n - 1
        for j in range(dimension):
            close(reaction.GetComponent(k, j), r[j], f"node {n} reaction {j + 1}")
        if rotations:
            mom = r[3:6] if dimension == 3 else [0.0, 0.0, r[2]]
            for j in range(3):
                close(moment.GetComponent(k, j), mom[j], f"node {n} reaction moment {j + 1}")

    # Element results.
    def component(name, element, j):
        array = cd.GetArray(name)
        check(array is not None, f"cell array {name} is missing")
        return array.GetComponent(element - 1, j) if array is not None else float("nan")

    for e, force in trusses.items():
        close(component("AxialForce", e, 0), force, f"element {e} axial force")
    for e, (a, b) in beams.items():
        for j in range(6):
            close(component("EndForcesA", e, j), a[j], f"element {e} end A force {j + 1}")
            close(component("EndForcesB", e, j), b[j], f"element {e} end B force {j + 1}")
    for e, s in {**solids, **continua}.items():
        for j in range(6):
            close(component("Stress", e, j), s[j], f"element {e} stress component {j + 1}")
    for e, surfaces in shells.items():
        # The listing prints the surface stresses in the element's own axes:
        # x from node 1 to node 2, node 3 on the positive y side.
        T = local_frame(*cell_points(grid, e - 1))
        for name, (sx, sy, sxy) in surfaces.items():
            local = [[sx, sxy, 0.0], [sxy, sy, 0.0], [0.0, 0.0, 0.0]]
            g = [[sum(T[a][i] * local[a][b] * T[b][j] for a in range(3) for b in range(3)) for j in range(3)]
                 for i in range(3)]
            expected = [g[0][0], g[1][1], g[2][2], g[0][1], g[1][2], g[0][2]]
            scale = max(abs(v) for v in expected)
            for j in range(6):
                value = component(name, e, j)
                check(abs(value - expected[j]) <= 1.0e-5 * scale + 1.0e-30,
                      f"element {e} shell {name} {j + 1}: {value} for {expected[j]}")
    # Von Mises of every cell with a stress tensor, from its tensor.
    stress = cd.GetArray("Stress")
    if stress is not None:
        for c in range(grid.GetNumberOfCells()):
            xx, yy, zz, xy, yz, xz = (stress.GetComponent(c, j) for j in range(6))
            mises = math.sqrt(((xx - yy) ** 2 + (yy - zz) ** 2 + (zz - xx) ** 2) / 2 + 3 * (xy * xy + yz * yz + xz * xz))
            close(component("VonMises", c + 1, 0), mises, f"cell {c} von Mises")
    for e, (gap, force, status) in gaps.items():
        check(component("GapStatus", e, 0) == status, f"element {e} gap status")
        close(component("Gap", e, 0), gap, f"element {e} gap")
        close(component("GapForce", e, 0), force, f"element {e} gap force")
    element_type = cd.GetArray("ElementType")
    check(element_type is not None and element_type.GetNumberOfTuples() == counts["elements"], "ElementType array")

    check_svg(os.path.join(work, "model.svg"), nodes, dimension, counts["elements"])


def check_svg(path, nodes, dimension, elements):
    ns = "{http://www.w3.org/2000/svg}"
    root = ET.parse(path).getroot()
    check(root.tag == ns + "svg", "the picture's root is an svg element")
    check(root.get("viewBox") is not None, "the picture has a viewBox")
    check(not list(root.iter(ns + "script")), "the picture holds no script")
    groups = {g.get("id"): g for g in root.iter(ns + "g")}
    for name in ("undeformed", "deformed"):
        check(name in groups, f"no group {name}")
        if name in groups:
            paths = groups[name].findall(ns + "path")
            check(len(paths) == elements, f"{len(paths)} paths in group {name} for {elements} elements")
    # The magnification stated on the picture: the largest displacement drawn
    # as a tenth of the largest extent of the model.
    text = " ".join("".join(t.itertext()) for t in root.iter(ns + "text"))
    m = re.search(r"magnified ([-+0-9.eE]+) times", text)
    check(m is not None, "the magnification is stated on the picture")
    if m:
        coords = [v[:dimension] for v in nodes.values()]
        size = max(max(c[j] for c in coords) - min(c[j] for c in coords) for j in range(dimension))
        largest = max(math.sqrt(sum(u * u for u in v[dimension:2 * dimension])) for v in nodes.values())
        close(float(m.group(1)), 0.1 * size / largest, "magnification", relative=2.0e-3)


if __name__ == "__main__":
    main()
