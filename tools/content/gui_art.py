"""Interface pictures (content/Assets/GUI): start buttons per language, round icon buttons,
panels, badges, the spinner and the two helper images of the toolkit.

Drawn at twice the size they take on the 768-point UI (that is, in pixels of the 1536-wide
design), so they stay sharp on dense screens; the UI descriptions scale them with layout rules.
"""
import math

import cairo

import numpy as np

import texts
from art import (PAL, alpha, blurred, darken, fit_text, glow_under, hexc, lighten, new, paint, poly, rgba, rgrad,
                 rounded_rect, vgrad)

# ---------------------------------------------------------------------------------------------
# Shared shapes


def _plate(c, x, y, w, h, r, top, bottom, rim=PAL["brass"]):
    rgba(c, alpha(PAL["black"], 0.45))  # drop shadow
    rounded_rect(c, x + 3, y + 7, w, h, r)
    c.fill()
    c.set_source(vgrad(y, y + h, [(0, top), (1, bottom)]))
    rounded_rect(c, x, y, w, h, r)
    c.fill()
    c.set_source(vgrad(y, y + h * 0.5, [(0, alpha(PAL["white"], 0.25)), (1, alpha(PAL["white"], 0))]))
    rounded_rect(c, x + 6, y + 5, w - 12, h * 0.45, r * 0.8)
    c.fill()
    c.set_line_width(5)
    c.set_source(vgrad(y, y + h, [(0, lighten(rim, 0.4)), (1, darken(rim, 0.35))]))
    rounded_rect(c, x + 2.5, y + 2.5, w - 5, h - 5, r)
    c.stroke()


def _rivets(c, x, y, w, h, inset):
    for px, py in ((x + inset, y + inset), (x + w - inset, y + inset), (x + inset, y + h - inset),
                   (x + w - inset, y + h - inset)):
        c.set_source(rgrad(px - 1.5, py - 1.5, 0.5, 6, [(0, PAL["brass_hi"]), (1, darken(PAL["brass"], 0.4))]))
        c.arc(px, py, 5.5, 0, 2 * math.pi)
        c.fill()


def _round_button(size=150):
    s, c = new(size, size)
    r = size / 2 - 8
    cx = cy = size / 2
    rgba(c, alpha(PAL["black"], 0.45))
    c.arc(cx + 2, cy + 5, r, 0, 2 * math.pi)
    c.fill()
    c.set_source(rgrad(cx - r * 0.3, cy - r * 0.4, r * 0.1, r * 1.1, [(0, lighten(PAL["panel_hi"], 0.25)),
                                                                       (1, PAL["panel"])]))
    c.arc(cx, cy, r, 0, 2 * math.pi)
    c.fill()
    c.set_line_width(7)
    c.set_source(vgrad(0, size, [(0, PAL["brass_hi"]), (1, darken(PAL["brass"], 0.35))]))
    c.arc(cx, cy, r - 3, 0, 2 * math.pi)
    c.stroke()
    return s, c


ICON = PAL["brass_hi"]


def _icon_style(c, width=9):
    rgba(c, ICON)
    c.set_line_width(width)


# ---------------------------------------------------------------------------------------------
# Start buttons (one per shipped language) and generic buttons


def _start(code):
    w, h = 640, 220
    s, c = new(w, h)
    _plate(c, 10, 10, w - 20, h - 30, 34, hexc("f2b540"), hexc("a8600e"), rim=hexc("6a3a08"))
    _rivets(c, 10, 10, w - 20, h - 30, 22)
    word = texts.T[code]["play"].upper()
    shadow = fit_text(word, w - 110, h - 90, alpha(hexc("fff0c0"), 0.6), start=140)
    txt = fit_text(word, w - 110, h - 90, hexc("2a1606"), start=140)
    x = (w - txt.get_width()) / 2
    y = (h - 20 - txt.get_height()) / 2
    paint(c, shadow, x, y + 3)
    paint(c, txt, x, y)
    return s


def start_images():
    return [(f"start_{code}.png", "Assets/GUI", (lambda code=code: _start(code))) for code in texts.LANGUAGES]


def btn_wide():
    w, h = 560, 150
    s, c = new(w, h)
    _plate(c, 8, 8, w - 16, h - 22, 28, hexc("5e6e3c"), hexc("2e3a1c"), rim=PAL["brass"])
    _rivets(c, 8, 8, w - 16, h - 22, 18)
    return s


