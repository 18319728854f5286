#!/usr/bin/env python3
"""Writes tools/sound/effects.json: one sfxr-style record per registered sound.

The records are what the build's synthesiser (tools/synth) renders to WAV; edit a family
here, run `python3 tools/sound_records.py`, rebuild, listen, and accept the new render with
`cmake --build --preset release --target sound_manifest` (see tools/README.md).

Every record holds its registered name, its asset class (the file is <asset>.wav), a seed
and its layers. Units: seconds, hertz, octaves per second (slides), semitones (vibrato).
Variants of a family differ in pitch and envelope through VARIANT_PITCH / VARIANT_TIME.
"""

import json
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "sound", "effects.json")

# The sound table: registered names by base volume, in order of registration (212 rows).
SOUND_TABLE = [
    (0.05, "star1 star2 star3 star4"),
    (0.1, "ping arbalest bomb1 bomb2 bomb3"),
    (0.15, "floorStep1 floorStep2 ladderStep1 ladderStep2"),
    (0.2, "search gunBlade1 gunBlade2 gunBlade3 teleport1 teleport2 teleport3 batDeath1 batDeath2 "
          "batDeath3 batDeath4 gateOpen gateShut gateUnlock gatePry1 gatePry2 gatePry3 gatePry4 "
          "ratDeath1 ratDeath2 ratDeath3 ratDeath4 spiderDeath1 spiderDeath2 spiderDeath3 "
          "spiderDeath4 Nymph1 Nymph2 Nymph3"),
    (0.3, "trapDisarm pickUp slash1 slash2"),
    (0.4, "chestOpen chaosWallMoving chaosWallReady chaosWallStop stoneDeath1 stoneDeath2 "
          "stoneDeath3 stoneDeath4 horror1 horror2 horror3 horror4 horror5 horror6 fury1 fury2 "
          "fury3 fury4 fury5 fury6 Banshee1 Banshee2 Banshee3 Drow1 Drow2 Drow3 Drow4 Gnoll1 "
          "Gnoll2 Gnoll3 Goblin1 Goblin2 Goblin3 Golem1 Golem2 Golem3 Kobold1 Kobold2 Kobold3 "
          "Gorgon1 Gorgon2 Gorgon3 Mindflayer1 Mindflayer2 Mindflayer3 Naga1 Naga2 Naga3 Orc1 "
          "Orc2 Orc3 Rakshasa1 Rakshasa2 Rakshasa3 Troll1 Troll2 Troll3 UmberHulk1 UmberHulk2 "
          "UmberHulk3 Vampire1 Vampire2 Vampire3 Werewolf1 Werewolf2 Werewolf3 Wraith1 Wraith2 "
          "Wraith3 MimicTransform1 MimicTransform2 overworldMusic"),
    (0.5, "thud arquebus1 arquebus2 arquebus3 lightning1 lightning2 lightning3 lightning4 pierce1 "
          "pierce2 Balrog1 Balrog2 Balrog3 BalrogLaugh1 BalrogLaugh2 BalrogLaugh3 BalrogLaugh4 "
          "BalrogLaugh5"),
    (0.6, "jump step miss kill hit cogDeath1 cogDeath2 cogDeath3 cogDeath4 quickening3 Mimic1 "
          "Mimic2 Mimic3"),
    (0.7, "click bloodHit1 bloodHit2 bloodHit3 bloodHit4 stoneHit1 stoneHit2 stoneHit3 stoneHit4 "
          "cavesMusic sleepMusic"),
    (0.8, "bowShoot throw runeHit miracle boneHit1 boneHit2 boneHit3 boneHit4 healStoneHit1 "
          "healStoneHit2 healStoneHit3 healStoneHit4 portalClose portalOpen quickening1 "
          "quickening2"),
    (1.0, "rogueDeath BalrogDeath1 BalrogDeath2 BalrogDeath3 Munch01 Munch02 Munch03 Polymorph "
          "Prayer01 Prayer02 Prayer03 Scream01 Scream02 Scream03 Scream04 Scream05 Scream06 "
          "Scream07 Scream08 Scream09 Swallow01 Swallow02 Swallow03 stun1 stun2 stun3 introMusic "
          "dungeonsMusic sewersMusic chaosMusic underworldMusic1 underworldMusic2"),
    (1.5, "mushroom Cactuar1 Cactuar2 Cactuar3"),
]

MUSIC = ["introMusic", "dungeonsMusic", "sewersMusic", "cavesMusic", "chaosMusic",
         "overworldMusic", "underworldMusic1", "underworldMusic2", "sleepMusic"]

RACES = ["Kobold", "Goblin", "Orc", "Troll", "Gnoll", "Drow", "Cactuar", "Nymph", "Vampire",
         "Werewolf", "Mimic", "Naga", "Gorgon", "UmberHulk", "Golem", "Banshee", "Wraith",
         "Mindflayer", "Rakshasa", "Balrog"]

# The asset-name rule's exceptions, whole names first, then families by their stem.
EXCEPTIONS = {"step": "StepsSound", "mushroom": "MushroomTrapSound", "miracle": "TeleportSound"}
STEM_EXCEPTIONS = {"gunBlade": "GunbladeSound%02d", "lightning": "LightningShortSound%02d",
                   "BalrogLaugh": "BalrogRunningSound%02d", "horror": "HorrorSound%02d",
                   "fury": "HorrorSound%d", "Mimic": "MimicVocalisationSound%03d"}
