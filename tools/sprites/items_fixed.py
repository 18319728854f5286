"""The small items (heart, rune, quest gem, key) and the missiles that fly from weapons.

The four small items are drawn in an 8 x 8 box registered at its centre, bright against the
dark so they read from across a room: a red heart with a white glint, a grey rune stone with
a glowing blue mark, a magenta gem, a gold key. The missiles point right (the shooter
mirrors them when it faces left) and are registered at their middle: the two bows' arrows,
the arbalest's bolt, the arquebus's lead ball, the gun blade's gold slug, and the thrown rune
(the rune stone turning over with a trail of sparks, also the gun leech's and the chaos
wand's shot).
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import items_draw as draw  # noqa: E402
import sheet  # noqa: E402

SMALL_SIZE = (8, 8)
SMALL_CENTRE = (4, 4)

KEYS = draw.KEYS
# The quest gem's magenta would be outlined in near-black purple either way; the heart's in
# its own dark red.
SMALL = {
    "HeartMC": [
        "........",
        "..bb.bb.",
        "..CWbbb.",
        "..bbbbb.",
        "...bbb..",
        "....b...",
        "........",
        "........"],
    "RuneMC": [
        "........",
        "...SSs..",
        "..SsWsd.",
        "..smmmd.",
        "..ssmsd.",
        "..ssmdd.",
        "...ddd..",
        "........"],
    "QuestGemMC": [
        "........",
        "...CCc..",
        "..CWCcc.",
        "..CCcck.",
        "..ccckk.",
        "...ckk..",
        "........",
        "........"],
    "KeyMC": [
        "........",
        "........",
        ".GGg....",
        ".G.gGGG.",
        ".ggg.gg.",
        "......g.",
        "........",
        "........"],
}

# name: (rows, registration pixel); the outline is traced round them.
MISSILES = {
    "ShortBowArrowMC": ([
        "bl.....",
        "hhhhhsS",
        "bl....."], (3, 1)),
    "LongBowArrowMC": ([
        "LL........",
        "lhhhhhhhsS",
        "LL........"], (5, 1)),
    "ArbalestBoltMC": ([
        "L...dS.",
        "rhhhsSW",
        "L...dS."], (3, 1)),
    "GunBladeBulletMC": ([
        "gGGGW"], (2, 0)),
}


def small_clip(s, name, rows):
    s.add_clip(name).frames.append(
        draw.piece(rows, KEYS, SMALL_CENTRE, box=draw.box_of(SMALL_SIZE, SMALL_CENTRE)))


def bullet(s):
    """A lead ball with a short grey trail of powder smoke behind it."""
    canvas = draw.Canvas().rows([".Sd", "Ssd", "dd."], KEYS, (-1, -1))
    for x, colour in ((-3, "bone1"), (-4, "bone1"), (-6, "bone0")):
        canvas.dot(x, 0, colour)
    s.add_clip("ArquebusBulletMC").frames.append(canvas.frame())


# The rune stone seen turning: face, edge, back, edge.
RUNE_TURN = [
    ["SSs", "SWd", "mmm", "smd", "smd"],
    [".S.", ".s.", ".m.", ".s.", ".d."],
    ["SSs", "ssd", "ssd", "ssd", "sdd"],
    [".S.", ".s.", ".s.", ".s.", ".d."],
]


def thrown_rune(s):
    c = s.add_clip("ThrownRuneMC")
    for f, rows in enumerate(RUNE_TURN):
        canvas = draw.Canvas().rows(rows, KEYS, (-1, -2))
        # sparks left behind, further back on alternate frames
        canvas.dot(-4 - f % 2, -1 + f % 2, "magic1")
        canvas.dot(-6 + f % 2, 1 - f % 2, "magic0")
        c.frames.append(canvas.frame(hold=2))


def sheets():
    s = sheet.Sheet("items_fixed")
    for name, rows in SMALL.items():
        small_clip(s, name, rows)
    for name, (rows, origin) in MISSILES.items():
        s.add_clip(name).frames.append(draw.piece(rows, KEYS, origin))
    bullet(s)
    thrown_rune(s)
    return [s]
