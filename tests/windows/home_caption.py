"""The caption under the home screen's launch button ("CHECKING", "INSTALL"), measured on the
full-screen launcher window drawn at `scale` window pixels per logical unit:

    home_caption.py <title> <scale> <picture.png>

Saves the window's picture and prints the caption's height in pixels and its sharpness: the
share of its ink pixels that are drawn at nearly full strength (a caption stretched as a
bitmap by 1.5 keeps about a third of the share it has when drawn at its size). Fails when no
caption is seen where the screen at that scale draws it.

The home screen lays the launch button out from the logical window size: 0.13 of its height
within 96 to 140, centred. The caption (15 px, white at 179 of 255 over the backdrop) is
centred 30 px below the button. Heights count each row by how fully its strongest pixel is
inked, so a glyph edge that covers half a row counts half: a text drawn 1.5 times as large
measures 1.5 times as tall, whatever fractions of a pixel its edges fall on."""
import statistics
import sys

from x_window import open_display, titled, window_picture

CAPTION_ALPHA = 179 / 255
STRONG = 0.85     # coverage from which an ink pixel counts as drawn at full strength
FAINT = 0.1       # coverage below which a pixel counts as backdrop
SAMPLES = 5
LEAST_RUNS = 4    # a row through the caption's letters crosses this many strokes at least;
                  # a drifting particle, one


class Caption:
    def __init__(self, picture, scale):
        logical_height = picture.height / scale
        button_height = min(max(0.13 * logical_height, 96), 140) * scale
        centre_y = round(picture.height / 2 + button_height / 2 + 30 * scale)
        reach_y, reach_x = round(16 * scale), round(90 * scale)
        self.columns = range(picture.width // 2 - reach_x, picture.width // 2 + reach_x)
        self.rows = range(centre_y - reach_y, centre_y + reach_y)
        self.picture, self.scale = picture, scale
        self.backdrop = statistics.median(self.brightness(x, y)
                                          for y in self.rows for x in self.columns)
        self.full = 255 * CAPTION_ALPHA + self.backdrop * (1 - CAPTION_ALPHA)

    def brightness(self, x, y):
        return max(self.picture.at(x, y))

    def coverage(self, x, y):
        return min(max((self.brightness(x, y) - self.backdrop) / (self.full - self.backdrop), 0), 1)

    def runs(self, y):
        count, inside = 0, False
        for x in self.columns:
            ink = self.coverage(x, y) >= 0.5
            count += ink and not inside
            inside = ink
        return count

    def find(self):
        """Narrows the rows and columns to the caption's, with the partly covered row above
        and below its letters; False when no caption is seen."""
        lettered = [y for y in self.rows if self.runs(y) >= LEAST_RUNS]
        if not lettered:
            return False
        inked = [x for x in self.columns if any(self.coverage(x, y) >= 0.5 for y in lettered)]
        # The caption is one word centred on the window: the run of inked columns, with gaps
        # narrower than a space, that holds the centre or lies nearest it.
        words, gap = [[inked[0]]], 4 * self.scale
        for x in inked[1:]:
            if x - words[-1][-1] > gap:
                words.append([])
            words[-1].append(x)
        centre = self.picture.width / 2
        word = min(words, key=lambda w: max(w[0] - centre, centre - w[-1], 0))
        self.columns = range(word[0], word[-1] + 1)
        self.rows = range(lettered[0] - 1, lettered[-1] + 2)
        return True

    def height(self):
        return sum(max(self.coverage(x, y) for x in self.columns) for y in self.rows)

    def sharpness(self):
        ink = [c for c in (self.coverage(x, y) for y in self.rows for x in self.columns) if c > FAINT]
        return sum(c >= STRONG for c in ink) / len(ink)


def main():
    title, scale, path = sys.argv[1].encode(), float(sys.argv[2]), sys.argv[3]
    display = open_display()
    window = titled(display, title) if display else None
    measures = []
    # A drifting particle that crosses the caption in one picture is outvoted by the others.
    for _ in range(SAMPLES):
        picture = window_picture(display, window) if window else None
        if not picture:
            print("no window picture")
            return 1
        caption = Caption(picture, scale)
        if not caption.find():
            picture.save_png(path)
            print(f"no caption where the home screen at scale {scale} draws it")
            return 1
        measures.append((caption.height(), caption.sharpness()))
    picture.save_png(path)
    height = statistics.median(m[0] for m in measures)
    sharpness = statistics.median(m[1] for m in measures)
    print(f"{height:.1f} {sharpness:.2f}")
    return 0


sys.exit(main())