TWO_DIGIT = {"arquebus", "bomb", "teleport", "MimicTransform", "BalrogDeath"} | (
    set(RACES) - {"Balrog", "Mimic"})


def registered_names():
    return [n for _, names in SOUND_TABLE for n in names.split()]


def asset_class(name):
    """The registered name with an upper-case first letter and "Sound" before its trailing
    number (or after the name when it has none), save the exceptions above."""
    if name in EXCEPTIONS:
        return EXCEPTIONS[name]
    m = re.fullmatch(r"(.*?)(\d*)", name)
    stem, number = m.group(1), m.group(2)
    if stem in STEM_EXCEPTIONS:
        return STEM_EXCEPTIONS[stem] % int(number)
    if stem in TWO_DIGIT:
        number = "%02d" % int(number)
    return stem[0].upper() + stem[1:] + "Sound" + number


# The examples the rule is stated with.
for _name, _asset in [("jump", "JumpSound"), ("batDeath1", "BatDeathSound1"),
                      ("Munch01", "MunchSound01"), ("underworldMusic2", "UnderworldMusicSound2"),
                      ("fury6", "HorrorSound6"), ("horror6", "HorrorSound06"),
                      ("UmberHulk3", "UmberHulkSound03"), ("Balrog2", "BalrogSound2"),
                      ("Mimic3", "MimicVocalisationSound003"), ("BalrogDeath1", "BalrogDeathSound01")]:
    assert asset_class(_name) == _asset, (_name, asset_class(_name))

# Variant k of a family: its pitch and its time scale.
VARIANT_PITCH = [1.0, 0.89, 1.13, 0.94, 1.07, 0.84, 1.19, 0.8, 1.26]
VARIANT_TIME = [1.0, 1.15, 0.86, 1.27, 0.93, 1.08, 0.8, 1.2, 0.9]


def L(wave, **fields):
    layer = {"wave": wave}
    layer.update({k: round(v, 5) if isinstance(v, float) else v for k, v in fields.items()})
    return layer


def scaled(layers, pitch=1.0, time=1.0):
    """A family member: every frequency times `pitch`, every duration times `time`."""
    out = []
    for layer in layers:
        l = dict(layer)
        for key in ("freq", "lowpass", "highpass", "minFreq"):
            if key in l:
                l[key] = round(l[key] * pitch, 3)
        for key in ("formantsFrom", "formantsTo"):
            if key in l:
                l[key] = [round(f * (1 + (pitch - 1) * 0.4), 1) for f in l[key]]
        if "contour" in l:
            l["contour"] = [[t, round(f * pitch, 2)] for t, f in l["contour"]]
        for key in ("attack", "sustain", "decay", "delay", "repeat", "arpTime"):
            if key in l:
                l[key] = round(l[key] * time, 5)
        out.append(l)
    return out


# ---- effects, by family ---------------------------------------------------------------

def star(k):
    p = VARIANT_PITCH[k]
    return scaled([L("sine", freq=1900.0, arpMult=1.5, arpTime=0.05, attack=0.002, sustain=0.03,
                     decay=0.3, vibDepth=0.25, vibRate=17.0),
                   L("triangle", freq=3800.0, delay=0.02, attack=0.002, sustain=0.01, decay=0.15,
                     gain=0.3)], p, VARIANT_TIME[k])


def bomb(k):
    return scaled([L("noise", freq=140.0, slide=-1.0, lowpass=2200.0, lowpassSweep=-1.6,
                     resonance=0.2, attack=0.003, sustain=0.09, punch=0.8, decay=0.95),
                   L("sine", freq=62.0, slide=-1.5, attack=0.002, sustain=0.05, decay=0.45,
                     gain=0.8)], VARIANT_PITCH[k], VARIANT_TIME[k])


def floor_step(k):
    return scaled([L("noise", freq=700.0, lowpass=1300.0, attack=0.001, sustain=0.01, decay=0.06),
                   L("sine", freq=115.0, slide=-1.0, attack=0.001, sustain=0.005, decay=0.045,
                     gain=0.6)], VARIANT_PITCH[k * 2], VARIANT_TIME[k * 2])


def ladder_step(k):
    return scaled([L("square", freq=330.0, duty=0.3, lowpass=1600.0, resonance=0.4,
                     attack=0.001, sustain=0.01, decay=0.05),
                   L("noise", freq=9000.0, highpass=3000.0, attack=0.001, sustain=0.003,
                     decay=0.02, gain=0.4)], VARIANT_PITCH[k * 2 + 1], VARIANT_TIME[k * 2 + 1])


def gunblade(k):
    return scaled([L("square", freq=1150.0, slide=-4.0, duty=0.2, dutySweep=0.8, attack=0.001,
                     sustain=0.03, punch=0.6, decay=0.16),
                   L("noise", freq=6000.0, highpass=1500.0, lowpass=7000.0, lowpassSweep=-3.0,
                     attack=0.001, sustain=0.02, decay=0.1),
                   L("saw", freq=2350.0, vibDepth=0.3, vibRate=23.0, lowpass=5000.0,
                     delay=0.02, attack=0.003, sustain=0.02, decay=0.3, gain=0.25)],
                  VARIANT_PITCH[k], VARIANT_TIME[k])


