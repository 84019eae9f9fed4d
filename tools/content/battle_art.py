"""The battle's pictures: sky, town, clouds, ground, station, searchlight, guns, houses,
aircraft, bombs, crates, balloons, flak, smoke, bonus icons, debris and particle textures.

Sizes are pixels of the 1536-wide design (shown at k = W / 1536) unless the README says
otherwise (town and clouds are drawn for the 768-point screen). Every function returns a
cairo surface; make_images.py writes them.
"""
import math

import cairo
import numpy as np

from art import (PAL, alpha, blur_array, blurred, darken, from_array, glow_under, hexc, hgrad, lighten,
                 mirrored, new, noise, paint, poly, rgba, rgrad, rounded_rect, shifted, smooth, tint_shape,
                 to_array, vgrad)

# ---------------------------------------------------------------------------------------------
# Backdrops


def sky():
    w, h = 768, 1024
    s, c = new(w, h)
    c.set_source(vgrad(0, h, [(0, PAL["sky_top"]), (0.45, PAL["sky_mid"]), (0.82, PAL["sky_low"]),
                              (1.0, lighten(PAL["glow"], 0.05))]))
    c.paint()
    # A faint band of haze across the upper sky.
    n = noise(w, h, 11, 2.0)
    yy = np.linspace(0, 1, h)[:, None]
    xx = np.linspace(0, 1, w)[None, :]
    band = np.exp(-((yy - 0.25 - 0.2 * xx) ** 2) / 0.01) * (n ** 2) * 0.10
    arr = np.zeros((h, w, 4), np.float32)
    arr[..., 0], arr[..., 1], arr[..., 2], arr[..., 3] = band * 0.75, band * 0.55, band * 0.5, band
    paint(c, from_array(arr))
    rng = np.random.RandomState(7)
    stars, sc = new(w, h)
    for _ in range(420):
        x, y = rng.rand() * w, (rng.rand() ** 1.6) * h * 0.85
        r = 0.4 + rng.rand() ** 3 * 1.4
        a = (0.35 + 0.65 * rng.rand()) * (1 - y / h) ** 0.5
        tint = [PAL["white"], hexc("cfe0ff"), hexc("ffe9c4")][rng.randint(3)]
        rgba(sc, alpha(tint, a))
        sc.arc(x, y, r, 0, 2 * math.pi)
        sc.fill()
    paint(c, blurred(stars, 3), a=0.9)
    paint(c, stars)
    return s


def town():
    w, h = 800, 300
    s, c = new(w, h)
    rng = np.random.RandomState(21)
    # Two rows of silhouettes: the far one lighter (haze), the near one darker.
    for row, (col, hmin, hmax, wmin, wmax) in enumerate([
            (hexc("1a2240"), 0.35, 0.72, 22, 60), (hexc("10162a"), 0.18, 0.5, 26, 70)]):
        layer, lc = new(w, h)
        x = -10
        while x < w + 10:
            bw = rng.randint(wmin, wmax)
            bh = h * (hmin + (hmax - hmin) * rng.rand() ** 1.5)
            top = h - bh
            rgba(lc, col)
            kind = rng.randint(10)
            lc.rectangle(x, top, bw, bh)
            lc.fill()
            if kind == 0:  # dome
                lc.arc(x + bw / 2, top, bw * 0.38, math.pi, 2 * math.pi)
                lc.fill()
                poly(lc, [(x + bw / 2 - 2, top - bw * 0.38), (x + bw / 2, top - bw * 0.38 - 16),
                          (x + bw / 2 + 2, top - bw * 0.38)])
                lc.fill()
            elif kind == 1:  # spire
                poly(lc, [(x + bw * 0.2, top), (x + bw / 2, top - bw * 1.3), (x + bw * 0.8, top)])
                lc.fill()
            elif kind == 2:  # chimneys
                for k in range(rng.randint(1, 3)):
                    cx = x + 4 + rng.rand() * (bw - 10)
                    lc.rectangle(cx, top - 25 - rng.rand() * 30, 5, 60)
                    lc.fill()
            elif kind == 3:  # pitched roof
                poly(lc, [(x - 2, top), (x + bw / 2, top - bw * 0.35), (x + bw + 2, top)])
                lc.fill()
            elif kind == 4:  # water tower
                lc.rectangle(x + bw * 0.3, top - 30, bw * 0.4, 16)
                lc.fill()
                lc.rectangle(x + bw * 0.45, top - 16, 3, 16)
                lc.fill()
            # lit windows, sparse (a blacked-out town)
            lit = 0.08 if row == 0 else 0.05
            for wy in np.arange(top + 8, h - 6, 9):
                for wx in np.arange(x + 4, x + bw - 5, 7):
                    if rng.rand() < lit:
                        rgba(lc, alpha(PAL["far_lit"], 0.35 + 0.5 * rng.rand()))
                        lc.rectangle(wx, wy, 2.5, 3.5)
                        lc.fill()
            x += bw + rng.randint(-6, 4)
        if row == 0:
            paint(c, layer, a=0.95)
        else:
            paint(c, layer)
    # Fires far away: warm glows low on the skyline.
    for fx in (140, 520, 690):
        c.set_source(rgrad(fx, h - 40, 2, 90, [(0, alpha(PAL["fire"], 0.35)), (1, alpha(PAL["fire"], 0))]))
        c.rectangle(0, 0, w, h)
        c.save()
        c.set_operator(cairo.OPERATOR_ATOP)
        c.paint()
        c.restore()
    return s


def _cloud(w, h, seed, top_dense):
    """A band of night clouds: billows built from soft puffs, lit by the moon from above and
    textured with noise; translucent so the sky shows through the thin parts."""
    rng = np.random.RandomState(seed)
    yy, xx = np.mgrid[0:h, 0:w].astype(np.float32)
    dens = np.zeros((h, w), np.float32)
    count = 70
    for i in range(count):
        x = (i + rng.rand()) / count * (w + 160) - 80
        if top_dense:
            y = rng.rand() ** 1.5 * h * 0.55
        else:
            y = h * (0.45 + 0.14 * math.sin(x / w * 6.28 * 1.5 + seed)) + (rng.rand() - 0.5) * h * 0.25
        r = 18 + rng.rand() ** 2 * 62
        if rng.rand() < 0.18:  # gaps between the clouds
            continue
        d2 = ((xx - x) ** 2 + ((yy - y) * 1.5) ** 2) / (r * r)
        dens = np.maximum(dens, np.clip(1.2 - d2, 0, 1))
    dens = blur_array(dens[..., None], 16)[..., 0]
    edge = np.clip(yy / 30, 0, 1) if not top_dense else 1.0
    dens = dens * edge * np.clip((h - yy) / 40, 0, 1)
    n = noise(w, h, seed, 0.7)
    d = np.clip(dens * (0.6 + 0.7 * n) * 1.5 - 0.18, 0, 1)
    if top_dense:
        d = np.maximum(d, np.clip(1 - yy / (h * 0.35), 0, 1) ** 2 * (0.5 + 0.5 * n))
    # light from above: where density grows downward, the surface faces the moon
    above = np.vstack([np.repeat(d[:1], 8, axis=0), d[:-8]])
    below = np.vstack([d[8:], np.zeros((8, w), np.float32)])
    lit = blur_array(np.clip((d - above) * 2.5, 0, 1)[..., None], 8)[..., 0]
    shade = blur_array(np.clip((d - below) * 2.0, 0, 1)[..., None], 10)[..., 0]
    base = np.array(hexc("232a46")[:3])
    hi = np.array(hexc("7e88b0")[:3])
    low = np.array(hexc("141a30")[:3])
    col = base + (hi - base) * lit[..., None] * 0.9 + (low - base) * shade[..., None] * 0.8
    a = np.clip(d ** 0.9 * 0.85, 0, 0.88)
    arr = np.zeros((h, w, 4), np.float32)
    arr[..., 0] = col[..., 2] * a
    arr[..., 1] = col[..., 1] * a
    arr[..., 2] = col[..., 0] * a
    arr[..., 3] = a
    return from_array(blur_array(arr, 2))


def cloud01():
    return _cloud(800, 300, 31, False)


def cloud02():
    return _cloud(800, 280, 32, False)


def cloud03():
    return _cloud(800, 260, 33, True)