def btn_buy():
    w, h = 220, 120
    s, c = new(w, h)
    _plate(c, 6, 6, w - 12, h - 18, 24, hexc("f2b540"), hexc("a8600e"), rim=hexc("6a3a08"))
    rgba(c, hexc("2a1606"))
    c.rectangle(w / 2 - 8, 26, 16, 54)
    c.rectangle(w / 2 - 27, 45, 54, 16)
    c.fill()
    return s


def btn_pause():
    s, c = _round_button()
    rgba(c, ICON)
    rounded_rect(c, 52, 46, 16, 58, 4)
    rounded_rect(c, 82, 46, 16, 58, 4)
    c.fill()
    return s


def btn_resume():
    s, c = _round_button()
    rgba(c, ICON)
    poly(c, [(60, 44), (110, 75), (60, 106)])
    c.fill()
    return s


def btn_restart():
    s, c = _round_button()
    _icon_style(c, 10)
    c.arc(75, 77, 28, -math.pi * 0.35, math.pi * 1.4)
    c.stroke()
    poly(c, [(92, 34), (112, 58), (84, 62)])
    c.fill()
    return s


def btn_menu():
    s, c = _round_button()
    rgba(c, ICON)
    poly(c, [(75, 38), (112, 72), (102, 72), (102, 108), (84, 108), (84, 86), (66, 86), (66, 108), (48, 108),
             (48, 72), (38, 72)])
    c.fill()
    return s


def btn_close():
    s, c = _round_button(120)
    _icon_style(c, 11)
    c.move_to(40, 40)
    c.line_to(80, 80)
    c.move_to(80, 40)
    c.line_to(40, 80)
    c.stroke()
    return s


def btn_settings():
    s, c = _round_button()
    rgba(c, ICON)
    cx = cy = 75
    for i in range(8):
        a = i * math.pi / 4
        c.save()
        c.translate(cx, cy)
        c.rotate(a)
        c.rectangle(-8, -40, 16, 18)
        c.restore()
        c.fill()
    c.arc(cx, cy, 27, 0, 2 * math.pi)
    c.fill()
    rgba(c, PAL["panel"])
    c.arc(cx, cy, 11, 0, 2 * math.pi)
    c.fill()
    return s


def btn_top():
    s, c = _round_button()
    rgba(c, ICON)
    c.rectangle(34, 78, 26, 32)  # podium
    c.rectangle(62, 58, 26, 52)
    c.rectangle(90, 88, 26, 22)
    c.fill()
    rgba(c, PAL["panel"])
    c.rectangle(72, 66, 6, 18)
    c.fill()
    rgba(c, ICON)
    c.arc(75, 42, 10, 0, 2 * math.pi)  # the winner's star-ish medal
    c.fill()
    return s


def btn_upgrades():
    s, c = _round_button()
    rgba(c, ICON)
    for k in range(3):  # rising chevrons
        y = 92 - k * 22
        poly(c, [(44, y + 14), (75, y - 10), (106, y + 14), (106, y + 26), (75, y + 2), (44, y + 26)])
        c.fill()
    return s


def btn_more():
    s, c = _round_button()
    rgba(c, ICON)
    for dx in (0, 1):
        for dy in (0, 1):
            rounded_rect(c, 45 + dx * 32, 45 + dy * 32, 26, 26, 5)
            c.fill()
    return s


def _share(code, color):
    s, c = _round_button()
    # generic share glyph: three linked nodes, and the network's short code beneath
    pts = [(96, 40), (54, 62), (96, 84)]
    _icon_style(c, 6)
    c.move_to(*pts[0])
    c.line_to(*pts[1])
    c.line_to(*pts[2])
    c.stroke()
    for p in pts:
        rgba(c, color)
        c.arc(p[0], p[1], 11, 0, 2 * math.pi)
        c.fill()
    t = fit_text(code, 70, 30, ICON, start=30)
    paint(c, t, 75 - t.get_width() / 2, 96)
    return s


def btn_vk():
    return _share("VK", hexc("7aa6e0"))


def btn_fb():
    return _share("FB", hexc("8a9ae8"))


def btn_tw():
    return _share("TW", hexc("8ad0f0"))


def _speaker(c):
    rgba(c, ICON)
    poly(c, [(36, 62), (54, 62), (78, 40), (78, 110), (54, 88), (36, 88)])
    c.fill()


