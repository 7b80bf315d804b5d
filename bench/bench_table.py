#!/usr/bin/env python3
"""Prints the figures of a scripts/bench run against bench/targets.tsv.

    bench_table.py TARGETS RESULTS_DIR

RESULTS_DIR holds one Google Benchmark JSON file per program (<program>.json),
written with repetitions and aggregates. Each figure is the median of the
repetitions: the real time for "time", else the named counter. A figure takes
the first line of the targets file that matches it. Exits 1 when the targets
file cannot be read, 2 when a benchmark reported an error; a figure above its
target is only marked.
"""
import fnmatch
import json
import re
import sys
from pathlib import Path

TIME_UNITS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
# Suffixes Google Benchmark adds to a run's name for its options.
OPTION_PART = re.compile(r"^(real_time|manual_time|process_time|(iterations|repeats|threads|min_time|min_warmup_time):.*)$")


def fail(message):
    print(f"bench_table: {message}", file=sys.stderr)
    sys.exit(1)


def read_targets(path):
    targets = []
    for number, line in enumerate(Path(path).read_text(encoding="utf-8").splitlines(), 1):
        if not line.strip() or line.startswith("#"):
            continue
        fields = line.split("\t")
        if len(fields) != 5:
            fail(f"{path}:{number}: {len(fields)} fields, expected 5 separated by tabs")
        benchmark, figure, target, unit, what = (f.strip() for f in fields)
        if target != "-":
            try:
                target = float(target)
            except ValueError:
                fail(f"{path}:{number}: target {target!r} is not a number")
        if figure == "time" and unit not in TIME_UNITS:
            fail(f"{path}:{number}: time unit {unit!r} is not one of {', '.join(TIME_UNITS)}")
        targets.append({"benchmark": benchmark, "figure": figure, "target": target, "unit": unit, "what": what})
    return targets


def plain_name(run_name):
    return "/".join(part for part in run_name.split("/") if not OPTION_PART.match(part))


# The fields of a run that are not counters.
RUN_FIELDS = {"name", "family_index", "per_family_instance_index", "run_name", "run_type", "repetitions",
              "repetition_index", "threads", "aggregate_name", "aggregate_unit", "iterations", "real_time", "cpu_time",
              "time_unit", "error_occurred", "error_message", "label"}


def read_figures(results):
    """(program/name, figure) -> (value, time unit or None) for each benchmark's median, and the failures."""
    figures = {}
    errors = []
    for path in sorted(Path(results).glob("*.json")):
        program = path.stem
        try:
            text = path.read_text(encoding="utf-8")
            if not text.strip():
                continue  # a --benchmark_filter that matched none of this program's benchmarks
            runs = json.loads(text).get("benchmarks", [])
        except (OSError, ValueError) as e:
            errors.append(f"{program}: unreadable results ({e})")
            continue
        aggregated = {r.get("run_name") for r in runs if r.get("run_type") == "aggregate"}
        for run in runs:
            name = f"{program}/{plain_name(run.get('run_name', run['name']))}"
            if run.get("error_occurred"):
                errors.append(f"{name}: {run.get('error_message', 'failed')}")
                continue
            # Without repetitions there is no aggregate: the single run is the figure.
            if run.get("run_type") == "aggregate" and run.get("aggregate_name") != "median":
                continue
            if run.get("run_type") != "aggregate" and run.get("run_name") in aggregated:
                continue
            figures[(name, "time")] = (run["real_time"], run.get("time_unit", "ns"))
            for key, value in run.items():
                if key not in RUN_FIELDS and isinstance(value, (int, float)) and not isinstance(value, bool):
                    figures[(name, key)] = (value, None)
    return figures, errors


def number(value):
    """Three significant digits, never in exponent form."""
    return f"{value:.0f}" if abs(value) >= 100 else f"{value:.3g}"


def main():
    if len(sys.argv) != 3:
        fail("usage: bench_table.py TARGETS RESULTS_DIR")
    targets = read_targets(sys.argv[1])
    figures, errors = read_figures(sys.argv[2])

    rows = []
    used = set()
    for t in targets:
        if t["benchmark"] == "-":
            continue
        for (name, figure), (value, unit) in sorted(figures.items()):
            if (name, figure) in used or figure != t["figure"] or not fnmatch.fnmatchcase(name, t["benchmark"]):
                continue
            used.add((name, figure))
            if figure == "time":
                value = value * TIME_UNITS.get(unit, 1e-9) / TIME_UNITS[t["unit"]]
            ratio = value / t["target"] if t["target"] != "-" and t["target"] > 0 else None
            rows.append((name, figure, value, t, ratio))

    header = ("benchmark", "figure", "median", "target", "ratio", "")
    table = [header]
    for name, figure, value, t, ratio in rows:
        target = "-" if t["target"] == "-" else f"{t['target']:g} {t['unit']}"
        table.append((name, figure, f"{number(value)} {t['unit']}", target,
                      "" if ratio is None else f"{ratio:.2f}", "ABOVE" if ratio is not None and ratio > 1 else ""))
    widths = [max(len(row[i]) for row in table) for i in range(len(header))]
    print()
    for i, row in enumerate(table):
        print("  ".join(cell.ljust(widths[c]) if c in (0, 1) else cell.rjust(widths[c]) for c, cell in enumerate(row)).rstrip())
        if i == 0:
            print("  ".join("-" * w for w in widths))

    above = sum(1 for *_, ratio in rows if ratio is not None and ratio > 1)
    print(f"\n{len(rows)} figures, {above} above target.")
    unmatched = sorted(
        name for (name, figure) in figures if figure == "time" and (name, figure) not in used
    )
    if unmatched:
        print("\nMeasured without a line in bench/targets.tsv:")
        for name in unmatched:
            value, unit = figures[(name, "time")]
            print(f"  {name}  {number(value)} {unit}")
    waiting = [t for t in targets if t["benchmark"] == "-"]
    if waiting:
        print("\nTargets without a benchmark yet:")
        for t in waiting:
            target = "report" if t["target"] == "-" else f"<= {t['target']:g} {t['unit']}"
            print(f"  {target}: {t['what']}")
    missing = [t for t in targets if t["benchmark"] != "-" and not any(
        fnmatch.fnmatchcase(name, t["benchmark"]) and figure == t["figure"] for (name, figure) in figures)]
    if missing:
        print("\nTargets whose benchmark gave no figure:")
        for t in missing:
            print(f"  {t['benchmark']} {t['figure']}: {t['what']}")
    if errors:
        print("\nBenchmarks that failed:")
        for e in errors:
            print(f"  {e}")
        sys.exit(2)


if __name__ == "__main__":
    main()
