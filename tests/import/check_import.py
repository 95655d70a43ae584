#!/usr/bin/env python3
"""Meshes each geometry of this directory with gmsh, imports it with the
study beside it, analyses it with the real program and checks the answer
against a closed form; then imports every element type from Gmsh (formats 2
and 4) and Abaqus-style meshes written with deliberately clockwise or
mirrored cells and checks, through the program's .vtu read back with VTK's
reader, that each element keeps its edges and comes out the right way round.

    python3 check_import.py IMPORT_SCRIPT ANALYSIS2D ANALYSIS3D WORK_DIR
"""
import csv
import math
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [HERE, os.path.join(HERE, "..", "..", "scripts")]
from checks import check, finish  # noqa: E402
from interpreter import need_modules, need_program  # noqa: E402

need_modules("meshio", "numpy", "vtkmodules")
need_program("gmsh")
import meshio  # noqa: E402
import numpy as np  # noqa: E402
from vtkmodules.vtkIOXML import vtkXMLUnstructuredGridReader  # noqa: E402


def close(value, expected, relative, what):
    check(abs(value - expected) <= relative * abs(expected), f"{what}: {value} against {expected} (tolerance {relative})")


def run(program, model, listing):
    """Runs the program, once more with the working area it asked for."""
    env = dict(os.environ, ANALYSIS_RESULT_TABLES="1", SOURCE_DATE_EPOCH="0")
    for _ in range(3):
        done = subprocess.run([program, model, listing], stdin=subprocess.DEVNULL, capture_output=True, text=True, env=env)
        if done.returncode == 0:
            return done.stdout
        with open(listing, "rb") as f:
            need = re.findall(rb"REQUIRED=\s*(\d+)", f.read())
        if not need:
            break
        env["ANALYSIS_STORAGE_WORDS"] = str(max(16000, int(need[-1])))
    raise SystemExit(f"{model}: the program stopped:\n{done.stdout}\n{done.stderr}")


def import_mesh(script, mesh, study, model):
    done = subprocess.run([sys.executable, script, mesh, "--study", study, "-o", model], capture_output=True, text=True)
    if done.returncode != 0:
        raise SystemExit(f"import of {mesh} failed: {done.stderr}")
    return done.stdout


def nodes_table(base):
    with open(base + "-nodes.csv") as f:
        return [{k: float(v) if k != "restrained_dofs" else v for k, v in row.items()} for row in csv.DictReader(f)]


def read_vtu(path):
    reader = vtkXMLUnstructuredGridReader()
    reader.SetFileName(path)
    reader.Update()
    return reader.GetOutput()


def node_at(grid, x, y, z=0.0):
    best, where = None, 1e30
    for k in range(grid.GetNumberOfPoints()):
        p = grid.GetPoint(k)
        d = (p[0] - x) ** 2 + (p[1] - y) ** 2 + (p[2] - z) ** 2
        if d < where:
            best, where = k, d
    return best


def case(script, program, work, name):
    model = os.path.join(work, name + ".dat")
    report = import_mesh(script, os.path.join(HERE, name + ".geo"), os.path.join(HERE, name + ".toml"), model)
    check("profile" in report, f"{name}: the import reports its profile")
    run(program, model, os.path.join(work, name + ".lst"))
    base = os.path.join(work, name)
    with open(base + "-summary.txt") as f:
        summary = f.read()
    check("WARNING" not in summary, f"{name}: the summary reports equilibrium")
    return nodes_table(base), read_vtu(base + ".vtu")


def cylinder(script, analysis2d, work):
    # Lame, plane strain: u(r) = (1 + nu) a^2 p / (E (b^2 - a^2)) ((1 - 2 nu) r + b^2 / r),
    # hoop stress at the bore p (b^2 + a^2) / (b^2 - a^2), radial stress -p.
    a, b, p, E, nu = 1.0, 2.0, 10.0, 1000.0, 0.3
    nodes, grid = case(script, analysis2d, work, "cylinder")
    for n in nodes:
        r = math.hypot(n["x"], n["y"])
        u = (1 + nu) * a * a * p / (E * (b * b - a * a)) * ((1 - 2 * nu) * r + b * b / r)
        close(math.hypot(n["ux"], n["uy"]), u, 5e-3, f"cylinder: radial displacement at r = {r:.4f}")
    k = node_at(grid, a, 0.0)
    stress = grid.GetPointData().GetArray("NodalStress")
    close(stress.GetComponent(k, 1), p * (b * b + a * a) / (b * b - a * a), 3e-2, "cylinder: nodal hoop stress at the bore")
    close(stress.GetComponent(k, 0), -p, 5e-2, "cylinder: nodal radial stress at the bore")
    close(stress.GetComponent(k, 2), nu * (stress.GetComponent(k, 0) + stress.GetComponent(k, 1)), 1e-5,
          "cylinder: out-of-plane stress of plane strain")


