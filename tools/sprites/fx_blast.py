"""The blast of a bomb, a holy rune or a dying elite, and the chaos bolt of clockwork critters.

ExplosionMC is the burst on one blast tile, centred on the tile (origin at its middle). The
tile draws frame `expandFrame` on every game frame from 0 to 11, so the clip has 12 frames: a
white flash, a fireball of hot puffs, then the puffs cooling into smoke that thins away.

ExplosionUpMC, ExplosionRightMC, ExplosionDownMC and ExplosionLeftMC are the tongues of fire a
tile throws towards each open neighbour while the blast spreads. The tile draws them for as many
frames as the up clip has (8: the neighbours are made on the ninth) and moves each 2 px a frame
outward, so the tongue sits in its half of the tile and reaches the next tile's middle as that
tile bursts. One shape serves all four, turned; the light is laid on after turning so that every
arm is lit from the top left.

ChaosMissileMC is the bolt a clockwork critter fires: a jagged shard of chaos. The critter tints
it black and turns it a quarter or mirrors it by its direction, so it must read by its outline
alone: a splinter with a forked tail and barbs, asymmetric enough that no turn looks like a blob.
"""

import math

import palette
import sheet

C = palette.rgba
CLEAR = C("clear")
SIZE = 16
MID = 7.5  # the tile's middle in frame pixels

BURST_FRAMES = 12
ARM_FRAMES = 8

# The fireball's puffs: (angle in degrees, distance from the middle at full size, radius at full size).
PUFFS = [(200, 3.2, 3.6), (250, 3.6, 3.2), (310, 3.4, 3.4), (20, 3.0, 3.3),
         (80, 3.4, 3.0), (140, 3.6, 3.2), (0, 0.0, 4.2)]

# From hot to cold: the shades a puff's inside takes, lightest first.
FIRE = ["white", "gold2", "gold1", "rust2", "rust1"]
SMOKE = ["stone3", "stone2", "stone1"]


def blank():
    return [[CLEAR] * SIZE for _ in range(SIZE)]


def outline(cells, ink):
    """The cells plus a one-pixel ring of `ink` round them (4-neighbours)."""
    out = dict(cells)
    for (x, y) in cells:
        for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            n = (x + dx, y + dy)
            if n not in cells and 0 <= n[0] < SIZE and 0 <= n[1] < SIZE:
                out[n] = ink
    return out


def picture(cells):
    px = blank()
    for (x, y), name in cells.items():
        if 0 <= x < SIZE and 0 <= y < SIZE:
            px[y][x] = C(name)
    return px


def burst_cells(f):
    """Frame f of the burst: puffs that swell to frame 5, then drift out, shrink and cool."""
    grow = min(1.0, 0.4 + f * 0.15)
    shrink = 1.0 if f <= 6 else max(0.45, 1.0 - (f - 6) * 0.11)
    spread = 0.5 + min(f, 6) * 0.12 + max(0, f - 6) * 0.1
    heat = max(0.0, 1.0 - f / 7.0)  # 1 at the flash, 0 once it is smoke
    mask = set()
    for i, (a, d, r) in enumerate(PUFFS):
        if f >= 8 and i == len(PUFFS) - 1:
            continue  # the core goes first; the outer puffs linger as smoke
        if f >= 10 and i % 2:
            continue
        cx = MID + math.cos(math.radians(a)) * d * spread
        cy = MID + math.sin(math.radians(a)) * d * spread - max(0, f - 6) * 0.6  # smoke rises
        rr = r * grow * shrink
        for y in range(SIZE):
            for x in range(SIZE):
                if math.hypot(x + 0.5 - cx, y + 0.5 - cy) <= rr:
                    mask.add((x, y))
    if not mask:
        return {}
    # bands round a light point up and left of the middle, so the ball is lit from the top left
    reach = max(math.hypot(x + 0.5 - (MID - 1.5), y + 0.5 - (MID - 1.5)) for x, y in mask)
    ramp = FIRE[int((1.0 - heat) * 3):] if heat > 0 else SMOKE
    cells = {}
    for (x, y) in mask:
        t = math.hypot(x + 0.5 - (MID - 1.5), y + 0.5 - (MID - 1.5)) / reach
        rim = any((x + dx, y + dy) not in mask for dx, dy in ((1, 0), (0, 1)))
        band = min(len(ramp) - 1, int(t * len(ramp)) + (1 if rim else 0))
        cells[(x, y)] = ramp[band]
    return outline(cells, "rust0" if heat > 0 else "stone0")


