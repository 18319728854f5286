"""The weapons with clips of their own, drawn as they are held, lie on the floor and fly.

Each is a still clip registered where the hand grips it (the wearer's `weapon` or
`throwable` point), facing right, inside a 12 x 12 box centred on the grip. Thrown weapons
(knife, dagger, spear, harpoon) point forward so they fly point first; swung ones (sword,
mace, hammer, scythe, staff) stand up from the hand; guns and the arbalest lie level, muzzle
forward. Steel is the stone ramp, wood the rock ramp, fittings gold.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import items_draw as draw  # noqa: E402
import sheet  # noqa: E402

SIZE = (12, 12)
GRIP = (6, 6)  # box pixel under the hand

KEYS = draw.KEYS

# The drawn rows of the 12 x 12 box and the box row of the first; the grip is column 6 of
# row 6. The outline is traced round them, so the fill keeps one clear pixel from the edges.
WEAPONS = {
    "KnifeMC": (5, [
        ".......SSS..",
        "....rhhssss."]),
    "DaggerMC": (5, [
        "......gSSS..",
        "..grhhgsssW.",
        "......gddd.."]),
    "MaceMC": (1, [
        "........d...",
        ".......sSs..",
        "......dSssd.",
        ".......sdd..",
        "......h.d...",
        "......h.....",
        ".....h......",
        "....r......."]),
    "SwordMC": (1, [
        "..........W.",
        ".........Ss.",
        "........Ss..",
        "......gSs...",
        ".......g....",
        "......h.g...",
        ".....h......",
        "....G......."]),
    "ArbalestMC": (3, [
        ".......d....",
        "........s...",
        "........S...",
        "..rhhhhhhhW.",
        "..rr....s...",
        "........d...",
        ".......d...."]),
    "SpearMC": (5, [
        "........SS..",
        ".rhhhhhgssW.",
        "........dd.."]),
    "StaffMC": (1, [
        ".......S....",
        ".......H....",
        ".......h....",
        "......H.....",
        "......h.....",
        "......h.....",
        "......h.....",
        ".....r......",
        ".....r......",
        ".....s......"]),
    "BombMC": (1, [
        "..........G.",
        ".........G..",
        "........l...",
        ".......l....",
        ".....xdx....",
        "....xsdxx...",
        "....xdxxx...",
        "....xxxxx...",
        ".....xxx...."]),
    "ArquebusMC": (4, [
        "......g.....",
        "....hSSSSSW.",
        ".hhhhhg.....",
        ".rr........."]),
    "HammerMC": (1, [
        "......SSSSd.",
        "......sSssd.",
        "......ddddd.",
        "........h...",
        ".......h....",
        "......h.....",
        ".....r......",
        "....g......."]),
    "GunBladeMC": (4, [
        "....ssSSSS..",
        "....sgssssW.",
        ".....hg.....",
        ".....h......",
        "....r......."]),
    "ScytheMC": (1, [
        "......SSSS..",
        "......hddSS.",
        "......h...s.",
        "......h.....",
        "......h.....",
        "......h.....",
        "......h.....",
        "......r.....",
        "......r.....",
        "......r....."]),
    "ChaosWandMC": (2, [
        ".........C..",
        "........Cc..",
        "........ck..",
        ".......k....",
        "......k.....",
        ".....k......",
        "....G......."]),
    "LightningMC": (1, [
        "........WG..",
        ".......WG...",
        "......WGGGG.",
        "........GG..",
        ".......GG...",
        "......g....."]),
    "GunLeechMC": (4, [
        "....bbBbbL..",
        "...bBbbBbbL.",
        ".....ds.....",
        ".....d......"]),
    "FishbaneMC": (4, [
        "........s...",
        ".........S..",
        ".lhhhhhhsSW.",
        ".l.......d..",
        "..l.....d..."]),
}


def weapon_frame(top, rows):
    return draw.piece(rows, KEYS, (GRIP[0], GRIP[1] - top), box=draw.box_of(SIZE, GRIP))


def sheets():
    s = sheet.Sheet("items_weapons")
    for name, (top, rows) in WEAPONS.items():
        s.add_clip(name).frames.append(weapon_frame(top, rows))
    return [s]
