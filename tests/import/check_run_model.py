#!/usr/bin/env python3
"""The run command end to end, with the programs of the build: a Gmsh
geometry and its study file imported, run in double precision with the
working area it asks for, the files named and the summary shown (checked
against the closed form of the bar in uniform tension); --plain gives the
listing and the exit status of the programs run without any setting, however
the environment is set; a precision set in the environment is kept.

    python3 check_run_model.py RUN_MODEL PROGRAMS_DIR WORK_DIR
"""
import os
import re
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from checks import check, finish  # noqa: E402


def run_model(script, programs, work, arguments, **settings):
    env = {k: v for k, v in os.environ.items() if not k.startswith("ANALYSIS_")}
    env.update(settings, RUN_MODEL_PROGRAMS=programs, SOURCE_DATE_EPOCH="0")
    return subprocess.run(["bash", script, *arguments], cwd=work, stdin=subprocess.DEVNULL, capture_output=True,
                          text=True, env=env, timeout=600)


def run_program(program, work, model, listing, **settings):
    """The program itself, with only the given settings."""
    env = {k: v for k, v in os.environ.items() if not k.startswith("ANALYSIS_")}
    env.update(settings, SOURCE_DATE_EPOCH="0")
    done = subprocess.run([program, model, listing], cwd=work, stdin=subprocess.DEVNULL, capture_output=True, env=env,
                          timeout=600)
    with open(os.path.join(work, listing), "rb") as f:
        return done.returncode, f.read()


def read(path):
    with open(path, "rb") as f:
        return f.read()


def imported_geometry(script, programs, work):
    """bar.geo with bar.toml: imported, double precision, the working area enlarged."""
    os.makedirs(os.path.join(work, "mesh"))
    for name in ("bar.geo", "bar.toml"):
        shutil.copy(os.path.join(HERE, name), os.path.join(work, "mesh"))
    done = run_model(script, programs, work, ["mesh/bar.geo", "--study", "mesh/bar.toml", "bar.lst"])
    out = done.stdout
    check(done.returncode == 0, f"run of bar.geo: status {done.returncode}\n{out}\n{done.stderr}")
    check("Importing mesh/bar.geo with mesh/bar.toml into bar.dat" in out, "the import beside the listing is announced")
    check("Precision: double (ANALYSIS_PRECISION=double)" in out, "double precision is used and said")
    need = re.search(r"the model needs (\d+) words; running again with ANALYSIS_STORAGE_WORDS=(\d+)", out)
    check(need is not None and need.group(1) == need.group(2), "the working area is enlarged to what the model asks")
    files = out.split("Files written:\n", 1)[-1].split("\n\n", 1)[0].split("\n")
    names = [line.split()[0] for line in files if line.strip()]
    for name in ("bar.dat", "bar.lst", "bar.vtu", "bar.svg", "bar-summary.txt", "bar-nodes.csv", "bar-points.csv"):
        check(name in names, f"{name} is named among the files written ({names})")
        check(os.path.exists(os.path.join(work, name)), f"{name} exists")
    # The summary at the end: a bar of length 4, E = 1000, under 10 lengthens by 0.04.
    top = re.search(r"LARGEST DISPLACEMENT COMPONENT\s+(\S+)\s+NODE \d+ DIRECTION Z", out)
    check(top is not None and abs(float(top.group(1)) - 0.04) <= 1.0e-5, "the summary shows the end displacement 0.04")
    check("BALANCED WITHIN ROUND-OFF" in out, "the summary's equilibrium check")
    # The run is the program's own in double precision with that working area.
    if need:
        status, listing = run_program(os.path.join(programs, "analysis3d"), work, "bar.dat", "direct.lst",
                                      ANALYSIS_PRECISION="double", ANALYSIS_STORAGE_WORDS=need.group(1))
        check(status == 0 and listing == read(os.path.join(work, "bar.lst")), "the listing is the program's own")
    types = {a.get("type") for a in ET.parse(os.path.join(work, "bar.vtu")).getroot().iter("DataArray")}
    check("Float64" in types and "Float32" not in types, f"the result file of a double run holds doubles ({types})")


def plain(script, programs, work):
    """--plain: the programs' defaults whatever the environment says, and their status."""
    shutil.copy(os.path.join(work, "bar.dat"), os.path.join(work, "plain.dat"))
    settings = dict(ANALYSIS_PRECISION="double", ANALYSIS_STORAGE_WORDS="60000", ANALYSIS_RESULT_TABLES="1",
                    ANALYSIS_PICTURE_FIELD="von-mises")
    done = run_model(script, programs, work, ["--plain", "plain.dat"], **settings)
    status, listing = run_program(os.path.join(programs, "analysis3d"), work, "plain.dat", "direct.lst")
    check(status == 1, f"the bar does not fit the default working area (status {status})")
    check(done.returncode == status, f"--plain exits with the program's status ({done.returncode}, {status})")
    check(read(os.path.join(work, "plain.lst")) == listing, "--plain gives the listing of the default program")
    check("The program stopped. Its screen:" in done.stdout and "MEMORY REQD:   " in done.stdout,
          "the screen of the stopped run is shown")
    check("INSUFFICIENT MEMORY" in done.stdout, "the listing's error is shown")
    check(not os.path.exists(os.path.join(work, "plain-summary.txt")), "--plain writes no result tables")
    check("Working area:" not in done.stdout, "--plain keeps the default working area")


def precision_as_set(script, programs, work):
    shutil.copy(os.path.join(work, "bar.dat"), os.path.join(work, "single.dat"))
    done = run_model(script, programs, work, ["single.dat"], ANALYSIS_PRECISION="single")
    check(done.returncode == 0, f"single-precision run: status {done.returncode}")
    check("Precision: single (ANALYSIS_PRECISION=single, as set)" in done.stdout, "a precision set is kept and said")
    types = {a.get("type") for a in ET.parse(os.path.join(work, "single.vtu")).getroot().iter("DataArray")}
    check(types == {"Float32", "Int32", "UInt8"}, f"single-precision result file ({types})")


def command_line(script, programs, work):
    for arguments, words in ((["mesh/bar.geo"], "needs its study file"),
                             (["mesh/bar.geo", "--study", "mesh/bar.toml", "x.dat"], "would be the imported model's name"),
                             (["bar.dat", "--study", "mesh/bar.toml"], "is for a mesh"),
                             (["missing.dat"], "no file missing.dat"), ([], "usage")):
        done = run_model(script, programs, work, arguments)
        check(done.returncode == 2 and words in done.stderr, f"{arguments}: status {done.returncode}, {done.stderr!r}")


def main():
    script, programs, work = (os.path.abspath(a) for a in sys.argv[1:4])
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    imported_geometry(script, programs, work)
    plain(script, programs, work)
    precision_as_set(script, programs, work)
    command_line(script, programs, work)
    finish()


if __name__ == "__main__":
    main()
