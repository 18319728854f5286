"""The phone build's touch buttons, 20 x 20 each (the touch button's size), drawn from their
top-left corner.

Every button is a stone plate lit from the top left with its icon on it. Pressed, the plate
sinks: the light edge moves to the bottom right, the icon drops a pixel and turns gold.

  MenuButtonMC      "up", "over" (pressed), then "loop": the icon's bars glow gold and fade
                    back, frame by frame, to draw the eye on the title screen; the timeline
                    plays round to "up" after it, so its last frame wants a script that loops
                    or stops it
  MissileButtonMC   "up", "over": a dagger pointing right (the shoot/throw command); the
                    button itself is drawn at half opacity while disabled
  SearchIconB       the search command's icon: a glass over the floor
  DisarmIconB       the disarm command's icon: a spiked jaw trap set on its plate
  SearchPressedB,   drawn over the icon while it is held: the whole pressed plate, so it
  DisarmPressedB    covers the icon beneath it
"""

import palette
import sheet

C = palette.rgba
CLEAR = C("clear")
SIZE = 20

MENU = """
............
............
.##########.
.##########.
............
.##########.
.##########.
............
.##########.
.##########.
............
""".split()

DAGGER = """
...#.........
...#.........
####&&&&&&&..
####&&&&&&&&&
####&&&&&&&..
...#.........
...#.........
""".split()

GLASS = """
...####.....
..#&&&&#....
.#&&&&&&#...
.#&&&&&&#...
.#&&&&&&#...
..#&&&&#....
...####.#...
.........#..
..........#.
...........#
""".split()

TRAP = """
#.#.#.#.#.#
###########
#.........#
.#.......#.
..#######..
.....&.....
...&&&&&...
""".split()


def plate(pressed):
    """The stone plate: dark rim, body, a light edge on the lit sides (top left, or bottom
    right once sunk)."""
    px = [[C("stone1")] * SIZE for _ in range(SIZE)]
    lit, shade = ("stone2", "stone3") if not pressed else ("stone0", "stone2")
    for i in range(SIZE):
        for x, y in ((i, 0), (i, SIZE - 1), (0, i), (SIZE - 1, i)):
            px[y][x] = C("stone0")
    for i in range(1, SIZE - 1):
        if not pressed:
            px[1][i] = C(shade)
            px[i][1] = C(shade)
            px[SIZE - 2][i] = C("stone0")
            px[i][SIZE - 2] = C("stone0")
        else:
            px[1][i] = C(lit)
            px[i][1] = C(lit)
            px[SIZE - 2][i] = C(shade)
            px[i][SIZE - 2] = C(shade)
    if pressed:
        for x, y in ((1, 1), (SIZE - 2, 1), (1, SIZE - 2), (SIZE - 2, SIZE - 2)):
            px[y][x] = C("gold1")
    # the corners are rounded off
    for x, y in ((0, 0), (SIZE - 1, 0), (0, SIZE - 1), (SIZE - 1, SIZE - 1)):
        px[y][x] = CLEAR
    return px


def stamp(px, rows, colours, drop):
    """An icon centred on the plate; '#' takes the first colour, '&' the second; each drawn
    pixel gets a dark shadow below right so the icon stands off the plate."""
    h, w = len(rows), len(rows[0])
    left, top = (SIZE - w) // 2, (SIZE - h) // 2 + drop
    cells = {(left + x, top + y): rows[y][x] for y in range(h) for x in range(w) if rows[y][x] != "."}
    for (x, y) in cells:
        if (x + 1, y + 1) not in cells:
            px[y + 1][x + 1] = C("stone0")
    for (x, y), ch in cells.items():
        px[y][x] = C(colours[0] if ch == "#" else colours[1])
    return px


def button(rows, pressed, colours):
    return stamp(plate(pressed), rows, colours, 1 if pressed else 0)


UP = ("bone2", "bone1")
OVER = ("gold2", "gold1")


def sheets():
    s = sheet.Sheet("ui_buttons", source="tools/sprites/ui_buttons.py")
    menu = s.add_clip("MenuButtonMC")
    menu.frames.append(sheet.Frame(button(MENU, False, UP), label="up"))
    menu.frames.append(sheet.Frame(button(MENU, True, OVER), label="over"))
    for i, glow in enumerate(("gold2", "gold2", "gold1", "gold1", "bone2")):
        f = sheet.Frame(button(MENU, False, (glow, glow)), hold=3, label="loop" if i == 0 else None)
        menu.frames.append(f)
    missile = s.add_clip("MissileButtonMC")
    missile.frames.append(sheet.Frame(button(DAGGER, False, ("rock3", "stone4")), label="up"))
    missile.frames.append(sheet.Frame(button(DAGGER, True, ("gold2", "white")), label="over"))
    s.add_bitmap("SearchIconB", button(GLASS, False, ("gold1", "magic1")))
    s.add_bitmap("SearchPressedB", button(GLASS, True, ("gold2", "white")))
    s.add_bitmap("DisarmIconB", button(TRAP, False, ("stone4", "blood1")))
    s.add_bitmap("DisarmPressedB", button(TRAP, True, ("gold2", "blood1")))
    return [s]