def teleport(k):
    return scaled([L("square", freq=300.0, arpMult=1.5, arpTime=0.05, repeat=0.11, slide=2.0,
                     vibDepth=0.3, vibRate=12.0, lowpass=3200.0, attack=0.01, sustain=0.3,
                     decay=0.22),
                   L("sine", freq=900.0, slide=1.0, attack=0.05, sustain=0.25, decay=0.2,
                     gain=0.4)], VARIANT_PITCH[k], VARIANT_TIME[k])


def miracle():
    chord = [523.25, 659.25, 783.99, 1046.5]
    return [L("sine", freq=f, vibDepth=0.15, vibRate=5.5, delay=0.06 * i, attack=0.12,
              sustain=0.55, decay=0.8, gain=0.5) for i, f in enumerate(chord)] + [
        L("saw", freq=261.63, lowpass=900.0, attack=0.3, sustain=0.5, decay=0.7, gain=0.3)]


def bat_death(k):
    return scaled([L("square", freq=2300.0, slide=-3.0, duty=0.25, attack=0.001, sustain=0.03,
                     decay=0.12, vibDepth=2.0, vibRate=30.0),
                   L("noise", freq=8000.0, highpass=3000.0, attack=0.001, sustain=0.01,
                     decay=0.03, gain=0.3)], VARIANT_PITCH[k], VARIANT_TIME[k])


def rat_death(k):
    return scaled([L("saw", freq=1500.0, lowpass=3600.0, slide=-1.2, vibDepth=1.5, vibRate=21.0,
                     attack=0.004, sustain=0.08, decay=0.16),
                   L("noise", freq=3000.0, lowpass=2500.0, attack=0.001, sustain=0.01,
                     decay=0.04, gain=0.35)], VARIANT_PITCH[k], VARIANT_TIME[k])


def spider_death(k):
    return scaled([L("noise", freq=2600.0, lowpass=4200.0, syllables=3, gap=0.45,
                     attack=0.001, sustain=0.07, decay=0.08),
                   L("square", freq=190.0, slide=-2.0, duty=0.35, attack=0.001, sustain=0.01,
                     decay=0.05, gain=0.6)], VARIANT_PITCH[k], VARIANT_TIME[k])


def grind(freq, vib_rate, lowpass, noise_lowpass, ticks, tick_gap, gains, tick_lowpass,
          attack=0.05, sustain=0.55):
    """A heavy thing dragged: a low wavering saw, a rumble of noise and the ticks of its
    mechanism."""
    return [L("saw", freq=freq, vibDepth=gains[0], vibRate=vib_rate, lowpass=lowpass,
              resonance=gains[1], attack=attack, sustain=sustain, decay=0.3),
            L("noise", freq=noise_lowpass * 0.7, lowpass=noise_lowpass, attack=attack,
              sustain=sustain, decay=0.3, gain=gains[2]),
            L("square", freq=freq * 2.0, duty=0.2, syllables=ticks, gap=tick_gap,
              lowpass=tick_lowpass, attack=0.01, sustain=sustain + 0.05, decay=0.15,
              gain=gains[3])]


def gate_open():
    return grind(72.0, 9.0, 900.0, 600.0, 6, 0.7, (0.7, 0.5, 0.5, 0.4), 1400.0)


def gate_shut():
    return [L("noise", freq=500.0, lowpass=900.0, attack=0.001, sustain=0.03, punch=1.0,
              decay=0.35),
            L("sine", freq=56.0, slide=-0.5, attack=0.001, sustain=0.05, decay=0.4, gain=0.9),
            L("square", freq=233.0, duty=0.4, highpass=400.0, attack=0.001, sustain=0.01,
              decay=0.12, gain=0.35)]


def gate_unlock():
    return [L("square", freq=1800.0, duty=0.3, attack=0.001, sustain=0.005, decay=0.025),
            L("square", freq=1350.0, duty=0.3, delay=0.09, attack=0.001, sustain=0.005,
              decay=0.035),
            L("noise", freq=9000.0, highpass=2500.0, delay=0.09, attack=0.001, sustain=0.01,
              decay=0.05, gain=0.5),
            L("sine", freq=2637.0, delay=0.1, attack=0.002, sustain=0.01, decay=0.2, gain=0.3)]


def gate_pry(k):
    return scaled([L("saw", freq=185.0, vibDepth=3.0, vibRate=14.0, slide=0.5, lowpass=2000.0,
                     resonance=0.6, attack=0.02, sustain=0.25, decay=0.15),
                   L("noise", freq=1500.0, lowpass=1800.0, syllables=4, gap=0.5,
                     attack=0.01, sustain=0.3, decay=0.1, gain=0.4)],
                  VARIANT_PITCH[k], VARIANT_TIME[k])


def trap_disarm():
    return [L("square", freq=2400.0, duty=0.25, attack=0.001, sustain=0.004, decay=0.02),
            L("noise", freq=7000.0, highpass=2000.0, attack=0.001, sustain=0.005, decay=0.02,
              gain=0.4),
            L("sine", freq=1760.0, delay=0.035, attack=0.002, sustain=0.01, decay=0.22,
              gain=0.6)]


