"""Drawing helpers of the effect sheets (fx_*). No sheet of its own.

A frame is a list of rows of RGBA tuples; these make a clear one, lay palette colours into it
(pixels off the frame are dropped, so a shape may run past an edge), mirror one and make
the two clips of an effect drawn for either side.
"""

import palette
import sheet

C = palette.rgba
CLEAR = C("clear")


def grid(rows, keys):
    """Rows of characters to pixels: each character's palette name from keys, '.' clear."""
    return [[C(keys[ch]) if ch != "." else CLEAR for ch in row] for row in rows]


def blank(w, h):
    return [[CLEAR] * w for _ in range(h)]


def put(px, x, y, colour):
    if 0 <= y < len(px) and 0 <= x < len(px[0]):
        px[y][x] = C(colour)


def mirror(px):
    return [list(reversed(row)) for row in px]


def two_sided(s, drawn, mirrored, pictures, origin=(0, 0), hold=1):
    """Two clips for the two sides: `drawn` from the pictures, `mirrored` from their mirrors."""
    one, other = s.add_clip(drawn), s.add_clip(mirrored)
    for px in pictures:
        one.frames.append(sheet.Frame(px, origin=origin, hold=hold))
        other.frames.append(sheet.Frame(mirror(px), origin=origin, hold=hold))


def sheets():
    return []