def bar(script, analysis3d, work):
    # Uniform tension p on rollers: w = p z / E, u = -nu p x / E, every stress zz = p.
    p, E, nu = 10.0, 1000.0, 0.25
    nodes, grid = case(script, analysis3d, work, "bar")
    for n in nodes:
        check(abs(n["uz"] - p * n["z"] / E) <= 1e-5 and abs(n["ux"] + nu * p * n["x"] / E) <= 1e-5,
              f"bar: displacement of node {int(n['node'])}")
    stress, mises = grid.GetPointData().GetArray("NodalStress"), grid.GetPointData().GetArray("NodalVonMises")
    for k in range(grid.GetNumberOfPoints()):
        close(stress.GetComponent(k, 2), p, 1e-4, f"bar: nodal stress zz of point {k}")
        close(mises.GetValue(k), p, 1e-4, f"bar: nodal von Mises of point {k}")


def plate(script, analysis3d, work):
    # Navier series, simply supported square plate under uniform pressure (nu = 0.3):
    # centre w = 0.00406 q a^4 / D, centre moment Mx = 0.0479 q a^2, top stress -6 Mx / t^2.
    q, a, D, t = 1.0, 1.0, 1.0, 0.01
    nodes, grid = case(script, analysis3d, work, "plate")
    centre = min(nodes, key=lambda n: (n["x"] - 0.5) ** 2 + (n["y"] - 0.5) ** 2)
    close(centre["uz"], -0.00406235 * q * a ** 4 / D, 1e-2, "plate: centre deflection")
    k = node_at(grid, 0.5, 0.5)
    top, bottom = grid.GetPointData().GetArray("ShellTopStress"), grid.GetPointData().GetArray("ShellBottomStress")
    close(top.GetComponent(k, 0), -6 * 0.0479 * q * a * a / t ** 2, 3e-2, "plate: top stress xx at the centre")
    close(bottom.GetComponent(k, 1), 6 * 0.0479 * q * a * a / t ** 2, 3e-2, "plate: bottom stress yy at the centre")
    moment = grid.GetPointData().GetArray("ShellMoment")
    # Moments are signed as the listing's: the top stress is 6 M / t^2.
    close(moment.GetComponent(k, 0), -0.0479 * q * a * a, 3e-2, "plate: moment xx at the centre")


# --- node order round trip ------------------------------------------------------

ROUND_TRIP = [
    # name, program, cells (meshio order; some clockwise or mirrored on purpose), study part lines
    ("triangle", "2d", "triangle", [[0, 1, 2], [1, 3, 2]], 'family = "plane-stress"'),
    ("quad", "2d", "quad", [[0, 1, 3, 2]], 'family = "plane-strain"'),
    ("quad-clockwise", "2d", "quad", [[0, 2, 3, 1]], 'family = "axisymmetric"'),
    ("quad8", "2d", "quad8", [[0, 1, 3, 2, 4, 5, 6, 7]], 'family = "plane-stress"'),
    ("quad8-clockwise", "2d", "quad8", [[0, 2, 3, 1, 7, 6, 5, 4]], 'family = "plane-stress"'),
    ("hexahedron", "3d", "hexahedron", [[0, 1, 2, 3, 4, 5, 6, 7]], 'family = "solid"'),
    ("hexahedron-mirrored", "3d", "hexahedron", [[4, 5, 6, 7, 0, 1, 2, 3]], 'family = "solid"'),
    ("shell", "3d", "triangle", [[0, 1, 2], [0, 2, 3]], 'family = "shell"\nthickness = 0.1\nnormal = [0, 0, 1]'),
    ("truss", "3d", "line", [[0, 1], [1, 2]], 'family = "truss"'),
]


def round_trip_points(kind):
    if kind == "hexahedron":
        return np.array([[0, 0, 0], [2, 0, 0], [2, 1, 0], [0, 1, 0], [0, 0, 3], [2, 0, 3], [2, 1, 3], [0, 1, 3]], float)
    if kind == "quad8":
        # corners 0 (0,0), 1 (2,0), 2 (0,1), 3 (2,1); midsides of 0-1, 1-3, 3-2, 2-0
        return np.array([[0, 0, 0], [2, 0, 0], [0, 1, 0], [2, 1, 0], [1, 0, 0], [2, .5, 0], [1, 1, 0], [0, .5, 0]], float)
    if kind == "line":
        return np.array([[0, 0, 0], [1, 0, 0], [1, 1, 0]], float)
    return np.array([[0, 0, 0], [2, 0, 0], [0, 1, 0], [2, 1, 0]], float)


def edges(kind, cell):
    cycle = {"triangle": [0, 1, 2], "quad": [0, 1, 2, 3], "quad8": [0, 1, 2, 3]}.get(kind)
    if kind == "hexahedron":
        pairs = [(0, 1), (1, 2), (2, 3), (3, 0), (4, 5), (5, 6), (6, 7), (7, 4), (0, 4), (1, 5), (2, 6), (3, 7)]
    elif kind == "line":
        pairs = [(0, 1)]
    else:
        pairs = [(cycle[i], cycle[(i + 1) % len(cycle)]) for i in range(len(cycle))]
    return {frozenset((cell[i], cell[j])) for i, j in pairs}


