#!/usr/bin/env python3
"""Turns a mesh into a model file (Python 3.11 or later).

    scripts/import-mesh.py MESH --study STUDY.toml -o MODEL.dat

MESH is a Gmsh mesh (.msh, formats 2 and 4), an Abaqus-style deck (.inp)
or a Gmsh geometry (.geo, meshed here by the gmsh program). The study file
(TOML) names the element family, material and properties of each group of
elements and the supports, nodal forces and pressures of groups of nodes,
edges and faces; docs/model-file.md ("Importing a mesh") describes it.

The nodes are renumbered to shorten the stiffness profile (reverse
Cuthill-McKee, kept only when it beats the mesher's order), elements are
put into this system's node order and orientation, and the face number of
each pressure is found on the element that carries the face. Whatever
cannot be mapped is refused with a message naming the element type or
group; the exit status is then 1.
"""
import argparse
import math
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from interpreter import need_modules, need_program  # noqa: E402

# Under the python3 on PATH when it has them, else under the system's.
need_modules("tomllib", "meshio", "numpy", "scipy")
import tomllib  # noqa: E402

import meshio  # noqa: E402
import numpy as np  # noqa: E402
from scipy.sparse import coo_matrix  # noqa: E402
from scipy.sparse.csgraph import reverse_cuthill_mckee  # noqa: E402


class MeshImportError(Exception):
    pass


def refuse(message):
    raise MeshImportError(message)


# Element types of the families, by study name: each a type whose range the
# programs' element tables (elements2d/ElementTypes2D.cpp,
# elements3d/ElementTypes3D.cpp) give that name. tests/ElementTypesTest.cpp
# checks every element the import writes against those tables.
PLANE_TYPES = {"plane-stress": 1, "plane-strain": 2, "axisymmetric": 3}
LINE_TYPES = {"truss": 10, "spring": 11, "beam": 20}
SOLID_TYPES = {"solid": 30}  # analysis3d only
SHELL_TYPES = {"shell": 40}  # analysis3d only

# Default property sets: entries 2 and 3 choose the stiffness and result
# integration (2.0: 2 points per direction), entry 4 the result points.
DEFAULT_PROPERTIES = {
    "plane4": [0.0, 2.0, 2.0, 1.0],
    "plane8": [0.0, 3.0, 3.0, 1.0],
    "axisymmetric": [0.0, 2.0, 2.0, 1.0],
    "solid": [0.0, 2.0, 2.0, 1.0],
}

# meshio (VTK) hexahedron order -> this system's: nodes 1-4 on the face
# zeta = +1 at (xi, eta) = (+,+), (-,+), (-,-), (+,-), nodes 5-8 under them.
HEX_ORDER = [6, 7, 4, 5, 2, 3, 0, 1]
# The solid's faces, by node positions (0-based) of its own order.
SOLID_FACES = {1: (0, 1, 2, 3), 2: (0, 4, 5, 1), 3: (1, 5, 6, 2), 4: (2, 6, 7, 3), 5: (0, 3, 7, 4), 6: (4, 7, 6, 5)}


# --- reading -----------------------------------------------------------------

def mesh_geometry(path, study):
    """A .geo meshed by gmsh into a temporary .msh, read back."""
    mesh_options = study.get("mesh", {})
    dimension = int(mesh_options.get("dimension", 2))
    order = int(mesh_options.get("order", 1))
    with tempfile.TemporaryDirectory() as work:
        out = os.path.join(work, "mesh.msh")
        command = ["gmsh", path, f"-{dimension}", "-format", "msh4", "-o", out, "-v", "2"]
        if order == 2:
            command += ["-order", "2", "-string", "Mesh.SecondOrderIncomplete = 1;"]
        if "size" in mesh_options:
            command += ["-clmax", str(mesh_options["size"])]
        done = subprocess.run(command, capture_output=True, text=True)
        if done.returncode != 0 or not os.path.exists(out):
            refuse(f"gmsh could not mesh {path}: {done.stderr.strip() or done.stdout.strip()}")
        return meshio.read(out)


