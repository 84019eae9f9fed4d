"""Packs pictures into atlases: one image and one description per atlas, in the engine's
sprite-sheet format, and an `atlases.plist` index per folder naming that folder's atlases.

The game keeps asking for "bomber.png"; the engine finds the name in the index of the folder
and draws the atlas's rectangle, so pictures drawn one after another share a texture and go
out in one draw call. The groups follow the battle's drawing order (backdrop, then everything
from the ground up, then the interface), since a change of atlas between two consecutive
sprites costs a draw call. Per-language start buttons stay loose: only one is ever shown.

Every frame is surrounded by a copy of its own edge pixels (EXTRUDE wide): a filtered sample
near the edge of a frame then reads what the clamped edge of a loose picture would give, never
a neighbour, so a picture looks the same from an atlas as on its own.

A description also gives a picture that is mostly transparent its drawn parts: rectangles of
it, apart from each other, that hold every pixel a filtered sample of a visible pixel reaches
(the visible ones and one pixel around them). The renderer fills only those; on a software
rasteriser the filling is most of a frame's cost, and the clouds, the town and the houses are
half empty. And it names the pictures that are opaque all over (the sky), which the renderer
draws without blending: it then need not read what is behind.
"""
import io
import os
import struct
import zlib

import numpy as np
from PIL import Image

from art import ROOT

CONTENT = os.path.join(ROOT, "content")
INDEX = "atlases.plist"
MAX_SIDE = 2048  # every OpenGL ES 2 device the game targets takes this size
EXTRUDE = 2
# Drawn parts: bands of BAND rows, each cut into runs of columns; a gap narrower than GAP
# columns does not split a run (a quad more costs more than a few empty pixels). A picture
# whose parts would still cover WORTH of it is drawn whole.
BAND = 8
GAP = 8
WORTH = 0.9

# (atlas name, folder under content/, the pictures it holds); a picture of the folder that no
# group names stays a loose file.
_BACKDROP = ["sky.png", "town.png", "cloud01.png", "cloud02.png", "cloud03.png"]
# What only the dialogs show (pause, settings, upgrades, leaderboard, tutorial): kept apart so
# that the main menu and the battle's HUD, on the screen from the first frame, do not load the
# dialog panel with them.
_DIALOGS = ["panel_dialog.png", "title_emblem.png", "menu_shade.png", "btn_close.png", "btn_menu.png",
            "btn_restart.png", "btn_resume.png", "btn_wide.png", "btn_buy.png", "btn_more.png",
            "upg_house.png", "upg_gun.png", "upg_support.png", "tutorial_hand.png", "tutorial_arrow.png"]


def groups(all_names):
    """The atlases for the pictures `all_names` (name, folder) of make_images."""
    battle = [n for n, f in all_names if f == "Assets" and n not in _BACKDROP]
    gui = [n for n, f in all_names if f == "Assets/GUI" and not n.startswith("start_")]
    return [
        ("atlas_backdrop", "Assets", list(_BACKDROP)),
        ("atlas_battle", "Assets", battle),
        ("atlas_interface", "Assets/GUI", [n for n in gui if n not in _DIALOGS]),
        ("atlas_dialogs", "Assets/GUI", [n for n in gui if n in _DIALOGS]),
    ]


def atlased_names(all_names):
    """{(folder, name)} of every picture that lives in an atlas."""
    return {(folder, n) for _, folder, names in groups(all_names) for n in names}


# --- reading -----------------------------------------------------------------------------

def _parse_rect(text):
    nums = [int(float(v)) for v in text.replace("{", " ").replace("}", " ").replace(",", " ").split()]
    return nums[0], nums[1], nums[2], nums[3]


def read_description(path):
    """(texture name, {frame name: (x, y, w, h)}) of an atlas description we wrote."""
    import plistlib

    with open(path, "rb") as f:
        d = plistlib.load(f)
    return d["texture"], {k: _parse_rect(v) for k, v in d["frames"].items()}


