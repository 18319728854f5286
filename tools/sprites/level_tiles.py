"""Level tiles: ladders, the nine ledge shapes, sewer pipes, stairs and the decor of the
background layer, 16 pixels a tile.

  LadderB, LadderTopB     wooden ladder, and its top standing out above a ladder ledge
  LedgeMC1..LedgeMC9      one-way wooden ledges, by what lies left and right of them
  PipeB1..PipeB13         rusty pipes of the sewer backdrop (dark: they sit behind)
  StairsUpMC/StairsDownMC stone archways with steps up into light / down into the dark
  OverworldStairsMC       the overworld's hatch in the turf, steps down into the dark; its
                          "destroy" frame is the hatch broken into named pieces where they stand
  PillarDecorMC (6), ChainDecorMC (3), RecessDecorMC      dungeons
  OutletDecorMC, DrainDecorMC                              sewers
  StalagmiteDecorMC (8), CrackDecorMC (3)                  caves
  SkullDecorMC                                             every zone
  GrowthDecorMC (12)                                       chaos
"""

import palette
import sheet

C = palette.rgba
T = 16


def grid(rows, key):
    """Text rows to RGBA rows; '.' is transparent."""
    out = []
    for r in rows:
        out.append([C("clear") if ch == "." else C(key[ch]) for ch in r])
    return out


def blank(w=T, h=T):
    return [[C("clear")] * w for _ in range(h)]


def put(px, x, y, name):
    if 0 <= y < len(px) and 0 <= x < len(px[0]):
        px[y][x] = C(name)


def rect(px, x, y, w, h, name):
    for j in range(y, y + h):
        for i in range(x, x + w):
            put(px, i, j, name)


# ---- ladders ---------------------------------------------------------------------------

WOOD = {"o": "rock0", "d": "rock1", "m": "rock2", "l": "rock3"}

LADDER = [
    ".olmo.....olmo..",
    ".olmo.....olmo..",
    ".olmooooooolmo..",
    ".olllllllllllo..",
    ".olmddddddddmo..",
    ".olmo.....olmo..",
    ".olmo.....olmo..",
    ".olmooooooolmo..",
    ".olllllllllllo..",
    ".olmddddddddmo..",
    ".olmo.....olmo..",
    ".olmo.....olmo..",
    ".olmooooooolmo..",
    ".olllllllllllo..",
    ".olmddddddddmo..",
    ".olmo.....olmo..",
]

LADDER_TOP = [
    "................",
    "................",
    "................",
    "................",
    "................",
    "................",
    "..oo......oo....",
    ".olmo....olmo...",
    ".olmo.....olmo..",
    ".olmooooooolmo..",
    ".olllllllllllo..",
    ".olmddddddddmo..",
    ".olmo.....olmo..",
    ".olmo.....olmo..",
    ".olmo.....olmo..",
    ".olmo.....olmo..",
]
LADDER_TOP[7] = ".olmo.....olmo.."


# ---- ledges ----------------------------------------------------------------------------