def bottom():
    w, h = 1536, 300
    s, c = new(w, h)
    rng = np.random.RandomState(41)
    # the edge against the town: low, uneven, lit from above by the moon
    pts = [(x, 10 + 5 * math.sin(x / 90.0) + rng.rand() * 4) for x in range(0, w + 1, 32)]
    c.move_to(0, h)
    smooth(c, pts, close=False, join=True)
    c.line_to(w, h)
    c.close_path()
    c.set_source(vgrad(0, h, [(0, hexc("2c3348")), (0.08, PAL["ground"]), (1, darken(PAL["ground"], 0.6))]))
    c.fill_preserve()
    c.save()
    c.clip()
    n = noise(w, h, 42, 0.5)
    n2 = noise(w, h, 43, 0.12)
    v = (n - 0.5) * 0.16 + (n2 - 0.5) * 0.1
    arr = np.zeros((h, w, 4), np.float32)
    arr[..., 3] = np.abs(v)
    light = (v > 0)[..., None]
    arr[..., 0:3] = np.where(light, arr[..., 3:4] * np.array([0.62, 0.55, 0.5]), 0)
    paint(c, from_array(arr))
    # craters and puddles that catch the sky
    for _ in range(9):
        x, y = rng.rand() * w, 70 + rng.rand() * (h - 110)
        r = 26 + rng.rand() * 40
        c.save()
        c.translate(x, y)
        c.scale(1, 0.28)
        c.set_source(rgrad(0, -r * 0.3, r * 0.2, r, [(0, hexc("07080c")), (0.8, hexc("10131c")), (1, alpha(hexc("2c3346"), 0))]))
        c.arc(0, 0, r, 0, 2 * math.pi)
        c.fill()
        if rng.rand() < 0.5:
            c.set_source(rgrad(-r * 0.2, 0, 1, r * 0.6, [(0, alpha(hexc("3a4a78"), 0.7)), (1, alpha(hexc("1a2240"), 0))]))
            c.arc(-r * 0.1, r * 0.1, r * 0.55, 0, 2 * math.pi)
            c.fill()
        c.restore()
    # stones, brick ends and tufts, smaller toward the horizon
    for _ in range(420):
        y = 18 + rng.rand() ** 0.8 * (h - 22)
        x = rng.rand() * w
        depth = 0.4 + 0.6 * y / h
        r = (1.5 + rng.rand() * 5) * depth
        col = [hexc("3a3d4a"), hexc("4a3a36"), hexc("2e3140")][rng.randint(3)]
        rgba(c, alpha(lighten(col, rng.rand() * 0.15), 0.85))
        c.save()
        c.translate(x, y)
        c.scale(1, 0.55)
        c.arc(0, 0, r, 0, 2 * math.pi)
        c.fill()
        c.restore()
        if rng.rand() < 0.3:
            rgba(c, alpha(hexc("8a94b0"), 0.25))
            c.arc(x - r * 0.3, y - r * 0.3, r * 0.35, 0, 2 * math.pi)
            c.fill()
    c.restore()
    rgba(c, alpha(hexc("6a7496"), 0.5))
    c.set_line_width(2)
    smooth(c, pts, close=False)
    c.stroke()
    return s


# ---------------------------------------------------------------------------------------------
# Searchlight station and guns

# The surface of the mound: (x as a fraction of the width from the centre, height as a fraction
# of the picture height). The guns stand on these points (see the README).
STATION_PROFILE = [(-0.5, 0.06), (-0.475, 0.2), (-0.44, 0.35), (-0.38, 0.45), (-0.31, 0.51),
                   (-0.25, 0.57), (-0.2, 0.6), (-0.13, 0.58), (-0.08, 0.55), (0.08, 0.55), (0.13, 0.52),
                   (0.19, 0.5), (0.24, 0.48), (0.29, 0.45), (0.35, 0.4), (0.415, 0.33), (0.46, 0.2),
                   (0.5, 0.06)]


def station():
    w, h = 1400, 240
    s, c = new(w, h)
    rng = np.random.RandomState(52)
    pts = [(w / 2 + x * w, h - y * h) for x, y in STATION_PROFILE]

    def mound(ctx):
        ctx.move_to(0, h)
        smooth(ctx, pts, close=False, join=True)
        ctx.line_to(w, h)
        ctx.close_path()

    mound(c)
    c.set_source(vgrad(h * 0.35, h, [(0, hexc("3a3834")), (0.5, hexc("24222a")), (1, hexc("111016"))]))
    c.fill()
    c.save()
    mound(c)
    c.clip()
    n = noise(w, h, 51, 0.25)
    arr = np.zeros((h, w, 4), np.float32)
    v = (n - 0.5) * 0.3
    arr[..., 3] = np.abs(v)
    arr[..., 0:3] = np.where((v > 0)[..., None], arr[..., 3:4] * np.array([0.45, 0.5, 0.55]), 0)
    paint(c, from_array(arr))
    # tufts of dry grass on the slope
    for _ in range(140):
        x = rng.rand() * w
        y = h * (0.45 + rng.rand() * 0.5)
        rgba(c, alpha(hexc("5a5a44"), 0.5 + rng.rand() * 0.3))
        c.set_line_width(1.5)
        for k in range(3):
            c.move_to(x + k * 2, y)
            c.line_to(x + k * 2 + (rng.rand() - 0.5) * 6, y - 5 - rng.rand() * 6)
        c.stroke()
    c.restore()
    # two rows of sandbags along the crest, the upper row lit by the moon
    for row in range(2):
        for i in range(len(pts) - 1):
            (x0, y0), (x1, y1) = pts[i], pts[i + 1]
            steps = int(abs(x1 - x0) / 30) + 1
            for k in range(steps):
                t = (k + 0.5 * row) / steps
                x, y = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t + 4 + row * 15
                base = lighten(PAL["sand"], 0.12) if row == 0 else darken(PAL["sand"], 0.2)
                c.set_source(vgrad(y - 8, y + 8, [(0, lighten(base, 0.15)), (1, darken(base, 0.35 + rng.rand() * 0.1))]))
                rounded_rect(c, x - 16, y - 8, 32, 16, 7)
                c.fill()
                rgba(c, alpha(PAL["sand_dark"], 0.9))
                c.set_line_width(1.4)
                rounded_rect(c, x - 16, y - 8, 32, 16, 7)
                c.stroke()
    # the searchlight's pedestal: a squat concrete block whose top is at 0.6 of the height
    pw, top = 118, h - 0.6 * h
    c.set_source(hgrad(w / 2 - pw / 2 - 20, w / 2 + pw / 2 + 20, [(0, hexc("6c717c")), (0.35, hexc("50545e")),
                                                                  (1, hexc("2a2c33"))]))
    poly(c, [(w / 2 - pw / 2, top), (w / 2 + pw / 2, top), (w / 2 + pw / 2 + 22, h * 0.75), (w / 2 - pw / 2 - 22, h * 0.75)])
    c.fill()
    rgba(c, alpha(hexc("1a1b20"), 0.6))
    c.set_line_width(1.5)
    for y in np.arange(top + 18, h * 0.75, 18):
        c.move_to(w / 2 - pw / 2 - 20, y)
        c.line_to(w / 2 + pw / 2 + 20, y)
    c.stroke()
    rgba(c, hexc("7c818c"))
    c.rectangle(w / 2 - pw / 2 - 6, top - 5, pw + 12, 8)
    c.fill()
    # sandbags heaped round the pedestal's foot
    for k in range(9):
        x = w / 2 - 120 + k * 30
        for row in range(2):
            y = h * 0.75 + 6 + row * 14 - abs(k - 4) * 2
            rgba(c, darken(PAL["sand"], 0.1 + 0.2 * row + rng.rand() * 0.1))
            rounded_rect(c, x - 16 + row * 12, y - 7, 32, 15, 7)
            c.fill()
            rgba(c, PAL["sand_dark"])
            c.set_line_width(1.3)
            rounded_rect(c, x - 16 + row * 12, y - 7, 32, 15, 7)
            c.stroke()
    # bunker slits with a faint light
    for bx in (w / 2 - 330, w / 2 + 270):
        rgba(c, hexc("0a0a0c"))
        rounded_rect(c, bx, h - 64, 70, 12, 4)
        c.fill()
        rgba(c, alpha(PAL["window_lit"], 0.4))
        c.rectangle(bx + 8, h - 60, 54, 4)
        c.fill()
    return s


def projector():
    w, h = 110, 170
    s, c = new(w, h)
    cx = w / 2
    # turntable and yoke
    c.set_source(hgrad(20, 90, [(0, PAL["steel_hi"]), (0.5, PAL["steel"]), (1, PAL["steel_dark"])]))
    rounded_rect(c, 22, h - 16, 66, 16, 4)
    c.fill()
    c.set_line_width(9)
    c.set_source(hgrad(10, 100, [(0, PAL["steel_hi"]), (1, PAL["steel_dark"])]))
    c.move_to(cx, h - 14)
    c.line_to(cx, h - 30)
    c.stroke()
    c.move_to(14, 92)
    c.line_to(14, h - 34)
    c.line_to(w - 14, h - 34)
    c.line_to(w - 14, 92)
    c.stroke()
    # drum (lens up)
    c.set_source(hgrad(20, 90, [(0, hexc("9aa3b4")), (0.35, hexc("6a7384")), (1, hexc("2c313b"))]))
    rounded_rect(c, 22, 26, 66, 104, 8)
    c.fill()
    rgba(c, alpha(PAL["steel_dark"], 0.8))
    c.set_line_width(2)
    for y in range(60, 126, 9):
        c.move_to(26, y)
        c.line_to(84, y)
        c.stroke()
    rgba(c, PAL["steel_dark"])
    c.arc(14, 92, 7, 0, 2 * math.pi)
    c.fill()
    c.arc(w - 14, 92, 7, 0, 2 * math.pi)
    c.fill()
    # rim and lens
    rgba(c, hexc("b8bfcc"))
    rounded_rect(c, 18, 18, 74, 14, 5)
    c.fill()
    lens, lc = new(w, h)
    lc.set_source(rgrad(cx, 20, 2, 40, [(0, hexc("ffffff")), (0.5, alpha(PAL["beam"], 0.95)),
                                         (1, alpha(PAL["beam"], 0))]))
    lc.save()
    lc.translate(cx, 18)
    lc.scale(1, 0.35)
    lc.arc(0, 0, 40, 0, 2 * math.pi)
    lc.restore()
    lc.fill()
    paint(c, blurred(lens, 6))
    paint(c, lens)
    return s


