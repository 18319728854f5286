"""The effect clips the characters and the renderer lay over the world.

TentMC stands in for the sleeping rogue: drawn with its top-left corner half its width left of
her feet and a tile above them, so it is 16 high and stands on her floor. StunMC circles above a
stunned head (bottom centre on the point above the collider); ProtectionMC and ThornsMC wrap a
body (bottom centre on the feet), loop, and stay sparse so the body still reads. TwinkleMC,
StunShockMC, SmiteLeftMC, SmiteRightMC and SlashMC play once where they are put: the twinkle and
the slash on their centre, the shock on the floor under a stomp, the smite on a flank at half
height, its front leading the way it drifts.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fx_draw import CLEAR, C, blank, grid, mirror, put, two_sided  # noqa: E402,F401
import sheet  # noqa: E402


TENT = """
.........o..........
........oRo.........
.......oRRso........
......oRRRsso.......
.....oRRRRsSso......
....oRRRRrsSSso.....
...oRRRRRrosSSso....
..oRRRRRrroosSSso...
.oRRRRRRrro.osSSso..
oRRRRRRRrro..osSSso.
oooooooooooooooooooo
""".split()


def tent(s):
    """Canvas in the warm rock ramp, lit from the top left, the flap open on a dark inside."""
    keys = {"o": "rock0", "R": "rock2", "r": "rock1", "s": "rock1", "S": "rock3"}
    body = grid(TENT, keys)
    w = len(body[0])
    px = blank(w, 16)
    for y, row in enumerate(body):
        px[16 - len(body) + y] = row
    # guy ropes and pegs either side
    put(px, 0, 15, "bone1")
    put(px, w - 1, 15, "bone1")
    clip = s.add_clip("TentMC")
    clip.frames.append(sheet.Frame(px, origin=(0, 0), label="idle"))


STAR = ((0, -1), (-1, 0), (0, 0), (1, 0), (0, 1))


def stun(s):
    """Three gold stars chasing round an ellipse over the head, the near one brightest."""
    w, h = 11, 5
    clip = s.add_clip("StunMC")
    steps = 6
    for f in range(steps):
        px = blank(w, h)
        stars = []
        for k in range(3):
            a = 2 * math.pi * (f / steps + k / 3)
            x = round(5 + 4 * math.cos(a))
            y = round(2 + 1.2 * math.sin(a))
            stars.append((math.sin(a), x, y))
        for depth, x, y in sorted(stars):
            near = depth > 0.3
            if near:
                for dx, dy in STAR:
                    put(px, x + dx, y + dy, "gold1")
                put(px, x, y, "white")
            else:
                put(px, x, y, "gold2")
                put(px, x + 1, y, "gold0")
        clip.frames.append(sheet.Frame(px, origin=(5, 5), hold=2))


def bubble_points(w, h, cx, cy, rx, ry):
    pts = set()
    for i in range(96):
        a = 2 * math.pi * i / 96
        pts.add((round(cx + rx * math.cos(a)), round(cy + ry * math.sin(a))))
    return sorted(pts)


def protection(s):
    """A ward of magic light: a dotted oval whose dots run round, a glint at the top left."""
    w, h = 14, 18
    pts = bubble_points(w, h, 6.5, 9, 6.5, 8.5)
    clip = s.add_clip("ProtectionMC")
    for f in range(4):
        px = blank(w, h)
        for i, (x, y) in enumerate(pts):
            if (i + f) % 4 == 0:
                put(px, x, y, "magic1")
            elif (i + f) % 4 == 1 and y < 9:
                put(px, x, y, "magic0")
        put(px, 2 + f % 2, 3, "white")
        clip.frames.append(sheet.Frame(px, origin=(7, 18), hold=3))


THORNS = [
    # x, y, direction (-1 left, 1 right): a barb pointing outward from the flank
    (1, 4, -1), (0, 9, -1), (1, 14, -1), (12, 6, 1), (13, 11, 1), (12, 16, 1),
]


def thorns(s):
    """Barbs of bone on a dark stem at both flanks, thrusting out and drawing back."""
    w, h = 14, 18
    clip = s.add_clip("ThornsMC")
    for f in range(2):
        px = blank(w, h)
        for x, y, d in THORNS:
            reach = 1 if f == 0 else 0
            base = x - d * reach
            put(px, base, y, "rock0")
            put(px, base, y - 1, "rock0")
            put(px, base, y + 1, "rock0")
            put(px, base + d, y, "bone1")
            put(px, base + d, y - 1, "bone0")
            put(px, base + 2 * d, y, "bone2")
        clip.frames.append(sheet.Frame(px, origin=(7, 18), hold=4))


TWINKLE = [
    """
