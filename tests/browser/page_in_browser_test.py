#!/usr/bin/env python3
"""Opens a page written by mosaiku-convert in a headless browser (Chromium or
Firefox) and checks that every cell is drawn where the table puts it, in its
bgcolor, pixel for pixel.

How both engines lay the page out (it has no doctype, so they are in quirks
mode): the body has its 8-pixel margin; the table starts `spacing` pixels
inside it; a cell is cell+2*padding pixels wide (the width attribute is the
content width) and max(cell, 2*padding) pixels high (the row's height includes
the padding); the two spaces inside a cell collapse and add nothing; cells are
`spacing` pixels apart; everything between them is the white page.

A "fit" case draws a 61 x 37 photo in a window wider than its table; a
"narrow" case draws a photo whose table is more than twice as wide as a window
of 500 pixels. The table line's width attribute
keeps every column at its drawn width there; without it both engines squeeze
the columns into the window. The screenshot holds the window, so the left part
of a narrow case's table is checked; the page scrolls sideways to the rest.

The same run of the converter writes the page's --preview PNG at 1:1 beside
it: the screenshot equals the PNG pixel for pixel where they overlap, and is
white where the window reaches past the page.

A "light" case writes a drawing (solid ellipses on white, so that long runs
of cells merge) over a photo (patches of flat colour with noise between them)
as the page of today and as the light page (--light, tolerance 0) and checks
that the browser draws both alike, pixel for pixel.

A "transparent" case writes the same drawing with its white made fully
transparent, its transparent cells kept (--keep-transparent over a dark
matte), as the page of today and as the light page, and checks that the
browser draws those cells in the page's white: as the page laid over white,
and as each page's --preview PNG.

A "shapes" case draws flat shapes (rectangles and ellipses in a few colours on
white) alone in their page, so that whole columns and rows of cells hold only
merged cells (rows made only of cells spanning from above among them), and
checks that the mail page and the light page at tolerance 0 draw as the page
of today, the mail page also with a doctype added (a composer adds one).

A "smooth" case draws a smooth photo (a sky) as the mail page at tolerance
2.3, where large cells merge in both directions, and checks that the browser
draws it as its --preview PNG, with and without a doctype.

An "editor" case inserts the table the window copies (the mail page without
its head) into an editable element, as a composer takes a paste, and checks
that the browser draws it as the page of today, with and without a doctype:
an editor that puts a <br> into every empty cell (Gecko's) must not make the
rows taller.

usage: page_in_browser_test.py CONVERTER CJPEG chromium|firefox BROWSER fit|narrow|light|transparent|shapes|smooth|editor CELL SPACING PADDING
"""
import json
import math
import os
import struct
import zlib
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png import read_png  # noqa: E402

BODY_MARGIN = 8
WHITE = (255, 255, 255)
# Headless Chromium lays out small windows oddly; 500 x 400 and up is safe.
SMALLEST_WINDOW = (500, 400)
# Narrow cases: the table at least this much wider than the window, drawn from
# as few cells as that takes, because a browser's start and layout dominate.
NARROW_TABLE_WIDTH = 2 * SMALLEST_WINDOW[0] + 40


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


