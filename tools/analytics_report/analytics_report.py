#!/usr/bin/python3
"""How the campaign is played, from the game's analytics messages.

Reads the user events of a game's runs -- a JSON-lines file as pubsub_sink
--out writes it, or a subscription of Google's Pub/Sub emulator -- and writes
into --out: funnel.png (per league and match: matches started, won, lost, and
the share of players who reached it), matches.png (match length and coins per
match) and report.csv (the same numbers).

    analytics_report.py --jsonl events.jsonl --out report/
    analytics_report.py --subscription projects/P/subscriptions/S --emulator 127.0.0.1:8085 --out report/

With --campaign TABLE.json --plot FILE.png it draws campaign_report's win
rates with their 95 % intervals instead.
"""
import argparse
import csv
import json
import os
import statistics
import sys
import time
import urllib.error
import urllib.request

MATCHES_PER_LEAGUE = 10
MATPLOTLIB_PACKAGE = "python3-matplotlib"


class Progress:
    """done / total, elapsed and expected time on stderr, only when it is a terminal."""

    def __init__(self, what, total):
        self.what, self.total = what, total
        self.start = time.monotonic()
        self.last = 0.0
        self.shown = sys.stderr.isatty()

    def update(self, done, force=False):
        if not self.shown:
            return
        now = time.monotonic()
        if not force and now - self.last < 0.2:
            return
        self.last = now
        elapsed = now - self.start
        line = "%s: %d / %d, %.0f s" % (self.what, done, self.total, elapsed)
        if 0 < done < self.total:
            line += ", about %.0f s to go" % (elapsed * (self.total - done) / done)
        sys.stderr.write("\r" + line + "\033[K")
        sys.stderr.flush()

    def finish(self):
        if self.shown:
            self.update(self.total, force=True)
            sys.stderr.write("\n")


def read_jsonl(path):
    """(topic, attributes) of each message of a pubsub_sink --out file, read as it goes."""
    progress = Progress("reading " + os.path.basename(path) + " (bytes)", os.path.getsize(path))
    with open(path, "rb") as f:
        for number, line in enumerate(f, 1):
            if not line.strip():
                continue
            try:
                message = json.loads(line)
            except ValueError as e:
                raise SystemExit("analytics_report: %s:%d is not JSON: %s" % (path, number, e))
            if not isinstance(message, dict) or not isinstance(message.get("attributes"), dict):
                raise SystemExit("analytics_report: %s:%d has no attributes object" % (path, number))
            yield message.get("topic", "user_event"), message["attributes"]
            if number % 2000 == 0:
                progress.update(f.tell())
    progress.finish()


def pull_emulator(host, subscription, batch=1000):
    """Pulls and acknowledges every message waiting on an emulator subscription."""
    base = "http://%s/v1/%s" % (host, subscription)

    def post(verb, body):
        request = urllib.request.Request(base + ":" + verb, data=json.dumps(body).encode(),
                                         headers={"Content-Type": "application/json"}, method="POST")
        try:
            with urllib.request.urlopen(request, timeout=30) as answer:
                return json.loads(answer.read() or b"{}")
        except (urllib.error.URLError, ValueError) as e:
            raise SystemExit("analytics_report: %s:%s failed: %s" % (base, verb, e))

    events = []
    while True:
        received = post("pull", {"maxMessages": batch, "returnImmediately": True}).get("receivedMessages", [])
        if not received:
            return events
        # A subscription is of one topic: the events' one.
        events.extend(("user_event", m.get("message", {}).get("attributes", {})) for m in received)
        post("acknowledge", {"ackIds": [m["ackId"] for m in received]})
        if sys.stderr.isatty():
            sys.stderr.write("\rpulled %d messages\033[K" % len(events))


def as_int(text):
    try:
        return int(float(text))
    except (TypeError, ValueError):
        return None


def as_float(text):
    try:
        return float(text)
    except (TypeError, ValueError):
        return None


