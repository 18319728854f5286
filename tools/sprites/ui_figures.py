"""Figures shared by the UI pictures: the rogue as the banner and the instructions draw her.

No sheet of its own; the banner and instruction sheets stamp these grids.
"""

ROGUE = [
    "...oo...",
    "..oHHo..",
    ".oHHHHo.",
    ".oHssHo.",
    ".oHeseo.",
    "..osso..",
    ".oCCCCo.",
    "oCCbCCCo",
    "oCoCbCoC",
    "ssoCCbos",
    ".oCCCCo.",
    ".oCooCo.",
    ".oLo.oLo",
    ".oo..oo.",
]
ROGUE_KEYS = {"o": "stone0", "H": "magic0", "s": "skin2", "e": "stone0", "C": "stone2",
              "b": "rock2", "L": "rock1"}


def sheets():
    return []
