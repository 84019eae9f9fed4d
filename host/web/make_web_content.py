#!/usr/bin/env python3
"""Writes the content as the page carries it: a copy of the content folder in which every
large picture (the atlases) has its colours reduced to a palette by pngquant, which makes it
about a quarter of its size with no change the eye finds on a phone; the game reads them as
the PNGs they still are. A picture pngquant cannot bring to its quality floor stays as it is.
Files are written only when they change, so the pack is made again only then.

Usage: make_web_content.py PNGQUANT CONTENT_DIR OUT_DIR STAMP
"""
import os
import shutil
import subprocess
import sys

LARGE = 64 * 1024  # bytes: the atlases; small pictures gain little and keep every colour
QUALITY = "70-95"


def same(a, b):
    if not os.path.exists(b) or os.path.getsize(a) != os.path.getsize(b):
        return False
    with open(a, "rb") as fa, open(b, "rb") as fb:
        return fa.read() == fb.read()


PNGQUANT = "pngquant"


def reduced(source, tmp):
    """The palette picture of `source` in `tmp`, or None when pngquant would not reach the floor."""
    result = subprocess.run([PNGQUANT, "--quality=" + QUALITY, "--speed", "1", "--strip", "--force",
                             "--output", tmp, "--", source], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    if result.returncode == 0:
        return tmp
    if result.returncode in (98, 99):  # not smaller, or below the quality floor
        return None
    sys.exit("pngquant failed on %s: %s" % (source, result.stderr.decode(errors="replace")))


def main():
    global PNGQUANT
    PNGQUANT, content, out, stamp = sys.argv[1:]
    wanted = set()
    for folder, _, files in os.walk(content):
        for name in files:
            source = os.path.join(folder, name)
            relative = os.path.relpath(source, content)
            target = os.path.join(out, relative)
            wanted.add(relative)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            picked = source
            if name.endswith(".png") and os.path.getsize(source) > LARGE:
                picked = reduced(source, target + ".tmp") or source
            if not same(picked, target):
                shutil.copyfile(picked, target + ".new")
                os.replace(target + ".new", target)
            if os.path.exists(target + ".tmp"):
                os.remove(target + ".tmp")
    for folder, _, files in os.walk(out):
        for name in files:
            path = os.path.join(folder, name)
            if os.path.relpath(path, out) not in wanted:
                os.remove(path)
    with open(stamp, "w") as f:
        f.write("")


if __name__ == "__main__":
    main()
