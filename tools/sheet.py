"""Sprite sheets of vessamine: the model, the text-grid reader and the PNG + JSON writer.

A sheet holds classes. A class is either a bitmap (one frame) or a clip (frames with
labels and named points). Each frame is a grid of RGBA pixels with an origin (the
clip's registration point, in frame pixels), a hold (how many 30 fps game frames it
stays) and named points (in frame pixels). See tools/README.md for the text format
and the JSON layout.
"""

import json
import os
import re

import palette
import pngio

FPS = 30
CLEAR = (0, 0, 0, 0)
KEYWORDS = ("sheet", "key", "clip", "bitmap", "frame", "point")


class SheetError(Exception):
    pass


class Frame:
    def __init__(self, pixels, origin=(0, 0), hold=1, label=None, points=None, parts=None):
        self.pixels = pixels  # rows of RGBA tuples, all rows equally long
        self.origin = origin
        self.hold = hold
        self.label = label
        self.points = dict(points or {})
        # Named pieces shown as the frame's children instead of its one picture:
        # [(name, (x, y) of the piece's top left in frame pixels, rows)].
        self.parts = list(parts or [])

    @property
    def width(self):
        return len(self.pixels[0]) if self.pixels else 0

    @property
    def height(self):
        return len(self.pixels)


class SheetClass:
    def __init__(self, name, kind):
        if not re.match(r"^[A-Z][A-Za-z0-9_]*$", name):
            raise SheetError("class name %r must start with a capital letter and hold only "
                             "letters, digits and _" % name)
        self.name = name
        self.kind = kind  # "clip" or "bitmap"
        self.frames = []


class Sheet:
    def __init__(self, name, placeholder=False, max_width=256, spacing=1, source=None):
        self.name = name
        self.source = source or name  # for messages
        self.placeholder = placeholder
        self.max_width = max_width
        self.spacing = spacing
        self.classes = []

    def add_bitmap(self, name, pixels, origin=(0, 0)):
        c = SheetClass(name, "bitmap")
        c.frames.append(Frame(pixels, origin))
        self.classes.append(c)
        return c

    def add_clip(self, name):
        c = SheetClass(name, "clip")
        self.classes.append(c)
        return c

    # ---- writing ------------------------------------------------------------------------

    def _pack(self):
        """Shelf packing in class order: returns [(class, index, frame, x, y)], width, height."""
        placed, x, y, shelf, width = [], 0, 0, 0, 0
        limit = max([self.max_width] + [f.width for c in self.classes for f in c.frames])
        for c in self.classes:
            for i, f in enumerate(c.frames):
                f.part_at = []
                for k, (w, h) in enumerate([(f.width, f.height)] +
                                           [(len(r[0]), len(r)) for _, _, r in f.parts]):
                    if x > 0 and x + w > limit:
                        x, y, shelf = 0, y + shelf + self.spacing, 0
                    if k == 0:
                        placed.append((c, i, f, x, y))
                    else:
                        f.part_at.append((x, y))
                    x += w + self.spacing
                    shelf = max(shelf, h)
                    width = max(width, x - self.spacing)
        return placed, max(width, 1), max(y + shelf, 1)

    def validate(self):
        try:
            self._validate()
        except SheetError as e:
            raise SheetError("%s: %s" % (self.source, e))

    def _validate(self):
        names = set()
        for c in self.classes:
            if c.name in names:
                raise SheetError("class %s defined twice" % c.name)
            names.add(c.name)
            if not c.frames:
                raise SheetError("class %s has no frames" % c.name)
            for i, f in enumerate(c.frames):
                if f.width == 0 or f.height == 0:
                    raise SheetError("%s frame %d is empty" % (c.name, i))
                if any(len(r) != f.width for r in f.pixels):
                    raise SheetError("%s frame %d has rows of unequal length" % (c.name, i))
                if f.hold < 1:
                    raise SheetError("%s frame %d hold must be at least 1" % (c.name, i))
                for name, (ox, oy), rows in f.parts:
                    if not rows or not rows[0] or any(len(r) != len(rows[0]) for r in rows):
                        raise SheetError("%s frame %d part %s is empty or ragged" % (c.name, i, name))
                    if ox < 0 or oy < 0 or ox + len(rows[0]) > f.width or oy + len(rows) > f.height:
                        raise SheetError("%s frame %d part %s lies outside the frame" % (c.name, i, name))
                for p, (px, py) in f.points.items():
                    if not (0 <= px < f.width and 0 <= py < f.height):
                        raise SheetError("%s frame %d point %s (%d,%d) lies outside the %dx%d frame"
                                         % (c.name, i, p, px, py, f.width, f.height))

    def render(self):
        """Returns (png bytes, json text)."""
        self.validate()
        placed, width, height = self._pack()
        rows = [[CLEAR] * width for _ in range(height)]
        frames, tags, slices = [], [], {}
        index = 0
        for c in self.classes:
            start = index
            label_start, labels = None, []
            for i, f in enumerate(c.frames):
                _, _, _, x, y = placed[index]
                for fy, row in enumerate(f.pixels):
                    rows[y + fy][x:x + f.width] = row
                name = c.name if c.kind == "bitmap" else "%s %d" % (c.name, i)
                parts = []
                for (pname, (ox, oy), prow), (qx, qy) in zip(f.parts, f.part_at):
                    for ry, row in enumerate(prow):
                        rows[qy + ry][qx:qx + len(row)] = row
                    parts.append({"name": pname,
                                  "frame": {"x": qx, "y": qy, "w": len(prow[0]), "h": len(prow)},
                                  "offset": {"x": ox, "y": oy}})
                frames.append({
                    "filename": name,
                    "frame": {"x": x, "y": y, "w": f.width, "h": f.height},
                    "rotated": False,
                    "trimmed": False,
                    "spriteSourceSize": {"x": 0, "y": 0, "w": f.width, "h": f.height},
                    "sourceSize": {"w": f.width, "h": f.height},
                    "duration": round(f.hold * 1000 / FPS),
                    "origin": {"x": f.origin[0], "y": f.origin[1]},
                })
                if parts:
                    frames[-1]["parts"] = parts
                if f.label is not None:
                    if label_start is not None:
                        labels.append((label_start[0], label_start[1], index - 1))
                    label_start = (f.label, index)
                index += 1
            if c.kind == "clip":
                if label_start is not None:
                    labels.append((label_start[0], label_start[1], index - 1))
                tags.append((c.name, start, index - 1))
                tags.extend(labels)
                # One key per frame that has the point; a zero-size key where it vanishes.
                seen = set()
                for i, f in enumerate(c.frames):
                    for p in sorted(set(f.points) | seen):
                        keys = slices.setdefault(p, [])
                        if p in f.points:
                            px, py = f.points[p]
                            keys.append({"frame": start + i, "bounds": {"x": px, "y": py, "w": 1, "h": 1}})
                            seen.add(p)
                        else:
                            keys.append({"frame": start + i, "bounds": {"x": 0, "y": 0, "w": 0, "h": 0}})
                            seen.discard(p)
        meta = {
            "app": "vessamine tools/build_assets.py",
            "version": "1",
            "image": self.name + ".png",
            "format": "RGBA8888",
            "size": {"w": width, "h": height},
            "scale": "1",
            "frameTags": [{"name": n, "from": a, "to": b, "direction": "forward"} for n, a, b in tags],
            "layers": [],
            "slices": [{"name": n, "color": "#0000ffff", "keys": k} for n, k in sorted(slices.items())],
        }
        if self.placeholder:
            meta["placeholder"] = True
        return pngio.encode(width, height, rows), _dump(frames, meta)


