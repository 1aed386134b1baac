#!/usr/bin/env python3
"""Draws the pictures of the example game source (example/) as indexed PNGs.

Run from this folder; the PNGs are committed, this script shows how they were
made and remakes them."""
import struct
import zlib
from pathlib import Path

HERE = Path(__file__).resolve().parent / "example"


def write_png(path, width, height, pixels, palette):
    """pixels: list of rows of palette indices; palette: list of (r, g, b)."""
    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(row) for row in pixels)
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 3, 0, 0, 0))
    png += chunk(b"PLTE", b"".join(bytes(c) for c in palette))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(png)


# One palette for everything: a grey ramp 0..63, a warm ramp 64..127, a green
# ramp 128..191, a blue ramp 192..250, the text colours 244/245, white 251,
# glyph outline 252, and 255 (transparent in sprites) magenta.
PALETTE = []
for i in range(256):
    if i < 64:
        PALETTE.append((i * 4, i * 4, i * 4))
    elif i < 128:
        k = i - 64
        PALETTE.append((120 + k * 2, 60 + k, 20 + k // 2))
    elif i < 192:
        k = i - 128
        PALETTE.append((20 + k, 80 + k * 2, 30 + k))
    else:
        k = i - 192
        PALETTE.append((30 + k, 40 + k * 2, 120 + k * 2))
PALETTE[244] = (250, 250, 200)
PALETTE[245] = (255, 200, 60)
PALETTE[251] = (255, 255, 255)
PALETTE[252] = (0, 0, 0)
PALETTE[255] = (255, 0, 255)


def picture(width, height, f):
    return [[f(x, y) for x in range(width)] for y in range(height)]


def full_screens():
    write_png(HERE / "images/logo.png", 320, 200, picture(320, 200, lambda x, y: 192 + (x + y) % 58), PALETTE)
    write_png(HERE / "images/menu.png", 320, 200, picture(320, 200, lambda x, y: 64 + (y // 4) % 64), PALETTE)
    write_png(HERE / "images/pause.png", 320, 200, picture(320, 200, lambda x, y: (x // 5) % 64), PALETTE)

    def font(x, y):
        if y >= 144:  # the panel strip
            return 7 if (y - 144) % 14 == 0 or x % 64 == 0 else 8
        if (x % 10 == 0) or (y % 10 == 0):
            return 252
        return 15 if (x * 7 + y * 3) % 5 == 0 else 255
    write_png(HERE / "images/font.png", 320, 200, picture(320, 200, font), PALETTE)


def rooms():
    # Level 0: 640 wide, sky above row 60, a wall, the floor below row 100.
    def room0(x, y):
        if y < 60:
            return 192 + y // 2
        if y < 100:
            return 64 + (x // 16 + y // 8) % 32
        return 128 + (x // 20 + (y - 100) // 6) % 40
    write_png(HERE / "levels/0/room.png", 640, 144, picture(640, 144, room0), PALETTE)
    # Depth: a pillar at x 240..259 stands in front of the actors (depth 120).
    write_png(HERE / "levels/0/depth.png", 640, 144,
              picture(640, 144, lambda x, y: 120 if 240 <= x < 260 and y >= 50 else 0), PALETTE)
    write_png(HERE / "levels/1/room.png", 320, 144,
              picture(320, 144, lambda x, y: 128 + (x // 10) % 60 if y >= 100 else 200 + y // 10), PALETTE)
    write_png(HERE / "levels/1/depth.png", 320, 144, picture(320, 144, lambda x, y: 0), PALETTE)


def sprites():
    # The door: closed (brown) and open (dark), 30 x 50.
    write_png(HERE / "levels/0/door_closed.png", 30, 50,
              picture(30, 50, lambda x, y: 252 if x in (0, 29) or y == 0 else 90), PALETTE)
    write_png(HERE / "levels/0/door_open.png", 30, 50,
              picture(30, 50, lambda x, y: 252 if x in (0, 29) or y == 0 else 2), PALETTE)
    write_png(HERE / "levels/0/key.png", 8, 4,
              picture(8, 4, lambda x, y: 245 if y == 1 or x == 0 else 255), PALETTE)
    write_png(HERE / "levels/1/door.png", 30, 50, picture(30, 50, lambda x, y: 100), PALETTE)
    # Item icons, 32 x 22.
    write_png(HERE / "items/key.png", 32, 22,
              picture(32, 22, lambda x, y: 245 if 8 <= y <= 12 and 4 <= x <= 27 else 8), PALETTE)
    write_png(HERE / "items/rope.png", 32, 22,
              picture(32, 22, lambda x, y: 70 if abs((x - 16) ** 2 + (y - 11) ** 2 - 60) < 20 else 8), PALETTE)


def sheet(path, frames, width, height, colour_of):
    """A sheet of `frames` frames side by side; frame k drawn by colour_of(k, x, y)."""
    rows = [[colour_of(x // width, x % width, y) for x in range(frames * width)] for y in range(height)]
    write_png(path, frames * width, height, rows, PALETTE)


def costumes():
    def body(base):
        def f(k, x, y):
            # A figure 10 x 20: legs swing with the frame number.
            if y >= 14:
                leg = (k % 4)
                return base if (x == 2 + leg % 2 or x == 7 - leg % 2) else 255
            return base + k % 8 if 1 <= x <= 8 else 255
        return f

    def head(base):
        def f(k, x, y):
            if y == 4 and 2 <= x <= 5:
                return 252 if k % 2 else base + 8  # mouth / blink
            return base if 1 <= x <= 6 else 255
        return f

    for name, base in (("ego", 20), ("guard", 200)):
        sheet(HERE / f"costumes/{name}_walk.png", 16, 10, 20, body(base))
        sheet(HERE / f"costumes/{name}_stand.png", 4, 10, 20, body(base))
        sheet(HERE / f"costumes/{name}_talk.png", 16, 8, 6, head(base + 20))
        sheet(HERE / f"costumes/{name}_head.png", 8, 8, 6, head(base + 20))


if __name__ == "__main__":
    full_screens()
    rooms()
    sprites()
    costumes()
