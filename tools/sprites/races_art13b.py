"""Race sheets: drow, cactuar, nymph, vampire, werewolf, mimic and naga.

Each race is drawn as fill grids without an outline: an upper body (arms down), the same
with arms raised (climbing, quickening) and five leg poses. The other poses are leans and
slumps of those, the corpses the headless body turned on its back, and the outline is
traced around every frame last, so a lean never leaves a gap in it. Facing right.
"""

import palette
import sheet

OUTLINE = "o"


class Race:
    def __init__(self, name, outline, keys, head, upper, pts, up, up_pts, legs, corpse_cols=None,
                 upright_corpse=False):
        self.name = name
        self.outline = outline
        self.keys = dict(keys)
        self.head = head  # rows of the head in `upper`; the first torso row is the neck
        self.upper = upper
        self.pts = pts  # weapon, throwable, armour in upper + legs
        self.up = up
        self.up_pts = up_pts
        self.legs = legs  # stand, walk0, walk1, climb0, climb1
        # Columns of the trunk that a corpse keeps (default: the neck row's), so that arms
        # and tails held out do not stand up off the lying body.
        self.corpse_cols = corpse_cols
        # A body with no length to lie along (the mimic's chest) keeps standing, legs folded.
        self.upright_corpse = upright_corpse




def _shift_rows(grid, pts, shifts):
    """Moves row y by shifts[y] pixels (negative: back) and its points with it."""
    lo = min(0, min(shifts))
    hi = max(shifts)
    width = len(grid[0]) - lo + hi
    out = []
    for y, row in enumerate(grid):
        out.append(("." * (shifts[y] - lo) + row).ljust(width, "."))
    moved = {k: (x + shifts[y] - lo, y) for k, (x, y) in pts.items()}
    return out, moved, -lo


def _lean(grid, pts, upper_rows, amount):
    """Leans the upper body: its top half by `amount`, its lower half by half of it."""
    shifts = []
    for y in range(len(grid)):
        if y < upper_rows // 2:
            shifts.append(amount)
        elif y < upper_rows:
            shifts.append(int(amount / 2))
        else:
            shifts.append(0)
    return _shift_rows(grid, pts, shifts)


def _slump(grid, pts, neck):
    """Drops the head onto the chest (the neck row goes) and tips it forward a pixel."""
    rows = grid[:neck] + grid[neck + 1 :]
    shifts = [1 if y < neck else 0 for y in range(len(rows))]
    moved = {k: (x, y if y < neck else y - 1) for k, (x, y) in pts.items()}
    return _shift_rows(rows, moved, shifts)


def _corpse(grid, pts, neck, cols):
    """The trunk below the neck turned on its back, neck to the left."""
    filled = [x for x, c in enumerate(grid[neck]) if c != "."]
    lo, hi = cols or (filled[0], filled[-1])
    body = [r[lo : hi + 1] for r in grid[neck:]]
    pts = {k: (min(max(x - lo, 0), hi - lo), y) for k, (x, y) in pts.items()}
    h, w = len(body), len(body[0])
    # Turned a quarter anticlockwise: (x, y) -> (y, w - 1 - x).
    rows = ["".join(body[y][x] for y in range(h)) for x in range(w - 1, -1, -1)]
    neck_x = (filled[0] + filled[-1]) // 2 - lo
    turned = {}
    for k, (x, y) in pts.items():
        y = max(0, y - neck)
        if k == "armour":
            x, y = neck_x, 0
        turned[k] = (y, w - 1 - x)
    turned["blood"] = (0, w - 1 - neck_x)
    # Trim empty rows so the body lies on the ground.
    while rows and set(rows[-1]) == {"."}:
        rows.pop()
    while rows and set(rows[0]) == {"."}:
        rows.pop(0)
        turned = {k: (x, y - 1) for k, (x, y) in turned.items()}
    return rows, turned


