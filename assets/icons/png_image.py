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


def _tile_colour(y, size):
    """Vertical gradient from a light to a deep violet, shared by the launcher's icons."""
    t = y / size
    top, bottom = (139, 92, 246), (76, 29, 149)
    return tuple(round(a + (b - a) * t) for a, b in zip(top, bottom))


def write_tile_icon(path: Path, size, samples, inside_tile, inside_symbol):
    """A white symbol on a violet tile; every pixel is supersampled samples x samples so the
    shapes, given as inside tests in pixel coordinates, get smooth edges."""

    def pixel(x, y):
        tile = symbol = 0
        for sy in range(samples):
            for sx in range(samples):
                px = x + (sx + 0.5) / samples
                py = y + (sy + 0.5) / samples
                if inside_tile(px, py):
                    tile += 1
                    if inside_symbol(px, py):
                        symbol += 1
        if tile == 0:
            return (0, 0, 0, 0)
        base = _tile_colour(y, size)
        mix = symbol / tile
        rgb = tuple(round(c + (255 - c) * mix) for c in base)
        return rgb + (round(255 * tile / (samples * samples)),)

    write_icon(path, size, pixel)
