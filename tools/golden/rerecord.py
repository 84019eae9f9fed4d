#!/usr/bin/env python3
"""Records the golden replays again and shows how their reports changed.

Each golden replay is the autopilot playing from saved settings of its own for a number of
frames, recorded with --record, and for some a script then changes the recording (records
cut from a frame on, keys, the focus and the background added, the run made longer; see
build/tools/golden/golden-replay script); its report is what --replay of the replay writes. When
the battle's behaviour changes on purpose, run this script: it records every golden replay
anew, replays it, prints the diff of the old report against the new one (that diff is what
a reviewer reads), and writes both files into tests/golden/data/.

When only the content changed (a text, a picture) and the battle did not, the replays need
only the content's new digest in their headers, or a score server would refuse them:
--stamp writes it (build/tools/golden/golden-replay stamp) and changes nothing else.

Usage: tools/golden/rerecord.py [--program build/host/desktop/searchlight] [--check] [--stamp] [NAME...]
  --check   write nothing; exit 1 when a report would change
  --stamp   only write the content's digest into the replays' headers
"""
import argparse
import difflib
import os
import sqlite3
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DATA = os.path.join(ROOT, "tests", "golden", "data")

# After 233 s of the autopilot at the most generous crates (every kind of bonus has come
# down by then), nobody plays: the window loses the focus and the battle pauses, Esc goes on,
# the game goes to the background and back, Esc pauses, M twice on the pause dialog and Esc
# go on, and the bombers take the houses' last floors; the run ends on the results.
LOST_BATTLE = """
cut 14000
input 14060 focus lost
input 14120 focus gained
input 14180 key escape
input 14300 background
input 14360 foreground
input 14420 key escape
input 14480 key m
input 14540 key m
input 14600 key escape
frames 16000
"""

# name: (what it shows, saved settings at the start, frames, extra options, script or None)
GOLDEN = {
    "first-battle": ("a first start: the menu, the tutorial, a battle at the lowest levels",
                     {}, 1800, [], None),
    "bonuses": ("a battle with the most generous crates: several bonuses of different kinds",
                {"SupportLevel": "8", "CountSession": "20"}, 3600, [], None),
    "top-levels": ("a battle at the highest house, gun and support levels",
                   {"HouseLevel": "6", "GunLevel": "4", "SupportLevel": "8", "CountSession": "20"}, 2700, [],
                   None),
    "lost-battle": ("a battle lost: every kind of bonus, floors falling, a pause by the focus and by Esc, "
                    "the background, and the results",
                    {"SupportLevel": "8", "CountSession": "20"}, 14000, [], LOST_BATTLE),
}


def seed(folder, settings):
    """A save folder whose settings store holds `settings` (texts, as the game stores them)."""
    os.makedirs(folder, exist_ok=True)
    db = sqlite3.connect(os.path.join(folder, "settings.sqlite"))
    db.execute("CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, value TEXT)")
    db.executemany("INSERT OR REPLACE INTO settings(key, value) VALUES(?, ?)", settings.items())
    db.commit()
    db.close()


def run(program, args):
    done = subprocess.run([program] + args, capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit(f"{program} {' '.join(args)} failed ({done.returncode}):\n{done.stderr}")
    sys.stdout.write(done.stdout if os.path.basename(program) == "golden-replay" else "")


def read(path):
    try:
        with open(path, encoding="utf-8") as f:
            return f.read()
    except FileNotFoundError:
        return ""


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", default=os.path.join(ROOT, "build", "host", "desktop", "searchlight"))
    parser.add_argument("--tool", default=os.path.join(ROOT, "build", "tools", "golden", "golden-replay"))
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--stamp", action="store_true")
    parser.add_argument("names", nargs="*", default=sorted(GOLDEN))
    options = parser.parse_args()
    for name in options.names:
        if name not in GOLDEN:
            sys.exit(f"no golden replay named {name} (there are: {', '.join(sorted(GOLDEN))})")
    if options.stamp:
        run(options.tool, ["stamp", os.path.join(ROOT, "content")] +
            [os.path.join(DATA, name + ".rpl") for name in options.names])
        return 0
    changed = False
    for name in options.names:
        what, settings, frames, extra, script = GOLDEN[name]
        with tempfile.TemporaryDirectory(prefix="sl-golden-") as work:
            saves = os.path.join(work, "saves")
            seed(saves, settings)
            replay = os.path.join(work, name + ".rpl")
            report = os.path.join(work, name + ".json")
            run(options.program, ["--headless", "--autoplay", "--frames", str(frames), "--save-dir", saves,
                                  "--record", replay] + extra)
            if script:
                with open(os.path.join(work, "script.txt"), "w", encoding="utf-8") as f:
                    f.write(script)
                run(options.tool, ["script", replay, os.path.join(work, "script.txt"), replay])
            # The committed report is the replay's, as the test makes it.
            run(options.program, ["--headless", "--replay", replay, "--report", report])
            old_report = read(os.path.join(DATA, name + ".json"))
            new_report = read(report)
            new_replay = read(replay)
        diff = list(difflib.unified_diff(old_report.splitlines(True), new_report.splitlines(True),
                                         f"a/{name}.json", f"b/{name}.json"))
        print(f"== {name}: {what} ({frames} frames)")
        print("".join(diff) if diff else "   report unchanged")
        changed |= bool(diff)
        if not options.check:
            with open(os.path.join(DATA, name + ".rpl"), "w", encoding="utf-8") as f:
                f.write(new_replay)
            with open(os.path.join(DATA, name + ".json"), "w", encoding="utf-8") as f:
                f.write(new_report)
    return 1 if options.check and changed else 0


if __name__ == "__main__":
    sys.exit(main())