def pick_up():
    return [L("square", freq=660.0, duty=0.5, arpMult=1.5, arpTime=0.05, attack=0.002,
              sustain=0.07, decay=0.12, lowpass=5000.0)]


def slash(k):
    return scaled([L("noise", freq=7000.0, highpass=1200.0, lowpass=5200.0, lowpassSweep=-2.0,
                     attack=0.02, sustain=0.04, decay=0.1),
                   L("saw", freq=950.0, slide=-3.0, lowpass=4000.0, attack=0.005, sustain=0.01,
                     decay=0.08, gain=0.3)], VARIANT_PITCH[k * 2], VARIANT_TIME[k * 2])


def chest_open():
    return [L("saw", freq=160.0, slide=0.8, vibDepth=2.0, vibRate=12.0, lowpass=1500.0,
              resonance=0.5, attack=0.02, sustain=0.22, decay=0.1),
            L("sine", freq=1568.0, arpMult=1.335, arpTime=0.08, delay=0.3, attack=0.002,
              sustain=0.08, decay=0.5, gain=0.6)]


def chaos_wall_moving():
    return grind(55.0, 6.0, 600.0, 380.0, 5, 0.6, (1.0, 0.6, 0.7, 0.3), 700.0, attack=0.08,
                 sustain=0.6)


def chaos_wall_ready():
    return [L("square", freq=220.0, slide=2.0, vibDepth=0.5, vibRate=10.0, duty=0.2,
              dutySweep=0.6, lowpass=3000.0, attack=0.02, sustain=0.3, decay=0.2),
            L("sine", freq=880.0, delay=0.25, arpMult=1.26, arpTime=0.06, attack=0.005,
              sustain=0.05, decay=0.3, gain=0.5)]


def chaos_wall_stop():
    return [L("noise", freq=350.0, lowpass=650.0, attack=0.001, sustain=0.03, punch=1.0,
              decay=0.3),
            L("sine", freq=72.0, slide=-1.0, attack=0.001, sustain=0.04, decay=0.3)]


def stone_death(k):
    bursts = [0.0, 0.06, 0.13, 0.21, 0.3]
    layers = [L("noise", freq=420.0 * (1.0 + 0.15 * (i % 2)), lowpass=2600.0, delay=d,
                attack=0.001, sustain=0.01, decay=0.09, gain=1.0 - 0.15 * i)
              for i, d in enumerate(bursts[:3 + k % 3])]
    layers.append(L("sine", freq=82.0, slide=-1.0, attack=0.001, sustain=0.02, decay=0.2,
                    gain=0.7))
    return scaled(layers, VARIANT_PITCH[k], VARIANT_TIME[k])


def thud():
    return [L("sine", freq=90.0, slide=-2.0, attack=0.001, sustain=0.02, punch=0.5, decay=0.15),
            L("noise", freq=450.0, lowpass=500.0, attack=0.001, sustain=0.005, decay=0.06,
              gain=0.6)]


def arquebus(k):
    return scaled([L("noise", freq=3000.0, lowpass=6500.0, lowpassSweep=-3.0, attack=0.001,
                     sustain=0.03, punch=1.5, decay=0.35),
                   L("sine", freq=82.0, slide=-2.0, attack=0.001, sustain=0.02, decay=0.2,
                     gain=0.8),
                   L("noise", freq=12000.0, highpass=4000.0, attack=0.001, sustain=0.003,
                     decay=0.02, gain=0.6)], VARIANT_PITCH[k], VARIANT_TIME[k])


def lightning(k):
    return scaled([L("noise", freq=9000.0, highpass=800.0, syllables=[5, 7, 4, 9][k], gap=0.45,
                     attack=0.002, sustain=0.12, decay=0.14),
                   L("saw", freq=120.0, slide=-1.0, lowpass=2200.0, attack=0.002, sustain=0.05,
                     decay=0.2, gain=0.6)], VARIANT_PITCH[k], VARIANT_TIME[k])


def pierce(k):
    return scaled([L("noise", freq=9000.0, highpass=2500.0, attack=0.001, sustain=0.005,
                     decay=0.035),
                   L("square", freq=820.0, slide=-4.0, duty=0.3, attack=0.001, sustain=0.01,
                     decay=0.08, gain=0.6),
                   L("noise", freq=600.0, lowpass=900.0, delay=0.03, attack=0.001, sustain=0.01,
                     decay=0.06, gain=0.7)], VARIANT_PITCH[k * 2], VARIANT_TIME[k * 2])


def jump():
    return [L("square", freq=280.0, slide=2.2, duty=0.4, attack=0.002, sustain=0.05, decay=0.12,
              lowpass=4000.0)]


def menu_tick():
    return [L("square", freq=1760.0, duty=0.5, lowpass=6000.0, attack=0.001, sustain=0.004,
              decay=0.018)]


def whoosh():
    return [L("noise", freq=8000.0, lowpass=900.0, lowpassSweep=3.0, resonance=0.5, attack=0.04,
              sustain=0.02, decay=0.12)]


def menu_click():
    return [L("noise", freq=9000.0, highpass=3000.0, attack=0.001, sustain=0.002, decay=0.008),
            L("square", freq=1200.0, duty=0.25, attack=0.001, sustain=0.002, decay=0.01,
              gain=0.7)]


