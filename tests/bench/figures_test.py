"""The benchmarks' statistics and tables on made-up rounds: a figure that could not be taken
prints as missing and never stops a table, and switches are counted over the threads alive at the
end of a stretch; the buttons' places are read from the file the build writes, and a place it
does not give stops the tool with the reason."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../bench"))

import compare  # noqa: E402
import display  # noqa: E402
import sampling  # noqa: E402
import stats  # noqa: E402
import tables  # noqa: E402
import timing  # noqa: E402


def rows_of(markdown):
    """The table's rows, by their first cell, as lists of cells."""
    rows = {}
    for line in markdown.splitlines()[2:]:
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        rows[cells[0]] = cells
    return rows


class Figures(unittest.TestCase):
    def test_cells(self):
        cases = [
            (tables.median_range([]), "missing"),
            (tables.median_range([None, None]), "missing"),
            (tables.median_range([4.0]), "4"),
            (tables.median_range([3, None, 1, 2], "{:.1f}"), "2.0 (1.0–3.0)"),
            # Per-round ratios: a round without both figures, or with a reference of 0, has none.
            (tables.ratio_cell(stats.ratios([2, None, 3, 4], [1, 5, 0, 4])),
             "1.50 (1.00–2.00) x"),
            (tables.ratio_cell(stats.ratios([0, 0], [0, 0])), "–"),
            (tables.verdict(True), "holds"),
            (tables.verdict(False), "**missed**"),
            (tables.verdict(None), "missing"),
            (stats.holds(stats.median([None]), lambda m: m < 1), None),
        ]
        for got, expected in cases:
            with self.subTest(expected=expected):
                self.assertEqual(got, expected)

    def test_switches_of_the_threads_alive_at_the_end(self):
        cases = [
            ({"1": 5, "2": 7}, {"1": 8, "2": 7}, 3),
            ({"1": 5}, {"1": 5, "3": 4}, 4),  # a thread that started in between counts whole
            ({"1": 5, "2": 90}, {"1": 6}, 1),  # one that ended counts nothing
        ]
        for before, after, expected in cases:
            with self.subTest(before=before, after=after):
                self.assertEqual(sampling.grown(before, after), expected)
        status = ["Name:\tvelmora\n", "voluntary_ctxt_switches:\t12\n",
                  "nonvoluntary_ctxt_switches:\t40\n"]
        self.assertEqual(sampling.voluntary(status), 12)

    def test_compare_table_with_figures_missing(self):
        full = {"mapped_ms": 40, "rss": 31.5, "blink": 1.0, "idle_sw": 0, "idle_cpu": 0.0,
                "paused_sw": 0, "paused_cpu": 0.0, "timing_sw": 20, "timing_cpu": 5.0}
        linux = {"velmora": [full, {}], "qt": [{}, {}]}
        windows = {"velmora": [{"mapped_ms": 160}], "win32": [{}], "classic": [{"rss": 20.0}]}
        rows = rows_of(compare.table(linux, windows, (None, None), quick=False, clocks=None))
        self.assertEqual(rows["Linux exec to window mapped, ms"][1:],
                         ["40", "missing", "–", "≤ 1.0 x", "missing"])
        self.assertEqual(rows["Linux idle, caret settled: switches in 10 s"][1:],
                         ["0", "missing", "–", "0", "holds"])
        self.assertEqual(rows["Linux resident memory 2 s after start, MiB"][-1], "missing")
        self.assertEqual(rows["velmora.exe as shipped (stripped), KiB"][1:3],
                         ["missing", "missing"])
        self.assertEqual(rows["Wine exe resident memory, MiB, against the classic bare window"]
                         [1:], ["missing", "20.0", "–", "for scale", ""])

    def test_timing_table_with_rounds_that_failed(self):
        lin = [{"first_ms": 1002.0, "resume_ms": 3.0}, {"first_ms": 1001.0, "resume_ms": None}]
        win = [{}, {}]  # no window: nothing taken
        jumps = [{}, {"jump_ms": 410.0, "held": 36005, "held_text": "10：00：05"}]
        rows = rows_of(timing.table(lin, win, jumps, [None]))
        first = rows["first tick after the start click (the click reaching the window to the "
                     "tick's text), ms"]
        self.assertEqual(first[1:3], ["1001.5 (1001.0–1002.0)", "missing"])
        self.assertEqual(first[-1], "Linux holds, Windows missing")
        self.assertEqual(rows["stopped 10 s while timing: readout right, ms after SIGCONT"][1:],
                         ["3; 1 of 2 not within 15 s", "missing", "≤ 1100",
                          "Linux **missed**, Windows missing"])
        self.assertEqual(rows["clock 10 h forward while timing: whole 10 h shown, ms after the "
                              "jump"][1], "410")
        self.assertEqual(rows["600th tick, ms after 600 s from the click"][1], "missing")

    def test_stretch_refuses_bad_input(self):
        cases = [(["stretch", "x", "1"], "numbers"), (["stretch", "999999999", "1"], "no process"),
                 (["sample", "1", "1"], "stretch PID SECONDS")]
        for args, said in cases:
            with self.subTest(args=args), self.assertRaises(SystemExit) as raised:
                sampling.main(["sampling.py"] + args)
            self.assertIn(said, str(raised.exception.code))

    def test_places_from_the_build(self):
        with tempfile.TemporaryDirectory() as build:
            self.assertRaisesRegex(SystemExit, "window_places.txt is missing", display.centre,
                                   "按钮1", build)
            with open(os.path.join(build, "window_places.txt"), "w", encoding="utf-8") as f:
                f.write("按钮1 80 212\n按钮2 232 x\n")
            self.assertEqual(display.centre("按钮1", build), (80, 212))
            cases = [("按钮2", "not two numbers"), ("按钮3", "no place of 按钮3"),
                     ("按钮", "no place of 按钮")]
            for name, said in cases:
                with self.subTest(name=name):
                    self.assertRaisesRegex(SystemExit, said, display.centre, name, build)


if __name__ == "__main__":
    unittest.main()
