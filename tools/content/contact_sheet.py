#!/usr/bin/python3
"""Writes tools/content/contact-sheet.png: a mock-up of the battle on a 768 x 1024 window, put
together with the game's own placement rules, beside every picture of content/ on a dark
background with its name and size.

Usage: contact_sheet.py [output.png]
"""
import math
import os
import sys

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
CONTENT = os.path.join(ROOT, "content")
FONT = os.path.join(CONTENT, "Assets", "STENCIL.ttf")
sys.path.insert(0, HERE)

import atlas  # noqa: E402
import make_images  # noqa: E402

W, H = 768, 1024
K = W / 1536


def load(name):
    return atlas.load_picture(name)


class Canvas:
    """Places pictures the way the scene graph does: y up, anchor, scale, rotation (clockwise)."""

    def __init__(self):
        self.img = Image.new("RGBA", (W, H), (0, 0, 0, 255))

    def put(self, pic, x, y, sx=1.0, sy=None, anchor=(0.5, 0.5), rot=0.0, opacity=1.0, mirror=False):
        sy = sx if sy is None else sy
        if isinstance(pic, str):
            pic = load(pic)
        w, h = pic.size
        tw, th = max(1, int(round(w * abs(sx)))), max(1, int(round(h * abs(sy))))
        p = pic.resize((tw, th), Image.LANCZOS)
        if mirror or sx < 0:
            p = p.transpose(Image.FLIP_LEFT_RIGHT)
        if opacity < 1:
            a = p.getchannel("A").point(lambda v: int(v * opacity))
            p.putalpha(a)
        # anchor point in the scaled picture, in image coordinates (y down)
        ax, ay = anchor[0] * tw, (1 - anchor[1]) * th
        if rot:
            # rotate around the anchor: pad so the anchor is the centre, then rotate
            pad = int(math.hypot(max(ax, tw - ax), max(ay, th - ay))) + 2
            big = Image.new("RGBA", (2 * pad, 2 * pad), (0, 0, 0, 0))
            big.alpha_composite(p, (int(pad - ax), int(pad - ay)))
            p = big.rotate(-rot, resample=Image.BICUBIC)
            ax, ay = pad, pad
        self.img.alpha_composite(p, (int(round(x - ax)), int(round(H - y - ay))))


def bbox_h(name, s):
    return load(name).size[1] * s