def kill():
    return [L("square", freq=440.0, slide=-2.5, duty=0.5, attack=0.001, sustain=0.03, punch=1.0,
              decay=0.25, lowpass=3500.0),
            L("noise", freq=1200.0, lowpass=2000.0, attack=0.001, sustain=0.02, decay=0.15,
              gain=0.7),
            L("sine", freq=110.0, slide=-1.0, attack=0.001, sustain=0.02, decay=0.2, gain=0.7)]


def hit():
    return [L("noise", freq=1500.0, lowpass=2500.0, attack=0.001, sustain=0.01, punch=0.5,
              decay=0.07),
            L("square", freq=200.0, slide=-3.0, duty=0.4, attack=0.001, sustain=0.01,
              decay=0.08, gain=0.6)]


def cog_death(k):
    return scaled([L("square", freq=900.0, duty=0.15, syllables=[3, 4, 5, 3][k], gap=0.5,
                     attack=0.001, sustain=0.18, decay=0.1, lowpass=4000.0),
                   L("sine", freq=2100.0, vibDepth=0.4, vibRate=11.0, attack=0.002, sustain=0.02,
                     decay=0.25, gain=0.4),
                   L("noise", freq=9000.0, highpass=3000.0, syllables=3, gap=0.6, attack=0.001,
                     sustain=0.12, decay=0.05, gain=0.5)], VARIANT_PITCH[k], VARIANT_TIME[k])


def quickening(k):
    return scaled([L("saw", freq=110.0, slide=1.2, vibDepth=0.6, vibRate=7.0, lowpass=800.0,
                     lowpassSweep=2.0, resonance=0.5, attack=0.2, sustain=0.6, decay=0.6),
                   L("square", freq=220.0, arpMult=2.0, arpTime=0.05, repeat=0.1, duty=0.3,
                     lowpass=2500.0, attack=0.1, sustain=0.7, decay=0.4, gain=0.35)],
                  VARIANT_PITCH[k], VARIANT_TIME[k])


def blood_hit(k):
    return scaled([L("noise", freq=600.0, lowpass=1400.0, lowpassSweep=-2.0, resonance=0.6,
                     attack=0.001, sustain=0.02, punch=0.8, decay=0.12),
                   L("sine", freq=165.0, slide=-2.0, attack=0.001, sustain=0.01, decay=0.1,
                     gain=0.7)], VARIANT_PITCH[k], VARIANT_TIME[k])


def stone_hit_layers():
    return [L("noise", freq=9000.0, highpass=2000.0, attack=0.001, sustain=0.004, decay=0.03),
            L("square", freq=1300.0, duty=0.3, attack=0.001, sustain=0.005, decay=0.05,
              gain=0.5),
            L("sine", freq=420.0, attack=0.001, sustain=0.005, decay=0.06, gain=0.6)]


def stone_hit(k):
    return scaled(stone_hit_layers(), VARIANT_PITCH[k], VARIANT_TIME[k])


def heal_stone_hit(k):
    bell = L("sine", freq=1047.0, vibDepth=0.2, vibRate=6.0, delay=0.01, attack=0.002,
             sustain=0.02, decay=0.5, gain=0.7)
    return scaled(stone_hit_layers() + [bell], VARIANT_PITCH[k + 4], VARIANT_TIME[k + 4])


def bow_shoot():
    return [L("triangle", freq=300.0, vibDepth=1.2, vibRate=28.0, slide=-0.5, attack=0.001,
              sustain=0.02, decay=0.25),
            L("noise", freq=9000.0, highpass=4000.0, attack=0.001, sustain=0.005, decay=0.03,
              gain=0.5)]


def throw():
    return [L("noise", freq=6000.0, lowpass=1500.0, lowpassSweep=2.0, resonance=0.4, attack=0.02,
              sustain=0.01, decay=0.1),
            L("saw", freq=250.0, slide=-1.0, lowpass=1200.0, attack=0.005, sustain=0.01,
              decay=0.06, gain=0.3)]


def rune_hit():
    return [L("sine", freq=880.0, arpMult=1.5, arpTime=0.05, vibDepth=0.3, vibRate=9.0,
              attack=0.002, sustain=0.06, decay=0.3),
            L("noise", freq=8000.0, highpass=3000.0, attack=0.001, sustain=0.01, decay=0.05,
              gain=0.5),
            L("triangle", freq=1320.0, delay=0.04, attack=0.002, sustain=0.03, decay=0.2,
              gain=0.4)]


def bone_hit(k):
    return scaled([L("square", freq=700.0, duty=0.4, lowpass=1800.0, resonance=0.8,
                     attack=0.001, sustain=0.005, decay=0.06),
                   L("noise", freq=4000.0, lowpass=3000.0, highpass=900.0, attack=0.001,
                     sustain=0.003, decay=0.03, gain=0.6)], VARIANT_PITCH[k], VARIANT_TIME[k])


def portal(opening):
    slide = 2.0 if opening else -2.0
    start = 200.0 if opening else 800.0
    return [L("sine", freq=start, slide=slide, vibDepth=0.8, vibRate=9.0, attack=0.1,
              sustain=0.4, decay=0.4),
            L("square", freq=start * 2, slide=slide, duty=0.2, lowpass=2500.0, attack=0.15,
              sustain=0.3, decay=0.4, gain=0.25),
            L("noise", freq=5000.0, lowpass=1200.0, lowpassSweep=slide, attack=0.1, sustain=0.4,
              decay=0.3, gain=0.3)]


