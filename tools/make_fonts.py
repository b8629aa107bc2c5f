#!/usr/bin/env python3
"""Writes machine/font.cpp: the 8x16 text font and the 8x8 graphics font for the 256 codes of the PC
character set (code page 437).

Sources, all freely licensed bitmap fonts from Debian (see machine/FONT-LICENSE):
  - Terminus Font 8x16, /usr/share/consolefonts/Uni2-Terminus16.psf.gz (console-setup-linux, SIL OFL 1.1):
    the text font.
  - misc-fixed 8x13, /usr/share/fonts/X11/misc/8x13.pcf.gz (xfonts-base, public domain): the text font's
    pictographs that the Terminus console set does not hold (hearts, clubs, notes, ...), and those it only
    stands in for with another glyph (the triangles drawn as arrows), set on Terminus's baseline.
  - misc-fixed 5x8, /usr/share/fonts/X11/misc/5x8.pcf.gz (xfonts-base, public domain): the graphics font,
    an 8-pixel-high face, each glyph two columns in from the left of its 8 by 8 cell.
Drawn here for both sizes: codes 0xB0 to 0xDF (shades, box drawing, blocks), so that lines join across cells
and double lines stay double (the console set folds them into single ones); codes 0, 32 and 255 are blank.

The fonts in machine/font.cpp were made from console-setup-linux 1.221 and xfonts-base 1:1.0.5+nmu1
(Debian 12). tests/machine/font_test.cpp pins the tables by their SHA-256 digests, which --digests prints.

Run: python3 tools/make_fonts.py > machine/font.cpp
     python3 tools/make_fonts.py --digests
"""

import gzip
import hashlib
import struct
import sys
import unicodedata

TERMINUS_16 = "/usr/share/consolefonts/Uni2-Terminus16.psf.gz"
FIXED_8X13 = "/usr/share/fonts/X11/misc/8x13.pcf.gz"
FIXED_5X8 = "/usr/share/fonts/X11/misc/5x8.pcf.gz"

TERMINUS_ASCENT = 12    # rows above the baseline in Terminus 8x16
GRAPHICS_INDENT = 2     # columns left of a 5x8 glyph in its 8 by 8 cell

LOW_CODES = "\u0000☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
BLANK_CODES = {0x00, 0x20, 0xFF}
DRAWN_CODES = range(0xB0, 0xE0)


def unicode_of(code):
    if code < 32:
        return LOW_CODES[code]
    if code == 127:
        return "⌂"
    return bytes([code]).decode("cp437")


# A glyph is a list of rows, each a list of 8 booleans, leftmost first.
def blank(height):
    return [[False] * 8 for _ in range(height)]


def read_psf(path):
    """PSF version 1 with a Unicode table: {character: rows}, the first glyph for each character."""
    data = gzip.open(path).read()
    assert data[:2] == b"\x36\x04", "not a PSF1 font"
    mode, height = data[2], data[3]
    count = 512 if mode & 1 else 256
    assert mode & 2, "no Unicode table"
    glyphs = [data[4 + i * height:4 + (i + 1) * height] for i in range(count)]
    table, position, index = {}, 4 + count * height, 0
    while index < count:
        (value,) = struct.unpack_from("<H", data, position)
        position += 2
        if value == 0xFFFF:
            index += 1
        elif value == 0xFFFE:  # sequences follow until the entry's end: not used here
            while struct.unpack_from("<H", data, position)[0] != 0xFFFF:
                position += 2
        else:
            table.setdefault(chr(value), [[bool(row & (0x80 >> x)) for x in range(8)] for row in glyphs[index]])
    return table


