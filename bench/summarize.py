#!/usr/bin/env python3
"""Turns the benchmark results in build/bench/ into the summary table (figure, value, goal, ratio).

  summarize.py RESULTS_DIR GOALS_JSON          writes RESULTS_DIR/summary.md and prints it
  summarize.py callgrind RESULTS_DIR NAME OUT JSON
                                               records the instructions per iteration of one callgrind
                                               run (its output file and its benchmark JSON) in
                                               RESULTS_DIR/callgrind.json
"""
import glob
import json
import os
import sys

TIME_SCALE = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
UNIT_TEXT = {"ns": "ns", "us": "µs", "ms": "ms", "s": "s", "x": "×", "MB": "MB", "allocs": "allocs", "instr": "instr"}


def load_results(results_dir):
    """Benchmark entries by run name: the median of the repetitions when there are any, else the run."""
    runs = {}
    for path in sorted(glob.glob(os.path.join(results_dir, "*_bench.json"))):
        with open(path) as f:
            try:
                data = json.load(f)
            except json.JSONDecodeError:
                continue
        for entry in data.get("benchmarks", []):
            name = entry.get("run_name", entry["name"])
            if entry.get("run_type") == "aggregate":
                if entry.get("aggregate_name") == "median":
                    runs[name] = entry
            elif name not in runs:
                runs[name] = entry
    return runs


def load_callgrind(results_dir):
    path = os.path.join(results_dir, "callgrind.json")
    if not os.path.exists(path):
        return {}
    with open(path) as f:
        return json.load(f)


def field_value(entry, field, unit):
    if entry.get("error_occurred"):
        raise LookupError("skipped: " + entry.get("error_message", "error"))
    if field in ("cpu_time", "real_time"):
        seconds = entry[field] * TIME_SCALE[entry.get("time_unit", "ns")]
        return seconds / TIME_SCALE[unit] if unit in TIME_SCALE else seconds
    if field not in entry:
        raise LookupError("no counter " + field)
    return entry[field]


def source_value(source, unit, runs, callgrind):
    if "callgrind" in source:
        name = source["callgrind"]
        if name not in callgrind:
            raise LookupError("run ./qv bench --callgrind '^%s$'" % name)
        return callgrind[name]["instructions_per_iteration"]
    name = source["benchmark"]
    if name not in runs:
        raise LookupError("not run")
    # A ratio compares times in the same unit whatever the row's unit.
    return field_value(runs[name], source.get("field", "cpu_time"), unit if unit in TIME_SCALE else "s")


def number(value):
    if float(value).is_integer() and abs(value) < 1e6:
        return "{:.0f}".format(value)
    if abs(value) >= 1e6:
        return "{:,.0f}".format(value)
    if abs(value) >= 100:
        return "{:.0f}".format(value)
    if abs(value) >= 10:
        return "{:.1f}".format(value)
    return "{:.3g}".format(value)


def with_unit(value, unit):
    text = UNIT_TEXT.get(unit, unit)
    return number(value) + ("×" if unit == "x" else " " + text)


def row_cells(figure, row, runs, callgrind, value_source=None):
    unit = row.get("unit", "")
    goal = row.get("goal")
    goal_text = ("≤ " + with_unit(goal, unit)) if goal is not None else "—"
    if row.get("status"):
        return [figure, row["status"], goal_text, "—", "—"]
    try:
        value = source_value(value_source or row["value"], unit, runs, callgrind)
        if "over" in row:
            value = value / source_value(row["over"], unit, runs, callgrind)
    except (LookupError, ZeroDivisionError) as missing:
        return [figure, str(missing), goal_text, "—", "—"]
    if goal is None:
        return [figure, with_unit(value, unit), goal_text, "—", "—"]
    ratio = number(value / goal) if goal else "—"
    return [figure, with_unit(value, unit), goal_text, ratio, "met" if value <= goal else "MISSED"]


def summarize(results_dir, goals_path):
    with open(goals_path) as f:
        goals = json.load(f)
    runs = load_results(results_dir)
    callgrind = load_callgrind(results_dir)
    table = [["figure", "value", "goal", "ratio", "verdict"]]
    for row in goals["rows"]:
        if row.get("each"):
            prefix = row["value"]["benchmark"]
            names = sorted((n for n in runs if n.startswith(prefix)), key=lambda n: (len(n), n))
            if not names:
                table.append([row["figure"], "not run", "—", "—", "—"])
            for name in names:
                label = runs[name].get("label") or name[len(prefix):]
                source = dict(row["value"], benchmark=name)
                table.append(row_cells(row["figure"] + ": `" + label + "`", row, runs, callgrind, source))
        else:
            table.append(row_cells(row["figure"], row, runs, callgrind))
    lines = ["| " + " | ".join(cell.replace("|", "\\|") for cell in cells) + " |" for cells in table]
    lines.insert(1, "|" + "---|" * len(table[0]))
    text = "\n".join(lines) + "\n"
    with open(os.path.join(results_dir, "summary.md"), "w") as f:
        f.write("# Benchmark summary\n\nMedians of the repetitions; ratio = value / goal.\n\n" + text)
    print(text, end="")


def record_callgrind(results_dir, name, out_path, json_path):
    instructions = None
    with open(out_path) as f:
        for line in f:
            if line.startswith("totals:") or (instructions is None and line.startswith("summary:")):
                instructions = int(line.split()[1])
    with open(json_path) as f:
        runs = [b for b in json.load(f)["benchmarks"] if b.get("run_type") != "aggregate"]
    if instructions is None or not runs:
        sys.exit("callgrind: no totals or no benchmark run for " + name)
    iterations = sum(r["iterations"] for r in runs)
    path = os.path.join(results_dir, "callgrind.json")
    recorded = load_callgrind(results_dir)
    recorded[name] = {"instructions": instructions, "iterations": iterations,
                      "instructions_per_iteration": instructions / iterations}
    with open(path, "w") as f:
        json.dump(recorded, f, indent=2, sort_keys=True)
    print("{}: {:,} instructions over {} iteration(s), {:,.0f} per iteration".format(
        name, instructions, iterations, instructions / iterations))


if __name__ == "__main__":
    if len(sys.argv) == 6 and sys.argv[1] == "callgrind":
        record_callgrind(*sys.argv[2:])
    elif len(sys.argv) == 3:
        summarize(*sys.argv[1:])
    else:
        sys.exit(__doc__)
