"""The three title banners: "vessamine" in carved block letters over a dungeon ledge.

The title picture shows a banner at half size, so each banner is drawn at 320 x 80 and
written with every pixel doubled (640 x 160): it lands on whole game pixels either way.

  BannerB          grey-blue dungeon stone, gold rule, lit torches
  BannerFailB      the soul consumed: chaos-stained, cracked and bleeding, torches out
  BannerCompleteB  ascended: gold letters, the amulet over the rule, sparkles
"""

import palette
import sheet
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ui_figures import ROGUE, ROGUE_KEYS  # noqa: E402

W, H = 320, 80
CELL = 4  # pixels per cell of the letter grids

LETTERS = {
    "V": ["X....X", "X....X", "X....X", "X....X", ".X..X.", ".X..X.", "..XX..", "..XX.."],
    "E": ["XXXXXX", "X.....", "X.....", "XXXXX.", "X.....", "X.....", "X.....", "XXXXXX"],
    "S": [".XXXXX", "X.....", "X.....", ".XXXX.", ".....X", ".....X", ".....X", "XXXXX."],
    "A": ["..XX..", ".X..X.", "X....X", "X....X", "XXXXXX", "X....X", "X....X", "X....X"],
    "M": ["X....X", "XX..XX", "X.XX.X", "X.XX.X", "X....X", "X....X", "X....X", "X....X"],
    "I": ["XXXX", ".XX.", ".XX.", ".XX.", ".XX.", ".XX.", ".XX.", "XXXX"],
    "N": ["X....X", "XX...X", "X.X..X", "X.X..X", "X..X.X", "X..X.X", "X...XX", "X....X"],
}
WORD = "VESSAMINE"
GAP = 4
TOP = 12

THEMES = {
    "BannerB": dict(out="stone0", hi="stone4", body="stone3", lo="stone2", mortar="stone2",
                    shadow="chaos0", rule=("gold2", "gold1", "gold0"), gem=("magic1", "magic0"),
                    ledge=("stone3", "stone2", "stone1", "stone0"), torch=True),
    "BannerFailB": dict(out="chaos0", hi="chaos3", body="chaos2", lo="chaos1", mortar="chaos1",
                        shadow="blood0", rule=("blood1", "blood0", "chaos0"),
                        gem=("blood1", "blood0"), ledge=("chaos2", "chaos1", "chaos0", "chaos0"),
                        torch=False, cracks=True, drips=True, rogue=False),
    "BannerCompleteB": dict(out="gold0", hi="white", body="gold2", lo="gold1", mortar="gold1",
                            shadow="rock1", rule=("gold2", "gold1", "gold0"),
                            gem=("magic1", "magic0"), ledge=("stone3", "stone2", "stone1", "stone0"),
                            torch=True, amulet=True, sparkles=True),
}


def letter_mask():
    """The word as a set of (x, y) pixels, with diagonal steps smoothed per cell."""
    widths = [len(LETTERS[c][0]) * CELL for c in WORD]
    total = sum(widths) + GAP * (len(WORD) - 1)
    x0 = (W - total) // 2
    mask = set()
    for ch, w in zip(WORD, widths):
        grid = LETTERS[ch]
        rows, cols = len(grid), len(grid[0])

        def on(c, r):
            return 0 <= r < rows and 0 <= c < cols and grid[r][c] == "X"

        for r in range(rows):
            for c in range(cols):
                for j in range(CELL):
                    for i in range(CELL):
                        fill = on(c, r)
                        if not fill:
                            # fill the corner triangle between two orthogonal neighbours
                            # whose shared diagonal is empty: the steps read as slopes
                            for dx, dy in ((-1, -1), (1, -1), (-1, 1), (1, 1)):
                                if on(c + dx, r) and on(c, r + dy) and not on(c + dx, r + dy):
                                    ii = i if dx < 0 else CELL - 1 - i
                                    jj = j if dy < 0 else CELL - 1 - j
                                    if ii + jj < CELL - 1:
                                        fill = True
                        if fill:
                            mask.add((x0 + c * CELL + i, TOP + r * CELL + j))
        x0 += w + GAP
    # one more pixel of weight to the right and down: heavier, chiselled strokes
    mask |= {(x + 1, y) for (x, y) in mask} | {(x, y + 1) for (x, y) in mask}
    return mask, (W - total) // 2, total


