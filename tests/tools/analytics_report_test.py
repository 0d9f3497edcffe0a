"""The analytics report on small fixtures of messages: what it counts, and
the files it writes."""
import csv
import importlib.util
import json
import os
import subprocess
import sys
import tempfile
import unittest

TOOL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "analytics_report",
                    "analytics_report.py")
loader_spec = importlib.util.spec_from_file_location("analytics_report", TOOL)
report = importlib.util.module_from_spec(loader_spec)
loader_spec.loader.exec_module(report)


def event(name, user="u1", session="s1", **attributes):
    return dict({"name": name, "user_id": user, "session_id": session}, **{k: str(v) for k, v in attributes.items()})


def start(level, **kw):
    return event("start game", level=level, **kw)


def end(level, won, seconds=20, coins=12, **kw):
    return event("end game", level=level, status="COMPLETE" if won else "FAIL", score=1 if won else -1,
                 time=seconds, coins_won=coins, **kw)


def counts(summary):
    """level -> (players reached, started, won, lost, unfinished)"""
    return {r["level"]: (r["players reached"], r["started"], r["won"], r["lost"], r["unfinished"])
            for r in summary["rows"]}


# name, messages, (users, sessions), per-level counts
CASES = [
    ("no messages", [], (0, 0), {}),
    ("one session", [event("open menu", menu="home"), start(1), end(1, True), start(2), end(2, False), start(2),
                     end(2, True)],
     (1, 1), {1: (1, 1, 1, 0, 0), 2: (1, 2, 1, 1, 0)}),
    ("two users", [start(1), end(1, True), start(2), end(2, True),
                   start(1, user="u2", session="s2"), end(1, False, user="u2", session="s2"),
                   start(1, user="u2", session="s3"), end(1, True, user="u2", session="s3")],
     (2, 3), {1: (2, 3, 2, 1, 0), 2: (1, 1, 1, 0, 0)}),
    ("a given-up match", [start(3), event("open menu", menu="home"), start(3), end(3, True)],
     (1, 1), {3: (1, 2, 1, 0, 1)}),
    ("a match started and never ended", [start(1), end(1, True), start(2)],
     (1, 1), {1: (1, 1, 1, 0, 0), 2: (1, 1, 0, 0, 1)}),
]


class SummaryTest(unittest.TestCase):
    def test_counts(self):
        for name, messages, (users, sessions), expected in CASES:
            with self.subTest(name):
                summary = report.summarise(("user_event", m) for m in messages)
                self.assertEqual((summary["users"], summary["sessions"]), (users, sessions))
                self.assertEqual(counts(summary), expected)

    def test_share_reached_is_of_the_players_who_started_a_match(self):
        summary = report.summarise(("user_event", m) for m in CASES[2][1])
        self.assertEqual([r["share reached"] for r in summary["rows"]], [1.0, 0.5])

    def test_length_and_coins_come_from_the_finished_matches(self):
        messages = [start(1), end(1, True, seconds=10, coins=10), start(1), end(1, False, seconds=30, coins=14),
                    start(1), ("user_property", {"user_id": "u9"})]
        summary = report.summarise(m if isinstance(m, tuple) else ("user_event", m) for m in messages)
        self.assertEqual((summary["messages"], summary["events"], summary["users"]), (6, 5, 1))
        row = summary["rows"][0]
        self.assertEqual((row["mean seconds"], row["median seconds"], row["mean coins"]), (20.0, 20.0, 12.0))


try:
    import matplotlib  # noqa: F401
    HAVE_MATPLOTLIB = True
except ImportError:
    HAVE_MATPLOTLIB = False


@unittest.skipUnless(HAVE_MATPLOTLIB, "python3-matplotlib is not installed")
class CommandTest(unittest.TestCase):
    def folder(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        return folder.name

    def run_tool(self, messages):
        folder = self.folder()
        source = os.path.join(folder, "events.jsonl")
        with open(source, "w", encoding="utf-8") as f:
            for m in messages:
                f.write(json.dumps({"topic": "user_event", "attributes": m}) + "\n")
            # What the other topic carries is no event.
            f.write(json.dumps({"topic": "user_property", "attributes": {"user_id": "u9"}}) + "\n")
        out = os.path.join(folder, "report")
        done = subprocess.run([sys.executable, TOOL, "--jsonl", source, "--out", out], capture_output=True, text=True)
        return done, out

    def test_writes_both_pictures_and_the_csv(self):
        for name, messages, (users, sessions), expected in CASES:
            with self.subTest(name):
                done, out = self.run_tool(messages)
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertEqual(done.stderr, "", "no progress when standard error is no terminal")
                self.assertIn("read %d messages (%d events): %d sessions, %d users"
                              % (len(messages) + 1, len(messages), sessions, users), done.stdout)
                for picture in ("funnel.png", "matches.png"):
                    with open(os.path.join(out, picture), "rb") as f:
                        self.assertEqual(f.read(8), b"\x89PNG\r\n\x1a\n")
                with open(os.path.join(out, "report.csv"), newline="", encoding="utf-8") as f:
                    rows = list(csv.DictReader(f))
                self.assertEqual({int(r["level"]): (int(r["players reached"]), int(r["started"]), int(r["won"]),
                                                    int(r["lost"]), int(r["unfinished"])) for r in rows}, expected)

    def test_a_line_that_is_not_json_is_an_error_naming_it(self):
        folder = self.folder()
        source = os.path.join(folder, "events.jsonl")
        with open(source, "w", encoding="utf-8") as f:
            f.write(json.dumps({"topic": "user_event", "attributes": start(1)}) + "\n{not json\n")
        done = subprocess.run([sys.executable, TOOL, "--jsonl", source, "--out", os.path.join(folder, "r")],
                              capture_output=True, text=True)
        self.assertEqual(done.returncode, 1)
        self.assertIn("events.jsonl:2 is not JSON", done.stderr)


if __name__ == "__main__":
    unittest.main()
