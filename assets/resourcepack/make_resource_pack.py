#!/usr/bin/env python3
"""Builds the launcher's stand-in resource pack ZazAvIdez.zip beside this script.

The pack holds pack.mcmeta and a 64 x 64 pack.png (a low orange flame on a dark tile).
Standard library only. Every zip entry has a fixed timestamp, fixed attributes and a fixed
order, so running the script again gives the same bytes.
"""
import json
import struct
import zipfile
import zlib
from pathlib import Path

SIZE = 64
FIXED_TIME = (1980, 1, 1, 0, 0, 0)

# The game reads `pack_format` and `supported_formats` up to format 64 and `min_format` and
# `max_format` from format 65 on; declaring both lets any recent version accept the pack.
MCMETA = {
    "pack": {
        "description": "Velka Client (stand-in pack)",
        "pack_format": 34,
        "supported_formats": [34, 999],
        "min_format": 34,
        "max_format": 999,
    }
}


def flame_pixel(x, y):
    """A flame whose width shrinks linearly from the base to the tip, yellow inside."""
    base, tip = 52, 20
    if not tip <= y <= base:
        return (28, 24, 36, 255)
    half_width = 18 * (y - tip) / (base - tip)
    distance = abs(x + 0.5 - SIZE / 2)
    if distance > half_width:
        return (28, 24, 36, 255)
    heat = 1 - distance / max(half_width, 1)
    return (255, round(96 + 140 * heat), round(24 * heat), 255)


def png_chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def pack_png():
    rows = (b"\x00" + bytes(c for x in range(SIZE) for c in flame_pixel(x, y))
            for y in range(SIZE))
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header)
            + png_chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + png_chunk(b"IEND", b""))


def add_entry(archive, name, data):
    entry = zipfile.ZipInfo(name, date_time=FIXED_TIME)
    entry.compress_type = zipfile.ZIP_DEFLATED
    entry.create_system = 3  # Unix, whatever system runs the script
    entry.external_attr = 0o100644 << 16
    archive.writestr(entry, data, compresslevel=9)


def main():
    out = Path(__file__).with_name("ZazAvIdez.zip")
    mcmeta = json.dumps(MCMETA, indent=2).encode() + b"\n"
    with zipfile.ZipFile(out, "w") as archive:
        add_entry(archive, "pack.mcmeta", mcmeta)
        add_entry(archive, "pack.png", pack_png())


if __name__ == "__main__":
    main()