def draw(name, t):
    px = [["clear"] * W for _ in range(H)]

    def put(x, y, col):
        if 0 <= x < W and 0 <= y < H:
            px[y][x] = col

    mask, left, total = letter_mask()
    # the ledge the letters stand over: two courses of bricks with a lit top edge
    top, mid, low, dark = t["ledge"]
    for y in range(62, H):
        for x in range(W):
            course = (y - 63) // 8
            off = 0 if course % 2 == 0 else 8
            if y == 62:
                c = top
            elif y == 63:
                c = mid
            elif (y - 63) % 8 == 7 or (x + off) % 16 == 15:
                c = dark
            elif (y - 63) % 8 == 0 or (x + off) % 16 == 0:
                c = mid
            else:
                c = low
            put(x, y, c)
    # drop shadow, then outline, then the carved faces
    for (x, y) in mask:
        for d in (1, 2):
            if (x + d, y + d) not in mask:
                put(x + d, y + d, t["shadow"])
    for (x, y) in mask:
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                if (x + dx, y + dy) not in mask:
                    put(x + dx, y + dy, t["out"])
    for (x, y) in mask:
        up, lf = (x, y - 1) in mask, (x - 1, y) in mask
        dn, rt = (x, y + 1) in mask, (x + 1, y) in mask
        row = y - TOP
        if not up or not lf:
            c = t["hi"]
        elif not dn or not rt:
            c = t["lo"]
        elif row % 8 == 7 and 0 < row < 31:
            c = t["mortar"]  # courses of masonry through the letters
        else:
            c = t["body"]
        put(x, y, c)
    # the rule under the word, with a gem at its middle
    hi, body, lo = t["rule"]
    ry = TOP + 32 + 5
    for x in range(left - 4, left + total + 4):
        put(x, ry, hi)
        put(x, ry + 1, body)
        put(x, ry + 2, lo)
    cx = W // 2
    g1, g0 = t["gem"]
    for dy in range(-3, 4):
        span = 3 - abs(dy)
        for dx in range(-span - 1, span + 2):
            put(cx + dx, ry + 1 + dy, t["out"])
        for dx in range(-span, span + 1):
            put(cx + dx, ry + 1 + dy, g1 if dx + dy < 0 else g0)
    put(cx - 1, ry, "white")
    # ends of the rule: small studs
    for ex in (left - 6, left + total + 5):
        for dy in (-1, 0, 1, 2, 3):
            put(ex, ry + dy - 1 + 1, t["out"])
        put(ex, ry + 1, hi)
    if t.get("torch") is not None:
        for tx in (14, W - 16):
            torch(put, tx, 22, lit=t["torch"])
    # the heroes flank the word on the ledge: the rogue looks right, her skeleton left
    if t.get("rogue", True):
        stamp(put, ROGUE, ROGUE_KEYS, 15, 48)
    else:
        stamp(put, HEADSTONE, HEADSTONE_KEYS, 15, 51)
    stamp(put, SKELETON, SKELETON_KEYS, W - 24, 48, flip=True)
    if t.get("cracks"):
        cracks(put, mask)
    if t.get("drips"):
        drips(put, mask)
    if t.get("amulet"):
        amulet(put, cx, 2)
    if t.get("sparkles"):
        for (sx, sy) in ((30, 8), (292, 12), (70, 52), (250, 54), (118, 4), (206, 6), (8, 50),
                         (312, 46)):
            put(sx, sy, "white")
            for d in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                put(sx + d[0], sy + d[1], "gold2")
    return [[palette.rgba(c) for c in row] for row in px]