def summarise(messages):
    """Per level, from the user events among (topic, attributes) messages: who reached it, how its matches
    went, how long they took and what they paid."""
    users, sessions = set(), set()
    levels = {}
    count = events = 0

    def level_row(level):
        return levels.setdefault(level, {"players": set(), "started": 0, "won": 0, "lost": 0,
                                         "seconds": [], "coins": []})

    for topic, event in messages:
        count += 1
        if topic != "user_event":
            continue
        events += 1
        user = event.get("user_id", "")
        users.add(user)
        sessions.add((user, event.get("session_id", "")))
        name = event.get("name")
        if name not in ("start game", "end game"):
            continue
        level = as_int(event.get("level"))
        if level is None or level < 1:
            continue
        row = level_row(level)
        if name == "start game":
            row["started"] += 1
            row["players"].add(user)
            continue
        status = event.get("status")
        if status == "COMPLETE":
            row["won"] += 1
        elif status == "FAIL":
            row["lost"] += 1
        else:
            continue
        seconds = as_float(event.get("time"))
        coins = as_float(event.get("coins_won", event.get("coins won")))
        if seconds is not None:
            row["seconds"].append(seconds)
        if coins is not None:
            row["coins"].append(coins)
    players = set().union(*(row["players"] for row in levels.values())) if levels else set()
    rows = []
    for level in sorted(levels):
        row = levels[level]
        rows.append({
            "league": (level - 1) // MATCHES_PER_LEAGUE + 1,
            "match": (level - 1) % MATCHES_PER_LEAGUE + 1,
            "level": level,
            "players reached": len(row["players"]),
            "share reached": len(row["players"]) / len(players) if players else 0.0,
            "started": row["started"],
            "won": row["won"],
            "lost": row["lost"],
            "unfinished": max(0, row["started"] - row["won"] - row["lost"]),
            "mean seconds": statistics.fmean(row["seconds"]) if row["seconds"] else None,
            "median seconds": statistics.median(row["seconds"]) if row["seconds"] else None,
            "mean coins": statistics.fmean(row["coins"]) if row["coins"] else None,
        })
    return {"messages": count, "events": events, "users": len(users), "sessions": len(sessions), "players": len(players),
            "rows": rows}


CSV_COLUMNS = ["league", "match", "level", "players reached", "share reached", "started", "won", "lost",
               "unfinished", "mean seconds", "median seconds", "mean coins"]


def write_csv(summary, path):
    with open(path, "w", newline="", encoding="utf-8") as f:
        writer = csv.writer(f)
        writer.writerow(CSV_COLUMNS)
        for row in summary["rows"]:
            writer.writerow(["" if row[c] is None else (round(row[c], 3) if isinstance(row[c], float) else row[c])
                             for c in CSV_COLUMNS])


def pyplot():
    try:
        import matplotlib
    except ImportError:
        raise SystemExit("analytics_report: drawing needs matplotlib: apt-get install " + MATPLOTLIB_PACKAGE)
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    return plt


def labels(rows):
    return ["L%d M%d" % (r["league"], r["match"]) for r in rows]


def draw_funnel(summary, path):
    plt = pyplot()
    rows = summary["rows"]
    fig, ax = plt.subplots(figsize=(12, 5.5))
    x = range(len(rows))
    width = 0.27
    ax.bar([i - width for i in x], [r["started"] for r in rows], width, label="started", color="#4c72b0")
    ax.bar(list(x), [r["won"] for r in rows], width, label="won", color="#55a868")
    ax.bar([i + width for i in x], [r["lost"] for r in rows], width, label="lost", color="#c44e52")
    ax.set_xlabel("league and match")
    ax.set_ylabel("matches")
    ax.set_xticks(list(x))
    ax.set_xticklabels(labels(rows), rotation=45, ha="right")
    share = ax.twinx()
    share.plot(list(x), [100 * r["share reached"] for r in rows], color="black", marker="o",
               label="players who reached it")
    share.set_ylabel("players who reached it (%)")
    # Head room above the bars and the 100 % line for the legend.
    ax.set_ylim(0, 1.3 * max([r["started"] for r in rows] + [1]))
    share.set_ylim(0, 130)
    share.set_yticks(range(0, 101, 20))
    handles = ax.get_legend_handles_labels()[0] + share.get_legend_handles_labels()[0]
    ax.legend(handles, [h.get_label() for h in handles], loc="upper left", ncol=4)
    ax.set_title("Campaign funnel: %d users, %d sessions, %d messages"
                 % (summary["users"], summary["sessions"], summary["messages"]))
    if not rows:
        ax.text(0.5, 0.5, "no match in these messages", transform=ax.transAxes, ha="center")
    fig.tight_layout()
    fig.savefig(path, dpi=100)
    plt.close(fig)


