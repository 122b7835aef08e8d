"""Writes square 8-bit RGBA pictures as PNG files, for the icon scripts beside this one."""
import struct
import zlib
from pathlib import Path


def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def encode_png(size, rows):
    """`rows` holds `size` rows of `size` * 4 RGBA bytes each."""
    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", header)
            + _chunk(b"IDAT", zlib.compress(raw, 9)) + _chunk(b"IEND", b""))


def write_icon(path: Path, size, pixel):
    """Paints every pixel with `pixel(x, y)` (an RGBA tuple) and writes the PNG file."""
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            row.extend(pixel(x, y))
        rows.append(row)
    path.write_bytes(encode_png(size, rows))
