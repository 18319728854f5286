"""Pictures of the instructions screen and the level number beside the experience bar.

  InstructionsMC  three little scenes down the left of the screen (fighting, picking up and
                  reading, leaving by the stairs), with the points combat, collect and exit
                  where their texts begin
  LevelNumMC      the rogue's level, one frame per level from 1 to 20, in a 3 x 5 digit face
"""

import palette
import sheet
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ui_figures import ROGUE, ROGUE_KEYS  # noqa: E402


GOBLIN = [
    "o.oooo.o",
    "oGoGGoGo",
    ".oGGGGo.",
    ".oGrGro.",
    ".oGGGGo.",
    "..oWWo..",
    ".oMMMMo.",
    "oGMMMMGo",
    "oGoMMoGo",
    ".oMMMMo.",
    ".oMooMo.",
    ".oGo.oGo",
    ".oo..oo.",
]
GOBLIN_KEYS = {"o": "moss0", "G": "moss3", "r": "blood1", "W": "bone2", "M": "rock1"}

SCROLL = [
    ".ooooooo.",
    "oBBBBBBBo",
    "oBmmBmmBo",
    "oBBBBBBBo",
    "oBmBmmBBo",
    "oBBBBBBBo",
    ".ooooooo.",
]
SCROLL_KEYS = {"o": "bone0", "B": "bone2", "m": "bone1"}

RUNE = [
    "..ooo..",
    ".oMMMo.",
    "oMWmMMo",
    "oMmMmMo",
    "oMMmMMo",
    ".oMMMo.",
    "..ooo..",
]
RUNE_KEYS = {"o": "magic0", "M": "magic1", "m": "magic0", "W": "white"}

ARROW_UP = ["...W...", "..WWW..", ".WWWWW.", "WWWWWWW", "..WWW..", "..WWW..", "..WWW.."]
SLASH = ["....W", "...W.", "..W..", ".W...", "W...."]

DIGITS = {
    "0": ["XXX", "X.X", "X.X", "X.X", "XXX"],
    "1": [".X.", "XX.", ".X.", ".X.", "XXX"],
    "2": ["XXX", "..X", "XXX", "X..", "XXX"],
    "3": ["XXX", "..X", ".XX", "..X", "XXX"],
    "4": ["X.X", "X.X", "XXX", "..X", "..X"],
    "5": ["XXX", "X..", "XXX", "..X", "XXX"],
    "6": ["XXX", "X..", "XXX", "X.X", "XXX"],
    "7": ["XXX", "..X", ".X.", ".X.", ".X."],
    "8": ["XXX", "X.X", "XXX", "X.X", "XXX"],
    "9": ["XXX", "X.X", "XXX", "..X", "XXX"],
}

ROW = 62  # height of each scene; the text beside it is as tall
WIDTH = 100


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [["clear"] * w for _ in range(h)]

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def stamp(self, grid, keys, x, y, flip=False):
        for j, row in enumerate(grid):
            if flip:
                row = row[::-1]
            for i, ch in enumerate(row):
                if ch in keys:
                    self.put(x + i, y + j, keys[ch])

    def rgba(self):
        return [[palette.rgba(c) for c in row] for row in self.px]


def floor(cv, y, x0, x1):
    # a strip of dungeon floor: lit top edge and bricks below
    for x in range(x0, x1):
        cv.put(x, y, "stone3")
        for j in range(1, 6):
            c = "stone0" if j == 5 or (x + (8 if j > 2 else 0)) % 16 == 0 else "stone1"
            cv.put(x, y + j, c)


def instructions():
    cv = Canvas(WIDTH, ROW * 3 + 10)
    keys_w = {"W": "white"}
    # combat: the rogue walks into a goblin and strikes it
    top = 10
    ground = top + 44
    floor(cv, ground, 8, 92)
    cv.stamp(ROGUE, ROGUE_KEYS, 30, ground - 14)
    cv.stamp(GOBLIN, GOBLIN_KEYS, 52, ground - 13, flip=True)
    cv.stamp(SLASH, keys_w, 45, ground - 12)
    cv.stamp(SLASH, {"W": "bone2"}, 47, ground - 9)
    for i in range(4):  # the walk: a trail of steps
        cv.put(16 + i * 3, ground - 2, "stone2")
    # collect: up over a rune and a scroll to pick one up or read it
    top += ROW
    ground = top + 44
    floor(cv, ground, 8, 92)
    cv.stamp(ROGUE, ROGUE_KEYS, 44, ground - 14)
    cv.stamp(RUNE, RUNE_KEYS, 24, ground - 7)
    cv.stamp(SCROLL, SCROLL_KEYS, 64, ground - 7)
    cv.stamp(ARROW_UP, {"W": "gold2"}, 44, ground - 26)
    # exit: down the stairs
    top += ROW
    ground = top + 44
    floor(cv, ground, 8, 34)
    floor(cv, ground, 66, 92)
    for step in range(4):
        x0 = 34 + step * 8
        y = ground + step * 3
        for x in range(x0, x0 + 8):
            cv.put(x, y, "stone3")
            cv.put(x, y + 1, "stone2")
            cv.put(x, y + 2, "stone1")
    for y in range(ground + 3, ground + 16):
        for x in range(34, 66):
            if cv.px[y][x] == "clear" and x < 34 + ((y - ground) // 3) * 8:
                cv.put(x, y, "stone0")
    cv.stamp(ROGUE, ROGUE_KEYS, 40, ground - 14)
    down = ARROW_UP[::-1]
    cv.stamp(down, {"W": "gold2"}, 55, ground - 14)
    pts = {"combat": (WIDTH - 4, 10), "collect": (WIDTH - 4, 10 + ROW),
           "exit": (WIDTH - 4, 10 + 2 * ROW)}
    return cv.rgba(), pts


def level_number(n):
    text = str(n)
    w = len(text) * 4 - 1
    cv = Canvas(w, 5)
    for k, ch in enumerate(text):
        cv.stamp(DIGITS[ch], {"X": "bone2"}, k * 4, 0)
    return cv.rgba()


def sheets():
    s = sheet.Sheet("ui_screens", max_width=256)
    pixels, points = instructions()
    clip = s.add_clip("InstructionsMC")
    clip.frames.append(sheet.Frame(pixels, points=points))
    nums = s.add_clip("LevelNumMC")
    for n in range(1, 21):
        nums.frames.append(sheet.Frame(level_number(n)))
    return [s]
