#!/usr/bin/env python3
"""Draws spectrograms of rendered sounds to PNG, one sheet per family, to look at them.

    python3 tools/spectrogram.py build/release/share/vessamine/assets -o /tmp/spectra
    python3 tools/spectrogram.py DIR -o OUT --only voices-big weapons

Each sheet shows its members in rows of four (--across), in registration order: time runs right (one column per 256 samples,
5.8 ms, drawn two pixels wide (--stretch); music shows its first 12 seconds at one column per 2048), frequency runs up,
linear to 11 kHz, brightness is level over 60 dB. Standard library only.
"""

import argparse
import cmath
import math
import os
import re
import struct
import sys
import wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pngio  # noqa: E402
import sound_records  # noqa: E402

SIZE = 512          # FFT length
ROWS = 128          # frequency rows drawn (0 to 11 kHz)
GAP = 3             # pixels between members


def families():
    """Family name -> registered names: the numbered families by stem, singles by kind."""
    groups = {
        "menu": ["step", "click", "miss"],
        "weapons": ["bowShoot", "arbalest", "throw", "arquebus1", "arquebus2", "arquebus3",
                    "gunBlade1", "gunBlade2", "gunBlade3", "slash1", "slash2", "pierce1",
                    "pierce2"],
        "hits": ["hit", "kill", "thud", "runeHit"] + ["%s%d" % (f, i) for f in (
            "bloodHit", "stoneHit", "boneHit", "healStoneHit") for i in range(1, 5)],
        "steps": ["floorStep1", "floorStep2", "ladderStep1", "ladderStep2", "jump"],
        "critters": ["%s%d" % (f, i) for f in ("batDeath", "ratDeath", "spiderDeath")
                     for i in range(1, 5)],
        "features": ["gateOpen", "gateShut", "gateUnlock", "gatePry1", "gatePry2", "gatePry3",
                     "gatePry4", "chestOpen", "trapDisarm", "pickUp", "search", "ping",
                     "mushroom", "chaosWallMoving", "chaosWallReady", "chaosWallStop"],
        "magic": ["teleport1", "teleport2", "teleport3", "miracle", "portalOpen", "portalClose",
                  "Polymorph", "quickening1", "quickening2", "quickening3", "stun1", "stun2",
                  "stun3", "lightning1", "lightning2", "lightning3", "lightning4"],
        "stars": ["star1", "star2", "star3", "star4"],
        "debris": ["stoneDeath%d" % i for i in range(1, 5)] + ["cogDeath%d" % i
                                                              for i in range(1, 5)] +
                  ["bomb1", "bomb2", "bomb3", "MimicTransform1", "MimicTransform2"],
        "eating": ["Munch01", "Munch02", "Munch03", "Swallow01", "Swallow02", "Swallow03",
                   "Prayer01", "Prayer02", "Prayer03", "rogueDeath"],
        "screams": ["Scream0%d" % i for i in range(1, 10)],
        "voices-small": [r + str(i) for r in ("Kobold", "Goblin", "Cactuar", "Nymph", "Gnoll")
                         for i in (1, 2, 3)],
        "voices-big": [r + str(i) for r in ("Orc", "Troll", "Werewolf", "UmberHulk", "Golem",
                                            "Rakshasa", "Mimic") for i in (1, 2, 3)],
        "voices-scaled": [r + str(i) for r in ("Naga", "Gorgon") for i in (1, 2, 3)],
        "voices-other": ["Drow1", "Drow2", "Drow3", "Drow4"] + [
            r + str(i) for r in ("Vampire", "Banshee", "Wraith", "Mindflayer") for i in (1, 2, 3)],
        "horror": ["horror%d" % i for i in range(1, 7)] + ["fury%d" % i for i in range(1, 7)],
        "boss": ["Balrog1", "Balrog2", "Balrog3"] + ["BalrogLaugh%d" % i for i in range(1, 6)] +
                ["BalrogDeath1", "BalrogDeath2", "BalrogDeath3"],
        "music": sound_records.MUSIC,
    }
    drawn = {n for names in groups.values() for n in names}
    missing = [n for n in sound_records.registered_names() if n not in drawn]
    assert not missing, missing
    return groups