def pad_rows(rows, width):
    """Text-grid rows widened to one width with clear pixels on the right."""
    return [r.ljust(width, ".") for r in rows]


def stack_rows(upper, lower):
    """One grid above another, both left-aligned and padded to the wider of the two."""
    width = max(len(r) for r in upper + lower)
    return pad_rows(upper + lower, width)


def _dump(frames, meta):
    """JSON with one frame, tag or slice key per line, so that diffs stay readable."""
    one = lambda v: json.dumps(v, separators=(", ", ": "))
    out = ['{ "frames": [']
    out.append(",\n".join("  " + one(f) for f in frames))
    out.append(' ],\n "meta": {')
    parts = []
    for k, v in meta.items():
        if k == "frameTags":
            parts.append('  "frameTags": [\n' + ",\n".join("   " + one(t) for t in v) + "\n  ]"
                         if v else '  "frameTags": []')
        elif k == "slices":
            items = []
            for s in v:
                keys = ",\n".join("     " + one(key) for key in s["keys"])
                items.append('   { "name": %s, "color": %s, "keys": [\n%s\n   ]}'
                             % (one(s["name"]), one(s["color"]), keys))
            parts.append('  "slices": [\n' + ",\n".join(items) + "\n  ]" if items else '  "slices": []')
        else:
            parts.append("  %s: %s" % (one(k), one(v)))
    out.append(",\n".join(parts))
    out.append(" }\n}\n")
    return "\n".join(out)


# ---- the text-grid format ---------------------------------------------------------------

def _options(tokens, where, allowed):
    opts = {}
    for t in tokens:
        if "=" not in t:
            raise SheetError("%s: expected name=value, got %r" % (where, t))
        k, v = t.split("=", 1)
        if k not in allowed:
            raise SheetError("%s: unknown option %r (allowed: %s)" % (where, k, ", ".join(allowed)))
        opts[k] = v
    return opts


def _pair(v, where):
    m = re.match(r"^(-?\d+),(-?\d+)$", v)
    if not m:
        raise SheetError("%s: expected X,Y, got %r" % (where, v))
    return int(m.group(1)), int(m.group(2))


def _int(v, where):
    if not re.match(r"^-?\d+$", v):
        raise SheetError("%s: expected a whole number, got %r" % (where, v))
    return int(v)