def draw_matches(summary, path):
    plt = pyplot()
    rows = summary["rows"]
    fig, (length, coins) = plt.subplots(2, 1, figsize=(12, 7), sharex=True)
    x = list(range(len(rows)))
    for ax, key, colour, label in ((length, "mean seconds", "#4c72b0", "mean"),
                                   (length, "median seconds", "#dd8452", "median"),
                                   (coins, "mean coins", "#55a868", "mean coins won")):
        points = [(i, r[key]) for i, r in zip(x, rows) if r[key] is not None]
        ax.plot([p[0] for p in points], [p[1] for p in points], marker="o", color=colour, label=label)
    length.set_ylabel("match length (s of game time)")
    length.set_title("Match length and coins per match: %d users, %d sessions"
                     % (summary["users"], summary["sessions"]))
    length.legend(loc="upper right")
    coins.set_ylabel("coins won per match")
    coins.set_ylim(0, 16)
    coins.set_xlabel("league and match")
    coins.legend(loc="upper right")
    coins.set_xticks(x)
    coins.set_xticklabels(labels(rows), rotation=45, ha="right")
    if not rows:
        length.text(0.5, 0.5, "no finished match in these messages", transform=length.transAxes, ha="center")
    fig.tight_layout()
    fig.savefig(path, dpi=100)
    plt.close(fig)


def draw_campaign(table_path, path):
    """campaign_report's table: win rate per league and match with its 95 % Wilson interval."""
    with open(table_path, encoding="utf-8") as f:
        table = json.load(f)
    plt = pyplot()
    rows = table["rows"]
    fig, ax = plt.subplots(figsize=(12, 5.5))
    x = list(range(len(rows)))

    def percent(key):  # a match nobody reached is a gap, not a 0 %
        return [100 * r[key] if r["attempts"] else float("nan") for r in rows]

    ax.fill_between(x, percent("low"), percent("high"), color="#4c72b0", alpha=0.25, label="95 % interval (Wilson)")
    ax.plot(x, percent("rate"), marker="o", color="#4c72b0", label="win rate")
    for i, r in zip(x, rows):
        if r["attempts"]:
            ax.annotate(str(r["attempts"]), (i, 100 * r["rate"]), textcoords="offset points", xytext=(0, 7),
                        ha="center", fontsize=7, color="#555555")
    ax.set_ylim(0, 105)
    ax.set_xticks(x)
    ax.set_xticklabels(labels(rows), rotation=45, ha="right")
    ax.set_xlabel("league and match (the small numbers: attempts)")
    ax.set_ylabel("autoplay bot's win rate (%)")
    ax.set_title("Win rate per match: %d seeds, up to %d matches each" % (table["seeds"], table["maxMatches"]))
    ax.legend(loc="lower left")
    fig.tight_layout()
    fig.savefig(path, dpi=100)
    plt.close(fig)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    source = parser.add_mutually_exclusive_group(required=True)
    source.add_argument("--jsonl", help="a JSON-lines file of messages, as pubsub_sink --out writes it")
    source.add_argument("--subscription", help="projects/P/subscriptions/S on Google's Pub/Sub emulator")
    source.add_argument("--campaign", help="campaign_report's table (JSON), drawn to --plot")
    parser.add_argument("--emulator", default=os.environ.get("PUBSUB_EMULATOR_HOST"),
                        help="the emulator's HOST:PORT (default: $PUBSUB_EMULATOR_HOST)")
    parser.add_argument("--out", help="folder for funnel.png, matches.png and report.csv")
    parser.add_argument("--plot", help="with --campaign: the PNG to write")
    args = parser.parse_args(argv)
    if args.campaign:
        if not args.plot:
            parser.error("--campaign needs --plot FILE.png")
        draw_campaign(args.campaign, args.plot)
        return 0
    if not args.out:
        parser.error("--out DIR is needed")
    if args.subscription:
        if not args.emulator:
            parser.error("--subscription needs --emulator HOST:PORT or PUBSUB_EMULATOR_HOST")
        events = pull_emulator(args.emulator, args.subscription)
    else:
        events = read_jsonl(args.jsonl)
    summary = summarise(events)
    os.makedirs(args.out, exist_ok=True)
    write_csv(summary, os.path.join(args.out, "report.csv"))
    draw_funnel(summary, os.path.join(args.out, "funnel.png"))
    draw_matches(summary, os.path.join(args.out, "matches.png"))
    print("read %d messages (%d events): %d sessions, %d users; %d players started a match; wrote %s"
          % (summary["messages"], summary["events"], summary["sessions"], summary["users"], summary["players"],
             ", ".join(os.path.join(args.out, n) for n in ("funnel.png", "matches.png", "report.csv"))))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
