"""The one palette of vessamine: every sheet is drawn from these colours.

Each material is a ramp from dark (0) to light; the darkest shade of a ramp is the
outline of sprites drawn in that material. Light comes from the top left, so the
lighter shades sit on the upper-left faces.

Run `python3 tools/palette.py` to rewrite tools/palette.gpl (a palette file that
pixel editors such as GIMP or Aseprite can load).
"""

import os

# name -> (r, g, b). The order is the order of the swatches in palette.gpl.
RAMPS = [
    ("white", ["#ffffff"]),
    # dungeons: cool grey-blue stone; also steel and iron
    ("stone", ["#141824", "#283043", "#434e68", "#6a7896", "#a0aec8"]),
    # sewers: green-brown brick and moss
    ("moss", ["#191c10", "#343a20", "#585e33", "#868b4e"]),
    # sewers: rust of pipes and grates
    ("rust", ["#482012", "#8a3e1c", "#c86c2e"]),
    # sewers: murky water
    ("water", ["#1b3836", "#3e6c5c"]),
    # caves: warm ochre and brown rock; also wood
    ("rock", ["#24160d", "#4e2f17", "#875426", "#c68c3e"]),
    # chaos: black, deep magenta
    ("chaos", ["#0c0410", "#3c0a2e", "#8a1458", "#d6388a"]),
    ("skin", ["#4c281e", "#a8644a", "#e6ae8a"]),
    ("bone", ["#5c5548", "#b2a890", "#ece6d0"]),
    # blood, crimson, hearts
    ("blood", ["#580a14", "#b21e2c"]),
    ("gold", ["#684008", "#c89024", "#f6d85e"]),
    # magic: runes, portals, light
    ("magic", ["#283f98", "#62aaf0"]),
]


def _hex(s):
    return (int(s[1:3], 16), int(s[3:5], 16), int(s[5:7], 16))


def _build():
    colours = {}
    for ramp, shades in RAMPS:
        if len(shades) == 1:
            colours[ramp] = _hex(shades[0])
            continue
        for i, s in enumerate(shades):
            colours["%s%d" % (ramp, i)] = _hex(s)
    return colours


# name -> (r, g, b)
COLOURS = _build()

# Not part of the drawing palette: the marker colours of placeholder sheets, so that nobody
# mistakes a placeholder for art.
PLACEHOLDER_COLOURS = {"placeholder_magenta": (255, 0, 255), "placeholder_black": (0, 0, 0)}


def rgba(name):
    """RGBA of a palette name; "clear" is transparent."""
    if name == "clear":
        return (0, 0, 0, 0)
    if name in COLOURS:
        return COLOURS[name] + (255,)
    raise KeyError("unknown palette colour %r (see tools/palette.py)" % name)


def write_gpl(path):
    lines = ["GIMP Palette", "Name: vessamine", "Columns: 8", "#"]
    for name, (r, g, b) in COLOURS.items():
        lines.append("%3d %3d %3d\t%s" % (r, g, b, name))
    with open(path, "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    write_gpl(os.path.join(here, "palette.gpl"))
    print("%d colours" % len(COLOURS))
