#!/usr/bin/env python3
"""Composes the nine music tracks as note patterns: tools/sound/music/<name>.json.

Four channels like an old sound chip: two pulses (lead and harmony), a triangle bass and
noise drums. The synthesiser of the build (tools/synth) renders the patterns; the looping
tracks are whole bars and are rendered around a circle, so they join without a click. The
title track plays once and rings out.

Run `python3 tools/compose_music.py` after changing a track, then rebuild and accept the new
render (tools/README.md). Melodies draw only from a fixed seed per track.
"""

import json
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "sound", "music")
STEPS = 16  # sixteenth notes in a bar of 4/4

NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
SCALES = {"minor": [0, 2, 3, 5, 7, 8, 10], "major": [0, 2, 4, 5, 7, 9, 11],
          "dorian": [0, 2, 3, 5, 7, 9, 10], "phrygian": [0, 1, 3, 5, 7, 8, 10],
          "lydian": [0, 2, 4, 6, 7, 9, 11], "locrian": [0, 1, 3, 5, 6, 8, 10],
          "pentatonic": [0, 2, 4, 7, 9]}
QUALITIES = {"m": [0, 3, 7], "M": [0, 4, 7], "d": [0, 3, 6], "s": [0, 5, 7], "7": [0, 4, 7, 10],
             "m7": [0, 3, 7, 10]}

# Drum kinds on the noise channel: the grain (a MIDI number: low thumps, high hisses),
# a length in steps and a velocity.
DRUMS = {"k": (24, 2, 1.0), "s": (67, 2, 0.75), "h": (112, 1, 0.35), "o": (108, 3, 0.4),
         "t": (45, 2, 0.7)}


def note(name):
    """"A4" -> 69; "C#3", "Bb2" too."""
    pitch = NAMES[name[0]]
    rest = name[1:]
    while rest and rest[0] in "#b":
        pitch += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + pitch


def chord(spec):
    """"Am" -> (57, [0, 3, 7]) with the root in octave 3; "F#M", "Bbm7"."""
    root = spec[0] + (spec[1] if len(spec) > 1 and spec[1] in "#b" else "")
    quality = spec[len(root):] or "M"
    return note(root + "3"), QUALITIES[quality]


class Track:
    def __init__(self, name, asset, bpm, bars, seed, loop=True, tail=0.0, peak=-10.0):
        self.name, self.asset, self.bpm, self.bars, self.loop = name, asset, bpm, bars, loop
        self.tail, self.peak, self.seed = tail, peak, seed
        self.random = random.Random(seed)
        self.channels = []

    def channel(self, wave, **settings):
        c = {"wave": wave, "notes": []}
        c.update(settings)
        self.channels.append(c)
        return c["notes"]

    def drums(self, gain, decay, release):
        """The noise channel: short hits that die away while held."""
        return self.channel("noise", gain=gain, attack=0.001, decay=decay, sustain=0.0,
                            release=release)

    def json(self):
        data = {"name": self.name, "asset": self.asset, "bpm": self.bpm, "bars": self.bars,
                "loop": self.loop, "peakDb": self.peak, "seed": self.seed,
                "channels": self.channels}
        if not self.loop:
            data["tail"] = self.tail
        return data


def bass(notes, chords, pattern, octave=-1):
    """A bass line: per bar, `pattern` is a list of (step, length, chord degree or 'o')."""
    for bar, spec in enumerate(chords):
        root, quality = chord(spec)
        for step, length, degree in pattern:
            pitch = root + 12 * octave + (12 if degree == "o" else quality[degree % len(quality)])
            notes.append([bar * STEPS + step, length, pitch, 1.0])