def ray():
    w, h = 256, 512
    s, c = new(w, h)
    cx = w / 2
    # The beam widens upward; brighter near its source. Its top edge lies inside the circle
    # (the picture spans 0.21 to 0.91 of the beam's length), so it stays bright up to there and
    # meets the circle on tall screens too.
    arr = np.zeros((h, w, 4), np.float32)
    yy = np.linspace(1, 0, h)[:, None]  # 0 at the bottom, 1 at the top
    xx = np.linspace(-1, 1, w)[None, :]
    half = 0.16 + 0.8 * yy
    edge = np.clip(1 - np.abs(xx) / half, 0, 1)
    prof = edge ** 1.3 * (0.35 + 0.65 * np.exp(-(xx / (half * 0.35)) ** 2))
    a = prof * (0.62 - 0.3 * yy) * np.clip(yy * 12, 0, 1) * np.clip((1 - yy) * 40, 0, 1)
    col = PAL["beam"]
    arr[..., 0], arr[..., 1], arr[..., 2], arr[..., 3] = a * col[2], a * col[1], a * col[0], a
    paint(c, from_array(blur_array(arr, 6)))
    return s


def circle():
    w = h = 256
    r = w / 2
    yy, xx = np.mgrid[0:h, 0:w].astype(np.float32)
    d = np.sqrt((xx - r + 0.5) ** 2 + (yy - r + 0.5) ** 2) / r
    inner = 0.28 + 0.22 * d ** 2
    rim = np.exp(-((d - 0.8) / 0.06) ** 2) * 0.75
    halo = np.clip((1 - d) / 0.2, 0, 1) * np.where(d > 0.8, 1, 0) * 0.35
    a = np.where(d < 0.8, inner, 0) + rim + halo
    a = np.clip(a * np.clip((1 - d) * 12, 0, 1), 0, 1)
    core = PAL["beam"]
    arr = np.zeros((h, w, 4), np.float32)
    arr[..., 0], arr[..., 1], arr[..., 2], arr[..., 3] = a * core[2], a * core[1], a * core[0], a
    s, c = new(w, h)
    paint(c, from_array(blur_array(arr, 2)))
    return s


def hedg():
    w, h = 110, 90
    s, c = new(w, h)
    c.set_line_cap(cairo.LINE_CAP_BUTT)
    for (x0, y0, x1, y1), col in [((18, 84, 92, 10), PAL["steel_dark"]), ((92, 84, 18, 10), PAL["steel"]),
                                  ((55, 88, 55, 4), PAL["steel_hi"])]:
        c.set_line_width(11)
        rgba(c, darken(col, 0.2))
        c.move_to(x0, y0)
        c.line_to(x1, y1)
        c.stroke()
        c.set_line_width(4)
        rgba(c, lighten(col, 0.2))
        c.move_to(x0 - 2, y0)
        c.line_to(x1 - 2, y1)
        c.stroke()
    return s


def gun_spot():
    w, h = 150, 80
    s, c = new(w, h)
    c.set_source(rgrad(w / 2, h / 2, 5, 60, [(0, hexc("0c0c0e")), (1, hexc("1d1d22"))]))
    c.save()
    c.translate(w / 2, h / 2 + 6)
    c.scale(1, 0.42)
    c.arc(0, 0, 62, 0, 2 * math.pi)
    c.restore()
    c.fill()
    rng = np.random.RandomState(61)
    for i in range(16):
        a = math.pi * 2 * i / 16
        x, y = w / 2 + math.cos(a) * 60, h / 2 + 6 + math.sin(a) * 25
        front = math.sin(a) > 0
        rgba(c, darken(PAL["sand"], 0.1 + 0.3 * (not front) + rng.rand() * 0.1))
        rounded_rect(c, x - 14, y - 8, 28, 16, 7)
        c.fill()
        rgba(c, PAL["sand_dark"])
        c.set_line_width(1.2)
        rounded_rect(c, x - 14, y - 8, 28, 16, 7)
        c.stroke()
    rgba(c, PAL["steel_dark"])
    c.arc(w / 2, h / 2, 10, 0, 2 * math.pi)
    c.fill()
    return s


def _barrel(flash=None):
    w, h = 64, 220
    s, c = new(w, h)
    cx = w / 2
    tip = 80
    c.set_source(hgrad(cx - 7, cx + 7, [(0, PAL["steel_hi"]), (0.5, PAL["steel"]), (1, PAL["steel_dark"])]))
    c.rectangle(cx - 6, tip, 12, h - tip - 30)
    c.fill()
    rgba(c, PAL["steel"])
    rounded_rect(c, cx - 9, tip - 4, 18, 16, 3)  # muzzle brake
    c.fill()
    c.set_source(hgrad(cx - 20, cx + 20, [(0, PAL["steel_hi"]), (0.6, PAL["steel"]), (1, PAL["steel_dark"])]))
    rounded_rect(c, cx - 18, h - 44, 36, 44, 6)  # breech and cradle
    c.fill()
    rgba(c, PAL["steel_dark"])
    c.rectangle(cx - 26, h - 26, 52, 10)  # shield
    c.fill()
    if flash is not None:
        f, fc = new(w, h)
        rng = np.random.RandomState(flash)
        for k in range(7):
            a = -math.pi / 2 + (rng.rand() - 0.5) * 1.4
            L = 30 + rng.rand() * 45
            fc.set_source(rgrad(cx, tip - 4, 0, L, [(0, alpha(hexc("fff6c8"), 1)), (0.4, alpha(PAL["amber"], 0.9)),
                                                     (1, alpha(PAL["fire"], 0))]))
            poly(fc, [(cx - 6, tip - 2), (cx + math.cos(a) * L, tip - 4 + math.sin(a) * L), (cx + 6, tip - 2)])
            fc.fill()
        fc.set_source(rgrad(cx, tip - 8, 0, 22, [(0, hexc("ffffff")), (1, alpha(PAL["amber"], 0))]))
        fc.arc(cx, tip - 8, 22, 0, 2 * math.pi)
        fc.fill()
        paint(c, blurred(f, 6))
        paint(c, f)
    return s


def gun_off():
    return _barrel()


def gun_on_01():
    return _barrel(71)


def gun_on_02():
    return _barrel(72)


# ---------------------------------------------------------------------------------------------
# Houses. Each floor picture has the same height; the storey fills the bottom band and the next
# floor covers the rest (see the README for the stacking and the lean compensation).

MID_H, MID_W, MID_BAND = 240, 300, 0.555
SIDE_H, SIDE_W, SIDE_BAND = 220, 270, 0.5


def _wall(c, x, y, w, h, col, seed):
    c.set_source(hgrad(x, x + w, [(0, lighten(col, 0.12)), (0.85, col), (0.86, darken(col, 0.35)),
                                  (1, darken(col, 0.45))]))
    c.rectangle(x, y, w, h)
    c.fill()
    n = noise(int(w), int(h), seed, 0.15)
    arr = np.zeros((int(h), int(w), 4), np.float32)
    arr[..., 3] = np.abs(n - 0.5) * 0.22
    paint(c, from_array(arr), x, y)
    # brick courses
    rgba(c, alpha(darken(col, 0.4), 0.35))
    c.set_line_width(1)
    for yy in np.arange(y + 6, y + h, 9):
        c.move_to(x, yy)
        c.line_to(x + w * 0.85, yy)
        c.stroke()


