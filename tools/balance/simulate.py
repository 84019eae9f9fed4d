#!/usr/bin/python3
"""The balance simulator: the autopilot plays battles at every combination of upgrade levels.

For each combination of house, gun and support levels it starts the game headless with those
levels saved (and the tutorial already seen), lets the autopilot play a few battles without
buying anything, and reads the run's report. Runs go side by side, one per core (at most
--jobs). It writes every battle to a CSV file, draws three plots and prints a short summary:

  battles.csv          one row per battle: levels, score, length, floors lost, kills, crates,
                       bonuses, points per minute, the price of each next level
  balance-levels.png   score and battle length by the level of each kind
  balance-prices.png   points per minute of play against the price of the next level, and the
                       minutes of play each next level costs
  balance-lengths.png  battle length over house and gun levels, without and with full support

The game never seeds its random numbers, so every run starts from the same draws: the
battles of one combination differ because they follow each other in one run, and different
combinations face the same sky at first, which makes them easier to compare.

Usage: tools/balance/simulate.py [--battles N] [--jobs J] [--quick] [--out DIR]
Needs matplotlib (scripts/install-deps balance) and a built game (./scripts/build).
"""
import argparse
import concurrent.futures
import csv
import json
import os
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
KINDS = ("house", "gun", "support")
TOP = {"house": 6, "gun": 4, "support": 8}  # the highest level of each kind
SAVED = {"house": "HouseLevel", "gun": "GunLevel", "support": "SupportLevel"}
ENEMIES = ("bigBomber", "bomber", "divingBomber", "fighter", "bomb")
FRAME_RATE = 60


def seed(folder, levels):
    """A save folder with `levels` saved and the tutorial already seen."""
    os.makedirs(folder, exist_ok=True)
    db = sqlite3.connect(os.path.join(folder, "settings.sqlite"))
    db.execute("CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, value TEXT)")
    rows = [(SAVED[k], str(levels[k])) for k in KINDS] + [("CountSession", "20")]
    db.executemany("INSERT OR REPLACE INTO settings(key, value) VALUES(?, ?)", rows)
    db.commit()
    db.close()


def play(program, levels, battles, max_minutes):
    """The battles of one run at `levels`, as rows of the CSV file."""
    with tempfile.TemporaryDirectory(prefix="sl-balance-") as work:
        saves = os.path.join(work, "saves")
        seed(saves, levels)
        report = os.path.join(work, "report.json")
        # The menu between battles takes a few seconds; a battle that never ends is cut.
        frames = battles * (max_minutes * 60 + 10) * FRAME_RATE
        done = subprocess.run([program, "--headless", "--no-drawing", "--autoplay", "--battles", str(battles), "--frames",
                               str(frames), "--save-dir", saves, "--report", report],
                              capture_output=True, text=True)
        if done.returncode != 0:
            raise RuntimeError(f"levels {levels}: the game failed ({done.returncode}): {done.stderr.strip()}")
        with open(report, encoding="utf-8") as f:
            result = json.load(f)
    rows = []
    prices = result.get("nextPrices", {})
    for i, b in enumerate(result["battles"]):
        minutes = b["seconds"] / 60
        row = dict(levels)
        row.update(battle=i + 1, score=b["score"], seconds=round(b["seconds"], 3), ended=int(b["ended"]),
                   floorsLost=b["floorsLost"], crates=b["cratesOpened"], bonuses=sum(b["bonuses"].values()),
                   kills=sum(b["kills"].get(k, 0) for k in ENEMIES),
                   pointsPerMinute=round(b["score"] / minutes, 2) if minutes > 0 else 0)
        for k in ENEMIES:
            row["kills_" + k] = b["kills"].get(k, 0)
        for k in KINDS:
            row["next_" + k] = prices.get(k, "")
        rows.append(row)
    return rows


def mean(values):
    values = list(values)
    return statistics.fmean(values) if values else float("nan")


def by_level(rows, kind, field):
    """Level → the mean of `field` over every battle at that level of `kind`."""
    return {level: mean(r[field] for r in rows if r[kind] == level) for level in sorted({r[kind] for r in rows})}


