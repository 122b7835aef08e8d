"""A window's pixels, read from the X server on $DISPLAY through libX11, so the Windows
tests need nothing beyond the X libraries the build already has."""
import ctypes
import ctypes.util
import struct
import zlib

x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_void_p] * 7
x11.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_void_p] * 4


class XImage(ctypes.Structure):
    """The leading fields of Xlib's XImage, as far as the pixels."""
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


x11.XGetImage.restype = ctypes.POINTER(XImage)
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                          ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XFree.argtypes = [ctypes.c_void_p]

ALL_PLANES = ~0 & 0xFFFFFFFFFFFFFFFF
Z_PIXMAP = 2
LSB_FIRST = 0


# Windows come and go while they are looked through (wine makes and drops some of its own),
# and Xlib's default handler ends the process on the error that a window gone meanwhile
# gives; the call that failed returns nothing instead.
ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
ignore_errors = ERROR_HANDLER(lambda display, event: 0)
x11.XSetErrorHandler.argtypes = [ERROR_HANDLER]


def open_display():
    x11.XSetErrorHandler(ignore_errors)
    return x11.XOpenDisplay(None)


def windows_below(display, window):
    root, parent = ctypes.c_ulong(), ctypes.c_ulong()
    children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
    if not x11.XQueryTree(display, window, ctypes.byref(root), ctypes.byref(parent),
                          ctypes.byref(children), ctypes.byref(count)):
        return
    for i in range(count.value):
        child = children[i]
        yield child
        yield from windows_below(display, child)


def titled(display, title):
    """The first window below the root whose name is `title` (bytes), or None."""
    for window in windows_below(display, x11.XDefaultRootWindow(display)):
        name = ctypes.c_char_p()
        if x11.XFetchName(display, window, ctypes.byref(name)) and name.value == title:
            return window
    return None


class Picture:
    """A window's pixels as (r, g, b) rows, top to bottom."""

    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb

    def at(self, x, y):
        offset = (y * self.width + x) * 3
        return self.rgb[offset], self.rgb[offset + 1], self.rgb[offset + 2]

    def save_png(self, path):
        rows = b"".join(b"\0" + self.rgb[y * self.width * 3:(y + 1) * self.width * 3]
                        for y in range(self.height))

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n")
            out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)))
            out.write(chunk(b"IDAT", zlib.compress(rows, 6)))
            out.write(chunk(b"IEND", b""))


def window_picture(display, window):
    """The window's pixels; None when the server gives none or not as 32-bit true colour."""
    root = ctypes.c_ulong()
    x, y, width, height, border, depth = (ctypes.c_int(), ctypes.c_int(), ctypes.c_uint(),
                                          ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint())
    x11.XGetGeometry(display, window, ctypes.byref(root), ctypes.byref(x), ctypes.byref(y),
                     ctypes.byref(width), ctypes.byref(height), ctypes.byref(border),
                     ctypes.byref(depth))
    image = x11.XGetImage(display, window, 0, 0, width.value, height.value, ALL_PLANES, Z_PIXMAP)
    if not image:
        return None
    fields = image.contents
    width, height, stride = fields.width, fields.height, fields.bytes_per_line
    try:
        if fields.bits_per_pixel != 32 or fields.byte_order != LSB_FIRST:
            return None
        data = ctypes.string_at(fields.data, stride * height)
    finally:
        x11.XFree(fields.data)
        x11.XFree(image)
    rgb = bytearray(width * height * 3)
    for row in range(height):
        line = data[row * stride:row * stride + width * 4]
        start = row * width * 3
        for channel, byte in enumerate((2, 1, 0)):  # blue, green, red, unused
            rgb[start + channel:start + width * 3:3] = line[byte::4]
    return Picture(width, height, bytes(rgb))
