"""The whole backdrops of the two areas, 320 x 240 each, repeated by the renderer behind
the tiles. Both repeat across their left and right edges without a seam (every outline is
a sum of waves whose periods divide the width).

  OverworldB    dusk over the hills above the first level: banded sky, moon and stars,
                far blue mountains, near green hills with pines
  UnderworldB   the cavern of the dead: hanging rock, far pillars lit red from below,
                and the dark water the boat floats on
  WaveB         the strip of waves laid over whatever stands in the underworld's water; it
                drifts right and repeats every 32 px, its lower edge on the water line
"""

import math
import random

import palette
import sheet

C = palette.rgba
W, H = 320, 240


def wave(x, parts):
    """A seamless outline: parts are (amplitude, whole waves across the width, phase)."""
    return sum(a * math.sin(2 * math.pi * (k * x / W) + p) for a, k, p in parts)


def canvas(colour):
    return [[C(colour)] * W for _ in range(H)]


def put(px, x, y, name):
    if 0 <= y < H:
        px[y][x % W] = C(name)


def star(px, x, y, bright):
    put(px, x, y, "white" if bright else "stone4")
    if bright:
        for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            put(px, x + dx, y + dy, "stone3")


def ridge(px, top, body, lit, shade=None):
    """Fills below an outline; the first pixels under a rising slope catch the light."""
    for x in range(W):
        t = int(top(x))
        rising = top(x - 1) > top(x)
        for y in range(max(t, 0), H):
            px[y][x] = C(body)
        for y in range(t, t + (2 if rising else 1)):
            put(px, x, y, lit if rising else (shade or body))


