"""The magic portal: a glowing oval door and its two parts, the destination and the arrow.

All three are registered at the top-left corner of the portal's tile (the code grows the
portal from the tile's centre by scaling round that corner) and stay inside the tile, in
the 14 x 14 hole the portal cuts in the walls, plus the rim. `PortalMC` is the door: a
ring of magic light (lit from the top left, outlined dark) round a dark opening, its glint running round; a whole tile, with the
points `dest` and `dir` at its corner where the code hangs its two parts, children of those
names, each stopped on a label:
`PortalDestMC` shows through the upper half of the opening where it leads ("dungeon" grey
brick, "overworld" sky and hills, "underworld" red dusk and black spires, "home" a lit
house at dawn, "monster" eyes and teeth in the dark); `PortalDirMC` shows in the lower half
which way ("up", "down"; its first frame, a plain mark, when neither is told).
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import items_draw as draw  # noqa: E402
import sheet  # noqa: E402

TILE = (0, 0, 16, 16)
CX, CY, RX, RY = 7.5, 7.5, 6.5, 7.5
DEST_AT = (4, 3)
DIR_AT = (5, 8)

KEYS = dict(draw.KEYS, R="moss3", r="moss2", F="chaos0")


def _ring():
    """Pixels of the rim (outer, inner) and of the opening, as (x, y) lists: the inner rim a
    band of the oval, the outer rim a clean pixel round it."""
    inner, opening = [], []
    for y in range(1, 15):
        for x in range(1, 15):
            d = ((x - CX) / (RX - 1)) ** 2 + ((y - CY) / (RY - 1)) ** 2
            if d <= 0.64:
                opening.append((x, y))
            elif d <= 1.0:
                inner.append((x, y))
    body = set(inner) | set(opening)
    outer = sorted({(x + dx, y + dy) for (x, y) in body for dx, dy in draw.NEIGHBOURS}
                   - body)
    return outer, inner, opening


def door(s):
    outer, inner, opening = _ring()
    c = s.add_clip("PortalMC")
    steps = 6
    for f in range(steps):
        canvas = draw.Canvas()
        for p in outer:
            canvas.dot(*p, "stone0")
        for x, y in inner:  # the rim lit from the top left
            canvas.dot(x, y, "magic1" if x + y < CX + CY - 2 else "magic0")
        for p in opening:
            canvas.dot(*p, "chaos0")
        for k in range(2):  # two glints chase round the rim
            a = 2 * math.pi * (f / steps + k / 2)
            x, y = round(CX + (RX - 1) * math.cos(a)), round(CY + (RY - 1) * math.sin(a))
            canvas.dot(x, y, "white")
        for part in ("dest", "dir"):  # where the code hangs the two parts: the tile corner
            canvas.point(part, 0, 0)
        c.frames.append(canvas.frame(hold=3, outline=False, box=TILE, whole_box=True))


DESTINATIONS = {
    "dungeon": [
        "sssdsssd",
        "dddddddd",
        "sdsssdss",
        "dddddddd",
        "sssdsssd",
        "dddddddd"],
    "overworld": [
        "mmmmmGGm",
        "mmmmmGGm",
        "mmmmmmmm",
        "mmrrmmmm",
        "rRRRrmrr",
        "RRRRRRRR"],
    "underworld": [
        "kkkkkkkk",
        "kkkkkkkk",
        "kkFkkkkk",
        "kFFkkFkk",
        "bFFbbFFb",
        "BBBBBBBB"],
    "home": [
        "GGGGGGGG",
        "GGGhhGGG",
        "GGhhhhGG",
        "GGhWhhGG",
        "gghhhhgg",
        "RRRRRRRR"],
    "monster": [
        "FFFFFFFF",
        "FFFFFFFF",
        "FFbFFbFF",
        "FFFFFFFF",
        "FLFLFLFF",
        "FFFFFFFF"],
}

ARROWS = {
    None: [".....",
           "..W..",
           ".WWW.",
           "..W..",
           "....."],
    "up": ["..W..",
           ".WWW.",
           "WWWWW",
           "..W..",
           "..W.."],
    "down": ["..W..",
             "..W..",
             "WWWWW",
             ".WWW.",
             "..W.."],
}


def destination(s):
    """Each picture cut to the opening, so that it never covers the rim."""
    opening = set(_ring()[2])
    c = s.add_clip("PortalDestMC")
    for label, rows in DESTINATIONS.items():
        canvas = draw.Canvas().rows(rows, KEYS, DEST_AT)
        canvas.fill = {p: v for p, v in canvas.fill.items() if p in opening}
        c.frames.append(canvas.frame(label=label, outline=False, box=TILE))


def arrow(s):
    c = s.add_clip("PortalDirMC")
    for label, rows in ARROWS.items():
        canvas = draw.Canvas().rows(rows, KEYS, DIR_AT)
        c.frames.append(canvas.frame(label=label, box=TILE))


def sheets():
    s = sheet.Sheet("items_portal")
    door(s)
    destination(s)
    arrow(s)
    return [s]
