#!/usr/bin/env python3
"""Regenerates every committed sheet under assets/ from the sources in tools/.

  python3 tools/build_assets.py            write assets/*.png, assets/*.json, assets/PLACEHOLDERS.md
  python3 tools/build_assets.py --check    write nothing; exit 1 when a committed output is stale
  python3 tools/build_assets.py --only font    build only the named sheet(s) (and the placeholders)

Sources: tools/sprites/*.txt (text-grid sheets) and tools/sprites/*.py (modules whose
sheets() returns a list of sheet.Sheet), plus tools/placeholders.txt.
"""

import argparse
import glob
import importlib.util
import os
import sys

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import placeholders  # noqa: E402
import sheet as sheetlib  # noqa: E402

ROOT = os.path.dirname(HERE)
ASSETS = os.path.join(ROOT, "assets")


def load_sources():
    sheets = []
    for path in sorted(glob.glob(os.path.join(HERE, "sprites", "*.txt"))):
        sheets.append(sheetlib.load_text(path))
    for path in sorted(glob.glob(os.path.join(HERE, "sprites", "*.py"))):
        name = "sprites_" + os.path.splitext(os.path.basename(path))[0]
        spec = importlib.util.spec_from_file_location(name, path)
        module = importlib.util.module_from_spec(spec)
        spec.loader.exec_module(module)
        made = module.sheets()
        for s in made:
            if not isinstance(s, sheetlib.Sheet):
                raise sheetlib.SheetError("%s: sheets() must return sheet.Sheet objects" % path)
        sheets.extend(made)
    return sheets


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--check", action="store_true", help="compare with the committed outputs, write nothing")
    ap.add_argument("--only", nargs="*", default=None, help="sheet names to build")
    args = ap.parse_args()

    try:
        sheets = load_sources()
        drawn = {c.name for s in sheets for c in s.classes}
        names = [s.name for s in sheets]
        dup = {n for n in names if names.count(n) > 1}
        if dup:
            raise sheetlib.SheetError("sheet names used twice: %s" % ", ".join(sorted(dup)))
        seen = {}
        for s in sheets:
            for c in s.classes:
                if c.name in seen:
                    raise sheetlib.SheetError("class %s is in both %s and %s" % (c.name, seen[c.name], s.name))
                seen[c.name] = s.name
        entries = placeholders.read(os.path.join(HERE, "placeholders.txt"))
        ph_sheet, listed = placeholders.build(entries, drawn)
        sheets.append(ph_sheet)
        report = placeholders.report(entries, drawn, listed)
    except sheetlib.SheetError as e:
        print("error: %s" % e, file=sys.stderr)
        return 2

    outputs = {}
    for s in sheets:
        # the placeholder sheet depends on every other sheet, so it is always rebuilt
        if args.only is not None and s.name not in args.only and s is not ph_sheet:
            continue
        png, text = s.render()
        outputs[s.name + ".png"] = png
        outputs[s.name + ".json"] = text.encode("utf-8")
    outputs["PLACEHOLDERS.md"] = report.encode("utf-8")

    stale = []
    for name, data in sorted(outputs.items()):
        path = os.path.join(ASSETS, name)
        old = open(path, "rb").read() if os.path.exists(path) else None
        if old == data:
            continue
        stale.append(name)
        if not args.check:
            os.makedirs(ASSETS, exist_ok=True)
            with open(path, "wb") as f:
                f.write(data)
    if args.check:
        if stale:
            print("stale: %s (run python3 tools/build_assets.py)" % ", ".join(stale))
            return 1
        print("assets up to date")
    else:
        print("%d sheets, %d files written%s" % (len(sheets), len(stale), (": " + ", ".join(stale)) if stale else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main())