def ledge(left, right):
    """A plank across the top of the tile. left/right: 'open' (the plank ends, with a
    rounded cut), 'ledge' (it runs on) or 'wall' (an iron bracket holds it to the rock)."""
    px = blank()
    x0 = 1 if left == "open" else 0
    x1 = 14 if right == "open" else 15
    for x in range(x0, x1 + 1):
        put(px, x, 0, "rock0")
        put(px, x, 1, "rock3")
        put(px, x, 2, "rock2")
        put(px, x, 3, "rock2")
        put(px, x, 4, "rock1")
        put(px, x, 5, "rock0")
    # board seams and a nail head on each board
    for sx in (5, 11):
        if x0 < sx < x1:
            for y in range(1, 5):
                put(px, sx, y, "rock1")
            put(px, sx + 1, 1, "rock2")
    for nx in (2, 8, 13):
        if x0 < nx < x1:
            put(px, nx, 2, "stone3")
    if left == "open":
        put(px, 1, 0, "clear")
        put(px, 0, 2, "rock0")
        put(px, 0, 3, "rock0")
        put(px, 0, 4, "rock0")
        put(px, 1, 1, "rock0")
        put(px, 1, 5, "clear")
        put(px, 2, 5, "rock0")
    if right == "open":
        put(px, 14, 0, "clear")
        put(px, 15, 2, "rock0")
        put(px, 15, 3, "rock0")
        put(px, 15, 4, "rock0")
        put(px, 14, 1, "rock0")
        put(px, 14, 5, "clear")
        put(px, 13, 5, "rock0")
    # iron brackets against rock: a strut from the wall up under the plank
    if left == "wall":
        for i in range(5):
            put(px, i, 6 + i, "stone0")
            put(px, i + 1, 6 + i, "stone3" if i < 2 else "stone2")
        put(px, 0, 6, "stone2")
        put(px, 0, 7, "stone1")
    if right == "wall":
        for i in range(5):
            put(px, 15 - i, 6 + i, "stone0")
            put(px, 14 - i, 6 + i, "stone2")
        put(px, 15, 6, "stone2")
        put(px, 15, 7, "stone1")
    # a floating plank shows a hanging rope at each end
    if left == "open" and right == "open":
        pass
    return px


# clip -> (left neighbour, right neighbour)
LEDGES = {
    "LedgeMC9": ("open", "open"),
    "LedgeMC4": ("wall", "wall"),
    "LedgeMC1": ("ledge", "ledge"),
    "LedgeMC6": ("wall", "ledge"),
    "LedgeMC8": ("ledge", "wall"),
    "LedgeMC2": ("open", "ledge"),
    "LedgeMC3": ("ledge", "open"),
    "LedgeMC5": ("wall", "open"),
    "LedgeMC7": ("open", "wall"),
}


# ---- pipes -----------------------------------------------------------------------------

UP, RIGHT, DOWN, LEFT = 1, 2, 4, 8

# picture -> (directions joined, has a joint flange)
PIPES = [
    ("PipeB1", RIGHT | DOWN, False),
    ("PipeB2", LEFT | RIGHT, False),
    ("PipeB3", UP | RIGHT | DOWN | LEFT, False),
    ("PipeB4", LEFT | DOWN | RIGHT, False),
    ("PipeB5", UP | RIGHT | DOWN, False),
    ("PipeB6", LEFT | RIGHT, True),
    ("PipeB7", LEFT | UP, False),
    ("PipeB8", UP | DOWN, False),
    ("PipeB9", LEFT | UP | DOWN, False),
    ("PipeB10", UP | DOWN, True),
    ("PipeB11", RIGHT | UP | LEFT, False),
    ("PipeB12", LEFT | DOWN, False),
    ("PipeB13", UP | RIGHT, False),
]

LO, HI = 5, 10  # the pipe body spans these rows / columns