def sound_on():
    s, c = _round_button()
    _speaker(c)
    _icon_style(c, 6)
    for r in (16, 30):
        c.arc(80, 75, r, -math.pi / 4, math.pi / 4)
        c.stroke()
    return s


def sound_off():
    s, c = _round_button()
    _speaker(c)
    rgba(c, hexc("e05a40"))
    c.set_line_width(8)
    c.move_to(90, 58)
    c.line_to(118, 92)
    c.move_to(118, 58)
    c.line_to(90, 92)
    c.stroke()
    return s


def loader():
    w = h = 120
    s, c = new(w, h)
    cx = cy = w / 2
    c.set_line_width(12)
    for i in range(12):
        a0 = i * 2 * math.pi / 12
        rgba(c, alpha(PAL["brass_hi"], 0.15 + 0.85 * i / 11))
        c.move_to(cx + math.cos(a0) * 30, cy + math.sin(a0) * 30)
        c.line_to(cx + math.cos(a0) * 48, cy + math.sin(a0) * 48)
        c.stroke()
    return s


# ---------------------------------------------------------------------------------------------
# Panels, badges and tutorial marks


def panel_dialog():
    w, h = 1100, 1300
    s, c = new(w, h)
    rgba(c, alpha(PAL["black"], 0.5))
    rounded_rect(c, 14, 24, w - 24, h - 30, 48)
    c.fill()
    c.set_source(vgrad(0, h, [(0, alpha(hexc("1a2644"), 0.97)), (1, alpha(hexc("0a1022"), 0.97))]))
    rounded_rect(c, 8, 8, w - 16, h - 24, 44)
    c.fill()
    # faint diagonal lines, like a map table
    c.save()
    rounded_rect(c, 8, 8, w - 16, h - 24, 44)
    c.clip()
    rgba(c, alpha(PAL["trim"], 0.05))
    c.set_line_width(2)
    for x in range(-h, w, 36):
        c.move_to(x, 0)
        c.line_to(x + h, h)
    c.stroke()
    c.restore()
    c.set_line_width(8)
    c.set_source(vgrad(0, h, [(0, PAL["brass_hi"]), (1, darken(PAL["brass"], 0.4))]))
    rounded_rect(c, 12, 12, w - 24, h - 32, 40)
    c.stroke()
    rgba(c, alpha(PAL["brass"], 0.5))
    c.set_line_width(2)
    rounded_rect(c, 34, 34, w - 68, h - 76, 26)
    c.stroke()
    _rivets(c, 12, 12, w - 24, h - 32, 30)
    # title strip
    c.set_source(vgrad(40, 170, [(0, alpha(PAL["panel_hi"], 0.9)), (1, alpha(PAL["panel"], 0.9))]))
    rounded_rect(c, 120, 50, w - 240, 120, 24)
    c.fill()
    rgba(c, alpha(PAL["brass"], 0.8))
    c.set_line_width(3)
    rounded_rect(c, 120, 50, w - 240, 120, 24)
    c.stroke()
    return s


def panel_hud():
    w, h = 420, 120
    s, c = new(w, h)
    _plate(c, 6, 6, w - 12, h - 18, 26, alpha(hexc("1a2644"), 0.92), alpha(hexc("0a1022"), 0.92))
    _rivets(c, 6, 6, w - 12, h - 18, 18)
    return s


def panel_row():
    w, h = 960, 220
    s, c = new(w, h)
    c.set_source(vgrad(0, h, [(0, alpha(PAL["panel_hi"], 0.75)), (1, alpha(PAL["panel"], 0.75))]))
    rounded_rect(c, 4, 4, w - 8, h - 8, 28)
    c.fill()
    rgba(c, alpha(PAL["brass"], 0.6))
    c.set_line_width(3)
    rounded_rect(c, 4, 4, w - 8, h - 8, 28)
    c.stroke()
    return s


def menu_shade():
    s, c = new(16, 16)
    rgba(c, alpha(hexc("02040c"), 0.6))
    c.paint()
    return s