def _upright_corpse(grid, pts, neck, trunk_rows):
    """The trunk without its head or legs, standing where it fell; it bleeds from the top."""
    rows = grid[neck:trunk_rows]
    filled = [x for x, c in enumerate(rows[0]) if c != "."]
    bottom = len(rows) - 1
    out = {k: (x, min(max(y - neck, 0), bottom)) for k, (x, y) in pts.items()}
    out["blood"] = ((filled[0] + filled[-1]) // 2, 0)
    return rows, out


def _trim(grid, pts):
    """Drops empty columns at the sides and empty rows on top; returns the left cut."""
    cols = [x for x in range(len(grid[0])) if any(r[x] != "." for r in grid)]
    top = next(y for y, r in enumerate(grid) if set(r) != {"."})
    lo, hi = cols[0], cols[-1]
    rows = [r[lo : hi + 1] for r in grid[top:]]
    return rows, {k: (x - lo, y - top) for k, (x, y) in pts.items()}, lo


def _outline(grid, pts):
    """Traces the outline one pixel around the fill; gaps inside the fill darken too."""
    h, w = len(grid) + 2, len(grid[0]) + 2
    padded = ["." * w] + ["." + r + "." for r in grid] + ["." * w]
    out = []
    for y in range(h):
        row = []
        for x in range(w):
            c = padded[y][x]
            if c == ".":
                near = [
                    padded[yy][xx]
                    for xx, yy in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1))
                    if 0 <= xx < w and 0 <= yy < h
                ]
                if any(n != "." for n in near):
                    c = OUTLINE
            row.append(c)
        out.append("".join(row))
    return out, {k: (x + 1, y + 1) for k, (x, y) in pts.items()}


