"""The failure record shared by the import and run-command checks: each
failed check is printed at once, and the script ends with their count."""
import sys

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what)


def finish():
    print(f"{len(failures)} failures")
    sys.exit(1 if failures else 0)
