"""Succeeds when the visible window with the given title shows at least N colours.

    window_colours.py <title> <N>

Reads the window's pixels from the X server on $DISPLAY through libX11, so the test needs
nothing beyond the X libraries the build already has."""
import ctypes
import ctypes.util
import sys

x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XGetImage.restype = ctypes.c_void_p
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                          ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XGetPixel.restype = ctypes.c_ulong
x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
x11.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_void_p] * 7
x11.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_void_p] * 4

ALL_PLANES = ~0 & 0xFFFFFFFFFFFFFFFF
Z_PIXMAP = 2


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
    for window in windows_below(display, x11.XDefaultRootWindow(display)):
        name = ctypes.c_char_p()
        if x11.XFetchName(display, window, ctypes.byref(name)) and name.value == title:
            return window
    return None


def colours(display, window):
    root = ctypes.c_ulong()
    x, y, width, height, border, depth = (ctypes.c_int(), ctypes.c_int(), ctypes.c_uint(),
                                          ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint())
    x11.XGetGeometry(display, window, ctypes.byref(root), ctypes.byref(x), ctypes.byref(y),
                     ctypes.byref(width), ctypes.byref(height), ctypes.byref(border),
                     ctypes.byref(depth))
    image = x11.XGetImage(display, window, 0, 0, width.value, height.value, ALL_PLANES, Z_PIXMAP)
    if not image:
        return 0
    seen = set()
    for py in range(0, height.value, 4):
        for px in range(0, width.value, 4):
            seen.add(x11.XGetPixel(image, px, py))
    return len(seen)


def main():
    title, wanted = sys.argv[1].encode(), int(sys.argv[2])
    display = x11.XOpenDisplay(None)
    if not display:
        return 1
    window = titled(display, title)
    return 0 if window and colours(display, window) >= wanted else 1


sys.exit(main())
