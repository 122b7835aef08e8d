#!/usr/bin/env python3
"""Paints the home screen's background picture: a starry night over dark hills.

Writes night-sky.png (1152 x 768, 8-bit RGBA) beside this script, using only the
standard library. A fixed seed makes the picture the same on every run.
"""
import math
import random
import struct
import zlib
from pathlib import Path

WIDTH, HEIGHT = 1152, 768
SEED = 2612


def sky_colour(y):
    """Deep navy at the top, a faint blue glow towards the horizon."""
    t = y / HEIGHT
    top, horizon = (4, 8, 22), (28, 44, 96)
    k = t ** 1.8
    return [a + (b - a) * k for a, b in zip(top, horizon)]


def milky_way(x, y):
    """A soft diagonal band of light, strongest along its centre line."""
    distance = abs((y - 0.55 * HEIGHT) + 0.35 * (x - WIDTH / 2)) / HEIGHT
    wobble = 0.04 * math.sin(x / 90.0) + 0.03 * math.sin(x / 37.0 + 1.3)
    return max(0.0, 1.0 - (distance + wobble) / 0.16) ** 2


def hill_height(x, phase, base, amplitude):
    return base + amplitude * (0.6 * math.sin(x / 180.0 + phase) + 0.4 * math.sin(x / 67.0 + 2 * phase))


def paint_stars(pixels, rng):
    for _ in range(1400):
        x, y = rng.randrange(WIDTH), rng.randrange(int(HEIGHT * 0.8))
        brightness = rng.random() ** 3
        radius = 0.6 + 1.4 * brightness
        tint = rng.choice([(255, 255, 255), (200, 220, 255), (255, 236, 200)])
        for dy in range(-2, 3):
            for dx in range(-2, 3):
                px, py = x + dx, y + dy
                if 0 <= px < WIDTH and 0 <= py < HEIGHT:
                    fall = max(0.0, 1.0 - math.hypot(dx, dy) / (radius + 0.5))
                    glow = (0.25 + 0.75 * brightness) * fall
                    cell = pixels[py][px]
                    for c in range(3):
                        cell[c] += (tint[c] - cell[c]) * glow


def paint_hills(pixels):
    layers = [(0.7, HEIGHT * 0.80, 40, (10, 16, 36)), (2.1, HEIGHT * 0.88, 28, (5, 9, 22))]
    for phase, base, amplitude, colour in layers:
        for x in range(WIDTH):
            top = int(hill_height(x, phase, base, amplitude))
            for y in range(max(0, top), HEIGHT):
                pixels[y][x] = list(colour)


def render():
    rng = random.Random(SEED)
    pixels = []
    for y in range(HEIGHT):
        base = sky_colour(y)
        row = []
        for x in range(WIDTH):
            band = milky_way(x, y) * 0.35
            row.append([base[0] + 60 * band, base[1] + 70 * band, base[2] + 110 * band])
        pixels.append(row)
    paint_stars(pixels, rng)
    paint_hills(pixels)
    return pixels


def encode_png(pixels):
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b in row:
            raw.extend((min(255, round(r)), min(255, round(g)), min(255, round(b)), 255))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def main():
    Path(__file__).with_name("night-sky.png").write_bytes(encode_png(render()))


if __name__ == "__main__":
    main()