def read_pcf(path):
    """An X11 PCF font: {character: (ascent, left bearing, rows of pixels from the bitmap's left)}."""
    data = gzip.open(path).read()
    assert data[:4] == b"\x01fcp", "not a PCF font"
    (count,) = struct.unpack_from("<I", data, 4)
    tables = {}
    for i in range(count):
        kind, _, _, offset = struct.unpack_from("<4I", data, 8 + 16 * i)
        tables[kind] = offset

    def table(kind):
        (form,) = struct.unpack_from("<I", data, tables[kind])
        return tables[kind] + 4, form, ">" if form & 4 else "<"

    position, form, order = table(4)  # metrics
    metrics = []
    if form & 0x100:
        (n,) = struct.unpack_from(order + "H", data, position)
        for i in range(n):
            metrics.append([b - 0x80 for b in data[position + 2 + 5 * i:position + 7 + 5 * i]])
    else:
        (n,) = struct.unpack_from(order + "I", data, position)
        for i in range(n):
            metrics.append(list(struct.unpack_from(order + "5h", data, position + 4 + 12 * i)))

    position, form, order = table(8)  # bitmaps
    assert form & 8, "bits not most significant first"
    (n,) = struct.unpack_from(order + "I", data, position)
    offsets = struct.unpack_from(order + f"{n}I", data, position + 4)
    bits = data[position + 4 + 4 * n + 16:]
    pad = 1 << (form & 3)

    position, form, order = table(32)  # encodings
    low, high, first, last, _ = struct.unpack_from(order + "5h", data, position)
    columns = high - low + 1
    indices = struct.unpack_from(order + f"{columns * (last - first + 1)}H", data, position + 10)

    font = {}
    for byte1 in range(first, last + 1):
        for byte2 in range(low, high + 1):
            index = indices[(byte1 - first) * columns + byte2 - low]
            if index == 0xFFFF:
                continue
            left, right, _, ascent, descent = metrics[index]
            stride = ((right - left + 7) // 8 + pad - 1) // pad * pad
            rows = []
            for r in range(ascent + descent):
                start = offsets[index] + r * stride
                value = int.from_bytes(bits[start:start + stride], "big")
                rows.append([bool(value & (1 << (stride * 8 - 1 - x))) for x in range(right - left)])
            font[chr(byte1 * 256 + byte2)] = (ascent, left, rows)
    return font


def place(pcf_glyph, height, ascent, indent):
    """A PCF glyph set into an 8-wide cell of the given height with its baseline below row ascent - 1."""
    glyph_ascent, left, rows = pcf_glyph
    cell = blank(height)
    for r, row in enumerate(rows):
        y = ascent - glyph_ascent + r
        for x, lit in enumerate(row):
            if lit and 0 <= y < height and 0 <= indent + left + x < 8:
                cell[y][indent + left + x] = True
    return cell


# Box drawing: each arm (up, down, left, right) is absent (0), single (1) or double (2), read from the
# character's Unicode name. A single line lies on the cell's centre line; a double one on both sides of it.
def box_arms(character):
    words = unicodedata.name(character).removeprefix("BOX DRAWINGS ").split(" ")
    style = {"LIGHT": 1, "DOUBLE": 2}.get(words[0])
    if style:
        words = words[1:]
    arms = {}
    directions = {"UP": ["up"], "DOWN": ["down"], "LEFT": ["left"], "RIGHT": ["right"],
                  "VERTICAL": ["up", "down"], "HORIZONTAL": ["left", "right"]}
    for part in " ".join(words).split(" AND "):
        direction, *weight = part.split(" ")
        for arm in directions[direction]:
            arms[arm] = style or {"SINGLE": 1, "DOUBLE": 2}[weight[0]]
    return arms


def draw_box(character, height):
    arms = box_arms(character)
    middle = height // 2 - 1  # the row of a single horizontal line
    centre = 3                # the column of a single vertical line
    cell = blank(height)

    def light(arm, along, across):
        """Sets a pixel of an arm, counting along it from the cell's edge it comes in at."""
        if arm == "up":
            cell[along][across] = True
        elif arm == "down":
            cell[height - 1 - along][across] = True
        elif arm == "left":
            cell[across][along] = True
        else:
            cell[across][7 - along] = True

    for arm, opposite, sides, line, size, crossing_line in (
            ("up", "down", ("left", "right"), centre, height, middle),
            ("down", "up", ("left", "right"), centre, height, height - 1 - middle),
            ("left", "right", ("up", "down"), middle, 8, centre),
            ("right", "left", ("up", "down"), middle, 8, 7 - centre)):
        if arm not in arms:
            continue
        across = max(arms.get(side, 0) for side in sides)  # the style of the lines this arm meets
        crossings = sum(side in arms for side in sides)
        near, far = crossing_line - 1, crossing_line + 1   # the crossing double line's two rails
        rails = [line] if arms[arm] == 1 else [line - 1, line + 1]
        for rail in rails:
            side = sides[0] if rail < line else sides[1]
            if arms[arm] == 2 and across == 2 and side in arms:
                length = near      # an inner corner
            elif opposite in arms:
                length = size - 1  # straight through
            elif across == 2:
                length = far if arms[arm] == 2 or crossings == 1 else near
            else:
                length = crossing_line
            for along in range(length + 1):
                light(arm, along, rail)
    return cell


def draw_shade_or_block(character, height):
    half = height // 2
    tests = {
        "░": lambda x, y: (x + 2 * (y % 2)) % 4 == 0,
        "▒": lambda x, y: (x + y) % 2 == 0,
        "▓": lambda x, y: (x + 2 * (y % 2)) % 4 != 2,
        "█": lambda x, y: True,
        "▄": lambda x, y: y >= half,
        "▌": lambda x, y: x < 4,
        "▐": lambda x, y: x >= 4,
        "▀": lambda x, y: y < half,
    }
    lit = tests[character]
    return [[lit(x, y) for x in range(8)] for y in range(height)]


def draw(character, height):
    if unicodedata.name(character).startswith("BOX DRAWINGS"):
        return draw_box(character, height)
    return draw_shade_or_block(character, height)


def text_font():
    terminus = read_psf(TERMINUS_16)
    fixed = read_pcf(FIXED_8X13)
    glyphs, taken = [], set()
    for code in range(256):
        character = unicode_of(code)
        if code in BLANK_CODES:
            glyph = blank(16)
        elif code in DRAWN_CODES:
            glyph = draw(character, 16)
        elif character in terminus and str(terminus[character]) not in taken:
            glyph = terminus[character]
        else:  # missing, or a stand-in for a character shown earlier
            glyph = place(fixed[character], 16, TERMINUS_ASCENT, 0)
        taken.add(str(glyph))
        glyphs.append(glyph)
    return glyphs


def graphics_font():
    fixed = read_pcf(FIXED_5X8)
    glyphs = []
    for code in range(256):
        character = unicode_of(code)
        if code in BLANK_CODES:
            glyphs.append(blank(8))
        elif code in DRAWN_CODES:
            glyphs.append(draw(character, 8))
        else:
            glyphs.append(place(fixed[character], 8, 7, GRAPHICS_INDENT))
    return glyphs


def row_byte(row):
    return sum(0x80 >> x for x, lit in enumerate(row) if lit)


def emit(name, height, glyphs, out):
    out.write(f"const std::array<std::array<uint8_t, {height}>, 256> {name}{{{{\n")
    for code, glyph in enumerate(glyphs):
        values = ", ".join(f"0x{row_byte(row):02X}" for row in glyph)
        out.write(f"    {{{values}}},  // 0x{code:02X} U+{ord(unicode_of(code)):04X}\n")
    out.write("}};\n")


def digest(glyphs):
    return hashlib.sha256(bytes(row_byte(row) for glyph in glyphs for row in glyph)).hexdigest()


def main():
    out = sys.stdout
    if sys.argv[1:] == ["--digests"]:
        out.write(f"kTextFont {digest(text_font())}\nkGraphicsFont {digest(graphics_font())}\n")
        return
    out.write("// Generated by tools/make_fonts.py; do not edit. The glyphs come from Terminus Font (SIL Open Font\n"
              "// License 1.1) and the misc-fixed fonts (public domain): see machine/FONT-LICENSE.\n\n"
              "#include \"machine/machine.h\"\n\n")
    emit("kTextFont", 16, text_font(), out)
    out.write("\n")
    emit("kGraphicsFont", 8, graphics_font(), out)


if __name__ == "__main__":
    main()
