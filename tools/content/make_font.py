#!/usr/bin/python3
"""Builds content/Assets/STENCIL.ttf from the Russo One web-font package.

The package ships the face as per-script WOFF2 subsets (latin, latin-ext, cyrillic); they are
decompressed and merged into one TrueType file so the labels have every glyph in one face.

Usage: make_font.py <package folder or .tgz> <content dir>

The merged face is renamed ("Searchlight Poster"): the licence reserves the original family name
for unmodified copies, and merging subsets makes a modified one.
"""
import os
import shutil
import sys
import tarfile
import tempfile

from fontTools.merge import Merger
from fontTools.ttLib import TTFont

SUBSETS = ["latin", "latin-ext", "cyrillic"]
FAMILY = "Searchlight Poster"
# Fixed timestamps keep the output byte-identical from run to run.
FIXED_TIME = 3600 * 24 * 365 * 100


def package_dir(src, tmp):
    if os.path.isdir(src):
        return src
    with tarfile.open(src) as tar:
        tar.extractall(tmp)
    return os.path.join(tmp, "package")


def main():
    src, content = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as tmp:
        pkg = package_dir(src, tmp)
        parts = []
        for subset in SUBSETS:
            f = TTFont(os.path.join(pkg, "files", f"russo-one-{subset}-400-normal.woff2"))
            f.flavor = None
            path = os.path.join(tmp, subset + ".ttf")
            f.save(path)
            parts.append(path)
        font = Merger().merge(parts)
        names = font["name"]
        for rec in list(names.names):
            if rec.nameID in (1, 4, 16):
                rec.string = FAMILY
            elif rec.nameID == 6:
                rec.string = FAMILY.replace(" ", "") + "-Regular"
            elif rec.nameID == 3:
                rec.string = FAMILY + " Regular; merged for Searchlight"
        font["head"].created = FIXED_TIME
        font["head"].modified = FIXED_TIME
        font.recalcTimestamp = False
        out = os.path.join(content, "Assets", "STENCIL.ttf")
        font.save(out)
        shutil.copyfile(os.path.join(pkg, "LICENSE"), os.path.join(content, "Assets", "STENCIL-LICENSE.txt"))
        print("font:", out, len(font.getBestCmap()), "code points")


if __name__ == "__main__":
    main()
