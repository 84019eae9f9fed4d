#!/usr/bin/python3
"""Writes every picture of the game into content/ (battle art and interface art), packing
most of them into atlases (see atlas.py), and the desktop host's icon into host/desktop/.

Usage: make_images.py [name ...]   (no names: all pictures; with names, only those are
redrawn and the other frames of their atlases are taken from the atlases as they are)
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import atlas  # noqa: E402
import battle_art  # noqa: E402
import gui_art  # noqa: E402
from art import ROOT  # noqa: E402


def all_images():
    """The game's pictures: (name, folder under content/, fn)."""
    return battle_art.IMAGES + gui_art.images()


def main():
    wanted = set(sys.argv[1:])
    names = [(name, folder) for name, folder, _ in all_images()]
    in_atlas = atlas.atlased_names(names)
    pictures = {}
    for folder in {f for f, _ in in_atlas}:
        pictures.update(atlas.existing_frames(folder))
    redrawn_atlas = False
    outputs = [(name, os.path.join("content", folder), fn) for name, folder, fn in all_images()]
    for name, folder, fn in outputs + gui_art.host_images():
        if wanted and name not in wanted:
            continue
        surf = fn()
        print(f"{folder}/{name}: {surf.get_width()}x{surf.get_height()}")
        if (os.path.relpath(folder, "content"), name) in in_atlas:
            pictures[name] = atlas.png_image(surf)
            redrawn_atlas = True
            continue
        out = os.path.join(ROOT, folder, name)
        os.makedirs(os.path.dirname(out), exist_ok=True)
        surf.write_to_png(out)
    if redrawn_atlas:
        missing = sorted(n for _, n in in_atlas if n not in pictures)
        if missing:
            sys.exit("no atlas holds " + ", ".join(missing) + " yet: run make_images.py without names")
        atlas.write_atlases(names, pictures)


if __name__ == "__main__":
    main()