def existing_frames(folder):
    """{name: PIL image} of every frame in the atlases of content/<folder> (empty when none)."""
    index = os.path.join(CONTENT, folder, INDEX)
    if not os.path.exists(index):
        return {}
    import plistlib

    with open(index, "rb") as f:
        descriptions = plistlib.load(f)
    out = {}
    for desc in descriptions:
        texture, frames = read_description(os.path.join(CONTENT, folder, desc))
        sheet = Image.open(os.path.join(CONTENT, folder, texture)).convert("RGBA")
        for name, (x, y, w, h) in frames.items():
            out[name] = sheet.crop((x, y, x + w, y + h))
    return out


_frames_read = {}


def load_picture(name, folders=("Assets/GUI", "Assets")):
    """A picture of content/ as the game sees it: a loose file or an atlas frame."""
    for folder in folders:
        loose = os.path.join(CONTENT, folder, name)
        if os.path.exists(loose):
            return Image.open(loose).convert("RGBA")
        if folder not in _frames_read:
            _frames_read[folder] = existing_frames(folder)
        if name in _frames_read[folder]:
            return _frames_read[folder][name]
    raise FileNotFoundError(name)


def png_image(surface):
    """The RGBA pixels a cairo surface writes as PNG (exactly what a loose file would hold)."""
    buf = io.BytesIO()
    surface.write_to_png(buf)
    buf.seek(0)
    return Image.open(buf).convert("RGBA")


# --- packing -----------------------------------------------------------------------------

class _MaxRects:
    """Free rectangles of a width × MAX_SIDE sheet; best-short-side fit, deterministic."""

    def __init__(self, width, height):
        self.free = [(0, 0, width, height)]

    def insert(self, w, h):
        best = None
        for fx, fy, fw, fh in self.free:
            if w <= fw and h <= fh:
                short, long_ = min(fw - w, fh - h), max(fw - w, fh - h)
                key = (fy + h, short, long_, fx)  # low first keeps the sheet short
                if best is None or key < best[0]:
                    best = (key, fx, fy)
        if best is None:
            return None
        _, x, y = best
        self._split(x, y, w, h)
        return x, y

    def _split(self, x, y, w, h):
        out = []
        for fx, fy, fw, fh in self.free:
            if x >= fx + fw or x + w <= fx or y >= fy + fh or y + h <= fy:
                out.append((fx, fy, fw, fh))
                continue
            if x > fx:
                out.append((fx, fy, x - fx, fh))
            if x + w < fx + fw:
                out.append((x + w, fy, fx + fw - x - w, fh))
            if y > fy:
                out.append((fx, fy, fw, y - fy))
            if y + h < fy + fh:
                out.append((fx, y + h, fw, fy + fh - y - h))
        # Drop rectangles inside others.
        self.free = [r for i, r in enumerate(out)
                     if not any(j != i and _inside(r, o) and (r != o or j < i) for j, o in enumerate(out))]


def _inside(a, b):
    return a[0] >= b[0] and a[1] >= b[1] and a[0] + a[2] <= b[0] + b[2] and a[1] + a[3] <= b[1] + b[3]


def pack(pictures):
    """Places {name: image} on one sheet: {name: (x, y)} of each picture's own top-left corner,
    and the sheet's size. Raises when they do not fit MAX_SIDE × MAX_SIDE."""
    order = sorted(pictures, key=lambda n: (-max(pictures[n].size), -pictures[n].size[0] * pictures[n].size[1], n))
    widest = max(p.size[0] for p in pictures.values()) + 2 * EXTRUDE
    best = None
    # Narrower sheets waste less when the pictures are small; take the smallest area.
    for width in range(max(256, widest), MAX_SIDE + 1, 64):
        bins = _MaxRects(width, MAX_SIDE)
        places = {}
        for name in order:
            w, h = pictures[name].size
            at = bins.insert(w + 2 * EXTRUDE, h + 2 * EXTRUDE)
            if at is None:
                break
            places[name] = (at[0] + EXTRUDE, at[1] + EXTRUDE)
        else:
            height = max(places[n][1] + pictures[n].size[1] + EXTRUDE for n in places)
            used = max(places[n][0] + pictures[n].size[0] + EXTRUDE for n in places)
            area = used * height
            if best is None or area < best[0]:
                best = (area, places, (used, height))
    if best is None:
        raise ValueError("pictures do not fit one %dx%d atlas" % (MAX_SIDE, MAX_SIDE))
    return best[1], best[2]