def overworld():
    px = canvas("stone0")
    # sky in hard bands, their seams stepped like a far haze
    bands = [(44, "stone1"), (96, "magic0"), (108, "stone2")]
    for edge, colour in bands:
        for x in range(W):
            seam = edge + int(wave(x, [(2, 5, 0.3), (1, 11, 1.7)]))
            for y in range(seam, H):
                px[y][x] = C(colour)
    rnd = random.Random(2025)
    for _ in range(34):
        x, y = rnd.randrange(W), rnd.randrange(4, 70)
        star(px, x, y, rnd.random() < 0.3)
    # the moon, lit from the top left
    mx, my, r = 248, 34, 13
    for y in range(my - r, my + r + 1):
        for x in range(mx - r, mx + r + 1):
            d = (x - mx) ** 2 + (y - my) ** 2
            if d <= r * r:
                lit = (x - mx) + (y - my) < 6
                put(px, x, y, "bone2" if lit else "bone1")
    for cx, cy, cr in ((243, 30, 3), (252, 39, 2), (254, 27, 2)):
        for y in range(cy - cr, cy + cr + 1):
            for x in range(cx - cr, cx + cr + 1):
                if (x - cx) ** 2 + (y - cy) ** 2 <= cr * cr:
                    put(px, x, y, "bone1")
    # far mountains, then the near hills
    ridge(px, lambda x: 118 + wave(x, [(16, 3, 0.2), (9, 7, 2.1), (4, 13, 0.7)]),
          "stone1", "stone2")
    ridge(px, lambda x: 150 + wave(x, [(9, 2, 1.1), (6, 5, 0.4), (2, 16, 2.5)]),
          "moss1", "moss2", "moss0")
    # pines on the hills, in a seeded row that wraps with the picture
    for i in range(22):
        x = (i * W // 22 + rnd.randrange(-4, 5)) % W
        base = int(150 + wave(x, [(9, 2, 1.1), (6, 5, 0.4), (2, 16, 2.5)])) + 3
        h = rnd.choice((12, 14, 16, 18))
        for dy in range(h):
            half = (dy * 5) // h + (1 if dy % 4 == 3 else 0)
            y = base - h + dy
            for dx in range(-half, half + 1):
                put(px, x + dx, y, "moss0")
            if half > 0:
                put(px, x - half, y, "moss1")
        for dy in range(3):
            put(px, x, base + dy, "rock1")
    # the nearest ground, dark under the play layer
    ridge(px, lambda x: 178 + wave(x, [(3, 4, 0.9), (2, 10, 0.1)]), "moss0", "moss1")
    return px


def underworld():
    px = canvas("chaos0")
    rnd = random.Random(666)
    # a far glow over the water, in hard bands with ragged seams
    for edge, colour in ((118, "chaos1"), (164, "blood0")):
        for x in range(W):
            seam = edge + int(wave(x, [(4, 6, 0.8), (2, 17, 2.0)]))
            for y in range(seam, H):
                px[y][x] = C(colour)
    # rock pillars standing dark against the glow, rimmed on their lit left side
    for i in range(6):
        cx = (i * W // 6 + 26) % W
        w = rnd.choice((9, 11, 13))
        phase = rnd.random() * 6
        for y in range(30, 200):
            bulge = int(2 * math.sin(y / 9.0 + phase) + (3 if y > 170 else 0))
            left, right = cx - bulge, cx + w + bulge
            for x in range(left, right):
                put(px, x, y, "stone0")
            put(px, left, y, "blood1" if y > 168 else ("chaos2" if y > 120 else "chaos1"))
    # hanging rock from the cavern roof: a ragged edge and stalactites
    for x in range(W):
        roof = int(26 + wave(x, [(7, 4, 0.5), (4, 9, 2.2), (2, 23, 1.0)]))
        for y in range(0, roof):
            px[y][x] = C("stone0")
        put(px, x, roof, "stone1")
    for i in range(26):
        x = (i * W // 26 + rnd.randrange(-3, 4)) % W
        roof = int(26 + wave(x, [(7, 4, 0.5), (4, 9, 2.2), (2, 23, 1.0)]))
        h = rnd.choice((8, 12, 16, 20, 26))
        for dy in range(h):
            half = max(0, 3 - (dy * 4) // h)
            for dx in range(-half, half + 1):
                put(px, x + dx, roof + dy, "stone0")
            put(px, x - half, roof + dy, "stone1")
    # drifting souls: small pale wisps in the dark
    for _ in range(14):
        x, y = rnd.randrange(W), rnd.randrange(70, 150)
        put(px, x, y, "magic1")
        put(px, x + 1, y, "magic0")
        put(px, x, y + 1, "magic0")
    # the black water, its waves in bands that wrap with the picture
    for x in range(W):
        top = int(186 + wave(x, [(2, 10, 0.0), (1, 25, 1.3)]))
        for y in range(top, H):
            px[y][x] = C("water0")
        put(px, x, top, "water1")
        if int(wave(x, [(1, 20, 0.7)]) * 2) > 0:
            put(px, x, top + 7, "water1")
    return px


WAVE_W, WAVE_H = 32, 8


def waves():
    """Two crests a strip, each lit on its left slope with a fleck of foam at the top."""
    px = [[C("clear")] * WAVE_W for _ in range(WAVE_H)]
    for x in range(WAVE_W):
        phase = (x % 16) / 16.0
        # a crest rises slowly and breaks steeply: a sawtooth softened at its peak
        crest = int(round(4 - 3 * (phase / 0.75 if phase < 0.75 else (1 - phase) / 0.25)))
        for y in range(crest, WAVE_H):
            px[y][x] = C("water0")
        rising = phase < 0.75
        px[crest][x] = C("water1" if rising else "water0")
        if rising and crest + 1 < WAVE_H and phase > 0.25:
            px[crest + 1][x] = C("water1")
        if 0.6 <= phase < 0.75:
            px[crest][x] = C("bone1")
    # a glint on the swell between the crests, one per strip so the repeat is not too plain
    for x in range(5, 9):
        px[WAVE_H - 2][x] = C("water1")
    return px


def sheets():
    s = sheet.Sheet("level_areas", max_width=2 * W + 8)
    s.add_bitmap("WaveB", waves())
    s.add_bitmap("OverworldB", overworld())
    s.add_bitmap("UnderworldB", underworld())
    return [s]
