#!/usr/bin/python3
"""Writes every picture of the game into content/ (battle art and interface art), and the
desktop host's icon into host/desktop/.

Usage: make_images.py [name ...]   (no names: all pictures)
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import battle_art  # noqa: E402
import gui_art  # noqa: E402
from art import ROOT  # noqa: E402


def all_images():
    """The game's pictures: (name, folder under content/, fn)."""
    return battle_art.IMAGES + gui_art.images()


def main():
    wanted = set(sys.argv[1:])
    outputs = [(name, os.path.join("content", folder), fn) for name, folder, fn in all_images()]
    for name, folder, fn in outputs + gui_art.host_images():
        if wanted and name not in wanted:
            continue
        surf = fn()
        out = os.path.join(ROOT, folder, name)
        os.makedirs(os.path.dirname(out), exist_ok=True)
        surf.write_to_png(out)
        print(f"{folder}/{name}: {surf.get_width()}x{surf.get_height()}")


if __name__ == "__main__":
    main()
