"""Drawing helpers of the item, head, portal and banner sheets. No sheet of its own.

A piece is laid out on a canvas in clip coordinates (the registration point is (0, 0)) as
fill rows, one character a pixel ('.' clear) with a key to palette names. The outline is
traced last round all the fill: one pixel of the darkest shade of the neighbouring fill's
ramp, so a steel blade gets a steel outline and its wooden grip a wooden one. Loose pixels
(sparks, flies) can be laid without outline. A frame is cropped to its drawn pixels, so a
dropped item rests on the floor, and keeps the registration point where the canvas put it.
"""

import re

import palette
import sheet

C = palette.rgba
# The keys the item grids share: steel (stone), wood (rock), gold, blood, bone, magic, chaos.
KEYS = {
    "W": "white", "S": "stone4", "s": "stone3", "d": "stone2", "x": "stone1",
    "H": "rock3", "h": "rock2", "r": "rock1", "G": "gold2", "g": "gold1",
    "b": "blood1", "B": "blood0", "L": "bone2", "l": "bone1",
    "m": "magic1", "M": "magic0", "C": "chaos3", "c": "chaos2", "k": "chaos1",
}
# Ramps whose darkest shade is too light to outline with.
INK_OF = {"white": "stone0"}
NEIGHBOURS = ((0, -1), (-1, 0), (1, 0), (0, 1))


def ink(name):
    """The outline colour of a fill colour: the darkest shade of its ramp."""
    if name in INK_OF:
        return INK_OF[name]
    return re.sub(r"\d+$", "0", name)


class Canvas:
    def __init__(self, inks=None):
        self.inks = dict(inks or {})  # fill colour -> outline colour, where the ramp's own is too light
        self.fill = {}  # (x, y) -> palette name, outlined
        self.loose = {}  # (x, y) -> palette name, drawn over everything, not outlined
        self.points = {}

    def rows(self, rows, keys, at):
        """Fill rows with their top-left pixel at clip point `at`."""
        for y, row in enumerate(rows):
            for x, ch in enumerate(row):
                if ch != ".":
                    self.fill[(at[0] + x, at[1] + y)] = keys[ch]
        return self

    def dot(self, x, y, colour, loose=True):
        (self.loose if loose else self.fill)[(x, y)] = colour
        return self

    def point(self, name, x, y):
        self.points[name] = (x, y)
        return self

    def pixels(self, outline=True):
        px = {}
        if outline:
            for (x, y) in self.fill:
                for dx, dy in NEIGHBOURS:
                    n = (x + dx, y + dy)
                    if n not in self.fill and n not in px:
                        source = self._outline_source(n)
                        px[n] = self.inks.get(source) or ink(source)
        px.update(self.fill)
        px.update(self.loose)
        return px

    def _outline_source(self, at):
        for dx, dy in NEIGHBOURS:
            n = (at[0] + dx, at[1] + dy)
            if n in self.fill:
                return self.fill[n]
        raise AssertionError("outline pixel without fill beside it")

    def frame(self, label=None, hold=1, outline=True, box=None, whole_box=False):
        """The cropped frame; `box` (x, y, w, h) in clip coordinates is where it must lie.
        With `whole_box` the frame is the box itself, clear margins and all."""
        px = self.pixels(outline)
        xs = [x for x, _ in px]
        ys = [y for _, y in px]
        x0, y0, x1, y1 = min(xs), min(ys), max(xs), max(ys)
        if whole_box and box is not None and x0 >= box[0] and y0 >= box[1]:
            x0, y0, x1, y1 = box[0], box[1], box[0] + box[2] - 1, box[1] + box[3] - 1
        if box is not None:
            bx, by, bw, bh = box
            if x0 < bx or y0 < by or x1 >= bx + bw or y1 >= by + bh:
                raise sheet.SheetError("drawing (%d..%d, %d..%d) leaves its box %r"
                                       % (x0, x1, y0, y1, box))
        pixels = [[C(px[(x, y)]) if (x, y) in px else sheet.CLEAR for x in range(x0, x1 + 1)]
                  for y in range(y0, y1 + 1)]
        points = {k: (x - x0, y - y0) for k, (x, y) in self.points.items()}
        for k, (x, y) in points.items():
            if not (0 <= x <= x1 - x0 and 0 <= y <= y1 - y0):
                raise sheet.SheetError("point %s lies outside its frame" % k)
        return sheet.Frame(pixels, origin=(-x0, -y0), hold=hold, label=label, points=points)


def piece(rows, keys, origin, inks=None, **frame_options):
    """A frame of one grid whose pixel `origin` is the registration point."""
    return Canvas(inks).rows(rows, keys, (-origin[0], -origin[1])).frame(**frame_options)


def boxed(top, rows, height=12):
    """Grid rows padded with clear rows to `height`, the given rows starting at row `top`."""
    clear = "." * len(rows[0])
    return [clear] * top + list(rows) + [clear] * (height - top - len(rows))


def box_of(size, origin):
    """The clip-coordinate rectangle of a size x size box registered at `origin`."""
    return (-origin[0], -origin[1], size[0], size[1])


def sheets():
    return []