class _Poser:
    """Makes a race's frames: fill grids in, outlined pixel frames out."""

    def __init__(self, race):
        self.race = race
        stand = sheet.stack_rows(race.upper, race.legs["stand"])
        filled = [x for x, c in enumerate(stand[-1]) if c != "."]
        body = [x for x, c in enumerate(stand[race.head]) if c != "."]
        # The feet's middle, between the torso's and the stance's.
        self.cx = (filled[0] + filled[-1] + body[0] + body[-1] + 2) // 4

    def frame(self, label, grid, pts, dx=0, lift=0):
        grid, pts, cut = _trim(grid, pts)
        dx -= cut
        rows, pts = _outline(grid, pts)
        keys = dict(self.race.keys)
        keys[OUTLINE] = self.race.outline
        pixels = [[palette.rgba(keys[c]) if c != "." else palette.rgba("clear") for c in r] for r in rows]
        origin = (self.cx + 1 + dx, len(rows) + lift)
        return sheet.Frame(pixels, origin=origin, hold=1, label=label, points=pts)

    def frames(self):
        r = self.race
        upper_rows = len(r.upper)

        def body(leg):
            return sheet.stack_rows(r.upper, r.legs[leg]), dict(r.pts)

        def raised(leg):
            extra = len(r.up) - len(r.upper)
            return sheet.stack_rows(r.up, r.legs[leg]), dict(r.up_pts), extra

        out = []
        g, p = body("stand")
        out.append(self.frame("idle", g, p))
        for label, leg in (("move0", "walk0"), ("move1", "walk1")):
            g, p = body(leg)
            out.append(self.frame(label, g, p))
        for label, leg in (("climb0", "climb0"), ("climb1", "climb1")):
            g, p, _ = raised(leg)
            out.append(self.frame(label, g, p))
        g, p = body("walk0")
        g, p, dx = _lean(g, p, upper_rows, 2)
        out.append(self.frame("lunge", g, p, dx))
        g, p, _ = raised("stand")
        out.append(self.frame("quicken", g, p, 0, 1))
        g, p = body("stand")
        g, p, dx = _slump(g, p, r.head)
        out.append(self.frame("stun", g, p, dx))
        g, p = body("walk1")
        g, p, dx = _lean(g, p, upper_rows, -2)
        out.append(self.frame("smited", g, p, dx, 2))
        for label, leg in (("corpse0", "stand"), ("corpse1", "walk1")):
            g, p = body(leg)
            if r.upright_corpse:
                g, p = _upright_corpse(g, p, r.head, upper_rows)
            else:
                g, p = _corpse(g, p, r.head, r.corpse_cols)
            rows, _ = _outline(g, p)
            f = self.frame(label, g, p)
            f.origin = (len(rows[0]) // 2, len(rows))
            out.append(f)
        return out


DROW = Race(
    "DrowMC",
    "stone0",
    {"W": "bone2", "w": "bone1", "D": "stone3", "d": "stone2", "e": "blood1",
     "C": "chaos2", "c": "chaos1", "k": "chaos3", "b": "stone2"},
    5,
    ["..WWW.",
     ".WWWWD",
     "DWwDeD",
     ".wwDDD",
     ".w.dDd",
     ".cCkC.",
     "cCCCCd",
     "cCCCCd",
     "d.CCC.",
     ],
    {"weapon": (5, 7), "throwable": (0, 8), "armour": (3, 0)},
    ["d....d",
     "C....d",
     "C.WWWd",
     "CWWWWD",
     "DWwDeD",
     ".wwDDD",
     ".w.dDd",
     ".cCkC.",
     ".CCCC.",
     ".CCCC.",
     "..CCC.",
     ],
    {"weapon": (5, 0), "throwable": (0, 0), "armour": (3, 2)},
    {"stand": [".cCCc.", ".b..b.", ".b..b.", ".bb.bb"],
     "walk0": [".cCCc.", "bb..b.", "b....b", "bb...bb"],
     "walk1": [".cCCc.", "..bb..", "..bb..", "..bbb."],
     "climb0": [".cCCc.", ".b.bb.", ".b..b.", ".b...."],
     "climb1": [".cCCc.", ".bb.b.", ".b..b.", "....b."]},
)

CACTUAR = Race(
    "CactuarMC",
    "moss0",
    {"G": "water1", "g": "moss2", "L": "moss3", "F": "blood1", "Y": "gold2"},
    5,
    ["..FY...",
     ".LLGG..",
     ".LoGo.G",
     ".LGGG.G",
     ".LGoG.G",
     "GLGGGGG",
     "GLGGGg.",
     "GLGGGg.",
     "G.GGGg.",
     ".gGGg..",
     ],
    {"weapon": (6, 2), "throwable": (0, 8), "armour": (2, 1)},
    ["G.FY..G",
     "GLLGG.G",
     "GLoGoGG",
     ".LGGG..",
     ".LGoG..",
     ".LGGGg.",
     ".LGGGg.",
     ".LGGGg.",
     ".GGGGg.",
     ".gGGg..",
     ],
    {"weapon": (6, 0), "throwable": (0, 0), "armour": (3, 1)},
    {"stand": ["..g.g..", ".gg.gg."],
     "walk0": [".g...g.", "gg...gg"],
     "walk1": ["...gg..", "..ggg.."],
     "climb0": ["..g.g..", "..g...."],
     "climb1": ["..g.g..", "....g.."]},
    corpse_cols=(1, 5),
)

NYMPH = Race(
    "NymphMC",
    "skin0",
    {"Y": "gold2", "y": "gold1", "s": "skin2", "S": "skin1", "M": "moss3", "m": "moss2",
     "F": "blood1"},
    5,
    [".YYYF.",
     "YYYsss",
     "YyYsos",
     "YyySSs",
     "Yy..s.",
     "Yy.MMs",
     "y.MMms",
     "y.MMms",
     "..MMm.",
     ],
    {"weapon": (5, 7), "throwable": (2, 7), "armour": (3, 0)},
    ["......s",
     ".....s.",
     ".YYYFs.",
     "YYYsss.",
     "YyYsos.",
     "YyySSs.",
     "Yy..s..",
     "Yy.MMs.",
     "y.MMms.",
     "y.MMm..",
     "..MMm..",
     ],
    {"weapon": (6, 0), "throwable": (3, 8), "armour": (3, 2)},
    {"stand": ["..MmM.", ".MmMmM", "..S.S.", "..S.SS"],
     "walk0": ["..MmM.", ".MmMmM", ".S...S", "SS...SS"],
     "walk1": ["..MmM.", ".MmMmM", "...S..", "...SS."],
     "climb0": ["..MmM.", ".MmMmM", "..S.S.", "..S..."],
     "climb1": ["..MmM.", ".MmMmM", "..S.S.", "....S."]},
)

VAMPIRE = Race(
    "VampireMC",
    "chaos0",
    {"H": "stone1", "P": "bone2", "p": "bone1", "R": "blood1", "r": "blood0", "K": "chaos1",
     "k": "chaos2", "W": "white"},
    5,
    [".HHHH.",
     "HHHHHP",
     "kHHPRP",
     "kHPPPp",
     "kk.pW.",
     "kRkKKk",
     "kRKKKP",
     "kRKKKk",
     "kRKKKk",
     ],
    {"weapon": (5, 6), "throwable": (1, 7), "armour": (2, 0)},
    ["P....P",
     "k....k",
     "k.HHHk",
     "kHHHHP",
     "kHHPRP",
     "kHPPPp",
     "kk.pW.",
     "kRkKKk",
     "RRKKKk",
     "RRKKKk",
     "RRKKKk",
     ],
    {"weapon": (5, 0), "throwable": (0, 0), "armour": (2, 2)},
    {"stand": ["kRKKKkk", "RRKKKKk", "r...r.."],
     "walk0": ["RRKKKkk", "RRKKKKK", "r....r."],
     "walk1": ["kRKKKk.", "kRKKKk.", "..rr..."],
     "climb0": ["kRKKKk.", "kRKKKk.", "..r.r.."],
     "climb1": ["kRKKKk.", "kRKKKk.", "...r..."]},
)

WEREWOLF = Race(
    "WerewolfMC",
    "rock0",
    {"M": "rock2", "m": "rock1", "L": "rock3", "Y": "gold2", "W": "bone2", "N": "stone0"},
    5,
    ["......M.M..",
     ".....MMMM...",
     ".....LMYMMM.",
     ".....MMMMMN.",
     "...mLMMmWW..",
     "..mLLMMMm...",
     "..mLMMMMMm..",
     "..mLMMMMmm..",
     "..m.MMMMm.m.",
     "..W.mMMm..W.",
     ],
    {"weapon": (10, 9), "throwable": (2, 9), "armour": (7, 0)},
    ["........W..",
     "......M.mM.",
     ".....MMMMm.",
     ".....LMYMMM.",
     ".....MMMMMN.",
     "...mLMMmWW..",
     "..mLLMMMm...",
     ".mmLMMMMm...",
     "..mLMMMM....",
     "...MMMMm....",
     "...mMMm.....",
     ],
    {"weapon": (8, 0), "throwable": (5, 8), "armour": (7, 1)},
    {"stand": ["...mm.mm..", "...m...m..", "..mm..mm.."],
     "walk0": ["..mm...mm.", "..m.....m.", ".mm.....mm"],
     "walk1": ["....mmm...", "....m.m...", "...mm.mm.."],
     "climb0": ["...mm.mm..", "...m..m...", "...m......"],
     "climb1": ["...mm.mm..", "....m..m..", ".......m.."]},
)

# The mimic is a chest on short legs whose lid is its head: shut it could pass for loot,
# open it shows its teeth and tongue.
MIMIC = Race(
    "MimicMC",
    "rock0",
    {"B": "rock3", "b": "rock2", "d": "rock1", "G": "gold2", "g": "gold1", "W": "bone2",
     "R": "blood1", "r": "blood0"},
    3,
    [".bBBBBb.",
     "bBbBbBbg",
     "GGGGGGGG",
     "ddWdddWd",
     "bbbGgbbb",
     "bdbggbdb",
     "bbbbbbbb",
     ],
    {"weapon": (7, 5), "throwable": (0, 5), "armour": (3, 0)},
    ["..bBBBBb.",
     ".bBbBbBbg",
     "GGGGGGGG.",
     "WrWrWrWrW",
     "rRRRRRRRR",
     "WdWdWdWdW",
     "bbbGgbbb.",
     "bdbggbdbb",
     "bbbbbbbb.",
     ],
    {"weapon": (8, 4), "throwable": (0, 4), "armour": (4, 0)},
    {"stand": [".d....d.", ".dd...dd"],
     "walk0": ["d......d", "dd.....dd"],
     "walk1": ["..d..d..", "..dd.dd."],
     "climb0": [".d...d..", ".d......"],
     "climb1": [".d...d..", ".....d.."]},
    upright_corpse=True,
)

# The naga rears from a coiled tail: a man's torso on a snake's body that lies back along
# the floor.
NAGA = Race(
    "NagaMC",
    "water0",
    {"S": "skin2", "s": "skin1", "H": "rock1", "G": "water1", "g": "moss2", "L": "moss3",
     "Y": "gold2", "e": "stone0"},
    4,
    ["....HHH.",
     "...HHSSS",
     "...HSeSS",
     "...HSSs.",
     "...sSSs.",
     "..sSSSSs",
     "..s.SSSs",
     "..S.GGGS",
     "....GLG.",
     ],
    {"weapon": (7, 7), "throwable": (2, 7), "armour": (5, 0)},
    ["..s....s",
     "..s....s",
     "..s.HHHs",
     "..sHHSSS",
     "...HSeSS",
     "...HSSs.",
     "...sSSs.",
     "...SSSS.",
     "...SSSS.",
     "....GGG.",
     "....GLG.",
     ],
    {"weapon": (7, 0), "throwable": (2, 0), "armour": (5, 2)},
    {"stand": ["....GLG.", "G..GGLGg", "gGGGGGgg"],
     "walk0": ["....GLG.", "...GGLG.", "GGgGGGgg"],
     "walk1": ["....GLG.", "gG.GGLGg", ".gGGGGg."],
     "climb0": ["....GLG.", "....GLG.", "....gG.."],
     "climb1": ["....GLG.", "....GLG.", ".....Gg."]},
)

RACES = [DROW, CACTUAR, NYMPH, VAMPIRE, WEREWOLF, MIMIC, NAGA]


def sheets():
    s = sheet.Sheet("races_art13b")
    for race in RACES:
        s.add_clip(race.name).frames.extend(_Poser(race).frames())
    return [s]