def title_emblem():
    """Two crossed searchlight beams over a town skyline: the game's emblem (no text)."""
    w, h = 900, 420
    s, c = new(w, h)
    beams, bc = new(w, h)
    for x0, ang in ((w * 0.3, 0.6), (w * 0.7, -0.6)):
        bc.save()
        bc.translate(x0, h - 40)
        bc.rotate(ang)
        bc.set_source(vgrad(0, -h, [(0, alpha(PAL["beam"], 0.85)), (1, alpha(PAL["beam"], 0))]))
        poly(bc, [(-10, 0), (10, 0), (70, -h), (-70, -h)])
        bc.fill()
        bc.restore()
    paint(c, blurred(beams, 12))
    # where the beams cross, an aircraft caught in the light
    cx, cy = w / 2, h - 40 - (w * 0.2) / math.tan(0.6)
    c.set_source(rgrad(cx, cy, 4, 70, [(0, alpha(PAL["beam"], 0.9)), (1, alpha(PAL["beam"], 0))]))
    c.arc(cx, cy, 70, 0, 2 * math.pi)
    c.fill()
    rgba(c, hexc("1a1e16"))
    poly(c, [(cx - 46, cy), (cx - 8, cy - 5), (cx + 2, cy - 14), (cx + 8, cy - 5), (cx + 46, cy - 2), (cx + 46, cy + 3),
             (cx + 8, cy + 4), (cx + 4, cy + 12), (cx - 4, cy + 12), (cx - 8, cy + 4), (cx - 46, cy + 3)])
    c.fill()
    rng = np.random.RandomState(5)
    rgba(c, hexc("0a0f1e"))
    x = 0
    while x < w:
        bw = 30 + rng.rand() * 60
        bh = 40 + rng.rand() * 110
        c.rectangle(x, h - bh, bw + 1, bh)
        c.fill()
        x += bw
    for _ in range(40):
        rgba(c, alpha(PAL["window_lit"], 0.6))
        c.rectangle(rng.rand() * w, h - 10 - rng.rand() * 90, 4, 6)
        c.fill()
    return s


def app_icon(size=256, maskable=False):
    """The desktop icon (256 x 256): a rounded night-sky tile, a searchlight beam from the
    bottom catching a bomber in its circle, a dark town along the bottom edge. Drawn at
    `size` pixels (the web page's icons); `maskable` fills the whole square with the sky and
    keeps the picture inside the middle 80 %, which a phone's mask (circle, squircle) never
    cuts."""
    w = h = 256
    k = size / w

    def canvas():
        surf, ctx = new(size, size)
        ctx.scale(k, k)
        return surf, ctx

    s, c = canvas()
    r = 44
    sky = [(0, PAL["sky_top"]), (0.65, PAL["sky_mid"]), (1, PAL["sky_low"])]
    c.set_source(vgrad(0, h, sky))
    rounded_rect(c, 4, 4, w - 8, h - 8, r)
    c.fill()
    # the beam: from the station at the bottom right, up to the circle at the upper left
    sx, sy = w * 0.64, h - 22
    cx, cy = w * 0.40, h * 0.36
    ang = math.atan2(cy - sy, cx - sx) + math.pi / 2
    beam, bc = canvas()
    bc.save()
    bc.translate(sx, sy)
    bc.rotate(ang)
    length = math.hypot(cx - sx, cy - sy)
    bc.set_source(vgrad(0, -length, [(0, alpha(PAL["beam"], 0.2)), (1, alpha(PAL["beam"], 0.75))]))
    poly(bc, [(-7, 0), (7, 0), (34, -length), (-34, -length)])
    bc.fill()
    bc.restore()
    c.save()
    c.identity_matrix()
    paint(c, blurred(beam, 5 * k))
    c.restore()
    c.set_source(rgrad(cx, cy, 6, 46, [(0, alpha(PAL["beam"], 0.95)), (0.75, alpha(PAL["beam"], 0.55)),
                                        (1, alpha(PAL["beam"], 0))]))
    c.arc(cx, cy, 46, 0, 2 * math.pi)
    c.fill()
    # the bomber in the light, seen from below
    rgba(c, hexc("1a1e16"))
    poly(c, [(cx - 40, cy), (cx - 7, cy - 4), (cx + 1, cy - 12), (cx + 7, cy - 4), (cx + 40, cy - 1),
             (cx + 40, cy + 3), (cx + 7, cy + 4), (cx + 4, cy + 11), (cx - 4, cy + 11), (cx - 7, cy + 4),
             (cx - 40, cy + 3)])
    c.fill()
    # the town
    rng = np.random.RandomState(11)
    rgba(c, hexc("0a0f1e"))
    x = 4
    while x < w - 4:
        bw = 18 + rng.rand() * 26
        bh = 22 + rng.rand() * 40
        c.rectangle(x, h - 4 - bh, bw + 1, bh)
        c.fill()
        x += bw
    for _ in range(14):
        rgba(c, alpha(PAL["window_lit"], 0.7))
        c.rectangle(10 + rng.rand() * (w - 24), h - 12 - rng.rand() * 34, 3, 4)
        c.fill()
    # clip everything to the tile, with a brass rim
    tile, tc = canvas()
    rounded_rect(tc, 4, 4, w - 8, h - 8, r)
    tc.clip()
    tc.save()
    tc.identity_matrix()
    tc.set_source_surface(s)
    tc.paint()
    tc.restore()
    tc.reset_clip()
    tc.set_line_width(6)
    tc.set_source(vgrad(0, h, [(0, PAL["brass_hi"]), (1, darken(PAL["brass"], 0.35))]))
    rounded_rect(tc, 7, 7, w - 14, h - 14, r - 3)
    tc.stroke()
    if not maskable:
        return tile
    # The whole square is sky, and the tile shrinks into the part every mask keeps.
    full, fc = new(size, size)
    fc.set_source(vgrad(0, size, sky))
    fc.paint()
    inner = 0.8
    fc.translate(size * (1 - inner) / 2, size * (1 - inner) / 2)
    fc.scale(inner, inner)
    fc.set_source_surface(tile)
    fc.get_source().set_filter(cairo.FILTER_BEST)
    fc.paint()
    return full


