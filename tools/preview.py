#!/usr/bin/env python3
"""Looks at committed sheets, scaled up, on a dark ground.

  python3 tools/preview.py text "the quick brown fox" -o /tmp/text.png [--scale 4] [--width 320]
      lays the text out with assets/font.* as the text box does (tracking 2, gap 4,
      line breaks at | and newline, upper case), wrapping at --width pixels
  python3 tools/preview.py sheet assets/font.json -o /tmp/sheet.png [--scale 4]
      the sheet's image with each frame outlined
  python3 tools/preview.py races all -o /tmp/races.png [--scale 3]
      every race clip of the committed sheets, a row each in race order, frames standing on
      one baseline (their origins lined up)
"""

import argparse
import json
import os
import sys

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import pngio  # noqa: E402

ROOT = os.path.dirname(HERE)
BG = (17, 17, 17, 255)
SIGNS = {"'": "APOSTROPHE", "\\": "BACKSLASH", ":": "COLON", ",": "COMMA", "=": "EQUALS",
         "!": "EXCLAMATION", "/": "FORWARDSLASH", "-": "HYPHEN", "(": "LEFT_BRACKET", "+": "PLUS",
         "?": "QUESTION", ")": "RIGHT_BRACKET", ";": "SEMICOLON", ".": "STOP", "@": "AT",
         "_": "UNDERSCORE", "%": "PERCENT", "*": "ASTERISK", '"': "QUOTES"}


def load_sheet(json_path):
    with open(json_path) as f:
        data = json.load(f)
    w, h, rows = pngio.read(os.path.join(os.path.dirname(json_path), data["meta"]["image"]))
    frames = data["frames"]
    if isinstance(frames, dict):
        frames = [dict(v, filename=k) for k, v in frames.items()]
    return data, rows, frames


def crop(rows, r):
    return [rows[y][r["x"]:r["x"] + r["w"]] for y in range(r["y"], r["y"] + r["h"])]


def blend(dst, src):
    a = src[3] / 255.0
    return tuple(int(round(src[i] * a + dst[i] * (1 - a))) for i in range(3)) + (255,)


def scaled(rows, scale):
    out = []
    for row in rows:
        big = [p for p in row for _ in range(scale)]
        out.extend([list(big) for _ in range(scale)])
    return out


def text_image(text, width):
    _, rows, frames = load_sheet(os.path.join(ROOT, "assets", "font.json"))
    glyphs = {f["filename"]: crop(rows, f["frame"]) for f in frames}

    def glyph(ch):
        if "A" <= ch <= "Z":
            return glyphs.get("TextBox_" + ch)
        if "0" <= ch <= "9":
            return glyphs.get("TextBox_NUMBER_" + ch)
        return glyphs.get("TextBox_" + SIGNS[ch]) if ch in SIGNS else None

    lines = []
    for part in text.upper().replace("|", "\n").split("\n"):
        line, x, last_glyph = [], 0, False
        for ch in part:
            g = glyph(ch)
            if g is None:
                x += 4
                last_glyph = False
                continue
            if last_glyph:
                x += 2
            if x + len(g[0]) > width - 4 and line:
                lines.append(line)
                line, x = [], 0
            line.append((x, g))
            x += len(g[0])
            last_glyph = True
        lines.append(line)
    h = 11 * len(lines) + 4
    img = [[BG] * width for _ in range(h)]
    for i, line in enumerate(lines):
        for x, g in line:
            for gy, grow in enumerate(g):
                for gx, p in enumerate(grow):
                    X, Y = 2 + x + gx, 2 + i * 11 + 1 + gy
                    if p[3] and 0 <= X < width:
                        img[Y][X] = blend(img[Y][X], p)
    return img


def sheet_image(json_path):
    data, rows, frames = load_sheet(json_path)
    w, h = data["meta"]["size"]["w"], data["meta"]["size"]["h"]
    img = [[BG] * (w + 2) for _ in range(h + 2)]
    for f in frames:
        r = f["frame"]
        for x in range(r["x"], r["x"] + r["w"] + 2):
            img[r["y"]][x] = img[r["y"] + r["h"] + 1][x] = (60, 60, 90, 255)
        for y in range(r["y"], r["y"] + r["h"] + 2):
            img[y][r["x"]] = img[y][r["x"] + r["w"] + 1] = (60, 60, 90, 255)
    for y in range(h):
        for x in range(w):
            if rows[y][x][3]:
                img[y + 1][x + 1] = blend(img[y + 1][x + 1], rows[y][x])
    return img


RACES = ["Rogue", "Kobold", "Goblin", "Orc", "Troll", "Gnoll", "Drow", "Cactuar", "Nymph",
         "Vampire", "Werewolf", "Mimic", "Naga", "Gorgon", "UmberHulk", "Golem", "Banshee",
         "Wraith", "MindFlayer", "Rakshasa", "Balrog", "Skeleton", "At", "RogueCol", "AtCol"]


def races_image():
    clips = {}
    for name in sorted(os.listdir(os.path.join(ROOT, "assets"))):
        if not name.endswith(".json") or name == "placeholders.json":
            continue
        data, rows, frames = load_sheet(os.path.join(ROOT, "assets", name))
        for tag in data["meta"].get("frameTags", []):
            if tag["name"].endswith("MC") and tag["name"][:-2] in RACES:
                clips[tag["name"][:-2]] = [(crop(rows, f["frame"]), f.get("origin", {"x": 0, "y": 0}))
                                           for f in frames[tag["from"]:tag["to"] + 1]]
    cell, gap = 28, 4
    drawn = [r for r in RACES if r in clips]
    width = gap + max(len(clips[r]) for r in drawn) * (cell + gap)
    height = gap + len(drawn) * (cell + gap)
    img = [[BG] * width for _ in range(height)]
    for row, race in enumerate(drawn):
        base_y = gap + row * (cell + gap) + cell - 4
        for col, (pixels, origin) in enumerate(clips[race]):
            left = gap + col * (cell + gap) + cell // 2 - origin["x"]
            top = base_y - origin["y"]
            for y, prow in enumerate(pixels):
                for x, p in enumerate(prow):
                    X, Y = left + x, top + y
                    if p[3] and 0 <= X < width and 0 <= Y < height:
                        img[Y][X] = blend(img[Y][X], p)
    return img


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("mode", choices=["text", "sheet", "races"])
    ap.add_argument("what")
    ap.add_argument("-o", "--out", required=True)
    ap.add_argument("--scale", type=int, default=4)
    ap.add_argument("--width", type=int, default=320)
    args = ap.parse_args()
    if args.mode == "text":
        img = text_image(args.what, args.width)
    elif args.mode == "races":
        img = races_image()
    else:
        img = sheet_image(args.what)
    big = scaled(img, args.scale)
    pngio.write(args.out, len(big[0]), len(big), big)
    print(args.out)


if __name__ == "__main__":
    main()
