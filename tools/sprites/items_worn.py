"""The child clips of the code-drawn equipment, and the elite's banner.

The equipment clip of a gauntlet, bow, whip, chakram, leech or of the special hats is one of
these, held by the code on the frame whose label its wearer shows ("idle" ... "smited"), so
each following clip carries the nine labels of a character clip; "idle" is also how it lies
on the floor, and a leech flies in its "lunge". Weapons are registered at the grip (the
wearer's `weapon` point), hats at the top of the head (the `armour` point, the brim one
pixel below). The chakram is a spin played from frame 1, its resting picture; the blood
armour a loop of blood running down a body from the feet up (the code sheds its particles
over the clip's height); the fez a single picture.

The elite banner hangs from its wearer's registration point, the feet: "idle" is a pole
behind the back with the flag streaming back behind the head, drawn under the body; "climb"
is the flag furled against the pole, drawn over the back while the elite climbs a ladder.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import items_draw as draw  # noqa: E402
import sheet  # noqa: E402

LABELS = ["idle", "move0", "move1", "climb0", "climb1", "lunge", "quicken", "stun", "smited"]

HELD = (-6, -6, 12, 12)
WHIP_BOX = (-6, -6, 16, 12)
AMULET_BOX = (-6, -6, 12, 16)
BODY = (-6, -16, 12, 16)
BANNER_BOX = (-10, -16, 20, 16)

KEYS = draw.KEYS


def grid_frame(rows, label=None, loose=(), box=HELD, keys=KEYS, hold=1):
    """A 12-column grid registered at its column 6, row 6, plus loose (x, y, colour) pixels in
    clip coordinates."""
    canvas = draw.Canvas().rows(rows, keys, (-6, -6))
    for x, y, colour in loose:
        canvas.dot(x, y, colour)
    return canvas.frame(label=label, hold=hold, box=box)


def follower(s, name, poses, box=HELD, keys=KEYS):
    """A clip with one frame per character label; `poses` maps a label to (rows, loose) and
    falls back to "idle"."""
    c = s.add_clip(name)
    for label in LABELS:
        rows, loose = poses.get(label, poses["idle"])
        c.frames.append(grid_frame(rows, label, loose, box, keys))


def still(rows):
    return {"idle": (rows, ())}


# ---- weapons ------------------------------------------------------------------------------

FIST = draw.boxed(5, [
    "....gSSs....",
    "....gsSsd...",
    "....gdsdd..."])
PUNCH = draw.boxed(5, [
    "....gSSsW...",
    "....gsSsdW..",
    "....gdsddW.."])


def bow(s, name, top, bottom, wood, string):
    """A bow held at its middle, its back to the string: the limbs curve back to tips `top`
    and `bottom` rows above and below the grip; the string is drawn loose. On "lunge" the
    string is drawn back to the wearer with an arrow on it."""
    keys = dict(KEYS, w=wood[0], v=wood[1])

    def limbs():
        rows = [["."] * 12 for _ in range(12)]
        for y in range(-top, bottom + 1):
            far = max(top, bottom)
            x = 6 - round(2.2 * (y / far) ** 2)
            rows[6 + y][x] = "w" if y < 0 else "v"
        return ["".join(r) for r in rows]

    rows = limbs()
    tip_x = -round(2.2 * (top / max(top, bottom)) ** 2)  # clip x of the upper tip
    rest = [(tip_x, y, string) for y in range(-top + 1, bottom)]
    drawn = []
    for t in range(1, 4):  # the string drawn back 3 pixels to the nock
        drawn.append((tip_x - t, -top + 1 + round((top - 1) * t / 3), string))
        drawn.append((tip_x - t, bottom - 1 - round((bottom - 1) * t / 3), string))
    drawn.append((tip_x - 3, 0, string))
    arrow = [(x, 0, "rock2") for x in range(tip_x - 2, 4)] + [(4, 0, "stone4"), (5, -1, "bone2")]
    follower(s, name, {"idle": (rows, rest), "lunge": (rows, drawn + arrow)}, keys=keys)


COIL = draw.boxed(6, [
    ".....hh.....",
    "....r..r....",
    "....r..r....",
    ".....rr....."])


def whip(s):
    """Coiled at the belt, swinging with the walk; lashed out in front on the lunge."""
    swing = ["." + r[:-1] for r in COIL]
    lash = draw.Canvas()
    for i in range(8):  # the thong swung out level, a little wave in it, the cracker pale
        lash.fill[(1 + i, -1 + round(0.6 * math.sin(i * 1.1)))] = "rock2" if i < 7 else "bone2"
    lash.fill[(0, 0)] = "rock1"
    c = s.add_clip("WhipMC")
    for label in LABELS:
        if label == "lunge":
            c.frames.append(lash.frame(label=label, box=WHIP_BOX))
        else:
            rows = swing if label == "move1" else COIL
            c.frames.append(grid_frame(rows, label, box=WHIP_BOX))


RING = [(-1, -2), (0, -2), (1, -2), (2, -1), (2, 0), (2, 1),
        (1, 2), (0, 2), (-1, 2), (-2, 1), (-2, 0), (-2, -1)]  # clockwise from the top


def chakram(s):
    """A steel ring lit from the top left, with two gold grips opposite each other that step
    round it a twelfth of a turn a frame."""
    c = s.add_clip("ChakramMC")
    for f in range(len(RING) // 2):
        canvas = draw.Canvas()
        for x, y in RING:
            canvas.fill[(x, y)] = "stone4" if x + y < 0 else ("stone3" if x + y == 0 else "stone2")
        for k in (f, f + len(RING) // 2):
            canvas.fill[RING[k]] = "gold2"
        c.frames.append(canvas.frame(hold=2, box=HELD))


LEECH_UP = draw.boxed(1, [
    "........O...",
    ".......bA...",
    "......bB....",
    "......Bb....",
    "......bB....",
    "......Bb...."])
LEECH_SWAY = draw.boxed(1, [
    "......O.....",
    "......Ab....",
    ".......bB...",
    ".......Bb...",
    "......bB....",
    "......Bb...."])
LEECH_STRETCH = draw.boxed(5, [
    "......bBbBA.",
    "......BbBbO."])
LEECH_LIMP = draw.boxed(5, [
    "......bB....",
    "......Bb....",
    ".......bB...",
    ".......Bb...",
    "........A...",
    "........O..."])


def leech(s, name, body, segments, mouth):
    """A fat leech held by its tail: rearing up, swaying with the walk, stretched out to bite
    (and so in flight), hanging limp when stunned."""
    keys = dict(KEYS, b=body, B=segments, A=mouth[0], O=mouth[1])
    poses = {"idle": (LEECH_UP, ()), "move0": (LEECH_SWAY, ()), "lunge": (LEECH_STRETCH, ()),
             "stun": (LEECH_LIMP, ()), "smited": (LEECH_LIMP, ())}
    follower(s, name, poses, keys=keys)


# ---- hats ---------------------------------------------------------------------------------

TIARA = draw.boxed(5, [
    ".......G....",
    "...g..GmG...",
    "...gggggg..."])
HALO = draw.boxed(2, [
    "....WGGG....",
    "...G....g...",
    "....gggg...."])
SKULL = draw.boxed(3, [
    ".....LLL....",
    "....LLLLL...",
    "....LLL.L...",
    "....lLLLL...",
    "....l.lLl..."])
CROWN = draw.boxed(4, [
    "...G..G..G..",
    "...GGGGGGG..",
    "...gbgmgbg..",
    "...ggggggg.."])
GOGGLES = draw.boxed(7, [
    "........gg..",
    "...xxxxgWmg.",
    "........gg.."])
HELMET = draw.boxed(4, [
    "....SSSs....",
    "...Sssssd...",
    "...ssssssd..",
    "...sssssss..",
    "...sssxxxd..",
    "...dd..sdd.."])
INDIFFERENCE = draw.boxed(6, [
    "......LLL...",
    "...xxLLLLL..",
    "......llll..",
    "......LLLL..",
    ".......LL..."])
CHAOS_HELM = draw.boxed(2, [
    "....c..c....",
    "....cc.cc...",
    "...ckkkkkc..",
    "...kkkkkkk..",
    "...kkkkkkk..",
    "...kkkkkkk..",
    "...kk.kCCk.."])
FEZ = draw.boxed(3, [
    "....xCbb....",
    "....xbbbb...",
    "....bbbbb...",
    "....BBBBB...",
    "....bbbbb..."])


def amulet(s):
    """The amulet of Yendor: a gold chain round the neck and a blue stone hanging at the chest,
    drawn under the body, so that the stone shows in front of the breast."""
    rows = ["." * 12 for _ in range(16)]
    rows[12] = ".........g.."
    rows[13] = "........gmg."
    rows[14] = ".........g.."
    chain = []
    for i in range(14):
        a = 2 * math.pi * i / 14
        x, y = round(1.5 + 3.5 * math.cos(a)), round(3.5 + 3 * math.sin(a))
        chain.append((x, y, "gold1" if y < 4 else "gold2"))
    chain.append((4, 7, "white"))
    canvas = draw.Canvas().rows(rows, KEYS, (-6, -6))
    for x, y, colour in chain:
        if (x, y) not in canvas.fill:
            canvas.dot(x, y, colour)
    c = s.add_clip("YendorMC")
    for label in LABELS:
        c.frames.append(canvas.frame(label=label, box=AMULET_BOX))


def blood(s):
    """Blood soaking the shoulders, running down in streaks of three lengths, drops falling
    from them to a pool at the feet; four frames of the fall."""
    c = s.add_clip("BloodMC")
    for f in range(4):
        canvas = draw.Canvas()
        for x in range(-3, 3):
            canvas.dot(x, -9, "blood1")
        for x in (-2, 0, 1):
            canvas.dot(x, -10, "blood0" if x else "blood1")
        for x, length in ((-3, 3), (0, 2), (2, 4)):
            for y in range(-8, -8 + length):
                canvas.dot(x, y, "blood0" if y < -8 + length - 1 else "blood1")
        for x, phase in ((-3, 0), (0, 3), (2, 1)):  # each streak lets a drop go
            canvas.dot(x, -4 + (phase + 2 * f) % 3, "blood1")
        for x in range(-3, 4):
            canvas.dot(x, -1, "blood1" if x in (-1, 2) else "blood0")
        c.frames.append(canvas.frame(hold=2, outline=False, box=BODY))


def banner(s):
    keys = dict(KEYS, P="rock2", p="rock1")
    flag = [
        "bbbbb.",
        "bGbbb.",
        "bbbbbb",
        "Bbbbb.",
        "B.B.B."]
    c = s.add_clip("EliteMC")
    for label, rows, at in (("idle", flag, (-9, -14)),
                            ("climb", ["bb", "bG", "bb", "Bb", "B."], (-6, -14))):
        canvas = draw.Canvas()
        for y in range(-15, -1):  # the pole behind the back, a gold knob on top
            canvas.fill[(-4, y)] = "rock2" if y < -8 else "rock1"
        canvas.fill[(-4, -15)] = "gold2"
        canvas.rows(rows, keys, at)
        c.frames.append(canvas.frame(label=label, box=BANNER_BOX))


def sheets():
    s = sheet.Sheet("items_worn")
    follower(s, "GauntletMC", {"idle": (FIST, ()), "lunge": (PUNCH, ())})
    bow(s, "ShortBowMC", 3, 3, ("rock3", "rock2"), "bone1")
    whip(s)
    chakram(s)
    bow(s, "LongBowMC", 5, 4, ("rock2", "rock1"), "bone2")
    leech(s, "LeechMC", "chaos2", "chaos1", ("blood1", "bone2"))
    leech(s, "PlatedLeechMC", "stone3", "gold1", ("blood1", "bone2"))
    follower(s, "TiaraMC", still(TIARA))
    halo_up = HALO[1:] + HALO[:1]  # bobs a pixel up with the stride and the quickening
    follower(s, "HaloMC", {"idle": (HALO, ()), "move1": (halo_up, ()), "quicken": (halo_up, ())})
    follower(s, "SkullMC", still(SKULL))
    follower(s, "CrownMC", still(CROWN))
    blood(s)
    follower(s, "GogglesMC", still(GOGGLES))
    follower(s, "HelmetMC", still(HELMET))
    follower(s, "IndifferenceMC", still(INDIFFERENCE))
    follower(s, "ChaosHelmMC", still(CHAOS_HELM))
    amulet(s)
    s.add_clip("FezMC").frames.append(grid_frame(FEZ))
    banner(s)
    return [s]