def round_trip(script, analysis2d, analysis3d, work):
    for name, program, kind, cells, part in ROUND_TRIP:
        points = round_trip_points(kind)
        mesh = meshio.Mesh(points, [(kind, np.array(cells))])
        study = os.path.join(work, name + ".toml")
        supports = "\n".join(f'[[support]]\ngroup = "all"\ndofs = [{d}]\n' for d in range(1, 4 if program == "3d" else 3))
        with open(study, "w") as f:
            f.write(f'[model]\nprogram = "{program}"\n[[material]]\nid = 1\nE = 1000.0\nnu = 0.25\n'
                    f'[[part]]\ngroup = "all"\nmaterial = 1\n{part}\n{supports}')
        for form, extension in (("gmsh22", ".msh"), ("gmsh4", ".msh"), ("abaqus", ".inp")):
            path = os.path.join(work, f"{name}-{form}{extension}")
            if form == "gmsh4":
                # Format 4 as gmsh itself writes it, from the format 2 file.
                subprocess.run(["gmsh", path.replace("gmsh4", "gmsh22"), "-0", "-format", "msh41", "-o", path, "-v", "1"],
                               check=True, capture_output=True)
            if form == "abaqus":
                mesh.cell_sets = {"all": [np.arange(len(cells))]}
                mesh.cell_data = {}
                mesh.field_data = {}
            else:
                mesh.cell_sets = {}
                dim = {"line": 1, "hexahedron": 3}.get(kind, 2)
                mesh.cell_data = {"gmsh:physical": [np.full(len(cells), 1)], "gmsh:geometrical": [np.full(len(cells), 1)]}
                mesh.field_data = {"all": np.array([1, dim])}
            if form != "gmsh4":
                meshio.write(path, mesh, file_format=form, **({"binary": False} if form == "gmsh22" else {}))
            model = os.path.join(work, f"{name}-{form}.dat")
            import_mesh(script, path, study, model)
            run(analysis2d if program == "2d" else analysis3d, model, model[:-4] + ".lst")
            grid = read_vtu(model[:-4] + ".vtu")
            # The program's nodes are renumbered: map them back by position.
            back = [int(np.argmin(np.sum((points - np.array(grid.GetPoint(k))) ** 2, axis=1)))
                    for k in range(grid.GetNumberOfPoints())]
            for c, cell in enumerate(cells):
                ids = grid.GetCell(c).GetPointIds()
                out = [back[ids.GetId(k)] for k in range(ids.GetNumberOfIds())]
                check(edges(kind, out) == edges(kind, cell), f"{name} ({form}): cell {c} edges {out} for {cell}")
                p = np.array([grid.GetPoint(ids.GetId(k)) for k in range(ids.GetNumberOfIds())])
                if kind == "hexahedron":
                    d = np.cross(p[1] - p[0], p[3] - p[0])
                    check(float(np.dot(d, p[4] - p[0])) > 0.0, f"{name} ({form}): hexahedron mirrored")
                elif kind in ("triangle", "quad", "quad8"):
                    q = p[:3] if kind == "triangle" else p[:4]
                    area = 0.5 * sum(q[i][0] * q[(i + 1) % len(q)][1] - q[(i + 1) % len(q)][0] * q[i][1] for i in range(len(q)))
                    check(area > 0.0, f"{name} ({form}): cell {c} clockwise")


def refusals(script, work):
    mesh = meshio.Mesh(np.array([[0, 0, 0], [1, 0, 0], [0, 1, 0], [0, 0, 1]], float), [("tetra", np.array([[0, 1, 2, 3]]))])
    mesh.cell_data = {"gmsh:physical": [np.array([1])], "gmsh:geometrical": [np.array([1])]}
    mesh.field_data = {"body": np.array([1, 3])}
    path = os.path.join(work, "tetra.msh")
    meshio.write(path, mesh, file_format="gmsh22", binary=False)
    study = os.path.join(work, "tetra.toml")
    for part, words in (('group = "body"\nfamily = "solid"', "tetra"), ('group = "lid"\nfamily = "solid"', "'lid'")):
        with open(study, "w") as f:
            f.write(f'[model]\nprogram = "3d"\n[[material]]\nid = 1\nE = 1.0\n[[part]]\n{part}\n')
        done = subprocess.run([sys.executable, script, path, "--study", study, "-o", os.path.join(work, "tetra.dat")],
                              capture_output=True, text=True)
        check(done.returncode == 1 and words in done.stderr, f"refusal naming {words}: {done.returncode} {done.stderr!r}")


def main():
    script, analysis2d, analysis3d, work = sys.argv[1:5]
    os.makedirs(work, exist_ok=True)
    cylinder(script, analysis2d, work)
    bar(script, analysis3d, work)
    plate(script, analysis3d, work)
    round_trip(script, analysis2d, analysis3d, work)
    refusals(script, work)
    finish()


if __name__ == "__main__":
    main()