def element_groups(mesh):
    """Group name -> list of (cell type, node array): Gmsh physical groups
    (by name, or by number when unnamed) or the deck's element sets."""
    groups = {}
    if "gmsh:physical" in mesh.cell_data:
        names = {(int(v[1]), int(v[0])): k for k, v in mesh.field_data.items()}
        for block, tags in zip(mesh.cells, mesh.cell_data["gmsh:physical"]):
            dim = {"vertex": 0, "line": 1, "line3": 1}.get(block.type, 3 if block.type.startswith(("hexa", "tetra", "wedge", "pyramid")) else 2)
            for tag in np.unique(tags):
                name = names.get((dim, int(tag)), str(int(tag)))
                groups.setdefault(name, []).append((block.type, block.data[tags == tag]))
    for name, per_block in mesh.cell_sets.items():
        # meshio also gives the Gmsh physical groups as cell sets: taken once.
        if name.startswith("gmsh:") or "gmsh:physical" in mesh.cell_data:
            continue
        for block, index in zip(mesh.cells, per_block):
            if index is not None and len(index):
                groups.setdefault(name, []).append((block.type, block.data[np.asarray(index, dtype=int)]))
    return groups


def node_groups(mesh, groups):
    """Group name -> set of 0-based mesh nodes: the nodes of every cell of an
    element group, and the deck's node sets."""
    nodes = {name: set(np.concatenate([c.ravel() for _, c in blocks]).tolist()) for name, blocks in groups.items()}
    for name, index in mesh.point_sets.items():
        nodes.setdefault(name, set()).update(np.asarray(index, dtype=int).tolist())
    return nodes


# --- element order and orientation ---------------------------------------------

def signed_area(points):
    x, y = points[:, 0], points[:, 1]
    return 0.5 * float(np.sum(x * np.roll(y, -1) - np.roll(x, -1) * y))


def hex_volume_sign(points):
    """Sign of the Jacobian at the centre of a hexahedron in meshio order."""
    d = points[[1, 2, 6, 5]].mean(0) - points[[0, 3, 7, 4]].mean(0)
    e = points[[3, 2, 6, 7]].mean(0) - points[[0, 1, 5, 4]].mean(0)
    f = points[[4, 5, 6, 7]].mean(0) - points[[0, 1, 2, 3]].mean(0)
    return float(np.dot(np.cross(d, e), f))


def plane_order(cell_type, nodes, points):
    """Corners counter-clockwise; meshio's quad8 midside order (edges 1-2,
    2-3, 3-4, 4-1) is this system's."""
    corners = 3 if cell_type.startswith("triangle") else 4
    if signed_area(points[nodes[:corners]]) >= 0.0:
        return list(nodes)
    if cell_type == "triangle":
        return [nodes[0], nodes[2], nodes[1]]
    if cell_type == "quad":
        return [nodes[0], nodes[3], nodes[2], nodes[1]]
    return [nodes[i] for i in (0, 3, 2, 1, 7, 6, 5, 4)]


def solid_order(nodes, points):
    nodes = list(nodes)
    if hex_volume_sign(points[nodes]) < 0.0:
        nodes = [nodes[i] for i in (4, 5, 6, 7, 0, 1, 2, 3)]
    return [nodes[i] for i in HEX_ORDER]


def shell_order(nodes, points, normal):
    nodes = list(nodes)
    if normal is not None:
        p = points[nodes]
        if float(np.dot(np.cross(p[1] - p[0], p[2] - p[0]), normal)) < 0.0:
            nodes = [nodes[0], nodes[2], nodes[1]]
    return nodes


# --- the model -------------------------------------------------------------------

