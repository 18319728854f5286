"""Race sheets of the gorgon, umber hulk, golem, banshee, wraith, mind flayer and rakshasa.

Each race is drawn as an upper body in three poses (standing, lunging, arms raised) over
three lower bodies (standing and the two walk phases); the stun, smite and corpse frames
are worked from those so the body stays the same drawing in every frame. Hand and head
points are given per upper pose: `weapon` the front hand, `throwable` the back hand,
`armour` the crown of the head where a hat sits.
"""

import palette
import sheet

# Each race: keys, the column of the body's centre, the first row below the head, the rows
# the standing and lunging poses share, the upper poses below them (raised whole) with their
# points in whole-frame rows, and the lower bodies.
RACES = {
    # Snake-haired, green-scaled, in a bronze cuirass and a short skirt: she walks.
    "GorgonMC": {
        "keys": {"o": "moss0", "d": "moss1", "g": "moss2", "G": "moss3", "e": "blood1",
                 "y": "gold1", "Y": "gold2", "b": "gold0"},
        "centre": 4,
        "neck": 6,
        "head": [
            ".o.o.o...",
            "oGoGoGo..",
            "oGdGGgGo.",
            ".odGGGgo.",
            ".ogGGeGo.",
            "..ogGGo..",
        ],
        "stand": ([
            ".oyYYyo..",
            "ogoyYyoo.",
            "ogoyyyogo",
            ".Gobybogo",
            "..obbbo.G",
        ], {"weapon": (8, 10), "throwable": (1, 9), "armour": (4, 1)}),
        "lunge": ([
            ".oyYYyooo",
            "ogoyYyGGG",
            "ogoyyyooo",
            ".Gobybo..",
            "..obbbo..",
        ], {"weapon": (8, 7), "throwable": (1, 9), "armour": (4, 1)}),
        "raised": ([
            "oo.o.o.oo",
            "GoGoGoGoG",
            "ogdGGgGog",
            ".odGGGgo.",
            ".ogGGeGo.",
            "..ogGGo..",
            ".oyYYyo..",
            "..oyYyo..",
            "..oyyyo..",
            "..obybo..",
            "..obbbo..",
        ], {"weapon": (8, 1), "throwable": (0, 1), "armour": (4, 1)}),
        "legs": [[
            "..ogGgo..",
            "..og.go..",
            "..oo.oo..",
        ], [
            ".ogo.ogo.",
            ".og...go.",
            ".oo...oo.",
        ], [
            "..oggo...",
            "...ogo...",
            "...ooo...",
        ]],
    },
    # A hunched slab of brown chitin with a mandibled face and four small eyes, arms hanging
    # to the knees ending in great claws.
    "UmberHulkMC": {
        "keys": {"o": "rock0", "d": "rock1", "m": "rock2", "M": "rock3", "e": "gold2",
                 "w": "bone2", "c": "bone1", "k": "chaos0"},
        "centre": 5,
        "neck": 5,
        "head": [
            "...oooo....",
            "..ommmMo...",
            ".ommmeMeo..",
            ".odmmmeMeo.",
            ".oddmmmowc.",
        ],
        "stand": ([
            "oddmMMmmcw.",
            "odmmMMMmoo.",
            "odmmMmmmdo.",
            "oddmmmmdmdo",
            ".oddddddowc",
        ], {"weapon": (9, 9), "throwable": (1, 8), "armour": (4, 0)}),
        "lunge": ([
            "oddmMMmmoooo",
            "odmmMMMmmMwc",
            "odmmMmmmooow",
            "oddmmmmdo...",
            ".oddddddo...",
        ], {"weapon": (10, 6), "throwable": (1, 8), "armour": (4, 0)}),
        "raised": ([
            "wo.oooo.ow.",
            "cmoommMomc.",
            ".ommmeMeo..",
            ".odmmmeMeo.",
            ".oddmmmowc.",
            ".odmMMmmo..",
            ".dmmMMMmo..",
            ".dmmMmmmd..",
            ".oddmmmdo..",
            ".oddddddo..",
        ], {"weapon": (9, 0), "throwable": (0, 0), "armour": (4, 0)}),
        "legs": [[
            ".odmo.omdo.",
            ".odmo.omdo.",
            ".ooooooooo.",
        ], [
            "odmo...omdo",
            "odmo...omdo",
            "oooo...oooo",
        ], [
            "..odmoomdo.",
            "..odmomdo..",
            "..ooooooo..",
        ]],
    },
    # Dressed stone blocks, upright and square, with a slot of magic light for eyes and a
    # rune on the chest.
    "GolemMC": {
        "keys": {"o": "stone0", "d": "stone1", "s": "stone2", "S": "stone3", "t": "stone4",
                 "e": "magic1", "r": "magic0"},
        "centre": 5,
        "neck": 4,
        "head": [
            "...ooooo...",
            "...oStSo...",
            "...osdeo...",
            "...oooooo..",
        ],
        "stand": ([
            "ooooSStSooo",
            "oSoStSSSooS",
            "oSoSSerSoSo",
            "osoSrSSsoso",
            "oooSSSSsooo",
            "osoosssoosd",
        ], {"weapon": (9, 9), "throwable": (1, 9), "armour": (5, 0)}),
        "lunge": ([
            "ooooSStSoooo",
            "oSoStSSSStSo",
            "oSoSSerSoooo",
            "osoSrSSso...",
            "oooSSSSso...",
            "osoosssoo...",
        ], {"weapon": (11, 5), "throwable": (1, 9), "armour": (5, 0)}),
        "raised": ([
            "oo.ooooo.oo",
            "So.oStSo.oS",
            "so.osdeo.os",
            "oo.oooooooo",
            "oSoSStSSoSo",
            ".ooStSSSoo.",
            "...SSerSo..",
            "..oSrSSso..",
            "..oSSSSso..",
            "..oosssoo..",
        ], {"weapon": (9, 0), "throwable": (1, 0), "armour": (5, 0)}),
        "legs": [[
            "..osso.oso.",
            "..osso.oso.",
            "..oooo.ooo.",
        ], [
            ".osso...oso",
            ".osso...oso",
            ".oooo...ooo",
        ], [
            "...ossooso.",
            "...ossoso..",
            "...oooooo..",
        ]],
    },
    # A pale keening woman with long loose hair, her gown fraying into wisps: she floats.
    "BansheeMC": {
        "keys": {"o": "bone0", "c": "bone1", "w": "bone2", "W": "white", "h": "stone3",
                 "H": "stone4", "m": "chaos0", "e": "magic1"},
        "centre": 4,
        "neck": 6,
        "head": [
            "..ooo....",
            ".oHHHo...",
            "oHhHWWo..",
            "oHhWeWo..",
        ],
        "stand": ([
            "oHhWWmo..",
            "ohhoWmo..",
            "ohowWwo..",
            "oho.wWWo.",
            "oowcwwwco",
            ".owcwwwwo",
        ], {"weapon": (7, 8), "throwable": (2, 8), "armour": (4, 1)}),
        "lunge": ([
            "oHhWWmoo.",
            "ohhoWmowo",
            "ohowWwoWW",
            "oho.wWWoo",
            "oowcwwwo.",
            ".owcwwwo.",
        ], {"weapon": (8, 6), "throwable": (2, 8), "armour": (4, 1)}),
        "raised": ([
            "w.ooo..w.",
            "ooHHHo.o.",
            "oHhHWWoo.",
            "oHhWeWo..",
            "oHhWWmo..",
            "ohhoWmo..",
            "ohowWwo..",
            "oho.wWo..",
            "oo.cwwwo.",
            ".owcwwwo.",
        ], {"weapon": (7, 0), "throwable": (0, 0), "armour": (4, 1)}),
        "legs": [[
            ".ocwwcwo.",
            "..owcwo..",
            "..o.o.o..",
        ], [
            ".ocwcwo..",
            "..owco.o.",
            ".o..o....",
        ], [
            "..owcwwo.",
            "..ocwo.o.",
            "....o..o.",
        ]],
    },
    # A hooded shadow in a ragged cloak, two cold eyes and a bare hand of bone: it floats.
    "WraithMC": {
        "keys": {"o": "chaos0", "k": "stone0", "d": "stone1", "s": "stone2", "e": "magic1",
                 "b": "bone1", "B": "bone2"},
        "centre": 4,
        "neck": 5,
        "head": [
            "..oooo...",
            ".odssso..",
            "oddoooso.",
            "odoeoeso.",
            "odooooso.",
        ],
        "stand": ([
            "oddkkdso.",
            "odkdddsso",
            "odkddddsb",
            "odkdddsoB",
            ".odkddso.",
        ], {"weapon": (8, 7), "throwable": (2, 8), "armour": (4, 1)}),
        "lunge": ([
            "oddkkdsooo",
            "odkdddsssB",
            "odkdddsoob",
            "odkdddso..",
            ".odkddso..",
        ], {"weapon": (9, 6), "throwable": (2, 8), "armour": (4, 1)}),
        "raised": ([
            "B.oooo..B",
            "bodssso.b",
            "oddoooso.",
            "odoeoeso.",
            "odooooso.",
            "oddkkdso.",
            ".dkdddso.",
            ".dkdddso.",
            ".dkdddso.",
            ".odkddso.",
        ], {"weapon": (8, 0), "throwable": (0, 0), "armour": (4, 1)}),
        "legs": [[
            ".odkdso..",
            ".okdoso..",
            ".o.o.o...",
        ], [
            "..odkdso.",
            ".okdo.so.",
            "o..o..o..",
        ], [
            ".odkdso..",
            "..odosoo.",
            "...o..o..",
        ]],
    },
    # A violet bulb of a head whose face is a beard of tentacles, in a high-collared robe.
    "MindFlayerMC": {
        "keys": {"o": "chaos0", "p": "chaos1", "P": "chaos2", "q": "chaos3", "e": "white",
                 "r": "magic0", "R": "magic1", "k": "stone0"},
        "centre": 4,
        "neck": 6,
        "head": [
            "..ooo....",
            ".oqqPo...",
            "oqqPPPo..",
            "oPPPeqo..",
            "oPPPPPo..",
            ".oPoPoPo.",
        ],
        "stand": ([
            "oroPoPoPo",
            "orRoooRro",
            "orRRRrRro",
            "oPrRRrroP",
        ], {"weapon": (8, 9), "throwable": (0, 9), "armour": (3, 1)}),
        "lunge": ([
            "oroPoPoooo",
            "orRoooRRPP",
            "orRRRrRooo",
            "oPrRRrro..",
        ], {"weapon": (9, 7), "throwable": (0, 9), "armour": (3, 1)}),
        "raised": ([
            "P.ooo..P.",
            "oooqqPoo.",
            ".oqqPPPo.",
            ".oPPPeqo.",
            ".oPPPPPo.",
            "..oPoPoPo",
            ".oroPoPoo",
            ".orRoooRo",
            ".orRRRrRo",
            ".orRRrro.",
        ], {"weapon": (7, 0), "throwable": (0, 0), "armour": (4, 1)}),
        "legs": [[
            ".orRRrro.",
            ".orRrrro.",
            ".ooko.kko",
        ], [
            ".orRRrro.",
            "orRrooRro",
            "okko..kko",
        ], [
            ".orRRrro.",
            "..orrRro.",
            "..ookkko.",
        ]],
    },
    # A tiger-headed lord in a crimson robe with a gold sash; his hands bend backwards.
    "RakshasaMC": {
        "keys": {"o": "rock0", "r": "rust1", "R": "rust2", "k": "chaos0", "w": "bone2",
                 "e": "gold2", "c": "blood0", "C": "blood1", "y": "gold1"},
        "centre": 5,
        "neck": 6,
        "head": [
            "..o...o....",
            ".oRo.oRo...",
            ".oRRRRRRo..",
            ".oRkRRekRo.",
            ".oRRkRRwRwo",
            "..oRRRwwko.",
        ],
        "stand": ([
            "..ocCCCwo..",
            ".oCoCyyCoo.",
            ".oCoyCCoRo.",
            ".rRoCCCoRr.",
        ], {"weapon": (9, 9), "throwable": (1, 9), "armour": (5, 1)}),
        "lunge": ([
            "..ocCCCwoooo",
            ".oCoCyyCCRRr",
            ".oCoyCCoooo.",
            ".rRoCCCo....",
        ], {"weapon": (11, 7), "throwable": (1, 9), "armour": (5, 1)}),
        "raised": ([
            "r.o...o..r.",
            "RoRo.oRo.R.",
            "oRRRRRRRoo.",
            ".oRkRRekRo.",
            ".oRRkRRwRwo",
            "..oRRRwwko.",
            "..ocCCCwo..",
            "..oCCyyCo..",
            "..oCyCCCo..",
            "..oCCCCCo..",
        ], {"weapon": (9, 0), "throwable": (0, 0), "armour": (5, 1)}),
        "legs": [[
            "..oCCcCCo..",
            "..oCCcCCo..",
            "..ooo.ooo..",
        ], [
            ".oCCCcCCCo.",
            ".oCCo.oCCo.",
            ".ooo...ooo.",
        ], [
            "..oCCcCCo..",
            "...oCcCo...",
            "...ooooo...",
        ]],
    },
}