def arm_shape(f):
    """The up tongue of frame f as {(across, along): True}: a round head of fire leading the
    way with a tail trailing back towards the tile's middle (along 0), thinner as it cools."""
    radius = [2.2, 2.6, 2.6, 2.5, 2.4, 2.2, 1.9, 1.6][f]
    head = 3.6
    cells = set()
    for along in range(8):
        a = along + 0.5
        for across in range(-4, 4):
            c = across + 0.5
            in_head = math.hypot(c, a - head) <= radius
            in_tail = 0 <= a <= head and abs(c) <= 0.5 + (radius - 0.7) * (a / head)
            if in_head or in_tail:
                cells.add((across, along))
    return cells


def arm_picture(f, turn):
    """The tongue turned `turn` quarters clockwise from up, shaded like the burst of the same
    frame: hot shades round a light point up and left of its head, a darker rim."""
    heat = max(0.0, 1.0 - f / 7.0)
    placed = {}
    for across, along in arm_shape(f):
        # cell centres as offsets from the registration point, which sits between pixels
        ux, uy = across + 0.5, -(along + 1.5)
        for _ in range(turn):
            ux, uy = -uy, ux
        placed[(math.floor(8 + ux), math.floor(8 + uy))] = along
    # the head's middle on the frame, turned the same way
    hx, hy = 0.0, -5.1
    for _ in range(turn):
        hx, hy = -hy, hx
    light = (8 + hx - 1.0, 8 + hy - 1.0)
    reach = max(math.hypot(x + 0.5 - light[0], y + 0.5 - light[1]) for x, y in placed)
    ramp = FIRE[int((1.0 - heat) * 3) + 1:] if heat > 0 else SMOKE
    cells = {}
    for (x, y) in placed:
        t = math.hypot(x + 0.5 - light[0], y + 0.5 - light[1]) / reach
        rim = any((x + dx, y + dy) not in placed for dx, dy in ((1, 0), (0, 1)))
        cells[(x, y)] = ramp[min(len(ramp) - 1, int(t * len(ramp)) + (1 if rim else 0))]
    return picture(outline(cells, "rust0" if heat > 0 else "stone0"))


SHARD = """
........#
.#....##.
..#.####.
.#######.
########.
..####...
.##..#...
#........
""".split()


def chaos_bolt(s):
    """The shard in the chaos ramp: near-black edge, magenta core, a bright glint up left."""
    clip = s.add_clip("ChaosMissileMC")
    h, w = len(SHARD), len(SHARD[0])
    inside = {(x, y) for y in range(h) for x in range(w) if SHARD[y][x] == "#"}
    px = [[CLEAR] * w for _ in range(h)]
    for (x, y) in inside:
        edge = any((x + dx, y + dy) not in inside for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
        lit = (x - 1, y) not in inside or (x, y - 1) not in inside
        px[y][x] = C("chaos0" if edge and not lit else ("chaos3" if lit else "chaos2"))
    px[3][4] = C("chaos3")
    clip.frames.append(sheet.Frame(px, origin=(w // 2, h // 2)))


def sheets():
    s = sheet.Sheet("fx_blast", source="tools/sprites/fx_blast.py")
    burst = s.add_clip("ExplosionMC")
    for f in range(BURST_FRAMES):
        burst.frames.append(sheet.Frame(picture(burst_cells(f)), origin=(8, 8)))
    for turn, name in enumerate(("ExplosionUpMC", "ExplosionRightMC", "ExplosionDownMC",
                                 "ExplosionLeftMC")):
        arm = s.add_clip(name)
        for f in range(ARM_FRAMES):
            arm.frames.append(sheet.Frame(arm_picture(f, turn), origin=(8, 8)))
    chaos_bolt(s)
    return [s]