def _extruded(pic):
    """The picture with EXTRUDE pixels of its edges copied outward on every side."""
    w, h = pic.size
    out = Image.new("RGBA", (w + 2 * EXTRUDE, h + 2 * EXTRUDE))
    out.paste(pic, (EXTRUDE, EXTRUDE))
    e = EXTRUDE
    out.paste(pic.crop((0, 0, w, 1)).resize((w, e), Image.NEAREST), (e, 0))
    out.paste(pic.crop((0, h - 1, w, h)).resize((w, e), Image.NEAREST), (e, h + e))
    column_l = out.crop((e, 0, e + 1, h + 2 * e)).resize((e, h + 2 * e), Image.NEAREST)
    column_r = out.crop((w + e - 1, 0, w + e, h + 2 * e)).resize((e, h + 2 * e), Image.NEAREST)
    out.paste(column_l, (0, 0))
    out.paste(column_r, (w + e, 0))
    return out


def _png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def write_png(path, image):
    """Writes an RGBA PNG whose rows are filtered with None, Sub or Up only (the smallest sum
    of absolute differences, as encoders usually choose), never Average or Paeth: undoing
    Paeth is most of the time a decoder spends on an atlas, and leaving it out costs about
    one percent of the file."""
    a = np.asarray(image.convert("RGBA"), dtype=np.uint8)
    h, w, _ = a.shape
    rows = a.reshape(h, w * 4).astype(np.int16)
    left = np.concatenate([np.zeros((h, 4), np.int16), rows[:, :-4]], axis=1)
    up = np.concatenate([np.zeros((1, w * 4), np.int16), rows[:-1]], axis=0)
    filtered = [rows & 255, (rows - left) & 255, (rows - up) & 255]  # None, Sub, Up
    cost = np.stack([np.abs(f.astype(np.uint8).astype(np.int8).astype(np.int32)).sum(axis=1) for f in filtered])
    choice = np.argmin(cost, axis=0)  # the first of equal costs
    out = bytearray()
    for y in range(h):
        out.append(int(choice[y]))
        out += filtered[choice[y]][y].astype(np.uint8).tobytes()
    header = struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)
    data = (b"\x89PNG\r\n\x1a\n" + _png_chunk(b"IHDR", header) + _png_chunk(b"IDAT", zlib.compress(bytes(out), 9)) +
            _png_chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(data)


def _runs(columns):
    """(start, end) of the runs of True in `columns`, joined across gaps narrower than GAP."""
    runs = []
    x, w = 0, len(columns)
    while x < w:
        if not columns[x]:
            x += 1
            continue
        start = x
        while x < w and columns[x]:
            x += 1
        if runs and start - runs[-1][1] < GAP:
            runs[-1] = (runs[-1][0], x)
        else:
            runs.append((start, x))
    return runs


def drawn_parts(pic):
    """The rectangles (x, y, w, h) of `pic` where anything shows, or None when drawing them
    would spare too little: every pixel within one of a pixel whose alpha is not 0 (what a
    linear filter's sample there reads), in bands of BAND rows cut into runs, bands with the
    same runs joined."""
    visible = np.asarray(pic.convert("RGBA"))[:, :, 3] > 0
    h, w = visible.shape
    reach = visible.copy()
    reach[1:] |= visible[:-1]
    reach[:-1] |= visible[1:]
    wide = reach.copy()
    wide[:, 1:] |= reach[:, :-1]
    wide[:, :-1] |= reach[:, 1:]
    bands = []  # [y0, y1, runs]
    for y in range(0, h, BAND):
        runs = _runs(wide[y:y + BAND].any(axis=0))
        if bands and bands[-1][2] == runs and bands[-1][1] == y:
            bands[-1][1] = min(h, y + BAND)
        elif runs:
            bands.append([y, min(h, y + BAND), runs])
    parts = [(x0, y0, x1 - x0, y1 - y0) for y0, y1, runs in bands for x0, x1 in runs]
    if not parts or sum(pw * ph for _, _, pw, ph in parts) >= WORTH * w * h:
        return None
    return parts


def is_opaque(pic):
    """True when no pixel of `pic` is less than fully opaque."""
    return bool((np.asarray(pic.convert("RGBA"))[:, :, 3] == 255).all())


def _description(texture, frames, drawn=None, opaque=()):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
             '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
             '<plist version="1.0">', "<dict>",
             "  <key>texture</key><string>%s</string>" % texture,
             "  <key>frames</key>", "  <dict>"]
    for name in sorted(frames):
        x, y, w, h = frames[name]
        lines.append("    <key>%s</key><string>{{%d, %d}, {%d, %d}}</string>" % (name, x, y, w, h))
    lines.append("  </dict>")
    if drawn:
        lines += ["  <key>drawn</key>", "  <dict>"]
        for name in sorted(drawn):
            lines.append("    <key>%s</key><array>" % name)
            lines += ["      <string>{{%d, %d}, {%d, %d}}</string>" % part for part in drawn[name]]
            lines.append("    </array>")
        lines.append("  </dict>")
    if opaque:
        lines += ["  <key>opaque</key>", "  <array>"]
        lines += ["    <string>%s</string>" % name for name in sorted(opaque)]
        lines.append("  </array>")
    lines += ["</dict>", "</plist>", ""]
    return "\n".join(lines)


