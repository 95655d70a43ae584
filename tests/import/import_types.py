"""Lists every element the mesh import writes: each mesh cell type offered
to each study family of each program, through the import's own mapping,
one line per element it accepts

    PROGRAM FAMILY CELL TYPE ENTRY ENTRY ...

(PROGRAM 2 or 3, FAMILY as the import records it, CELL the mesh cell type,
TYPE the element type number and the node entries written: 1, 2, ... for
the cell's nodes, negative for a reference node). tests/ElementTypesTest.cpp
reads the list and checks it against the programs' element tables.

    python3 import_types.py IMPORT_SCRIPT
"""
import importlib.machinery
import sys
import types

import numpy as np

# A sample of each mesh cell type, its corners counter-clockwise (solids:
# positive volume, in meshio's order).
SQUARE = [(0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0)]
CELLS = {
    "vertex": [(0, 0, 0)],
    "line": [(0, 0, 0), (1, 0, 0)],
    "line3": [(0, 0, 0), (1, 0, 0), (0.5, 0, 0)],
    "triangle": [(0, 0, 0), (1, 0, 0), (0, 1, 0)],
    "triangle6": [(0, 0, 0), (1, 0, 0), (0, 1, 0), (0.5, 0, 0), (0.5, 0.5, 0), (0, 0.5, 0)],
    "quad": SQUARE,
    "quad8": SQUARE + [(0.5, 0, 0), (1, 0.5, 0), (0.5, 1, 0), (0, 0.5, 0)],
    "quad9": SQUARE + [(0.5, 0, 0), (1, 0.5, 0), (0.5, 1, 0), (0, 0.5, 0), (0.5, 0.5, 0)],
    "tetra": [(0, 0, 0), (1, 0, 0), (0, 1, 0), (0, 0, 1)],
    "wedge": [(0, 0, 0), (1, 0, 0), (0, 1, 0), (0, 0, 1), (1, 0, 1), (0, 1, 1)],
    "hexahedron": SQUARE + [(x, y, 1) for x, y, _ in SQUARE],
}
# What a study part gives besides its family: a shell's thickness, a space
# beam's reference point.
PART = {"thickness": 0.1, "reference": [0.0, 0.0, 5.0]}


def load(script):
    # The script's file name has a hyphen, so it is loaded from its path.
    loader = importlib.machinery.SourceFileLoader("import_mesh", script)
    module = types.ModuleType(loader.name)
    module.__file__ = script
    sys.modules[loader.name] = module
    loader.exec_module(module)
    return module


def written(module, dimension, family, cell_type):
    """The element the import writes for one cell, or None when it refuses the cell."""
    model = module.Model.__new__(module.Model)
    model.points = np.asarray(CELLS[cell_type], dtype=float)
    model.elements, model.properties, model.extra_nodes = [], [], []
    part = dict(PART, family=family)
    try:
        model.add_element("sample", family, 1, part, cell_type, list(range(len(CELLS[cell_type]))), dimension)
    except Exception:  # the import refuses the cell with its own error
        return None
    return model.elements[0]


def main(script):
    module = load(script)
    families = [None] + [name for table in (module.PLANE_TYPES, module.LINE_TYPES, module.SOLID_TYPES,
                                             module.SHELL_TYPES) for name in table]
    for dimension in (2, 3):
        for family in families:
            for cell_type in CELLS:
                element = written(module, dimension, family, cell_type)
                if element is None:
                    continue
                etype, _, _, nodes, recorded = element
                entries = [n + 1 if n >= 0 else n for n in nodes]
                print(dimension, recorded, cell_type, etype, *entries)


if __name__ == "__main__":
    main(sys.argv[1])