def _window(c, x, y, w, h, lit, rng):
    rgba(c, PAL["trim"])
    c.rectangle(x - 4, y - 4, w + 8, h + 8)
    c.fill()
    if lit:
        c.set_source(vgrad(y, y + h, [(0, lighten(PAL["window_lit"], 0.3)), (1, darken(PAL["window_lit"], 0.25))]))
    else:
        c.set_source(vgrad(y, y + h, [(0, hexc("2a3858")), (1, PAL["window"])]))
    c.rectangle(x, y, w, h)
    c.fill()
    if lit and rng.rand() < 0.6:  # a curtain
        rgba(c, alpha(hexc("a0502e"), 0.7))
        c.rectangle(x, y, w * 0.3, h)
        c.fill()
    rgba(c, darken(PAL["trim"], 0.3))
    c.set_line_width(2.5)
    c.move_to(x + w / 2, y)
    c.line_to(x + w / 2, y + h)
    c.move_to(x, y + h * 0.4)
    c.line_to(x + w, y + h * 0.4)
    c.stroke()
    rgba(c, lighten(PAL["trim"], 0.2))
    c.rectangle(x - 7, y + h + 2, w + 14, 5)  # sill
    c.fill()


def _storey(c, x0, w, band_top, band_h, col, seed, ground, lit_mask, n_win):
    rng = np.random.RandomState(seed)
    _wall(c, x0, band_top, w, band_h + 1, col, seed)
    face = w * 0.85
    ww = face / (n_win * 1.9)
    for i in range(n_win):
        wx = x0 + face * (i + 0.5) / n_win - ww / 2
        if ground and i == n_win // 2:  # door
            rgba(c, PAL["trim"])
            c.rectangle(wx - 6, band_top + band_h * 0.28 - 6, ww + 12, band_h * 0.72 + 6)
            c.fill()
            c.set_source(vgrad(band_top, band_top + band_h, [(0, hexc("3a2a22")), (1, hexc("1a120e"))]))
            c.rectangle(wx, band_top + band_h * 0.28, ww, band_h * 0.72)
            c.fill()
            continue
        wy = band_top + band_h * (0.26 if not ground else 0.3)
        _window(c, wx, wy, ww, band_h * 0.5, lit_mask >> i & 1, rng)
    # cornice under the next floor
    rgba(c, lighten(col, 0.25))
    c.rectangle(x0 - 3, band_top, w * 0.85 + 3, 6)
    c.fill()
    if ground:
        rgba(c, darken(col, 0.35))
        c.rectangle(x0, band_top + band_h - 12, w * 0.85, 12)
        c.fill()


def _floor(kind, index, top):
    """kind 'mid' or 'side'; index is the floor number in its image series (0 = ground)."""
    if kind == "mid":
        H, W, band, col, n_win = MID_H, MID_W, MID_BAND, PAL["wall"], 3
    else:
        H, W, band, col, n_win = SIDE_H, SIDE_W, SIDE_BAND, hexc("4a3b4c"), 3
    s, c = new(W, H)
    band_h = H * band
    band_top = H - band_h
    seed = 300 + index * 7 + (0 if kind == "mid" else 50)
    lit_mask = [0b010, 0b100, 0b001, 0b101, 0b010][index % 5]
    _storey(c, 0, W, band_top, band_h, col, seed, index == 0, lit_mask, n_win)
    face = W * 0.85
    if top:
        # roof over the storey: a mansard for the middle house, a gable for the side houses
        if kind == "mid":
            rt = band_top - H * 0.34
            c.set_source(vgrad(rt, band_top, [(0, hexc("3a4058")), (1, PAL["roof"])]))
            poly(c, [(-2, band_top + 2), (face * 0.1, rt), (face * 0.9, rt), (face + 6, band_top + 2)])
            c.fill()
            rgba(c, darken(col, 0.5))
            poly(c, [(face + 6, band_top + 2), (face * 0.9, rt), (W, rt + 6), (W, band_top + 2)])
            c.fill()
            for dx in (0.3, 0.7):  # dormers
                x = face * dx - 18
                rgba(c, PAL["trim"])
                poly(c, [(x - 4, band_top - 8), (x - 4, rt + 26), (x + 18, rt + 10), (x + 40, rt + 26), (x + 40, band_top - 8)])
                c.fill()
                rgba(c, PAL["window_lit"] if dx < 0.5 else PAL["window"])
                c.rectangle(x + 4, rt + 30, 28, band_top - rt - 42)
                c.fill()
            rgba(c, hexc("2a2430"))
            c.rectangle(face * 0.78, rt - 26, 16, 30)  # chimney
            c.fill()
            rgba(c, lighten(col, 0.3))
            c.rectangle(-2, band_top - 2, face + 8, 6)
            c.fill()
        else:
            rt = band_top - H * 0.42
            c.set_source(vgrad(rt, band_top, [(0, hexc("4a3a3a")), (1, hexc("241c22"))]))
            poly(c, [(-4, band_top + 2), (face / 2, rt), (face + 4, band_top + 2)])
            c.fill()
            rgba(c, darken(hexc("4a3b4c"), 0.5))
            poly(c, [(face + 4, band_top + 2), (face / 2, rt), (W, rt + 10), (W, band_top + 2)])
            c.fill()
            rgba(c, PAL["trim"])
            c.arc(face / 2, band_top - H * 0.16, 13, 0, 2 * math.pi)
            c.fill()
            rgba(c, PAL["window"])
            c.arc(face / 2, band_top - H * 0.16, 9, 0, 2 * math.pi)
            c.fill()
            rgba(c, hexc("2a2430"))
            c.rectangle(face * 0.7, rt + 10, 14, 36)
            c.fill()
    else:
        # a low parapet: seen when the floors above have been knocked off
        rgba(c, lighten(col, 0.2))
        c.rectangle(-2, band_top - 10, face + 4, 12)
        c.fill()
        rgba(c, darken(col, 0.5))
        c.rectangle(face + 2, band_top - 8, W - face - 2, 10)
        c.fill()
    return s


def _mid(index, top=False):
    # Each floor is drawn 0.03 of the floor height left of the one below (0.07 for the top), so
    # the content is moved right by the same amount to keep the facade upright; the roof is
    # matched for a top at index 3.
    shift = MID_H * (0.03 * 3 + 0.04) if top else MID_H * 0.03 * index
    p = int(round(2 * shift))
    return shifted(_floor("mid", index, top), p, 0)


def _side(index, top=False):
    # The top floor of a side house is drawn 0.03 of the floor height outward; move it back.
    p = int(round(2 * SIDE_H * 0.03)) if top else 0
    return shifted(_floor("side", index, top), 0, p)


def level01():
    return _mid(0)


def level02():
    return _mid(1)


def level03():
    return _mid(2)


def level04():
    return _mid(3)


def level05():
    return _mid(3, top=True)


def level11():
    return _side(0)


def level12():
    return _side(1)


def level13():
    return _side(2)


def level14():
    return _side(2, top=True)


# ---------------------------------------------------------------------------------------------
# Aircraft. Drawn in side view with the light from above; bombers face left, fighters right.


def _body_fill(c, y0, y1, pal):
    c.set_source(vgrad(y0, y1, [(0, lighten(pal[1], 0.1)), (0.35, pal[0]), (1, pal[2])]))


def _prop_disc(c, x, y, ry, rx=6):
    c.save()
    c.translate(x, y)
    c.scale(rx / ry, 1)
    c.set_source(rgrad(0, 0, 0, ry, [(0, alpha(PAL["steel_hi"], 0.5)), (0.8, alpha(PAL["steel_hi"], 0.25)),
                                     (1, alpha(PAL["steel_hi"], 0))]))
    c.arc(0, 0, ry, 0, 2 * math.pi)
    c.fill()
    c.restore()


def _outline(c, pal, width=1.6):
    rgba(c, alpha(lighten(pal[1], 0.2), 0.7))
    c.set_line_width(width)
    c.stroke()


def _nacelle(c, x, y, length, height, pal, prop):
    """An engine nacelle whose front is at x (facing right), with its spinning propeller."""
    smooth(c, [(x, y), (x - length * 0.15, y - height * 0.5), (x - length, y - height * 0.25),
               (x - length, y + height * 0.25), (x - length * 0.15, y + height * 0.5)], tension=0.5)
    _body_fill(c, y - height * 0.5, y + height * 0.5, pal)
    c.fill()
    rgba(c, alpha(PAL["fire"], 0.75))  # exhaust glow under the cowling
    c.arc(x - length * 0.35, y + height * 0.3, max(1.5, height * 0.1), 0, 2 * math.pi)
    c.fill()
    _prop_disc(c, x + 2, y, prop)


def _wing(c, root0, root1, tip1, tip0, col, edge):
    """A wing in perspective from below: root chord on the fuselage, tip chord off it."""
    poly(c, [root0, root1, tip1, tip0])
    c.set_source(vgrad(min(root0[1], tip0[1]), max(root0[1], tip0[1]) + 1, [(0, col), (1, darken(col, 0.25))]))
    c.fill()
    rgba(c, alpha(edge, 0.6))
    c.set_line_width(2)
    c.move_to(*root1)
    c.line_to(*tip1)
    c.stroke()