def _index(descriptions):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
             '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
             '<plist version="1.0">', "<array>"]
    lines += ["  <string>%s</string>" % d for d in descriptions]
    lines += ["</array>", "</plist>", ""]
    return "\n".join(lines)


def write_atlases(all_names, pictures):
    """Writes every atlas of `groups(all_names)` from {name: PIL image} (each picture of a group
    must be there), the folders' indexes, and removes loose files of atlased pictures."""
    by_folder = {}
    for atlas, folder, names in groups(all_names):
        places, (sw, sh) = pack({n: pictures[n] for n in names})
        sheet = Image.new("RGBA", (sw, sh), (0, 0, 0, 0))
        frames, drawn, opaque = {}, {}, []
        for n in names:
            x, y = places[n]
            sheet.paste(_extruded(pictures[n]), (x - EXTRUDE, y - EXTRUDE))
            frames[n] = (x, y) + pictures[n].size
            parts = drawn_parts(pictures[n])
            if parts:
                drawn[n] = parts
            if is_opaque(pictures[n]):
                opaque.append(n)
        out = os.path.join(CONTENT, folder)
        os.makedirs(out, exist_ok=True)
        write_png(os.path.join(out, atlas + ".png"), sheet)
        with open(os.path.join(out, atlas + ".plist"), "w") as f:
            f.write(_description(atlas + ".png", frames, drawn, opaque))
        by_folder.setdefault(folder, []).append(atlas + ".plist")
        for n in names:
            loose = os.path.join(out, n)
            if os.path.exists(loose):
                os.remove(loose)
        print(f"{folder}/{atlas}.png: {sw}x{sh}, {len(names)} pictures")
    for folder, descriptions in by_folder.items():
        with open(os.path.join(CONTENT, folder, INDEX), "w") as f:
            f.write(_index(descriptions))
