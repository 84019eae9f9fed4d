"""Drawing helpers shared by the image generators (pycairo + numpy, Debian's python3).

Everything is drawn into cairo ARGB32 surfaces (premultiplied alpha). Blurs work on the
premultiplied data, which is the correct space for soft glows. Text uses the game's own font
through PIL, then goes into cairo as a mask, so titles match the labels of the game.
"""
import math
import os

import cairo
import numpy as np
from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
FONT = os.path.join(ROOT, "content", "Assets", "STENCIL.ttf")

# The night palette, one place for every picture (r, g, b in 0..1).
def hexc(s, a=1.0):
    s = s.lstrip("#")
    return (int(s[0:2], 16) / 255, int(s[2:4], 16) / 255, int(s[4:6], 16) / 255, a)


PAL = {
    "sky_top": hexc("03050f"),
    "sky_mid": hexc("0a1430"),
    "sky_low": hexc("1d2346"),
    "glow": hexc("6a3d3a"),
    "far": hexc("0e1426"),
    "far_lit": hexc("e8b060"),
    "wall": hexc("3a4262"),
    "wall_dark": hexc("262c45"),
    "wall_lit": hexc("5a6690"),
    "trim": hexc("6d7aa6"),
    "roof": hexc("1e2336"),
    "window": hexc("10162a"),
    "window_lit": hexc("ffc870"),
    "ground": hexc("151a26"),
    "ground_hi": hexc("2b3246"),
    "earth": hexc("2a2a30"),
    "sand": hexc("6d6650"),
    "sand_dark": hexc("45402f"),
    "steel": hexc("48505e"),
    "steel_hi": hexc("8a94a6"),
    "steel_dark": hexc("23272f"),
    "enemy": hexc("4a4f3e"),
    "enemy_hi": hexc("7c8468"),
    "enemy_dark": hexc("262a1f"),
    "friend": hexc("5c7598"),
    "friend_hi": hexc("a6bedc"),
    "friend_dark": hexc("2c3a52"),
    "glass": hexc("9fd0ff"),
    "red": hexc("b0302a"),
    "amber": hexc("f0a830"),
    "brass": hexc("caa15a"),
    "brass_hi": hexc("f4dc9a"),
    "panel": hexc("111a30"),
    "panel_hi": hexc("23345a"),
    "beam": hexc("fff4d6"),
    "fire": hexc("ff9a3a"),
    "white": hexc("ffffff"),
    "black": hexc("000000"),
}


def lighten(c, f):
    return tuple(min(1.0, x + (1 - x) * f) for x in c[:3]) + (c[3],)


def darken(c, f):
    return tuple(x * (1 - f) for x in c[:3]) + (c[3],)


def alpha(c, a):
    return c[:3] + (a,)


def new(w, h):
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, int(w), int(h))
    ctx = cairo.Context(surf)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    return surf, ctx


def rgba(ctx, c):
    ctx.set_source_rgba(*c)