def mockup():
    cv = Canvas()
    sky = load("sky.png")
    cv.put(sky, W / 2, H / 2, W / sky.size[0], H / sky.size[1])
    b_s = K * 1.05
    hb = bbox_h("bottom.png", b_s)
    # clouds (shown at 2.0 over the sprite's own scale k)
    c3 = bbox_h("cloud03.png", 2.0 * K)
    c2 = bbox_h("cloud02.png", 2.0 * K)
    y3 = H
    y2 = y3 - 0.55 * c3
    y1 = y2 - 0.55 * c2
    cv.put("town.png", W / 2, 0.9 * hb, 2.05 * K, anchor=(0.5, 0))
    cv.put("cloud01.png", W / 2, y1, 2.0 * K, anchor=(0.5, 1))
    cv.put("cloud02.png", W / 2, y2, 2.0 * K, anchor=(0.5, 1))
    cv.put("cloud03.png", W / 2, y3, 2.0 * K, anchor=(0.5, 1))
    cv.put("bottom.png", W / 2, 0, b_s, anchor=(0.5, 0))
    # a debris pile and houses at house level 4 (3, 5, 3 floors; one side house lost its top)
    cv.put("pile02.png", 0.79 * W + 20, 0.625 * hb - 30, K, anchor=(0.5, 0))
    for i, floors in ((0, 4), (2, 2), (1, 5)):
        hx, hy = W * (0.21 + 0.29 * i), 0.625 * hb
        mid = i == 1
        n = floors
        maxf = 5 if mid else 4
        x, y, hp = 0.0, 0.0, 0.0
        for f in range(n):
            m = f + 1
            if f + 1 == maxf:
                m = 5 if mid else 4
            name = ("level0" if mid else "level1") + str(m) + ".png"
            pic = load(name)
            h = pic.size[1] * K
            if f == 0:
                x, y = 0.0, 0.5 * (0.097 if mid else 0.5) * h
            else:
                top = f + 1 == maxf
                if mid:
                    x, y = x + (-0.07 if top else -0.03) * hp, y + 0.555 * hp
                else:
                    dx = (0.03 if top else 0.0) * hp * (1 if i == 0 else -1)
                    x, y = x + dx, y + (0.48 if top else 0.5) * hp
            cv.put(pic, hx + x, hy + y, -K if i == 2 else K)
            hp = h
    st_s = K * 1.05
    cv.put("station.png", W / 2, 0, st_s, anchor=(0.5, 0))
    st = load("station.png")
    ws, hs = st.size[0] * st_s, st.size[1] * st_s
    sx, sy = W / 2, 0
    guns = [(-0.44, 0.35, 1), (-0.31, 0.51, 0.8), (-0.2, 0.6, 0.6), (0.19, 0.5, 0.6), (0.29, 0.45, 0.8),
            (0.415, 0.33, 1)]
    for i, (gx, gy, gs) in enumerate(guns):
        px, py = sx + gx * ws, sy + gy * hs
        if i in (0, 5, 1, 4):
            cv.put("gun_spot.png", px, py, K * gs)
            cv.put("gun_on_01.png" if i == 0 else "gun_off.png", px, py, K * gs, anchor=(0.5, 0.01),
                   rot=-25 if i < 3 else 20)
        else:
            hed = load("hedg.png")
            cv.put(hed, px, py + 0.3 * hed.size[1] * K * gs, K * gs)
    # beam aimed up-left, long
    px, py = W / 2, 0.6 * hs
    L = 0.62 * H
    ang = math.radians(62)
    f = K * (1 + 0.5 * (L - 0.2 * H) / (0.65 * H))
    cx, cy = px - L * math.cos(ang), py + L * math.sin(ang)
    rot = ang * 180 / 3.14 - 90
    ray = load("ray.png")
    cv.put(ray, px, py, f, 0.7 * L / ray.size[1], anchor=(0.5, -0.3), rot=rot)
    cv.put("projector.png", px, py, K, anchor=(0.5, 0.01), rot=rot)
    # aircraft: a heavy bomber in the circle, a bomber, fighters, a dive bomber, a crate, a bomb
    cv.put("big_bomber.png", cx + 10, cy + 6, K)
    cv.put("circle.png", cx, cy, f)
    cv.put("flash02.png", cx + 30, cy + 10, K / 1.5)
    cv.put("smoke01.png", cx - 40, cy - 10, K / 1.5 * 0.8, opacity=0.8)
    cv.put("bomber.png", 0.78 * W, 0.82 * H, -K)
    cv.put("bomb.png", 0.7 * W, 0.62 * H, K, rot=-20)
    cv.put("fighter01.png", 0.72 * W, 0.52 * H, K)
    cv.put("fighter11.png", 0.18 * W, 0.47 * H, K)
    cv.put("fighter12.png", 0.10 * W, 0.43 * H, K)
    cv.put("diving_bomber01.png", 0.5 * W, 0.74 * H, K)
    box = load("box.png")
    cv.put(box, 0.86 * W, 0.6 * H, K, anchor=(0.5, 0.3), rot=6)
    cv.put("b_shield.png", 0.86 * W, 0.6 * H - box.size[1] * K * 0.1, K * 0.5, rot=6)
    cv.put("balloon01.png", 0.21 * W, 0.43 * H, K * 0.8)
    # HUD: score plate and pause button
    cv.put("panel_hud.png", 130, H - 50, 0.5)
    cv.put("btn_pause.png", W - 50, H - 50, 0.5)
    cv.put("b_lens.png", W / 2, 0.95 * H, K)
    return cv.img


def sheet(out):
    font = ImageFont.truetype(FONT, 15)
    title = ImageFont.truetype(FONT, 28)
    items = make_images.all_images()
    cell_w, cell_h, cols = 210, 200, 8
    rows = (len(items) + cols - 1) // cols
    grid_w = cols * cell_w
    mock = mockup()
    sheet_w = W + 40 + grid_w + 40
    sheet_h = max(H + 90, rows * cell_h + 90)
    img = Image.new("RGBA", (sheet_w, sheet_h), (14, 16, 24, 255))
    d = ImageDraw.Draw(img)
    d.text((20, 18), "Searchlight content", font=title, fill=(240, 220, 160))
    d.text((20, 56), "battle mock-up, 768 x 1024 points", font=font, fill=(150, 160, 190))
    img.alpha_composite(mock, (20, 80))
    gx0 = W + 60
    for i, (name, folder, _) in enumerate(items):
        r, c = divmod(i, cols)
        x, y = gx0 + c * cell_w, 80 + r * cell_h
        d.rectangle([x, y, x + cell_w - 10, y + cell_h - 10], fill=(24, 28, 40, 255), outline=(44, 50, 70, 255))
        pic = load(name)
        pw, ph = pic.size
        s = min((cell_w - 24) / pw, (cell_h - 54) / ph, 1.0)
        t = pic.resize((max(1, int(pw * s)), max(1, int(ph * s))), Image.LANCZOS)
        img.alpha_composite(t, (x + (cell_w - 10 - t.size[0]) // 2, y + 6 + (cell_h - 54 - t.size[1]) // 2))
        d.text((x + 6, y + cell_h - 44), name, font=font, fill=(230, 230, 235))
        d.text((x + 6, y + cell_h - 26), f"{pw} x {ph}", font=font, fill=(140, 150, 175))
    img.convert("RGB").save(out, optimize=True)
    print("contact sheet:", out, img.size)


if __name__ == "__main__":
    sheet(sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "contact-sheet.png"))
