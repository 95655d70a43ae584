"""Runs a script under a Python interpreter that has the modules it needs.

    sys.path.insert(0, SCRIPTS_DIR)
    from interpreter import need_modules, need_program
    need_modules("meshio", "numpy")   # before importing them
    need_program("gmsh")

The interpreter the script was started with is kept when it has every module
(for a script started by its #!/usr/bin/env python3 line that is the python3
on PATH); otherwise the script is started again under the system's
/usr/bin/python3, which Debian's python3-* packages serve. When that one
lacks a module too, or the script already runs under it, the script says
which modules are missing and which Debian packages provide them, and exits
with status 1.
"""
import importlib
import os
import shutil
import sys

SYSTEM_PYTHON = "/usr/bin/python3"

# Module or program -> the Debian package that provides it (for the
# system's interpreter).
PACKAGES = {
    "meshio": "python3-meshio",
    "numpy": "python3-numpy",
    "scipy": "python3-scipy",
    "vtkmodules": "python3-vtk9",
    "tomllib": "python3 (3.11 or later)",
    "gmsh": "gmsh",
}


def script_name():
    return os.path.splitext(os.path.basename(sys.argv[0]))[0]


def missing(modules):
    absent = []
    for module in modules:
        try:
            importlib.import_module(module)
        except ImportError:
            absent.append(module)
    return absent


def refuse(what, names):
    """Says what is missing and which packages provide it; exit status 1."""
    one = len(names) == 1
    packages = [PACKAGES.get(name.split(".")[0], name) for name in names]
    installable = [p for p in packages if " " not in p]
    ensure = os.path.join(os.path.dirname(os.path.abspath(__file__)), "ensure-packages.sh")
    if not os.path.relpath(ensure).startswith(".."):
        ensure = os.path.relpath(ensure)
    print(f"{script_name()}: {what}{'' if one else 's'} {', '.join(names)} {'is' if one else 'are'} missing: "
          f"Debian's {', '.join(packages)} {'provides it' if one else 'provide them'}"
          + (f" (bash {ensure} {' '.join(installable)})" if installable else ""), file=sys.stderr)
    sys.exit(1)


def need_modules(*modules):
    """Returns when this interpreter has every module; otherwise runs the
    script again under the system's interpreter, or refuses."""
    absent = missing(modules)
    if not absent:
        return
    if os.path.abspath(sys.executable) != SYSTEM_PYTHON and os.access(SYSTEM_PYTHON, os.X_OK):
        sys.stdout.flush()
        sys.stderr.flush()
        os.execv(SYSTEM_PYTHON, [SYSTEM_PYTHON, *sys.argv])
    refuse("the Python module", absent)


def need_program(program):
    """Refuses when the program is not on PATH."""
    if shutil.which(program) is None:
        refuse("the program", [program])