def _bomber(w, h, engines, twin_tail, pal):
    """A bomber facing right (the callers mirror it to face left), seen from below and the
    side: the far wing rises behind the fuselage, the near wing reaches toward the viewer."""
    s, c = new(w, h)
    L = w
    cy = h * 0.42
    dark = (darken(pal[0], 0.35), darken(pal[1], 0.35), darken(pal[2], 0.35))
    # far tail plane and far wing with its engines, behind everything
    _wing(c, (L * 0.17, cy - h * 0.03), (L * 0.06, cy - h * 0.03), (L * 0.04, cy - h * 0.13), (L * 0.11, cy - h * 0.13),
          darken(pal[0], 0.4), pal[1])
    _wing(c, (L * 0.63, cy - h * 0.05), (L * 0.41, cy - h * 0.03), (L * 0.45, cy - h * 0.36), (L * 0.54, cy - h * 0.37),
          darken(pal[0], 0.35), pal[1])
    for e in range(engines):
        t = 0.45 if engines == 1 else (0.3 + 0.45 * e)
        _nacelle(c, L * (0.7 - 0.07 * t), cy - h * (0.05 + 0.3 * t), L * 0.17, h * 0.11, dark, h * 0.13)
    # tail fin(s)
    for k in ([1, 0] if twin_tail else [0]):
        off = k * L * 0.035
        col = pal[0] if k == 0 else darken(pal[0], 0.35)
        rgba(c, col)
        smooth(c, [(L * 0.05 + off, cy - h * 0.02), (L * 0.03 + off, cy - h * 0.36), (L * 0.08 + off, cy - h * 0.4),
                   (L * 0.16 + off, cy - h * 0.06)], tension=0.2)
        c.fill()
        rgba(c, alpha(PAL["red"], 0.75))
        c.rectangle(L * 0.035 + off, cy - h * 0.31, L * 0.065, h * 0.05)
        c.fill()
    # fuselage
    pts = [(L * 0.985, cy), (L * 0.95, cy - h * 0.12), (L * 0.82, cy - h * 0.17), (L * 0.5, cy - h * 0.16),
           (L * 0.2, cy - h * 0.09), (L * 0.035, cy - h * 0.05), (L * 0.03, cy + h * 0.02), (L * 0.25, cy + h * 0.09),
           (L * 0.6, cy + h * 0.15), (L * 0.88, cy + h * 0.13)]
    smooth(c, pts)
    _body_fill(c, cy - h * 0.17, cy + h * 0.15, pal)
    c.fill_preserve()
    _outline(c, pal)
    c.save()
    smooth(c, pts)
    c.clip()
    # glazed nose
    c.set_source(rgrad(L * 0.99, cy - h * 0.03, 2, L * 0.11, [(0, alpha(PAL["glass"], 0.95)),
                                                             (1, alpha(PAL["glass"], 0.1))]))
    c.rectangle(L * 0.87, 0, L * 0.13, h)
    c.fill()
    rgba(c, alpha(pal[2], 0.8))
    c.set_line_width(1.2)
    for k in range(4):
        x = L * (0.895 + k * 0.024)
        c.move_to(x, 0)
        c.line_to(x, h)
    c.move_to(L * 0.86, cy - h * 0.03)
    c.line_to(L, cy - h * 0.03)
    c.stroke()
    # panel lines and a light belly band
    rgba(c, alpha(pal[2], 0.5))
    for fx in (0.3, 0.45, 0.6, 0.75):
        c.move_to(L * fx, 0)
        c.line_to(L * fx, h)
    c.stroke()
    rgba(c, alpha(lighten(pal[0], 0.2), 0.35))
    c.rectangle(0, cy + h * 0.06, L, h * 0.02)
    c.fill()
    c.restore()
    # cockpit and turrets
    c.set_source(vgrad(cy - h * 0.25, cy - h * 0.12, [(0, alpha(PAL["glass"], 0.95)), (1, alpha(PAL["glass"], 0.4))]))
    smooth(c, [(L * 0.82, cy - h * 0.16), (L * 0.78, cy - h * 0.24), (L * 0.7, cy - h * 0.25), (L * 0.66, cy - h * 0.16)])
    c.fill()
    rgba(c, alpha(PAL["glass"], 0.6))
    c.arc(L * 0.45, cy - h * 0.15, h * 0.06, math.pi, 2 * math.pi)
    c.fill()
    c.arc(L * 0.5, cy + h * 0.14, h * 0.045, 0, math.pi)
    c.fill()
    # near tail plane, near wing and its engines, in front
    _wing(c, (L * 0.18, cy + h * 0.03), (L * 0.05, cy + h * 0.03), (L * 0.03, cy + h * 0.2), (L * 0.11, cy + h * 0.2),
          pal[0], pal[1])
    _wing(c, (L * 0.63, cy + h * 0.07), (L * 0.39, cy + h * 0.09), (L * 0.44, cy + h * 0.56), (L * 0.56, cy + h * 0.55),
          pal[0], pal[1])
    rgba(c, alpha(PAL["red"], 0.7))  # wing marking
    c.save()
    c.translate(L * 0.5, cy + h * 0.47)
    c.scale(1, 0.55)
    c.arc(0, 0, h * 0.07, 0, 2 * math.pi)
    c.fill()
    c.restore()
    for e in range(engines):
        t = 0.45 if engines == 1 else (0.3 + 0.4 * e)
        _nacelle(c, L * (0.71 - 0.08 * t), cy + h * (0.1 + 0.42 * t), L * 0.19, h * 0.14, pal, h * 0.17)
    return glow_under(s, 6, lighten(pal[1], 0.2), 0.25)


ENEMY = (PAL["enemy"], PAL["enemy_hi"], PAL["enemy_dark"])
FRIEND = (PAL["friend"], PAL["friend_hi"], PAL["friend_dark"])


def big_bomber():
    return mirrored(_bomber(440, 150, 2, True, ENEMY))


def bomber():
    return mirrored(_bomber(320, 120, 1, False, (hexc("4f4a3e"), hexc("888068"), hexc("2a261e"))))


def _fighter(w, h, pal, bank, accent):
    """A fighter facing right, seen from below and the side; when banking (at the crests of
    its weave) the wings tilt toward the viewer and show more of themselves."""
    s, c = new(w, h)
    L = w
    cy = h * 0.46
    near_tip, far_tip = (0.52, 0.44) if bank else (0.36, 0.24)
    # far wing and far tail plane, behind the fuselage
    _wing(c, (L * 0.64, cy - h * 0.04), (L * 0.42, cy - h * 0.02), (L * 0.47, cy - h * far_tip),
          (L * 0.57, cy - h * far_tip), darken(pal[0], 0.4), pal[1])
    _wing(c, (L * 0.17, cy - h * 0.02), (L * 0.06, cy - h * 0.02), (L * 0.05, cy - h * 0.14), (L * 0.11, cy - h * 0.14),
          darken(pal[0], 0.4), pal[1])
    # tail fin
    rgba(c, pal[0])
    smooth(c, [(L * 0.05, cy - h * 0.02), (L * 0.035, cy - h * 0.4), (L * 0.1, cy - h * 0.43), (L * 0.2, cy - h * 0.08)],
           tension=0.2)
    c.fill()
    rgba(c, alpha(accent, 0.85))
    c.rectangle(L * 0.04, cy - h * 0.36, L * 0.07, h * 0.08)
    c.fill()
    pts = [(L * 0.9, cy - h * 0.13), (L * 0.7, cy - h * 0.17), (L * 0.4, cy - h * 0.13), (L * 0.05, cy - h * 0.05),
           (L * 0.04, cy + h * 0.03), (L * 0.4, cy + h * 0.13), (L * 0.75, cy + h * 0.15), (L * 0.92, cy + h * 0.1)]
    smooth(c, pts)
    _body_fill(c, cy - h * 0.17, cy + h * 0.15, pal)
    c.fill_preserve()
    _outline(c, pal, 1.3)
    c.save()
    smooth(c, pts)
    c.clip()
    rgba(c, alpha(accent, 0.9))  # nose band
    c.rectangle(L * 0.83, 0, L * 0.05, h)
    c.fill()
    rgba(c, alpha(pal[2], 0.5))
    c.set_line_width(1)
    for fx in (0.3, 0.5, 0.7):
        c.move_to(L * fx, 0)
        c.line_to(L * fx, h)
    c.stroke()
    c.restore()
    # canopy
    c.set_source(vgrad(cy - h * 0.33, cy - h * 0.12, [(0, alpha(PAL["glass"], 0.95)), (1, alpha(PAL["glass"], 0.35))]))
    smooth(c, [(L * 0.66, cy - h * 0.15), (L * 0.6, cy - h * 0.31), (L * 0.5, cy - h * 0.33), (L * 0.43, cy - h * 0.14)])
    c.fill()
    rgba(c, alpha(pal[2], 0.7))
    c.set_line_width(1.2)
    c.move_to(L * 0.56, cy - h * 0.32)
    c.line_to(L * 0.57, cy - h * 0.15)
    c.stroke()
    # spinner
    rgba(c, accent)
    smooth(c, [(L * 0.9, cy - h * 0.12), (L * 0.975, cy - h * 0.01), (L * 0.9, cy + h * 0.1)])
    c.fill()
    # near tail plane and near wing, in front
    _wing(c, (L * 0.18, cy + h * 0.03), (L * 0.05, cy + h * 0.03), (L * 0.04, cy + h * 0.2), (L * 0.11, cy + h * 0.2),
          pal[0], pal[1])
    _wing(c, (L * 0.66, cy + h * 0.08), (L * 0.4, cy + h * 0.1), (L * 0.46, cy + h * near_tip),
          (L * 0.6, cy + h * near_tip), lighten(pal[0], 0.06 if bank else 0), pal[1])
    rgba(c, alpha(accent, 0.85))  # wing marking
    c.save()
    c.translate(L * 0.53, cy + h * (near_tip - 0.1))
    c.scale(1, 0.5 if not bank else 0.7)
    c.arc(0, 0, h * 0.08, 0, 2 * math.pi)
    c.fill()
    c.restore()
    rgba(c, alpha(PAL["fire"], 0.8))  # exhaust
    c.arc(L * 0.8, cy + h * 0.04, 2, 0, 2 * math.pi)
    c.fill()
    _prop_disc(c, L * 0.975, cy - h * 0.01, h * 0.42, 5)
    return glow_under(s, 5, lighten(pal[1], 0.2), 0.25)