def parse_text(text, source="<text>"):
    """Reads one sheet written in the text-grid format (tools/README.md)."""
    sheet, key, cls, frame, grid = None, {".": CLEAR}, None, None, None
    clip_defaults = {}
    grid_line = 0

    def finish_grid(where):
        nonlocal grid
        if grid is None:
            return
        if not grid:
            raise SheetError("%s: frame has no pixel rows" % where)
        w = len(grid[0][1])
        pixels = []
        for ln, row in grid:
            if len(row) != w:
                raise SheetError("%s:%d: row is %d wide, the frame's first row is %d" % (source, ln, len(row), w))
            out = []
            for ch in row:
                if ch not in key:
                    raise SheetError("%s:%d: character %r has no key line" % (source, ln, ch))
                out.append(key[ch])
            pixels.append(out)
        frame.pixels = pixels
        grid = None

    lines = text.split("\n")
    for n, raw in enumerate(lines, 1):
        where = "%s:%d" % (source, n)
        line = re.sub(r"(^|\s)//.*$", "", raw).rstrip()
        if not line.strip():
            continue
        tokens = line.split()
        word = tokens[0]
        if word not in KEYWORDS:
            if grid is None:
                raise SheetError("%s: pixel row outside a frame (or unknown word %r)" % (where, word))
            if len(tokens) != 1:
                raise SheetError("%s: a pixel row holds no spaces" % where)
            grid.append((n, line.strip()))
            continue
        if word != "point":
            finish_grid(where)
        if word == "sheet":
            if sheet is not None:
                raise SheetError("%s: second sheet line; one sheet per file" % where)
            if len(tokens) < 2:
                raise SheetError("%s: sheet needs a name" % where)
            opts = _options(tokens[2:], where, ("width", "spacing"))
            sheet = Sheet(tokens[1], max_width=_int(opts.get("width", "256"), where),
                          spacing=_int(opts.get("spacing", "1"), where), source=source)
            continue
        if sheet is None:
            raise SheetError("%s: the file must start with a sheet line" % where)
        if word == "key":
            if len(tokens) != 3 or len(tokens[1]) != 1:
                raise SheetError("%s: key needs one character and a palette name" % where)
            try:
                key[tokens[1]] = palette.rgba(tokens[2])
            except KeyError as e:
                raise SheetError("%s: %s" % (where, e.args[0]))
        elif word == "bitmap":
            if len(tokens) < 2:
                raise SheetError("%s: bitmap needs a class name" % where)
            opts = _options(tokens[2:], where, ("origin",))
            try:
                cls = sheet.add_bitmap(tokens[1], [], _pair(opts.get("origin", "0,0"), where))
            except SheetError as e:
                raise SheetError("%s: %s" % (where, e))
            frame, grid = cls.frames[0], []
        elif word == "clip":
            if len(tokens) < 2:
                raise SheetError("%s: clip needs a class name" % where)
            opts = _options(tokens[2:], where, ("origin", "hold"))
            try:
                cls = sheet.add_clip(tokens[1])
            except SheetError as e:
                raise SheetError("%s: %s" % (where, e))
            clip_defaults = {"origin": _pair(opts.get("origin", "0,0"), where),
                             "hold": _int(opts.get("hold", "1"), where), "points": {}}
            frame = None
        elif word == "frame":
            if cls is None or cls.kind != "clip":
                raise SheetError("%s: frame outside a clip" % where)
            opts = _options(tokens[1:], where, ("label", "hold", "origin", "copy"))
            origin = _pair(opts["origin"], where) if "origin" in opts else clip_defaults["origin"]
            hold = _int(opts.get("hold", str(clip_defaults["hold"])), where)
            frame = Frame([], origin, hold, opts.get("label"), clip_defaults["points"])
            cls.frames.append(frame)
            if "copy" in opts:
                src = _find_frame(cls, opts["copy"], where)
                frame.pixels = [list(r) for r in src.pixels]
                frame.points.update(src.points)
            else:
                grid = []
        elif word == "point":
            if len(tokens) != 4:
                raise SheetError("%s: point needs a name, X and Y" % where)
            p = (_int(tokens[2], where), _int(tokens[3], where))
            if cls is not None and cls.kind == "clip" and frame is None:
                clip_defaults["points"][tokens[1]] = p
            elif cls is not None and cls.kind == "clip":
                frame.points[tokens[1]] = p
            else:
                raise SheetError("%s: point outside a clip" % where)
    finish_grid("%s:end" % source)
    if sheet is None:
        raise SheetError("%s: no sheet line" % source)
    return sheet


def _find_frame(cls, ref, where):
    if re.match(r"^\d+$", ref):
        i = int(ref)
        if i >= len(cls.frames) - 1:
            raise SheetError("%s: copy=%s names no earlier frame of %s" % (where, ref, cls.name))
        return cls.frames[i]
    for f in cls.frames[:-1]:
        if f.label == ref:
            return f
    raise SheetError("%s: copy=%s names no earlier label of %s" % (where, ref, cls.name))


def load_text(path):
    with open(path, encoding="utf-8") as f:
        return parse_text(f.read(), os.path.relpath(path))


def write(sheet, folder):
    png, text = sheet.render()
    with open(os.path.join(folder, sheet.name + ".png"), "wb") as f:
        f.write(png)
    with open(os.path.join(folder, sheet.name + ".json"), "w", newline="\n") as f:
        f.write(text)
