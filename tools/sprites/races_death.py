"""Death, who stands on the underworld's boat: a character clip drawn like the race sheets.

Drawn the way the other race sheets are (races_art13a: one upright figure facing right, posed,
outlined and cropped), so it carries the same labels and points. A deep hood over a bone skull
with one red glint in its socket, a robe of night falling to the deck, bony hands; the front
hand is the `weapon` point, where the scythe is drawn. It stands on the open deck, not in a
corridor, so it is taller than the walking races.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from races_art13a import Race, race_clip  # noqa: E402
import sheet  # noqa: E402

DEATH = Race(
    "DeathMC", "stone0",
    {"H": "stone2", "h": "stone3", "d": "stone1", "B": "bone2", "b": "bone1", "e": "stone0",
     "g": "blood1", "R": "stone2", "r": "stone3", "F": "bone2", "K": "bone1", "a": "stone2"},
    ["..HHHH..",
     ".HhhHHH.",
     "HhHHHHHd",
     "HhHdBBBd",
     "HHdBeBgd",
     "HHdBBbBd",
     "HHdbBbB.",
     ".HHdddH.",
     "KrRRdRF.",
     ".rRRdRd.",
     ".rRRdRd.",
     ".rRdRRdd",
     "rRRdRRdd"],
    {"stand": ["rRRdRRdd",
               "rRd.RdR."],
     "a": ["rRRd.RRd",
           "rRd...Rd"],
     "b": [".rRRdRd.",
           "rRRdRRd."]},
    neck=6, shoulders=((5, 8), (1, 8)), arm="a", head_top=(3, 0), centre=4,
    pool=("bone1", "bone0"))


def sheets():
    s = sheet.Sheet("races_death")
    race_clip(s, DEATH)
    return [s]