def arpeggio(notes, chords, order, every, length, octave=0, velocity=0.8, start=0):
    """Chord tones in the given order, one each `every` steps."""
    for bar, spec in enumerate(chords):
        root, quality = chord(spec)
        tones = [root + 12 * octave + quality[i % len(quality)] + 12 * (i // len(quality))
                 for i in order]
        for i, step in enumerate(range(start, STEPS, every)):
            notes.append([bar * STEPS + step, length, tones[i % len(tones)], velocity])


def pads(notes, chords, degree, octave=1, velocity=0.6):
    """One long note per bar on a chord degree (a held harmony)."""
    for bar, spec in enumerate(chords):
        root, quality = chord(spec)
        notes.append([bar * STEPS, STEPS - 1, root + 12 * octave + quality[degree], velocity])


def drums(notes, patterns):
    """Each bar a 16-character string of drum kinds ('.' is a rest)."""
    for bar, pattern in enumerate(patterns):
        for step, kind in enumerate(pattern):
            if kind in DRUMS:
                grain, length, velocity = DRUMS[kind]
                notes.append([bar * STEPS + step, length, grain, velocity])


def melody(track, notes, chords, key, scale, rhythm, octave=1, motif_bars=2, velocity=1.0):
    """A lead line: a motif of `motif_bars` bars drawn once from the track's seed, then
    repeated over the chords, its notes pulled to the chord of each bar on strong beats and
    varied a little on each repeat. `rhythm` lists (step, length) per bar."""
    degrees = SCALES[scale]
    tonic = note(key + "4") + 12 * (octave - 1)
    motif, at = [], track.random.randint(2, 4)
    for _ in range(motif_bars):
        bar = []
        for step, length in rhythm:
            at = max(0, min(len(degrees) + 4, at + track.random.choice([-2, -1, -1, 0, 1, 1, 2])))
            bar.append((step, length, at))
        motif.append(bar)
    for bar, spec in enumerate(chords):
        root, quality = chord(spec)
        tones = {(root + q) % 12 for q in quality}
        vary = bar >= motif_bars and track.random.random() < 0.5
        for i, (step, length, degree) in enumerate(motif[bar % motif_bars]):
            if vary and i == len(rhythm) - 1:
                degree += track.random.choice([-1, 1, 2])
            pitch = tonic + 12 * (degree // len(degrees)) + degrees[degree % len(degrees)]
            if step % 4 == 0:  # strong beats sit on the chord
                for shift in (0, -1, 1, -2, 2):
                    if (pitch + shift) % 12 in tones:
                        pitch += shift
                        break
            notes.append([bar * STEPS + step, length, pitch, velocity])


# ---- the tracks, one mood each -------------------------------------------------------------

def intro():
    """The title: a slow, proud theme in A minor that ends on a held chord."""
    t = Track("introMusic", "IntroMusicSound", 100, 12, 11, loop=False, tail=3.0)
    chords = ["Am", "F", "C", "G", "Am", "F", "Dm", "E", "F", "G", "Am", "Am"]
    lead = t.channel("square", duty=0.5, gain=0.22, vibDepth=0.25, vibRate=5.0, release=0.15)
    melody(t, lead, chords[:10], "A", "minor",
           [(0, 6), (6, 2), (8, 4), (12, 4)], motif_bars=2)
    lead.append([10 * STEPS, 8, note("E5"), 1.0])
    lead.append([10 * STEPS + 8, 8, note("B4"), 0.9])
    lead.append([11 * STEPS, 16, note("A4"), 1.0])
    harmony = t.channel("square", duty=0.25, gain=0.12, release=0.1)
    arpeggio(harmony, chords[:11], [0, 1, 2, 3], 2, 2, octave=1, velocity=0.7)
    harmony.append([11 * STEPS, 16, note("E5"), 0.6])
    low = t.channel("triangle", gain=0.4, release=0.2)
    bass(low, chords[:11], [(0, 7, 0), (8, 7, 2)])
    low.append([11 * STEPS, 16, note("A2"), 1.0])
    hits = t.drums(0.16, 0.08, 0.05)
    drums(hits, ["k.......k...s..."] * 4 + ["k...h...k...s.h."] * 6 + ["k...s...k.s.s.ss",
                                                                    "k..............."])
    return t


def dungeons():
    """The dungeons: a steady minor march, cold stone and torchlight."""
    t = Track("dungeonsMusic", "DungeonsMusicSound", 112, 12, 23)
    chords = ["Dm", "Dm", "Bb", "C", "Dm", "Gm", "A", "A", "Bb", "C", "Dm", "A"]
    lead = t.channel("square", duty=0.5, gain=0.2, release=0.08)
    melody(t, lead, chords, "D", "minor", [(0, 3), (4, 2), (6, 2), (8, 4), (12, 2), (14, 2)])
    harmony = t.channel("square", duty=0.125, gain=0.11)
    arpeggio(harmony, chords, [0, 1, 2, 1], 4, 3, octave=1, velocity=0.7)
    low = t.channel("triangle", gain=0.42)
    bass(low, chords, [(0, 2, 0), (4, 2, 0), (8, 2, 2), (12, 2, "o")])
    hits = t.drums(0.15, 0.07, 0.04)
    drums(hits, ["k...s...k.k.s..."] * 11 + ["k...s...k.s.s.s."])
    return t


def sewers():
    """The sewers: slow and murky, dripping notes over a dragging phrygian bass."""
    t = Track("sewersMusic", "SewersMusicSound", 90, 8, 37)
    chords = ["Em", "F", "Em", "Dm", "Em", "F", "G", "F"]
    drip = t.channel("square", duty=0.25, gain=0.15, decay=0.05, sustain=0.2, release=0.1)
    arpeggio(drip, chords, [2, 0, 4, 1, 3, 0], 3, 1, octave=2, velocity=0.7, start=1)
    lead = t.channel("square", duty=0.5, gain=0.16, vibDepth=0.35, vibRate=4.0, release=0.2,
                     lowpass=1800.0)
    melody(t, lead, chords, "E", "phrygian", [(0, 8), (10, 6)], octave=1)
    low = t.channel("triangle", gain=0.45, release=0.15)
    bass(low, chords, [(0, 6, 0), (6, 2, 0), (8, 8, 1)])
    hits = t.drums(0.13, 0.1, 0.06)
    drums(hits, ["k.....t...s....."] * 7 + ["k.....t...s..t.t"])
    return t


def caves():
    """The caves: warm and open, echoing plucks over a dorian drone."""
    t = Track("cavesMusic", "CavesMusicSound", 84, 8, 41)
    chords = ["Gm7", "C", "Gm7", "F", "Eb", "F", "Gm", "D"]
    pluck = t.channel("square", duty=0.5, gain=0.17, decay=0.15, sustain=0.0, release=0.2)
    melody(t, pluck, chords, "G", "dorian", [(0, 2), (3, 2), (6, 2), (10, 2), (12, 2)])
    echo = t.channel("square", duty=0.25, gain=0.08, decay=0.15, sustain=0.0, release=0.2)
    for n in list(pluck):  # the cave answers each pluck a dotted eighth later
        echo.append([(n[0] + 3) % (t.bars * STEPS), n[1], n[2], 0.6])
    low = t.channel("triangle", gain=0.42, release=0.3)
    bass(low, chords, [(0, 12, 0), (12, 4, 2)])
    hits = t.drums(0.1, 0.12, 0.08)
    drums(hits, ["t.......t..t...."] * 8)
    return t


def chaos():
    """The chaos zone: fast and restless, tritones and a driving beat."""
    t = Track("chaosMusic", "ChaosMusicSound", 150, 16, 53)
    chords = ["Cd", "Cd", "F#d", "Cd", "Dbm", "Cd", "Gbm", "Bd"] * 2
    lead = t.channel("square", duty=0.25, gain=0.17, vibDepth=0.6, vibRate=9.0)
    melody(t, lead, chords, "C", "locrian", [(0, 2), (2, 2), (4, 1), (6, 2), (8, 3), (12, 2),
                                             (14, 1)], motif_bars=4)
    harmony = t.channel("square", duty=0.125, gain=0.1)
    arpeggio(harmony, chords, [0, 2, 1, 2, 0, 1, 2, 3], 2, 1, octave=1, velocity=0.8)
    low = t.channel("triangle", gain=0.42)
    bass(low, chords, [(s, 1, 0 if s % 4 else "o") for s in range(0, 16, 2)])
    hits = t.drums(0.15, 0.05, 0.03)
    drums(hits, ["k.hsk.hsk.hsk.ss", "k.hsk.hsk.hskkso"] * 8)
    return t


def overworld():
    """The surface: bright and wide, a lydian walk in the open air."""
    t = Track("overworldMusic", "OverworldMusicSound", 120, 12, 67)
    chords = ["F", "G", "F", "C", "Dm", "G", "Am", "C", "F", "G", "Em", "C"]
    lead = t.channel("square", duty=0.5, gain=0.2, vibDepth=0.2, vibRate=5.5, release=0.1)
    melody(t, lead, chords, "F", "lydian", [(0, 4), (4, 2), (6, 2), (8, 6), (14, 2)])
    harmony = t.channel("square", duty=0.25, gain=0.1)
    pads(harmony, chords, 1, octave=1)
    low = t.channel("triangle", gain=0.4)
    bass(low, chords, [(0, 3, 0), (4, 3, 2), (8, 3, 1), (12, 3, 2)])
    hits = t.drums(0.12, 0.06, 0.04)
    drums(hits, ["k.h.s.h.k.h.s.hh"] * 12)
    return t


UNDERWORLD_BPM = 105  # both layers: one tempo, one key (B minor)
UNDERWORLD_CYCLE = ["Bm", "Bm", "G", "F#"]  # two chords a bar, every layer the same


def underworld_chords(bars):
    return [UNDERWORLD_CYCLE[(2 * b) % 4] for b in range(bars)], [
        UNDERWORLD_CYCLE[(2 * b + 1) % 4] for b in range(bars)]


def half_bar_bass(notes, first, second):
    """The bass of both underworld layers: each bar's two chords, a half bar each."""
    for bar, (a, b) in enumerate(zip(first, second)):
        for half, spec in enumerate((a, b)):
            root, _ = chord(spec)
            notes.append([bar * STEPS + 8 * half, 6, root - 12, 1.0])


def underworld1():
    """The underworld's first layer: dark and stately; the game starts it at its middle."""
    t = Track("underworldMusic1", "UnderworldMusicSound1", UNDERWORLD_BPM, 12, 71)
    first, second = underworld_chords(t.bars)
    lead = t.channel("square", duty=0.5, gain=0.18, vibDepth=0.3, vibRate=4.5, release=0.2)
    melody(t, lead, first, "B", "minor", [(0, 6), (8, 4), (12, 4)], motif_bars=2)
    low = t.channel("triangle", gain=0.42, release=0.1)
    half_bar_bass(low, first, second)
    hits = t.drums(0.12, 0.09, 0.05)
    drums(hits, ["k.......s.......", "k.....k.s......."] * 6)
    return t


def underworld2():
    """The second layer beside it: a pulse of harmony in the same key, time and chords."""
    t = Track("underworldMusic2", "UnderworldMusicSound2", UNDERWORLD_BPM, 8, 73, peak=-12.0)
    first, second = underworld_chords(t.bars)
    harmony = t.channel("square", duty=0.25, gain=0.14, decay=0.1, sustain=0.3)
    for bar, (a, b) in enumerate(zip(first, second)):
        for half, spec in enumerate((a, b)):
            root, quality = chord(spec)
            for i, step in enumerate(range(0, 8, 2)):
                notes = [root + 12 + quality[j % 3] + 12 * (j // 3) for j in (0, 1, 2, 3)]
                harmony.append([bar * STEPS + 8 * half + step, 2, notes[i], 0.8])
    shimmer = t.channel("square", duty=0.125, gain=0.07, vibDepth=0.2, vibRate=6.0)
    pads(shimmer, first, 2, octave=2, velocity=0.7)
    hats = t.drums(0.1, 0.03, 0.02)
    drums(hats, ["..h...h...h...h."] * t.bars)
    return t


def sleep():
    """Sleep: a soft lullaby, no drums, a gentle vibrato."""
    t = Track("sleepMusic", "SleepMusicSound", 72, 6, 89, peak=-11.0)
    chords = ["C", "Am", "F", "G", "C", "G"]
    lead = t.channel("triangle", gain=0.3, attack=0.03, release=0.3, vibDepth=0.2, vibRate=4.0)
    melody(t, lead, chords, "C", "pentatonic", [(0, 6), (6, 2), (8, 8)], octave=1, motif_bars=2)
    harmony = t.channel("square", duty=0.25, gain=0.07, attack=0.05, decay=0.3, sustain=0.4,
                        release=0.3, lowpass=1500.0)
    arpeggio(harmony, chords, [0, 1, 2, 1], 4, 4, octave=1, velocity=0.7)
    low = t.channel("triangle", gain=0.32, release=0.4)
    bass(low, chords, [(0, 14, 0)])
    return t


TRACKS = [intro, dungeons, sewers, caves, chaos, overworld, underworld1, underworld2, sleep]


def main():
    os.makedirs(OUT, exist_ok=True)
    stale = []
    for make in TRACKS:
        track = make()
        seconds = track.bars * 4 * 60.0 / track.bpm
        assert track.loop is False or 16.0 <= seconds <= 32.0, (track.name, seconds)
        text = json.dumps(track.json(), separators=(",", ":")) + "\n"
        path = os.path.join(OUT, track.name + ".json")
        if "--check" in sys.argv:
            with open(path) as f:
                if f.read() != text:
                    stale.append(path)
            continue
        with open(path, "w") as f:
            f.write(text)
        print("%-18s %5.1f s  %d bars at %d bpm" % (track.name, seconds, track.bars, track.bpm))
    if stale:
        print("stale, run python3 tools/compose_music.py:", *stale)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
