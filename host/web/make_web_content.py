#!/usr/bin/env python3
"""Writes the content as the page carries it, in two parts: what the loading screen's end
and the main menu need (OUT_DIR, packed with the program), and what only a battle and the
dialogs need, brought after the first frame (copied into LATER_DIR, and packed into
LATER_PACK, the files one after another): the battle's atlas, the dialogs' atlas and the
sounds. The page's own font is left out: the page fetches it for its loading screen and hands
it to the game. OUT_DIR also holds `later.txt`, one line per file of LATER_PACK: its path in the
content folder, where it starts in the pack and its length in bytes, and the width and height
of a picture (0 0 for another file), so the game can lay its screens out before they come.

Every picture but the smallest has its colours reduced to a palette by pngquant, which makes
it about a quarter of its size (the letterings half) with no change the eye finds on a
phone; the game reads them as the PNGs they still are. A picture pngquant cannot bring to
its quality floor stays as it is. A picture of the first part that WebP (cwebp: lossy
colours, the alpha whole) makes a quarter smaller still goes into PICTURES_PACK instead,
which the page decodes with the browser's own decoder and hands to the game as PNGs before
it starts: the sky's atlas and the letterings. That pack begins with the length of its index
(4 bytes, little-endian), then the index in JSON ([{"path", "start", "length"}], starts
counted from the end of the index), then the WebP files. Files are written only when they
change, so the packs are made again only then.

Usage: make_web_content.py PNGQUANT CWEBP CONTENT_DIR OUT_DIR LATER_DIR LATER_PACK PICTURES_PACK STAMP
"""
import json
import fnmatch
import os
import struct
import shutil
import subprocess
import sys

LARGE = 8 * 1024  # bytes: the atlases and the letterings; icons gain little and keep every colour
QUALITY = "70-95"
# What the first frame (the main menu over the town) does without: matched against paths in
# the content folder.
LATER = ["Assets/atlas_battle.png", "Assets/GUI/atlas_dialogs.png", "Assets/Sounds/*"]
# What the page brings itself (its loading screen's font), written into the content there.
PAGE = ["Assets/STENCIL.ttf"]
LATER_LIST = "later.txt"
WEBP_QUALITY = "80"  # the colours' (the alpha is kept whole)
WEBP_GAIN = 0.75  # a WebP at most this part of the palette PNG replaces it


def same(a, b):
    if not os.path.exists(b) or os.path.getsize(a) != os.path.getsize(b):
        return False
    with open(a, "rb") as fa, open(b, "rb") as fb:
        return fa.read() == fb.read()


PNGQUANT = "pngquant"
CWEBP = "cwebp"


def reduced(source, tmp):
    """The palette picture of `source` in `tmp`, or None when pngquant would not reach the floor."""
    result = subprocess.run([PNGQUANT, "--quality=" + QUALITY, "--speed", "1", "--strip", "--force",
                             "--output", tmp, "--", source], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    if result.returncode == 0:
        return tmp
    if result.returncode in (98, 99):  # not smaller, or below the quality floor
        return None
    sys.exit("pngquant failed on %s: %s" % (source, result.stderr.decode(errors="replace")))


def as_webp(source, tmp):
    """The WebP bytes of `source` (written through `tmp`); the colours under transparent pixels
    are kept, as filtering blends them in at a picture's edge."""
    result = subprocess.run([CWEBP, "-quiet", "-q", WEBP_QUALITY, "-m", "6", "-exact", source, "-o", tmp],
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    if result.returncode != 0:
        sys.exit("cwebp failed on %s: %s" % (source, result.stderr.decode(errors="replace")))
    with open(tmp, "rb") as f:
        data = f.read()
    os.remove(tmp)
    return data


def picture_size(path):
    """The width and height in a PNG file's header, or (0, 0) for another file."""
    with open(path, "rb") as f:
        header = f.read(24)
    if len(header) < 24 or header[:8] != b"\x89PNG\r\n\x1a\n" or header[12:16] != b"IHDR":
        return 0, 0
    return struct.unpack(">II", header[16:24])


def write_if_changed(target, data):
    if os.path.exists(target):
        with open(target, "rb") as f:
            if f.read() == data:
                return
    with open(target + ".new", "wb") as f:
        f.write(data)
    os.replace(target + ".new", target)


def remove_unwanted(root, wanted):
    for folder, _, files in os.walk(root):
        for name in files:
            path = os.path.join(folder, name)
            if os.path.relpath(path, root) not in wanted:
                os.remove(path)


def main():
    global PNGQUANT, CWEBP
    PNGQUANT, CWEBP, content, out, later, pack, pictures, stamp = sys.argv[1:]
    wanted = {out: {LATER_LIST}, later: set()}
    later_lines = []
    later_bytes = bytearray()
    webp_index = []
    webp_bytes = bytearray()
    for folder, subfolders, files in os.walk(content):
        subfolders.sort()
        for name in sorted(files):
            source = os.path.join(folder, name)
            relative = os.path.relpath(source, content).replace(os.sep, "/")
            if relative in PAGE:
                continue
            part = later if any(fnmatch.fnmatch(relative, p) for p in LATER) else out
            target = os.path.join(part, relative)
            wanted[part].add(os.path.relpath(target, part))
            os.makedirs(os.path.dirname(target), exist_ok=True)
            picked = source
            if name.endswith(".png") and os.path.getsize(source) > LARGE:
                picked = reduced(source, target + ".tmp") or source
                if part == out:
                    webp = as_webp(source, target + ".webp.tmp")
                    if len(webp) <= WEBP_GAIN * os.path.getsize(picked):
                        webp_index.append({"path": relative, "start": len(webp_bytes), "length": len(webp)})
                        webp_bytes += webp
                        wanted[out].discard(os.path.relpath(target, out))
                        if os.path.exists(target + ".tmp"):
                            os.remove(target + ".tmp")
                        continue
            if not same(picked, target):
                shutil.copyfile(picked, target + ".new")
                os.replace(target + ".new", target)
            if os.path.exists(target + ".tmp"):
                os.remove(target + ".tmp")
            if part == later:
                with open(target, "rb") as f:
                    data = f.read()
                width, height = picture_size(target)
                later_lines.append("%s %d %d %d %d\n" % (relative, len(later_bytes), len(data), width, height))
                later_bytes += data
    write_if_changed(os.path.join(out, LATER_LIST), "".join(later_lines).encode())
    os.makedirs(os.path.dirname(os.path.abspath(pack)), exist_ok=True)
    write_if_changed(pack, bytes(later_bytes))
    index = json.dumps(webp_index, separators=(",", ":"), sort_keys=True).encode()
    write_if_changed(pictures, struct.pack("<I", len(index)) + index + bytes(webp_bytes))
    for part in (out, later):
        remove_unwanted(part, wanted[part])
    with open(stamp, "w") as f:
        f.write("")


if __name__ == "__main__":
    main()
