#!/usr/bin/env python3
"""Runs an analysis and times its phases from the arrival of its screen lines.

Usage: stamp-screen.py stdbuf -oL build/analysis3d model.dat model.lst

A screen line ends (and, line-buffered, arrives) when the next one starts, so
the time from the arrival of one phase's line to the arrival of the next is
the duration of the later phase: "DISPL SOLUTION FOR ITER" is the
factorisation, the solution and the error estimate; "Memory check for problem
solution" is the placement of the matrix (for the sparse solver its pattern,
ordering and analysis). Standard input is empty; the phases, the storage
lines and any accuracy or pivot lines go to standard error.
"""
import os
import subprocess
import sys
import time

PHASES = ["Memory check for input data", "MACRO INSTRUCTION  1", "Parameters:",
          "Memory check for problem solution", "STIFFNESS MATRIX CALC FOR ITER",
          "LOAD VECTOR CALC FOR ITER", "DISPL SOLUTION FOR ITER", "DISPL SOLUTION PRINT FOR ITER",
          "STRESS SOLUTION CALC FOR ITER", "REACTION FORCE CALC FOR ITER", "Normal program exit point"]
SHOWN = ["ENTRIES", "MEMORY REQD", "ACCURACY", "ZERO PIVOTS"]

start = time.monotonic()
run = subprocess.Popen(sys.argv[1:], stdout=subprocess.PIPE, stdin=subprocess.DEVNULL)
screen = b""
arrival = {}
while True:
    chunk = os.read(run.stdout.fileno(), 1 << 16)
    if not chunk:
        break
    now = time.monotonic() - start
    screen += chunk
    text = screen.decode("latin-1")
    for phase in PHASES:
        if phase not in arrival and phase in text:
            arrival[phase] = now
total = time.monotonic() - start
status = run.wait()
stamps = sorted((t, phase) for phase, t in arrival.items())
durations = [f"{later}: {t2 - t1:.2f} s" for (t1, _), (t2, later) in zip(stamps, stamps[1:])]
print(f"status {status}, total {total:.2f} s | " + " | ".join(durations), file=sys.stderr)
for line in screen.decode("latin-1").replace("\r", "\n").split("\n"):
    if any(word in line for word in SHOWN):
        print(line.strip(), file=sys.stderr)
sys.exit(status)