.....
.....
..W..
.....
.....
""",
    """
.....
..g..
.gWg.
..g..
.....
""",
    """
..g..
..W..
gWWWg
..W..
..g..
""",
    """
.....
..W..
.WgW.
..W..
.....
""",
    """
.....
.....
..g..
.....
.....
""",
]


def twinkle(s):
    clip = s.add_clip("TwinkleMC")
    for rows in TWINKLE:
        px = grid(rows.split(), {"W": "white", "g": "gold2"})
        clip.frames.append(sheet.Frame(px, origin=(2, 2), hold=2))


def stun_shock(s):
    """Dust and a white crack thrown out along the floor from under a stomp."""
    w, h = 16, 6
    clip = s.add_clip("StunShockMC")
    for f in range(4):
        px = blank(w, h)
        r = 2 + 2 * f
        for side in (-1, 1):
            x = 8 + side * r - (1 if side < 0 else 0)
            if f < 3:
                put(px, x, 5, "white")
                put(px, x - side, 5, "bone2")
            top = 4 - min(f, 2)
            for y in range(top, 5):
                put(px, x + side * (5 - y) // 2, y, "bone1" if f < 2 else "stone3")
            if f >= 1:
                put(px, x - side * 2, 2 + f // 2, "stone4" if f < 3 else "stone3")
        if f == 0:
            for x in range(6, 10):
                put(px, x, 5, "white")
        clip.frames.append(sheet.Frame(px, origin=(8, 6), hold=2))


def smite_right(f):
    """A bright crescent leading to the right with speed lines behind it, fading out."""
    w, h = 16, 16
    px = blank(w, h)
    lead = [("white", "magic1"), ("white", "magic1"), ("magic1", "magic0"), ("magic0", "magic0")][f]
    front = 9 + f
    for y in range(2, 14):
        dy = abs(y - 7.5)
        x = front - round(dy * dy / 10)
        put(px, x, y, lead[0])
        put(px, x - 1, y, lead[1])
    for i, y in enumerate((4, 7, 8, 11)):
        length = 6 - f - (i % 2)
        start = front - 3 - (1 if y in (4, 11) else 0)
        for k in range(max(0, length)):
            put(px, start - k - f, y, "magic1" if k < 2 and f < 2 else "magic0")
    return px


def smites(s):
    two_sided(s, "SmiteRightMC", "SmiteLeftMC", [smite_right(f) for f in range(4)], (8, 8), 2)


def slash(s):
    """A blade's arc swept from the top right round to the bottom left: a thick bright edge at
    its head, a thinning grey trail behind, and the trail alone fading on the last frame."""
    w, h = 16, 16
    clip = s.add_clip("SlashMC")
    spans = [(0.0, 0.35), (0.1, 0.7), (0.4, 1.0), (0.75, 1.0)]
    for f, (tail, head) in enumerate(spans):
        px = blank(w, h)
        for i in range(60):
            t = tail + (head - tail) * i / 59
            a = math.radians(-70 + 210 * t)
            near_head = (head - t) < 0.12 and f < 3
            thick = 2.0 if near_head else (1.4 if (t - tail) > (head - tail) * 0.5 else 1.0)
            for r in (7.0, 7.0 - thick + 1):
                x, y = round(7.5 + r * math.cos(a)), round(7.5 + r * math.sin(a))
                if near_head:
                    colour = "white"
                elif f == 3:
                    colour = "stone3"
                else:
                    colour = "stone4" if (t - tail) > (head - tail) * 0.4 else "stone3"
                put(px, x, y, colour)
        clip.frames.append(sheet.Frame(px, origin=(8, 8), hold=1 if f < 2 else 2))


def sheets():
    s = sheet.Sheet("fx_effects")
    tent(s)
    stun(s)
    protection(s)
    thorns(s)
    twinkle(s)
    stun_shock(s)
    smites(s)
    slash(s)
    return [s]