def rogue_death():
    notes = [523.25, 392.0, 311.13, 196.0]
    return [L("square", freq=f, duty=0.5, lowpass=3000.0, delay=0.18 * i, attack=0.002,
              sustain=0.1, decay=0.25 if i < 3 else 0.8, vibDepth=0.3 if i == 3 else 0.0,
              vibRate=6.0) for i, f in enumerate(notes)] + [
        L("noise", freq=600.0, lowpass=900.0, attack=0.001, sustain=0.05, decay=0.3, gain=0.5)]


def munch(k):
    return scaled([L("noise", freq=1800.0, lowpass=1800.0, syllables=[3, 4, 2][k], gap=0.4,
                     attack=0.005, sustain=0.3, decay=0.1),
                   L("square", freq=150.0, duty=0.3, lowpass=600.0, syllables=[3, 4, 2][k],
                     gap=0.5, attack=0.005, sustain=0.3, decay=0.1, gain=0.5)],
                  VARIANT_PITCH[k], VARIANT_TIME[k])


def polymorph():
    return [L("square", freq=330.0, vibDepth=4.0, vibRate=6.0, duty=0.15, dutySweep=0.8,
              slide=0.6, lowpass=3000.0, attack=0.05, sustain=0.5, decay=0.4),
            L("sine", freq=990.0, vibDepth=3.0, vibRate=9.0, slide=-0.5, attack=0.1, sustain=0.4,
              decay=0.4, gain=0.4)]


def swallow(k):
    return scaled([L("sine", freq=420.0, slide=-3.0, lowpass=1500.0, attack=0.005, sustain=0.03,
                     decay=0.12),
                   L("sine", freq=300.0, slide=-2.0, delay=0.13, attack=0.005, sustain=0.02,
                     decay=0.1, gain=0.6)], VARIANT_PITCH[k], VARIANT_TIME[k])


def stun(k):
    return scaled([L("square", freq=880.0, vibDepth=3.0, vibRate=10.0, repeat=0.1, slide=-1.0,
                     duty=0.3, lowpass=4000.0, attack=0.005, sustain=0.3, decay=0.2),
                   L("sine", freq=1320.0, vibDepth=2.0, vibRate=7.0, attack=0.01, sustain=0.25,
                     decay=0.2, gain=0.4)], VARIANT_PITCH[k], VARIANT_TIME[k])


def mushroom():
    return [L("noise", freq=900.0, lowpass=600.0, lowpassSweep=3.0, resonance=0.3, attack=0.02,
              sustain=0.1, decay=0.4),
            L("sine", freq=600.0, slide=-3.0, attack=0.001, sustain=0.01, decay=0.05, gain=0.8)]


def mimic_transform(k):
    return scaled([L("saw", freq=120.0, vibDepth=5.0, vibRate=16.0, lowpass=1200.0,
                     resonance=0.6, slide=1.0, attack=0.03, sustain=0.4, decay=0.2),
                   L("noise", freq=2500.0, lowpass=3000.0, syllables=5, gap=0.6, attack=0.01,
                     sustain=0.45, decay=0.1, gain=0.5)], VARIANT_PITCH[k * 2], VARIANT_TIME[k * 2])


def ping():
    return [L("triangle", freq=1320.0, attack=0.002, sustain=0.01, decay=0.35),
            L("sine", freq=2640.0, attack=0.002, sustain=0.005, decay=0.15, gain=0.4)]


def arbalest():
    return [L("noise", freq=9000.0, highpass=2000.0, attack=0.001, sustain=0.005, decay=0.05),
            L("saw", freq=220.0, slide=-3.0, lowpass=1800.0, attack=0.001, sustain=0.02,
              decay=0.15, gain=0.7),
            L("square", freq=90.0, duty=0.4, lowpass=600.0, attack=0.001, sustain=0.01,
              decay=0.08, gain=0.8)]


def search():
    return [L("triangle", freq=600.0, slide=1.5, vibDepth=0.5, vibRate=8.0, attack=0.01,
              sustain=0.15, decay=0.2),
            L("sine", freq=1200.0, arpMult=1.25, arpTime=0.05, delay=0.12, attack=0.005,
              sustain=0.05, decay=0.2, gain=0.5)]


# ---- voices: a buzz through formants, a pitch contour per race ---------------------------
# (f0 contour, formants from, formants to, breath, growl, growl rate, syllables, gap, length,
#  vibrato depth and rate). Growls for the big races, hisses for the scaled, chitters for
# the small.

def voice(contour, fa, fb, length, breath=0.1, growl=0.0, rate=30.0, syllables=1, gap=0.3,
          vib=0.0, vibRate=5.0, attack=0.03):
    return L("buzz", contour=contour, formantsFrom=fa, formantsTo=fb, breath=breath,
             growl=growl, growlRate=rate, syllables=syllables, gap=gap, vibDepth=vib,
             vibRate=vibRate, attack=attack, sustain=length * 0.6, decay=length * 0.4 - attack)


def hump(low, high, end, peak=0.35):
    return [[0.0, low], [peak, high], [1.0, end]]