def patchy_pixel(x, y):
    """Flat patches with lone noisy pixels among them."""
    if (x * 7 + y * 3) % 11 == 0:
        return ((x * 37) % 256, (y * 53) % 256, (x * y) % 256)
    return ((x // 5) * 40 % 256, (y // 4) * 60 % 256, 128)


def drawing_ellipses(width, height):
    """Solid ellipses of a few flat colours, some overlapping, placed the same way every run."""
    state = 2024
    ellipses = []
    for k in range(12):
        values = []
        for _ in range(4):
            state = (state * 1103515245 + 12345) % 2**31
            values.append(state >> 8)
        centre_x, centre_y = values[0] % width, values[1] % height
        radius_x, radius_y = 2 + values[2] % max(width // 4, 3), 2 + values[3] % max(height // 3, 3)
        colour = ((k * 71) % 256, (k * 113 + 60) % 256, (k * 29 + 200) % 256)
        ellipses.append((centre_x, centre_y, radius_x, radius_y, colour))
    return ellipses


def drawing_pixel(x, y, ellipses):
    colour = WHITE
    for centre_x, centre_y, radius_x, radius_y, fill in ellipses:
        if ((x - centre_x) / radius_x) ** 2 + ((y - centre_y) / radius_y) ** 2 <= 1:
            colour = fill
    return colour


def write_png(path, width, height, pixel, alpha=False):
    """An RGB PNG (exact colours, unlike a JPEG) of pixel(x, y); RGBA with `alpha`."""
    rows = []
    for y in range(height):
        rows.append(b"\0" + bytes(v for x in range(width) for v in pixel(x, y)))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    with open(path, "wb") as file:
        file.write(b"\x89PNG\r\n\x1a\n"
                   + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8,
                                                   6 if alpha else 2, 0, 0, 0))
                   + chunk(b"IDAT", zlib.compress(b"".join(rows)))
                   + chunk(b"IEND", b""))
    return path


def make_drawing_over_photo(folder, cell, transparent_white=False):
    """A drawing with large flat areas (about 30 x 20 cells: white, with solid ellipses) over a
    patchy photo (61 x 37). Flat areas leave columns that only merged cells cover within a band,
    which photos seldom do; the photo keeps lone cells between merged ones."""
    drawing_width, drawing_height = 30 * cell, 20 * cell
    width, height = max(drawing_width, 61), drawing_height + 37
    ellipses = drawing_ellipses(drawing_width, drawing_height)

    def pixel(x, y):
        if y < drawing_height:
            return drawing_pixel(x, y, ellipses) if x < drawing_width else WHITE
        return patchy_pixel(x, y - drawing_height)

    if not transparent_white:
        return write_png(os.path.join(folder, "drawing.png"), width, height, pixel)

    def with_alpha(x, y):
        colour = pixel(x, y)
        return (7, 7, 7, 0) if colour == WHITE else (*colour, 255)

    return write_png(os.path.join(folder, "drawing.png"), width, height, with_alpha, alpha=True)


def draw_forms(folder, label, photo, settings, forms, page_fault):
    """Each form of the page written with its --preview PNG and drawn by the browser, by name;
    None when page_fault(name, form, page) names a fault of a page (it is printed) or a preview
    differs from the browser's drawing."""
    cell, spacing, padding = settings
    shots = {}
    for name, form in forms:
        page_path = os.path.join(folder, name + ".html")
        preview_path = os.path.join(folder, name + ".png")
        subprocess.run([CONVERTER, "-q", "-c", str(cell), "-s", str(spacing), "-p", str(padding),
                        *form, "-o", page_path, "--preview", preview_path, photo], check=True)
        with open(page_path, "rb") as file:
            fault = page_fault(name, form, file.read().decode("ascii"))
        if fault:
            print(f"{label}: {fault}")
            return None
        shot_folder = os.path.join(folder, name)
        os.makedirs(shot_folder)
        shots[name] = screenshot(shot_folder, page_path, 500, 400)
        preview_width, preview_height, _ = read_png(preview_path)
        if not preview_matches(f"{label}, {name}", preview_path, shots[name][2], preview_width,
                               preview_height):
            return None
    return shots


def drawn_alike(label, shots, reference, described, names):
    """0 when the named pages draw pixel for pixel as the reference page, 1 otherwise."""
    width, height, wanted = shots[reference]
    failed = False
    for name in names:
        drawn = shots[name][2]
        wrong = [(x, y, drawn[y][x], wanted[y][x])
                 for y in range(height) for x in range(width) if drawn[y][x] != wanted[y][x]]
        print(f"{label}: the {name} page, {len(wrong)} pixels differ from {described}")
        for x, y, seen, expected in wrong[:10]:
            print(f"  at ({x}, {y}) the {name} page drew {seen}, {described} {expected}")
        failed = failed or bool(wrong)
    return 1 if failed else 0


def transparent_case(folder, label, cell, spacing, padding):
    """Kept transparent cells (no bgcolor) drawn in the page's white by the browser, on the page
    of today and the light page: as the page laid over white draws them, and as the --preview
    PNG draws them."""
    photo = make_drawing_over_photo(folder, cell, transparent_white=True)
    kept = ["--keep-transparent", "--matte", "#102030"]

    def page_fault(name, form, page):
        uncoloured = len(re.findall(r"<td[^>]*>", page)) - page.count("bgcolor")
        if form and uncoloured == 0:
            return f"the {name} page has no cell without a colour; the case shows nothing"
        return None

    shots = draw_forms(folder, label, photo, (cell, spacing, padding),
                       (("white", []), ("today", kept), ("light", ["--light", *kept])), page_fault)
    if shots is None:
        return 1
    return drawn_alike(label, shots, "white", "the page over white", ("today", "light"))


def light_case(folder, label, cell, spacing, padding):
    """The light page and the mail page at tolerance 0 drawn as the page of today; each page's
    --preview PNG, and the light page's where cells merge at tolerance 5, drawn as the browser
    draws the page."""
    photo = make_drawing_over_photo(folder, cell)
    merges = spacing == 0 and 2 * padding <= cell
    forms = [("today", []), ("light", ["--light"]), ("mail", ["--mail"])]
    if merges:
        forms.append(("tolerant", ["--light", "--tolerance", "5"]))

    def page_fault(name, form, page):
        if form and merges and "span=" not in page.replace("colgroup span=", ""):
            return f"no cell of the {name} page merged; the case shows nothing"
        if name == "mail" and ("<style" in page or "class=" in page):
            return "the mail page has a style sheet or a class"
        return None

    shots = draw_forms(folder, label, photo, (cell, spacing, padding), forms, page_fault)
    if shots is None:
        return 1
    return drawn_alike(label, shots, "today", "the page of today", ("light", "mail"))


# What a mail composer puts before the page it takes, and what the copy leaves out of it.
DOCTYPE = "<!DOCTYPE html>"
PAGE_HEAD = "<html><header><title>Quenby</title></header><body>\r\n"
PAGE_END = "</body></html>\r\n"


def flat_shapes(width, height):
    """Rectangles and ellipses in colours of a coarse grid on white, the same every run."""
    state = 39
    shapes = []
    for k in range(14):
        values = []
        for _ in range(5):
            state = (state * 1103515245 + 12345) % 2**31
            values.append(state >> 8)
        colour = tuple(85 * ((values[4] >> shift) % 4) for shift in (0, 2, 4))
        shapes.append((k % 2 == 0, values[0] % width, values[1] % height,
                       3 + values[2] % (width // 3), 3 + values[3] % (height // 3), colour))

    def pixel(x, y):
        colour = WHITE
        for is_ellipse, centre_x, centre_y, radius_x, radius_y, fill in shapes:
            dx, dy = (x - centre_x) / radius_x, (y - centre_y) / radius_y
            if (dx * dx + dy * dy <= 1) if is_ellipse else (abs(dx) <= 1 and abs(dy) <= 1):
                colour = fill
        return colour

    return pixel


def smooth_sky(width, height):
    """A sky: colours that change by a little from pixel to pixel, in both directions."""
    def pixel(x, y):
        return (int(90 + 60 * y / height + 10 * math.sin(x / 40)),
                int(140 + 50 * y / height + 8 * math.cos((x + y) / 55)),
                int(235 - 20 * y / height))

    return pixel


def page_body(page):
    """The table the window copies: the page without its head and end."""
    assert page.startswith(PAGE_HEAD) and page.endswith(PAGE_END), page[:80]
    return page[len(PAGE_HEAD):-len(PAGE_END)]


def editor_page(table):
    """A page whose editable element takes the table as a composer takes a paste."""
    return ("<html><body><div id=editor contenteditable></div><script>\n"
            "const editor = document.getElementById('editor');\n"
            "const place = document.createRange();\n"
            "place.selectNodeContents(editor);\n"
            "getSelection().removeAllRanges();\n"
            "getSelection().addRange(place);\n"
            f"document.execCommand('insertHTML', false, {json.dumps(table)});\n"
            "getSelection().removeAllRanges();\n"
            "editor.blur();\n"  # no focus ring
            "</script></body></html>\n")


def rows_without_cells(page):
    """The rows of the mail page made only of cells spanning from above."""
    return sum(1 for row in re.findall(r"<tr height=\d+>(.*?)</tr>", page, re.S) if "<td" not in row)


def write_page(folder, name, page):
    path = os.path.join(folder, name + ".html")
    with open(path, "w", encoding="ascii", newline="") as file:
        file.write(page)
    return path


def drawn_as(label, folder, reference, pages, size):
    """0 when every page (name, path) draws pixel for pixel as the reference picture, 1 otherwise."""
    failed = False
    for name, path in pages:
        shot_folder = os.path.join(folder, "shot-" + name)
        os.makedirs(shot_folder)
        _, _, drawn = screenshot(shot_folder, path, *size)
        wrong = [(x, y, drawn[y][x], reference[y][x]) for y in range(size[1])
                 for x in range(size[0]) if drawn[y][x] != reference[y][x]]
        print(f"{label}: {name}, {len(wrong)} pixels differ")
        for x, y, seen, wanted in wrong[:10]:
            print(f"  at ({x}, {y}) drawn {seen}, wanted {wanted}")
        failed = failed or bool(wrong)
    return 1 if failed else 0


def convert(photo, settings, form, page_path, preview_path=None):
    cell, spacing, padding = settings
    preview = ["--preview", preview_path] if preview_path else []
    subprocess.run([CONVERTER, "-q", "-c", str(cell), "-s", str(spacing), "-p", str(padding),
                    *form, "-o", page_path, *preview, photo], check=True)
    with open(page_path, "rb") as file:
        return file.read().decode("ascii")


def window_for(settings, columns, rows):
    """A window a little larger than the page of so many cells."""
    cell, spacing, padding = settings
    width = BODY_MARGIN + spacing + columns * (cell + 2 * padding + spacing) + 40
    height = BODY_MARGIN + spacing + rows * (max(cell, 2 * padding) + spacing) + 40
    return max(width, SMALLEST_WINDOW[0]), max(height, SMALLEST_WINDOW[1])


def shapes_case(folder, label, settings, with_editor):
    """Flat shapes alone in their page: the mail page (with and without a doctype, or taken by an
    editor) and the light page at tolerance 0 drawn as the page of today."""
    cell, spacing, padding = settings
    columns, rows = 60, 45
    width, height = columns * cell - cell // 3, rows * cell - 1
    photo = write_png(os.path.join(folder, "shapes.png"), width, height, flat_shapes(width, height))
    convert(photo, settings, [], os.path.join(folder, "today.html"))
    mail = convert(photo, settings, ["--mail"], os.path.join(folder, "mail.html"))
    if spacing == 0 and 2 * padding <= cell and ("rowspan=" not in mail or
                                                 rows_without_cells(mail) == 0):
        print(f"{label}: no cells span rows, or no row is made only of cells from above")
        return 1
    size = window_for(settings, columns, rows)
    reference_folder = os.path.join(folder, "shot-today")
    os.makedirs(reference_folder)
    _, _, reference = screenshot(reference_folder, os.path.join(folder, "today.html"), *size)
    if with_editor:
        table = page_body(mail)
        pages = [("mail table in an editor", write_page(folder, "editor", editor_page(table))),
                 ("mail table in an editor with a doctype",
                  write_page(folder, "editor-doctype", DOCTYPE + editor_page(table)))]
    else:
        light = convert(photo, settings, ["--light"], os.path.join(folder, "light.html"))
        pages = [("mail page", os.path.join(folder, "mail.html")),
                 ("mail page with a doctype", write_page(folder, "mail-doctype", DOCTYPE + mail)),
                 ("light page", write_page(folder, "light", light))]
    return drawn_as(label, folder, reference, pages, size)


def smooth_case(folder, label, settings):
    """A smooth photo's mail page at tolerance 2.3, with and without a doctype, drawn as its
    --preview PNG; and narrowed by --max-width (cells drawn smaller than the pixels they stand
    for), drawn as its own."""
    cell, spacing, padding = settings
    width, height = 363, 241
    photo = write_png(os.path.join(folder, "sky.png"), width, height, smooth_sky(width, height))
    failed = 0
    for name, extra in (("mail", []), ("narrowed", ["--max-width", "150"])):
        preview_path = os.path.join(folder, name + ".png")
        mail = convert(photo, settings, ["--mail", "--tolerance", "2.3", *extra],
                       os.path.join(folder, name + ".html"), preview_path)
        if not extra and spacing == 0 and 2 * padding <= cell and "rowspan=" not in mail:
            print(f"{label}: no cells span rows; the case shows nothing")
            return 1
        preview_width, preview_height, preview = read_png(preview_path)
        if extra and preview_width > 150 + 2 * BODY_MARGIN:
            print(f"{label}: the narrowed page is {preview_width} pixels wide with its margins")
            return 1
        size = (max(preview_width + 40, SMALLEST_WINDOW[0]),
                max(preview_height + 40, SMALLEST_WINDOW[1]))
        reference = [[preview[y][x] if x < preview_width and y < preview_height else WHITE
                      for x in range(size[0])] for y in range(size[1])]
        pages = [(name + " page", os.path.join(folder, name + ".html")),
                 (name + " page with a doctype",
                  write_page(folder, name + "-doctype", DOCTYPE + mail))]
        failed |= drawn_as(label, folder, reference, pages, size)
    return failed

def page_table(page):
    """The table line's width and the bgcolor of every cell, row by row, read back from the page."""
    table_width, rows = None, []
    for line in page.split("\r\n"):
        match = re.fullmatch(r'<table width=(\d+) cellpadding=\d+ cellspacing=\d+ border="0" >', line)
        if match:
            table_width = int(match.group(1))
        if line.startswith("<tr height="):
            rows.append([])
        match = re.fullmatch(r"<td width=\d+ bgcolor=#([0-9A-F]{6})>  </td>", line)
        if match:
            rows[-1].append(tuple(int(match.group(1)[i:i + 2], 16) for i in (0, 2, 4)))
    return table_width, rows


def chromium_screenshot(folder, page_path, png, width, height):
    subprocess.run(
        [BROWSER, "--headless", "--no-sandbox", "--disable-gpu", "--disable-background-networking",
         "--disable-component-update", "--no-first-run", "--disable-sync",
         "--user-data-dir=" + os.path.join(folder, "profile"), "--hide-scrollbars",
         "--force-device-scale-factor=1", f"--window-size={width},{height}",
         "--screenshot=" + png, "file://" + page_path],
        check=True, capture_output=True, timeout=120)


def firefox_screenshot(folder, page_path, png, width, height):
    # Firefox wants a profile folder that exists (it waits forever for a missing
    # one) and a HOME of its own when run as root.
    profile = os.path.join(folder, "profile")
    os.makedirs(profile)
    with open(os.path.join(profile, "user.js"), "w") as prefs:
        prefs.write('user_pref("layout.css.devPixelsPerPx", "1.0");\n'
                    'user_pref("browser.shell.checkDefaultBrowser", false);\n')
    environment = dict(os.environ, HOME=folder, MOZ_CRASHREPORTER_DISABLE="1")
    subprocess.run(
        [BROWSER, "--headless", "--no-remote", "--profile", profile, "--screenshot", png,
         f"--window-size={width},{height}", "file://" + page_path],
        check=True, capture_output=True, timeout=120, env=environment)


def screenshot(folder, page_path, width, height):
    png = os.path.join(folder, "shot.png")
    take = chromium_screenshot if ENGINE == "chromium" else firefox_screenshot
    take(folder, page_path, png, width, height)
    return read_png(png)


def expected_drawing(rows, cell, spacing, padding, width, height):
    """The window as the page describes it: white, with every cell's rectangle in its colour."""
    cell_width = cell + 2 * padding
    cell_height = max(cell, 2 * padding)
    expected = [[WHITE] * width for _ in range(height)]
    for r, row in enumerate(rows):
        top = BODY_MARGIN + spacing + r * (cell_height + spacing)
        for k, colour in enumerate(row):
            left = BODY_MARGIN + spacing + k * (cell_width + spacing)
            for y in range(top, min(top + cell_height, height)):
                for x in range(left, min(left + cell_width, width)):
                    expected[y][x] = colour
    return expected


def preview_matches(label, preview_path, pixels, page_width, page_height):
    """The --preview PNG is the screenshot wherever both exist; beyond it the window is white."""
    preview_width, preview_height, preview = read_png(preview_path)
    if (preview_width, preview_height) != (page_width, page_height):
        print(f"{label}: preview {preview_width} x {preview_height}, page {page_width} x {page_height}")
        return False
    wrong = []
    for y, row in enumerate(pixels):
        for x, seen in enumerate(row):
            wanted = preview[y][x] if x < preview_width and y < preview_height else WHITE
            if seen != wanted:
                wrong.append((x, y, seen, wanted))
    print(f"{label}: preview {preview_width} x {preview_height}, {len(wrong)} pixels differ")
    for x, y, seen, wanted in wrong[:10]:
        print(f"  at ({x}, {y}) drawn {seen}, the preview has {wanted}")
    return not wrong


def photo_size(window_kind, cell, spacing, padding):
    """Odd sizes whose last column and row are only partly covered by the photo."""
    if window_kind == "fit":
        return 61, 37
    columns = -(-NARROW_TABLE_WIDTH // (cell + 2 * padding + spacing))
    return columns * cell - cell // 3, 5 * cell + cell // 2 + 1


def main():
    window_kind = sys.argv[5]
    cell, spacing, padding = (int(value) for value in sys.argv[6:9])
    cell_width = cell + 2 * padding
    cell_height = max(cell, 2 * padding)
    label = f"{ENGINE}, {window_kind}, cell {cell}, spacing {spacing}, padding {padding}"
    with tempfile.TemporaryDirectory(prefix="mosaiku-browser-") as folder:
        if window_kind == "light":
            return light_case(folder, label, cell, spacing, padding)
        if window_kind == "transparent":
            return transparent_case(folder, label, cell, spacing, padding)
        if window_kind in ("shapes", "editor"):
            return shapes_case(folder, label, (cell, spacing, padding), window_kind == "editor")
        if window_kind == "smooth":
            return smooth_case(folder, label, (cell, spacing, padding))
        photo = make_photo(folder, *photo_size(window_kind, cell, spacing, padding))
        page_path = os.path.join(folder, "Photo.html")
        preview_path = os.path.join(folder, "preview.png")
        subprocess.run([CONVERTER, "-q", "-c", str(cell), "-s", str(spacing), "-p", str(padding),
                        "-o", page_path, "--preview", preview_path, photo], check=True)
        with open(page_path, "rb") as file:
            table_width, rows = page_table(file.read().decode("ascii"))

        columns = len(rows[0])
        drawn_width = spacing + columns * (cell_width + spacing)
        if table_width != drawn_width:
            print(f"{label}: the table line says width={table_width}, the cells need {drawn_width}")
            return 1
        table_right = BODY_MARGIN + drawn_width
        table_bottom = BODY_MARGIN + spacing + len(rows) * (cell_height + spacing)
        window_height = max(table_bottom + 40, SMALLEST_WINDOW[1])
        if window_kind == "fit":
            window_width = max(table_right + 40, SMALLEST_WINDOW[0])
        else:
            window_width = SMALLEST_WINDOW[0]
            assert drawn_width >= 2 * window_width, f"{label}: the table fits the window"
        width, height, pixels = screenshot(folder, page_path, window_width, window_height)
        if (width, height) != (window_width, window_height):
            print(f"{label}: screenshot {width} x {height}, wanted {window_width} x {window_height}")
            return 1

        expected = expected_drawing(rows, cell, spacing, padding, width, height)
        wrong = [(x, y, pixels[y][x], expected[y][x])
                 for y in range(height) for x in range(width) if pixels[y][x] != expected[y][x]]
        print(f"{label}: {len(rows)} x {columns} cells, table {drawn_width} pixels wide, "
              f"window {width} x {height}, {len(wrong)} pixels differ")
        for x, y, seen, wanted in wrong[:10]:
            print(f"  at ({x}, {y}) drawn {seen}, the page says {wanted}")
        preview_ok = preview_matches(label, preview_path, pixels, table_right + BODY_MARGIN,
                                     table_bottom + BODY_MARGIN)
        return 1 if wrong or not preview_ok else 0


CONVERTER, CJPEG, ENGINE, BROWSER = sys.argv[1:5]
if __name__ == "__main__":
    sys.exit(main())