SKELETON = [
    "..ooo...",
    ".oBBBo..",
    ".oBeBeo.",
    ".oBBBBo.",
    "..oBmo..",
    "...oo...",
    ".oBBBBo.",
    "oBomoBBo",
    "oBBmBoBo",
    ".omBmBo.",
    "..oBBo..",
    ".oBooBo.",
    ".oBo.oB.",
    ".oo..oo.",
]
SKELETON_KEYS = {"o": "bone0", "B": "bone2", "m": "bone1", "e": "stone0"}

HEADSTONE = [
    "..oooo..",
    ".oSSSSo.",
    "oSSsSSSo",
    "oSsssSSo",
    "oSSsSSSo",
    "oSSsSSSo",
    "oSSSSSSo",
    "oSSSSSso",
    "oSSSSsso",
    "oooooooo",
    "mmmmmmmm",
]
HEADSTONE_KEYS = {"o": "stone0", "S": "stone2", "s": "stone1", "m": "moss1"}


def stamp(put, grid, keys, x, y, flip=False):
    for j, row in enumerate(grid):
        if flip:
            row = row[::-1]
        for i, ch in enumerate(row):
            if ch in keys:
                put(x + i, y + j, keys[ch])


def torch(put, x, y, lit):
    # an iron bracket on the wall with a wooden haft and, when lit, a two-tongued flame
    for dy in range(0, 12):
        put(x, y + dy, "rock1")
        put(x + 1, y + dy, "rock2" if dy < 11 else "rock1")
    for dx in range(-2, 4):
        put(x + dx, y + 8, "stone1")
        put(x + dx, y + 9, "stone2")
    put(x - 2, y + 7, "stone1")
    put(x + 3, y + 7, "stone1")
    if not lit:
        put(x, y - 2, "stone2")
        put(x + 1, y - 4, "stone1")
        put(x, y - 6, "stone1")
        return
    flame = ["..r...", ".rgr..", ".rggr.", "rgwgr.", "rgwwgr", ".rggr.", "..rr.."]
    cols = {"r": "rust2", "g": "gold2", "w": "white"}
    for j, row in enumerate(flame):
        for i, ch in enumerate(row):
            if ch in cols:
                put(x - 2 + i, y - 7 + j, cols[ch])


def cracks(put, mask):
    # zigzag fissures down through a few letters
    for sx, length in ((68, 30), (140, 26), (205, 30), (262, 22)):
        x = sx
        for i in range(length):
            y = TOP + 1 + i
            if (x, y) in mask:
                put(x, y, "chaos0")
                put(x + 1, y, "chaos3" if (x + 1, y) in mask else "chaos0")
            if i % 3 == 2:
                x += 1 if (i // 3) % 2 == 0 else -1


def drips(put, mask):
    # blood running from the letters' feet onto the rule
    for dx, n in ((52, 4), (89, 6), (131, 3), (178, 5), (221, 7), (259, 4)):
        bottom = max(y for (x, y) in mask if x == dx) if any(x == dx for (x, _) in mask) else None
        if bottom is None:
            continue
        for i in range(1, n + 1):
            put(dx, bottom + 1 + i, "blood1")
        put(dx, bottom + n + 2, "blood0")


def amulet(put, cx, y):
    # the amulet of the demon: a chain over the word and a blue stone in gold
    for i in range(-14, 15):
        put(cx + i, y + abs(i) // 5, "gold1")
    stone = ["..ooo..", ".oGGGo.", "oGmMmGo", "oGMMmGo", "oGmmmGo", ".oGGGo.", "..ooo.."]
    cols = {"o": "gold0", "G": "gold2", "m": "magic0", "M": "magic1"}
    for j, row in enumerate(stone):
        for i, ch in enumerate(row):
            if ch in cols:
                put(cx - 3 + i, y + 3 + j, cols[ch])


def doubled(pixels):
    out = []
    for row in pixels:
        wide = [p for p in row for _ in (0, 1)]
        out.append(wide)
        out.append(list(wide))
    return out


def sheets():
    s = sheet.Sheet("ui_banners", max_width=640)
    for name, theme in THEMES.items():
        s.add_bitmap(name, doubled(draw(name, theme)))
    return [s]