def fighter01():
    return _fighter(220, 90, ENEMY, False, PAL["red"])


def fighter02():
    return _fighter(220, 90, ENEMY, True, PAL["red"])


def fighter11():
    return _fighter(220, 90, FRIEND, False, hexc("e8e8f0"))


def fighter12():
    return _fighter(220, 90, FRIEND, True, hexc("e8e8f0"))


def diving_bomber01():
    """Seen from above while it plunges: nose (and propeller) at the bottom."""
    w, h = 240, 260
    s, c = new(w, h)
    cx = w / 2
    pal = ENEMY
    # tail plane
    rgba(c, darken(pal[0], 0.15))
    rounded_rect(c, cx - 48, 28, 96, 24, 10)
    c.fill()
    # gull wings
    c.set_source(hgrad(0, w, [(0, darken(pal[0], 0.2)), (0.5, lighten(pal[0], 0.08)), (1, darken(pal[0], 0.3))]))
    smooth(c, [(8, 150), (60, 160), (cx, 140), (w - 60, 160), (w - 8, 150), (w - 14, 180), (w - 60, 192),
               (cx, 182), (60, 192), (14, 180)], tension=0.35)
    c.fill()
    rgba(c, alpha(PAL["red"], 0.7))
    for x in (40, w - 40):
        c.arc(x, 170, 9, 0, 2 * math.pi)
        c.fill()
    # fuselage
    c.set_source(hgrad(cx - 20, cx + 20, [(0, pal[1]), (0.5, pal[0]), (1, pal[2])]))
    smooth(c, [(cx, 16), (cx + 12, 60), (cx + 19, 150), (cx + 16, 225), (cx, 236), (cx - 16, 225), (cx - 19, 150),
               (cx - 12, 60)])
    c.fill()
    rgba(c, alpha(PAL["glass"], 0.75))
    smooth(c, [(cx, 100), (cx + 9, 120), (cx + 9, 150), (cx, 158), (cx - 9, 150), (cx - 9, 120)])
    c.fill()
    rgba(c, pal[0])
    rounded_rect(c, cx - 3, 10, 6, 40, 3)  # fin edge-on
    c.fill()
    # propeller seen edge-on, spinning
    c.save()
    c.translate(cx, 240)
    c.scale(1, 0.16)
    c.set_source(rgrad(0, 0, 0, 70, [(0, alpha(PAL["steel_hi"], 0.55)), (1, alpha(PAL["steel_hi"], 0))]))
    c.arc(0, 0, 70, 0, 2 * math.pi)
    c.fill()
    c.restore()
    return glow_under(s, 5, lighten(pal[1], 0.2), 0.25)


def diving_bomber02():
    """Head-on as it pulls out toward the viewer."""
    w, h = 320, 130
    s, c = new(w, h)
    cx, cy = w / 2, 58
    pal = ENEMY
    # inverted gull wing
    c.set_source(vgrad(30, 100, [(0, lighten(pal[0], 0.1)), (1, pal[2])]))
    smooth(c, [(6, 38), (60, 52), (110, 78), (cx, 66), (w - 110, 78), (w - 60, 52), (w - 6, 38), (w - 8, 48),
               (w - 110, 90), (cx, 80), (110, 90), (8, 48)], tension=0.3)
    c.fill()
    # fixed gear with spats
    for x in (110, w - 110):
        rgba(c, pal[2])
        c.set_line_width(6)
        c.move_to(x, 84)
        c.line_to(x, 110)
        c.stroke()
        rgba(c, pal[0])
        rounded_rect(c, x - 9, 104, 18, 22, 8)
        c.fill()
    # tail fin above
    rgba(c, pal[0])
    poly(c, [(cx - 3, cy - 20), (cx - 2, 4), (cx + 2, 4), (cx + 3, cy - 20)])
    c.fill()
    # cowling and canopy
    rgba(c, alpha(PAL["glass"], 0.7))
    c.arc(cx, cy - 22, 14, math.pi, 2 * math.pi)
    c.fill()
    c.set_source(rgrad(cx - 6, cy - 6, 2, 30, [(0, pal[1]), (1, pal[2])]))
    c.arc(cx, cy, 26, 0, 2 * math.pi)
    c.fill()
    rgba(c, hexc("181a14"))
    c.arc(cx, cy, 15, 0, 2 * math.pi)
    c.fill()
    rgba(c, alpha(PAL["red"], 0.9))
    c.arc(cx, cy, 6, 0, 2 * math.pi)
    c.fill()
    c.set_source(rgrad(cx, cy, 0, 58, [(0, alpha(PAL["steel_hi"], 0.05)), (0.8, alpha(PAL["steel_hi"], 0.3)),
                                       (1, alpha(PAL["steel_hi"], 0))]))
    c.arc(cx, cy, 58, 0, 2 * math.pi)
    c.fill()
    return glow_under(s, 5, lighten(pal[1], 0.2), 0.25)


# ---------------------------------------------------------------------------------------------
# Bombs, crates, balloons, flak and smoke


def bomb():
    w, h = 44, 100
    s, c = new(w, h)
    cx = w / 2
    rgba(c, PAL["steel_dark"])  # tail fins at the top
    poly(c, [(cx - 16, 2), (cx + 16, 2), (cx + 9, 30), (cx - 9, 30)])
    c.fill()
    rgba(c, PAL["steel"])
    c.rectangle(cx - 2, 2, 4, 30)
    c.fill()
    c.set_source(hgrad(cx - 12, cx + 12, [(0, PAL["steel_hi"]), (0.45, PAL["steel"]), (1, PAL["steel_dark"])]))
    smooth(c, [(cx, 20), (cx + 11, 40), (cx + 12, 70), (cx, 97), (cx - 12, 70), (cx - 11, 40)], tension=0.5)
    c.fill()
    rgba(c, alpha(PAL["amber"], 0.85))
    c.rectangle(cx - 11, 44, 22, 5)
    c.fill()
    return glow_under(s, 4, PAL["steel_hi"], 0.3)


def box():
    w, h = 240, 420
    s, c = new(w, h)
    cx = w / 2
    # shroud lines from the canopy's rim to the crate
    rgba(c, alpha(hexc("c8c2a8"), 0.8))
    c.set_line_width(1.6)
    for x in (14, 60, cx, w - 60, w - 14):
        c.move_to(x, 150)
        c.line_to(cx + (x - cx) * 0.35, 282)
    c.stroke()
    # canopy: striped dome with a scalloped rim
    panels = 7

    def canopy(ctx):
        ctx.move_to(6, 150)
        ctx.curve_to(6, -20, w - 6, -20, w - 6, 150)
        for k in range(panels, 0, -1):
            xa = 6 + (w - 12) * k / panels
            xb = 6 + (w - 12) * (k - 1) / panels
            ctx.curve_to(xa - 4, 138, xb + 4, 138, xb, 150)
        ctx.close_path()

    for i in range(panels):
        x0 = 6 + (w - 12) * i / panels
        x1 = 6 + (w - 12) * (i + 1) / panels
        col = hexc("d2cab0") if i % 2 == 0 else hexc("9a5a3c")
        c.save()
        canopy(c)
        c.clip()
        c.set_source(vgrad(10, 160, [(0, lighten(col, 0.1)), (1, darken(col, 0.35))]))
        c.rectangle(x0, 0, x1 - x0, 170)
        c.fill()
        c.restore()
    rgba(c, alpha(hexc("2a2420"), 0.5))
    c.set_line_width(2)
    canopy(c)
    c.stroke()
    # the crate: its centre is at 0.2 of the height from the bottom
    x, y, bw, bh = cx - 60, 280, 120, 120
    c.set_source(vgrad(y, y + bh, [(0, hexc("8a6a40")), (1, hexc("4a3620"))]))
    c.rectangle(x, y, bw, bh)
    c.fill()
    rgba(c, alpha(hexc("2a1e12"), 0.8))
    c.set_line_width(2)
    for k in range(1, 4):
        c.move_to(x, y + bh * k / 4)
        c.line_to(x + bw, y + bh * k / 4)
    c.stroke()
    rgba(c, PAL["steel"])
    c.set_line_width(8)
    c.rectangle(x + 4, y + 4, bw - 8, bh - 8)
    c.stroke()
    rgba(c, PAL["steel_hi"])
    for px, py in ((x + 4, y + 4), (x + bw - 4, y + 4), (x + 4, y + bh - 4), (x + bw - 4, y + bh - 4)):
        c.arc(px, py, 4, 0, 2 * math.pi)
        c.fill()
    return glow_under(s, 5, hexc("c8c2a8"), 0.25)


