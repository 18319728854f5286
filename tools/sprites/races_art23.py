"""Race sheets of the demon lord, the rogue's husband, and the coloured figures of the areas.

Drawn the way the other race sheets are (races_art13a: one upright figure facing right, posed,
outlined and cropped), so they carry the same labels, points and corpse frames.

  BalrogMC     the demon lord at the bottom of the dungeon: black-red hide with glowing cracks,
               two bone horns, a bat wing raised behind him; the widest walking figure
  AtMC         the husband: a bearded man with dark hair, a rust tunic, grey breeches
  RogueColMC   the rogue as the areas show her, out of the dungeon's gloom: the same figure and
               hood, her cloak the brown of the road and her belt gold
  AtColMC      the husband in the areas: the same figure, his tunic a brighter red
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from races_art13a import ROGUE, Race, race_clip  # noqa: E402
import sheet  # noqa: E402

BALROG = Race(
    "BalrogMC", "chaos0",
    {"v": "chaos3", "w": "chaos2", "h": "bone2", "H": "bone1", "B": "blood1", "b": "blood0",
     "c": "rust2", "e": "gold2", "f": "bone2", "F": "blood1", "K": "blood0", "a": "blood0"},
    ["vvvv..h...h.",
     "wwwvv..h.h..",
     "ww.wv..BBBB.",
     "w.wwv..BBeBB",
     "..w.wv.bBBf.",
     "....wvbBBB..",
     "....KbBBBBF.",
     ".....bBcBBB.",
     ".....bBBcB..",
     ".....bbBBb.."],
    {"stand": [".....bB.bB..",
               "....bbb.bbb."],
     "a": ["....bB...bB.",
           "...bbb...bbb"],
     "b": ["......bBb...",
           ".....bbbbb.."]},
    neck=4, shoulders=((9, 6), (5, 6)), arm="a", head_top=(9, 0), centre=7,
    pool=("rust2", "blood0"))  # he bleeds fire

HUSBAND_KEYS = {"L": "rock1", "l": "rock2", "s": "skin2", "S": "skin1", "e": "rock0",
                "d": "rock2", "T": "rust2", "t": "rust1", "g": "rock1", "P": "stone2",
                "p": "stone1", "F": "skin2", "K": "skin1", "a": "rust1"}

HUSBAND = Race(
    "AtMC", "rock0", HUSBAND_KEYS,
    ["..LLL..",
     ".LlLLL.",
     ".LLsss.",
     ".LsSes.",
     ".LssSss",
     ".LdddS.",
     "..ddd..",
     ".TtTTT.",
     "KtTTTTF",
     ".gggggg",
     ".pPPPp."],
    {"stand": [".pp.pp.",
               ".LL.LL."],
     "a": ["pp...pp",
           "LL...LL"],
     "b": ["..ppp..",
           "..LLL.."]},
    neck=6, shoulders=((4, 7), (1, 7)), arm="a", head_top=(3, 0), centre=3)


def recoloured(race, clip, keys):
    """The same figure under another class name with some of its keys in other colours."""
    return Race(clip, race.outline, dict(race.keys, **keys), race.upper, race.legs, race.neck,
                race.shoulders, race.arm, race.head_top, race.centre, race.pool)


ROGUE_COL = recoloured(ROGUE, "RogueColMC", {"C": "rock2", "c": "rock1", "D": "rock3",
                                             "a": "rock2", "b": "gold1", "L": "rock0"})
HUSBAND_COL = recoloured(HUSBAND, "AtColMC", {"T": "blood1", "t": "blood0", "a": "blood0",
                                              "P": "magic0", "p": "stone1", "g": "gold1"})

RACES = [BALROG, HUSBAND, ROGUE_COL, HUSBAND_COL]


def sheets():
    s = sheet.Sheet("races_art23")
    for race in RACES:
        race_clip(s, race)
    return [s]