def pipe(dirs, flange):
    px = blank()
    # body of each arm, then the hub
    arms = []
    if dirs & UP:
        arms.append((LO, 0, HI - LO + 1, HI + 1))
    if dirs & DOWN:
        arms.append((LO, LO, HI - LO + 1, T - LO))
    if dirs & LEFT:
        arms.append((0, LO, HI + 1, HI - LO + 1))
    if dirs & RIGHT:
        arms.append((LO, LO, T - LO, HI - LO + 1))
    for (x, y, w, h) in arms:
        rect(px, x, y, w, h, "rust1")
    # outlines on the outer faces of each arm, highlights on the lit (upper, left) side
    for y in range(T):
        for x in range(T):
            if px[y][x] == C("clear"):
                continue
            inside_v = LO <= x <= HI
            inside_h = LO <= y <= HI
            edge = False
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                nx, ny = x + dx, y + dy
                if 0 <= nx < T and 0 <= ny < T and px[ny][nx] == C("clear"):
                    edge = True
            if edge:
                px[y][x] = C("rust0")
            elif (inside_v and x == LO + 1 and not inside_h) or (inside_h and y == LO + 1):
                px[y][x] = C("rust2")
    # hub ring where three or four arms meet; round elbow on corners
    n = bin(dirs).count("1")
    if n >= 3:
        rect(px, LO - 1, LO - 1, 8, 1, "rust0")
        rect(px, LO - 1, HI + 1, 8, 1, "rust0")
        rect(px, LO - 1, LO - 1, 1, 8, "rust0")
        rect(px, HI + 1, LO - 1, 1, 8, "rust0")
        rect(px, LO, LO, 6, 6, "rust1")
        rect(px, LO + 1, LO + 1, 4, 1, "rust2")
        for bx, by in ((LO, LO), (HI, LO), (LO, HI), (HI, HI)):
            put(px, bx, by, "stone2")
    elif n == 2 and dirs not in (UP | DOWN, LEFT | RIGHT):
        # knock off the outer corner of the bend
        cx = HI if not (dirs & RIGHT) else LO
        cy = HI if not (dirs & DOWN) else LO
        put(px, cx, cy, "clear")
        put(px, cx + (-1 if cx == HI else 1), cy, "rust0")
        put(px, cx, cy + (-1 if cy == HI else 1), "rust0")
    if flange:
        if dirs == UP | DOWN:
            rect(px, LO - 1, 6, 8, 3, "rust0")
            rect(px, LO, 7, 6, 1, "rust2")
            put(px, LO - 1, 7, "stone2")
            put(px, HI + 1, 7, "stone2")
        else:
            rect(px, 6, LO - 1, 3, 8, "rust0")
            rect(px, 7, LO, 1, 6, "rust2")
            put(px, 7, LO - 1, "stone2")
            put(px, 7, HI + 1, "stone2")
    return px


# ---- stairs ----------------------------------------------------------------------------

STONE = {"o": "stone0", "d": "stone1", "m": "stone2", "l": "stone3", "w": "stone4",
         "k": "chaos0", "g": "gold1", "y": "gold2"}

STAIRS_UP = [
    "oooooooooooooooo",
    "odmmmmmmmmmmmmdo",
    "odmooooooooomldo",
    "odmoyyyyyyyyomdo",
    "odoyyyyyyyyyyodo",
    "odoyyyyyyyywwodo",
    "odoyyyyyyyywlodo",
    "odoyyyyyyyywlodo",
    "odoyyyyyywwllodo",
    "odoyyyyyywlmmodo",
    "odoyyyywwllmmodo",
    "odoyyyywlmmddodo",
    "odoyywwllmmddodo",
    "odoyywlmmddooodo",
    "odowwllmmddooodo",
    "oooooooooooooooo",
]

STAIRS_DOWN = [
    "oooooooooooooooo",
    "odmmmmmmmmmmmmdo",
    "odmooooooooomldo",
    "odmokkkkkkkkomdo",
    "odokkkkkkkkkkodo",
    "odowwkkkkkkkkodo",
    "odollwwkkkkkkodo",
    "odommllwwkkkkodo",
    "odommllllwwkkodo",
    "ododdmmmmllwwodo",
    "ododdmmmmmmllodo",
    "odooodddddmmmodo",
    "odooooooodddmodo",
    "odoooooooooodddo",
    "odoooooooooooodo",
    "oooooooooooooooo",
]

# The overworld's way down: a hatch of rough stone in the turf, steps into the dark.
OVERWORLD_STAIRS = [
    "................",
    "................",
    "................",
    "................",
    "..ggg......ggg..",
    ".gGGGgg..ggGGGg.",
    "gGooooooooooooGg",
    "godmmmmmmmmmmdog",
    "godokkkkkkkkodo.",
    ".doowwkkkkkkodo.",
    ".doollwwkkkkodo.",
    ".doommllwwkkodo.",
    ".doodddmmllwodo.",
    ".doooooddmmlodo.",
    ".dooooooooddodo.",
    ".oooooooooooooo.",
]
OVERWORLD_KEY = dict(STONE, g="moss1", G="moss3")
# The hatch as it breaks: named pieces where they stand, each a block of the hatch (the dark
# hole under it is no piece: it opens as they lift away). (name, left, top, right, bottom).
OVERWORLD_STAIRS_PIECES = [
    ("turfLeft", 0, 4, 7, 7),
    ("turfRight", 8, 4, 15, 7),
    ("postLeft", 0, 8, 3, 14),
    ("postRight", 12, 8, 15, 14),
    ("stepsUpper", 4, 8, 11, 11),
    ("stepsLower", 4, 12, 11, 14),
    ("sill", 0, 15, 15, 15),
]