def _shift_head(rows, neck):
    """The head dropped one pixel forward on a still body: the stunned pose."""
    width = len(rows[0]) + 1
    head = [("." + r).ljust(width, ".") for r in rows[:neck]]
    return head + [r.ljust(width, ".") for r in rows[neck:]]


def _rotate_ccw(rows, points):
    """A quarter turn anticlockwise: the head goes to the left (flung back by a smite)."""
    h, w = len(rows), len(rows[0])
    out = ["".join(rows[y][w - 1 - x] for y in range(h)) for x in range(w)]
    return out, {n: (py, w - 1 - px) for n, (px, py) in points.items()}


def _rotate_cw(rows, points):
    """A quarter turn clockwise: the top goes to the right (a body lying on its back)."""
    h, w = len(rows), len(rows[0])
    out = ["".join(rows[h - 1 - y][x] for y in range(h)) for x in range(w)]
    return out, {n: (h - 1 - py, px) for n, (px, py) in points.items()}


def _trim(rows, points):
    """Drops fully clear rows and columns around the drawing, moving the points with it."""
    ys = [y for y, r in enumerate(rows) if r.strip(".")]
    xs = [x for x in range(len(rows[0])) if any(r[x] != "." for r in rows)]
    top, left = ys[0], xs[0]
    out = [r[left:xs[-1] + 1] for r in rows[top:ys[-1] + 1]]
    moved = {}
    for n, (px, py) in points.items():
        moved[n] = (min(max(px - left, 0), len(out[0]) - 1), min(max(py - top, 0), len(out) - 1))
    return out, moved