def plot(rows, out):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    # Score and length by level, each kind averaged over the levels of the other two.
    fig, axes = plt.subplots(2, 3, figsize=(13, 7), sharey="row")
    for col, kind in enumerate(KINDS):
        for row, (field, label, scale) in enumerate((("score", "score per battle", 1),
                                                     ("seconds", "battle length (minutes)", 1 / 60))):
            ax = axes[row][col]
            levels = sorted({r[kind] for r in rows})
            for others, style in (("mean", "-o"), ("lowest", "--s")):
                pick = [r for r in rows if others == "mean" or all(r[k] == 0 for k in KINDS if k != kind)]
                values = by_level(pick, kind, field)
                if not values:
                    continue
                ax.plot(levels, [values.get(l, float("nan")) * scale for l in levels], style,
                        label="other kinds: " + ("all levels" if others == "mean" else "level 0"))
            ax.set_xlabel(f"{kind} level")
            if col == 0:
                ax.set_ylabel(label)
            ax.grid(alpha=0.3)
    axes[0][0].legend(fontsize=8)
    fig.suptitle("Autopilot battles by upgrade level")
    fig.tight_layout()
    fig.savefig(os.path.join(out, "balance-levels.png"), dpi=100)
    plt.close(fig)

    # What a level earns against what the next one costs.
    fig, (left, right) = plt.subplots(1, 2, figsize=(13, 5))
    for kind, marker in zip(KINDS, "os^"):
        ppm = by_level(rows, kind, "pointsPerMinute")
        points = [(float(next(r["next_" + kind] for r in rows if r[kind] == l)), ppm[l], l)
                  for l in sorted(ppm) if any(r[kind] == l and r["next_" + kind] != "" for r in rows)]
        if not points:
            continue
        left.plot([p[0] for p in points], [p[1] for p in points], marker + "-", label=kind)
        for price, value, level in points:
            left.annotate(str(level), (price, value), textcoords="offset points", xytext=(4, 4), fontsize=8)
        right.plot([p[2] for p in points], [p[0] / p[1] if p[1] > 0 else float("nan") for p in points],
                   marker + "-", label=kind)
    left.set_xscale("log")
    left.set_xlabel("price of the next level (points, log scale); labels: the level now")
    left.set_ylabel("points per minute of play at that level")
    right.set_xlabel("level now")
    right.set_ylabel("minutes of play to pay for the next level")
    for ax in (left, right):
        ax.grid(alpha=0.3)
        ax.legend()
    fig.suptitle("Points per minute of play against the price of the next level")
    fig.tight_layout()
    fig.savefig(os.path.join(out, "balance-prices.png"), dpi=100)
    plt.close(fig)

    # Battle length over house and gun levels, without and with the best support.
    supports = sorted({r["support"] for r in rows})
    shown = [s for s in (supports[0], supports[-1])] if supports else []
    houses = sorted({r["house"] for r in rows})
    guns = sorted({r["gun"] for r in rows})
    fig, axes = plt.subplots(1, len(shown), figsize=(6 * len(shown), 4.5), squeeze=False)
    for ax, support in zip(axes[0], shown):
        grid = [[mean(r["seconds"] / 60 for r in rows if r["house"] == h and r["gun"] == g and r["support"] == support)
                 for h in houses] for g in guns]
        image = ax.imshow(grid, origin="lower", aspect="auto", cmap="viridis")
        ax.set_xticks(range(len(houses)), houses)
        ax.set_yticks(range(len(guns)), guns)
        ax.set_xlabel("house level")
        ax.set_ylabel("gun level")
        ax.set_title(f"support level {support}")
        for gi, line in enumerate(grid):
            for hi, value in enumerate(line):
                ax.text(hi, gi, f"{value:.0f}", ha="center", va="center", color="white", fontsize=8)
        fig.colorbar(image, ax=ax, label="battle length (minutes)")
    fig.tight_layout()
    fig.savefig(os.path.join(out, "balance-lengths.png"), dpi=100)
    plt.close(fig)


