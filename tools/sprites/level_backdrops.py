"""Backdrop pieces: 32 x 32 pixels (2 x 2 tiles), four per zone, pieced at random into
the 128 x 128 backdrop behind a level. Dark and low in contrast so the play layer reads
first. Every piece of a zone shares one mortar grid, so any two pieces sit side by side
without a seam.

  BackB1..BackB4    dungeons: grey-blue stone courses (plain, cracked, ringed block, grate)
  BackB5..BackB8    sewers: mossy brick (plain, slime streak, moss patch, water line)
  BackB9..BackB12   caves: ochre boulders packed in dark earth
The chaos zone reuses the dungeons' and the sewers' pieces.
"""

import random

import palette
import sheet

C = palette.rgba
S = 32


def brick_wall(mortar, face, light, shade):
    """Courses 8 px high; bricks 16 px long, every other course shifted by 8."""
    px = [[C(face)] * S for _ in range(S)]
    for y in range(S):
        course = y // 8
        row_in = y % 8
        for x in range(S):
            bx = (x + (8 if course % 2 else 0)) % 16
            if row_in == 7 or bx == 15:
                px[y][x] = C(mortar)
            elif row_in == 0 or bx == 0:
                px[y][x] = C(light)
            elif row_in == 6 or bx == 14:
                px[y][x] = C(shade)
    return px


def put(px, x, y, name):
    if 0 <= x < S and 0 <= y < S:
        px[y][x] = C(name)


def dungeon(n):
    px = brick_wall("stone0", "stone1", "stone2", "stone1")
    if n == 2:
        # a cracked brick and a chipped corner
        for (x, y) in ((5, 9), (6, 10), (6, 11), (7, 12), (8, 12), (9, 13), (7, 13)):
            put(px, x, y, "stone0")
        for (x, y) in ((24, 25), (25, 25), (24, 26)):
            put(px, x, y, "stone0")
    elif n == 3:
        # one large block with an iron ring
        for y in range(8, 23):
            for x in range(8, 23):
                edge = y in (8, 22) or x in (8, 22)
                put(px, x, y, "stone0" if edge else ("stone2" if y == 9 or x == 9 else "stone1"))
        for (x, y) in ((14, 13), (15, 12), (16, 12), (17, 13), (13, 14), (13, 15), (18, 14),
                       (18, 15), (14, 16), (17, 16), (15, 17), (16, 17)):
            put(px, x, y, "stone0")
        put(px, 15, 11, "stone2")
        put(px, 16, 11, "stone0")
    elif n == 4:
        # a small barred grate into the dark
        for y in range(9, 23):
            for x in range(9, 23):
                edge = y in (9, 22) or x in (9, 22)
                put(px, x, y, "stone0" if edge else "chaos0")
        for x in (12, 15, 18):
            for y in range(10, 22):
                put(px, x, y, "stone2" if y == 10 else "stone1")
        for x in range(10, 22):
            put(px, x, 16, "stone1")
    return px


def sewer(n):
    px = brick_wall("moss0", "moss1", "moss2", "moss1")
    if n == 2:
        # a slime streak running down from a joint
        xs = [20, 20, 21, 21, 21, 20, 20, 20, 21, 21]
        for i, y in enumerate(range(7, 32, 1)):
            x = xs[i % len(xs)]
            put(px, x, y, "water0")
            if i % 3 == 0:
                put(px, x + 1, y, "water0")
        put(px, 20, 6, "water1")
    elif n == 3:
        # a patch of moss over a few bricks
        rnd = random.Random(5)
        for y in range(2, 14):
            for x in range(3, 16):
                d = (x - 9) ** 2 / 36 + (y - 8) ** 2 / 25
                if d < 1 and rnd.random() < 0.9 - d * 0.5:
                    put(px, x, y, "moss2" if (x + y) % 3 else "moss3")
    elif n == 4:
        # stained by the water line
        for y in range(20, 32):
            for x in range(S):
                if px[y][x] == C("moss1"):
                    px[y][x] = C("water0")
                elif px[y][x] == C("moss2"):
                    px[y][x] = C("moss1")
        for x in range(S):
            put(px, x, 20, "water1" if x % 4 else "moss0")
    return px


def cave(n):
    """Boulders that stay inside the piece, packed row by row with a seeded jitter."""
    rnd = random.Random(100 + n)
    px = [[C("rock0")] * S for _ in range(S)]
    y = 1
    while y < S - 3:
        h = rnd.choice((5, 6, 7, 8))
        if y + h > S - 1:
            h = S - 1 - y
        x = rnd.randint(0, 2)
        while x < S - 3:
            w = rnd.choice((6, 7, 8, 9, 10, 12))
            if x + w > S - 1:
                w = S - 1 - x
            for j in range(h - 1):
                for i in range(w - 1):
                    corner = (i in (0, w - 2)) and (j in (0, h - 2))
                    if corner:
                        continue
                    # a lit rim along the top-left of each boulder only
                    c = "rock1"
                    if (j == 0 and i < w // 2) or (i == 0 and j < h // 2):
                        c = "rock2"
                    put(px, x + i, y + j, c)
            # a pit or two in the stone
            if w > 7 and h > 5:
                put(px, x + w // 2, y + h // 2, "rock0")
            x += w
        y += h
    return px


def sheets():
    s = sheet.Sheet("level_backdrops")
    for n in range(1, 5):
        s.add_bitmap("BackB%d" % n, dungeon(n))
    for n in range(1, 5):
        s.add_bitmap("BackB%d" % (n + 4), sewer(n))
    for n in range(1, 5):
        s.add_bitmap("BackB%d" % (n + 8), cave(n))
    return [s]