def _frame(rows, points, keys, label, centre=None, hold=4):
    rows, points = _trim(rows, points)
    pixels = [[palette.rgba("clear") if ch == "." else palette.rgba(keys[ch]) for ch in r]
              for r in rows]
    x = len(rows[0]) // 2 if centre is None else centre
    return sheet.Frame(pixels, origin=(x, len(rows)), hold=hold, label=label, points=points)


def _corpse(rows, points, neck, centre, half=2):
    """The trunk from the neck down, arms left out, turned to lie flat; it bleeds from the neck."""
    left = max(centre - half, 0)
    body = [r[left:centre + half + 1] for r in rows[neck:]]
    side = len(body[0]) - 1
    pts = {n: (min(max(px - left, 0), side), max(py - neck, 0)) for n, (px, py) in points.items()}
    pts["blood"] = (len(body[0]) // 2, 0)
    return _rotate_cw(body, pts)


def _race_frames(race):
    """Every labelled frame of one race, in label order."""
    keys, centre, neck = race["keys"], race["centre"], race["neck"]
    (stand, sp), (lunge, lp), (raised, rp) = race["stand"], race["lunge"], race["raised"]
    stand, lunge = race["head"] + stand, race["head"] + lunge
    still, step0, step1 = race["legs"]
    idle = sheet.stack_rows(stand, still)
    walk0, walk1 = sheet.stack_rows(stand, step0), sheet.stack_rows(stand, step1)
    frames = [
        _frame(idle, sp, keys, "idle", centre),
        _frame(walk0, sp, keys, "move0", centre),
        _frame(walk1, sp, keys, "move1", centre),
        _frame(sheet.stack_rows(raised, step0), rp, keys, "climb0", centre),
        _frame(sheet.stack_rows(raised, step1), rp, keys, "climb1", centre),
        _frame(sheet.stack_rows(lunge, step0), lp, keys, "lunge", centre),
        _frame(sheet.stack_rows(raised, still), rp, keys, "quicken", centre),
        _frame(_shift_head(idle, neck), {n: (x + (y < neck), y) for n, (x, y) in sp.items()},
               keys, "stun", centre),
        _frame(*_rotate_ccw(idle, sp), keys, "smited"),
        _frame(*_corpse(idle, sp, neck, centre), keys, "corpse0"),
        _frame(*_corpse(walk1, sp, neck, centre), keys, "corpse1"),
    ]
    return frames


def sheets():
    s = sheet.Sheet("races_art13c")
    for name, race in RACES.items():
        clip = s.add_clip(name)
        clip.frames.extend(_race_frames(race))
    return [s]
