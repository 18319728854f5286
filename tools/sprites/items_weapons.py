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

KEYS = {
    "W": "white", "S": "stone4", "s": "stone3", "d": "stone2", "x": "stone1",
    "H": "rock3", "h": "rock2", "r": "rock1",
    "G": "gold2", "g": "gold1",
    "b": "blood1", "B": "blood0", "L": "bone2", "l": "bone1",
    "m": "magic1", "C": "chaos3", "c": "chaos2", "k": "chaos1",
}

# Rows of the 12 x 12 box; the grip is column 6 of row 6. The outline is traced round them,
# so the fill keeps one clear pixel from the box's edges.
WEAPONS = {
    "KnifeMC": [
        "............",
        "............",
        "............",
        "............",
        "............",
        ".......SSS..",
        "....rhhssss.",
        "............",
        "............",
        "............",
        "............",
        "............"],
    "DaggerMC": [
        "............",
        "............",
        "............",
        "............",
        "............",
        "......gSSS..",
        "..grhhgsssW.",
        "......gddd..",
        "............",
        "............",
        "............",
        "............"],
    "MaceMC": [
        "............",
        "........d...",
        ".......sSs..",
        "......dSssd.",
        ".......sdd..",
        "......h.d...",
        "......h.....",
        ".....h......",
        "....r.......",
        "............",
        "............",
        "............"],
    "SwordMC": [
        "............",
        "..........W.",
        ".........Ss.",
        "........Ss..",
        "......gSs...",
        ".......g....",
        "......h.g...",
        ".....h......",
        "....G.......",
        "............",
        "............",
        "............"],
    "ArbalestMC": [
        "............",
        "............",
        "............",
        ".......d....",
        "........s...",
        "........S...",
        "..rhhhhhhhW.",
        "..rr....s...",
        "........d...",
        ".......d....",
        "............",
        "............"],
    "SpearMC": [
        "............",
        "............",
        "............",
        "............",
        "............",
        "........SS..",
        ".rhhhhhgssW.",
        "........dd..",
        "............",
        "............",
        "............",
        "............"],
    "StaffMC": [
        "............",
        ".......S....",
        ".......H....",
        ".......h....",
        "......H.....",
        "......h.....",
        "......h.....",
        "......h.....",
        ".....r......",
        ".....r......",
        ".....s......",
        "............"],
    "BombMC": [
        "............",
        "..........G.",
        ".........G..",
        "........l...",
        ".......l....",
        ".....xdx....",
        "....xsdxx...",
        "....xdxxx...",
        "....xxxxx...",
        ".....xxx....",
        "............",
        "............"],
    "ArquebusMC": [
        "............",
        "............",
        "............",
        "............",
        "......g.....",
        "....hSSSSSW.",
        ".hhhhhg.....",
        ".rr.........",
        "............",
        "............",
        "............",
        "............"],
    "HammerMC": [
        "............",
        "...SSSSSSS..",
        "...ssssssd..",
        "...ddddddd..",
        "......h.....",
        "......h.....",
        "......h.....",
        "......h.....",
        "......r.....",
        "......r.....",
        "......g.....",
        "............"],
    "GunBladeMC": [
        "............",
        "............",
        "............",
        "............",
        "....ssSSSS..",
        "....sgssssW.",
        ".....hg.....",
        ".....h......",
        "....r.......",
        "............",
        "............",
        "............"],
    "ScytheMC": [
        "............",
        "......SSSS..",
        "......hddSS.",
        "......h...s.",
        "......h.....",
        "......h.....",
        "......h.....",
        "......h.....",
        "......r.....",
        "......r.....",
        "......r.....",
        "............"],
    "ChaosWandMC": [
        "............",
        "............",
        ".........C..",
        "........Cc..",
        "........ck..",
        ".......k....",
        "......k.....",
        ".....k......",
        "....G.......",
        "............",
        "............",
        "............"],
    "LightningMC": [
        "............",
        "........WG..",
        ".......WG...",
        "......WGGGG.",
        "........GG..",
        ".......GG...",
        "......g.....",
        "............",
        "............",
        "............",
        "............",
        "............"],
    "GunLeechMC": [
        "............",
        "............",
        "............",
        "............",
        "....bbBbbL..",
        "...bBbbBbbL.",
        ".....ds.....",
        ".....d......",
        "............",
        "............",
        "............",
        "............"],
    "FishbaneMC": [
        "............",
        "............",
        "............",
        "............",
        "........s...",
        ".........S..",
        ".lhhhhhhsSW.",
        ".l.......d..",
        "..l.....d...",
        "............",
        "............",
        "............"],
}


def weapon_frame(rows):
    return draw.piece(rows, KEYS, GRIP, box=draw.box_of(SIZE, GRIP))


def sheets():
    s = sheet.Sheet("items_weapons")
    for name, rows in WEAPONS.items():
        s.add_clip(name).frames.append(weapon_frame(rows))
    return [s]
