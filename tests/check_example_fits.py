"""norvane-sweep --fit on every measured data set in docs/examples: each row
of a file takes part in the fit, each point has a bubble point at the fitted
k, and where a Peng-Robinson k of the pair is published, the fitted k lies
near it.

usage: check_example_fits.py NORVANE_SWEEP EXAMPLES_DIR
"""

import json
import pathlib
import subprocess
import sys

# Published Peng-Robinson k, DECHEMA's as ChemSep's pr.ipd holds them:
# ammonia + water -0.2552, fitted from 333.15 to 420.15 K (p690); methanol
# + water -0.0778 (p730). DECHEMA fits ammonia + water with -0.264 at
# 273.15 K (p692) and -0.2244 at 1 atm (p693) too: fits of one pair to
# different measurements differ by up to 0.04, so a fit to one data set is
# held to 0.03 of the published value. Read in another pressure unit, or
# with x1 and y1 swapped, the files here give a k outside that band or points
# without a bubble point.
AMMONIA_WATER_K = -0.2552
METHANOL_WATER_K = -0.0778
TOLERANCE = 0.03

# file, component 1, component 2, the run's condition, and the published k
# (None where no Peng-Robinson k of the pair is published in an open source).
EXAMPLES = [
    ("2-propanol_isooctane_318K.csv", "isopropanol", "540-84-1", ["--temperature", "318.1"], None),
    ("2-propanol_isooctane_330K.csv", "isopropanol", "540-84-1", ["--temperature", "330"], None),
    ("2-propanol_isooctane_340K.csv", "isopropanol", "540-84-1", ["--temperature", "340"], None),
    ("ammonia_water_353K.csv", "Ammonia", "Water", ["--temperature", "353.15"], AMMONIA_WATER_K),
    ("ammonia_water_383K.csv", "Ammonia", "Water", ["--temperature", "383.15"], AMMONIA_WATER_K),
    ("ammonia_water_413K.csv", "Ammonia", "Water", ["--temperature", "413.15"], AMMONIA_WATER_K),
    ("methanol_water_1atm.csv", "Methanol", "Water", ["--pressure", "1"], METHANOL_WATER_K),
]


def data_rows(path):
    """The rows of measured values: every line but comments, blank lines and the header."""
    lines = [line for line in path.read_text().splitlines() if line.strip() and not line.startswith("#")]
    return len(lines) - 1


def check(sweep, folder, name, component1, component2, condition, published):
    path = folder / name
    run = subprocess.run(
        [sweep, "--component1", component1, "--component2", component2, *condition, "--fit", str(path)],
        capture_output=True, text=True, timeout=600)
    if run.returncode != 0 or run.stderr:
        # A row set aside is named on standard error.
        return [f"{name}: exit {run.returncode}, {run.stderr.strip()!r}"]
    fit = json.loads(run.stdout)
    faults = []
    if fit["points_used"] != data_rows(path):
        faults.append(f"{name}: {fit['points_used']} points used of {data_rows(path)} rows")
    if fit["points_without_bubble_point"] != 0:
        faults.append(f"{name}: {fit['points_without_bubble_point']} points without a bubble point")
    if fit["at_range_end"]:
        faults.append(f"{name}: k = {fit['k']} at an end of the range")
    if published is not None and not abs(fit["k"] - published) <= TOLERANCE:
        faults.append(f"{name}: k = {fit['k']:.4f}, published {published} (within {TOLERANCE})")
    print(f"{name}: k = {fit['k']:.4f} from {fit['points_used']} points, "
          f"mean deviation {fit['aad_percent']:.1f} %")
    return faults


def main():
    sweep, folder = sys.argv[1], pathlib.Path(sys.argv[2])
    listed = {example[0] for example in EXAMPLES}
    # A data set added to docs/examples is checked here too.
    faults = [f"{p.name}: not checked here" for p in sorted(folder.glob("*.csv")) if p.name not in listed]
    for example in EXAMPLES:
        faults += check(sweep, folder, *example)
    for fault in faults:
        print("FAIL", fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
