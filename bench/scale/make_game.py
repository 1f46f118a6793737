#!/usr/bin/python3
"""Grows the staged starter game into a game of scale, for bench_scale.

  make_game.py STAGED OUT --rooms N [--light] [--sounds M --sound-seconds S]

STAGED is the starter game's staged folder (the build's
starter_game/data.staged); OUT receives a copy to pack. N rooms far_0 ...
far_<N-1> are added, each with a 1920 x 1080 background of its own (one
picture, linked under every name: the packer packs each anew), a third of
whose rows are noise, so that its tiles keep about a third of their size.
With --light, the rooms are as many but small: a
background and a ground of 16 x 9 pixels, a game that packs in seconds for
the process tests of a start. M sounds of S seconds of noise, each a member of its own (one file linked
under every name), are added, all used by the room echo. Nothing here is
committed: the games are made by the hand-run target scale_games.
"""
import argparse
import os
import random
import shutil
import struct
import subprocess
import zlib


def png(path, width, height, grey=None):
    random.seed(7)
    rows = []
    flat = bytes([0]) + bytes([90, 120, 60, 255]) * width
    for y in range(height):
        if grey is not None:
            rows.append(bytes([0]) + bytes([grey, grey, grey, 255]) * width)
        elif y % 3 == 0:
            rows.append(bytes([0]) + random.randbytes(width * 4))
        else:
            rows.append(flat)
    raw = b"".join(rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                  + chunk(b"IDAT", zlib.compress(raw, 1)) + chunk(b"IEND", b""))


def link(source, target):
    if os.path.exists(target):
        os.remove(target)
    os.link(source, target)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("staged")
    parser.add_argument("out")
    parser.add_argument("--rooms", type=int, default=0)
    parser.add_argument("--light", action="store_true")
    parser.add_argument("--sounds", type=int, default=0)
    parser.add_argument("--sound-seconds", type=int, default=600)
    args = parser.parse_args()

    shutil.rmtree(args.out, ignore_errors=True)
    shutil.copytree(args.staged, args.out)
    rooms = os.path.join(args.out, "data", "rooms")
    backgrounds = os.path.join(args.out, "images", "backgrounds")
    if args.rooms:
        picture = os.path.join(args.out, "far.png.source")
        png(picture, *((16, 9) if args.light else (1920, 1080)))
        ground = "ground_map: hall_map\nfront_z: 3240\nback_z: 2500\n"
        place = '"360", "960"'
        if args.light:
            png(os.path.join(backgrounds, "far_ground.png"), 16, 9, grey=128)
            ground = ground.replace("hall_map", "far_ground")
            place = '"8", "4"'
        for i in range(args.rooms):
            link(picture, os.path.join(backgrounds, f"far_{i}.png"))
            with open(os.path.join(rooms, f"far_{i}.yaml"), "w") as room:
                room.write(f'name: "Far room {i}"\nbackground: far_{i}\n{ground}characters: [pip]\nactions:\n'
                           "  - id: arrive\n    effect:\n"
                           f'      - move: [pip, {place}, "true"]\n')
        os.remove(picture)
    if args.sounds:
        effects = os.path.join(args.out, "sounds", "effects")
        sound = os.path.join(args.out, "big.ogg.source")
        subprocess.run(["sox", "-R", "-n", "-r", "44100", "-c", "2", "-C", "10", "-t", "ogg", sound, "synth",
                        str(args.sound_seconds), "whitenoise", "gain", "-12"], check=True)
        listed = []
        for i in range(args.sounds):
            link(sound, os.path.join(effects, f"big_{i:03}.ogg"))
            listed.append(f"  - id: big_{i:03}\n    sound: big_{i:03}\n")
        os.remove(sound)
        with open(os.path.join(rooms, "echo.yaml"), "w") as room:
            room.write('name: "Echo"\nbackground: hall\nground_map: hall_map\nfront_z: 3240\n'
                       "back_z: 2500\ncharacters: [pip]\nactions:\n  - id: arrive\n    effect:\n"
                       '      - move: [pip, "360", "960", "true"]\nsounds:\n' + "".join(listed))


main()