def _balloon(body, hi, fat, seed):
    w, h = 300, 380
    s, c = new(w, h)
    cy = 110
    ry = 56 * fat
    # mooring cable, slack
    rgba(c, alpha(PAL["steel_hi"], 0.8))
    c.set_line_width(2)
    c.move_to(150, cy + ry - 6)
    c.curve_to(140, 250, 162, 320, 150, h)
    c.stroke()
    # three fins at the tail (right)
    for k, dy in enumerate((-1, 1, 0)):
        rgba(c, darken(body, 0.25 + 0.15 * (k == 2)))
        smooth(c, [(200, cy + dy * ry * 0.3), (262, cy + dy * ry * 1.1), (292, cy + dy * ry * 1.05), (258, cy + dy * ry * 0.1)],
               tension=0.3)
        c.fill()
    c.save()
    c.translate(130, cy)
    c.scale(1, ry / 118)
    c.set_source(rgrad(-30, -50, 10, 130, [(0, hi), (0.5, body), (1, darken(body, 0.55))]))
    c.arc(0, 0, 118, 0, 2 * math.pi)
    c.fill()
    c.restore()
    rgba(c, alpha(darken(body, 0.6), 0.6))  # seams
    c.set_line_width(1.2)
    for k in (-0.5, 0, 0.5):
        c.move_to(12, cy + k * ry * 0.9)
        c.curve_to(80, cy + k * ry * 1.2, 180, cy + k * ry * 1.2, 246, cy + k * ry * 0.9)
    c.stroke()
    return glow_under(s, 6, hi, 0.3)


def balloon01():
    return _balloon(hexc("7c8494"), hexc("d6dce8"), 1.0, 1)


def balloon02():
    return _balloon(hexc("6e7862"), hexc("c4ccb0"), 1.15, 2)


def _flash(seed):
    w = h = 240
    s, c = new(w, h)
    rng = np.random.RandomState(seed)
    cx = cy = w / 2
    spikes, sc = new(w, h)
    n = 11
    pts = []
    for i in range(n * 2):
        a = math.pi * 2 * i / (n * 2) + rng.rand() * 0.2
        r = (60 + rng.rand() * 55) if i % 2 == 0 else (18 + rng.rand() * 14)
        pts.append((cx + math.cos(a) * r, cy + math.sin(a) * r))
    sc.set_source(rgrad(cx, cy, 0, 110, [(0, alpha(hexc("fff8d8"), 1)), (0.3, alpha(PAL["amber"], 0.95)),
                                         (0.7, alpha(PAL["fire"], 0.6)), (1, alpha(hexc("a03010"), 0))]))
    poly(sc, pts)
    sc.fill()
    paint(c, blurred(spikes, 14))
    paint(c, blurred(spikes, 3))
    c.set_source(rgrad(cx, cy, 0, 40, [(0, hexc("ffffff")), (1, alpha(hexc("fff0b0"), 0))]))
    c.arc(cx, cy, 40, 0, 2 * math.pi)
    c.fill()
    for _ in range(14):  # sparks
        a, r = rng.rand() * math.pi * 2, 40 + rng.rand() * 70
        rgba(c, alpha(hexc("ffe6a0"), 0.9))
        c.arc(cx + math.cos(a) * r, cy + math.sin(a) * r, 1.5 + rng.rand() * 1.5, 0, 2 * math.pi)
        c.fill()
    return s


def flash01():
    return _flash(81)


def flash02():
    return _flash(82)


def flash03():
    return _flash(83)


def _smoke(seed):
    w = h = 256
    s, c = new(w, h)
    rng = np.random.RandomState(seed)
    puffs, pc = new(w, h)
    for _ in range(14):
        a, r = rng.rand() * math.pi * 2, rng.rand() ** 0.7 * 55
        x, y = w / 2 + math.cos(a) * r, h / 2 + math.sin(a) * r * 0.8
        rad = 30 + rng.rand() * 30
        g = 0.16 + rng.rand() * 0.1
        pc.set_source(rgrad(x - rad * 0.3, y - rad * 0.3, 1, rad, [(0, (g + 0.12, g + 0.12, g + 0.14, 0.85)),
                                                                   (1, (g, g, g + 0.02, 0.75))]))
        pc.arc(x, y, rad, 0, 2 * math.pi)
        pc.fill()
    paint(c, blurred(puffs, 10))
    return s


def smoke01():
    return _smoke(91)


def smoke02():
    return _smoke(92)


# ---------------------------------------------------------------------------------------------
# Bonus icons: a brass-ringed badge with one symbol each, each kind its own colour.


def _badge(color):
    w = h = 160
    s, c = new(w, h)
    cx = cy = w / 2
    c.set_source(rgrad(cx, cy, 10, 80, [(0, alpha(color, 0.5)), (1, alpha(color, 0))]))
    c.arc(cx, cy, 80, 0, 2 * math.pi)
    c.fill()
    c.set_source(rgrad(cx - 20, cy - 25, 5, 70, [(0, lighten(PAL["panel_hi"], 0.2)), (1, PAL["panel"])]))
    c.arc(cx, cy, 64, 0, 2 * math.pi)
    c.fill()
    c.set_line_width(7)
    c.set_source(vgrad(10, 150, [(0, PAL["brass_hi"]), (1, darken(PAL["brass"], 0.3))]))
    c.arc(cx, cy, 64, 0, 2 * math.pi)
    c.stroke()
    rgba(c, alpha(color, 0.9))
    c.set_line_width(3)
    c.arc(cx, cy, 56, 0, 2 * math.pi)
    c.stroke()
    return s, c


def b_lens():
    col = hexc("f4e27a")
    s, c = _badge(col)
    c.set_line_width(9)
    rgba(c, col)
    c.arc(72, 72, 26, 0, 2 * math.pi)
    c.stroke()
    c.set_source(rgrad(66, 66, 2, 26, [(0, alpha(PAL["white"], 0.8)), (1, alpha(PAL["glass"], 0.2))]))
    c.arc(72, 72, 22, 0, 2 * math.pi)
    c.fill()
    c.set_line_width(13)
    rgba(c, col)
    c.move_to(92, 92)
    c.line_to(112, 112)
    c.stroke()
    return s


def b_time():
    col = hexc("7ad0f4")
    s, c = _badge(col)
    rgba(c, col)
    c.set_line_width(7)
    c.arc(80, 86, 34, 0, 2 * math.pi)
    c.stroke()
    c.rectangle(72, 40, 16, 10)
    c.fill()
    c.set_line_width(6)
    c.move_to(80, 86)
    c.line_to(80, 64)
    c.move_to(80, 86)
    c.line_to(96, 96)
    c.stroke()
    return s


def b_fighter():
    col = hexc("9ac0ff")
    s, c = _badge(col)
    rgba(c, col)
    poly(c, [(80, 34), (87, 60), (122, 82), (122, 92), (87, 84), (85, 108), (98, 118), (98, 124), (80, 120),
             (62, 124), (62, 118), (75, 108), (73, 84), (38, 92), (38, 82), (73, 60)])
    c.fill()
    return s


def b_target():
    col = hexc("ff7a5a")
    s, c = _badge(col)
    rgba(c, col)
    c.set_line_width(6)
    c.arc(80, 80, 30, 0, 2 * math.pi)
    c.stroke()
    c.arc(80, 80, 12, 0, 2 * math.pi)
    c.stroke()
    for dx, dy in ((0, -1), (0, 1), (-1, 0), (1, 0)):
        c.move_to(80 + dx * 20, 80 + dy * 20)
        c.line_to(80 + dx * 46, 80 + dy * 46)
    c.stroke()
    return s