def _badge(symbol):
    w = h = 180
    s, c = new(w, h)
    cx = cy = w / 2
    c.set_source(rgrad(cx - 20, cy - 25, 5, 80, [(0, lighten(PAL["panel_hi"], 0.2)), (1, PAL["panel"])]))
    c.arc(cx, cy, 78, 0, 2 * math.pi)
    c.fill()
    c.set_line_width(8)
    c.set_source(vgrad(0, h, [(0, PAL["brass_hi"]), (1, darken(PAL["brass"], 0.35))]))
    c.arc(cx, cy, 78, 0, 2 * math.pi)
    c.stroke()
    symbol(c)
    return s


def upg_house():
    def sym(c):
        rgba(c, PAL["wall_lit"])
        c.rectangle(62, 70, 56, 66)
        c.fill()
        rgba(c, PAL["roof"])
        poly(c, [(54, 72), (90, 40), (126, 72)])
        c.fill()
        rgba(c, PAL["window_lit"])
        for x in (70, 96):
            for y in (80, 106):
                c.rectangle(x, y, 14, 16)
        c.fill()
    return _badge(sym)


def upg_gun():
    def sym(c):
        c.save()
        c.translate(90, 112)
        c.rotate(-0.6)
        rgba(c, PAL["steel_hi"])
        rounded_rect(c, -8, -78, 16, 80, 4)
        c.fill()
        c.restore()
        rgba(c, PAL["sand"])
        c.save()
        c.translate(90, 122)
        c.scale(1, 0.45)
        c.arc(0, 0, 40, 0, 2 * math.pi)
        c.restore()
        c.fill()
        rgba(c, alpha(PAL["amber"], 0.9))
        c.arc(132, 58, 10, 0, 2 * math.pi)
        c.fill()
    return _badge(sym)


def upg_support():
    def sym(c):
        rgba(c, hexc("d2cab0"))
        c.move_to(46, 86)
        c.curve_to(46, 30, 134, 30, 134, 86)
        c.close_path()
        c.fill()
        rgba(c, hexc("c8c2a8"))
        c.set_line_width(2.5)
        for x in (48, 90, 132):
            c.move_to(x, 86)
            c.line_to(90, 116)
        c.stroke()
        rgba(c, hexc("8a6a40"))
        c.rectangle(72, 112, 36, 30)
        c.fill()
    return _badge(sym)


def icon_score():
    w = h = 80
    s, c = new(w, h)
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        r = 36 if i % 2 == 0 else 15
        pts.append((40 + math.cos(a) * r, 42 + math.sin(a) * r))
    c.set_source(vgrad(4, 76, [(0, PAL["brass_hi"]), (1, darken(PAL["brass"], 0.25))]))
    poly(c, pts)
    c.fill()
    return glow_under(s, 6, PAL["amber"], 0.5)