def overworld_stairs_destroy():
    """The destroy frame: the hatch without its hole, and the pieces cropped to what they hold."""
    rows = [r.replace("k", ".") for r in OVERWORLD_STAIRS]
    whole = grid(rows, OVERWORLD_KEY)
    parts = []
    for name, x0, y0, x1, y1 in OVERWORLD_STAIRS_PIECES:
        cells = [(x, y) for y in range(y0, y1 + 1) for x in range(x0, x1 + 1) if rows[y][x] != "."]
        left, top = min(x for x, _ in cells), min(y for _, y in cells)
        right, bottom = max(x for x, _ in cells), max(y for _, y in cells)
        piece = [[whole[y][x] if (x0 <= x <= x1 and y0 <= y <= y1) else C("clear")
                  for x in range(left, right + 1)] for y in range(top, bottom + 1)]
        parts.append((name, (left, top), piece))
    return whole, parts


# ---- decor -----------------------------------------------------------------------------

def pillar(kind):
    """A round stone column: bottom (base), two middles, top (capital), and two
    one-tile stumps."""
    px = blank()
    shaft = ["stone0", "stone3", "stone4", "stone3", "stone2", "stone2", "stone1", "stone0"]

    def shaft_rows(y0, y1):
        for y in range(y0, y1):
            for i, c in enumerate(shaft):
                put(px, 4 + i, y, c)

    if kind == "bottom":
        shaft_rows(0, 12)
        rect(px, 2, 12, 12, 1, "stone0")
        rect(px, 3, 13, 10, 1, "stone3")
        rect(px, 2, 14, 12, 1, "stone2")
        rect(px, 1, 15, 14, 1, "stone1")
        put(px, 2, 13, "stone0")
        put(px, 13, 13, "stone0")
    elif kind == "mid1":
        shaft_rows(0, 16)
    elif kind == "mid2":
        shaft_rows(0, 16)
        for y in (5, 6, 11):
            put(px, 9, y, "stone1")
        put(px, 8, 7, "stone1")
        put(px, 10, 12, "stone1")
    elif kind == "top":
        rect(px, 1, 0, 14, 1, "stone1")
        rect(px, 2, 1, 12, 1, "stone3")
        rect(px, 2, 2, 12, 1, "stone2")
        rect(px, 3, 3, 10, 1, "stone0")
        shaft_rows(4, 16)
    else:
        # a broken stump standing on the floor, or a fallen drum
        top = 6 if kind == "single1" else 10
        shaft_rows(top, 13)
        for i in range(8):
            put(px, 4 + i, top - (1 if i in (2, 3, 6) else 0), "stone0")
        rect(px, 2, 13, 12, 1, "stone0")
        rect(px, 3, 14, 10, 1, "stone3")
        rect(px, 2, 15, 12, 1, "stone1")
    return px