class Model:
    def __init__(self, mesh, study):
        self.mesh, self.study = mesh, study
        self.points = np.asarray(mesh.points, dtype=float)
        self.groups = element_groups(mesh)
        self.node_sets = node_groups(mesh, self.groups)
        self.elements = []     # (type, material, property set, [mesh nodes], family)
        self.properties = []   # property lists, set number = index + 1
        self.extra_nodes = []  # beam reference points
        self.supports = {}     # (mesh node, dof) -> value
        self.forces = {}       # (mesh node, dof) -> value
        self.face_loads = []   # (element index, face, value)

    def group(self, name, what):
        if name not in self.groups and name not in self.node_sets:
            refuse(f"{what}: the mesh has no group {name!r} (groups: {', '.join(sorted(set(self.groups) | set(self.node_sets))) or 'none'})")
        return self.groups.get(name, [])

    def property_set(self, values):
        values = [float(v) for v in values] + [0.0] * (10 - len(values))
        if len(values) > 10:
            refuse("a property set has more than ten values")
        if values not in self.properties:
            self.properties.append(values)
        return self.properties.index(values) + 1

    def add_parts(self):
        dimension = self.dimension
        for part in self.study.get("part", []):
            name = part.get("group")
            family = part.get("family")
            material = int(part.get("material", 1))
            blocks = self.group(name, f"part {name!r}")
            if not blocks:
                refuse(f"part {name!r}: the group holds no elements")
            for cell_type, cells in blocks:
                for nodes in cells:
                    self.add_element(name, family, material, part, cell_type, list(map(int, nodes)), dimension)

    def add_element(self, name, family, material, part, cell_type, nodes, dimension):
        given = part.get("property")
        if cell_type in ("line", "line3") and family in LINE_TYPES:
            nodes = nodes[:2] if cell_type == "line" else refuse(f"part {name!r}: element type {cell_type} (three-node line) cannot be mapped")
            entries = list(nodes)
            if family == "beam":
                if dimension != 3:
                    family_type = LINE_TYPES["beam"]
                else:
                    reference = part.get("reference")
                    if reference is None:
                        refuse(f"part {name!r}: a space beam needs a reference point (reference = [x, y, z])")
                    key = tuple(float(v) for v in reference)
                    if key not in self.extra_nodes:
                        self.extra_nodes.append(key)
                    entries.append(-(self.extra_nodes.index(key) + 1))
                    family_type = LINE_TYPES["beam"]
            else:
                family_type = LINE_TYPES[family]
            self.elements.append((family_type, material, self.property_set(given or [1.0]), entries, family))
            return
        if cell_type in ("triangle", "quad", "quad8") and dimension == 2 and family in PLANE_TYPES:
            if family == "axisymmetric" and cell_type == "quad8":
                refuse(f"part {name!r}: element type quad8 cannot be axisymmetric (3 or 4 corners only)")
            kind = "axisymmetric" if family == "axisymmetric" else ("plane8" if cell_type == "quad8" else "plane4")
            ordered = plane_order(cell_type, nodes, self.points)
            self.elements.append((PLANE_TYPES[family], material, self.property_set(given or DEFAULT_PROPERTIES[kind]), ordered, family))
            return
        if cell_type == "hexahedron" and dimension == 3 and family in (None, "solid"):
            ordered = solid_order(nodes, self.points)
            self.elements.append((SOLID_TYPES["solid"], material, self.property_set(given or DEFAULT_PROPERTIES["solid"]), ordered, "solid"))
            return
        if cell_type == "triangle" and dimension == 3 and family in (None, "shell"):
            if "thickness" not in part and not given:
                refuse(f"part {name!r}: a shell needs its thickness (thickness = t)")
            normal = part.get("normal")
            ordered = shell_order(nodes, self.points, None if normal is None else np.asarray(normal, dtype=float))
            values = given or [float(part["thickness"])]
            self.elements.append((SHELL_TYPES["shell"], material, self.property_set(values), ordered, "shell"))
            return
        refuse(f"part {name!r}: element type {cell_type} cannot be mapped to family {family!r} in a {dimension}-dimensional model")

    def dofs_per_node(self):
        families = {e[4] for e in self.elements}
        if self.dimension == 2:
            return 3 if "beam" in families else 2
        return 6 if families & {"beam", "shell"} else 3

    def add_conditions(self):
        for s in self.study.get("support", []):
            name = s.get("group")
            self.group(name, f"support {name!r}")
            for node in self.node_sets.get(name, ()):
                for dof in s.get("dofs", []):
                    self.check_dof(dof, f"support {name!r}")
                    self.supports[(node, int(dof))] = float(s.get("value", 0.0))
        for f in self.study.get("force", []):
            name = f.get("group")
            self.group(name, f"force {name!r}")
            nodes = sorted(self.node_sets.get(name, ()))
            dof = int(f.get("dof", 0))
            self.check_dof(dof, f"force {name!r}")
            if "total" in f:
                value = float(f["total"]) / len(nodes)
            else:
                value = float(f.get("per_node", 0.0))
            for node in nodes:
                self.forces[(node, dof)] = self.forces.get((node, dof), 0.0) + value
        if self.study.get("pressure"):
            self.add_pressures()

    def check_dof(self, dof, what):
        if not 1 <= int(dof) <= self.dofs_per_node():
            refuse(f"{what}: dof {dof} outside 1..{self.dofs_per_node()}")

    def add_pressures(self):
        # Faces by their corner nodes: the edges of plane elements, the faces
        # of solids; shells carry their surface load on face 4.
        faces = {}
        for index, (etype, _, _, nodes, family) in enumerate(self.elements):
            if family in PLANE_TYPES:
                corners = nodes[:3] if len(nodes) == 3 else nodes[:4]
                for m in range(len(corners)):
                    faces.setdefault(frozenset((corners[m], corners[(m + 1) % len(corners)])), []).append((index, m + 1))
            elif family == "solid":
                for face, positions in SOLID_FACES.items():
                    faces.setdefault(frozenset(nodes[p] for p in positions), []).append((index, face))
        shells = {frozenset(e[3]): i for i, e in enumerate(self.elements) if e[4] == "shell"}
        for p in self.study["pressure"]:
            name = p.get("group")
            blocks = self.group(name, f"pressure {name!r}")
            value = float(p.get("value", 0.0))
            count = 0
            for cell_type, cells in blocks:
                corners = {"line": 2, "line3": 2, "quad": 4, "quad8": 4, "triangle": 3}.get(cell_type)
                if corners is None:
                    refuse(f"pressure {name!r}: element type {cell_type} is not an edge or a face")
                for cell in cells:
                    key = frozenset(int(n) for n in cell[:corners])
                    if corners == 3 and key in shells:
                        self.face_loads.append((shells[key], 4, value))
                    elif key in faces:
                        index, face = faces[key][0]
                        self.face_loads.append((index, face, value))
                    else:
                        refuse(f"pressure {name!r}: a {cell_type} of the group is no face of any element")
                    count += 1
            if count == 0:
                refuse(f"pressure {name!r}: the group holds no edges or faces")

    def restrain_drilling(self):
        """A flat shell's rotation about its normal has no stiffness: where
        all shells share one normal along a global axis, that rotation is
        restrained at every node no beam meets."""
        shells = [e for e in self.elements if e[4] == "shell"]
        if not shells:
            return
        normals = []
        for e in shells:
            p = self.points[e[3]]
            n = np.cross(p[1] - p[0], p[2] - p[0])
            normals.append(n / np.linalg.norm(n))
        axis = int(np.argmax(np.abs(normals[0])))
        if not all(abs(n[axis]) > 0.999999 for n in normals):
            print("warning: the shells are not all normal to one global axis; restrain their rotations about the normal in the study",
                  file=sys.stderr)
            return
        beam_nodes = {n for e in self.elements if e[4] == "beam" for n in e[3][:2]}
        for n in {n for e in shells for n in e[3]} - beam_nodes:
            self.supports.setdefault((n, 4 + axis), 0.0)