def icon_record():
    w = h = 80
    s, c = new(w, h)
    rgba(c, PAL["red"])
    poly(c, [(26, 4), (40, 30), (54, 4), (46, 4), (40, 16), (34, 4)])
    c.fill()
    c.set_source(rgrad(36, 46, 2, 26, [(0, PAL["brass_hi"]), (1, darken(PAL["brass"], 0.3))]))
    c.arc(40, 50, 24, 0, 2 * math.pi)
    c.fill()
    rgba(c, darken(PAL["brass"], 0.45))
    c.set_line_width(3)
    c.arc(40, 50, 16, 0, 2 * math.pi)
    c.stroke()
    return glow_under(s, 6, PAL["amber"], 0.5)


def tutorial_hand():
    w, h = 200, 260
    s, c = new(w, h)
    # a pointing hand: the finger up, the palm below
    rgba(c, hexc("f0d8c0"))
    rounded_rect(c, 78, 20, 36, 130, 18)
    c.fill()
    rounded_rect(c, 44, 110, 120, 120, 40)
    c.fill()
    for x in (48, 118, 140):
        rounded_rect(c, x, 100, 30, 60, 15)
        c.fill()
    rgba(c, alpha(hexc("8a6a58"), 0.6))
    c.set_line_width(3)
    rounded_rect(c, 78, 20, 36, 130, 18)
    c.stroke()
    rgba(c, alpha(PAL["beam"], 0.5))
    c.set_line_width(4)
    for r in (24, 40):
        c.arc(96, 34, r, math.pi * 1.1, math.pi * 1.9)
        c.stroke()
    return glow_under(s, 8, PAL["black"], 0.6)


def tutorial_arrow():
    w, h = 320, 150
    s, c = new(w, h)
    rgba(c, PAL["brass_hi"])
    c.set_line_width(12)
    c.move_to(50, 110)
    c.curve_to(110, 20, 210, 20, 270, 110)
    c.stroke()
    poly(c, [(270, 135), (296, 86), (244, 92)])
    c.fill()
    poly(c, [(50, 135), (24, 86), (76, 92)])
    c.fill()
    return glow_under(s, 8, PAL["black"], 0.6)


def null_img():
    s, c = new(4, 4)
    c.set_source_rgba(1, 1, 1, 1)
    c.paint()
    return s


def pers_test():
    s, c = new(32, 32)
    c.set_source(rgrad(16, 16, 0, 15, [(0, hexc("ffe070")), (0.6, alpha(hexc("ff9030"), 0.9)), (1, alpha(hexc("ff9030"), 0))]))
    c.arc(16, 16, 15, 0, 2 * math.pi)
    c.fill()
    return s


def images():
    g = "Assets/GUI"
    return start_images() + [
        ("sound_on.png", g, sound_on), ("sound_off.png", g, sound_off), ("loader.png", g, loader),
        ("btn_pause.png", g, btn_pause), ("btn_resume.png", g, btn_resume), ("btn_restart.png", g, btn_restart),
        ("btn_menu.png", g, btn_menu), ("btn_close.png", g, btn_close), ("btn_settings.png", g, btn_settings),
        ("btn_top.png", g, btn_top), ("btn_upgrades.png", g, btn_upgrades), ("btn_more.png", g, btn_more),
        ("btn_vk.png", g, btn_vk), ("btn_fb.png", g, btn_fb), ("btn_tw.png", g, btn_tw),
        ("btn_wide.png", g, btn_wide), ("btn_buy.png", g, btn_buy), ("panel_dialog.png", g, panel_dialog),
        ("panel_hud.png", g, panel_hud), ("panel_row.png", g, panel_row), ("menu_shade.png", g, menu_shade),
        ("title_emblem.png", g, title_emblem), ("upg_house.png", g, upg_house), ("upg_gun.png", g, upg_gun),
        ("upg_support.png", g, upg_support), ("icon_score.png", g, icon_score), ("icon_record.png", g, icon_record),
        ("tutorial_hand.png", g, tutorial_hand), ("tutorial_arrow.png", g, tutorial_arrow),
        ("nullImg.png", g, null_img), ("persTest.png", g, pers_test),
    ]


def host_images():
    """Pictures of the desktop host, not of the game: (name, folder under the source root, fn)."""
    return [("searchlight.png", "host/desktop", app_icon),
            # The web page's icons for a phone's home screen (its manifest names them).
            ("icon-192.png", "host/web", lambda: app_icon(192)),
            ("icon-512.png", "host/web", lambda: app_icon(512)),
            ("icon-maskable-512.png", "host/web", lambda: app_icon(512, maskable=True))]
