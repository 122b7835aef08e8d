#!/usr/bin/env python3
"""Draws the sign-in window's icon: a white padlock on the launcher's rounded violet tile.

Writes sign-in-icon.png (64 x 64, 8-bit RGBA) beside this script. Pure Python, no image
library: every pixel is supersampled 4 x 4 for smooth edges.
"""
import math
from pathlib import Path

from png_image import write_tile_icon

SIZE = 64
SAMPLES = 4
CORNER = 14


def inside_rounded_box(x, y, left, top, right, bottom, corner):
    cx = min(max(x, left + corner), right - corner)
    cy = min(max(y, top + corner), bottom - corner)
    return left <= x <= right and top <= y <= bottom and math.hypot(x - cx, y - cy) <= corner


def inside_tile(x, y):
    """Rounded square covering the whole icon with a margin of 2 pixels."""
    return inside_rounded_box(x, y, 2.0, 2.0, SIZE - 2.0, SIZE - 2.0, CORNER)


def inside_lock(x, y):
    """The lock's body, its shackle (a half ring above it) and, cut out, a keyhole."""
    body = inside_rounded_box(x, y, 18.0, 29.0, 46.0, 52.0, 4.0)
    ring = abs(math.hypot(x - 32.0, y - 24.0) - 9.0) <= 2.5
    legs = abs(abs(x - 32.0) - 9.0) <= 2.5 and 24.0 <= y <= 30.0
    shackle = (ring and y <= 24.0) or legs
    keyhole = math.hypot(x - 32.0, y - 38.5) <= 3.2 or (abs(x - 32.0) <= 1.4 and 38.5 <= y <= 45.5)
    return (body and not keyhole) or shackle


def main():
    write_tile_icon(Path(__file__).with_name("sign-in-icon.png"), SIZE, SAMPLES, inside_tile, inside_lock)


if __name__ == "__main__":
    main()