def b_shield():
    col = hexc("8ae08a")
    s, c = _badge(col)
    c.set_source(vgrad(38, 124, [(0, lighten(col, 0.3)), (1, darken(col, 0.3))]))
    smooth(c, [(80, 36), (116, 48), (112, 90), (80, 124), (48, 90), (44, 48)], tension=0.3)
    c.fill()
    rgba(c, alpha(PAL["panel"], 0.7))
    c.set_line_width(5)
    c.move_to(80, 48)
    c.line_to(80, 110)
    c.stroke()
    return s


def b_cannon():
    col = hexc("ffb347")
    s, c = _badge(col)
    c.save()
    c.translate(80, 80)
    c.rotate(-math.pi / 4)
    c.set_source(hgrad(-10, 10, [(0, lighten(col, 0.4)), (1, darken(col, 0.3))]))
    rounded_rect(c, -11, -48, 22, 62, 6)
    c.fill()
    rgba(c, col)
    c.arc(0, 26, 18, 0, 2 * math.pi)
    c.fill()
    c.restore()
    for k in range(3):
        rgba(c, alpha(PAL["fire"], 0.9))
        c.arc(108 + k * 4, 46 - k * 6, 5 - k, 0, 2 * math.pi)
        c.fill()
    return s


def b_bomb():
    col = hexc("ff5a4a")
    s, c = _badge(col)
    c.set_source(rgrad(72, 84, 3, 34, [(0, hexc("8a8f9a")), (1, hexc("1f2228"))]))
    c.arc(76, 90, 30, 0, 2 * math.pi)
    c.fill()
    rgba(c, PAL["steel"])
    c.rectangle(86, 52, 16, 14)
    c.fill()
    rgba(c, PAL["brass_hi"])
    c.set_line_width(4)
    c.move_to(96, 52)
    c.curve_to(100, 40, 112, 44, 112, 36)
    c.stroke()
    c.set_source(rgrad(112, 34, 0, 12, [(0, hexc("ffffff")), (1, alpha(PAL["fire"], 0))]))
    c.arc(112, 34, 12, 0, 2 * math.pi)
    c.fill()
    return s


def b_pluse():
    col = hexc("c8f07a")
    s, c = _badge(col)
    rgba(c, PAL["wall_lit"])
    c.rectangle(48, 70, 44, 46)
    c.fill()
    rgba(c, PAL["window_lit"])
    c.rectangle(56, 80, 10, 12)
    c.rectangle(74, 80, 10, 12)
    c.fill()
    rgba(c, col)
    c.rectangle(96, 44, 12, 40)
    c.rectangle(82, 58, 40, 12)
    c.fill()
    return s


# ---------------------------------------------------------------------------------------------
# Debris piles on the ground, debris fragments and particle textures


def _pile(seed):
    w, h = 200, 100
    s, c = new(w, h)
    rng = np.random.RandomState(seed)
    c.set_source(vgrad(20, h, [(0, hexc("4a4048")), (1, hexc("1e1a20"))]))
    smooth(c, [(4, h), (30, h - 30 - rng.rand() * 10), (80, h - 55 - rng.rand() * 25), (130, h - 45 - rng.rand() * 20),
               (176, h - 24), (196, h)], close=False, tension=0.4)
    c.close_path()
    c.fill()
    for _ in range(30):
        x, y = 20 + rng.rand() * 160, h - 8 - rng.rand() ** 1.5 * 55
        a = rng.rand() * math.pi
        c.save()
        c.translate(x, y)
        c.rotate(a)
        col = [hexc("7a4a3a"), hexc("5a5e6a"), hexc("3a2e28"), hexc("8a8070")][rng.randint(4)]
        rgba(c, darken(col, rng.rand() * 0.4))
        c.rectangle(-9, -4, 14 + rng.rand() * 8, 7)
        c.fill()
        c.restore()
    for _ in range(2):  # beams sticking out
        c.save()
        c.translate(60 + rng.rand() * 80, h - 40)
        c.rotate(-0.6 + rng.rand() * 1.2)
        rgba(c, hexc("3a2a1e"))
        c.rectangle(-40, -3, 80, 6)
        c.fill()
        c.restore()
    rgba(c, alpha(PAL["fire"], 0.5))  # embers
    for _ in range(6):
        c.arc(30 + rng.rand() * 140, h - 10 - rng.rand() * 40, 1.5 + rng.rand(), 0, 2 * math.pi)
        c.fill()
    return s


def pile01():
    return _pile(101)


def pile02():
    return _pile(102)


def pile03():
    return _pile(103)


def pile04():
    return _pile(104)


def pile05():
    return _pile(105)


def thrash01():  # a brick
    s, c = new(48, 48)
    c.translate(24, 24)
    c.rotate(0.4)
    c.set_source(vgrad(-9, 9, [(0, hexc("b06a50")), (1, hexc("6a3a2a"))]))
    c.rectangle(-18, -9, 36, 18)
    c.fill()
    return s


def thrash02():  # a splintered plank
    s, c = new(48, 48)
    c.translate(24, 24)
    c.rotate(-0.7)
    rgba(c, hexc("8a6a48"))
    poly(c, [(-22, -5), (16, -6), (22, 0), (18, 2), (22, 6), (-22, 5)])
    c.fill()
    return s


def thrash03():  # a bent piece of sheet metal
    s, c = new(48, 48)
    c.set_source(hgrad(4, 44, [(0, PAL["steel_hi"]), (1, PAL["steel_dark"])]))
    poly(c, [(6, 30), (20, 8), (42, 14), (34, 26), (40, 40), (14, 42)])
    c.fill()
    return s


def spark():
    s, c = new(32, 32)
    c.set_source(rgrad(16, 16, 0, 16, [(0, (1, 1, 1, 1)), (0.35, (1, 1, 1, 0.7)), (1, (1, 1, 1, 0))]))
    c.paint()
    return s


def puff():
    s, c = new(64, 64)
    rng = np.random.RandomState(111)
    p, pc = new(64, 64)
    for _ in range(6):
        x, y, r = 22 + rng.rand() * 20, 22 + rng.rand() * 20, 10 + rng.rand() * 8
        pc.set_source(rgrad(x, y, 0, r, [(0, (1, 1, 1, 0.8)), (1, (1, 1, 1, 0))]))
        pc.arc(x, y, r, 0, 2 * math.pi)
        pc.fill()
    paint(c, blurred(p, 4))
    return s


# Name → (folder under content/, function). The order is the contact sheet's order.
IMAGES = [
    ("sky.png", "Assets", sky), ("town.png", "Assets", town), ("cloud01.png", "Assets", cloud01),
    ("cloud02.png", "Assets", cloud02), ("cloud03.png", "Assets", cloud03), ("bottom.png", "Assets", bottom),
    ("station.png", "Assets", station), ("projector.png", "Assets", projector), ("ray.png", "Assets", ray),
    ("circle.png", "Assets", circle), ("hedg.png", "Assets", hedg), ("gun_spot.png", "Assets", gun_spot),
    ("gun_off.png", "Assets", gun_off), ("gun_on_01.png", "Assets", gun_on_01), ("gun_on_02.png", "Assets", gun_on_02),
    ("level01.png", "Assets", level01), ("level02.png", "Assets", level02), ("level03.png", "Assets", level03),
    ("level04.png", "Assets", level04), ("level05.png", "Assets", level05), ("level11.png", "Assets", level11),
    ("level12.png", "Assets", level12), ("level13.png", "Assets", level13), ("level14.png", "Assets", level14),
    ("big_bomber.png", "Assets", big_bomber), ("bomber.png", "Assets", bomber),
    ("diving_bomber01.png", "Assets", diving_bomber01), ("diving_bomber02.png", "Assets", diving_bomber02),
    ("fighter01.png", "Assets", fighter01), ("fighter02.png", "Assets", fighter02),
    ("fighter11.png", "Assets", fighter11), ("fighter12.png", "Assets", fighter12), ("bomb.png", "Assets", bomb),
    ("box.png", "Assets", box), ("balloon01.png", "Assets", balloon01), ("balloon02.png", "Assets", balloon02),
    ("flash01.png", "Assets", flash01), ("flash02.png", "Assets", flash02), ("flash03.png", "Assets", flash03),
    ("smoke01.png", "Assets", smoke01), ("smoke02.png", "Assets", smoke02), ("b_lens.png", "Assets", b_lens),
    ("b_time.png", "Assets", b_time), ("b_fighter.png", "Assets", b_fighter), ("b_target.png", "Assets", b_target),
    ("b_shield.png", "Assets", b_shield), ("b_cannon.png", "Assets", b_cannon), ("b_bomb.png", "Assets", b_bomb),
    ("b_pluse.png", "Assets", b_pluse), ("pile01.png", "Assets", pile01), ("pile02.png", "Assets", pile02),
    ("pile03.png", "Assets", pile03), ("pile04.png", "Assets", pile04), ("pile05.png", "Assets", pile05),
    ("thrash01.png", "Assets", thrash01), ("thrash02.png", "Assets", thrash02), ("thrash03.png", "Assets", thrash03),
    ("spark.png", "Assets", spark), ("puff.png", "Assets", puff),
]