def pixels(surf):
    """A (h, w, 4) view of the surface's premultiplied BGRA bytes."""
    surf.flush()
    h, stride = surf.get_height(), surf.get_stride()
    arr = np.ndarray((h, stride // 4, 4), np.uint8, buffer=surf.get_data())
    return arr[:, : surf.get_width(), :]


def from_array(arr):
    """A surface from a (h, w, 4) float array of premultiplied BGRA in 0..1."""
    h, w = arr.shape[:2]
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    px = pixels(surf)
    px[:] = np.clip(arr * 255 + 0.5, 0, 255).astype(np.uint8)
    surf.mark_dirty()
    return surf


def to_array(surf):
    return pixels(surf).astype(np.float32) / 255.0


def _box(a, r, axis):
    if r < 1:
        return a
    pad = [(0, 0)] * a.ndim
    pad[axis] = (r + 1, r)
    p = np.pad(a, pad, mode="constant")
    c = np.cumsum(p, axis=axis)
    n = a.shape[axis]
    hi = np.take(c, np.arange(2 * r + 1, 2 * r + 1 + n), axis=axis)
    lo = np.take(c, np.arange(0, n), axis=axis)
    return (hi - lo) / (2 * r + 1)


def blur_array(a, radius):
    """About a Gaussian of sigma ≈ radius/2 (three box passes)."""
    r = max(1, int(radius / 2))
    for _ in range(3):
        a = _box(a, r, 0)
        a = _box(a, r, 1)
    return a


def blurred(surf, radius):
    return from_array(blur_array(to_array(surf), radius))


def paint(ctx, surf, x=0, y=0, a=1.0, op=None):
    ctx.save()
    if op is not None:
        ctx.set_operator(op)
    ctx.set_source_surface(surf, x, y)
    ctx.paint_with_alpha(a)
    ctx.restore()


def glow_under(surf, radius, color, strength=1.0):
    """A soft coloured halo of the surface's shape drawn under it."""
    a = to_array(surf)[..., 3]
    g = blur_array(a, radius) * strength
    g = np.clip(g, 0, 1)
    out = np.zeros(a.shape + (4,), np.float32)
    out[..., 0] = g * color[2]
    out[..., 1] = g * color[1]
    out[..., 2] = g * color[0]
    out[..., 3] = g
    res, ctx = new(surf.get_width(), surf.get_height())
    paint(ctx, from_array(out))
    paint(ctx, surf)
    return res


def noise(w, h, seed, scale=1.0):
    """Smooth value noise in 0..1 (deterministic by seed)."""
    rng = np.random.RandomState(seed)
    out = np.zeros((h, w), np.float32)
    amp, total = 1.0, 0.0
    for octave in range(5):
        cell = max(2, int(64 * scale / (2 ** octave)))
        gh, gw = h // cell + 2, w // cell + 2
        grid = rng.rand(gh, gw).astype(np.float32)
        ys = np.linspace(0, h / cell, h, endpoint=False)
        xs = np.linspace(0, w / cell, w, endpoint=False)
        y0, x0 = ys.astype(int), xs.astype(int)
        fy, fx = (ys - y0)[:, None], (xs - x0)[None, :]
        fy, fx = fy * fy * (3 - 2 * fy), fx * fx * (3 - 2 * fx)
        a = grid[y0][:, x0]
        b = grid[y0][:, x0 + 1]
        c = grid[y0 + 1][:, x0]
        d = grid[y0 + 1][:, x0 + 1]
        out += amp * ((a * (1 - fx) + b * fx) * (1 - fy) + (c * (1 - fx) + d * fx) * fy)
        total += amp
        amp *= 0.5
    return out / total


def text_surface(text, size, color, stroke=0, stroke_color=None):
    """Text in the game's font as a cairo surface sized to its ink (plus stroke)."""
    font = ImageFont.truetype(FONT, int(size))
    box = font.getbbox(text, stroke_width=stroke)
    w, h = box[2] - box[0] + 4, box[3] - box[1] + 4
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    fill = tuple(int(x * 255) for x in color[:3]) + (int(color[3] * 255),)
    sc = stroke_color or color
    sfill = tuple(int(x * 255) for x in sc[:3]) + (int(sc[3] * 255),)
    d.text((2 - box[0], 2 - box[1]), text, font=font, fill=fill, stroke_width=stroke, stroke_fill=sfill)
    arr = np.asarray(img).astype(np.float32) / 255.0
    a = arr[..., 3:4]
    bgra = np.concatenate([arr[..., 2:3] * a, arr[..., 1:2] * a, arr[..., 0:1] * a, a], axis=2)
    return from_array(bgra)


def fit_text(text, max_w, max_h, color, stroke=0, stroke_color=None, start=200):
    size = start
    while size > 8:
        s = text_surface(text, size, color, stroke, stroke_color)
        if s.get_width() <= max_w and s.get_height() <= max_h:
            return s
        size -= 2
    return text_surface(text, 8, color)


def rounded_rect(ctx, x, y, w, h, r):
    r = min(r, w / 2, h / 2)
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    ctx.close_path()


def vgrad(y0, y1, stops):
    g = cairo.LinearGradient(0, y0, 0, y1)
    for t, c in stops:
        g.add_color_stop_rgba(t, *c)
    return g


def hgrad(x0, x1, stops):
    g = cairo.LinearGradient(x0, 0, x1, 0)
    for t, c in stops:
        g.add_color_stop_rgba(t, *c)
    return g


def rgrad(cx, cy, r0, r1, stops):
    g = cairo.RadialGradient(cx, cy, r0, cx, cy, r1)
    for t, c in stops:
        g.add_color_stop_rgba(t, *c)
    return g


def poly(ctx, pts, close=True):
    ctx.move_to(*pts[0])
    for p in pts[1:]:
        ctx.line_to(*p)
    if close:
        ctx.close_path()


def smooth(ctx, pts, close=True, tension=0.5, join=False):
    """A Catmull-Rom curve through the points (join: continue the current path to the first)."""
    n = len(pts)
    if join:
        ctx.line_to(*pts[0])
    else:
        ctx.move_to(*pts[0])
    rng = range(n) if close else range(n - 1)
    for i in rng:
        p0 = pts[(i - 1) % n] if (close or i > 0) else pts[i]
        p1 = pts[i]
        p2 = pts[(i + 1) % n]
        p3 = pts[(i + 2) % n] if (close or i + 2 < n) else p2
        c1 = (p1[0] + (p2[0] - p0[0]) * tension / 3, p1[1] + (p2[1] - p0[1]) * tension / 3)
        c2 = (p2[0] - (p3[0] - p1[0]) * tension / 3, p2[1] - (p3[1] - p1[1]) * tension / 3)
        ctx.curve_to(c1[0], c1[1], c2[0], c2[1], p2[0], p2[1])
    if close:
        ctx.close_path()


def mirrored(surf):
    res, ctx = new(surf.get_width(), surf.get_height())
    ctx.translate(surf.get_width(), 0)
    ctx.scale(-1, 1)
    paint(ctx, surf)
    return res


def shifted(surf, pad_left, pad_right):
    """The picture on a wider transparent canvas (moves its content off the centre)."""
    res, ctx = new(surf.get_width() + pad_left + pad_right, surf.get_height())
    paint(ctx, surf, pad_left, 0)
    return res


def tint_shape(surf, color):
    """The surface's alpha filled with one colour."""
    a = to_array(surf)[..., 3]
    out = np.zeros(a.shape + (4,), np.float32)
    out[..., 0], out[..., 1], out[..., 2], out[..., 3] = a * color[2], a * color[1], a * color[0], a
    return from_array(out)
