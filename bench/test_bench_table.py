#!/usr/bin/env python3
"""Checks bench_table.py on small result files, and that bench/targets.tsv reads."""
import json
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

HERE = Path(__file__).resolve().parent
TABLE = HERE / "bench_table.py"


def run(targets, results):
    with tempfile.TemporaryDirectory() as d:
        d = Path(d)
        (d / "targets.tsv").write_text(targets, encoding="utf-8")
        out = d / "results"
        out.mkdir()
        for program, runs in results.items():
            (out / f"{program}.json").write_text(json.dumps({"benchmarks": runs}), encoding="utf-8")
        p = subprocess.run([sys.executable, str(TABLE), str(d / "targets.tsv"), str(out)], capture_output=True,
                           text=True)
        return p.returncode, p.stdout + p.stderr


def aggregate(run_name, name, real_time, unit="ms", **counters):
    return dict(name=f"{run_name}_{name}", run_name=run_name, run_type="aggregate", aggregate_name=name,
                real_time=real_time, cpu_time=real_time, time_unit=unit, iterations=5, **counters)


def row(output, name, figure):
    for line in output.splitlines():
        cells = line.split()
        if cells[:2] == [name, figure]:
            return cells
    return None


class BenchTableTest(unittest.TestCase):
    def test_median_against_target_with_units_and_mark(self):
        code, out = run("bench_x/BM_a\ttime\t5\tms\ta\nbench_x/BM_b\ttime\t2\tus\tb\n", {"bench_x": [
            aggregate("BM_a/real_time", "mean", 9.0), aggregate("BM_a/real_time", "median", 4.0),
            aggregate("BM_b", "median", 3000.0, unit="ns"),
        ]})
        self.assertEqual(code, 0, out)
        self.assertEqual(row(out, "bench_x/BM_a", "time"), ["bench_x/BM_a", "time", "4", "ms", "5", "ms", "0.80"])
        self.assertEqual(row(out, "bench_x/BM_b", "time"),
                         ["bench_x/BM_b", "time", "3", "us", "2", "us", "1.50", "ABOVE"])

    def test_counters_patterns_and_first_match(self):
        targets = ("bench_s/BM_start\tratio\t2\tx\tratio\n"
                   "bench_k/BM_key/1\ttime\t1\tms\tthe slow one\n"
                   "bench_k/BM_key/*\ttime\t5\tms\tevery key\n")
        code, out = run(targets, {
            "bench_s": [aggregate("BM_start/iterations:5/manual_time", "median", 70.0, ratio=2.5)],
            "bench_k": [aggregate("BM_key/0", "median", 2.0), aggregate("BM_key/1", "median", 2.0)],
        })
        self.assertEqual(code, 0, out)
        self.assertEqual(row(out, "bench_s/BM_start", "ratio")[-1], "ABOVE")
        self.assertEqual(row(out, "bench_k/BM_key/1", "time")[4:], ["1", "ms", "2.00", "ABOVE"])
        self.assertEqual(row(out, "bench_k/BM_key/0", "time")[4:], ["5", "ms", "0.40"])
        self.assertIn("bench_s/BM_start  70 ms", out)  # its time has no line

    def test_single_runs_without_repetitions(self):
        code, out = run("bench_x/BM_a\ttime\t5\tms\ta\n", {"bench_x": [
            dict(name="BM_a", run_name="BM_a", run_type="iteration", real_time=1.0, cpu_time=1.0, time_unit="ms",
                 iterations=100, repetitions=1, repetition_index=0, threads=1)]})
        self.assertEqual(code, 0, out)
        self.assertEqual(row(out, "bench_x/BM_a", "time")[2:4], ["1", "ms"])

    def test_waiting_and_missing_targets_are_listed(self):
        code, out = run("-\ttime\t1\tms\tnot written yet\nbench_x/BM_gone\ttime\t1\tms\tgone\n", {"bench_x": []})
        self.assertEqual(code, 0, out)
        self.assertIn("<= 1 ms: not written yet", out)
        self.assertIn("bench_x/BM_gone time: gone", out)

    def test_a_benchmark_error_fails(self):
        code, out = run("", {"bench_x": [dict(name="BM_a", run_name="BM_a", run_type="iteration",
                                              error_occurred=True, error_message="needs an X display")]})
        self.assertEqual(code, 2, out)
        self.assertIn("bench_x/BM_a: needs an X display", out)

    def test_malformed_targets_fail(self):
        for targets in ("a\tb\n", "bench_x/BM_a\ttime\tfive\tms\tx\n", "bench_x/BM_a\ttime\t5\tminutes\tx\n"):
            code, out = run(targets, {})
            self.assertEqual(code, 1, targets)

    def test_the_committed_targets_read(self):
        code, out = run((HERE / "targets.tsv").read_text(encoding="utf-8"), {})
        self.assertEqual(code, 0, out)


if __name__ == "__main__":
    unittest.main()
