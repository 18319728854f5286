"""Race sheets of the rogue, her skeleton and the goblinoids (kobold, goblin, orc, troll, gnoll).

Each race is drawn once as an upright figure facing right: a grid of fill colours without
outline (the outline is added around every pose) split into the head and body rows and a
set of leg rows. The poses are built from it: the legs swap for the walk, the upper rows
lean for the lunge, stun and smite, and the hands ('F' front, 'K' back) move on drawn arms
for climbing, striking and the quickening. The corpse is the body below the neck lying on
its back, neck to the right.

Points: `weapon` at the front hand, `throwable` at the back hand, `armour` at the top of the
head (where a hat sits); `blood` at the corpse's neck. The origin is the bottom centre of the
feet, as the character stands on its collider's bottom centre.
"""

import palette
import sheet

CANVAS = 24  # working square; every frame is cropped to its drawn pixels


class Race:
    def __init__(self, clip, outline, keys, upper, legs, neck, shoulders, arm, head_top,
                 centre, pool=("blood1", "blood0")):
        self.clip = clip
        self.outline = outline
        self.keys = dict(keys)  # grid character -> palette name ('F'/'K' hands included)
        self.upper = upper  # head and body rows
        self.legs = legs  # "stand", "a", "b": leg rows under the body
        self.neck = neck  # last head row
        self.shoulders = shoulders  # (front (x, y), back (x, y)) in grid cells
        self.arm = arm  # grid character of a drawn arm
        self.head_top = head_top  # (x, y) of the hat
        self.centre = centre  # column of the feet's centre
        self.pool = pool  # what pools under the corpse's neck: light, dark