def summary(rows, wall, jobs):
    lines = []
    combos = {(r["house"], r["gun"], r["support"]) for r in rows}
    scene = sum(r["seconds"] for r in rows)
    lines.append(f"{len(rows)} battles at {len(combos)} level combinations in {wall:.0f} s on {jobs} cores "
                 f"({scene / 3600:.1f} hours of battle, {scene / wall:.0f} battle seconds per wall second)")
    cut = sum(1 for r in rows if not r["ended"])
    if cut:
        lines.append(f"{cut} battles were still going at the cut and count with their length so far")

    def at(levels):
        pick = [r for r in rows if all(r[k] == levels[k] for k in KINDS)]
        if not pick:
            return None
        return mean(r["seconds"] for r in pick) / 60, mean(r["score"] for r in pick), mean(r["floorsLost"] for r in pick)

    for name, levels in (("all levels 0", {k: 0 for k in KINDS}), ("all levels at the top", TOP)):
        got = at(levels)
        if got:
            lines.append(f"{name}: battles of {got[0]:.1f} min, {got[1]:.0f} points, {got[2]:.1f} floors lost")
    for kind in KINDS:
        length = by_level(rows, kind, "seconds")
        levels = sorted(length)
        if len(levels) < 2:
            continue
        gain = (length[levels[-1]] - length[levels[0]]) / 60 / (levels[-1] - levels[0])
        ppm = by_level(rows, kind, "pointsPerMinute")
        costs = []
        for l in levels:
            prices = [r["next_" + kind] for r in rows if r[kind] == l and r["next_" + kind] != ""]
            if prices and ppm[l] > 0:
                costs.append(f"{l}→{l + 1}: {float(prices[0]) / ppm[l]:.0f} min")
        lines.append(f"{kind}: each level adds {gain:+.1f} min of battle on average; minutes of play to pay for "
                     f"the next level: {', '.join(costs) if costs else 'n/a'}")
    return "\n".join(lines)


def levels_of(text, top):
    """'0-6' or '0,3,6' → a list of levels within 0 and top."""
    values = []
    for part in text.split(","):
        if "-" in part:
            a, b = part.split("-")
            values += range(int(a), int(b) + 1)
        else:
            values.append(int(part))
    if any(v < 0 or v > top for v in values):
        sys.exit(f"levels {text}: each must be within 0 and {top}")
    return sorted(set(values))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", default=os.path.join(ROOT, "build", "host", "desktop", "searchlight"))
    parser.add_argument("--battles", type=int, default=2, help="battles per combination (default 2)")
    parser.add_argument("--jobs", type=int, default=min(6, os.cpu_count() or 1),
                        help="runs side by side (default: the cores, at most 6)")
    parser.add_argument("--max-minutes", type=int, default=30, help="a battle longer than this is cut (default 30)")
    parser.add_argument("--house", default="0-6")
    parser.add_argument("--gun", default="0-4")
    parser.add_argument("--support", default="0-8")
    parser.add_argument("--quick", action="store_true", help="levels 0, middle and top of each kind only")
    parser.add_argument("--out", default=os.path.join(ROOT, "build", "balance"))
    options = parser.parse_args()
    if not os.access(options.program, os.X_OK):
        sys.exit(f"no game at {options.program}: build it first (./scripts/build)")
    try:
        import matplotlib  # noqa: F401
    except ImportError:
        sys.exit("the plots need matplotlib: scripts/install-deps balance (Debian's python3-matplotlib)")
    chosen = {}
    for kind in KINDS:
        text = f"0,{TOP[kind] // 2},{TOP[kind]}" if options.quick else getattr(options, kind)
        chosen[kind] = levels_of(text, TOP[kind])
    combos = [dict(house=h, gun=g, support=s) for h in chosen["house"] for g in chosen["gun"] for s in chosen["support"]]
    os.makedirs(options.out, exist_ok=True)
    print(f"{len(combos)} combinations × {options.battles} battles on {options.jobs} cores ...", flush=True)

    started = time.monotonic()
    rows = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=options.jobs) as pool:
        futures = [pool.submit(play, options.program, c, options.battles, options.max_minutes) for c in combos]
        for done, future in enumerate(concurrent.futures.as_completed(futures), 1):
            rows += future.result()
            if done % max(1, len(combos) // 10) == 0:
                print(f"  {done}/{len(combos)} combinations", flush=True)
    wall = time.monotonic() - started
    rows.sort(key=lambda r: (r["house"], r["gun"], r["support"], r["battle"]))

    with open(os.path.join(options.out, "battles.csv"), "w", newline="", encoding="utf-8") as f:
        writer = csv.DictWriter(f, fieldnames=list(rows[0].keys()))
        writer.writeheader()
        writer.writerows(rows)
    plot(rows, options.out)
    text = summary(rows, wall, options.jobs)
    with open(os.path.join(options.out, "summary.txt"), "w", encoding="utf-8") as f:
        f.write(text + "\n")
    print(text)
    print(f"wrote {options.out}/battles.csv, balance-levels.png, balance-prices.png, balance-lengths.png, summary.txt")


if __name__ == "__main__":
    main()
