"""The armours with clips of their own: four hats and four swarms.

Every clip carries the nine labels of a character clip, one frame each, and plays through
them by itself (nothing holds it on a frame), so the hats repeat one picture and the swarms
use the nine frames as one loop of their flight.

Hats are worn at the wearer's `armour` point, the top of the head: registered there, the
brim one pixel below it so the crown covers the top of the head, inside a 12 x 12 box centred
on the point. The swarms (flies, fire flies, bees, knives) are full-body armour, worn at the
wearer's registration point (the bottom centre of the feet), so they are registered at their
bottom centre and fly round a body 16 pixels high, in a 12 x 16 box.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import items_draw as draw  # noqa: E402
import sheet  # noqa: E402

LABELS = ["idle", "move0", "move1", "climb0", "climb1", "lunge", "quicken", "stun", "smited"]
HOLD = 2

HAT_SIZE = (12, 12)
HAT_POINT = (6, 6)
SWARM_SIZE = (12, 16)
SWARM_ORIGIN = (6, 16)

KEYS = draw.KEYS
# The wizard's blue is the magic ramp's dark end: outline it in the night-dark stone.
INKS = {"magic0": "stone0", "magic1": "stone0"}

HATS = {
    "FedoraMC": draw.boxed(4, [
        "....hHHh....",
        "....hHhhh...",
        "....xxxxx...",
        "..rhhhhhhhh."]),
    "TopHatMC": draw.boxed(2, [
        "....dxxx....",
        "....dxxx....",
        "....dxxx....",
        "....dxxx....",
        "....bbbb....",
        "..xdxxxxxx.."]),
    "VikingHelmMC": draw.boxed(3, [
        ".L........L.",
        ".l...SS...l.",
        "..l.sSsss.l.",
        "..llssssdll.",
        "...gggggg..."]),
    "WizardHatMC": draw.boxed(1, [
        "...m........",
        "....mM......",
        ".....mM.....",
        ".....mMM....",
        "....mMGMM...",
        "....mMMMM...",
        "..mMMMMMMMM."]),
}


def hat_clip(s, name, rows):
    c = s.add_clip(name)
    for label in LABELS:
        c.frames.append(draw.piece(rows, KEYS, HAT_POINT, inks=INKS, label=label, hold=HOLD,
                                   box=draw.box_of(HAT_SIZE, HAT_POINT)))


# One flier a grid: (rows, keys, outlined). Rows are drawn facing its way of flight (right).
FLY = ([".S", "xx"], {"x": "stone0", "S": "stone3"}, False)
FIREFLY = (["gG"], {"g": "gold1", "G": "gold2"}, False)
BEE = (["W.", "GxG"], {"W": "white", "G": "gold2", "x": "stone0"}, False)
KNIFE = (["hSs"], {"h": "rock2", "S": "stone4", "s": "stone3"}, True)


def _mirror(rows):
    return [r[::-1] for r in rows]


def swarm_clip(s, name, flier, count, rx, ry, wobble, glint=None):
    """`count` fliers on an ellipse round the body's middle, each turned its way of flight.

    `wobble` lifts each flier by its own phase so the swarm does not move as a ring; `glint`
    lays a light pixel of that colour on one flier in turn."""
    rows, keys, outlined = flier
    c = s.add_clip(name)
    n = len(LABELS)
    for f, label in enumerate(LABELS):
        canvas = draw.Canvas()
        for k in range(count):
            a = 2 * math.pi * (f / n + k / count)
            x = round(rx * math.cos(a)) - 1
            y = round(-8 + ry * math.sin(a) + wobble * math.sin(3 * a + k))
            right = math.sin(a) < 0  # the upper half flies forward, the lower back
            grid = rows if right else _mirror(rows)
            w = len(grid[0])
            layer = canvas.rows if outlined else None
            if outlined:
                layer(grid, keys, (x - w // 2 + 1, y))
            else:
                for j, row in enumerate(grid):
                    for i, ch in enumerate(row):
                        if ch != ".":
                            canvas.dot(x - w // 2 + 1 + i, y + j, keys[ch])
            if glint and k == f % count:
                canvas.dot(x, y - 1 if not outlined else y, glint)
        c.frames.append(canvas.frame(label=label, hold=HOLD, outline=outlined,
                                     box=draw.box_of(SWARM_SIZE, SWARM_ORIGIN)))


def sheets():
    s = sheet.Sheet("items_armour")
    for name, rows in HATS.items():
        hat_clip(s, name, rows)
    swarm_clip(s, "FliesMC", FLY, 6, 4, 5, 1.5)
    swarm_clip(s, "FirefliesMC", FIREFLY, 5, 4, 5, 1.0, glint="white")
    swarm_clip(s, "BeesMC", BEE, 4, 3, 4, 1.0)
    swarm_clip(s, "KnivesMC", KNIFE, 3, 3, 5, 0.0, glint="white")
    return [s]