def _rest_hand(race, ch):
    for y, row in enumerate(race.upper):
        x = row.find(ch)
        if x >= 0:
            return (x, y)
    return (race.centre, len(race.upper) // 2)  # a corpse's hands lie on its middle


def _line(a, b):
    """Cells from a (exclusive) to b (inclusive), stepping one cell at a time."""
    (x0, y0), (x1, y1) = a, b
    n = max(abs(x1 - x0), abs(y1 - y0))
    return [(x0 + round((x1 - x0) * i / n), y0 + round((y1 - y0) * i / n))
            for i in range(1, n + 1)]


class Pose:
    """One frame being drawn: grid cells on the working square, then outlined and cropped."""

    def __init__(self, race, legs, lean=None, front=None, back=None):
        self.race = race
        self.cells = {}
        rows = race.upper + race.legs[legs]
        self.base = CANVAS - 2 - len(rows)  # top row on the square, one clear row below
        self.left = CANVAS // 2 - race.centre
        self.lean = lean or (lambda y: 0)
        for y, row in enumerate(rows):
            dx = self.lean(y) if y < len(race.upper) else 0
            for x, ch in enumerate(row):
                moved = (ch == "F" and front) or (ch == "K" and back)
                if ch != "." and not moved:
                    self.cells[self.at(x + dx, y)] = ch
        self.hands = {}
        for ch, target, shoulder in (("K", back, race.shoulders[1]),
                                     ("F", front, race.shoulders[0])):
            rest = _rest_hand(race, ch)
            self.hands[ch] = self.at(rest[0] + self.lean(rest[1]), rest[1])
            if target:
                self.arm(shoulder, target, ch)

    def at(self, x, y):
        return (self.left + x, self.base + y)

    def arm(self, shoulder, hand, ch):
        s = self.at(shoulder[0] + self.lean(shoulder[1]), shoulder[1])
        h = self.at(hand[0] + self.lean(shoulder[1]), hand[1])
        for c in _line(s, h):
            self.cells.setdefault(c, self.race.arm)
        self.cells[h] = ch
        self.hands[ch] = h

    def frame(self, label, hold, extra_points=None):
        race = self.race
        fill = {c: palette.rgba(race.keys[ch]) for c, ch in self.cells.items()}
        ink = palette.rgba(race.outline)
        px = {}
        for (x, y) in fill:
            for d in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                n = (x + d[0], y + d[1])
                if n not in fill:
                    px[n] = ink
        px.update(fill)
        xs = [x for x, _ in px]
        ys = [y for _, y in px]
        x0, y0, x1, y1 = min(xs), min(ys), max(xs), max(ys)
        pixels = [[px.get((x, y), sheet.CLEAR) for x in range(x0, x1 + 1)]
                  for y in range(y0, y1 + 1)]
        top = self.at(race.head_top[0] + self.lean(race.head_top[1]), race.head_top[1])
        points = {"weapon": self.hands["F"], "throwable": self.hands["K"], "armour": top}
        points.update(extra_points or {})
        points = {k: (x - x0, y - y0) for k, (x, y) in points.items()}
        origin = (CANVAS // 2 - x0, y1 + 1 - y0)
        return sheet.Frame(pixels, origin=origin, hold=hold, label=label, points=points)


def _corpse(race, label, pooled):
    """The headless body on its back, neck to the right; `pooled` adds what spills from the neck."""
    # The trunk's middle columns only: arms and tail fold in, so the body lies long and low.
    trunk = race.upper[race.neck + 1:] + race.legs["stand"]
    body = [r[race.centre - 2:race.centre + 2] for r in trunk]
    h = len(body)
    rows = ["".join(body[h - 1 - y][x] for y in range(h)) for x in reversed(range(4))]
    rows = [r for r in rows if r.strip(".")]
    keys = dict(race.keys, **{"@": race.pool[0], "%": race.pool[1]})
    lying = Race(race.clip, race.outline, keys, rows, {"stand": []}, 0, ((0, 0), (0, 0)),
                 race.arm, (0, 0), h // 2)
    p = Pose(lying, "stand")
    ends = [y for y, r in enumerate(rows) if r[-1] != "."]
    neck = p.at(h, (ends[0] + ends[-1]) // 2)
    if pooled:
        floor = p.base + len(rows) - 1
        for i, ch in enumerate("@@%"):
            p.cells[(neck[0] + i, floor)] = ch
    return p.frame(label, 1, {"blood": neck})


def race_clip(s, race):
    c = s.add_clip(race.clip)
    fx, fy = race.shoulders[0]
    bx, by = race.shoulders[1]
    top = race.head_top[1]
    forward = lambda y: 1 if y <= race.neck + 2 else 0  # noqa: E731
    slump = lambda y: -1 if y <= race.neck else 0  # noqa: E731
    thrown = lambda y: -2 if y <= race.neck else (-1 if y <= race.neck + 2 else 0)  # noqa: E731
    poses = [
        ("idle", 8, Pose(race, "stand")),
        ("move0", 4, Pose(race, "a")),
        ("move1", 4, Pose(race, "b")),
        ("climb0", 4, Pose(race, "a", front=(fx, top - 1))),
        ("climb1", 4, Pose(race, "b", back=(bx, top - 1))),
        ("lunge", 6, Pose(race, "a", forward, front=(fx + 3, fy + 1))),
        ("quicken", 3, Pose(race, "stand", front=(fx + 1, top - 1), back=(bx - 1, top - 1))),
        ("stun", 6, Pose(race, "b", slump, front=(fx, fy + 3), back=(bx, by + 3))),
        ("smited", 4, Pose(race, "a", thrown, front=(fx + 2, fy - 2), back=(bx - 2, by - 2))),
    ]
    for label, hold, pose in poses:
        c.frames.append(pose.frame(label, hold))
    c.frames.append(_corpse(race, "corpse0", False))
    c.frames.append(_corpse(race, "corpse1", True))
    return c


# The rogue: the blue hood and grey cloak of the banner, the belt and brown boots.
ROGUE = Race(
    "RogueMC", "stone0",
    {"H": "magic0", "h": "magic1", "s": "skin2", "S": "skin1", "e": "stone0", "C": "stone2",
     "c": "stone1", "D": "stone3", "b": "rock2", "L": "rock1", "F": "skin2", "K": "skin1",
     "a": "stone2"},
    ["..HH...",
     ".HhHH..",
     "HhHHss.",
     "HHHses.",
     ".HHsSs.",
     "..HHS..",
     ".CDCCC.",
     "KcDCCCF",
     ".cbbbb.",
     ".cCCCc."],
    {"stand": [".cc.cc.",
               ".LL.LL."],
     "a": ["cc...cc",
           "LL...LL"],
     "b": ["..ccc..",
           "..LLL.."]},
    neck=5, shoulders=((4, 6), (1, 6)), arm="a", head_top=(2, 0), centre=3)

# Her skeleton: the bone skull of the banner with its dark socket, ribs and thin limbs.
SKELETON = Race(
    "SkeletonMC", "bone0",
    {"B": "bone2", "m": "bone1", "e": "stone0", "F": "bone2", "K": "bone1", "a": "bone1"},
    [".BBB..",
     "BBBBB.",
     "BBBeB.",
     "BBBBB.",
     ".mBmB.",
     "..m...",
     ".BBBB.",
     "KmBmBF",
     ".BmBm.",
     "..m...",
     ".BBBB."],
    {"stand": [".m..m.",
               ".B..B."],
     "a": ["m....m",
           "B....B"],
     "b": ["..mm..",
           "..BB.."]},
    neck=5, shoulders=((4, 6), (1, 6)), arm="a", head_top=(2, 0), centre=3,
    pool=("bone1", "bone0"))  # bone dust, not blood

# The kobold: a small rust-red lizard with a long snout, bone horns and a tail.
KOBOLD = Race(
    "KoboldMC", "rust0",
    {"r": "rust1", "R": "rust2", "g": "gold2", "b": "bone1", "F": "rust2", "K": "rust1",
     "a": "rust1"},
    ["..b.....",
     "..RRR...",
     ".RRRgRRR",
     "..rrrrr.",
     "...rr...",
     "..rRRr..",
     ".rKRRrF.",
     ".r.rrr.."],
    {"stand": ["r..r.r..",
               "r..rr.rr"],
     "a": ["r.r...r.",
           ".rr...rr"],
     "b": ["r...r...",
           "r...rr.."]},
    neck=4, shoulders=((5, 5), (2, 5)), arm="a", head_top=(3, 1), centre=4)

# The goblin: hunched, mossy skin, a long nose and a big ear swept back, in brown rags.
GOBLIN = Race(
    "GoblinMC", "moss0",
    {"M": "moss3", "m": "moss2", "e": "gold2", "n": "moss2", "d": "rock1", "D": "rock2",
     "F": "moss3", "K": "moss2", "a": "moss2"},
    ["..MMM...",
     "MmMMeM..",
     ".mMMMMM.",
     "..mMMm..",
     "...mm...",
     "..DDDD..",
     ".KDdDDF.",
     "..dDdd..",
     "..dddd.."],
    {"stand": ["..m..m..",
               "..mm.mm."],
     "a": [".m....m.",
           "mm....mm"],
     "b": ["...mm...",
           "...mmm.."]},
    neck=4, shoulders=((5, 5), (2, 5)), arm="a", head_top=(3, 0), centre=4)

# The orc: broad and upright, moss-dark skin, white tusks, an iron shoulder plate.
ORC = Race(
    "OrcMC", "moss0",
    {"M": "moss2", "m": "moss1", "t": "bone2", "e": "blood1", "i": "stone3", "I": "stone2",
     "l": "rock1", "L": "rock2", "F": "moss2", "K": "moss1", "a": "moss1"},
    ["..mmm..",
     ".mMMMM.",
     ".mMMeM.",
     ".mMMMMt",
     "..mMMt.",
     ".iiIMM.",
     "KIiMMMF",
     ".ImMMM.",
     ".LLLLL.",
     ".llll.."],
    {"stand": [".ll.ll.",
               ".mm.mm."],
     "a": ["ll...ll",
           "mm...mm"],
     "b": ["..lll..",
           "..mmm.."]},
    neck=4, shoulders=((4, 5), (1, 5)), arm="a", head_top=(3, 0), centre=3)

# The troll: tall and stooped, murky green hide, a big nose, long arms to its knees.
TROLL = Race(
    "TrollMC", "water0",
    {"W": "water1", "w": "water0", "n": "water0", "e": "gold2", "h": "rock2", "t": "bone2",
     "F": "water1", "K": "water1", "a": "water1", "d": "rock1"},
    [".hhWW....",
     "WWWWWWW..",
     "WWWWwewW.",
     "WWWWWWnWW",
     "WWWWwWtW.",
     "WwWWWWwW.",
     "WwddddwW.",
     "WwddddwW.",
     "K.dddd.F.",
     "..WWWW..."],
    {"stand": ["..WWwWW..",
               "..WW.WW..",
               ".WWW.WWW."],
     "a": [".WWw.WW..",
           "WW....WW.",
           "WW.....WW"],
     "b": ["..WWWW...",
           "...WWW...",
           "...WWWW.."]},
    neck=4, shoulders=((6, 5), (1, 5)), arm="a", head_top=(5, 1), centre=4)

# The gnoll: a hyena on two legs, ochre spotted fur, a dark muzzle and upright ears.
GNOLL = Race(
    "GnollMC", "rock0",
    {"Y": "rock3", "y": "rock2", "p": "rock1", "n": "rock0", "e": "blood1", "j": "stone1",
     "F": "rock3", "K": "rock2", "a": "rock2"},
    [".y.y....",
     "pYYY....",
     "pYYeYY..",
     "pYYYYYYn",
     ".yYYppp.",
     ".pyy....",
     "ppYYYy..",
     "KyYpYYF.",
     ".ypYYy..",
     ".jjjjj.."],
    {"stand": [".yy.yy.",
               ".pp.pp."],
     "a": ["yy...yy",
           "pp...pp"],
     "b": ["..yyy..",
           "..ppp.."]},
    neck=5, shoulders=((4, 6), (1, 6)), arm="a", head_top=(2, 1), centre=3)

RACES = [ROGUE, SKELETON, KOBOLD, GOBLIN, ORC, TROLL, GNOLL]


def sheets():
    s = sheet.Sheet("races_art13a")
    for race in RACES:
        race_clip(s, race)
    return [s]