VOICES = {
    # small: quick bright chitters and yips
    "Kobold": lambda: [voice(hump(500, 700, 420), [600, 1700, 2800], [500, 1900, 3000], 0.35,
                             syllables=3, gap=0.35, breath=0.15)],
    "Goblin": lambda: [voice(hump(380, 470, 300, 0.2), [700, 1300, 2600], [500, 1000, 2400],
                             0.45, syllables=4, gap=0.35, breath=0.1)],
    "Cactuar": lambda: [voice(hump(850, 1150, 950), [400, 2200, 3200], [450, 2400, 3300], 0.25,
                              syllables=2, gap=0.4)],
    "Nymph": lambda: [voice([[0, 560], [0.5, 760], [1, 640]], [750, 1700, 2900],
                            [600, 2000, 3000], 0.5, syllables=4, gap=0.4, breath=0.2)],
    "Gnoll": lambda: [voice(hump(320, 420, 280, 0.15), [750, 1250, 2600], [650, 1100, 2500],
                            0.55, syllables=5, gap=0.3, growl=0.3, rate=25.0)],
    # the big: low growls
    "Orc": lambda: [voice(hump(90, 115, 70), [600, 1000, 2400], [450, 800, 2300], 0.6,
                          growl=0.6, rate=28.0, breath=0.15)],
    "Troll": lambda: [voice(hump(68, 82, 55, 0.5), [500, 850, 2300], [400, 700, 2200], 0.8,
                            growl=0.7, rate=22.0, breath=0.2)],
    "Werewolf": lambda: [voice([[0, 110], [0.3, 330], [0.75, 300], [1, 180]], [350, 800, 2400],
                               [700, 1100, 2500], 0.9, growl=0.4, rate=32.0, vib=0.4,
                               vibRate=5.0)],
    "UmberHulk": lambda: [voice(hump(62, 70, 45, 0.2), [450, 700, 2100], [380, 650, 2000], 0.7,
                                growl=0.8, rate=35.0, breath=0.2)],
    "Golem": lambda: [voice(hump(55, 58, 48), [400, 650, 1800], [420, 700, 1900], 0.8,
                            growl=0.5, rate=8.0, breath=0.1)],
    "Rakshasa": lambda: [voice(hump(92, 120, 80, 0.25), [700, 1100, 2500], [500, 900, 2300], 0.6,
                               growl=0.6, rate=40.0, breath=0.25)],
    "Mimic": lambda: [voice(hump(78, 95, 60), [500, 900, 2000], [350, 700, 1800], 0.45,
                            growl=0.8, rate=14.0, syllables=2, gap=0.25)],
    "Balrog": lambda: [voice(hump(48, 60, 40, 0.3), [550, 850, 2000], [450, 750, 1900], 1.2,
                             growl=0.9, rate=25.0, breath=0.2),
                       L("noise", freq=200.0, lowpass=300.0, attack=0.1, sustain=0.7,
                         decay=0.4, gain=0.4)],
    # the scaled: hisses
    "Naga": lambda: [voice(hump(150, 160, 140), [2600, 4200, 6000], [2400, 3800, 5600], 0.6,
                           breath=0.85, attack=0.12)],
    "Gorgon": lambda: [voice(hump(240, 260, 220), [2200, 3200, 5200], [2500, 3600, 5500], 0.55,
                             breath=0.75, syllables=2, gap=0.2, attack=0.06)],
    # the undead and the mages
    "Vampire": lambda: [voice(hump(180, 220, 150), [1800, 2700, 4500], [1500, 2400, 4200], 0.5,
                              breath=0.7, growl=0.2, rate=20.0, attack=0.05)],
    "Banshee": lambda: [voice([[0, 700], [0.4, 1000], [1, 500]], [800, 1200, 2800],
                              [400, 900, 2600], 1.0, breath=0.3, vib=0.6, vibRate=6.0,
                              attack=0.1)],
    "Wraith": lambda: [voice(hump(150, 170, 120, 0.5), [350, 700, 2400], [450, 800, 2500], 0.9,
                             breath=0.6, vib=0.3, vibRate=4.0, attack=0.15)],
    "Drow": lambda: [voice([[0, 200], [0.6, 235], [1, 190]], [400, 2000, 2800],
                           [550, 1700, 2600], 0.45, breath=0.25)],
    "Mindflayer": lambda: [voice(hump(130, 150, 100), [300, 900, 2200], [350, 1000, 2300], 0.6,
                                 growl=0.6, rate=9.0, syllables=3, gap=0.2, breath=0.2)],
}


def race_voice(race, k):
    return scaled(VOICES[race](), VARIANT_PITCH[k], VARIANT_TIME[k])


def horror(k):
    f = 45.0 + 4.0 * k
    return scaled([voice(hump(f, f * 1.2, f * 0.8, 0.4), [400, 800, 2000], [300, 600, 1800],
                         1.1, growl=0.7, rate=18.0, breath=0.3),
                   voice(hump(f * 1.5, f * 1.75, f * 1.2, 0.4), [420, 820, 2100],
                         [320, 640, 1900], 1.1, growl=0.5, rate=13.0, breath=0.2)],
                  1.0, VARIANT_TIME[k])


def fury(k):
    f = 160.0 + 12.0 * k
    return scaled([voice([[0, f], [0.7, f * 1.6], [1, f * 1.3]], [800, 1400, 2700],
                         [900, 1600, 3000], 0.7, breath=0.4, growl=0.5, rate=45.0)],
                  1.0, VARIANT_TIME[k])


