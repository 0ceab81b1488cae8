#!/usr/bin/env python3
"""Opens a page written by mosaiku-convert in headless Chromium and checks that
every cell is drawn where the table puts it, in its bgcolor, pixel for pixel.

How Chromium lays the page out (it has no doctype, so it is in quirks mode):
the body has its 8-pixel margin; the table starts `spacing` pixels inside it;
a cell is cell+2*padding pixels wide (the width attribute is the content
width) and max(cell, 2*padding) pixels high (the row's height includes the
padding); the two spaces inside a cell collapse and add nothing; cells are
`spacing` pixels apart; everything between them is the white page.

usage: page_in_browser_test.py CONVERTER CHROMIUM CJPEG CELL SPACING PADDING
"""
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png import read_png  # noqa: E402

BODY_MARGIN = 8
WHITE = (255, 255, 255)


def make_photo(folder, width, height):
    """A JPEG made by libjpeg's compressor from a picture with detail in every pixel."""
    ppm = os.path.join(folder, "photo.ppm")
    with open(ppm, "wb") as file:
        file.write(b"P6\n%d %d\n255\n" % (width, height))
        for y in range(height):
            file.write(bytes(v for x in range(width)
                             for v in ((x * 9) % 256, (y * 11) % 256, (x * y + 40) % 256)))
    jpeg = os.path.join(folder, "photo.jpg")
    subprocess.run([CJPEG, "-quality", "90", "-outfile", jpeg, ppm], check=True)
    return jpeg


def page_cells(page):
    """The bgcolor of every cell, row by row, read back from the page."""
    rows = []
    for line in page.split("\r\n"):
        if line.startswith("<tr height="):
            rows.append([])
        match = re.fullmatch(r"<td width=\d+ bgcolor=#([0-9A-F]{6})>  </td>", line)
        if match:
            rows[-1].append(tuple(int(match.group(1)[i:i + 2], 16) for i in (0, 2, 4)))
    return rows


def screenshot(folder, page_path, width, height):
    png = os.path.join(folder, "shot.png")
    subprocess.run(
        [CHROMIUM, "--headless", "--no-sandbox", "--disable-gpu", "--disable-background-networking",
         "--disable-component-update", "--no-first-run", "--disable-sync",
         "--user-data-dir=" + os.path.join(folder, "profile"), "--hide-scrollbars",
         "--force-device-scale-factor=1", f"--window-size={width},{height}",
         "--screenshot=" + png, "file://" + page_path],
        check=True, capture_output=True, timeout=120)
    return read_png(png)


def main():
    cell, spacing, padding = (int(value) for value in sys.argv[4:7])
    cell_width = cell + 2 * padding
    cell_height = max(cell, 2 * padding)
    with tempfile.TemporaryDirectory(prefix="mosaiku-browser-") as folder:
        photo = make_photo(folder, 61, 37)
        page_path = os.path.join(folder, "Photo.html")
        subprocess.run([CONVERTER, "-q", "-c", str(cell), "-s", str(spacing), "-p", str(padding),
                        "-o", page_path, photo], check=True)
        with open(page_path, "rb") as file:
            rows = page_cells(file.read().decode("ascii"))

        columns = len(rows[0])
        table_right = BODY_MARGIN + spacing + columns * (cell_width + spacing)
        table_bottom = BODY_MARGIN + spacing + len(rows) * (cell_height + spacing)
        # Headless Chromium lays out small windows oddly; 500 x 400 and up is safe.
        width, height, pixels = screenshot(folder, page_path, max(table_right + 40, 500),
                                           max(table_bottom + 40, 400))

        expected = [[WHITE] * (table_right + 8) for _ in range(table_bottom + 8)]
        for r, row in enumerate(rows):
            top = BODY_MARGIN + spacing + r * (cell_height + spacing)
            for k, colour in enumerate(row):
                left = BODY_MARGIN + spacing + k * (cell_width + spacing)
                for y in range(top, top + cell_height):
                    expected[y][left:left + cell_width] = [colour] * cell_width

        wrong = [(x, y, pixels[y][x], expected[y][x])
                 for y in range(len(expected)) for x in range(len(expected[0]))
                 if pixels[y][x] != expected[y][x]]
        print(f"cell {cell}, spacing {spacing}, padding {padding}: {len(rows)} x {columns} cells, "
              f"screenshot {width} x {height}, {len(wrong)} pixels differ")
        for x, y, seen, wanted in wrong[:10]:
            print(f"  at ({x}, {y}) drawn {seen}, the page says {wanted}")
        return 1 if wrong else 0


CONVERTER, CHROMIUM, CJPEG = sys.argv[1:4]
if __name__ == "__main__":
    sys.exit(main())
