#!/usr/bin/env python3
"""Draws the launcher's window icon: a white "V" on a rounded violet tile.

Writes window-icon.png (256 x 256, 8-bit RGBA) beside this script. Pure Python, no
image library: every pixel is supersampled 4 x 4 for smooth edges.
"""
import math
from pathlib import Path

from png_image import write_tile_icon

SIZE = 256
SAMPLES = 4
CORNER = 56


def inside_tile(x, y):
    """Rounded square covering the whole icon with a margin of 8 pixels."""
    lo, hi = 8.0, SIZE - 8.0
    cx = min(max(x, lo + CORNER), hi - CORNER)
    cy = min(max(y, lo + CORNER), hi - CORNER)
    return lo <= x <= hi and lo <= y <= hi and math.hypot(x - cx, y - cy) <= CORNER


def distance_to_segment(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def inside_v(x, y):
    """Two thick strokes meeting at the bottom."""
    width = 17.0
    left = distance_to_segment(x, y, 72, 72, 128, 188)
    right = distance_to_segment(x, y, 184, 72, 128, 188)
    return min(left, right) <= width


def main():
    write_tile_icon(Path(__file__).with_name("window-icon.png"), SIZE, SAMPLES, inside_tile, inside_v)


if __name__ == "__main__":
    main()