def balrog_laugh(k):
    return scaled([voice([[0, 85], [0.5, 95], [1, 70]], [700, 1100, 2400], [650, 1050, 2350],
                         [0.9, 1.1, 0.8, 1.2, 1.0][k], syllables=[4, 5, 3, 6, 4][k], gap=0.35,
                         growl=0.5, rate=30.0, breath=0.15, attack=0.01)],
                  VARIANT_PITCH[k], VARIANT_TIME[k])


def balrog_death(k):
    return scaled([voice([[0, 90], [0.2, 110], [1, 35]], [600, 900, 2100], [350, 600, 1700],
                         2.0, growl=0.9, rate=24.0, breath=0.25),
                   L("noise", freq=150.0, lowpass=250.0, attack=0.2, sustain=1.2, decay=0.8,
                     gain=0.5)], VARIANT_PITCH[k], VARIANT_TIME[k])


def scream(k):
    f = 520.0 + 45.0 * k
    shape = [[0, f * 0.8], [0.25 + 0.05 * (k % 3), f * 1.25], [1, f * 0.7]]
    return scaled([voice(shape, [850, 1250, 2800], [700, 1800, 3000] if k % 2 else
                         [600, 1000, 2600], 0.6 + 0.06 * k, breath=0.15, vib=0.5,
                         vibRate=7.0 + k * 0.3, attack=0.02)], 1.0, 1.0)


def prayer(k):
    root = [220.0, 246.94, 196.0][k]
    return [voice([[0, root], [1, root]], [800, 1150, 2900], [600, 1000, 2700], 1.2,
                  breath=0.3, vib=0.2, vibRate=5.0, attack=0.25),
            voice([[0, root * 1.5], [1, root * 1.5]], [800, 1150, 2900], [600, 1000, 2700], 1.2,
                  breath=0.3, vib=0.2, vibRate=5.3, attack=0.3)]


# ---- the table of names to designs ---------------------------------------------------------

def numbered(name, stem):
    return int(name[len(stem):]) - 1


FAMILIES = [  # (stem, design of variant k)
    ("star", star), ("bomb", bomb), ("floorStep", floor_step), ("ladderStep", ladder_step),
    ("gunBlade", gunblade), ("teleport", teleport), ("batDeath", bat_death),
    ("ratDeath", rat_death), ("spiderDeath", spider_death), ("gatePry", gate_pry),
    ("slash", slash), ("stoneDeath", stone_death), ("arquebus", arquebus),
    ("lightning", lightning), ("pierce", pierce), ("cogDeath", cog_death),
    ("quickening", quickening), ("bloodHit", blood_hit), ("stoneHit", stone_hit),
    ("healStoneHit", heal_stone_hit), ("boneHit", bone_hit), ("Munch", munch),
    ("Swallow", swallow), ("stun", stun), ("MimicTransform", mimic_transform),
    ("BalrogLaugh", balrog_laugh), ("BalrogDeath", balrog_death), ("Scream", scream),
    ("Prayer", prayer), ("horror", horror), ("fury", fury),
]
SINGLES = {
    "ping": ping, "arbalest": arbalest, "search": search, "gateOpen": gate_open,
    "gateShut": gate_shut, "gateUnlock": gate_unlock, "trapDisarm": trap_disarm,
    "pickUp": pick_up, "chestOpen": chest_open, "chaosWallMoving": chaos_wall_moving,
    "chaosWallReady": chaos_wall_ready, "chaosWallStop": chaos_wall_stop, "thud": thud,
    "jump": jump, "step": menu_tick, "miss": whoosh, "kill": kill, "hit": hit,
    "click": menu_click, "bowShoot": bow_shoot, "throw": throw, "runeHit": rune_hit,
    "miracle": miracle, "portalOpen": lambda: portal(True), "portalClose": lambda: portal(False),
    "rogueDeath": rogue_death, "Polymorph": polymorph, "mushroom": mushroom,
}


def design(name):
    if name in SINGLES:
        return SINGLES[name]()
    stem = re.fullmatch(r"(.*?)\d+", name).group(1)
    if stem in RACES:
        return race_voice(stem, numbered(name, stem))
    for family, make in FAMILIES:
        if stem == family:
            return make(numbered(name, stem))
    raise KeyError(name)


def records():
    out = []
    for seed, name in enumerate(registered_names(), start=1):
        if name in MUSIC:
            continue  # composed by tools/compose_music.py
        out.append({"name": name, "asset": asset_class(name), "seed": seed, "peakDb": -3.0,
                    "layers": design(name)})
    return out


def main():
    names = registered_names()
    assert len(names) == 212 and len(set(names)) == 212, len(names)
    assets = [asset_class(n) for n in names]
    assert len(set(assets)) == 212, "two names share an asset"
    recs = records()
    text = "[\n" + ",\n".join(json.dumps(r, separators=(",", ":")) for r in recs) + "\n]\n"
    if "--check" in sys.argv:
        with open(OUT) as f:
            if f.read() != text:
                print("tools/sound/effects.json is stale: run python3 tools/sound_records.py")
                return 1
        return 0
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, "w") as f:
        f.write(text)
    print("%d effect records written to %s" % (len(recs), os.path.relpath(OUT)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
