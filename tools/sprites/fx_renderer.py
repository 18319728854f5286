"""The renderer's own pictures: the low-health vignette and the minimap feature markers.

HurtB is one pixel a tile, laid over the view magnified 16 times; its centre pixel sits on
the rogue's tile, so the middle stays clear and the rim is dark red, dithered in between.
The markers are drawn at one pixel a tile on the minimap, centred on their tile (origin at
the middle pixel), and pulse between a light and a dark shade of their material.
"""

import palette
import sheet

C = palette.rgba
CLEAR = C("clear")

HURT_W, HURT_H = 21, 15


def hurt_picture():
    """Dark red at the rim, a dithered band, clear in the middle."""
    cx, cy = HURT_W // 2, HURT_H // 2
    rows = []
    for y in range(HURT_H):
        row = []
        for x in range(HURT_W):
            # distance from the centre in units of the half-size: 1 on the rim
            d = max(abs(x - cx) / cx, abs(y - cy) / cy)
            e = ((x - cx) / cx) ** 2 + ((y - cy) / cy) ** 2
            r = max(d, e ** 0.5 * 0.8)
            if r >= 0.95:
                row.append(C("blood0"))
            elif r >= 0.8:
                row.append(C("blood0") if (x + y) % 2 == 0 else C("blood1"))
            elif r >= 0.65:
                row.append(C("blood0") if (x + y) % 2 == 0 else CLEAR)
            elif r >= 0.5:
                row.append(C("blood0") if (x % 2 == 0 and y % 2 == 0) else CLEAR)
            else:
                row.append(CLEAR)
        rows.append(row)
    return rows


def grid(rows, keys):
    return [[keys[ch] if ch != "." else CLEAR for ch in row] for row in rows]


def pulse(s, name, rows, light, dark, frames):
    """A looping marker: the light shade for the first half of its frames, then the dark."""
    clip = s.add_clip(name)
    h, w = len(rows), len(rows[0])
    lit = grid(rows, {"#": C(light)})
    dim = grid(rows, {"#": C(dark)})
    half = frames // 2
    clip.frames.append(sheet.Frame(lit, origin=(w // 2, h // 2), hold=half))
    clip.frames.append(sheet.Frame(dim, origin=(w // 2, h // 2), hold=frames - half))


def revealed(s):
    """A white ring closing in on the feature, six frames."""
    clip = s.add_clip("FeatureRevealedMC")
    size = 13
    c = size // 2
    for r in range(6, 0, -1):
        rows = []
        for y in range(size):
            row = []
            for x in range(size):
                on = (max(abs(x - c), abs(y - c)) == r) and not (abs(x - c) == r and abs(y - c) == r)
                row.append(C("white") if on else CLEAR)
            rows.append(row)
        clip.frames.append(sheet.Frame(rows, origin=(c, c)))


def sheets():
    s = sheet.Sheet("fx_renderer", source="tools/sprites/fx_renderer.py")
    s.add_bitmap("HurtB", hurt_picture())
    pulse(s, "StairsUpFeatureMC", ["..#", ".##", "###"], "white", "bone1", 20)
    pulse(s, "StairsDownFeatureMC", ["#..", "##.", "###"], "white", "bone1", 20)
    pulse(s, "PortalFeatureMC", [".#.", "#.#", ".#."], "magic1", "magic0", 16)
    pulse(s, "SearchFeatureMC", ["#.#", ".#.", "#.#"], "gold2", "gold1", 16)
    pulse(s, "GateFeatureMC", ["###", "#.#", "###"], "rock3", "rock2", 16)
    revealed(s)
    return [s]