def chain(kind):
    px = blank()
    y0 = 0
    y1 = 16
    if kind == "top":
        rect(px, 5, 0, 6, 2, "stone1")
        rect(px, 6, 0, 4, 1, "stone3")
        put(px, 7, 2, "stone0")
        put(px, 8, 2, "stone0")
        y0 = 3
    if kind == "bottom":
        y1 = 9
    for y in range(y0, y1, 4):
        # links alternate face-on and edge-on
        if (y // 4) % 2 == 0:
            for dy, row in enumerate(["o..o", "l..o", "o..o", ".oo."][: max(0, min(4, y1 - y))]):
                for dx, ch in enumerate(row):
                    if ch != ".":
                        put(px, 6 + dx, y + dy, {"o": "stone0", "l": "stone3"}[ch])
            put(px, 6, y, "stone2")
            put(px, 7, y, "stone0")
            put(px, 8, y, "stone0")
            put(px, 9, y, "stone1")
        else:
            for dy in range(min(4, y1 - y)):
                put(px, 7, y + dy, "stone3" if dy < 2 else "stone1")
                put(px, 8, y + dy, "stone0")
    if kind == "bottom":
        # a shackle hangs at the end
        rows = [".oooooo.", "ol....do", "od....do", ".oddddo."]
        for dy, row in enumerate(rows):
            for dx, ch in enumerate(row):
                if ch != ".":
                    put(px, 4 + dx, 9 + dy, {"o": "stone0", "l": "stone3", "d": "stone1"}[ch])
    return px


RECESS = grid([
    "................",
    "................",
    ".....oooooo.....",
    "...oodddddddo...",
    "..odkkkkkkkkdo..",
    "..odkkkkkkkkdo..",
    ".odkkkkkkkkkkdo.",
    ".odkkkkkkkkkkdo.",
    ".odkkkkkkkkkkdo.",
    ".odkkkkkkkkkkdo.",
    ".odkkkkkkkkkkdo.",
    ".odkkkkkkkkkkdo.",
    ".odkkkkkkkkkkdo.",
    ".oomlllllllllmo.",
    ".ooooooooooooooo",
    "................",
], {"o": "stone0", "d": "stone1", "k": "chaos0", "m": "stone2", "l": "stone3"})

OUTLET = grid([
    "....oooooooo....",
    "....odlllldo....",
    "...oodmmmmdoo...",
    "...orrrrrrrro...",
    "...oRRRRRRRRo...",
    "...orrrrrrrro...",
    "....okkkkkko....",
    ".....okkkko.....",
    "......owwo......",
    ".......wo.......",
    ".......w........",
    "................",
    ".......w........",
    ".......W........",
    "................",
    "................",
], {"o": "rust0", "d": "stone1", "l": "stone3", "m": "stone2", "r": "rust1", "R": "rust2",
    "k": "moss0", "w": "water1", "W": "water0"})

DRAIN = grid([
    "................",
    "................",
    "................",
    "................",
    "................",
    "................",
    "................",
    "................",
    "................",
    "................",
    "................",
    "...oooooooooo...",
    "..orlrlrlrlrlo..",
    "..okokokokokoo..",
    "..orkrkrkrkrko..",
    "..oooooooooooo..",
], {"o": "rust0", "r": "rust1", "l": "rust2", "k": "moss0"})

SKULL = grid([
    "................",
    "................",
    "................",
    "................",
    "................",
    "................",
    "................",
    "................",
    ".....oooooo.....",
    "....owwwwwlo....",
    "...owwwwwwllo...",
    "...owooowoolo...",
    "...owoookoolo...",
    "....owwlwwlo....",
    "....olololoo....",
    ".....oooooo.....",
], {"o": "bone0", "w": "bone2", "l": "bone1", "k": "rock0"})


def spike(px, x, base, height, width, up, ramp):
    """A tapering spike of rock (or growth) from a floor (up) or a ceiling."""
    dark, mid, light, outline = ramp
    for i in range(height):
        half = max(0, (width * 3 * (height - i)) // (4 * height))
        y = base - i if up else base + i
        for dx in range(-half, half + 1):
            c = mid
            if dx == -half or dx == half:
                c = outline
            elif dx == -half + 1:
                c = light
            elif dx > 0:
                c = dark
            put(px, x + dx, y, c)


ROCK_RAMP = ("rock1", "rock2", "rock3", "rock0")


def stalagmite(n, up):
    px = blank()
    shapes = {
        1: [(7, 13, 6)],
        2: [(5, 9, 6), (11, 5, 4)],
        3: [(4, 6, 4), (8, 15, 7), (12, 8, 4)],
        4: [(10, 11, 6), (4, 4, 2)],
    }
    base = 15 if up else 0
    for (x, h, w) in shapes[n]:
        spike(px, x, base, h, w, up, ROCK_RAMP)
    return px


def crack(n):
    px = blank()
    paths = {
        1: [(3, 2), (4, 3), (4, 4), (5, 5), (6, 6), (6, 7), (7, 8), (9, 8), (10, 9), (10, 10),
            (11, 11), (5, 6), (4, 7)],
        2: [(12, 1), (11, 2), (11, 3), (10, 4), (9, 5), (9, 6), (8, 7), (7, 8), (7, 9), (6, 10),
            (10, 6), (11, 7), (12, 7), (6, 11), (5, 12)],
        3: [(2, 12), (3, 11), (4, 11), (5, 10), (6, 10), (7, 9), (8, 9), (9, 8), (10, 8),
            (11, 7), (12, 7), (13, 6), (8, 10), (8, 11)],
    }
    for (x, y) in paths[n]:
        put(px, x, y, "rock0")
        if px[y + 1][x] == C("clear"):
            put(px, x, y + 1, "rock3")
    return px


def growth(n):
    """Chaos growths: 1-6 rise from a floor, 7-12 hang from a ceiling."""
    px = blank()
    up = n <= 6
    k = (n - 1) % 6
    ramp = ("chaos1", "chaos2", "chaos3", "chaos0")
    base = 15 if up else 0
    shapes = [
        [(7, 10, 5)],
        [(5, 7, 4), (10, 12, 5)],
        [(4, 5, 3), (8, 9, 4), (12, 6, 3)],
        [(8, 14, 7)],
        [(6, 8, 6), (11, 4, 2)],
        [(3, 11, 4), (9, 6, 4), (13, 8, 3)],
    ][k]
    for (x, h, w) in shapes:
        spike(px, x, base, h, w, up, ramp)
        # a glowing bulb at each tip
        tip = base - h + 1 if up else base + h - 1
        put(px, x, tip, "blood1")
        put(px, x, tip + (1 if up else -1), "chaos3")
    return px


def sheets():
    s = sheet.Sheet("level_tiles")
    s.add_bitmap("LadderB", grid(LADDER, WOOD))
    s.add_bitmap("LadderTopB", grid(LADDER_TOP, WOOD))
    for name, (left, right) in LEDGES.items():
        c = s.add_clip(name)
        c.frames.append(sheet.Frame(ledge(left, right)))
    for name, dirs, flange in PIPES:
        s.add_bitmap(name, pipe(dirs, flange))
    up = s.add_clip("StairsUpMC")
    up.frames.append(sheet.Frame(grid(STAIRS_UP, STONE)))
    down = s.add_clip("StairsDownMC")
    down.frames.append(sheet.Frame(grid(STAIRS_DOWN, STONE)))
    over = s.add_clip("OverworldStairsMC")
    over.frames.append(sheet.Frame(grid(OVERWORLD_STAIRS, OVERWORLD_KEY)))
    whole, pieces = overworld_stairs_destroy()
    over.frames.append(sheet.Frame(whole, label="destroy", parts=pieces))

    c = s.add_clip("PillarDecorMC")
    for kind in ("bottom", "mid1", "mid2", "top", "single1", "single2"):
        c.frames.append(sheet.Frame(pillar(kind)))
    c = s.add_clip("ChainDecorMC")
    for kind in ("mid", "bottom", "top"):
        c.frames.append(sheet.Frame(chain(kind)))
    for name, px in (("RecessDecorMC", RECESS), ("OutletDecorMC", OUTLET),
                     ("DrainDecorMC", DRAIN), ("SkullDecorMC", SKULL)):
        c = s.add_clip(name)
        c.frames.append(sheet.Frame(px))
    c = s.add_clip("StalagmiteDecorMC")
    for n in range(1, 5):
        c.frames.append(sheet.Frame(stalagmite(n, True)))
    for n in range(1, 5):
        c.frames.append(sheet.Frame(stalagmite(n, False)))
    c = s.add_clip("CrackDecorMC")
    for n in range(1, 4):
        c.frames.append(sheet.Frame(crack(n)))
    c = s.add_clip("GrowthDecorMC")
    for n in range(1, 13):
        c.frames.append(sheet.Frame(growth(n)))
    return [s]