def profile_words(order, elements, dofs):
    """Profile length (words of the stiffness profile, every dof free) of a
    node numbering: order[i] is the new number (0-based) of used node i."""
    lowest = np.arange(len(order))
    for nodes in elements:
        numbers = [order[n] for n in nodes]
        low = min(numbers)
        for k in numbers:
            lowest[k] = min(lowest[k], low)
    heights = (np.arange(len(order)) - lowest) * dofs
    return int(np.sum(heights * dofs + dofs * (dofs + 1) // 2))


def renumber(used, elements, dofs):
    """New numbers of the used nodes: reverse Cuthill-McKee or the mesher's
    order, whichever has the shorter profile."""
    index = {n: i for i, n in enumerate(used)}
    local = [[index[n] for n in nodes] for nodes in elements]
    rows, cols = [], []
    for nodes in local:
        for a in nodes:
            for b in nodes:
                rows.append(a)
                cols.append(b)
    graph = coo_matrix((np.ones(len(rows)), (rows, cols)), shape=(len(used), len(used))).tocsr()
    permutation = reverse_cuthill_mckee(graph, symmetric_mode=True)
    rcm = np.empty(len(used), dtype=int)
    rcm[permutation] = np.arange(len(used))
    mesher = np.arange(len(used))
    words_mesher = profile_words(mesher, local, dofs)
    words_rcm = profile_words(rcm, local, dofs)
    chosen = rcm if words_rcm < words_mesher else mesher
    return {n: int(chosen[i]) + 1 for n, i in index.items()}, words_mesher, words_rcm


def number(value):
    return repr(float(value)) if math.isfinite(value) else refuse("a coordinate or load is not finite")


def write_model(model, out):
    d = model.dimension
    nf = model.dofs_per_node()
    used = sorted({n for e in model.elements for n in e[3] if n >= 0})
    connected = [[n for n in e[3] if n >= 0] for e in model.elements]
    numbers, words_mesher, words_rcm = renumber(used, connected, nf)
    extra = {-(k + 1): len(used) + k + 1 for k in range(len(model.extra_nodes))}
    lookup = lambda n: numbers[n] if n >= 0 else extra[n]
    for (node, _) in list(model.supports) + list(model.forces):
        if node not in numbers:
            refuse(f"a support or force acts on mesh node {node + 1}, which no element of the model uses")
    nodes_per_element = max(len(e[3]) if e[4] != "beam" else 2 for e in model.elements)
    nenx = 3 if any(e[4] == "beam" and d == 3 for e in model.elements) else 0
    title = model.study.get("model", {}).get("title", "Imported mesh")[:80]
    materials = model.study.get("material", [])
    if not materials:
        refuse("the study names no material")
    lines = [title, f"{len(used) + len(extra)} {len(model.elements)} {len(materials)} {len(model.properties)} {d} {nf} "
                    f"{max(nodes_per_element, 2)} 0 {nenx}", "NODE"]
    coordinates = {}
    for n in used:
        coordinates[numbers[n]] = model.points[n][:d]
    for k, p in enumerate(model.extra_nodes):
        coordinates[len(used) + k + 1] = p[:d]
    for k in sorted(coordinates):
        lines.append(f"{k} " + " ".join(number(v) for v in coordinates[k]))
    lines.append("ELEM")
    for i, (etype, material, prop, nodes, _) in enumerate(model.elements):
        entries = [lookup(n) for n in nodes] + [0] * (8 - len(nodes))
        lines.append(f"{i + 1} " + " ".join(map(str, entries)) + f" {material} {prop} {etype}")
    lines.append("MATE")
    for m in sorted(materials, key=lambda m: int(m.get("id", 1))):
        lines.append(f"{int(m.get('id', 1))} {number(m['E'])} {number(m.get('nu', 0.0))} {number(m.get('density', 0.0))} "
                     f"{number(m.get('alpha', 0.0))}")
    lines.append("PROP")
    for k, values in enumerate(model.properties):
        lines.append(f"{k + 1} " + " ".join(number(v) for v in values))
    supports = dict(model.supports)
    for k in range(len(model.extra_nodes)):  # reference points carry no structure
        for dof in range(1, nf + 1):
            supports[(-(k + 1), dof)] = 0.0
    if supports:
        lines.append("BOUN")
        for (node, dof), value in sorted(supports.items(), key=lambda item: (lookup(item[0][0]), item[0][1])):
            lines.append(f"{lookup(node)} {dof} {number(value)}")
        lines.append("0 0 0")
    if model.forces:
        lines.append("FORC")
        for (node, dof), value in sorted(model.forces.items(), key=lambda item: (lookup(item[0][0]), item[0][1])):
            lines.append(f"{lookup(node)} {dof} {number(value)}")
        lines.append("0 0 0")
    if model.face_loads:
        lines.append("ELOA")
        for index, face, value in model.face_loads:
            lines.append(f"{index + 1} {face} {number(value)}")
        lines.append("0 0 0")
    lines += ["END", "STAT         1       1       1       1       1", "PLOT", "END"]
    with open(out, "w") as f:
        f.write("\n".join(lines) + "\n")
    return len(used) + len(extra), len(model.elements), words_mesher, words_rcm


def read_mesh(path, study):
    if not os.path.exists(path):
        refuse(f"no mesh file {path}")
    if path.endswith(".geo"):
        return mesh_geometry(path, study)
    try:
        return meshio.read(path)
    except Exception as error:  # meshio raises its own types and plain ones
        refuse(f"cannot read {path}: {error}")


def main(argv=None):
    parser = argparse.ArgumentParser(description="Turns a Gmsh or Abaqus-style mesh into a model file.")
    parser.add_argument("mesh", help="mesh file: .msh (Gmsh 2 or 4), .inp, or a .geo geometry to mesh with gmsh")
    parser.add_argument("--study", required=True, help="study file (TOML): parts, materials, supports, loads")
    parser.add_argument("-o", "--output", required=True, help="model file to write")
    args = parser.parse_args(argv)
    if args.mesh.endswith(".geo"):
        need_program("gmsh")
    try:
        with open(args.study, "rb") as f:
            study = tomllib.load(f)
        mesh = read_mesh(args.mesh, study)
        model = Model(mesh, study)
        program = str(study.get("model", {}).get("program", "3d" if any(b.type == "hexahedron" for b in mesh.cells) else "2d"))
        if program not in ("2d", "3d"):
            refuse(f"program {program!r}: use \"2d\" or \"3d\"")
        model.dimension = 2 if program == "2d" else 3
        model.add_parts()
        if not model.elements:
            refuse("the study maps no elements (give [[part]] entries)")
        model.add_conditions()
        if model.dimension == 3:
            model.restrain_drilling()
        nodes, elements, words_mesher, words_rcm = write_model(model, args.output)
    except MeshImportError as error:
        print(f"import-mesh: {error}", file=sys.stderr)
        return 1
    except (OSError, tomllib.TOMLDecodeError, KeyError, ValueError) as error:
        print(f"import-mesh: {error!r}", file=sys.stderr)
        return 1
    kept = "reverse Cuthill-McKee" if words_rcm < words_mesher else "the mesher's order"
    print(f"{args.output}: {nodes} nodes, {elements} elements, analysis{model.dimension}d; "
          f"profile {min(words_mesher, words_rcm)} words ({kept}; mesher's order {words_mesher}, "
          f"reverse Cuthill-McKee {words_rcm}, every dof counted free)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
