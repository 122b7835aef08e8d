"""Succeeds when the visible window with the given title shows at least N colours.

    window_colours.py <title> <N>
"""
import sys

from x_window import open_display, titled, window_picture


def main():
    title, wanted = sys.argv[1].encode(), int(sys.argv[2])
    display = open_display()
    if not display:
        return 1
    window = titled(display, title)
    picture = window_picture(display, window) if window else None
    if not picture:
        return 1
    seen = {picture.at(x, y) for y in range(0, picture.height, 4) for x in range(0, picture.width, 4)}
    return 0 if len(seen) >= wanted else 1


sys.exit(main())