def read_wav(path):
    with wave.open(path, "rb") as w:
        frames = w.readframes(w.getnframes())
    return struct.unpack("<%dh" % (len(frames) // 2), frames)


def fft(values):
    """Iterative radix-2 FFT of a list of complex numbers whose length is a power of two."""
    n = len(values)
    a = list(values)
    j = 0
    for i in range(1, n):
        bit = n >> 1
        while j & bit:
            j ^= bit
            bit >>= 1
        j |= bit
        if i < j:
            a[i], a[j] = a[j], a[i]
    length = 2
    while length <= n:
        step = cmath.exp(-2j * math.pi / length)
        for start in range(0, n, length):
            w = 1
            for k in range(length // 2):
                u, v = a[start + k], a[start + k + length // 2] * w
                a[start + k], a[start + k + length // 2] = u + v, u - v
                w *= step
        length <<= 1
    return a


WINDOW = [0.5 - 0.5 * math.cos(2 * math.pi * i / SIZE) for i in range(SIZE)]


def columns(samples, hop, limit):
    """Levels in dB (0 = full scale) per column, ROWS values each, bottom row first."""
    out = []
    bins_per_row = (SIZE // 4) // ROWS  # the lower half of the spectrum: 0 to 11 kHz
    for start in range(0, min(len(samples), limit) - SIZE + 1, hop):
        spectrum = fft([samples[start + i] / 32768.0 * WINDOW[i] for i in range(SIZE)])
        column = []
        for r in range(ROWS):
            power = max(abs(spectrum[r * bins_per_row + b]) for b in range(bins_per_row))
            column.append(20 * math.log10(power / (SIZE / 4) + 1e-9))
        out.append(column)
    return out


def colour(db):
    """-60 dB black through magic blue and magenta to white at 0 dB."""
    t = max(0.0, min(1.0, (db + 60.0) / 60.0))
    stops = [(0, 0, 0), (30, 20, 90), (160, 30, 140), (250, 160, 60), (255, 255, 230)]
    x = t * (len(stops) - 1)
    i = min(int(x), len(stops) - 2)
    f = x - i
    return tuple(int(stops[i][c] + (stops[i + 1][c] - stops[i][c]) * f) for c in range(3)) + (255,)


def sheet(folder, names, out_path, across=4, stretch=2):
    """Members in rows of `across`, each column drawn `stretch` pixels wide."""
    strips = []
    for name in names:
        samples = read_wav(os.path.join(folder, sound_records.asset_class(name) + ".wav"))
        music = name in sound_records.MUSIC
        hop, limit = (2048, 44100 * 12) if music else (256, 44100 * 3)
        strips.append(columns(samples, hop, limit))
    cell = max(len(s) for s in strips) * stretch + GAP
    lines = (len(strips) + across - 1) // across
    width = min(len(strips), across) * cell - GAP
    height = lines * (ROWS + GAP) - GAP
    rows = [[(40, 40, 40, 255)] * width for _ in range(height)]
    for i, strip in enumerate(strips):
        top, left = (i // across) * (ROWS + GAP), (i % across) * cell
        for x, column in enumerate(strip):
            for r, db in enumerate(column):
                for dx in range(stretch):
                    rows[top + ROWS - 1 - r][left + x * stretch + dx] = colour(db)
    pngio.write(out_path, width, height, rows)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("folder", help="the folder of rendered WAVs")
    parser.add_argument("-o", "--out", required=True, help="folder for the PNG sheets")
    parser.add_argument("--only", nargs="*", help="family names to draw")
    parser.add_argument("--across", type=int, default=4, help="members side by side")
    parser.add_argument("--stretch", type=int, default=2, help="pixels per column")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for family, names in families().items():
        if args.only and family not in args.only:
            continue
        path = os.path.join(args.out, family + ".png")
        sheet(args.folder, names, path, args.across, args.stretch)
        print(path, "(%s)" % ", ".join(names))
    return 0


if __name__ == "__main__":
    sys.exit(main())
