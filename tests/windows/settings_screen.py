"""The full-screen launcher window at scale 1, read from its pixels as the Linux build's
window tests read it: the status line, the gear and the SETTINGS screen's language list.

    settings_screen.py <title> error-status     succeeds when the status line shows an error
    settings_screen.py <title> gear             prints the gear's place on the screen
    settings_screen.py <title> settings         succeeds when SETTINGS shows
    settings_screen.py <title> picker           prints the language picker's place
    settings_screen.py <title> entry X Y N      prints the place of the language N entries
                                                below the selected one, in the list opened
                                                from the picker at X Y; fails while it is shut

Places are screen pixels, as xdotool takes them. Fails when the window shows no such thing.

The screen is laid out from the window's logical width: a margin of 0.06 of it (28 at
least), the cyan bar under SETTINGS' title 35 right of the margin and 68.5 down, the gear
46 from the right and top edges. The status line's error is light grey text centred 34 above
the bottom. The language picker is the first closed drop-down under the account row: a run
of the widget fill 170 long; its open list marks the selected entry with the accent."""
import ctypes
import sys

from x_window import open_display, titled, window_picture, x11

CYAN = (43, 217, 255)
WIDGET_FILL = (13, 25, 56)
ACCENT = (47, 123, 255)
ACCOUNT_ROW_MIDDLE = 86 + 14 + 10 + 18

x11.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                      ctypes.c_int, ctypes.c_int, ctypes.c_void_p,
                                      ctypes.c_void_p, ctypes.c_void_p]


def near(pixel, colour, tolerance):
    return all(abs(p - c) <= tolerance for p, c in zip(pixel, colour))


def margin(picture):
    return round(max(0.06 * picture.width, 28))


def shows_error_status(picture):
    centre_y = picture.height - 34
    grey = 0
    for y in range(centre_y - 10, centre_y + 10):
        for x in range(max(picture.width // 2 - 500, 0), min(picture.width // 2 + 500, picture.width)):
            pixel = picture.at(x, y)
            if min(pixel) >= 215 and max(pixel) - min(pixel) <= 16:
                grey += 1
    return grey > 60


def shows_settings(picture):
    return near(picture.at(margin(picture) + 35, 69), CYAN, 8)


def picker(picture):
    for y in range(ACCOUNT_ROW_MIDDLE + 40, 400):
        run = 0
        for x in range(margin(picture), picture.width // 2):
            if near(picture.at(x, y), WIDGET_FILL, 3):
                run += 1
                continue
            if abs(run - 170) <= 2:
                return x - run // 2, y + 12
            run = 0
    return None


def language_entry(picture, picker_x, picker_y, below):
    x = picker_x + 40  # right of the entry's text
    top = None
    for y in range(picker_y, picture.height):
        lit = near(picture.at(x, y), ACCENT, 6)
        if lit and top is None:
            top = y
        if not lit and top is not None:
            height = y - top
            return (picker_x, top + below * height + height // 2) if height >= 20 else None
    return None


def on_screen(display, window, place):
    x, y, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
    x11.XTranslateCoordinates(display, window, x11.XDefaultRootWindow(display), place[0],
                              place[1], ctypes.byref(x), ctypes.byref(y), ctypes.byref(child))
    return x.value, y.value


def main():
    title, question, numbers = sys.argv[1].encode(), sys.argv[2], [int(a) for a in sys.argv[3:]]
    display = open_display()
    window = titled(display, title) if display else None
    picture = window_picture(display, window) if window else None
    if not picture:
        return 1
    if question == "error-status":
        return 0 if shows_error_status(picture) else 1
    if question == "settings":
        return 0 if shows_settings(picture) else 1
    if question == "gear":
        place = (picture.width - 46, 46)
    elif question == "picker":
        place = picker(picture)
    elif question == "entry":
        x, y = on_screen(display, window, (0, 0))
        place = language_entry(picture, numbers[0] - x, numbers[1] - y, numbers[2])
    else:
        return 2
    if not place:
        return 1
    print(*on_screen(display, window, place))
    return 0


sys.exit(main())
